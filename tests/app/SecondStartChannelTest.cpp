#include "SecondStartChannel.h"

#include "support/ApplicationProcess.h"
#include "support/JucePrinters.h"
#include "support/LocalSocketAddress.h"
#include "support/OtherUser.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct SenderRun
{
    int exitCode;
    juce::String output;
};

/** Runs the sender as a process of its own, as a later start of the program would. */
SenderRun sendFromAnotherProcess (const juce::File& folder, const juce::String& line, int timeoutMs = 10000)
{
    juce::ChildProcess sender;
    const juce::StringArray arguments { VELMARINE_SECOND_START_SENDER, folder.getFullPathName(), "line:" + line,
        juce::String (timeoutMs) };

    if (! sender.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start the sender" };

    // The message loop runs meanwhile: a channel of this process acknowledges from there. The
    // deadline only catches a hang; the sender gives up on its own after its time-out.
    if (! velmarine_test::runMessageLoopUntil ([&] { return ! sender.isRunning(); }, timeoutMs + 20000))
        sender.kill();

    return { (int) sender.getExitCode(), sender.readAllProcessOutput() };
}

mode_t modeOf (const juce::File& file)
{
    struct stat info;
    return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

/** A connection to the channel's socket that sends whatever bytes a test gives it. */
class RawConnection
{
public:
    explicit RawConnection (const juce::File& folder)
    {
        fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        connected = fd >= 0
            && velmarine_test::LocalSocketAddress (folder.getChildFile (SecondStartChannel::socketName)).connect (fd);

        // Sending never blocks the test for long: a peer that stops reading shows as a failed send.
        const timeval limit { 10, 0 };
        setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));
    }

    ~RawConnection()
    {
        if (fd >= 0)
            close (fd);
    }

    bool isConnected() const noexcept { return connected; }

    /** How many of the bytes went out before the channel closed its end (or the send stalled). */
    size_t send (const juce::MemoryBlock& bytes)
    {
        size_t sent = 0;

        while (sent < bytes.getSize())
        {
            const auto count
                = ::send (fd, static_cast<const char*> (bytes.getData()) + sent, bytes.getSize() - sent, MSG_NOSIGNAL);

            if (count <= 0)
                break;

            sent += (size_t) count;
        }

        return sent;
    }

    /** What the channel answers before it closes the connection (empty: closed without a word);
        "open" when it keeps the connection open past the time-out. */
    juce::String answerBeforeClosing (int timeoutMs = 20000)
    {
        juce::String answer;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            pollfd descriptor { fd, POLLIN, 0 };

            if (poll (&descriptor, 1, 50) <= 0)
                continue;

            char byte;
            const auto count = recv (fd, &byte, 1, 0);

            if (count <= 0)
                return answer;

            answer << juce::String::toHexString ((int) (unsigned char) byte);
        }

        return "open";
    }

private:
    int fd = -1;
    bool connected = false;
};

juce::MemoryBlock frameHeader (juce::uint32 magic, juce::uint32 length)
{
    juce::MemoryOutputStream header;
    header.writeInt ((int) magic);
    header.writeInt ((int) length);
    return header.getMemoryBlock();
}

/** The frame a later start sends for the line. */
juce::MemoryBlock frameFor (const std::string& line)
{
    auto frame = frameHeader (SecondStartChannel::frameMagic, (juce::uint32) line.size());
    frame.append (line.data(), line.size());
    return frame;
}

class SecondStartChannelTest : public testing::Test
{
protected:
    juce::File folder() const { return base.getChildFile ("channel"); }

    velmarine_test::ScopedTemporaryFolder base;
    juce::StringArray received;
};
} // namespace

