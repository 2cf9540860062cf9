#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <services/LocalServices.h>

#include <gtest/gtest.h>

using namespace velmarine_test;

namespace
{
/** Exists and has not ended: an ended process waits as a zombie until its parent reaps it. */
bool isRunning (const juce::String& pid)
{
    const auto stat = juce::File ("/proc/" + pid + "/stat").loadFileAsString();
    return stat.isNotEmpty() && ! stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('Z');
}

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
        stand-in application. */
    Run start (const juce::File& server, const juce::StringArray& environment) const
    {
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.addArray ({ VELMARINE_START_WITH_SERVICES, server.getFullPathName(), sessionsFile.getFullPathName(),
            application.getFullPathName(), "--productID=DriftwoodDelay StudioManual" });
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
    // the HTTP status it got ("000" for none) and its arguments.
    const juce::File application = makeProgram ("application",
        juce::String ("curl -s -o /dev/null -w '%{http_code}' --max-time 10 -H 'Authorization: Bearer ")
            + velmarine_services::LocalServices::rulesToken + "' \"$VELMARINE_SERVICE_URL"
            + velmarine_utilities::ServiceEndpoints::downloadRulesPath
            + "\" > \"$0.answer\"\n"
              "printf '%s\\n' \"$@\" > \"$0.arguments\"\n");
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
// the application never starts.
TEST_F (StartWithServicesTest, EndsSayingWhyWhenTheServicesDoNotServe)
{
    const velmarine_services::LocalServices portHolder;
    const auto silentServer = makeProgram ("silent-server", "echo $$ > \"$0.pid\"\nexec sleep 600\n");

    const struct
    {
        const char* name;
        juce::File server;
        juce::StringArray environment;
        juce::StringArray expectedOutput;
    } cases[] = {
        { "port taken", realServer, { "VELMARINE_PORT=" + juce::String (portHolder.getPort()) },
            { "Cannot listen on port " + juce::String (portHolder.getPort()),
                "The local services ended before they served" } },
        { "never answers", silentServer, { "VELMARINE_PORT=0", "VELMARINE_SERVICES_WAIT=2" },
            { "The local services did not start serving within 2 seconds." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto run = start (c.server, c.environment);

        EXPECT_EQ (run.exitCode, 1) << run.output;

        for (const auto& line : c.expectedOutput)
            EXPECT_TRUE (run.output.contains (line)) << run.output;

        EXPECT_FALSE (folder.getChildFile ("application.arguments").exists());
    }

    const auto silentPID = folder.getChildFile ("silent-server.pid").loadFileAsString().trim();
    ASSERT_TRUE (silentPID.isNotEmpty());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! isRunning (silentPID); }, 5000));
}
