#include "support/JucePrinters.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <ostream>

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

/** The fields of a /proc stat after the process's name: the state, the parent, the process group,
    the session, ...; none once the process is gone. (The name, in brackets, may hold spaces.) */
juce::StringArray getFieldsAfterName (const juce::String& stat)
{
    return juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trimStart(), " ", "");
}

/** The processes of the session that have not ended (a zombie has), as "pid name" each. */
juce::StringArray getLiveProcessesOfSession (pid_t session)
{
    juce::StringArray processes;

    for (const auto& entry :
        juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = getFieldsAfterName (stat);

        if (fields.size() > 3 && fields[0] != "Z" && fields[3].getIntValue() == session)
            processes.add (entry.getFile().getFileName() + " "
                + stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false));
    }

    return processes;
}

/** The process's state ("S", "T", "Z", ...); empty once it is gone. */
juce::String getProcessState (pid_t process)
{
    return getFieldsAfterName (juce::File ("/proc/" + juce::String (process) + "/stat").loadFileAsString())[0];
}

/** Kills what is left of the session when it goes: the test's own processes, which after a failure
    would run on and keep the test's output open. */
struct SessionSweeper
{
    ~SessionSweeper()
    {
        for (const auto& process : getLiveProcessesOfSession (session))
            ::kill (process.getIntValue(), SIGKILL);
    }

    const pid_t session;
};

bool includesProcessNamed (const juce::StringArray& processes, const juce::String& name)
{
    for (const auto& process : processes)
        if (process.fromFirstOccurrenceOf (" ", false, false) == name)
            return true;

    return false;
}

/** Whether one of the processes runs the command line (its arguments joined by spaces). */
bool includesCommandLine (const juce::StringArray& processes, const std::string& commandLine)
{
    for (const auto& process : processes)
    {
        std::ifstream in ("/proc/" + process.upToFirstOccurrenceOf (" ", false, false).toStdString() + "/cmdline");
        std::string arguments ((std::istreambuf_iterator<char> (in)), {});
        std::replace (arguments.begin(), arguments.end(), '\0', ' ');

        if (arguments == commandLine + " ")
            return true;
    }

    return false;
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

namespace
{
struct Outcome
{
    const char* name;
    const char* shellCommand;
    int exitCode;
    const char* output;
};

void PrintTo (const Outcome& outcome, std::ostream* out)
{
    *out << outcome.name;
}

class OwnDisplayCommand : public testing::TestWithParam<Outcome>
{
};
} // namespace

// The command runs as if the wrapper were not there: its status is the wrapper's, its input is the
// wrapper's, and a signal it was not told to ignore ends it.
TEST_P (OwnDisplayCommand, RunsAsWithoutTheWrapper)
{
    const WrapperRun run (GetParam().shellCommand);

    EXPECT_EQ (run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_EQ (run.output, juce::String (GetParam().output));
    EXPECT_EQ (run.foldersLeft, 0);
}

INSTANTIATE_TEST_SUITE_P (Outcomes, OwnDisplayCommand,
    testing::Values (Outcome { "ItsStatus", "exit 3", 3, "" },
        Outcome { "ItsInput", "read -r line && echo \"$line\"", 0, "through\n" },
        Outcome { "ItsInterrupt", "kill -INT $$; exit 0", 128 + SIGINT, "" }),
    [] (const testing::TestParamInfo<Outcome>& named) { return std::string (named.param.name); });

TEST (OwnDisplay, SaysWhyWhenTheDisplayCannotBeHad)
{
    const ScopedTemporaryFolder tools;
    makeScript (tools.getChildFile ("bin/Xvfb"), "echo 'no screens here' >&2\nexit 1\n");

    const WrapperRun run ("echo ran", { pathWithFirst (tools.getChildFile ("bin")) });

    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.startsWith ("The virtual display did not start within ")) << run.output;
    EXPECT_TRUE (run.output.contains ("\nno screens here\n")) << run.output;
    EXPECT_FALSE (run.output.contains ("ran")) << run.output;
    EXPECT_EQ (run.foldersLeft, 0);
}

namespace
{
struct Ending
{
    const char* name;
    int signal;
    const char* shellCommand; // says "started" once it runs
    int exitCode; // -1: killed by the signal
};

void PrintTo (const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class OwnDisplayEnding : public testing::TestWithParam<Ending>
{
};
} // namespace

// Nothing it started outlives it: neither the command, nor what the command runs, nor the display,
// the window manager or its private folder; not even when it is killed, which no trap sees.
TEST_P (OwnDisplayEnding, EndsEverythingItStarted)
{
    const ScopedTemporaryFolder folder;

    // In a session of its own, where the test finds every process it starts. INT as by default,
    // whatever this test inherited: bash cannot trap a signal ignored when it started.
    SpawnedProcess wrapper ({ "setsid", "env", "--default-signal=INT", "TMPDIR=" + folder.getFolder().getFullPathName(),
        ownDisplay, "sh", "-c", GetParam().shellCommand });

    const auto session = wrapper.getProcessID();
    const SessionSweeper sweeper { session };
    ASSERT_TRUE (wrapper.waitForLine ("started", eventuallyMs));
    const auto allThere = [&]
    {
        const auto processes = getLiveProcessesOfSession (session);
        // The command's sleep: the wrapper sleeps too, between its looks at the command.
        return includesProcessNamed (processes, "Xvfb") && includesProcessNamed (processes, "openbox")
            && includesCommandLine (processes, "sleep 600");
    };
    ASSERT_TRUE (runMessageLoopUntil (allThere)) << getLiveProcessesOfSession (session).joinIntoString (", ");
    ASSERT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findDirectories), 1);

    ::kill (wrapper.getProcessID(), GetParam().signal);

    EXPECT_EQ (wrapper.waitForExit (eventuallyMs), GetParam().exitCode);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return getLiveProcessesOfSession (session).isEmpty(); }))
        << getLiveProcessesOfSession (session).joinIntoString (", ");
    // After a KILL the keeper removes it, once the wrapper has ended.
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0; }));
}

