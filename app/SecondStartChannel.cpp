#include "SecondStartChannel.h"

#include "ApplicationInfo.h"
#include "MainContentComponent.h"
#include "OwnerPermissions.h"

#include <cmath>
#include <deque>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr size_t headerBytes = 8;

/** A file descriptor, closed at the end. */
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor (int descriptorToOwn) noexcept
        : fd (descriptorToOwn)
    {
    }
    Descriptor (Descriptor&& other) noexcept
        : fd (std::exchange (other.fd, -1))
    {
    }
    Descriptor& operator= (Descriptor&& other) noexcept
    {
        reset (std::exchange (other.fd, -1));
        return *this;
    }
    ~Descriptor() { reset(); }

    void reset (int newDescriptor = -1) noexcept
    {
        if (fd >= 0)
            ::close (fd);

        fd = newDescriptor;
    }

    int get() const noexcept { return fd; }
    bool isValid() const noexcept { return fd >= 0; }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** Opens a folder that is no symbolic link, belongs to this user and lets nobody else in. What is
    checked is what is then used: the socket is reached through the open folder. */
juce::Result openOwnerOnlyFolder (const juce::File& folder, Descriptor& opened)
{
    const auto path = folder.getFullPathName();
    Descriptor descriptor (open (path.toRawUTF8(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {
    };

    if (! descriptor.isValid() || fstat (descriptor.get(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return juce::Result::fail (path + " is not a folder");

    if (info.st_uid != geteuid())
        return juce::Result::fail (path + " belongs to another user");

    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return juce::Result::fail (path + " is open to other users");

    opened = std::move (descriptor);
    return juce::Result::ok();
}

/** Makes the folder and whichever of its parents are missing, each for the owner only. A parent
    of the user's that is read-only (the settings folder restored from a backup, say) is made
    writable first, as the start does with the settings folder anyway. */
void makeFolderWithParents (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    const auto parent = folder.getParentDirectory();

    if (mkdir (path.c_str(), S_IRWXU) == 0 || parent == folder)
        return;

    if (errno == ENOENT)
        makeFolderWithParents (parent);
    else if (errno != EACCES || ! makeWritableByOwner (parent))
        return;

    mkdir (path.c_str(), S_IRWXU);
}

/** The socket's address through the open folder: no limit on the folder's path length, and no
    way to swap the folder between its check and its use. */
sockaddr_un socketAddressIn (const Descriptor& folder)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf (address.sun_path, sizeof (address.sun_path), "/proc/self/fd/%d/%s", folder.get(),
        SecondStartChannel::socketName);
    return address;
}

bool peerIsThisUser (int socket)
{
    ucred credentials {};
    socklen_t size = sizeof (credentials);
    return getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

/** Waits until the socket is ready for the events or the deadline passes. */
bool waitFor (int socket, short events, double deadline)
{
    for (;;)
    {
        const auto remaining = deadline - now();

        if (remaining <= 0)
            return false;

        pollfd descriptor { socket, events, 0 };
        const auto ready = poll (&descriptor, 1, (int) std::ceil (remaining));

        if (ready > 0)
            return true;

        if (ready < 0 && errno != EINTR)
            return false;
    }
}

/** Reads exactly `size` bytes from a non-blocking socket before the deadline; false when the
    other end closes or fails first. */
bool readExactly (int socket, void* destination, size_t size, double deadline)
{
    auto* bytes = static_cast<char*> (destination);

    while (size > 0)
    {
        const auto count = recv (socket, bytes, size, 0);

        if (count > 0)
        {
            bytes += count;
            size -= (size_t) count;
        }
        else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            || ! waitFor (socket, POLLIN, deadline))
        {
            return false;
        }
    }

    return true;
}

bool writeExactly (int socket, const void* source, size_t size, double deadline)
{
    auto* bytes = static_cast<const char*> (source);

    while (size > 0)
    {
        const auto count = send (socket, bytes, size, MSG_NOSIGNAL);

        if (count > 0)
        {
            bytes += count;
            size -= (size_t) count;
        }
        else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            || ! waitFor (socket, POLLOUT, deadline))
        {
            return false;
        }
    }

    return true;
}

/** The sender gave up (or sent more than its frame): then its line is not taken. */
bool senderStillWaits (int socket)
{
    char byte;
    return recv (socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

juce::String describeError (const juce::String& what)
{
    return what + ": " + juce::String (std::strerror (errno));
}

/** How one try of a later start to hand its frame over ended. */
struct Try
{
    // Unanswered: nobody listens, or the connection ended without an answer; the running instance
    // may be starting or quitting. Refused: no later try can do better.
    enum class Outcome
    {
        acknowledged,
        unanswered,
        refused
    };

    Outcome outcome;
    juce::String reason;
};

Try tryToHandOver (const juce::File& folder, const juce::MemoryBlock& frame, double deadline, int timeoutMs)
{
    const auto socketPath = folder.getChildFile (SecondStartChannel::socketName).getFullPathName();
    Descriptor folderDescriptor;

    if (const auto folderCheck = openOwnerOnlyFolder (folder, folderDescriptor); folderCheck.failed())
        return { Try::Outcome::unanswered,
            folder.exists() ? folderCheck.getErrorMessage() : "no running instance listens at " + socketPath };

    Descriptor connection (socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const auto address = socketAddressIn (folderDescriptor);

    if (! connection.isValid()
        || connect (connection.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        return { Try::Outcome::unanswered, "no running instance listens at " + socketPath };

    if (! peerIsThisUser (connection.get()))
        return { Try::Outcome::refused, socketPath + " belongs to another user" };

    char answer = 0;

    if (writeExactly (connection.get(), frame.getData(), frame.getSize(), deadline)
        && readExactly (connection.get(), &answer, 1, deadline) && answer == SecondStartChannel::acknowledgement)
        return { Try::Outcome::acknowledged, {} };

    return { Try::Outcome::unanswered,
        "the running instance did not acknowledge the command line within " + juce::String (timeoutMs / 1000.0, 1)
            + " s" };
}
} // namespace

//==============================================================================
/** The running instance's side: a thread that reads the frames of the waiting connections as their
    bytes come, each connection within its own deadline. */
class SecondStartChannel::Listener : private juce::Thread
{
public:
    Listener (Descriptor folderToUse, Descriptor socketToListenOn, std::function<void (const juce::String&)> callback)
        : juce::Thread ("Later starts")
        , folder (std::move (folderToUse))
        , listening (std::move (socketToListenOn))
        , delivery (std::make_shared<Delivery> (Delivery { std::move (callback) }))
    {
        int ends[2];

        if (pipe2 (ends, O_CLOEXEC) == 0)
        {
            stopRead.reset (ends[0]);
            stopWrite.reset (ends[1]);
        }

        startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        const char stop = 0;
        [[maybe_unused]] const auto written = write (stopWrite.get(), &stop, 1);
        stopThread (10000);

        // Not left behind for a later start to connect to in vain.
        unlinkat (folder.get(), SecondStartChannel::socketName, 0);
    }

private:
    // Lines on their way to the message thread find it gone once the channel has been destroyed:
    // then they are not acknowledged.
    struct Delivery
    {
        std::function<void (const juce::String&)> onCommandLine;
    };

    /** A connection whose frame has not arrived whole yet. */
    struct Waiting
    {
        Descriptor connection;
        double deadline;
        juce::uint8 header[headerBytes] {};
        size_t headerRead = 0;
        std::string text {};
        size_t textRead = 0;
    };

    enum class Progress
    {
        incomplete,
        complete,
        broken
    };

    void run() override
    {
        auto acceptPausedUntil = 0.0;

        while (! threadShouldExit())
        {
            const auto accepting = now() >= acceptPausedUntil;

            // The stop pipe ends the wait at once; the second only bounds it should that fail.
            auto wakeAt = accepting ? now() + 1000.0 : acceptPausedUntil;
            std::vector<pollfd> descriptors { { stopRead.get(), POLLIN, 0 },
                { accepting ? listening.get() : -1, POLLIN, 0 } };

            for (const auto& peer : waiting)
            {
                descriptors.push_back ({ peer.connection.get(), POLLIN, 0 });
                wakeAt = juce::jmin (wakeAt, peer.deadline);
            }

            const auto timeout = (int) std::ceil (juce::jmax (0.0, wakeAt - now()));

            if (poll (descriptors.data(), (nfds_t) descriptors.size(), timeout) < 0 && errno != EINTR)
                continue;

            if (descriptors[0].revents != 0)
                break;

            serveWaiting (descriptors);

            if ((descriptors[1].revents & POLLIN) != 0 && ! acceptOne())
                acceptPausedUntil = now() + acceptRetryMs;
        }
    }

    /** Reads what has come on each waiting connection; hands over the frames that are whole and
        drops the broken and the late ones. */
    void serveWaiting (const std::vector<pollfd>& descriptors)
    {
        const auto time = now();
        size_t index = 2;

        for (auto peer = waiting.begin(); peer != waiting.end(); ++index)
        {
            const auto progress = descriptors[index].revents != 0 ? readAvailable (*peer) : Progress::incomplete;

            if (progress == Progress::complete)
                passOn (std::move (*peer));

            if (progress != Progress::incomplete || peer->deadline <= time)
                peer = waiting.erase (peer);
            else
                ++peer;
        }
    }

    /** False when accepting failed in a way that a retry at once would not mend. */
    bool acceptOne()
    {
        Descriptor connection (accept4 (listening.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));

        if (! connection.isValid())
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED;

        if (peerIsThisUser (connection.get()))
        {
            if (waiting.size() >= maximumWaitingConnections)
                waiting.pop_front();

            waiting.push_back ({ std::move (connection), now() + frameTimeoutMs });
        }

        return true;
    }

    /** A bad frame only costs its own connection. */
    static Progress readAvailable (Waiting& peer)
    {
        for (;;)
        {
            const auto inHeader = peer.headerRead < headerBytes;
            auto* destination
                = inHeader ? reinterpret_cast<char*> (peer.header) + peer.headerRead : peer.text.data() + peer.textRead;
            const auto wanted = inHeader ? headerBytes - peer.headerRead : peer.text.size() - peer.textRead;
            const auto count = recv (peer.connection.get(), destination, wanted, 0);

            if (count < 0 && errno == EINTR)
                continue;

            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return Progress::incomplete;

            if (count <= 0)
                return Progress::broken;

            (inHeader ? peer.headerRead : peer.textRead) += (size_t) count;

            if (inHeader && peer.headerRead == headerBytes)
            {
                // Refused from its header, before anything is allocated for it.
                const auto length = juce::ByteOrder::littleEndianInt (peer.header + 4);

                if (juce::ByteOrder::littleEndianInt (peer.header) != frameMagic || length > maximumLineBytes)
                    return Progress::broken;

                peer.text.resize (length);
            }

            if (peer.headerRead == headerBytes && peer.textRead == peer.text.size())
                return Progress::complete;
        }
    }

    void passOn (Waiting peer)
    {
        auto sender = std::make_shared<Descriptor> (std::move (peer.connection));

        juce::MessageManager::callAsync (
            [target = std::weak_ptr<Delivery> (delivery), sender,
                line = velmarine_utilities::textFromBytes (peer.text.data(), peer.text.size())]
            {
                const auto receiver = target.lock();

                if (receiver == nullptr || ! senderStillWaits (sender->get()))
                    return;

                if (receiver->onCommandLine != nullptr)
                    receiver->onCommandLine (line);

                send (sender->get(), &acknowledgement, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            });
    }

    Descriptor folder, listening, stopRead, stopWrite;
    std::shared_ptr<Delivery> delivery;
    std::deque<Waiting> waiting; // oldest first; the listening thread's own
};

//==============================================================================
SecondStartChannel::SecondStartChannel (
    const juce::File& folderToUse, std::function<void (const juce::String&)> callback)
    : folder (folderToUse)
    , onCommandLine (std::move (callback))
{
    if (const auto prepared = prepareOwnerOnlyFolder (folder); prepared.failed())
    {
        problem = prepared.getErrorMessage();
        return;
    }

    instanceLock = std::make_unique<velmarine_utilities::OwnerOnlyFileLock> (folder.getChildFile (lockName));

    if (! becomeTheInstance() && problem.isEmpty())
        anotherRuns = true;
}

SecondStartChannel::~SecondStartChannel()
{
    listener = nullptr; // before the lock goes
}

bool SecondStartChannel::becomeTheInstance()
{
    switch (instanceLock->lock (0))
    {
        case velmarine_utilities::OwnerOnlyFileLock::Outcome::locked:
            break;

        case velmarine_utilities::OwnerOnlyFileLock::Outcome::heldByAnother:
            return false;

        case velmarine_utilities::OwnerOnlyFileLock::Outcome::unavailable:
            problem = "the instance lock " + instanceLock->getFile().getFullPathName() + " cannot be used";
            instanceLock = nullptr;
            return false;
    }

    anotherRuns = false;
    Descriptor folderDescriptor;

    if (const auto opened = openOwnerOnlyFolder (folder, folderDescriptor); opened.failed())
    {
        problem = opened.getErrorMessage();
        return true;
    }

    // A socket left behind by an instance that ended without tidying up: the lock says that
    // nobody listens on it.
    unlinkat (folderDescriptor.get(), socketName, 0);

    Descriptor socket (::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const auto address = socketAddressIn (folderDescriptor);

    if (! socket.isValid() || bind (socket.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || fchmodat (folderDescriptor.get(), socketName, S_IRUSR | S_IWUSR, 0) != 0 || listen (socket.get(), 16) != 0)
    {
        problem = describeError ("cannot listen at " + folder.getChildFile (socketName).getFullPathName());
        return true;
    }

    listener = std::make_unique<Listener> (std::move (folderDescriptor), std::move (socket), onCommandLine);
    return true;
}

juce::Result SecondStartChannel::deliver (const juce::File& folder, const juce::String& commandLine, int timeoutMs,
    const std::function<void()>& whileWaiting, const std::function<bool()>& takeOverFromNobody)
{
    const auto text = commandLine.toStdString();

    if (text.size() > maximumLineBytes)
        return juce::Result::fail ("the command line is too long to hand over");

    juce::MemoryOutputStream frame;
    frame.writeInt ((int) frameMagic); // little-endian
    frame.writeInt ((int) text.size());
    frame.write (text.data(), text.size());

    const auto bytes = frame.getMemoryBlock();
    const auto deadline = now() + juce::jmax (0, timeoutMs);

    for (auto tries = 0;; ++tries)
    {
        const auto attempt = tryToHandOver (folder, bytes, deadline, timeoutMs);

        if (attempt.outcome == Try::Outcome::acknowledged)
            return juce::Result::ok();

        // Nobody answered: the running instance may still be starting (its socket appears a moment
        // after its lock), or it may have quit and left the lock free.
        if (attempt.outcome == Try::Outcome::refused || now() >= deadline)
            return juce::Result::fail (attempt.reason);

        if (takeOverFromNobody != nullptr && takeOverFromNobody())
            return juce::Result::ok();

        if (tries == 0 && whileWaiting != nullptr)
            whileWaiting();

        juce::Thread::sleep (20);
    }
}

juce::Result SecondStartChannel::sendToRunningInstance (
    const juce::File& folder, const juce::String& commandLine, int timeoutMs, const std::function<void()>& whileWaiting)
{
    return deliver (folder, commandLine, timeoutMs, whileWaiting, {});
}

namespace
{
int exitCodeFor (const juce::Result& sent)
{
    if (sent.wasOk())
        return 0;

    std::cerr << ApplicationInfo::name << " is already running, but this start's command line could not be "
              << "handed to it: " << sent.getErrorMessage() << std::endl;
    return 1;
}
} // namespace

int SecondStartChannel::handOver (
    const juce::File& folder, const juce::String& commandLine, int timeoutMs, const std::function<void()>& whileWaiting)
{
    return exitCodeFor (sendToRunningInstance (folder, commandLine, timeoutMs, whileWaiting));
}

std::optional<int> SecondStartChannel::handOverOrBecomeTheInstance (
    const juce::String& commandLine, int timeoutMs, const std::function<void()>& whileWaiting)
{
    jassert (anotherRuns);
    const auto sent = deliver (folder, commandLine, timeoutMs, whileWaiting,
        [this] { return instanceLock != nullptr && becomeTheInstance(); });

    if (! anotherRuns)
        return {};

    return exitCodeFor (sent);
}

juce::File SecondStartChannel::getDefaultFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime).getChildFile (folderName);

    // Inside the user's home: a name in the shared temporary folder could be made first by another user.
    return MainContentComponent::getSettingsFile().getSiblingFile (folderName);
}

juce::Result SecondStartChannel::prepareOwnerOnlyFolder (const juce::File& folder)
{
    makeFolderWithParents (folder);

    const auto path = folder.getFullPathName().toStdString();
    struct stat info
    {
    };

    if (lstat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == geteuid())
        chmod (path.c_str(), S_IRWXU);

    Descriptor opened;
    return openOwnerOnlyFolder (folder, opened);
}
