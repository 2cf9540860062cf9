#include "SecondStartChannel.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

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
SenderRun sendFromAnotherProcess (const juce::File& folder, const juce::String& line, int timeoutMs = 5000)
{
    juce::ChildProcess sender;
    const juce::StringArray arguments { VELMARINE_SECOND_START_SENDER, folder.getFullPathName(), "line:" + line,
        juce::String (timeoutMs) };

    if (! sender.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start the sender" };

    // Only catches a hang; the sender gives up on its own after its time-out.
    auto output = sender.readAllProcessOutput();
    sender.waitForProcessToFinish (timeoutMs + 20000);
    return { (int) sender.getExitCode(), output };
}

mode_t modeOf (const juce::File& file)
{
    struct stat info;
    return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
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
        juce::String::repeatedString ("x", 3000) };

    for (const auto& line : lines)
    {
        const auto run = sendFromAnotherProcess (folder(), line);
        EXPECT_EQ (run.exitCode, 0) << run.output;
    }

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == lines.size(); }));
    EXPECT_EQ (received, lines);
}

TEST_F (SecondStartChannelTest, ALaterStartWaitsForAnInstanceThatIsStillStarting)
{
    juce::ChildProcess sender;
    ASSERT_TRUE (sender.start (juce::StringArray {
        VELMARINE_SECOND_START_SENDER, folder().getFullPathName(), "line:--productID=VMAlpha", "20000" }));

    velmarine_test::runMessageLoopFor (500);
    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return received.size() == 1; }, 20000));
    EXPECT_EQ (received[0], "--productID=VMAlpha");
    EXPECT_TRUE (sender.waitForProcessToFinish (20000));
    EXPECT_EQ (sender.getExitCode(), 0u);
}

TEST_F (SecondStartChannelTest, WithoutARunningInstanceTheLaterStartSaysSo)
{
    {
        // A pipe left behind by an instance that has gone.
        SecondStartChannel gone (folder(), {});
        ASSERT_TRUE (gone.isListening());
    }

    for (const auto& where : { folder(), base.getChildFile ("never made") })
    {
        SCOPED_TRACE (where.getFullPathName());
        const auto run = sendFromAnotherProcess (where, "--productID=VMAlpha", 300);
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.output.contains ("no running instance")) << run.output;
    }
}

TEST_F (SecondStartChannelTest, OnlyTheUserCanReachTheChannel)
{
    // A folder someone made open to all is closed before the pipe goes in.
    ASSERT_EQ (mkdir (folder().getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (chmod (folder().getFullPathName().toRawUTF8(), 0777), 0);

    SecondStartChannel channel (folder(), [this] (const juce::String& line) { received.add (line); });
    ASSERT_TRUE (channel.isListening());

    EXPECT_EQ (modeOf (folder()), 0700u);
    EXPECT_EQ (modeOf (folder().getChildFile ("command-line_in")), 0600u);
    EXPECT_EQ (modeOf (folder().getChildFile ("command-line_out")), 0600u);

    // A folder of another user is neither used to listen nor written to.
    const auto foreign = base.getChildFile ("foreign");
    ASSERT_TRUE (foreign.createDirectory());

    if (getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";

    ASSERT_EQ (chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    SecondStartChannel refused (foreign, {});
    EXPECT_FALSE (refused.isListening());

    const auto run = sendFromAnotherProcess (foreign, "--productID=VMAlpha", 300);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("belongs to another user")) << run.output;
}
