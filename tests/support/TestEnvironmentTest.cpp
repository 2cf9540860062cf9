/*
 * Checks the environment the tests run in: home, application data and temporary folders resolve
 * inside the sandbox, the message-loop helper returns as soon as its condition holds and false on
 * time-out, and an own folder is removed along with sockets bound inside it.
 */
#include "support/LocalSocketAddress.h"
#include "support/ScopedOwnFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;

TEST (TestEnvironment, SandboxReplacesHomeAndTemporaryFolder)
{
    const auto sandbox = getSandboxFolder();
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).isAChildOf (sandbox));
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).isAChildOf (sandbox));
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::tempDirectory).isAChildOf (sandbox));
}

TEST (TestEnvironment, MessageLoopRunsPostedCallsUntilConditionHolds)
{
    bool called = false;
    juce::MessageManager::callAsync ([&] { called = true; });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return called; }));
    // With a condition that never holds, the 50 ms time-out shows the helper gives up and returns
    // false instead of hanging.
    EXPECT_FALSE (runMessageLoopUntil ([] { return false; }, 50));
}

// Programs run in such a folder leave sockets in it (the application's single-instance socket, for
// one): the folder goes with them.
TEST (TestEnvironment, AnOwnFolderGoesWithTheSocketsInIt)
{
    const ScopedTemporaryFolder parent;
    juce::File made;

    {
        const ScopedOwnFolder own (parent.getFolder(), "own-");
        made = own.getFolder();
        ASSERT_TRUE (made.isDirectory());
        ASSERT_TRUE (made.getChildFile ("inner").createDirectory());

        // One socket at the top and one in a sub-folder, so the removal must recurse through a
        // folder that itself holds a socket.
        for (const auto& socketFile : { made.getChildFile ("command-line"), made.getChildFile ("inner/socket") })
        {
            const auto handle = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_TRUE (LocalSocketAddress (socketFile).bind (handle)) << socketFile.getFullPathName();
            // Closing the handle leaves the socket file on disk, which is what the removal has to
            // deal with.
            close (handle);
        }
    }

    EXPECT_FALSE (made.exists());
}
