/*
 * Tests the process helpers against fake programs and a witness for injected commands. Desktop
 * open and reveal, detached launches, child processes with time-outs, and shell command lines are
 * each checked. The checks cover argument passing for hostile file names, the reaping of finished
 * children, and the killing of timed-out process groups.
 */
#include "support/FakeProgram.h"
#include "support/InjectionWitness.h"
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
using ProcessHelpersTest = InjectionWitnessTest;

/** Our children that have ended but were never waited for. */
juce::StringArray findZombieChildren()
{
    // Reads /proc/<pid>/stat for each entry. Splitting after the last ")" skips the command name,
    // which may itself contain spaces or parentheses, leaving the state first and the parent's pid
    // second.
    juce::StringArray zombies;
    const auto ownId = juce::String ((int) ::getpid());

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), false);

        if (fields[0] == "Z" && fields[1] == ownId)
            zombies.add (entry.getFileName());
    }

    return zombies;
}

bool processExists (int pid)
{
    // Signal 0 only checks that the process exists; a zombie that has not been reaped still passes
    // this check.
    return ::kill (pid, 0) == 0;
}

/** Exists and has not ended: an ended process waits as a zombie until its parent reaps it. */
bool isRunning (int pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    // A state of 'Z' after the command name means the process has ended but has not been reaped.
    return stat.isNotEmpty() && ! stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('Z');
}
} // namespace

TEST_F (ProcessHelpersTest, OpenAndRevealPassThePathAsOneArgumentWithoutAShell)
{
    // The fake xdg-open records its arguments; each hostile name must arrive as exactly one
    // argument, the full path.
    for (const auto& name : hostileNames)
    {
        SCOPED_TRACE (name);
        const FakeProgram xdgOpen ("xdg-open");
        const auto file = workingFolder.getChildFile ("downloads").getChildFile (name);

        ASSERT_TRUE (openWithDesktop (file));
        EXPECT_EQ (xdgOpen.waitForFirstRun(), juce::StringArray (file.getFullPathName()));
        EXPECT_FALSE (anythingInjected());
    }

    const FakeProgram xdgOpen ("xdg-open");
    const auto file = workingFolder.getChildFile (hostileNames[0]).getChildFile ("product.zip");
    // Revealing a file opens its parent folder, even when that folder's own name is hostile.
    ASSERT_TRUE (revealWithDesktop (file));
    EXPECT_EQ (xdgOpen.waitForFirstRun(), juce::StringArray (file.getParentDirectory().getFullPathName()));
    EXPECT_FALSE (anythingInjected());
}

TEST_F (ProcessHelpersTest, LaunchDetachedLeavesNoZombieAndReportsWhatCouldNotStart)
{
    const FakeProgram xdgOpen ("xdg-open");

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (launchDetached ({ "xdg-open", juce::String (i) }));

    // Detached launches report success at once, so the test waits up to 10 s for the five runs to
    // be recorded.
    runMessageLoopUntil ([&] { return xdgOpen.getRuns().size() == 5; }, 10000);
    EXPECT_EQ (xdgOpen.getRuns().size(), 5);
    // No zombies remain after the five runs, so every detached launch was reaped.
    EXPECT_TRUE (findZombieChildren().isEmpty()) << findZombieChildren().joinIntoString (" ");

    // Each of these must report failure: a name not on the PATH, a missing absolute path, an empty
    // argument list, and shell syntax.
    EXPECT_FALSE (launchDetached ({ "velmarine-no-such-program" }));
    EXPECT_FALSE (launchDetached ({ workingFolder.getChildFile ("missing").getFullPathName() }));
    EXPECT_FALSE (launchDetached ({}));
    // Not a shell: the whole text names one program, which does not exist.
    EXPECT_FALSE (launchDetached ({ "true; touch pwned" }));
    EXPECT_FALSE (anythingInjected());
}

