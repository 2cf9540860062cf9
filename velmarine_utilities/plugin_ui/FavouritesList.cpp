#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmarine_utilities
{
namespace
{
/** The lines of the open file when it is a regular file; nothing for anything else; none when it
    cannot be read or is larger than the cap. */
std::optional<juce::StringArray> readFavouritesLinesFrom (int descriptor)
{
    struct stat info
    {
    };

    if (fstat (descriptor, &info) != 0)
        return juce::StringArray();

    if (! S_ISREG (info.st_mode))
        return std::nullopt;

    if (info.st_size > FavouritesList::maximumFileSize)
        return juce::StringArray();

    const auto bytes = readAllBytes (descriptor, FavouritesList::maximumFileSize);

    if (! bytes.has_value())
        return juce::StringArray();

    juce::StringArray lines;

    // An empty file has no names (and an empty block no data to decode).
    if (! bytes->isEmpty())
        lines.addLines (textFromBytes (bytes->getData(), bytes->getSize()));

    return lines;
}

/** The favourites file's lines; nothing when there is no regular file under its name. A pipe, a
    device or a folder there reads as no file, and is never read: reading a pipe waits for a writer
    that may never come, on the message thread. */
std::optional<juce::StringArray> readFavouritesLines (const juce::File& file)
{
    // Opening a pipe waits for a writer unless it is opened without waiting.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor < 0)
    {
        // Gone, a socket, or held by another program's lease: no file to read now. Anything else
        // is a file that cannot be read.
        if (errno == ENOENT || errno == ENOTDIR || errno == ENXIO || errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;

        return juce::StringArray();
    }

    auto lines = readFavouritesLinesFrom (descriptor);
    ::close (descriptor);
    return lines;
}
} // namespace

FavouritesList::FavouritesList (const juce::File& favouritesFile)
    : file (favouritesFile)
{
    file.create();

    // Watching starts before the first read, so that no rewrite can fall between the two.
    watcher.addListener (this);
    watcher.addFolder (file.getParentDirectory());
    reload();
}

bool FavouritesList::isFavourite (const juce::String& name) const
{
    return name.isNotEmpty() && favourites.count (name) > 0;
}

void FavouritesList::reload()
{
    // No file (between a delete and a rewrite, say, or a pipe in its place) changes nothing; one
    // that cannot be read, or is too large to be a list of names, holds none.
    const auto lines = readFavouritesLines (file);

    if (! lines)
        return;

    std::set<juce::String> names (lines->begin(), lines->end());

    if (names == favourites)
        return;

    favourites = std::move (names);
    sendChangeMessage();

    if (onChange)
        onChange();
}

void FavouritesList::fileChanged (const juce::File& changedFile, FileSystemWatcher::EventKind)
{
    // Every change of the file is read: a time stamp cannot tell two rewrites within one second
    // apart, nor a replacement that carries an older time; the contents decide.
    if (changedFile.getFullPathName() == file.getFullPathName())
        triggerAsyncUpdate();
}

void FavouritesList::handleAsyncUpdate()
{
    reload();
}
} // namespace velmarine_utilities
