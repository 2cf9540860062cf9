#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The file a download is written into, beside its destination, until it is whole. Its name
    carries this program's mark (see isPartialFileName), and it stays locked (flock) for as long as
    the object lives, so that removeLeftovers, in this process or another, leaves it alone while its
    download runs and removes it once a killed process has left it behind. It is written through
    the descriptor it was made with, never opened again by its name, which a folder shared with
    others may have pointed elsewhere meanwhile.

    Used by one thread at a time (a download's task); owns the file, its descriptor and its lock. */
class PartialFile
{
public:
    /** Makes a new, empty and locked partial file for the destination; see isValid. */
    explicit PartialFile (const juce::File& destination);

    /** Deletes the file unless it has replaced its destination, and releases the lock. */
    ~PartialFile();

    /** False when no file could be made (the folder cannot be written, the name is too long). */
    bool isValid() const noexcept { return descriptor >= 0; }

    const juce::File& getFile() const noexcept { return file; }

    /** Appends the bytes to the file; false when they could not all be written. */
    bool write (const void* data, size_t size);

    /** Renames the file to its destination, replacing a file of that name in one step, once what
        was written has reached the file system without a reported error and only while the name
        still names this very file; true when it did. */
    bool replaceDestination();

    /** What every partial file's name ends with. */
    static constexpr const char* mark = ".velmarine-partial";

    /** True for the names this class gives: a destination's name, a dot, eight lowercase
        hexadecimal digits and the mark. */
    static bool isPartialFileName (const juce::String& name);

    /** Deletes the partial files in the folder (not in its sub-folders) that no download holds:
        only plain files of this user whose name isPartialFileName, never a link or a folder, and
        none whose lock another download holds. Returns how many it deleted. */
    static int removeLeftovers (const juce::File& folder);

private:
    bool stillHasTheName() const;
    bool writtenWithoutError() const;

    const juce::File destination;
    juce::File file;
    int descriptor = -1;
    bool replaced = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PartialFile)
};
