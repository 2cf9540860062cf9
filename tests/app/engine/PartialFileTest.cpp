/*
 * Tests PartialFile, the file a download writes next to its destination before replacing it. The
 * tests cover which names isPartialFileName accepts and that the file goes away on destruction
 * unless replaceDestination succeeded. They also check that a live PartialFile is spared by
 * removeLeftovers, that anything put in place of its name is neither written nor moved into place,
 * and that removeLeftovers keeps files owned by another user. The last test checks that a new
 * shared state clears marked leftovers from the download folder.
 */
#include "engine/PartialFile.h"

#include "app/engine/ProductDownloadFixture.h"
#include "support/LinkKinds.h"
#include "support/OtherUser.h"

#include <cstdio>
#include <unistd.h>

namespace
{
// Creates a file like one a killed download would leave and expects the write to succeed; callers
// keep the returned file to check later whether it still exists.
juce::File makeLeftover (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name);
    EXPECT_TRUE (file.replaceWithText ("left by a killed download"));
    return file;
}
} // namespace

TEST (PartialFile, OnlyTheNamesItGivesCarryTheMark)
{
    const velmarine_test::ScopedTemporaryFolder folder;

    {
        const PartialFile partial (folder.getChildFile ("Tidewater Reverb.deb"));
        ASSERT_TRUE (partial.isValid());
        EXPECT_TRUE (PartialFile::isPartialFileName (partial.getFile().getFileName()))
            << partial.getFile().getFileName();
        EXPECT_TRUE (partial.getFile().getFileName().startsWith ("Tidewater Reverb.deb."));
    }

    // By this table, only a name with a non-empty stem, a dot, eight lowercase hex digits and then
    // ".velmarine-partial" at the very end is accepted. A missing stem or hex part, an uppercase
    // or non-hex digit, seven digits, a dash, a trailing extension or a different case are all
    // refused.
    const std::pair<const char*, bool> names[] = {
        { "Tidewater Reverb.deb.0123abcd.velmarine-partial", true },
        { "a.0123abcd.velmarine-partial", true },
        { "Tidewater Reverb.deb.velmarine-partial", false },
        { "0123abcd.velmarine-partial", false },
        { ".0123abcd.velmarine-partial", false },
        { "a.0123ABCD.velmarine-partial", false },
        { "a.0123abc.velmarine-partial", false },
        { "a.0123abcg.velmarine-partial", false },
        { "a-0123abcd.velmarine-partial", false },
        { "a.0123abcd.velmarine-partial.txt", false },
        { "a.0123abcd.Velmarine-Partial", false },
    };

    for (const auto& [name, carriesTheMark] : names)
        EXPECT_EQ (PartialFile::isPartialFileName (name), carriesTheMark) << name;
}