TEST_F (ProcessHelpersTest, RunChildProcessCollectsOutputOfBothStreams)
{
    EXPECT_EQ (runChildProcess ("echo hello", 10000), "hello\n");
    // Standard output and standard error arrive together, in the order they were written.
    EXPECT_EQ (runChildProcess (juce::StringArray { "/bin/sh", "-c", "echo out; echo err >&2" }, 10000), "out\nerr\n");
    // The argument holds a backslash and an n, which printf turns into a line break, giving two
    // lines.
    EXPECT_EQ (runChildProcessForLines ({ "printf", "a\\nb" }, 10000), (juce::StringArray { "a", "b" }));
    EXPECT_EQ (runChildProcess (juce::StringArray { "velmarine-no-such-program" }, 10000), juce::String());
    EXPECT_TRUE (runChildProcessForLines ({ "velmarine-no-such-program" }, 10000).isEmpty());
}

TEST_F (ProcessHelpersTest, RunChildProcessReturnsOutputLargerThanAPipeWhole)
{
    // One million bytes is far more than a pipe holds, so the whole output arrives only if it is
    // read while the child is still writing.
    const auto output
        = runChildProcess (juce::StringArray { "/bin/sh", "-c", "yes 0123456789 | head -c 1000000" }, 20000);
    EXPECT_EQ (output.length(), 1000000);
    EXPECT_TRUE (output.startsWith ("0123456789\n0123456789\n"));
}

TEST_F (ProcessHelpersTest, RunChildProcessKillsAndReapsAChildThatOutlivesTheTimeOut)
{
    const auto pidFile = workingFolder.getChildFile ("pid");
    // The shell writes its own pid and then execs sleep, so the recorded pid is the sleeping
    // process. The time-out discards the output already printed.
    const auto output
        = runChildProcess (juce::StringArray { "/bin/sh", "-c",
                               "echo started; echo $$ > '" + pidFile.getFullPathName() + "'; exec sleep 60" },
            500);

    EXPECT_EQ (output, juce::String());
    // Nor may a child that never stops writing keep the caller past the time-out.
    EXPECT_EQ (runChildProcess (juce::StringArray { "yes" }, 300), juce::String());

    const auto pid = pidFile.loadFileAsString().getIntValue();
    ASSERT_GT (pid, 0);
    // A killed child that is still a zombie would still exist.
    EXPECT_FALSE (processExists (pid));
    EXPECT_TRUE (findZombieChildren().isEmpty());
}

TEST_F (ProcessHelpersTest, RunChildProcessEndsWhatTheChildStartedWhenItTimesOut)
{
    // The program started in the background is no child of ours: only its group can end it.
    const auto pidFile = workingFolder.getChildFile ("pid");
    // The background sleep is a grandchild; only signalling the whole group reaches it when the
    // time-out ends the shell.
    EXPECT_EQ (runChildProcess (juce::StringArray { "/bin/sh", "-c",
                                    "sleep 60 & echo $! > '" + pidFile.getFullPathName() + "'; wait" },
                   500),
        juce::String());

    const auto pid = pidFile.loadFileAsString().getIntValue();
    ASSERT_GT (pid, 0);

    // Its killer is its new parent's to reap; a bound that only a survivor of 60 s would reach.
    EXPECT_TRUE (runMessageLoopUntil ([pid] { return ! isRunning (pid); }, 10000)) << "left running: " << pid;
}

TEST_F (ProcessHelpersTest, ShellCommandLinesPassEachArgumentAsOneWord)
{
    // Only standard output is returned; standard error is dropped.
    EXPECT_EQ (runShellCommand ("echo word"), "word\n");
    EXPECT_EQ (runShellCommand ("echo visible; echo hidden >&2"), "visible\n");

    for (const auto& name : hostileNames)
    {
        SCOPED_TRACE (name);
        // Each argument is quoted as one word, so printf gets exactly two arguments whatever the
        // name contains.
        EXPECT_EQ (runShellCommandForLines ({ "printf", "%s|%s", name, "two words" }),
            juce::StringArray (name + "|two words"));
    }

    EXPECT_FALSE (anythingInjected());
}
