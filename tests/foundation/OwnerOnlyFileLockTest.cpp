#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using velmarine_utilities::OwnerOnlyFileLock;

// A process that finds the lock held names the holder by the number the holder noted in the lock
// file, and by nothing else the file may hold.
TEST (OwnerOnlyFileLock, AProcessRefusedTheLockNamesTheHolderThatNotedItself)
{
    const velmarine_test::ScopedTemporaryFolder folder;
    const auto file = folder.getChildFile (".lock");

    {
        OwnerOnlyFileLock holder (file);
        ASSERT_EQ (holder.lock (0), OwnerOnlyFileLock::Outcome::locked);
        ASSERT_TRUE (holder.noteHolder());

        OwnerOnlyFileLock refused (file);
        ASSERT_EQ (refused.lock (0), OwnerOnlyFileLock::Outcome::heldByAnother);
        EXPECT_EQ (refused.getNotedHolder(), (int) getpid());
    }

    const struct
    {
        const char* name;
        const char* content;
        int holder;
    } cases[] = {
        { "nothing noted", "", 0 },
        { "a number", "4321\n", 4321 },
        { "a number still being written", "43", 0 },
        { "a shorter number over a longer one's end", "7\n21\n", 7 },
        { "not a number", "pid\n", 0 },
        { "a negative number", "-5\n", 0 },
        { "a number too large for a process", "99999999999\n", 0 },
        { "a line too long to be a number", "1234567890123456789012\n", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OwnerOnlyFileLock holder (file);
        ASSERT_EQ (holder.lock (0), OwnerOnlyFileLock::Outcome::locked);
        // In place: the holder's lock stays on the file under the name.
        std::ofstream (file.getFullPathName().toStdString(), std::ios::trunc) << c.content;

        OwnerOnlyFileLock refused (file);
        ASSERT_EQ (refused.lock (0), OwnerOnlyFileLock::Outcome::heldByAnother);
        EXPECT_EQ (refused.getNotedHolder(), c.holder);
    }
}
