#pragma once

namespace velmarine_utilities
{
/** Reports changes of the entries of one or more folders (not of their sub-folders) to its
    listeners on the message thread. Each folder is watched by a thread of its own through Linux
    inotify; changes of one entry of the same kind that are still waiting are reported once. */
class FileSystemWatcher
{
public:
    enum EventKind : int
    {
        created = 0,
        deleted = 1,
        updated = 2, ///< closed after writing
        renamedFrom = 3, ///< moved out of its place
        renamedTo = 4 ///< moved into its place
    };

    struct Event
    {
        juce::File file;
        EventKind kind;

        bool operator== (const Event& other) const { return file == other.file && kind == other.kind; }
        bool operator!= (const Event& other) const { return ! operator== (other); }
    };

    /** Receives the changes on the message thread; override what you need. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Once for each batch of changes in a watched folder, before the batch's fileChanged calls. */
        virtual void folderChanged (const juce::File& folder) { juce::ignoreUnused (folder); }

        /** For each change, with the full path of the entry that changed. */
        virtual void fileChanged (const juce::File& file, EventKind kind) { juce::ignoreUnused (file, kind); }
    };

    FileSystemWatcher();

    /** Stops every folder's watching; changes still waiting are dropped. */
    ~FileSystemWatcher();

    /** Starts watching a folder; one added twice is watched twice. A folder that cannot be watched
        (one that does not exist, say) reports nothing. */
    void addFolder (const juce::File& folder);

    /** Stops the latest watch of this folder. */
    void removeFolder (const juce::File& folder);

    void removeAllFolders();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    class Impl;

    juce::ListenerList<Listener> listeners;
    juce::OwnedArray<Impl> folders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileSystemWatcher)
};
} // namespace velmarine_utilities
