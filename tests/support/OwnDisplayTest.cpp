#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;

namespace
{
const juce::String ownDisplay (VELMARINE_WITH_OWN_DISPLAY);

juce::File makeScript (const juce::File& file, const juce::String& body)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("#!/bin/sh\n" + body, false, false, "\n");
    file.setExecutePermission (true);
    return file;
}

/** The wrapper run to its end on a shell command, in a temporary folder of its own (the environment
    given as "NAME=value"), with "through" on the command's standard input. */
struct WrapperRun
{
    WrapperRun (const juce::String& shellCommand, const juce::StringArray& environment = {})
    {
        juce::StringArray command { "env", "TMPDIR=" + folder.getFolder().getFullPathName() };
        command.addArray (environment);
        command.addArray ({ "sh", "-c", "echo through | \"$@\"", "sh", ownDisplay, "sh", "-c", shellCommand });

        SpawnedProcess wrapper (command, true);
        output = wrapper.readToEnd (eventuallyMs);
        exitCode = wrapper.waitForExit (eventuallyMs);
        foldersLeft = folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    }

    const ScopedTemporaryFolder folder;
    juce::String output; // standard and error output together
    int exitCode = -1, foldersLeft = -1;
};

/** PATH with the folder first. */
juce::String pathWithFirst (const juce::File& folder)
{
    return "PATH=" + folder.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {});
}
} // namespace

// Every user of the machine can read a command line: whoever saw the cookie could connect to the
// display, watch it and type into it.
TEST (OwnDisplay, TheDisplaysCookieIsOnNoCommandLine)
{
    const ScopedTemporaryFolder tools;
    const auto recorded = tools.getChildFile ("xauth-arguments");
    makeScript (tools.getChildFile ("bin/xauth"),
        "printf '%s\\n' \"$@\" >> '" + recorded.getFullPathName() + "'\nexec /usr/bin/xauth \"$@\"\n");

    // Shows that the cookies let a client in, and that nothing else does, then reads them back from
    // the authority file.
    const WrapperRun run ("set -e\n"
                          "xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null\n"
                          "if XAUTHORITY=/dev/null xprop -root >/dev/null 2>&1; then exit 1; fi\n"
                          "/usr/bin/xauth -f \"$XAUTHORITY\" list\n",
        { pathWithFirst (tools.getChildFile ("bin")) });
    const auto& listed = run.output;
    ASSERT_EQ (run.exitCode, 0) << listed;

    juce::StringArray cookies;
    for (const auto& line : juce::StringArray::fromLines (listed.trim()))
        cookies.addIfNotAlreadyThere (juce::StringArray::fromTokens (line, false).strings.getLast());

    ASSERT_EQ (cookies.size(), 1) << listed;
    EXPECT_EQ (cookies[0].length(), 32) << listed;
    EXPECT_TRUE (cookies[0].containsOnly ("0123456789abcdef")) << listed;

    // The wrapper writes the authority file through xauth, so the stand-in saw it do so.
    const auto arguments = recorded.loadFileAsString();
    EXPECT_TRUE (arguments.isNotEmpty());
    EXPECT_FALSE (arguments.containsIgnoreCase (cookies[0])) << arguments;
}
