#pragma once

namespace velmarine_utilities
{
/** Runs the function on a new worker thread and returns at once. The function posts anything
    that must happen on the message thread itself. Dropped once the message loop has been told
    to stop. */
void callFunctionOnThread (std::function<void()> function);

/** Reads the whole stream into memory on a new worker thread, in steps of at most 64 KB.

    After each step onProgress receives the fraction read (-1 while the length is unknown); it
    returns false to cancel, and then onData is never called. Otherwise onData receives what was
    read, also when the stream breaks off or the read fails. Both are called on the worker
    thread, except that a null stream calls onData at once, on this thread, with an empty block.
    Either may be empty. Nothing happens once the message loop has been told to stop. */
void readInputStreamAsync (std::unique_ptr<juce::InputStream> stream, std::function<void (juce::MemoryBlock&)> onData,
    std::function<bool (float)> onProgress);

/** Like the overload taking a stream, but opens the stream on the worker thread too, so that a
    network connection is not opened on the caller's thread. A stream that cannot be made (null,
    or createStream throws) ends with onData receiving an empty block. */
void readInputStreamAsync (std::function<std::unique_ptr<juce::InputStream>()> createStream,
    std::function<void (juce::MemoryBlock&)> onData, std::function<bool (float)> onProgress);

/** How many worker jobs are still kept: running, or finished and not yet discarded by the
    message thread. For tests and diagnostics. */
int getNumKeptWorkerJobs();
} // namespace velmarine_utilities
