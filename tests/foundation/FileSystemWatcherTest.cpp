/*
 * Tests the file system watcher with a fixture that watches a fresh temporary folder and records
 * each notification as a string. Each test can then compare the order and kinds of calls with an
 * expected list. Calls reach the recorder only while the message loop runs, so every check first
 * drives the loop through deliveredCalls or runMessageLoopUntil. The free-standing tests time how
 * long removing folders and destroying the watcher take, and let listeners destroy the watcher
 * from inside a callback.
 */
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
/** Writes down every notification as "folder" or "<file name> <kind>". */
struct Recorder : FileSystemWatcher::Listener
{
    void folderChanged (const juce::File&) override { calls.add ("folder"); }

    void fileChanged (const juce::File& file, FileSystemWatcher::EventKind kind) override
    {
        // Indexed by the kind's value, so the order of these names has to match the order of
        // EventKind's enumerators.
        static const char* const kindNames[] = { "created", "deleted", "updated", "renamedFrom", "renamedTo" };
        calls.add (file.getFileName() + " " + kindNames[kind]);
        files.add (file);
    }

    juce::StringArray calls;
    juce::Array<juce::File> files;
};

class FileSystemWatcherTest : public testing::Test
{
protected:
    FileSystemWatcherTest()
    {
        watcher.addListener (&recorder);
        watcher.addFolder (folder.getFolder());
    }

    /** Lets the watcher's thread read what the kernel has, then delivers it. */
    juce::StringArray deliveredCalls (int expectedCount)
    {
        // Waits until at least expectedCount calls have arrived, then runs the loop another 100 ms
        // so that any surplus calls also arrive and make the comparison fail.
        runMessageLoopUntil ([&] { return recorder.calls.size() >= expectedCount; });
        runMessageLoopFor (100);
        return recorder.calls;
    }

    // Declared first so the folder exists before the constructor passes it to addFolder, and is
    // deleted only after the watcher is destroyed.
    ScopedTemporaryFolder folder;
    FileSystemWatcher watcher;
    Recorder recorder;
};

// Uses the high-resolution millisecond counter, so the result is the fractional elapsed time of
// one call.
double millisecondsToRun (const std::function<void()>& function)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    function();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

TEST_F (FileSystemWatcherTest, ReportsCreationWithTheFullPathAfterTheFolder)
{
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());

    // A creation is expected to give a folder call first and then the file call.
    EXPECT_EQ (deliveredCalls (2), (juce::StringArray { "folder", "sub created" }));
    EXPECT_EQ (recorder.files.getFirst(), folder.getChildFile ("sub"));
    // Checks the path is the watched folder's full path joined with the name, not a relative one.
    EXPECT_EQ (recorder.files.getFirst().getFullPathName(), folder.getFolder().getFullPathName() + "/sub");
}

TEST_F (FileSystemWatcherTest, ChangesStillWaitingAreReportedOncePerKind)
{
    // Nothing is delivered until the message loop runs.
    const auto sub = folder.getChildFile ("sub");

    // Two creations and two deletions make four changes before the loop runs, but only three calls
    // are expected, so repeats of one kind for one file are merged while they wait.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (sub.createDirectory());
        ASSERT_TRUE (sub.deleteFile());
    }

    // Gives the watcher's thread time to read all four changes before any of them is delivered.
    juce::Thread::sleep (200);
    EXPECT_EQ (deliveredCalls (3), (juce::StringArray { "folder", "sub created", "sub deleted" }));
}

TEST_F (FileSystemWatcherTest, ReportsRenamesAndDeletions)
{
    // The files exist before the watch starts, so only the changes under test are seen.
    FileSystemWatcher lateWatcher;
    Recorder lateRecorder;
    const auto a = folder.getChildFile ("a");
    const auto c = folder.getChildFile ("c");
    ASSERT_TRUE (a.replaceWithText ("a") && c.replaceWithText ("c"));
    lateWatcher.addListener (&lateRecorder);
    lateWatcher.addFolder (folder.getFolder());

    ASSERT_TRUE (a.moveFileTo (folder.getChildFile ("b")));
    ASSERT_TRUE (c.deleteFile());

    runMessageLoopUntil ([&] { return lateRecorder.calls.contains ("c deleted"); });
    // Removed because how many folder calls these three changes produce is not part of the check.
    lateRecorder.calls.removeString ("folder");
    EXPECT_EQ (lateRecorder.calls, (juce::StringArray { "a renamedFrom", "b renamedTo", "c deleted" }));
}

