#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace velmarine_utilities
{
/** One watched folder: a thread that waits for the kernel's notifications (or to be woken to
    stop), queues them as events, and hands each batch to the message thread. */
class FileSystemWatcher::Impl : public juce::Thread, private juce::AsyncUpdater
{
public:
    Impl (FileSystemWatcher& ownerToNotify, const juce::File& folderToWatch)
        : juce::Thread ("FileSystemWatcher::Impl")
        , owner (ownerToNotify)
        , folder (folderToWatch)
    {
        const auto watch = notifications >= 0
            ? inotify_add_watch (notifications, folder.getFullPathName().toRawUTF8(), watchedChanges)
            : -1;

        if (watch >= 0 && wakeUp >= 0)
            startThread (juce::Thread::Priority::low);
    }

    ~Impl() override
    {
        // The thread waits on the wake-up descriptor as well as the kernel's, so it ends at once
        // whatever became of the folder; its descriptors are closed only after it has ended.
        signalThreadShouldExit();

        if (wakeUp >= 0)
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (wakeUp, &one, sizeof (one));
        }

        stopThread (1000);
        cancelPendingUpdate();

        for (const auto descriptor : { notifications, wakeUp })
            if (descriptor >= 0)
                ::close (descriptor);
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    // IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF
    // | IN_MOVE_SELF, and IN_CLOSE_WRITE so that a file rewritten in place is reported.
    static constexpr std::uint32_t watchedChanges = 4038 | IN_CLOSE_WRITE;

    void run() override
    {
        // Room for ten notifications with the longest names.
        alignas (inotify_event) char buffer[2720];

        while (! threadShouldExit())
        {
            pollfd descriptors[] = { { notifications, POLLIN, 0 }, { wakeUp, POLLIN, 0 } };

            if (::poll (descriptors, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            if (threadShouldExit() || (descriptors[1].revents & POLLIN) != 0)
                return;

            const auto received = ::read (notifications, buffer, sizeof (buffer));

            if (received < 0 && (errno == EINTR || errno == EAGAIN))
                continue;

            if (received <= 0)
                return;

            queueEvents (buffer, (size_t) received);
        }
    }

    void queueEvents (const char* buffer, size_t size)
    {
        const juce::ScopedLock sl (lock);

        for (size_t offset = 0; offset + sizeof (inotify_event) <= size;)
        {
            const auto* notification = reinterpret_cast<const inotify_event*> (buffer + offset);
            offset += sizeof (inotify_event) + notification->len;

            if (const auto kind = kindOf (notification->mask))
            {
                const juce::String name (notification->len > 0 ? notification->name : "");
                const Event event { juce::File (folder.getFullPathName() + "/" + name), *kind };

                if (! queue.contains (event))
                    queue.add (event);
            }
        }

        if (! queue.isEmpty())
            triggerAsyncUpdate();
    }

    /** Changes of the folder itself, attribute changes, the writes before the close and the
        kernel's own notices have no kind and are not reported. */
    static std::optional<EventKind> kindOf (std::uint32_t mask)
    {
        if ((mask & IN_CREATE) != 0)
            return created;

        if ((mask & IN_CLOSE_WRITE) != 0)
            return updated;

        if ((mask & IN_MOVED_FROM) != 0)
            return renamedFrom;

        if ((mask & IN_MOVED_TO) != 0)
            return renamedTo;

        if ((mask & IN_DELETE) != 0)
            return deleted;

        return std::nullopt;
    }

    void handleAsyncUpdate() override
    {
        juce::Array<Event> batch;

        {
            const juce::ScopedLock sl (lock);
            batch.swapWith (queue);
        }

        const auto watchedFolder = folder;

        if (! notifyListeners ([&] (FileSystemWatcher::Listener& l) { l.folderChanged (watchedFolder); }))
            return;

        for (const auto& event : batch)
            if (! notifyListeners ([&] (FileSystemWatcher::Listener& l) { l.fileChanged (event.file, event.kind); }))
                return;
    }

    /** Calls the listeners registered now that are still registered when their turn comes. They
        run without the lock, and may remove listeners, remove this folder or destroy the watcher:
        false once this folder is no longer watched. */
    template <typename Callback> bool notifyListeners (Callback&& callback)
    {
        const juce::WeakReference<Impl> stillWatching (this);
        const auto listenersNow = owner.listeners.getListeners();

        for (auto* listener : listenersNow)
        {
            if (stillWatching == nullptr)
                return false;

            if (owner.listeners.contains (listener))
                callback (*listener);
        }

        return stillWatching != nullptr;
    }

    FileSystemWatcher& owner;
    const juce::File folder;
    juce::CriticalSection lock;
    juce::Array<Event> queue;
    const int notifications = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    const int wakeUp = eventfd (0, EFD_CLOEXEC);

    JUCE_DECLARE_WEAK_REFERENCEABLE (Impl)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impl)
};

FileSystemWatcher::FileSystemWatcher() = default;

FileSystemWatcher::~FileSystemWatcher()
{
    removeAllFolders();
}

void FileSystemWatcher::addFolder (const juce::File& folder)
{
    folders.add (new Impl (*this, folder));
}

void FileSystemWatcher::removeFolder (const juce::File& folder)
{
    for (int i = folders.size(); --i >= 0;)
    {
        if (folders.getUnchecked (i)->getFolder() == folder)
        {
            folders.remove (i);
            return;
        }
    }
}

void FileSystemWatcher::removeAllFolders()
{
    for (int i = folders.size(); --i >= 0;)
        folders.remove (i);
}

void FileSystemWatcher::addListener (Listener* listener)
{
    listeners.add (listener);
}

void FileSystemWatcher::removeListener (Listener* listener)
{
    listeners.remove (listener);
}
} // namespace velmarine_utilities
