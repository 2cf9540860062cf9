#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmarine_test
{
/** The address of a local socket file, reached as the application reaches its own: through an
    open descriptor of its folder ("/proc/self/fd/N/name"), so that the folder's path may be of any
    length; a socket address holds little more than a hundred bytes of path. The address holds
    while this object lives. */
class LocalSocketAddress
{
public:
    explicit LocalSocketAddress (const juce::File& socketFile)
        : folder (
            ::open (socketFile.getParentDirectory().getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        address.sun_family = AF_UNIX;
        std::snprintf (address.sun_path, sizeof (address.sun_path), "/proc/self/fd/%d/%s", folder,
            socketFile.getFileName().toRawUTF8());
    }

    ~LocalSocketAddress()
    {
        if (folder >= 0)
            ::close (folder);
    }

    /** Connects the socket to the file; false when the folder could not be opened or nobody listens. */
    bool connect (int socket) const { return folder >= 0 && ::connect (socket, get(), sizeof (address)) == 0; }

    /** Binds the socket to the file, which it makes; false when it cannot. */
    bool bind (int socket) const { return folder >= 0 && ::bind (socket, get(), sizeof (address)) == 0; }

private:
    const sockaddr* get() const noexcept { return reinterpret_cast<const sockaddr*> (&address); }

    const int folder;
    sockaddr_un address {};

    JUCE_DECLARE_NON_COPYABLE (LocalSocketAddress)
};
} // namespace velmarine_test