TEST_F (SecondStartChannelTest, LinesFromLaterStartsArriveWholeAndInOrder)
{
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    const juce::StringArray lines { "\"--productID=VMAlpha VMBeta\"", "",
        juce::String::fromUTF8 ("--productID=Gr\xc3\xb6\xc3\x9f"
                                "e \"quoted\" 'single'"),
        juce::String::repeatedString ("x", 3000),
        juce::String::repeatedString ("y", (int) SecondStartChannel::maximumLineBytes) };

    for (const auto& line : lines)
    {
        const auto run = sendFromAnotherProcess (folder(), line);
        EXPECT_EQ (run.exitCode, 0) << run.output;
    }

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == lines.size(); }));
    EXPECT_EQ (received, lines);

    // One byte more is refused by the later start itself.
    const auto tooLong = SecondStartChannel::sendToRunningInstance (
        folder(), juce::String::repeatedString ("z", (int) SecondStartChannel::maximumLineBytes + 1), 5000);
    EXPECT_EQ (tooLong.getErrorMessage(), "the command line is too long to hand over");
}

TEST_F (SecondStartChannelTest, ALaterStartWaitsForAnInstanceThatIsStillStarting)
{
    velmarine_test::SpawnedProcess sender (
        { VELMARINE_SECOND_START_SENDER, folder().getFullPathName(), "line:--productID=VMAlpha", "20000" });

    // The instance starts only once the sender has found nobody listening.
    ASSERT_TRUE (sender.waitForLine ("waiting", 20000)) << "the sender found an instance that was not there";
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == 1; }, 20000));
    EXPECT_EQ (received[0], "--productID=VMAlpha");
    EXPECT_EQ (sender.waitForExit (20000), 0);
}

// Peers that connect and then stall (a later start suspended after it connected, a script that
// opened the socket) each wait on their own deadline: a genuine later start meanwhile is taken at
// once, and the stalled ones are closed without an answer.
TEST_F (SecondStartChannelTest, StalledPeersDoNotHoldUpALaterStart)
{
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    struct Case
    {
        const char* name;
        int silent, headerOnly;
    };

    constexpr auto bound = (int) SecondStartChannel::maximumWaitingConnections;
    const Case cases[] = {
        { "as many silent as may wait", bound, 0 },
        { "silent ones and ones that stop after their header", bound / 2, bound / 2 },
        { "twice as many silent as may wait", 2 * bound, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        received.clear();
        std::vector<std::unique_ptr<RawConnection>> stalled;

        for (int i = 0; i < c.silent + c.headerOnly; ++i)
        {
            stalled.push_back (std::make_unique<RawConnection> (folder()));
            ASSERT_TRUE (stalled.back()->isConnected());

            if (i >= c.silent)
                stalled.back()->send (frameHeader (SecondStartChannel::frameMagic, 20));
        }

        // Well within what serving the stalled ones in turn would take (a frame time-out each).
        const auto good = sendFromAnotherProcess (folder(), "--productID=VMAlpha", 3000);
        EXPECT_EQ (good.exitCode, 0) << good.output;
        EXPECT_EQ (received, juce::StringArray { "--productID=VMAlpha" });

        for (auto& peer : stalled)
            EXPECT_EQ (peer->answerBeforeClosing(), "");
    }
}

// The frames of waiting connections are read side by side, not one connection after another: a
// later start whose frame comes in two parts, with other connections made between them, is read
// whole once its rest arrives.
TEST_F (SecondStartChannelTest, AFrameThatComesInPartsIsReadBesideLaterConnections)
{
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    const std::string line = "--productID=VMAlpha";
    const auto header = frameHeader (SecondStartChannel::frameMagic, (juce::uint32) line.size());
    const juce::MemoryBlock rest (line.data(), line.size());

    RawConnection inParts (folder());
    ASSERT_TRUE (inParts.isConnected());
    ASSERT_EQ (inParts.send (header), header.getSize());

    std::vector<std::unique_ptr<RawConnection>> silent;

    for (int i = 0; i < 3; ++i)
    {
        silent.push_back (std::make_unique<RawConnection> (folder()));
        ASSERT_TRUE (silent.back()->isConnected());
    }

    // A start after them with its frame whole: once its line has arrived, the channel has taken
    // every connection before it.
    RawConnection whole (folder());
    ASSERT_TRUE (whole.isConnected());
    const auto wholeFrame = frameFor ("--productID=VMBeta");
    ASSERT_EQ (whole.send (wholeFrame), wholeFrame.getSize());
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == 1; }));

    EXPECT_EQ (inParts.send (rest), rest.getSize());
    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == 2; }));
    EXPECT_EQ (received, juce::StringArray ({ "--productID=VMBeta", "--productID=VMAlpha" }));
    EXPECT_EQ (inParts.answerBeforeClosing(), "6") << "the acknowledgement, then the end";
    EXPECT_EQ (whole.answerBeforeClosing(), "6");
}

