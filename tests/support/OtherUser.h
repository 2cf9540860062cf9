#pragma once

#include "ScopedOwnFolder.h"

#include <velmarine_utilities/velmarine_utilities.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velmarine_test
{
/** Runs programs as another user of the machine, "nobody". Only root may switch users, so tests
    ask canSwitch() and say why they skip otherwise.

    The programs run from copies in a folder of /tmp that everyone may enter, since the build folder
    may lie inside a folder only root may enter. The folder is made by mkdtemp, so that nobody else
    can have made it first; inside it, "tmp" is a temporary folder that both users share, sticky
    and open to all as /tmp is. Everything is removed at the end. */
class OtherUser
{
public:
    static constexpr uid_t uid = 65534;

    static bool canSwitch() { return geteuid() == 0; }

    OtherUser()
    {
        if (folder.getFolder() == juce::File())
            return;

        chmod (folder.getFolder().getFullPathName().toRawUTF8(), 0755);
        sharedTemporaryFolder = folder.getFolder().getChildFile ("tmp");
        sharedTemporaryFolder.createDirectory();
        chmod (sharedTemporaryFolder.getFullPathName().toRawUTF8(), 01777);
    }

    /** A copy of the program that the other user may run (made on the first call). */
    juce::String program (const juce::File& original)
    {
        const auto copy = folder.getFolder().getChildFile (original.getFileName());

        if (! copy.existsAsFile() && original.copyFileTo (copy))
            chmod (copy.getFullPathName().toRawUTF8(), 0755);

        return copy.getFullPathName();
    }

    /** The command, run as the other user. */
    static juce::StringArray as (const juce::StringArray& command)
    {
        juce::StringArray switched { "setpriv", "--reuid=" + juce::String (uid), "--regid=" + juce::String (uid),
            "--clear-groups" };
        switched.addArray (command);
        return switched;
    }

    /** This test again, as the other user, in a run of this test program of its own; its exit code
        and output. */
    std::pair<int, juce::String> runThisTest()
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        juce::ChildProcess child;
        const auto started = child.start (as ({ "env", "TMPDIR=" + sharedTemporaryFolder.getFullPathName(),
            program (juce::File::getSpecialLocation (juce::File::currentExecutableFile)),
            "--gtest_filter=" + juce::String (test->test_suite_name()) + "." + test->name() }));

        if (! started)
            return { -1, "could not start the test as another user" };

        auto output = child.readAllProcessOutput();
        return { (int) child.getExitCode(), output };
    }

    /** For a test that must run as the other user (root may write anywhere): when this process
        may switch, runs the test again as that user, checks that it passed there and returns
        true, and the caller returns; otherwise false, and the test goes on, as that user. */
    static bool ranThisTestAsTheOtherUser()
    {
        if (! canSwitch())
            return false;

        OtherUser otherUser;
        const auto [exitCode, output] = otherUser.runThisTest();
        EXPECT_EQ (exitCode, 0) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return true;
    }

    const juce::File& getSharedTemporaryFolder() const noexcept { return sharedTemporaryFolder; }

private:
    // The other user's programs leave sockets in it.
    const ScopedOwnFolder folder { juce::File ("/tmp"), "velmarine-other-user-" };
    juce::File sharedTemporaryFolder;

    JUCE_DECLARE_NON_COPYABLE (OtherUser)
};
} // namespace velmarine_test