TEST (PartialFile, ItsFileGoesUnlessItReplacedItsDestinationAndIsKeptFromCleanupsMeanwhile)
{
    const velmarine_test::ScopedTemporaryFolder folder;
    const auto destination = folder.getChildFile ("guide.pdf");
    ASSERT_TRUE (destination.replaceWithText ("an earlier copy"));
    juce::File written;

    {
        // This first object is destroyed without replaceDestination, so its file must be removed
        // and the earlier copy kept.
        PartialFile partial (destination);
        ASSERT_TRUE (partial.isValid());
        written = partial.getFile();

        ASSERT_TRUE (partial.write ("the new copy", 12));

        // Its lock keeps it from a cleanup, also one of this very process.
        EXPECT_EQ (PartialFile::removeLeftovers (folder.getFolder()), 0);
        EXPECT_TRUE (written.existsAsFile());
    }

    EXPECT_FALSE (written.exists());
    EXPECT_EQ (destination.loadFileAsString(), "an earlier copy");

    {
        PartialFile partial (destination);
        // Writes append: 8 and then 4 bytes give the 12 bytes of "the new copy".
        ASSERT_TRUE (partial.write ("the new ", 8));
        ASSERT_TRUE (partial.write ("copy", 4));
        EXPECT_TRUE (partial.replaceDestination());
        written = partial.getFile();
    }

    EXPECT_FALSE (written.exists());
    EXPECT_EQ (destination.loadFileAsString(), "the new copy");
    // Only the destination is left, so a successful replace leaves no partial file behind.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Whoever else may write in the download folder can put a link to another file in the partial
// file's place, or the other file itself: the bytes still go into the file that was made, the other
// file stays as it was and does not become the destination, and what took the name stays there.
TEST (PartialFile, WhatTakesItsNameIsNeitherWrittenNorPutInPlace)
{
    // Each linkKinds entry pairs a trace label with a call that puts something else at the partial
    // file's name and returns 0 on success.
    for (const auto& [kind, makeLink] : velmarine_test::linkKinds)
    {
        SCOPED_TRACE (kind);
        const velmarine_test::ScopedTemporaryFolder folder, elsewhere;
        const auto destination = folder.getChildFile ("guide.pdf");
        const auto theirs = elsewhere.getChildFile ("theirs.txt");
        const auto movedAside = folder.getChildFile ("moved aside");
        ASSERT_TRUE (theirs.replaceWithText ("another user's file"));
        juce::File name;

        {
            PartialFile partial (destination);
            ASSERT_TRUE (partial.isValid());
            name = partial.getFile();
            // The made file is renamed while PartialFile still holds it, so later writes must land
            // in movedAside rather than in whatever takes the name next.
            ASSERT_EQ (rename (name.getFullPathName().toRawUTF8(), movedAside.getFullPathName().toRawUTF8()), 0);
            ASSERT_EQ (makeLink (theirs, name), 0);

            EXPECT_TRUE (partial.write ("the new copy", 12));
            // What is at the name is no longer the file it made, so replacing must fail and the
            // destination must never appear.
            EXPECT_FALSE (partial.replaceDestination());
        }

        EXPECT_EQ (movedAside.loadFileAsString(), "the new copy");
        EXPECT_EQ (theirs.loadFileAsString(), "another user's file");
        EXPECT_FALSE (destination.exists());
        EXPECT_TRUE (name.exists());
    }
}

TEST (PartialFile, ACleanupLeavesAnotherUsersFiles)
{
    // Giving a file to another uid needs root, so the test skips without it.
    if (! velmarine_test::OtherUser::canSwitch())
        GTEST_SKIP() << "only root can give a file to another user";

    const velmarine_test::ScopedTemporaryFolder folder;
    const auto ours = makeLeftover (folder.getFolder(), "ours.deb.0123abcd.velmarine-partial");
    const auto theirs = makeLeftover (folder.getFolder(), "theirs.deb.0123abcd.velmarine-partial");
    // A group id of -1 makes chown leave the group as it is.
    ASSERT_EQ (chown (theirs.getFullPathName().toRawUTF8(), velmarine_test::OtherUser::uid, (gid_t) -1), 0);

    // The returned count is the number of files removed: only ours.
    EXPECT_EQ (PartialFile::removeLeftovers (folder.getFolder()), 1);
    EXPECT_FALSE (ours.exists());
    EXPECT_TRUE (theirs.existsAsFile());
}

// At each sign-in the shared state has the downloader clear the download folder of what killed
// downloads left, before any download of the session.
class PartialFilesAtSignIn : public ProductDownloadFixture
{
};

TEST_F (PartialFilesAtSignIn, ANewSharedStateRemovesThePartialFilesLeftInTheDownloadFolder)
{
    const auto leftover = makeLeftover (downloadFolder.getFolder(), "guide.pdf.0123abcd.velmarine-partial");
    // Without the hex part this name is not a partial file name, so the cleanup must leave it.
    const auto customers = makeLeftover (downloadFolder.getFolder(), "guide.pdf.velmarine-partial");

    // The new shared state does its cleanup asynchronously, so the test runs the message loop for
    // up to 20 seconds until the leftover is gone.
    shared = makeSharedState();

    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return ! leftover.exists(); }, 20000));
    EXPECT_TRUE (customers.existsAsFile());
}
