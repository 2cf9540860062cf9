#include "ServicesTestClient.h"

#include "support/OtherUser.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <services/LocalServices.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

using namespace velmarine_test;

namespace
{
/** Exists and has not ended: an ended process waits as a zombie until its parent reaps it. */
bool isRunning (const juce::String& pid)
{
    const auto stat = juce::File ("/proc/" + pid + "/stat").loadFileAsString();
    return stat.isNotEmpty() && ! stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('Z');
}

/** The processes that have the argument on their command line. */
juce::StringArray processesWithArgument (const juce::String& argument)
{
    juce::StringArray processes;

    for (const auto& entry :
        juce::RangedDirectoryIterator (juce::File ("/proc"), false, "[0-9]*", juce::File::findDirectories))
    {
        juce::MemoryBlock commandLine;
        entry.getFile().getChildFile ("cmdline").loadFileAsData (commandLine);
        const auto* bytes = static_cast<const char*> (commandLine.getData());

        for (size_t start = 0, end = 0; end < commandLine.getSize(); ++end)
        {
            if (bytes[end] != 0)
                continue;

            if (juce::String::fromUTF8 (bytes + start, (int) (end - start)) == argument)
                processes.addIfNotAlreadyThere (entry.getFile().getFileName());

            start = end + 1;
        }
    }

    return processes;
}

/** A program of the test's own on a loopback port, which is not the local services: it takes
    connections and answers nothing, or answers every request with a page of its own. */
class ForeignListener
{
public:
    explicit ForeignListener (bool answers)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        auto length = (socklen_t) sizeof (address);

        if (::bind (handle, (sockaddr*) &address, length) != 0 || ::listen (handle, 16) != 0
            || ::getsockname (handle, (sockaddr*) &address, &length) != 0)
            return;

        port = ntohs (address.sin_port);

        if (answers)
            server = std::thread ([this] { answerUntilStopped(); });
    }

    ~ForeignListener()
    {
        stopping = true;

        if (server.joinable())
            server.join();

        ::close (handle);
    }

    int getPort() const noexcept { return port; }

private:
    void answerUntilStopped()
    {
        static constexpr const char answer[] = "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\nAnother page";

        while (! stopping)
        {
            pollfd waiting { handle, POLLIN, 0 };

            if (poll (&waiting, 1, 50) <= 0)
                continue;

            if (const auto connection = ::accept (handle, nullptr, nullptr); connection >= 0)
            {
                [[maybe_unused]] const auto sent = ::send (connection, answer, sizeof (answer) - 1, MSG_NOSIGNAL);
                ::close (connection);
            }
        }
    }

    const int handle = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    std::atomic<bool> stopping { false };
    std::thread server;

    JUCE_DECLARE_NON_COPYABLE (ForeignListener)
};

/** The run command's start-up, with shell scripts in a folder of the test's own standing in for
    the application and, where a case needs it, for the services server. */
class StartWithServicesTest : public testing::Test
{
protected:
    struct Run
    {
        int exitCode = -1;
        juce::String output; // standard and error output together
    };

    juce::File makeProgram (const juce::String& name, const juce::String& body) const
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText ("#!/bin/sh\n" + body, false, false, "\n");
        file.setExecutePermission (true);
        return file;
    }

    /** Runs the start-up to its end with the server, the environment given ("NAME=value") and the
        stand-in application (the one that asks for the rules, unless another is given). */
    Run start (const juce::File& server, const juce::StringArray& environment, juce::File app = {}) const
    {
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.addArray ({ VELMARINE_START_WITH_SERVICES, server.getFullPathName(), sessionsFile.getFullPathName(),
            (app == juce::File() ? application : app).getFullPathName(), "--productID=DriftwoodDelay StudioManual" });
        SpawnedProcess script (command, true);

        Run run;
        run.output = script.readToEnd (scaledForThisBuild (60000));
        run.exitCode = script.waitForExit (10000);
        return run;
    }

    const ScopedTemporaryFolder folder;
    const juce::File sessionsFile = folder.getChildFile ("sessions.xml");
    const juce::File realServer { VELMARINE_SERVICES_SERVER };

    // Asks for the download rules at once, as the application does once as it starts, and records
    // the HTTP status it got ("000" for none) and its arguments; ends with APPLICATION_EXIT, as a
    // later start that handed its line over ends with 0.
    const juce::File application = makeProgram ("application",
        juce::String ("curl -s -o /dev/null -w '%{http_code}' --max-time 10 -H 'Authorization: Bearer ")
            + velmarine_services::LocalServices::rulesToken + "' \"$VELMARINE_SERVICE_URL"
            + velmarine_utilities::ServiceEndpoints::downloadRulesPath
            + "\" > \"$0.answer\"\n"
              "printf '%s\\n' \"$@\" > \"$0.arguments\"\n"
              "exit \"${APPLICATION_EXIT:-0}\"\n");
};
} // namespace

