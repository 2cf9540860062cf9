#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;
using velmarine_utilities::FavouritesList;

namespace
{
/** Rewrites the file in place, as an editor saving over it does. */
void rewrite (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out.setPosition (0);
    out.truncate();
    out.writeText (text, false, false, nullptr);
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

class FavouritesListTest : public testing::Test
{
protected:
    /** A list on the fixture's file, counting its change messages and onChange calls. */
    std::unique_ptr<FavouritesList> makeList()
    {
        auto list = std::make_unique<FavouritesList> (file);
        list->addChangeListener (&counter);
        list->onChange = [this] { ++onChangeCalls; };
        return list;
    }

    /** Runs the message loop until this many onChange calls have been made, and a little more. */
    void waitForChanges (int expected)
    {
        runMessageLoopUntil ([&] { return onChangeCalls >= expected; });
        runMessageLoopFor (100);
    }

    ScopedTemporaryFolder folder;
    juce::File file { folder.getChildFile ("favourites.txt") };
    ChangeCounter counter;
    int onChangeCalls = 0;
};
} // namespace

TEST_F (FavouritesListTest, EveryLineIsANameExactlyAsWritten)
{
    const struct
    {
        std::string contents;
        juce::StringArray favourites, others;
    } cases[] = {
        { "b\na\nb\n", { "a", "b" }, { "", "B", " a", "ab" } },
        { "b\r\na\r\nb\r\n", { "a", "b" }, { "", "B", "a\r", " a" } },
        { "x\ry", { "x", "y" }, { "x\ry", "" } },
        { " padded \n\n", { " padded " }, { "padded", "" } },
        { "", {}, { "" } },
        // Broken UTF-8 at the end of the file: read as a replacement character, not past the end.
        { "ok\n\xe2\x82", { "ok" }, { "o", "" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.contents);
        ASSERT_TRUE (file.replaceWithData (c.contents.data(), c.contents.size()));
        FavouritesList list (file);

        for (auto& name : c.favourites)
            EXPECT_TRUE (list.isFavourite (name)) << name;
        for (auto& name : c.others)
            EXPECT_FALSE (list.isFavourite (name)) << name;
    }
}

TEST_F (FavouritesListTest, AMissingFileIsCreatedEmptyWithItsFolders)
{
    const auto nested = folder.getChildFile ("plug-in/presets/favourites.txt");
    FavouritesList list (nested);

    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_EQ (nested.getSize(), 0);
    EXPECT_FALSE (list.isFavourite ("anything"));
}

TEST_F (FavouritesListTest, FollowsRewritesAndAnnouncesOnlyRealChanges)
{
    ASSERT_TRUE (file.replaceWithText ("a\nb\n"));
    auto list = makeList();

    // The same names in another order: read, but nothing changed.
    rewrite (file, "b\na\n");
    runMessageLoopFor (300);
    EXPECT_EQ (onChangeCalls, 0);

    rewrite (file, "b\na\nc\n");
    waitForChanges (1);

    EXPECT_EQ (onChangeCalls, 1);
    EXPECT_EQ (counter.messages, 1);
    EXPECT_TRUE (list->isFavourite ("c"));

    // A replacement moved over the file counts like a rewrite.
    const auto replacement = folder.getChildFile ("replacement.tmp");
    ASSERT_TRUE (replacement.replaceWithText ("d\n"));
    ASSERT_TRUE (replacement.moveFileTo (file));
    waitForChanges (2);

    EXPECT_EQ (counter.messages, 2);
    EXPECT_TRUE (list->isFavourite ("d"));
    EXPECT_FALSE (list->isFavourite ("a"));
}

// Time stamps are whole seconds and can go back: the contents decide.
TEST_F (FavouritesListTest, RewritesWithTheSameOrAnOlderTimeStampAreRead)
{
    ASSERT_TRUE (file.replaceWithText ("a\n"));
    const auto stamp = file.getLastModificationTime();
    auto list = makeList();

    rewrite (file, "a\nsame-second\n");
    ASSERT_TRUE (file.setLastModificationTime (stamp));
    waitForChanges (1);
    EXPECT_TRUE (list->isFavourite ("same-second"));

    const auto older = folder.getChildFile ("older.tmp");
    ASSERT_TRUE (older.replaceWithText ("older\n"));
    ASSERT_TRUE (older.setLastModificationTime (stamp - juce::RelativeTime::hours (1)));
    ASSERT_TRUE (older.moveFileTo (file));
    waitForChanges (2);
    EXPECT_TRUE (list->isFavourite ("older"));
    EXPECT_FALSE (list->isFavourite ("a"));
}

TEST_F (FavouritesListTest, OtherFilesAndSubfoldersAreIgnored)
{
    ASSERT_TRUE (file.replaceWithText ("a\n"));
    auto list = makeList();

    ASSERT_TRUE (folder.getChildFile ("other.txt").replaceWithText ("b\n"));
    ASSERT_TRUE (folder.getChildFile ("favourites.txt.bak").replaceWithText ("b\n"));
    const auto sub = folder.getChildFile ("sub/favourites.txt");
    ASSERT_TRUE (sub.create());
    ASSERT_TRUE (sub.replaceWithText ("b\n"));

    // The watcher reports in order: once this change is in, the others have been seen.
    rewrite (file, "a\nc\n");
    waitForChanges (1);

    EXPECT_EQ (onChangeCalls, 1);
    EXPECT_FALSE (list->isFavourite ("b"));
    EXPECT_TRUE (list->isFavourite ("c"));
}

TEST_F (FavouritesListTest, ADeletedFileChangesNothingUntilItIsBack)
{
    ASSERT_TRUE (file.replaceWithText ("a\nb\n"));
    auto list = makeList();

    // The rewrite is reported, but the file is gone by the time the list reads it.
    rewrite (file, "c\n");
    ASSERT_TRUE (file.deleteFile());
    runMessageLoopFor (300);

    EXPECT_EQ (onChangeCalls, 0);
    EXPECT_TRUE (list->isFavourite ("a"));
    EXPECT_TRUE (list->isFavourite ("b"));

    ASSERT_TRUE (file.replaceWithText ("z\n"));
    waitForChanges (1);
    EXPECT_TRUE (list->isFavourite ("z"));
    EXPECT_FALSE (list->isFavourite ("a"));
}
