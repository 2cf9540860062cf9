#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_services
{
/** One session of the account service. */
struct StoredSession
{
    juce::String token, email;
    bool expired = false;
};

/** The account service's sessions kept in a file, so that a session outlasts the server process:
    the token the application stored still signs in after the services are started again.

    The file is replaced whole: written beside itself, owner-only, then renamed over the old one and
    its folder flushed, so it is never seen half-written nor readable by others, and a link put under
    its name is replaced, never followed. Only a regular file of this user's that nobody else may
    read or write is read, at most maximumBytes of it, through the untrusted-XML parser; anything
    else is refused, never trusted, and its callers leave it as it is. Any thread; calls on one file
    are the caller's to keep in turn. */
class SessionsFile
{
public:
    explicit SessionsFile (juce::File file);

    /** What reading found. */
    struct Contents
    {
        std::vector<StoredSession> sessions; // oldest first
        juce::String whyRefused; // empty unless the file cannot be taken as a sessions file of ours
        bool missing = false; // no file under the name, in a folder that exists
    };

    /** The sessions in the file: none when there is no file in an existing folder, none with the
        reason when there is something under its name that is not a sessions file of ours or the
        folder is missing. Only a document exactly as write() makes it is a sessions file of ours. */
    Contents read() const;

    /** Replaces the file with one that holds these sessions, oldest first; false when it could
        not be written whole (the old file then stays as it was). */
    bool write (const std::vector<StoredSession>& sessions) const;

    const juce::File& getFile() const noexcept { return file; }

    /** Far above what the account service keeps (AccountService::maximumSessions). */
    static constexpr juce::int64 maximumBytes = 4 * 1024 * 1024;

private:
    const juce::File file;
};
} // namespace velmarine_services
