#pragma once

namespace velmarine_utilities
{
/** One settings file kept in step with a value tree: every change of the tree is written to the
    file at once, and changes other processes make to the file are read back within about a
    second.

    All objects on one file in one process share one tree. A write happens under an inter-process
    lock and starts from what is on disk, changing only what this process changed, so that
    processes writing the same file never undo each other's changes. The file is readable by its
    owner only; an unreadable file is kept beside the new one with the suffix ".corrupt".

    The lock is a file beside the settings file, ".<name>.lock", that only the user can reach.
    Nothing waits for it longer than two seconds: while another process holds it longer, the
    settings are read as they are on disk, and a change waits, shown in the tree, for a retry once a
    second to write it on top of what that process wrote (at the latest, when the last object on
    the file closes).

    Create and destroy these objects on the message thread, which polls the file; changes may be
    made on any thread. */
class GlobalSettings
{
public:
    /** Opens the settings on the file; the file and its folder need not exist. */
    explicit GlobalSettings (const juce::File& file);
    ~GlobalSettings();

    /** The property's value; void when the settings lack it. */
    juce::var getProperty (const juce::Identifier& name);

    /** Sets the property; when the value really changes, the file has been written on return,
        unless another process held the lock all through the wait (see above). */
    void setProperty (const juce::Identifier& name, const juce::var& value);

    /** Removes the property; the file is written when it existed. */
    void removeProperty (const juce::Identifier& name);

    /** Makes a property's new value from its current one (void when absent). */
    using PropertyChange = std::function<juce::var (const juce::var& current)>;

    /** Sets the property to what `change` makes of the value the file holds when it is written
        (or, when the file cannot be read, of the value last known), under the inter-process lock:
        a value that stands for many records (a list) then keeps what another process wrote
        meanwhile. While another process holds the lock, the change waits for a retry, after the
        changes made before it; the tree meanwhile shows it applied to the latest value known.
        So it may be called again later, also when the settings close: it must own what it uses. */
    void changeProperty (const juce::Identifier& name, const PropertyChange& change);

    /** The settings tree itself (shared, not a copy): changes made through it are saved too.
        The tree is not guarded: code that uses it from several threads serialises its calls. */
    juce::ValueTree getState();

    /** fileName in folder, inside the user's application-data folder. */
    static juce::File getUserAppDataFile (const juce::String& folder, const juce::String& fileName);

private:
    class SharedFile;
    std::shared_ptr<SharedFile> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalSettings)
};
} // namespace velmarine_utilities
