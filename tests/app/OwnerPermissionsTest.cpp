/*
 * Checks that makeWritableByOwner adds only the owner's write bit to files and folders of several
 * starting modes, and that it reports false for a path that does not exist.
 */
#include "OwnerPermissions.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (OwnerPermissions, MakingWritableAddsTheOwnersWriteBitAndNothingElse)
{
    const velmarine_test::ScopedTemporaryFolder folder;

    struct Case
    {
        bool isFolder;
        mode_t before, after;
    };

    const Case cases[] = {
        { false, 0400, 0600 },
        { false, 0600, 0600 },
        { false, 0444, 0644 },
        { true, 0500, 0700 },
        { true, 0700, 0700 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("%o", (unsigned) c.before) + (c.isFolder ? " folder" : " file"));
        const auto item = folder.getFolder().getNonexistentChildFile ("item", {}, false);
        ASSERT_TRUE (c.isFolder ? item.createDirectory().wasOk() : item.create().wasOk());
        ASSERT_EQ (chmod (item.getFullPathName().toRawUTF8(), c.before), 0);

        EXPECT_TRUE (makeWritableByOwner (item));

        struct stat info;
        ASSERT_EQ (stat (item.getFullPathName().toRawUTF8(), &info), 0);
        // Masking with 07777 keeps the permission bits and drops the file type, so 0444 must
        // become exactly 0644: only the owner's write bit is added.
        EXPECT_EQ (info.st_mode & 07777, c.after);
    }

    EXPECT_FALSE (makeWritableByOwner (folder.getChildFile ("missing")));
}
