#pragma once

namespace velmarine_utilities
{
/** A set of favourite names kept in a plain text file, one name per line, followed on disk:
    whoever rewrites the file, the list reads it again and tells its listeners when the names
    changed. The list never writes the file, except to create it empty when it is missing.

    Only a regular file is read: a pipe, a device or a folder under the file's name reads as no
    file, like a missing one, and leaves the names as they were.

    Message thread only. The file's folder is watched by a FileSystemWatcher for the list's whole
    life; change listeners get an asynchronous message and onChange a direct call after each
    change of the set. */
class FavouritesList : public juce::ChangeBroadcaster, public FileSystemWatcher::Listener, private juce::AsyncUpdater
{
public:
    /** Creates the file (and its folders) when missing, starts watching, then reads it. */
    explicit FavouritesList (const juce::File& favouritesFile);
    ~FavouritesList() override = default;

    /** True when this exact name (case and spaces as written) is in the file; never for "". */
    bool isFavourite (const juce::String& name) const;

    /** Called on the message thread after each change of the set. */
    std::function<void()> onChange;

    /** A file larger than this is not read: it holds no names. Read whole, a file of any size
        would be taken into memory on the message thread: a sparse file of a terabyte (which takes
        no room on the disk) or a log written under the file's name would freeze the host and run
        it out of memory. */
    static constexpr juce::int64 maximumFileSize = 4 * 1024 * 1024;

private:
    void reload();
    void fileChanged (const juce::File& changedFile, FileSystemWatcher::EventKind kind) override;
    void handleAsyncUpdate() override;

    juce::File file;
    FileSystemWatcher watcher;
    std::set<juce::String> favourites;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavouritesList)
};
} // namespace velmarine_utilities
