namespace velmarine_utilities
{
namespace
{
const juce::Identifier settingsType ("SETTINGS");
const juce::String corruptSuffix (".corrupt");
constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;

// Settings of many thousand products take a few hundred kilobytes; a larger file is no settings
// file of ours, and reading it whole could take all the memory there is.
constexpr juce::int64 maximumFileBytes = 16 * 1024 * 1024;

// How long a change waits for another process to finish with the file. Writes take milliseconds,
// so only a process that hangs holding the lock makes the wait run out; the change is then written
// by a retry once a second, and meanwhile nothing waits again.
constexpr int lockTimeoutMs = 2000;
constexpr int retryIntervalMs = 1000;

/** The lock file beside the settings file: in its folder, and as private as the file itself. */
juce::File lockFileFor (const juce::File& file)
{
    return file.getSiblingFile ("." + file.getFileName() + ".lock");
}

/** What reading the file found: a tree, or why not. */
struct DiskContent
{
    juce::ValueTree tree;
    bool unreadable = false; // there is something in the file, but it is not XML
};

DiskContent readDisk (const juce::File& file)
{
    DiskContent content;

    if (! file.existsAsFile())
        return content;

    juce::MemoryBlock bytes;

    if (file.getSize() > maximumFileBytes || ! file.loadFileAsData (bytes))
    {
        content.unreadable = true;
        return content;
    }

    const auto text = textFromBytes (bytes.getData(), bytes.getSize());

    if (auto xml = parseUntrustedXml (text))
        content.tree = juce::ValueTree::fromXml (*xml);
    else
        content.unreadable = text.isNotEmpty() || bytes.getSize() > 0;

    return content;
}

/** Moves an unreadable file aside rather than writing over it; it may hold the session. */
void keepUnreadableCopy (const juce::File& file)
{
    auto copy = juce::File (file.getFullPathName() + corruptSuffix);

    if (copy.exists())
        copy = copy.getNonexistentSibling (true);

    if (file.moveFileTo (copy))
        chmod (copy.getFullPathName().toRawUTF8(), ownerOnly);
}

/** The name of a temporary file that writeTree makes beside the file: "." and the file's name, a
    dot, then the six characters that mkstemp puts in place of "XXXXXX". */
juce::String temporaryFileName (const juce::File& file, const juce::String& lastSix)
{
    return "." + file.getFileName() + "." + lastSix;
}

/** Removes the temporary files that writes killed before their rename left beside the file. Only
    under the inter-process lock: no other process can be in the middle of a write then. */
void removeLeftOverTemporaryFiles (const juce::File& file)
{
    for (const auto& candidate :
        file.getParentDirectory().findChildFiles (juce::File::findFiles, false, temporaryFileName (file, "??????")))
    {
        struct stat info
        {
        };
        const auto path = candidate.getFullPathName().toStdString();

        if (lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == geteuid())
            unlink (path.c_str());
    }
}

/** Writes the tree as the settings document: UTF-8 without a byte-order mark, CR LF line ends.
    The text goes to an owner-only temporary file beside the target, which then replaces the
    target, so the file is never readable by others nor seen half-written. */
bool writeTree (const juce::File& file, const juce::ValueTree& tree)
{
    juce::MemoryOutputStream text;
    text.writeText (tree.toXmlString (juce::XmlElement::TextFormat()), false, false, "\r\n");

    const auto pattern = file.getParentDirectory().getChildFile (temporaryFileName (file, "XXXXXX"));
    return replaceFileWithOwnerOnlyData (file, pattern.getFullPathName(), text.getData(), text.getDataSize());
}

/** The property's value in the tree; empty when the tree lacks it. */
std::optional<juce::var> valueIn (const juce::ValueTree& tree, const juce::Identifier& name)
{
    return tree.hasProperty (name) ? std::optional<juce::var> (tree[name]) : std::nullopt;
}

void setOrRemove (juce::ValueTree& tree, const juce::Identifier& name, const std::optional<juce::var>& value)
{
    if (value.has_value())
        tree.setProperty (name, *value, nullptr);
    else
        tree.removeProperty (name, nullptr);
}
} // namespace

//==============================================================================
/** The state of one settings file in this process, shared by every GlobalSettings on it. */
class GlobalSettings::SharedFile : private juce::ValueTree::Listener, private FileWatcher::Listener, private juce::Timer
{
public:
    explicit SharedFile (const juce::File& fileToUse)
        : file (fileToUse)
        , watcher (file)
        , fileLock (lockFileFor (file))
    {
        file.getParentDirectory().createDirectory();

        {
            const Locked locked (*this);

            if (locked.isLocked())
                removeLeftOverTemporaryFiles (file);

            // While another process holds the file, what is there is read and nothing else done.
            auto disk = readDisk (file);

            if (disk.unreadable && locked.mayWrite())
                keepUnreadableCopy (file);

            state = disk.tree.isValid() ? disk.tree : juce::ValueTree (settingsType);

            // Written once in any case: a missing file is created, a broken one replaced, and the
            // permissions of an existing one made owner-only.
            if (locked.mayWrite())
                writeTree (file, state);
            else
                retryLater();

            watcher.rememberCurrentState();

            state.addListener (this);
        }

        // Outside the lock: the watcher calls its listeners holding its list's lock.
        watcher.addListener (this);
    }

