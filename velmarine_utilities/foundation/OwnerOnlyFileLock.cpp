#include <sys/file.h>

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

void OwnerOnlyFileLock::unlock()
{
    if (locked)
        flock (descriptor, LOCK_UN);

    locked = false;
}
} // namespace velmarine_utilities
