#include "SessionsFile.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace velmarine_services
{
namespace
{
const juce::String rootTag ("SESSIONS"), sessionTag ("SESSION");

/** Closes the descriptor when it goes. */
struct OpenFile
{
    ~OpenFile()
    {
        if (fd >= 0)
            ::close (fd);
    }

    int fd = -1;
};

/** The whole file, or why it is not read. */
std::variant<juce::MemoryBlock, juce::String> readOwnFile (const juce::File& file)
{
    // Not blocking: a pipe under the name would wait for a writer for ever.
    const OpenFile open { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };

    if (open.fd < 0 && errno == ELOOP)
        return juce::String ("it is a link");

    if (open.fd < 0)
        return errno == ENOENT ? juce::String() : "it cannot be opened: " + juce::String (std::strerror (errno));

    struct stat info
    {
    };

    if (fstat (open.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return juce::String ("it is not a regular file");

    if (info.st_uid != geteuid())
        return juce::String ("it belongs to another user");

    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return juce::String ("others may read or write it");

    juce::MemoryOutputStream bytes;
    char buffer[16384];

    // To the end, not to the size seen above: the file may be growing meanwhile.
    for (;;)
    {
        const auto count = ::read (open.fd, buffer, sizeof (buffer));

        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0)
            return "it cannot be read: " + juce::String (std::strerror (errno));

        if (count == 0)
            return bytes.getMemoryBlock();

        bytes.write (buffer, (size_t) count);

        if ((juce::int64) bytes.getDataSize() > SessionsFile::maximumBytes)
            return "it is larger than " + juce::String (SessionsFile::maximumBytes / (1024 * 1024)) + " MiB";
    }
}

} // namespace

SessionsFile::SessionsFile (juce::File fileToUse)
    : file (std::move (fileToUse))
{
}

SessionsFile::Contents SessionsFile::read() const
{
    const auto bytes = readOwnFile (file);

    if (auto* why = std::get_if<juce::String> (&bytes))
        return { {}, *why };

    const auto& data = std::get<juce::MemoryBlock> (bytes);
    const auto xml
        = velmarine_utilities::parseUntrustedXml (velmarine_utilities::textFromBytes (data.getData(), data.getSize()));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootTag))
        return { {}, "it is not a sessions file" };

    Contents contents;

    for (auto* element : xml->getChildIterator())
    {
        StoredSession session { element->getStringAttribute ("token"), element->getStringAttribute ("email"),
            element->getBoolAttribute ("expired") };

        if (element->getTagName().equalsIgnoreCase (sessionTag) && session.token.isNotEmpty()
            && session.email.isNotEmpty())
            contents.sessions.push_back (std::move (session));
    }

    return contents;
}

bool SessionsFile::write (const std::vector<StoredSession>& sessions) const
{
    juce::XmlElement root (rootTag);

    // Put in from the last: the framework walks the whole list of children to add one at its end.
    for (auto session = sessions.rbegin(); session != sessions.rend(); ++session)
    {
        auto* element = new juce::XmlElement (sessionTag);
        root.prependChildElement (element);
        element->setAttribute ("token", session->token);
        element->setAttribute ("email", session->email);

        if (session->expired)
            element->setAttribute ("expired", true);
    }

    const auto text = root.toString().toStdString();

    // mkstemp makes the file owner-only, and makes it new: nothing put under that name is written through.
    auto temporary = file.getSiblingFile ("." + file.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    const auto fd = mkstemp (temporary.data());

    if (fd < 0)
        return false;

    auto* stream = fdopen (fd, "wb");

    if (stream == nullptr)
    {
        ::close (fd);
        ::unlink (temporary.c_str());
        return false;
    }

    // On disk before the rename, so that a power cut leaves the old file or the new one.
    auto ok = std::fwrite (text.data(), 1, text.size(), stream) == text.size() && std::fflush (stream) == 0
        && fsync (fd) == 0;
    ok = std::fclose (stream) == 0 && ok;
    ok = ok && std::rename (temporary.c_str(), file.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        ::unlink (temporary.c_str());

    return ok;
}
} // namespace velmarine_services