// A running instance that cannot accept (it has run out of descriptors) waits before it tries
// again: the waiting connection keeps its socket readable, so trying at once would spin.
TEST_F (SecondStartChannelTest, AnInstanceThatCannotAcceptTriesAgainAfterAPause)
{
    constexpr int windowMs = 1000;
    velmarine_test::SpawnedProcess instance (
        { VELMARINE_INSTANCE_OUT_OF_DESCRIPTORS, folder().getFullPathName(), juce::String (windowMs) }, true);

    const auto output = instance.readToEnd (windowMs + 30000);
    EXPECT_EQ (instance.waitForExit (10000), 0) << output;

    const auto accepts = output.fromFirstOccurrenceOf ("accepts: ", false, false).getIntValue();
    EXPECT_GE (accepts, 1) << output;
    EXPECT_LE (accepts, 2 * (windowMs / SecondStartChannel::acceptRetryMs) + 2) << output;
}

TEST_F (SecondStartChannelTest, WithoutARunningInstanceTheLaterStartSaysSo)
{
    {
        SecondStartChannel gone (folder(), {});
        ASSERT_TRUE (gone.isListening());
    }

    EXPECT_FALSE (folder().getChildFile (SecondStartChannel::socketName).exists()) << "left behind by its instance";

    // A socket left behind by an instance that crashed: nobody accepts on it.
    {
        const auto crashed = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_TRUE (
            velmarine_test::LocalSocketAddress (folder().getChildFile (SecondStartChannel::socketName)).bind (crashed));
        close (crashed);
    }

    for (const auto& where : { folder(), base.getChildFile ("never made") })
    {
        SCOPED_TRACE (where.getFullPathName());
        const auto run = sendFromAnotherProcess (where, "--productID=VMAlpha", 300);
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.output.contains ("no running instance")) << run.output;
    }

    // The next instance takes the crashed one's place.
    SecondStartChannel next (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (next.isListening());
    EXPECT_EQ (sendFromAnotherProcess (folder(), "--productID=VMBeta").exitCode, 0);
    EXPECT_EQ (received, juce::StringArray { "--productID=VMBeta" });
}