TEST_F (FileSystemWatcherTest, ReportsAFileRewrittenInPlaceAsUpdated)
{
    const auto favourites = folder.getChildFile ("favourites.txt");
    ASSERT_TRUE (favourites.replaceWithText ("one\n"));
    deliveredCalls (1);
    recorder.calls.clear();

    {
        juce::FileOutputStream stream (favourites);
        ASSERT_TRUE (stream.openedOk());
        stream.setPosition (0);
        stream.truncate();
        stream.writeText ("one\ntwo\n", false, false, "\n");
    }

    EXPECT_EQ (deliveredCalls (2), (juce::StringArray { "folder", "favourites.txt updated" }));
    EXPECT_EQ (favourites.loadFileAsString(), "one\ntwo\n");
}

TEST_F (FileSystemWatcherTest, AFolderAddedTwiceReportsEverythingTwice)
{
    // The second watch of the same folder reports each change again, and removeFolder takes away
    // only one of the two watches, as the single pair expected afterwards shows.
    watcher.addFolder (folder.getFolder());
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());

    EXPECT_EQ (deliveredCalls (4), (juce::StringArray { "folder", "sub created", "folder", "sub created" }));

    watcher.removeFolder (folder.getFolder());
    recorder.calls.clear();
    ASSERT_TRUE (folder.getChildFile ("sub").deleteFile());
    EXPECT_EQ (deliveredCalls (2), (juce::StringArray { "folder", "sub deleted" }));
}

TEST (FileSystemWatcher, StopsPromptlyWhateverBecameOfTheFolder)
{
    // A stopped watch that waited for its thread would take the whole second it may wait.
    const double promptMs = 900.0;
    ScopedTemporaryFolder parent;
    const auto missing = parent.getChildFile ("missing");
    const auto deleted = parent.getChildFile ("deleted");
    const auto moved = parent.getChildFile ("moved");
    const auto kept = parent.getChildFile ("kept");

    for (const auto& folder : { deleted, moved, kept })
        ASSERT_TRUE (folder.createDirectory());

    auto watcher = std::make_unique<FileSystemWatcher>();

    // Each of the four is added twice, so the single removeFolder per name below leaves the second
    // watches for the destructor.
    for (const auto& folder : { missing, deleted, moved, kept, missing, deleted, moved, kept })
        watcher->addFolder (folder);

    // Lets the watches start before one folder is deleted and another moved.
    juce::Thread::sleep (100);
    ASSERT_TRUE (deleted.deleteRecursively());
    ASSERT_TRUE (moved.moveFileTo (parent.getChildFile ("moved elsewhere")));
    runMessageLoopFor (100);

    // Each removal is timed on its own so that a failure names the slow folder.
    for (const auto& folder : { missing, deleted, moved, kept })
        EXPECT_LT (millisecondsToRun ([&] { watcher->removeFolder (folder); }), promptMs) << folder.getFileName();

    // The four left, one of each kind.
    EXPECT_LT (millisecondsToRun ([&] { watcher.reset(); }), promptMs);
}

TEST (FileSystemWatcher, ListenersMayStopTheWatchingWhileBeingTold)
{
    ScopedTemporaryFolder folder;
    auto watcher = std::make_unique<FileSystemWatcher>();

    struct Destroyer : FileSystemWatcher::Listener
    {
        void fileChanged (const juce::File&, FileSystemWatcher::EventKind) override
        {
            ++calls;
            // Both listeners reset the same pointer. Destroying the watcher during the first call
            // must stop every later listener and queued change from being told, so exactly one
            // call is counted.
            owner.reset();
        }

        explicit Destroyer (std::unique_ptr<FileSystemWatcher>& ownerToReset)
            : owner (ownerToReset)
        {
        }

        std::unique_ptr<FileSystemWatcher>& owner;
        int calls = 0;
    } first (watcher), second (watcher);

    watcher->addListener (&first);
    watcher->addListener (&second);
    watcher->addFolder (folder.getFolder());
    ASSERT_TRUE (folder.getChildFile ("a").createDirectory());
    // A second change gives the watcher more to deliver, so any call made after the destruction
    // would show in the count.
    ASSERT_TRUE (folder.getChildFile ("b").createDirectory());

    EXPECT_TRUE (runMessageLoopUntil ([&] { return watcher == nullptr; }));
    // Runs the loop a little longer so any call still queued would arrive before the count is
    // checked.
    runMessageLoopFor (100);
    EXPECT_EQ (first.calls + second.calls, 1);
}
