#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velmarine_test;
using velmarine_utilities::FavouritesList;

namespace
{
/** A named pipe, and a watchdog for whoever reads it: a reader still waiting on it after a
    generous while gets an empty read, so that a test fails instead of hanging, and the watchdog
    says so. Watches the pipe under its final name, wherever it was made. */
class PipeWatchdog
{
public:
    PipeWatchdog (const juce::File& madeAt, const juce::File& finalName)
        : made (mkfifo (madeAt.getFullPathName().toRawUTF8(), 0600) == 0)
        , path (finalName.getFullPathName().toStdString())
        , watchdog ([this] { watch(); })
    {
    }

    ~PipeWatchdog()
    {
        done.signal();
        watchdog.join();
    }

    bool wasMade() const noexcept { return made; }

    /** Whether a reader was found waiting on the pipe. */
    bool hadToRelease() const noexcept { return released; }

private:
    void watch()
    {
        if (done.wait (5000))
            return;

        // A writer opening the pipe ends the reader's wait, and closing it ends the reader's read.
        // Opening without waiting succeeds only while a reader has the pipe open.
        while (! done.wait (20))
        {
            const auto writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat info
            {
            };

            if (writer >= 0 && fstat (writer, &info) == 0 && S_ISFIFO (info.st_mode))
                released = true;

            if (writer >= 0)
                ::close (writer);
        }
    }

    const bool made;
    const std::string path;
    std::atomic<bool> released { false };
    juce::WaitableEvent done;
    std::thread watchdog;
};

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

// Opening a pipe for reading waits for a writer: a pipe under the file's name reads as no file,
// whether it is there from the start or replaces the file later.
TEST_F (FavouritesListTest, APipeUnderTheFileNameReadsAsNoFile)
{
    {
        const PipeWatchdog pipe (file, file);
        ASSERT_TRUE (pipe.wasMade());
        const FavouritesList list (file);

        EXPECT_FALSE (pipe.hadToRelease());
        EXPECT_FALSE (list.isFavourite ("anything"));
    }

    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.replaceWithText ("a\n"));
    auto list = makeList();
    ASSERT_TRUE (list->isFavourite ("a"));

    // The list's own look at the pipe is the sign that it has seen the pipe take the file's place.
    const auto closes = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (inotify_add_watch (closes, folder.getFolder().getFullPathName().toRawUTF8(), IN_CLOSE_NOWRITE), 0);
    const auto listLookedAtThePipe = [&]
    {
        alignas (inotify_event) char buffer[4096];
        auto found = false;

        for (auto count = read (closes, buffer, sizeof (buffer)); count > 0;
             count = read (closes, buffer, sizeof (buffer)))
            for (ssize_t offset = 0; offset < count;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                found = found || (event->len > 0 && file.getFileName() == event->name);
                offset += (ssize_t) (sizeof (inotify_event) + event->len);
            }

        return found;
    };

    {
        const auto pipeFile = folder.getChildFile ("favourites.fifo");
        const PipeWatchdog pipe (pipeFile, file);
        ASSERT_TRUE (pipe.wasMade());
        ASSERT_EQ (::rename (pipeFile.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

        EXPECT_TRUE (runMessageLoopUntil (listLookedAtThePipe, 10000));
        EXPECT_FALSE (pipe.hadToRelease());
        EXPECT_TRUE (list->isFavourite ("a"));
        EXPECT_EQ (onChangeCalls, 0);
    }

    ::close (closes);

    // A regular file in the pipe's place is read again.
    const auto replacement = folder.getChildFile ("replacement.tmp");
    ASSERT_TRUE (replacement.replaceWithText ("b\n"));
    ASSERT_EQ (::rename (replacement.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    waitForChanges (1);
    EXPECT_TRUE (list->isFavourite ("b"));
    EXPECT_FALSE (list->isFavourite ("a"));
}

// The folder is watched before the file is first read, so a replacement that lands while the
// list reads is followed. A permission watch holds the list's first opening of the file until the
// replacement is in place: the read sees the file as it was, and only the watch can tell of the
// new one. Permission watches need the administrator's capability, which the suite runs with.
TEST_F (FavouritesListTest, AReplacementDuringTheFirstReadIsFollowed)
{
    ASSERT_TRUE (file.replaceWithText ("old\n"));
    const auto replacement = folder.getChildFile ("replacement.tmp");
    ASSERT_TRUE (replacement.replaceWithText ("new\n"));

    const auto permissions = fanotify_init (FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);

    if (permissions < 0)
        GTEST_SKIP() << "no permission watches here: " << std::strerror (errno);

    ASSERT_EQ (
        fanotify_mark (permissions, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.getFullPathName().toRawUTF8()), 0);

    std::atomic<bool> replacedWhileHeld { false };
    std::thread holder (
        [&]
        {
            pollfd descriptor { permissions, POLLIN, 0 };
            fanotify_event_metadata event {};

            if (poll (&descriptor, 1, 10000) == 1 && read (permissions, &event, sizeof (event)) == sizeof (event))
            {
                replacedWhileHeld = (event.mask & FAN_OPEN_PERM) != 0
                    && ::rename (replacement.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
                const fanotify_response allow { event.fd, FAN_ALLOW };
                [[maybe_unused]] const auto written = write (permissions, &allow, sizeof (allow));
                ::close (event.fd);
            }

            // Closing the watch lets every opening through.
            ::close (permissions);
        });

    auto list = makeList();
    holder.join();

    ASSERT_TRUE (replacedWhileHeld);
    EXPECT_TRUE (list->isFavourite ("old"));
    waitForChanges (1);
    EXPECT_TRUE (list->isFavourite ("new"));
    EXPECT_FALSE (list->isFavourite ("old"));
}