    ~SharedFile() override
    {
        stopTimer();
        watcher.removeListener (this);

        // The last chance for a change still waiting for the lock.
        if (const std::lock_guard<std::recursive_mutex> lock (mutex); retryPending)
        {
            lockSeemsStuck = false; // one whole wait more
            saveChanges (LastChance::yes);
        }

        state.removeListener (this);
    }

    /** The one SharedFile of this file in this process, made when there is none. */
    static std::shared_ptr<SharedFile> open (const juce::File& file)
    {
        static SharedWhileInUsePerKey<juce::String, SharedFile> shared;
        return shared.get (file.getFullPathName(), [&] { return std::make_shared<SharedFile> (file); });
    }

    /** Queues the change and writes it at once, applied to what is on disk; while another
        process holds the lock, the change waits as it is, and the tree shows it applied to the
        latest value known. */
    void changeProperty (const juce::Identifier& name, const PropertyChange& change)
    {
        const Locked locked (*this);
        unsavedFor (name).changes.push_back (change);

        if (! locked.mayWrite())
        {
            juce::ValueTree shown (state.getType());
            shown.copyPropertiesFrom (state, nullptr);
            shown.setProperty (name, change (state[name]), nullptr);
            show (shown);
        }

        saveChanges();
    }

    /** Excludes the other threads of this process, then, for a limited time, other processes. */
    struct Locked
    {
        explicit Locked (SharedFile& s)
            : shared (s)
            , threadLock (s.mutex)
            , outcome (s.enterFileLock())
        {
        }

        ~Locked()
        {
            if (isLocked())
                shared.exitFileLock();
        }

        bool isLocked() const noexcept { return outcome == OwnerOnlyFileLock::Outcome::locked; }

        /** False while another process holds the file. A lock that cannot be had at all (a folder
            we may not write, a lock file that is not ours) does not stop anything. */
        bool mayWrite() const noexcept { return outcome != OwnerOnlyFileLock::Outcome::heldByAnother; }

        SharedFile& shared;
        std::unique_lock<std::recursive_mutex> threadLock;
        const OwnerOnlyFileLock::Outcome outcome;

        JUCE_DECLARE_NON_COPYABLE (Locked)
    };

    std::recursive_mutex mutex;

    const juce::File file;
    FileWatcher watcher;
    juce::ValueTree state;

private:
    /** A property this process changed and has not written yet. A plain change (set or removed)
        replaces whatever the file holds; the changes made after it through changeProperty apply to
        that value in order or, without one, to the value in the file when it is written. */
    struct UnsavedProperty
    {
        juce::Identifier name;
        bool replaced = false;
        std::optional<juce::var> replacement; // empty: removed
        std::vector<PropertyChange> changes;

