#include "engine/PartialFile.h"

#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int tokenDigits = 8;
constexpr int attempts = 10;

// True when the path names the very file that is open as descriptor (not a link to it, nor a file
// put in its place since).
bool pathNamesDescriptor (const juce::File& path, int descriptor)
{
    struct stat named
    {
    }, open {};

    return lstat (path.getFullPathName().toRawUTF8(), &named) == 0 && fstat (descriptor, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// From the system's random source: the framework's shared generator is not for several threads,
// and generators seeded at the same moment in two processes could give the same names.
juce::String makeToken()
{
    std::random_device source;
    return juce::String::toHexString ((juce::uint32) source()).paddedLeft ('0', tokenDigits);
}
} // namespace

PartialFile::PartialFile (const juce::File& destinationFile)
    : destination (destinationFile)
{
    for (int attempt = 0; attempt < attempts && descriptor < 0; ++attempt)
    {
        file = destination.getSiblingFile (destination.getFileName() + "." + makeToken() + mark);
        descriptor
            = open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (descriptor < 0)
        {
            if (errno != EEXIST)
                break;

            continue;
        }

        // A cleanup may have taken the new file for a leftover between its making and this lock:
        // then it is gone, or about to be, and another name is tried.
        if (flock (descriptor, LOCK_EX | LOCK_NB) != 0 || ! stillHasTheName())
        {
            close (descriptor);
            descriptor = -1;
        }
    }

    if (descriptor < 0)
        file = juce::File();
}

PartialFile::~PartialFile()
{
    if (descriptor < 0)
        return;

    if (! replaced && stillHasTheName())
        unlink (file.getFullPathName().toRawUTF8());

    close (descriptor); // releases the lock with it
}

bool PartialFile::write (const void* data, size_t size)
{
    // Through the descriptor the file was made with: opening it again by name could follow a link
    // put in its place, and a truncating open has ext4 write the whole file out when it closes. Plain
    // system calls, as the framework's file stream forces every byte to disk when it closes.
    return velmarine_utilities::writeAllBytes (descriptor, data, size);
}

bool PartialFile::replaceDestination()
{
    replaced = isValid() && ! replaced && writtenWithoutError() && stillHasTheName()
        && rename (file.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) == 0;
    return replaced;
}

bool PartialFile::stillHasTheName() const
{
    return pathNamesDescriptor (file, descriptor);
}

bool PartialFile::writtenWithoutError() const
{
    // A network file system reports at each close what it could not write; closing a copy of the
    // descriptor asks it without giving up the lock. Local file systems answer at once.
    const auto copy = fcntl (descriptor, F_DUPFD_CLOEXEC, 0);
    return copy >= 0 && close (copy) == 0;
}

bool PartialFile::isPartialFileName (const juce::String& name)
{
    if (! name.endsWith (mark))
        return false;

    const auto rest = name.dropLastCharacters ((int) strlen (mark));
    const auto token = rest.getLastCharacters (tokenDigits);
    const auto dot = rest.length() - tokenDigits - 1;

    return dot > 0 && rest[dot] == '.' && token.length() == tokenDigits && token.containsOnly ("0123456789abcdef");
}

int PartialFile::removeLeftovers (const juce::File& folder)
{
    int removed = 0;

    for (const auto& entry :
        juce::RangedDirectoryIterator (folder, false, juce::String ("*") + mark, juce::File::findFilesAndDirectories))
    {
        const auto candidate = entry.getFile();

        if (! isPartialFileName (candidate.getFileName()))
            continue;

        // Not following links, and not waiting on a pipe that merely has the name.
        const auto descriptor
            = open (candidate.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

        if (descriptor < 0)
            continue;

        struct stat info
        {
        };

        // A download that still runs holds the lock.
        if (fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == geteuid()
            && flock (descriptor, LOCK_EX | LOCK_NB) == 0 && pathNamesDescriptor (candidate, descriptor)
            && unlink (candidate.getFullPathName().toRawUTF8()) == 0)
            ++removed;

        close (descriptor);
    }

    return removed;
}
