#include "SessionsFile.h"

#include <cstring>
#include <set>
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

/** No file under the name, in a folder that exists. */
struct Missing
{
};

/** The whole file, or why it is not read. */
std::variant<juce::MemoryBlock, juce::String, Missing> readOwnFile (const juce::File& file)
{
    // Not blocking: a pipe under the name would wait for a writer for ever.
    const OpenFile open { ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };

    if (open.fd < 0 && errno == ELOOP)
        return juce::String ("it is a link");

    // A missing file is made later, but never a missing folder: the path is more likely mistyped.
    if (open.fd < 0 && errno == ENOENT)
    {
        if (file.getParentDirectory().isDirectory())
            return Missing {};

        return juce::String ("its folder does not exist");
    }

    if (open.fd < 0)
        return "it cannot be opened: " + juce::String (std::strerror (errno));

    struct stat info
    {
    };

    if (fstat (open.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return juce::String ("it is not a regular file");

    if (info.st_uid != geteuid())
        return juce::String ("it belongs to another user");

    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return juce::String ("others may read or write it");

    auto bytes = velmarine_utilities::readAllBytes (open.fd, SessionsFile::maximumBytes);

    if (! bytes.has_value() && errno == EFBIG)
        return "it is larger than " + juce::String (SessionsFile::maximumBytes / (1024 * 1024)) + " MiB";

    if (! bytes.has_value())
        return "it cannot be read: " + juce::String (std::strerror (errno));

    return std::move (*bytes);
}

/** The document that holds these sessions, oldest first. */
juce::String makeDocument (const std::vector<StoredSession>& sessions)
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

    return root.toString();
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

    if (std::holds_alternative<Missing> (bytes))
        return { {}, {}, true };

    const auto& data = std::get<juce::MemoryBlock> (bytes);
    const auto text = velmarine_utilities::textFromBytes (data.getData(), data.getSize());
    const auto xml = velmarine_utilities::parseUntrustedXml (text);

    const Contents notOurs { {}, "it is not a sessions file" };

    if (xml == nullptr)
        return notOurs;

    Contents contents;
    std::set<juce::String> tokens;

    for (auto* element : xml->getChildIterator())
    {
        StoredSession session { element->getStringAttribute ("token"), element->getStringAttribute ("email"),
            element->getBoolAttribute ("expired") };

        // Two sessions of one token would be one at the next write.
        if (session.token.isEmpty() || session.email.isEmpty() || ! tokens.insert (session.token).second)
            return notOurs;

        contents.sessions.push_back (std::move (session));
    }

    // Only a document exactly as this class writes it is taken, byte for byte: anything else (other
    // element names, an attribute, something inside a session or after the sessions, a comment,
    // anything after a zero byte, where the text ends) would be lost or changed at the next write.
    const auto document = makeDocument (contents.sessions);

    if (juce::MemoryBlock (document.toRawUTF8(), document.getNumBytesAsUTF8()) != data)
        return notOurs;

    return contents;
}

bool SessionsFile::write (const std::vector<StoredSession>& sessions) const
{
    const auto text = makeDocument (sessions).toStdString();
    const auto temporary = file.getSiblingFile ("." + file.getFileName() + ".XXXXXX");
    return velmarine_utilities::replaceFileWithOwnerOnlyData (
        file, temporary.getFullPathName(), text.data(), text.size());
}
} // namespace velmarine_services
