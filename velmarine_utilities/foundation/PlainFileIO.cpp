/*
 * Works on raw POSIX descriptors. It offers a write loop and a bounded read loop, both of which
 * retry after EINTR. It also replaces a file in one step: the bytes go to an owner-only temporary
 * file, which is synced, renamed over the target, and then its folder is synced.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmarine_utilities
{
bool writeAllBytes (int descriptor, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        // A write of zero bytes counts as a failure, so the loop cannot spin without making
        // progress.
        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

std::optional<juce::MemoryBlock> readAllBytes (int descriptor, juce::int64 maximumBytes)
{
    juce::MemoryOutputStream bytes;
    char buffer[16384];

    for (;;)
    {
        const auto count = ::read (descriptor, buffer, sizeof (buffer));

        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0)
            return std::nullopt;

        if (count == 0)
            return bytes.getMemoryBlock();

        bytes.write (buffer, (size_t) count);

        // Checked after each chunk, so up to one buffer (16384 bytes) past maximumBytes may be
        // read before giving up.
        if ((juce::int64) bytes.getDataSize() > maximumBytes)
        {
            errno = EFBIG;
            return std::nullopt;
        }
    }
}

namespace
{
// A rename is on disk only once its folder is: without this, a power cut may bring the old file back.
bool flushFolderOf (const juce::File& file)
{
    const auto fd
        = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    // Some file systems cannot flush a folder and say so; they keep nothing to flush either.
    const auto flushed = fsync (fd) == 0 || errno == EINVAL;
    close (fd);
    return flushed;
}
} // namespace

bool replaceFileWithOwnerOnlyData (
    const juce::File& file, const juce::String& temporaryPattern, const void* data, size_t size)
{
    auto temporary = temporaryPattern.toStdString();
    const auto fd = mkstemp (temporary.data());

    if (fd < 0)
        return false;

    // The mode is narrowed on the descriptor before any byte is written, so the data is never open
    // to others.
    auto ok = fchmod (fd, S_IRUSR | S_IWUSR) == 0 && writeAllBytes (fd, data, size) && fsync (fd) == 0;
    // The descriptor is closed whatever went before, and a failing close fails the whole replace.
    ok = (close (fd) == 0) && ok;
    ok = ok && rename (temporary.c_str(), file.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
    {
        // mkstemp filled in the pattern in place, so temporary holds the real name of the file to
        // remove.
        unlink (temporary.c_str());
        return false;
    }

    return flushFolderOf (file);
}
} // namespace velmarine_utilities