TEST_F (SecondStartChannelTest, OnlyTheUserCanReachTheChannel)
{
    // A folder someone made open to all is closed before the lock and the socket go in.
    ASSERT_EQ (mkdir (folder().getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (chmod (folder().getFullPathName().toRawUTF8(), 0777), 0);

    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    EXPECT_EQ (modeOf (folder()), 0700u);
    EXPECT_EQ (modeOf (folder().getChildFile (SecondStartChannel::lockName)), 0600u);
    EXPECT_EQ (modeOf (folder().getChildFile (SecondStartChannel::socketName)), 0600u);

    // A folder of another user is neither used to listen nor written to.
    const auto foreign = base.getChildFile ("foreign");
    ASSERT_TRUE (foreign.createDirectory());

    if (getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";

    ASSERT_EQ (chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    SecondStartChannel refused (foreign, {});
    EXPECT_FALSE (refused.isListening());
    EXPECT_FALSE (refused.anotherInstanceRuns());
    EXPECT_TRUE (refused.getProblem().contains ("belongs to another user")) << refused.getProblem();

    const auto run = sendFromAnotherProcess (foreign, "--productID=VMAlpha", 300);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("belongs to another user")) << run.output;
}

TEST_F (SecondStartChannelTest, ASecondChannelInTheFolderFindsTheFirstRunning)
{
    SecondStartChannel first (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (first.isListening());

    SecondStartChannel second (folder(), {});
    EXPECT_TRUE (second.anotherInstanceRuns());
    EXPECT_FALSE (second.isListening());

    // The first still listens: the second took nothing over.
    EXPECT_EQ (sendFromAnotherProcess (folder(), "--productID=VMAlpha").exitCode, 0);
    EXPECT_EQ (received, juce::StringArray { "--productID=VMAlpha" });
}

// Each bad frame costs only its own connection: a good start right after it is received and
// acknowledged, and the bad one is closed without an acknowledgement.
TEST_F (SecondStartChannelTest, ABadFrameIsDroppedAndTheChannelKeepsListening)
{
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    auto withBody = [] (juce::MemoryBlock header, const juce::String& body)
    {
        header.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
        return header;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock frame;
        bool thenSendsAMegabyte;
    };

    const Case cases[] = {
        { "a header without the magic", withBody (frameHeader (0x47455420, 5), "hello"), false },
        { "a header without its body", withBody (frameHeader (SecondStartChannel::frameMagic, 100), "--prod"), false },
        { "a header announcing 200 MB", frameHeader (SecondStartChannel::frameMagic, 200 * 1024 * 1024), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        received.clear();

        RawConnection bad (folder());
        ASSERT_TRUE (bad.isConnected());
        EXPECT_EQ (bad.send (c.frame), c.frame.getSize());

        if (c.thenSendsAMegabyte)
        {
            // Refused from the header: the channel closes instead of reading (and keeping) it.
            juce::MemoryBlock megabyte (1024 * 1024, true);
            EXPECT_LT (bad.send (megabyte), megabyte.getSize()) << "the announced body was read";
        }

        const auto good = sendFromAnotherProcess (folder(), "--productID=VMAlpha");
        EXPECT_EQ (good.exitCode, 0) << good.output;
        EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == 1; }));
        EXPECT_EQ (received, juce::StringArray { "--productID=VMAlpha" });

        EXPECT_EQ (bad.answerBeforeClosing(), "");
    }
}

TEST_F (SecondStartChannelTest, ALineThatIsNotUTF8ArrivesWithItsBadBytesReplaced)
{
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    const auto frame = frameFor ("--productID=VM\xc3");

    RawConnection connection (folder());
    ASSERT_TRUE (connection.isConnected());
    ASSERT_EQ (connection.send (frame), frame.getSize());

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == 1; }));
    EXPECT_EQ (received[0], juce::String::fromUTF8 ("--productID=VM\xef\xbf\xbd"));
    EXPECT_EQ (connection.answerBeforeClosing(), "6") << "the acknowledgement, then the end";
}

TEST (SecondStartChannelFolder, IsTheUsersOwnWithOrWithoutARuntimeFolder)
{
    const velmarine_test::ScopedTemporaryFolder runtime;
    const auto inHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getChildFile (".config/Velmarine/velmarine-download-manager");

    const std::pair<juce::String, juce::File> cases[] = {
        { runtime.getFolder().getFullPathName(), runtime.getChildFile ("velmarine-download-manager") },
        { "", inHome },
        { "relative/run", inHome },
        { runtime.getChildFile ("missing").getFullPathName(), inHome },
    };

    const auto* before = std::getenv ("XDG_RUNTIME_DIR");
    const std::string kept = before != nullptr ? before : "";

    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE (value);

        if (value.isEmpty())
            unsetenv ("XDG_RUNTIME_DIR");
        else
            setenv ("XDG_RUNTIME_DIR", value.toRawUTF8(), 1);

        EXPECT_EQ (SecondStartChannel::getDefaultFolder().getFullPathName(), expected.getFullPathName());
    }

    if (before != nullptr)
        setenv ("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        unsetenv ("XDG_RUNTIME_DIR");

    // Made with its missing parents, for the owner only.
    const auto deep = runtime.getChildFile ("home/.config/Velmarine/velmarine-download-manager");
    ASSERT_TRUE (SecondStartChannel::prepareOwnerOnlyFolder (deep).wasOk());

    for (auto folder = deep; folder != runtime.getFolder(); folder = folder.getParentDirectory())
        EXPECT_EQ (modeOf (folder), 0700u) << folder.getFullPathName();
}

