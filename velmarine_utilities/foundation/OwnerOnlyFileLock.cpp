#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace velmarine_utilities
{
OwnerOnlyFileLock::OwnerOnlyFileLock (const juce::File& lockFile)
    : file (lockFile)
{
}

OwnerOnlyFileLock::~OwnerOnlyFileLock()
{
    close();
}

OwnerOnlyFileLock::Outcome OwnerOnlyFileLock::open()
{
    if (descriptor >= 0)
        return Outcome::locked;

    const auto path = file.getFullPathName().toStdString();
    descriptor = ::open (path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);

    if (descriptor < 0)
        return Outcome::unavailable;

    struct stat info
    {
    };

    if (fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != geteuid())
    {
        close();
        return Outcome::unavailable;
    }

    // Anyone who can open the file can lock it.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && fchmod (descriptor, S_IRUSR | S_IWUSR) != 0)
    {
        close();
        return Outcome::unavailable;
    }

    return Outcome::locked;
}

void OwnerOnlyFileLock::close()
{
    if (descriptor >= 0)
        ::close (descriptor); // releases the lock with it

    descriptor = -1;
    locked = false;
}

OwnerOnlyFileLock::Outcome OwnerOnlyFileLock::lock (int timeoutMs)
{
    jassert (! locked);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, timeoutMs);

    for (;;)
    {
        if (open() == Outcome::unavailable)
            return Outcome::unavailable;

        if (flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            if (stillHasTheName())
            {
                locked = true;
                return Outcome::locked;
            }

            // Removed or replaced while we waited: a lock on a file that no longer has the name
            // excludes nobody, so the name is opened again.
            close();
        }
        else if (errno != EWOULDBLOCK && errno != EINTR)
        {
            close();
            return Outcome::unavailable;
        }

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return Outcome::heldByAnother;

        juce::Thread::sleep (5);
    }
}

bool OwnerOnlyFileLock::stillHasTheName() const
{
    struct stat held
    {
    }, named {};

    return fstat (descriptor, &held) == 0 && lstat (file.getFullPathName().toRawUTF8(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool OwnerOnlyFileLock::noteHolder()
{
    if (! locked)
        return false;

    // The old number is cut off only after the new one is written, and a reader takes a number
    // only up to its line's end, so that it never meets one half written.
    const auto text = std::to_string (getpid()) + "\n";
    return pwrite (descriptor, text.data(), text.size(), 0) == (ssize_t) text.size()
        && ftruncate (descriptor, (off_t) text.size()) == 0;
}

int OwnerOnlyFileLock::getNotedHolder() const
{
    if (descriptor < 0 || locked)
        return 0;

    char text[16] {};
    const auto count = pread (descriptor, text, sizeof (text), 0);
    const char* end = count > 0 ? std::find (text, text + count, '\n') : text;

    if (end == text || end == text + count
        || ! std::all_of ((const char*) text, end, [] (char c) { return c >= '0' && c <= '9'; }))
        return 0;

    const auto holder = std::strtoll (text, nullptr, 10);
    return holder > 0 && holder <= std::numeric_limits<int>::max() ? (int) holder : 0;
}

void OwnerOnlyFileLock::unlock()
{
    if (locked)
        flock (descriptor, LOCK_UN);

    locked = false;
}
} // namespace velmarine_utilities