        // The value these changes started from, as last read; used while the file cannot be read.
        std::optional<juce::var> known;

        std::optional<juce::var> applyTo (std::optional<juce::var> value) const
        {
            if (replaced)
                value = replacement;

            for (const auto& change : changes)
                value = change (value.value_or (juce::var()));

            return value;
        }
    };

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);

        if (tree == state)
        {
            if (isBeingApplied (property))
                return;

            hasBeenReplaced (property);
        }
        else
        {
            childrenChanged = true;
        }

        saveChanges();
    }

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { childrenHaveChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { childrenHaveChanged(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { childrenHaveChanged(); }
    void valueTreeParentChanged (juce::ValueTree&) override { saveNow(); }
    void valueTreeRedirected (juce::ValueTree&) override { everythingHasChanged(); }

    void childrenHaveChanged()
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        childrenChanged = true;
        saveChanges();
    }

    void saveNow()
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        saveChanges();
    }

    void everythingHasChanged()
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);

        for (int i = 0; i < state.getNumProperties(); ++i)
            hasBeenReplaced (state.getPropertyName (i));

        childrenChanged = true;
        saveChanges();
    }

    void fileChanged() override
    {
        // Reading needs no lock between processes: every write replaces the file whole.
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        const auto disk = readDisk (file);

        // A broken file is left alone here; the next change moves it aside.
        if (disk.tree.isValid())
            show (withChangesOnTop (disk.tree));
    }

    //==============================================================================
    enum class LastChance
    {
        no,
        yes
    };

    /** Writes what is on disk with this process's unsaved changes on top, then shows what other
        processes wrote in the tree. */
    void saveChanges (LastChance lastChance = LastChance::no)
    {
        if (applying.isValid())
        {
            // A listener changed the tree while a reload was being applied: saved after it.
            saveAfterApplying = true;
            return;
        }

        const Locked locked (*this);

        // The changes stay marked, so the retry writes them; a process that hangs holding the
        // lock for good still gets them at the end rather than never, on top of what it wrote.
        if (! locked.mayWrite() && lastChance == LastChance::no)
        {
            retryLater();
            return;
        }

        auto disk = readDisk (file);

        if (disk.unreadable)
            keepUnreadableCopy (file);

        const auto merged = withChangesOnTop (disk.tree);

        if (writeTree (file, merged))
        {
            unsavedProperties.clear();
            childrenChanged = false;
        }

        retryPending = false;

        watcher.rememberCurrentState();
        show (merged);
    }

    /** The tree read from disk with this process's unsaved changes on top; without a readable
        file, the state with them on top of what was last known. */
    juce::ValueTree withChangesOnTop (juce::ValueTree disk)
    {
        if (! disk.isValid())
        {
            auto merged = state.createCopy();

            for (const auto& unsaved : unsavedProperties)
                setOrRemove (merged, unsaved.name, unsaved.applyTo (unsaved.known));

            return merged;
        }

        for (auto& unsaved : unsavedProperties)
        {
            unsaved.known = valueIn (disk, unsaved.name);
            setOrRemove (disk, unsaved.name, unsaved.applyTo (unsaved.known));
        }

        if (childrenChanged)
        {
            disk.removeAllChildren (nullptr);

            for (const auto& child : state)
                disk.appendChild (child.createCopy(), nullptr);
        }

        return disk;
    }

    /** Copies the tree's properties into the state; its children stay as they are. The state's
        other listeners see ordinary property changes. */
    void show (const juce::ValueTree& tree)
    {
        {
            const juce::ScopedValueSetter<juce::ValueTree> applyingTree (applying, tree);

            for (int i = state.getNumProperties(); --i >= 0;)
                if (! tree.hasProperty (state.getPropertyName (i)))
                    state.removeProperty (state.getPropertyName (i), nullptr);

            for (int i = 0; i < tree.getNumProperties(); ++i)
                state.setProperty (tree.getPropertyName (i), tree[tree.getPropertyName (i)], nullptr);
        }

        if (std::exchange (saveAfterApplying, false))
            saveChanges();
    }

    UnsavedProperty& unsavedFor (const juce::Identifier& name)
    {
        for (auto& unsaved : unsavedProperties)
            if (unsaved.name == name)
                return unsaved;

        UnsavedProperty unsaved;
        unsaved.name = name;
        unsaved.known = valueIn (state, name);
        return unsavedProperties.emplace_back (std::move (unsaved));
    }

    /** A plain change: the value the state holds now wins over the file's and over the changes
        made before it. */
    void hasBeenReplaced (const juce::Identifier& name)
    {
        auto& unsaved = unsavedFor (name);
        unsaved.replaced = true;
        unsaved.replacement = valueIn (state, name);
        unsaved.changes.clear();
    }

    /** True when the property now holds what is being shown, i.e. the change is the showing's
        own and not one that another listener made meanwhile. */
    bool isBeingApplied (const juce::Identifier& property) const
    {
        if (! applying.isValid())
            return false;

        if (applying.hasProperty (property))
            return state.hasProperty (property) && state[property] == applying[property];

        return ! state.hasProperty (property);
    }

    //==============================================================================
    OwnerOnlyFileLock::Outcome enterFileLock()
    {
        if (lockDepth > 0)
        {
            ++lockDepth;
            return OwnerOnlyFileLock::Outcome::locked;
        }

        // After one wait has run out, the holder seems stuck: until the lock is had again, every
        // attempt only tries, so that a change on the message thread never waits twice.
        const auto outcome = fileLock.lock (lockSeemsStuck ? 0 : lockTimeoutMs);
        lockSeemsStuck = outcome == OwnerOnlyFileLock::Outcome::heldByAnother;
        lockDepth = outcome == OwnerOnlyFileLock::Outcome::locked ? 1 : 0;
        return outcome;
    }

    void exitFileLock()
    {
        if (--lockDepth == 0)
            fileLock.unlock();
    }

    void retryLater()
    {
        retryPending = true;
        startTimer (retryIntervalMs); // thread-safe; the retry runs on the message thread
    }

    void timerCallback() override
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        stopTimer();

        if (retryPending)
            saveChanges();
    }

    std::vector<UnsavedProperty> unsavedProperties;
    bool childrenChanged = false;
    juce::ValueTree applying;
    bool saveAfterApplying = false;

    // Counted, since the lock is entered again by the saves that a change under it causes.
    OwnerOnlyFileLock fileLock;
    int lockDepth = 0;
    bool lockSeemsStuck = false;
    bool retryPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedFile)
};

//==============================================================================
GlobalSettings::GlobalSettings (const juce::File& file)
    : shared (SharedFile::open (file))
{
}

GlobalSettings::~GlobalSettings() = default;

juce::var GlobalSettings::getProperty (const juce::Identifier& name)
{
    const std::lock_guard<std::recursive_mutex> lock (shared->mutex);
    return shared->state[name];
}

void GlobalSettings::setProperty (const juce::Identifier& name, const juce::var& value)
{
    const SharedFile::Locked locked (*shared);
    shared->state.setProperty (name, value, nullptr);
}

void GlobalSettings::removeProperty (const juce::Identifier& name)
{
    const SharedFile::Locked locked (*shared);
    shared->state.removeProperty (name, nullptr);
}

void GlobalSettings::changeProperty (const juce::Identifier& name, const PropertyChange& change)
{
    shared->changeProperty (name, change);
}

juce::ValueTree GlobalSettings::getState()
{
    return shared->state;
}

juce::File GlobalSettings::getUserAppDataFile (const juce::String& folder, const juce::String& fileName)
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (folder)
        .getChildFile (fileName);
}
} // namespace velmarine_utilities