// The settings folder the user cannot write (restored from a backup, say) is made writable for
// the channel's folder inside it, as the start makes it writable anyway. Root may write anyway, so
// the check runs as "nobody", in a run of its own.
TEST (SecondStartChannelFolder, IsMadeInAReadOnlySettingsFolder)
{
    if (velmarine_test::OtherUser::ranThisTestAsTheOtherUser())
        return;

    unsetenv ("XDG_RUNTIME_DIR");
    const auto folder = SecondStartChannel::getDefaultFolder();
    const auto settingsFolder = folder.getParentDirectory();
    ASSERT_TRUE (settingsFolder.createDirectory());
    ASSERT_EQ (chmod (settingsFolder.getFullPathName().toRawUTF8(), 0500), 0);

    SecondStartChannel channel (folder, {});
    EXPECT_TRUE (channel.isListening()) << channel.getProblem();
    EXPECT_EQ (modeOf (settingsFolder), 0700u);
    EXPECT_EQ (modeOf (folder), 0700u);
}

namespace
{
/** Runs the command as the other user and waits for it; its exit code. */
int runAsOtherUser (const juce::StringArray& command)
{
    velmarine_test::SpawnedProcess process (velmarine_test::OtherUser::as (command));
    return process.waitForExit (20000);
}

/** Removes what a killed start of the program left in the folder: the folder's removal would pass
    over its socket. */
void removeSocketIn (const juce::File& folder)
{
    unlink (folder.getChildFile (SecondStartChannel::socketName).getFullPathName().toRawUTF8());
}
} // namespace

// Two users start the program on one machine, without runtime folders and with one temporary
// folder: each user's starts find that user's instance, never the other's.
TEST (SecondStartChannelUsers, EachUserHasOneInstanceOfTheirOwn)
{
    if (! velmarine_test::OtherUser::canSwitch())
        GTEST_SKIP() << "running a process as another user needs root";

    velmarine_test::OtherUser otherUser;
    const auto sender = otherUser.program (juce::File (VELMARINE_SECOND_START_SENDER));
    const auto shared = otherUser.getSharedTemporaryFolder();
    const juce::File homes[] = { shared.getChildFile ("this user"), shared.getChildFile ("the other user") };
    ASSERT_TRUE (homes[0].createDirectory());
    ASSERT_EQ (runAsOtherUser ({ "mkdir", homes[1].getFullPathName() }), 0);

    auto start = [&] (int user, const juce::String& line)
    {
        const juce::StringArray command { "env", "-u", "XDG_RUNTIME_DIR", "HOME=" + homes[user].getFullPathName(),
            "TMPDIR=" + shared.getFullPathName(), sender, "start", "line:" + line, "10000" };
        return std::make_unique<velmarine_test::SpawnedProcess> (
            user == 1 ? velmarine_test::OtherUser::as (command) : command);
    };

    // This user's instance runs first; the other user's first start still becomes theirs.
    std::unique_ptr<velmarine_test::SpawnedProcess> instances[2];

    for (const int user : { 0, 1 })
    {
        instances[user] = start (user, "");
        ASSERT_TRUE (instances[user]->waitForLine ("running", 20000)) << "user " << user;
    }

    for (const int user : { 0, 1 })
    {
        SCOPED_TRACE (user == 1 ? "the other user" : "this user");
        const auto line = "--productID=VMUser" + juce::String (user);
        auto later = start (user, line);
        EXPECT_EQ (later->waitForExit (30000), 0) << "the later start did not hand over and end";
        EXPECT_TRUE (instances[user]->waitForLine ("received:" + line, 20000));
    }

    for (const int user : { 0, 1 })
    {
        instances[user]->kill();
        const auto folder = homes[user].getChildFile (".config/Velmarine/velmarine-download-manager");
        removeSocketIn (folder);

        struct stat info;
        ASSERT_EQ (lstat (folder.getFullPathName().toRawUTF8(), &info), 0) << folder.getFullPathName();
        EXPECT_EQ (info.st_uid, user == 0 ? geteuid() : velmarine_test::OtherUser::uid);
        EXPECT_EQ (info.st_mode & 07777, 0700u);
    }
}