// A server that takes a moment to start, as a cold one does: the application still finds it serving.
TEST_F (StartWithServicesTest, StartsTheApplicationOnceTheServicesServe)
{
    const auto slowServer
        = makeProgram ("slow-server", "sleep 1\nexec '" + realServer.getFullPathName() + "' \"$@\"\n");

    const auto run = start (slowServer, { "VELMARINE_PORT=0" });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (folder.getChildFile ("application.answer").loadFileAsString(), "200") << run.output;
    EXPECT_EQ (
        folder.getChildFile ("application.arguments").loadFileAsString(), "--productID=DriftwoodDelay StudioManual\n");
    EXPECT_TRUE (sessionsFile.existsAsFile()) << "the services were not given the sessions file";
}

// Services that never serve: the start-up says why, ends with an error and leaves no server behind;
// the application never starts. A port held by anything but this user's own local services is not
// used, nor is a sessions file the server refuses, which stays as it was.
TEST_F (StartWithServicesTest, EndsSayingWhyWhenTheServicesDoNotServe)
{
    const ForeignListener silent (false), otherPage (true);
    const auto silentServer = makeProgram ("silent-server", "echo $$ > \"$0.pid\"\nexec sleep 600\n");
    const auto portHeld = [] (int port)
    {
        return juce::StringArray { "Cannot listen on port " + juce::String (port),
            "Port " + juce::String (port) + " is held by a program other than your local Velmarine services" };
    };

    // Another user's services answer as ours do, and would receive this user's token and password.
    std::optional<OtherUser> otherUser;
    std::optional<ServerProcess> othersServices;

    if (OtherUser::canSwitch())
    {
        otherUser.emplace();
        othersServices.emplace (OtherUser::as ({ otherUser->program (realServer), "--port", "0" }));
        ASSERT_TRUE (othersServices->baseURL.startsWith ("http://127.0.0.1:")) << othersServices->baseURL;
    }

    const auto profile = juce::String ("export PATH=\"$HOME/bin:$PATH\"\n");
    const auto refused = juce::StringArray { "The sessions file " + sessionsFile.getFullPathName()
            + " is refused: others may read or write it",
        "remove it", "The local services ended before they served" };

    // A server that may not listen on port 1023, which nothing holds where it runs.
    const auto prefix = withoutPortRights();
    const auto withoutRights = makeProgram ("server-without-rights",
        "exec " + prefix.value_or (juce::StringArray()).joinIntoString (" ") + " '" + realServer.getFullPathName()
            + "' \"$@\"\n");

    // A server that cannot listen on a port it can bind, where nothing holds the port: the reason is
    // not known, and nothing says that another program holds it.
    const auto cannotListen = makeProgram ("server-that-cannot-listen",
        "exec " + prefix.value_or (juce::StringArray()).joinIntoString (" ") + " env VELMARINE_LISTEN=fail '"
            + VELMARINE_WATCHED_SERVICES_SERVER + "' \"$@\"\n");

    const struct
    {
        const char* name;
        juce::File server;
        juce::StringArray environment;
        juce::StringArray expectedOutput;
        bool plantProfile = false;
        juce::String whyNotRunHere = {};
    } cases[] = {
        { "port held by a listener that answers nothing", realServer,
            { "VELMARINE_PORT=" + juce::String (silent.getPort()) }, portHeld (silent.getPort()) },
        { "port held by another server", realServer, { "VELMARINE_PORT=" + juce::String (otherPage.getPort()) },
            portHeld (otherPage.getPort()) },
        { "port held by another user's services", realServer,
            { "VELMARINE_PORT=" + juce::String (othersServices ? othersServices->getPort() : 0) },
            portHeld (othersServices ? othersServices->getPort() : 0), false,
            OtherUser::canSwitch() ? "" : "running services as another user needs root" },
        { "never answers", silentServer, { "VELMARINE_PORT=0", "VELMARINE_SERVICES_WAIT=2" },
            { "The local services did not start serving within 2 seconds." } },
        { "sessions file refused", realServer, { "VELMARINE_PORT=0" }, refused, true },
        { "sessions file refused, on a port another program holds", realServer,
            { "VELMARINE_PORT=" + juce::String (silent.getPort()) }, refused, true },
        { "a port the server may not take, which nothing holds", withoutRights, { "VELMARINE_PORT=1023" },
            { "Cannot listen on port 1023: Permission denied", "The local services ended before they served" }, false,
            prefix ? "" : noUserNamespaces },
        { "a port the server cannot listen on, though it can bind it", cannotListen, { "VELMARINE_PORT=40123" },
            { "Cannot listen on port 40123: the reason is not known", "The local services ended before they served" },
            false, prefix ? "" : noUserNamespaces },
    };

    SkippedRows skipped;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (skipped.skip (c.name, c.whyNotRunHere))
            continue;

        if (c.plantProfile)
        {
            ASSERT_TRUE (sessionsFile.replaceWithText (profile, false, false, "\n"));
            ASSERT_EQ (chmod (sessionsFile.getFullPathName().toRawUTF8(), 0644), 0);
        }

        const auto run = start (c.server, c.environment);

        EXPECT_EQ (run.exitCode, 1) << run.output;

        for (const auto& line : c.expectedOutput)
            EXPECT_TRUE (run.output.contains (line)) << run.output;

        // Only where another program does hold the port.
        const juce::String foreignPort ("is held by a program other than");
        EXPECT_EQ (run.output.contains (foreignPort), c.expectedOutput.joinIntoString ("\n").contains (foreignPort))
            << run.output;

        EXPECT_FALSE (folder.getChildFile ("application.arguments").exists());

        if (c.plantProfile)
        {
            struct stat info
            {
            };
            EXPECT_EQ (sessionsFile.loadFileAsString(), profile);
            EXPECT_TRUE (
                stat (sessionsFile.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & 0777) == 0644);
        }

        sessionsFile.deleteFile();
    }

    const auto silentPID = folder.getChildFile ("silent-server.pid").loadFileAsString().trim();
    ASSERT_TRUE (silentPID.isNotEmpty());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! isRunning (silentPID); }));

    if (! skipped.isEmpty())
        GTEST_SKIP() << skipped.describe();
}