// The shell waits for its sleep in the foreground, as a test program waits for the processes it runs.
// The orphan's parent has ended, so init adopted it. CTest kills a test that runs too long with KILL.
INSTANTIATE_TEST_SUITE_P (Signals, OwnDisplayEnding,
    testing::Values (Ending { "Terminate", SIGTERM, "echo started; sleep 600; true", 128 + SIGTERM },
        Ending { "Interrupt", SIGINT, "echo started; sleep 600; true", 128 + SIGINT },
        Ending { "HangUp", SIGHUP, "echo started; sleep 600; true", 128 + SIGHUP },
        Ending {
            "TerminateACommandThatIgnoresIt", SIGTERM, "trap '' TERM; echo started; sleep 600; true", 128 + SIGTERM },
        Ending { "TerminateAnOrphanOfTheCommand", SIGTERM, "(exec sleep 600 &); echo started; sleep 600; true",
            128 + SIGTERM },
        Ending { "Kill", SIGKILL, "echo started; sleep 600; true", -1 },
        Ending { "KillACommandThatIgnoresTerminate", SIGKILL, "trap '' TERM; echo started; sleep 600; true", -1 }),
    [] (const testing::TestParamInfo<Ending>& named) { return std::string (named.param.name); });

// Killed at the first moment it could leave something behind: as its private folder is made. The
// stand-in kills the wrapper that it was started under, then makes the folder.
TEST (OwnDisplay, KilledAsItMakesItsFolderLeavesNothing)
{
    const ScopedTemporaryFolder tools, folder;
    makeScript (tools.getChildFile ("bin/mktemp"),
        "process=$PPID\n"
        "while [ \"$process\" -gt 1 ] &&\n"
        "    ! tr '\\0' ' ' <\"/proc/$process/cmdline\" | grep -q 'with-own-display.sh sh -c echo never-ran'; do\n"
        "    stat=$(cat \"/proc/$process/stat\")\n"
        "    set -- ${stat##*) }\n"
        "    process=$2\n"
        "done\n"
        "[ \"$process\" -le 1 ] || kill -KILL \"$process\"\n"
        "exec /usr/bin/mktemp \"$@\"\n");

    SpawnedProcess wrapper ({ "setsid", "env", "TMPDIR=" + folder.getFolder().getFullPathName(),
        pathWithFirst (tools.getChildFile ("bin")), ownDisplay, "sh", "-c", "echo never-ran" });
    const auto session = wrapper.getProcessID();
    const SessionSweeper sweeper { session };

    EXPECT_EQ (wrapper.waitForExit (eventuallyMs), -1);
    // The folder is made after the wrapper has ended, and is gone once the last process has.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return getLiveProcessesOfSession (session).isEmpty(); }))
        << getLiveProcessesOfSession (session).joinIntoString (", ");
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// The window manager aborts when the display goes from under it, and the wrapper's shell then wrote
// "Aborted" among the command's output. The stand-in asks the display whether it answers as it is
// told to end, then ends the real window manager.
TEST (OwnDisplay, EndsTheWindowManagerWhileTheDisplayAnswers)
{
    const ScopedTemporaryFolder tools;
    const auto record = tools.getChildFile ("display-as-the-window-manager-ended");
    makeScript (tools.getChildFile ("bin/openbox"),
        "trap 'if xprop -root >/dev/null 2>&1; then echo answered; else echo silent; fi >\"$RECORD\"\n"
        "    kill $real; wait $real; exit 0' TERM\n"
        "/usr/bin/openbox \"$@\" &\n"
        "real=$!\n"
        "wait $real\n");

    const WrapperRun run (
        "exit 0", { pathWithFirst (tools.getChildFile ("bin")), "RECORD=" + record.getFullPathName() });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (record.loadFileAsString(), juce::String ("answered\n"));
    EXPECT_EQ (run.foldersLeft, 0);
}

// Only the terminal's foreground process group may read the terminal; the command runs in a group of
// its own, and would be stopped as it read. script runs the wrapper on a terminal of its own as a
// shell runs a job, leading the foreground group, and types there what it reads.
TEST (OwnDisplay, TheCommandOfAJobReadsItsTerminal)
{
    const ScopedTemporaryFolder folder;
    const juce::StringArray environment { "env", "TMPDIR=" + folder.getFolder().getFullPathName(), "SHELL=/bin/sh",
        "WRAPPER=" + ownDisplay, "COMMAND=read -r line && echo \"read:$line\"; exit 3" };

    auto probe = environment;
    probe.addArray ({ "script", "-qec", "true", "/dev/null" });
    SpawnedProcess terminal (probe, true);
    if (const auto said = terminal.readToEnd (eventuallyMs); terminal.waitForExit (eventuallyMs) != 0)
        GTEST_SKIP() << "script cannot run a command on a terminal of its own here: " << said;

    auto command = environment;
    command.addArray ({ "sh", "-c", "echo through | script -qec 'exec \"$WRAPPER\" sh -c \"$COMMAND\"' /dev/null" });
    SpawnedProcess run (command, true);
    const auto output = run.readToEnd (eventuallyMs);

    EXPECT_EQ (run.waitForExit (eventuallyMs), 3) << output;
    EXPECT_TRUE (output.contains ("read:through")) << output;
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A Ctrl+Z stops only the terminal's foreground group, the command's: the wrapper stops with it, so
// that the shell that started it as a job sees the job stopped, and continuing the wrapper (fg)
// continues the command. The command stops itself here, as a Ctrl+Z would stop it.
TEST (OwnDisplay, StopsAndGoesOnWithTheCommandOfAJob)
{
    const ScopedTemporaryFolder folder;

    // setsid: the wrapper leads a process group of its own, as a shell's job does.
    SpawnedProcess wrapper ({ "setsid", "env", "TMPDIR=" + folder.getFolder().getFullPathName(), ownDisplay, "sh", "-c",
        "echo started; kill -TSTP 0; echo going-on; exit 4" });
    const SessionSweeper sweeper { wrapper.getProcessID() };
    ASSERT_TRUE (wrapper.waitForLine ("started", eventuallyMs));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return getProcessState (wrapper.getProcessID()) == "T"; }))
        << getProcessState (wrapper.getProcessID());
    ::kill (wrapper.getProcessID(), SIGCONT);

    EXPECT_TRUE (wrapper.waitForLine ("going-on", eventuallyMs));
    EXPECT_EQ (wrapper.waitForExit (eventuallyMs), 4);
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
