#pragma once

namespace velmarine_utilities
{
/** Reading and writing files through plain descriptors, where the framework's file streams do not
    serve: they follow links, wait on pipes and force every byte to disk as they close. Any thread. */

/** Writes all the bytes, going on after interrupted and partial writes; false when a write failed. */
bool writeAllBytes (int descriptor, const void* data, size_t size);

/** Reads to the end, not to the size seen when opening, since a file may grow meanwhile. Nothing
    when a read failed, errno then saying why, or when more than maximumBytes came, errno then being
    EFBIG. */
std::optional<juce::MemoryBlock> readAllBytes (int descriptor, juce::int64 maximumBytes);

/** Replaces the file in one step with an owner-only file holding the bytes. They go into a new file
    made from temporaryPattern (a path beside the file ending in "XXXXXX", as for mkstemp), which
    reaches the disk before it is renamed over the file, and the folder is flushed after: so the file
    is never seen half-written nor readable by others, a power cut leaves the old file or the new one
    (the new one once this has returned true), and a link under either name is never written
    through. False when a step failed: the file left as it was, or, when only the flush of the
    folder failed, the new file in place but perhaps not on disk. */
bool replaceFileWithOwnerOnlyData (
    const juce::File& file, const juce::String& temporaryPattern, const void* data, size_t size);
} // namespace velmarine_utilities