// A second run command while this user's local services already serve the port, as the first one
// left them: the application starts against those services (and, being a later start, hands its
// line to the running application), the command ends with the application's exit code, and the
// services it did not start go on serving.
TEST_F (StartWithServicesTest, UsesTheServicesAlreadyServingThePort)
{
    ServerProcess running ({ realServer.getFullPathName(), "--port", "0" });
    ASSERT_TRUE (running.baseURL.startsWith ("http://127.0.0.1:")) << running.baseURL;

    for (const auto exitCode : { 0, 4 })
    {
        SCOPED_TRACE (exitCode);

        const auto run = start (realServer,
            { "VELMARINE_PORT=" + juce::String (running.getPort()), "APPLICATION_EXIT=" + juce::String (exitCode) });

        EXPECT_EQ (run.exitCode, exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (
            "Your local Velmarine services already serve port " + juce::String (running.getPort()) + ":"))
            << run.output;
        EXPECT_FALSE (run.output.contains ("Cannot listen")) << "the server's own word shows:\n" << run.output;
        EXPECT_EQ (folder.getChildFile ("application.answer").loadFileAsString(), "200") << run.output;
        EXPECT_EQ (folder.getChildFile ("application.arguments").loadFileAsString(),
            "--productID=DriftwoodDelay StudioManual\n");
        EXPECT_TRUE (isRunning (juce::String (running.process.getProcessID())));
        EXPECT_TRUE (postAccountRequest (running.baseURL, "isAuthTokenValid", { { "token", "none" } })
                         .contains ("status=\"false\""));

        folder.getChildFile ("application.answer").deleteFile();
        folder.getChildFile ("application.arguments").deleteFile();
    }
}

