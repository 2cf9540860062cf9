#pragma once

// One-off work on worker threads, for callers that must not wait for it. Any thread may start a
// job; each job runs on a thread of its own and posts whatever must happen on the message thread
// itself. The library keeps every job's future until the message thread discards the finished
// ones, and at shutdown waits for the jobs still running: so work that may wait on the network
// asks isWorkerJobAskedToStop() at every step and ends early when it is asked.

namespace velmarine_utilities
{
/** Set to true to ask the worker jobs started with it to stop. Whoever starts the jobs makes it,
    keeps it and sets it, on any thread; each job holds a share of it and only reads it. Once set it
    stays set: work started afterwards takes a new one. */
using WorkerStopFlag = std::shared_ptr<const std::atomic<bool>>;

/** Runs the function on a new worker thread and returns at once. The function posts anything
    that must happen on the message thread itself. Dropped once the message loop has been told
    to stop. */
void callFunctionOnThread (std::function<void()> function);

/** The same, on a job that the flag asks to stop once it is set: the function still runs, and the
    work it runs finds isWorkerJobAskedToStop() true. */
void callFunctionOnThread (std::function<void()> function, WorkerStopFlag stop);

/** Reads the whole stream into memory on a new worker thread, in steps of at most 64 KB.

    After each step onProgress receives the fraction read (-1 while the length is unknown); it
    returns false to cancel, and then onData is never called. Otherwise onData receives what was
    read, also when the stream breaks off or the read fails. Both are called on the worker
    thread, except that a null stream calls onData at once, on this thread, with an empty block.
    Either may be empty. Nothing happens once the message loop has been told to stop, and a read
    under way then ends as a cancelled one. */
void readInputStreamAsync (std::unique_ptr<juce::InputStream> stream, std::function<void (juce::MemoryBlock&)> onData,
    std::function<bool (float)> onProgress);

/** Like the overload taking a stream, but opens the stream on the worker thread too, so that a
    network connection is not opened on the caller's thread. A stream that cannot be made (null,
    or createStream throws) ends with onData receiving an empty block. */
void readInputStreamAsync (std::function<std::unique_ptr<juce::InputStream>()> createStream,
    std::function<void (juce::MemoryBlock&)> onData, std::function<bool (float)> onProgress);

/** The same, on jobs that the flag asks to stop once it is set: createStream finds
    isWorkerJobAskedToStop() true, and the read ends as a cancelled one, without onData, however
    the stream came out. */
void readInputStreamAsync (std::function<std::unique_ptr<juce::InputStream>()> createStream,
    std::function<void (juce::MemoryBlock&)> onData, std::function<bool (float)> onProgress, WorkerStopFlag stop);

/** True on the thread of a worker job that is asked to stop: the message loop has been told to
    stop (the application is quitting), or the flag the job was started with is set. False on
    every other thread. */
bool isWorkerJobAskedToStop();

/** How many worker jobs are still kept: running, or finished and not yet discarded by the
    message thread. For tests and diagnostics. */
int getNumKeptWorkerJobs();

/** How many worker jobs are still running; a job has posted everything it posts once it is no
    longer counted here. For tests and diagnostics. */
int getNumRunningWorkerJobs();
} // namespace velmarine_utilities