// Another user made the name that the channel's folder once had in the shared temporary folder
// first: the user's starts do not go there, so the second start still hands its line to the
// first, which keeps the only window.
TEST (SecondStartOfTheApplication, AFolderAnotherUserMadeFirstChangesNothing)
{
    if (! velmarine_test::OtherUser::canSwitch())
        GTEST_SKIP() << "making a folder as another user needs root";

    for (const bool asLink : { false, true })
    {
        SCOPED_TRACE (asLink ? "a link to a folder open to all" : "a folder open to all");
        velmarine_test::OtherUser otherUser;
        const auto shared = otherUser.getSharedTemporaryFolder();
        const auto theirs = shared.getChildFile ("theirs");
        const auto oldName = shared.getChildFile ("velmarine-download-manager-" + juce::String ((int) geteuid()));

        ASSERT_EQ (runAsOtherUser ({ "mkdir", "-m", "0777", (asLink ? theirs : oldName).getFullPathName() }), 0);

        if (asLink)
        {
            ASSERT_EQ (runAsOtherUser ({ "ln", "-s", theirs.getFullPathName(), oldName.getFullPathName() }), 0);
        }

        const velmarine_test::ScopedTemporaryFolder home;
        auto start = [&] (const juce::StringArray& arguments)
        {
            juce::StringArray command { "env", "-u", "XDG_RUNTIME_DIR", "HOME=" + home.getFolder().getFullPathName(),
                "TMPDIR=" + shared.getFullPathName(), "VELMARINE_SERVICE_URL=http://127.0.0.1:9",
                "VELMARINE_STARTUP_TRACE=1", VELMARINE_APPLICATION };
            command.addArray (arguments);
            return std::make_unique<velmarine_test::SpawnedProcess> (command, true);
        };

        auto first = start ({});
        ASSERT_TRUE (first->waitForLine ("window painted", 60000)) << first->readToEnd (1000);

        auto second = start ({ "--productID=VMAlpha" });
        const auto exitCode = second->waitForExit (30000);
        EXPECT_EQ (exitCode, 0) << "the second start did not hand its line over and end: " << second->readToEnd (1000);

        const auto windows = velmarine_test::getVisibleWindowsOf (first->getProcessID());
        ASSERT_TRUE (windows.has_value()) << "the display did not answer which windows the first start shows";
        EXPECT_EQ (windows->size(), 1) << windows->joinIntoString (" ");
        EXPECT_TRUE (first->isRunning());

        first->kill();
        removeSocketIn (home.getChildFile (".config/Velmarine/velmarine-download-manager"));
        EXPECT_EQ (theirs.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        EXPECT_EQ (oldName.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    }
}

// A later start that finds the lock held while the running instance quits (a product link clicked
// just as the window closes) becomes the running instance with its own line.
TEST (SecondStartChannelQuitting, ALaterStartTakesOverFromAnInstanceThatQuit)
{
    const velmarine_test::ScopedTemporaryFolder runtime;
    const auto folder = runtime.getChildFile ("velmarine-download-manager");
    ASSERT_TRUE (SecondStartChannel::prepareOwnerOnlyFolder (folder).wasOk());

    // The quitting instance: it still holds the lock and no longer listens.
    auto quitting
        = std::make_unique<velmarine_utilities::OwnerOnlyFileLock> (folder.getChildFile (SecondStartChannel::lockName));
    ASSERT_EQ (quitting->lock (0), velmarine_utilities::OwnerOnlyFileLock::Outcome::locked);

    auto start = [&] (const juce::String& line)
    {
        return std::make_unique<velmarine_test::SpawnedProcess> (
            juce::StringArray { "env", "XDG_RUNTIME_DIR=" + runtime.getFolder().getFullPathName(),
                VELMARINE_SECOND_START_SENDER, "start", "line:" + line, "20000" });
    };

    auto later = start ("--productID=VMAlpha");
    ASSERT_TRUE (later->waitForLine ("waiting", 20000)) << "the later start did not find the lock held";
    quitting = nullptr;

    EXPECT_TRUE (later->waitForLine ("running", 20000)) << "the later start did not become the instance";
    EXPECT_TRUE (later->waitForLine ("received:--productID=VMAlpha", 20000));

    // Starts after it find it.
    EXPECT_EQ (start ("--productID=VMBeta")->waitForExit (30000), 0);
    EXPECT_TRUE (later->waitForLine ("received:--productID=VMBeta", 20000));

    later->kill();
    removeSocketIn (folder);
}

// The application itself as a later start: it ends without a window, with 0 once the running
// instance acknowledged its line, and otherwise with 1 and the reason on the standard error stream.
TEST (SecondStartOfTheApplication, EndsWithSuccessOnlyOnceTheRunningInstanceAcknowledges)
{
    const velmarine_test::ScopedTemporaryFolder runtime;
    const auto folder = runtime.getChildFile ("velmarine-download-manager");

    for (const bool acknowledging : { true, false })
    {
        SCOPED_TRACE (acknowledging ? "acknowledging" : "silent");
        juce::StringArray received;
        std::unique_ptr<SecondStartChannel> running;
        std::unique_ptr<velmarine_utilities::OwnerOnlyFileLock> lock;
        int silent = -1;

        if (acknowledging)
        {
            running = std::make_unique<SecondStartChannel> (
                folder, [&] (const juce::String& line) { received.add (line); });
            ASSERT_TRUE (running->isListening());
        }
        else
        {
            // An instance that holds the lock and whose socket takes connections, but that never
            // reads nor answers: hung, say.
            ASSERT_TRUE (SecondStartChannel::prepareOwnerOnlyFolder (folder).wasOk());
            lock = std::make_unique<velmarine_utilities::OwnerOnlyFileLock> (
                folder.getChildFile (SecondStartChannel::lockName));
            ASSERT_EQ (lock->lock (0), velmarine_utilities::OwnerOnlyFileLock::Outcome::locked);

            folder.getChildFile (SecondStartChannel::socketName).deleteFile();
            silent = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_TRUE (velmarine_test::LocalSocketAddress (folder.getChildFile (SecondStartChannel::socketName))
                             .bind (silent));
            ASSERT_EQ (listen (silent, 4), 0);
        }

        juce::ChildProcess application;
        ASSERT_TRUE (application.start (
            juce::StringArray { "env", "XDG_RUNTIME_DIR=" + runtime.getFolder().getFullPathName(),
                "VELMARINE_SERVICE_URL=http://127.0.0.1:9", VELMARINE_APPLICATION, "--productID=VMAlpha" },
            juce::ChildProcess::wantStdErr));

        // The application gives up on its own after its hand-over time-out; this only catches a hang.
        // The message loop runs meanwhile: the running instance acknowledges from there.
        const auto finished = velmarine_test::runMessageLoopUntil ([&] { return ! application.isRunning(); }, 60000);

        if (! finished)
            application.kill();

        const auto errors = application.readAllProcessOutput();
        ASSERT_TRUE (finished);

        if (acknowledging)
        {
            EXPECT_EQ (application.getExitCode(), 0u) << errors;
            EXPECT_EQ (received, juce::StringArray { "--productID=VMAlpha" });
        }
        else
        {
            EXPECT_EQ (application.getExitCode(), 1u);
            EXPECT_TRUE (errors.contains ("Velmarine Download Manager is already running, but this start's command "
                                          "line could not be handed to it: the running instance did not acknowledge"))
                << errors;
            close (silent);
            // The folder's removal would pass over a socket.
            unlink (folder.getChildFile (SecondStartChannel::socketName).getFullPathName().toRawUTF8());
        }
    }
}