// What the services say while the application runs (a save that failed, say) reaches the customer too.
TEST_F (StartWithServicesTest, WhatTheServicesSayWhileTheApplicationRunsIsShown)
{
    // Signs in once the sessions file cannot be replaced: a folder stands under its name.
    const auto signingIn = makeProgram ("signing-in",
        "rm -f '" + sessionsFile.getFullPathName() + "' && mkdir '" + sessionsFile.getFullPathName()
            + "'\n"
              "curl -s -o /dev/null --max-time 10 -H 'Authorization: Bearer "
            + velmarine_services::AccountService::applicationCredential + "' --data-urlencode 'Authorization:= Bearer "
            + velmarine_services::AccountService::applicationCredential
            + "' --data-urlencode request=createAuthToken --data-urlencode username=customer@example.com "
              "--data-urlencode 'pw=correct horse battery staple' \"$VELMARINE_SERVICE_URL"
            + velmarine_utilities::ServiceEndpoints::accountServicePath + "\"\n");

    const auto run = start (realServer, { "VELMARINE_PORT=0" }, signingIn);

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("The sessions cannot be written to " + sessionsFile.getFullPathName()))
        << run.output;
}

// A wait for the services that is not a whole number of seconds is refused before anything starts.
TEST_F (StartWithServicesTest, AWaitThatIsNoWholeNumberOfSecondsIsRefused)
{
    for (const auto* wait : { "2.5", "ten", "0", "-1", "1e3" })
    {
        SCOPED_TRACE (wait);
        const auto run = start (realServer, { "VELMARINE_PORT=0", "VELMARINE_SERVICES_WAIT=" + juce::String (wait) });

        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_EQ (run.output,
            "VELMARINE_SERVICES_WAIT must be a whole number of seconds above 0, such as 30; it is \""
                + juce::String (wait) + "\".\n");
        EXPECT_FALSE (sessionsFile.exists()) << "the services started";
        EXPECT_FALSE (folder.getChildFile ("application.arguments").exists());
    }
}

// A TERM or HUP to the run command, as a desktop sends when the customer logs out or closes the
// terminal, ends the application, and with it the services the command started: the application
// must not run on against a port that nobody serves.
TEST_F (StartWithServicesTest, ASignalToTheRunCommandEndsTheApplicationAndTheServices)
{
    // Notes its own number, then waits.
    const auto waiting = makeProgram ("waiting", "echo $$ > \"$0.pid\"\necho started\nexec sleep 600\n");

    for (const auto signal : { SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (signal);
        SpawnedProcess script (
            { "env", "VELMARINE_PORT=0", "DISPLAY=stand-in", VELMARINE_START_WITH_SERVICES,
                realServer.getFullPathName(), sessionsFile.getFullPathName(), waiting.getFullPathName() },
            true);
        ASSERT_TRUE (script.waitForLine ("started", scaledForThisBuild (60000)));

        const auto applicationPID = folder.getChildFile ("waiting.pid").loadFileAsString().trim();
        const auto services = processesWithArgument (sessionsFile.getFullPathName());
        ASSERT_FALSE (services.isEmpty());
        ASSERT_TRUE (isRunning (applicationPID));

        ::kill (script.getProcessID(), signal);

        EXPECT_TRUE (runMessageLoopUntil ([&] { return ! isRunning (applicationPID); })) << "the application runs on";

        for (const auto& pid : services)
            EXPECT_TRUE (runMessageLoopUntil ([&] { return ! isRunning (pid); })) << "process " << pid << " runs on";

        script.waitForExit (eventuallyMs);
    }
}
