/*
 * Watches one file by polling: each second the timer reads the file's stat record into a Stamp,
 * compares it under a mutex with the remembered one, and on a difference stores the new Stamp
 * before calling the listeners. rememberCurrentState takes the same mutex and records the file as
 * it is, so that a write of the caller's own is not reported on the next tick.
 */
namespace velmarine_utilities
{
bool FileWatcher::Stamp::operator== (const Stamp& other) const
{
    return exists == other.exists && modificationNanoseconds == other.modificationNanoseconds && size == other.size
        && device == other.device && inode == other.inode;
}

FileWatcher::FileWatcher (const juce::File& fileToWatch)
    : file (fileToWatch)
{
    // Taken before the timer starts, so the first tick does not report the file as it already was.
    rememberCurrentState();
    startTimer (1000);
}

FileWatcher::~FileWatcher()
{
    stopTimer();
}

void FileWatcher::addListener (Listener* listener)
{
    listeners.add (listener);
}

void FileWatcher::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void FileWatcher::rememberCurrentState()
{
    const auto now = readStamp();
    const std::lock_guard<std::mutex> lock (stampMutex);
    remembered = now;
}

void FileWatcher::timerCallback()
{
    const auto now = readStamp();

    // A failed stat leaves the remembered Stamp as it is, so a deletion is never reported.
    if (! now.exists)
        return;

    {
        const std::lock_guard<std::mutex> lock (stampMutex);

        if (now == remembered)
            return;

        // Remembered before the listeners run, so that a write they cause is not overwritten
        // by this older state.
        remembered = now;
    }

    // Called after the lock is released: a listener that calls rememberCurrentState would
    // otherwise block on the non-recursive mutex.
    listeners.call ([] (Listener& l) { l.fileChanged(); });
}

FileWatcher::Stamp FileWatcher::readStamp() const
{
    // juce::File's modification time has whole seconds only on this platform.
    struct stat info;

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    Stamp stamp;
    stamp.exists = true;
    // For example, 5 s and 250 ns become 5000000250.
    stamp.modificationNanoseconds = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    stamp.size = (juce::int64) info.st_size;
    stamp.device = (juce::uint64) info.st_dev;
    stamp.inode = (juce::uint64) info.st_ino;
    return stamp;
}
} // namespace velmarine_utilities
