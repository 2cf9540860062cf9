/*
 * Tests Downloader against a local HTTP service whose files route can be set to misbehave: error
 * statuses, bodies cut short, stalls, drips, delays, chunked or connection-ended lengths. Each
 * download goes through the fixture's start, whose completion writes its outcome into atomics of a
 * shared Completion, and the test thread then runs the message loop until that completion has been
 * seen. The checks are whether it succeeded, that it was called once, the progress it ended with,
 * that the bytes match GeneratedContent, and that the folder holds nothing but the destination.
 * The fixture sets a 1000 ms stall time-out; tests that need a transfer to hang until cancelled or
 * stopped raise it.
 */
#include "engine/Downloader.h"

#include "engine/PartialFile.h"
#include "services/GeneratedContent.h"
#include "services/LocalServices.h"
#include "services/Routes.h"
#include "support/LinkKinds.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using velmarine_services::Fault;
using velmarine_services::LocalServices;
using velmarine_test::runMessageLoopUntil;

namespace
{
// What one download's completion said. The task publishes its last progress before it completes,
// so once the completion has been seen its handle shows the progress the download ended with.
struct Completion
{
    // Set last by the completion, after success and calls; with these sequentially consistent
    // atomics, a reader that sees it true also sees the other two values.
    std::atomic<bool> called { false };
    std::atomic<bool> success { false };
    // Counts how many times the completion ran; every test that checks it expects exactly one call
    // per download.
    std::atomic<int> calls { 0 };
    // Not atomic: start stores it on the test thread after startDownload returns, so only the test
    // thread may read it.
    std::shared_ptr<velmarine_utilities::TaskHandle> handle;

    // Dereferences handle, so it is only valid once start has stored it.
    double progressAtCompletion() const { return handle->progress.load(); }
};

class DownloaderTest : public ::testing::Test
{
protected:
    // A short stall time-out makes the "stalled" case fail within about a second instead of
    // hanging the test.
    DownloaderTest() { downloader->timeouts.stallMs = 1000; }

    // Returns the task so tests can cancel it or watch its progress while the download runs.
    std::shared_ptr<velmarine_utilities::TaskHandle> start (
        const juce::URL& url, const juce::File& destination, std::shared_ptr<Completion> completion)
    {
        // The completion runs on the runner thread and may come before startDownload returns, so it
        // touches only atomics; the handle is read on this thread once the completion has been seen.
        auto task = downloader->startDownload (destination.getFileName(), url, destination,
            [completion] (bool success)
            {
                completion->success = success;
                ++completion->calls;
                completion->called = true;
            });
        // Stored only after startDownload returns, which may be after the completion has already
        // run; the lambda therefore never reads handle.
        completion->handle = task;
        return task;
    }

    std::shared_ptr<Completion> download (const juce::URL& url, const juce::File& destination)
    {
        // Shared ownership: the lambda holds its own copy, so the Completion stays alive while the
        // runner thread can still call it.
        auto completion = std::make_shared<Completion>();
        start (url, destination, completion);
        // EXPECT rather than ASSERT: if the 20000 ms wait runs out, the failure is recorded but
        // the completion is still returned, so the later checks report the state it reached.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return completion->called.load(); }, 20000));
        return completion;
    }

    juce::File destination (const juce::String& name) const { return folder.getChildFile (name); }

    // Only the destination may be left in the folder: no temporary file survives a download.
    juce::StringArray folderContents() const
    {
        juce::StringArray names;

        // Not recursive, but files and folders both count, so a leftover temporary file or
        // directory shows up in the list.
        for (const auto& file : folder.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (file.getFileName());

        // Case-sensitive sort, so comparing the result with a literal list does not depend on the
        // order the file system lists entries in.
        names.sort (false);
        return names;
    }

    // The running download's partial file, or nothing yet.
    juce::File findPartialFile() const
    {
        for (const auto& file : folder.getFolder().findChildFiles (juce::File::findFiles, false))
            if (PartialFile::isPartialFileName (file.getFileName()))
                return file;

        // A default File, so callers can test existsAsFile on the result.
        return {};
    }

    static bool holdsGeneratedContent (const juce::File& file, const juce::String& name, juce::int64 size)
    {
        juce::MemoryBlock bytes;
        // The size check comes first: a file that is too short or too long fails before its bytes
        // are compared with GeneratedContent's for the same name and size.
        return file.loadFileAsData (bytes) && (juce::int64) bytes.getSize() == size
            && bytes == velmarine_services::GeneratedContent::get (name, 0, (size_t) size);
    }

    // Members are destroyed in reverse order: the downloader goes first, then the folder, then the
    // service, so no download is still writing when the folder is removed.
    LocalServices services;
    velmarine_test::ScopedTemporaryFolder folder;
    std::unique_ptr<Downloader> downloader = std::make_unique<Downloader>();
};

// 3 * 1048576 + 17 = 3145745 bytes, three times the 1 MiB limit set in
// AFileThatCannotBeWrittenWholeFails.
constexpr juce::int64 fileSize = 3 * 1024 * 1024 + 17;
} // namespace

// Each case puts one fault on the files route, downloads the same file name, and checks the
// outcome and what is left in the folder.
TEST_F (DownloaderTest, OutcomeOfEachServerBehaviour)
{
    struct Case
    {
        const char* what;
        Fault fault;
        bool succeeds;
    };

    // Starts from a default Fault and lets a lambda change only the fields that case differs in.
    auto fault = [] (auto change)
    {
        Fault result;
        change (result);
        return result;
    };

    // Only three cases succeed: the plain whole file, and the two where no length is announced but
    // the body arrives complete.
    const Case cases[] = {
        { "whole file", Fault {}, true },
        { "not found",
            fault (
                [] (Fault& f)
                {
                    f.status = 404;
                    f.body = "<html>Not Found</html>";
                }),
            false },
        { "server error",
            fault (
                [] (Fault& f)
                {
                    f.status = 500;
                    f.body = "Internal error";
                }),
            false },
        // No body to refuse: only the status tells the failure.
        { "server error without a body",
            fault (
                [] (Fault& f)
                {
                    f.status = 503;
                    f.body = "";
                }),
            false },
        { "forbidden without a body",
            fault (
                [] (Fault& f)
                {
                    f.status = 403;
                    f.body = "";
                }),
            false },
        { "redirect without target",
            fault (
                [] (Fault& f)
                {
                    f.status = 302;
                    f.body = "moved";
                }),
            false },
        { "cut short", fault ([] (Fault& f) { f.cutAfterBytes = 100000; }), false },
        { "cut short, chunked",
            fault (
                [] (Fault& f)
                {
                    // Chunked and cut off at 100000 bytes: no length was announced, yet a body
                    // that stops early must still fail.
                    f.cutAfterBytes = 100000;
                    f.length = Fault::Length::chunked;
                }),
            false },
        { "stalled", fault ([] (Fault& f) { f.stallAfterBytes = 100000; }), false },
        { "unknown length, chunked", fault ([] (Fault& f) { f.length = Fault::Length::chunked; }), true },
        { "unknown length, ends with the connection",
            fault ([] (Fault& f) { f.length = Fault::Length::closeDelimited; }), true },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        // Replaces whatever fault the route had, so each case sees only its own behaviour.
        services.setFault (velmarine_services::Routes::files, testCase.fault);
        const auto file = destination ("product.bin");

        const auto completion = download (services.getFileURL ("product.bin", fileSize), file);

        EXPECT_EQ (completion->success.load(), testCase.succeeds);
        // Exactly one call, on failure as well as on success.
        EXPECT_EQ (completion->calls.load(), 1);

        if (testCase.succeeds)
        {
            EXPECT_TRUE (holdsGeneratedContent (file, "product.bin", fileSize));
            // Exactly 1.0, not merely close to it.
            EXPECT_EQ (completion->progressAtCompletion(), 1.0);
            EXPECT_EQ (folderContents(), juce::StringArray { "product.bin" });
        }
        else
        {
            EXPECT_FALSE (file.exists());
            // A failed download never reports full progress.
            EXPECT_LT (completion->progressAtCompletion(), 1.0);
            // On failure the message lists the names left behind.
            EXPECT_TRUE (folderContents().isEmpty()) << folderContents().joinIntoString (", ");
        }

        // Removing the file and the fault resets the state, so the next case does not start with
        // an existing destination or with the previous misbehaviour.
        file.deleteFile();
        services.clearFaults();
    }
}

// Nothing listens at the refused base URL; the download must fail without creating anything in the
// folder.
TEST_F (DownloaderTest, RefusedConnectionFails)
{
    const auto file = destination ("refused.bin");
    const auto completion = download (juce::URL (services.getRefusedBaseURL() + "/files/refused.bin"), file);
    EXPECT_FALSE (completion->success.load());
    EXPECT_TRUE (folderContents().isEmpty());
}

// An empty body gives progress 1.0 whether its zero length was announced or chunked, and the file
// is created with size 0.
TEST_F (DownloaderTest, EmptyFileSucceedsWithProgressOneAndZeroLengthIsNoFraction)
{
    for (const auto length : { Fault::Length::announced, Fault::Length::chunked })
    {
        Fault fault;
        fault.length = length;
        services.setFault (velmarine_services::Routes::files, fault);
        const auto file = destination ("empty.bin");

        const auto completion = download (services.getFileURL ("empty.bin", 0), file);

        EXPECT_TRUE (completion->success.load());
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getSize(), 0);
        EXPECT_EQ (completion->progressAtCompletion(), 1.0);
        file.deleteFile();
    }
}

TEST_F (DownloaderTest, ProgressIsAFractionWithKnownLengthAndIndeterminateWithout)
{
    for (const auto length : { Fault::Length::announced, Fault::Length::chunked })
    {
        Fault slow;
        // At 400000 bytes per second, the 1000000-byte file takes about 2.5 s, long enough to
        // catch the progress midway.
        slow.bytesPerSecond = 400000;
        slow.length = length;
        services.setFault (velmarine_services::Routes::files, slow);

        auto completion = std::make_shared<Completion>();
        const auto task = start (services.getFileURL ("slow.bin", 1000000), destination ("slow.bin"), completion);

        // Also stops if the completion comes first, so an early end fails the checks below instead
        // of hanging the wait.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return task->progress != 0.0 || completion->called; }));
        const double midway = task->progress;

        // With an announced length, progress is a fraction strictly between 0 and 1; chunked gives
        // no length, so it is expected to be negative.
        if (length == Fault::Length::announced)
            EXPECT_TRUE (midway > 0.0 && midway < 1.0) << midway;
        else
            EXPECT_LT (midway, 0.0);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return completion->called.load(); }, 20000));
        EXPECT_TRUE (completion->success.load());
        // Whatever was reported midway, a finished download ends at exactly 1.0.
        EXPECT_EQ (task->progress.load(), 1.0);
        destination ("slow.bin").deleteFile();
    }
}

TEST_F (DownloaderTest, ExistingDestinationFileIsReplaced)
{
    const auto file = destination ("product.bin");
    // The old text is shorter than 1000 bytes; holdsGeneratedContent also checks the size, so any
    // old bytes left over or any truncation would fail.
    ASSERT_TRUE (file.replaceWithText ("an older download, longer than nothing"));

    const auto completion = download (services.getFileURL ("product.bin", 1000), file);

    EXPECT_TRUE (completion->success.load());
    EXPECT_TRUE (holdsGeneratedContent (file, "product.bin", 1000));
}

TEST_F (DownloaderTest, FailsWhenTheDestinationCannotBeReplaced)
{
    // A folder in the destination's place: the finished file cannot be put there.
    const auto file = destination ("product.bin");
    ASSERT_TRUE (file.createDirectory());
    // A file inside the folder shows that the existing folder is left whole, not emptied or
    // replaced.
    ASSERT_TRUE (file.getChildFile ("inside").replaceWithText ("keep"));

    const auto completion = download (services.getFileURL ("product.bin", 1000), file);

    EXPECT_FALSE (completion->success.load());
    EXPECT_LT (completion->progressAtCompletion(), 1.0);
    EXPECT_EQ (file.getChildFile ("inside").loadFileAsString(), "keep");
    // The folder is still there and no temporary file is left beside it.
    EXPECT_EQ (folderContents(), juce::StringArray { "product.bin" });
}

TEST_F (DownloaderTest, DownloadsRunOneAfterAnotherAndACancelledQueuedOneFails)
{
    Fault slow;
    // 2000000 bytes per second gives each 500000-byte file about 0.25 s.
    slow.bytesPerSecond = 2000000;
    services.setFault (velmarine_services::Routes::files, slow);

    auto first = std::make_shared<Completion>();
    auto second = std::make_shared<Completion>();
    start (services.getFileURL ("first.bin", 500000), destination ("first.bin"), first);
    const auto secondTask = start (services.getFileURL ("second.bin", 500000), destination ("second.bin"), second);

    // The second is queued behind the first, so it has no progress yet; cancelling it before it
    // starts must still end it with a failed completion.
    EXPECT_EQ (secondTask->progress.load(), 0.0);
    secondTask->cancelled = true;

    // Waits only for the second, yet the first must be finished by then, which shows the queue
    // runs them in order.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return second->called.load(); }, 20000));
    EXPECT_TRUE (first->called.load());
    EXPECT_TRUE (first->success.load());
    EXPECT_FALSE (second->success.load());
    EXPECT_EQ (folderContents(), juce::StringArray { "first.bin" });
}

TEST_F (DownloaderTest, CancelTakesEffectPromptlyWhileStalledOrWaitingForAnAnswer)
{
    Fault stalled;
    stalled.stallAfterBytes = 5000;
    Fault silent;
    silent.delayMs = 60000;
    // Stall time-out raised to 60 s, so within the test's window only the cancel can end either
    // transfer.
    downloader->timeouts.stallMs = 60000;

    for (const auto& fault : { stalled, silent })
    {
        services.setFault (velmarine_services::Routes::files, fault);
        auto completion = std::make_shared<Completion>();
        const auto task = start (services.getFileURL ("hanging.bin", 100000), destination ("hanging.bin"), completion);

        // Let the transfer reach its hanging point first.
        velmarine_test::runMessageLoopFor (500);
        // Still running after 500 ms: the transfer really hangs, and it does not fail by some
        // other route first.
        ASSERT_FALSE (completion->called.load());

        // High-resolution millisecond counter, used to time how long the cancel takes to end the
        // download.
        const auto cancelledAt = juce::Time::getMillisecondCounterHiRes();
        task->cancelled = true;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return completion->called.load(); }, 5000));

        // A bounded wait is the behaviour here: a fraction of a second, with a wide margin.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - cancelledAt, 1000.0);
        EXPECT_FALSE (completion->success.load());
        EXPECT_TRUE (folderContents().isEmpty());
        services.clearFaults();
    }
}

TEST_F (DownloaderTest, StoppingTheRunnerEndsARunningDownloadWithoutKillingTheThread)
{
    Fault stalled;
    stalled.stallAfterBytes = 5000;
    services.setFault (velmarine_services::Routes::files, stalled);
    downloader->timeouts.stallMs = 60000;

    auto running = std::make_shared<Completion>();
    auto queued = std::make_shared<Completion>();
    start (services.getFileURL ("running.bin", 100000), destination ("running.bin"), running);
    start (services.getFileURL ("queued.bin", 100000), destination ("queued.bin"), queued);
    velmarine_test::runMessageLoopFor (500);

    const auto stoppingAt = juce::Time::getMillisecondCounterHiRes();
    // Destroys the downloader while the first download stalls and the second waits in the queue.
    downloader.reset();

    // The runner waits up to 5000 ms before it kills its thread; it must never come to that.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - stoppingAt, 1000.0);
    EXPECT_TRUE (running->called.load());
    EXPECT_FALSE (running->success.load());
    // A queued download dropped when the runner stops gets no completion at all.
    EXPECT_FALSE (queued->called.load());
    EXPECT_TRUE (folderContents().isEmpty());
}

TEST_F (DownloaderTest, ASilentServerTimesOut)
{
    Fault silent;
    silent.delayMs = 60000;
    services.setFault (velmarine_services::Routes::files, silent);
    // Silent for 60 s against a 1000 ms stall time-out, so the download fails once the time-out
    // runs out.
    downloader->timeouts.stallMs = 1000;

    const auto completion = download (services.getFileURL ("silent.bin", 1000), destination ("silent.bin"));
    EXPECT_FALSE (completion->success.load());
}

// A byte now and then keeps clear of the stall time-out, but not of the least speed: the download
// fails and the one queued behind it runs.
TEST_F (DownloaderTest, ADrippingDownloadFailsAndTheQueueMovesOn)
{
    // The drip fault is set on the files route with "drip" appended; queued.bin uses the plain
    // route and is expected to download normally.
    services.setFault (velmarine_services::Routes::files + juce::String ("drip"), Fault::drip (300));
    // A 2000 ms low-speed window makes the dripping download fail within seconds.
    downloader->timeouts.lowSpeedWindowMs = 2000;

    auto dripping = std::make_shared<Completion>();
    auto queued = std::make_shared<Completion>();
    start (services.getFileURL ("drip.bin", 100000), destination ("drip.bin"), dripping);
    start (services.getFileURL ("queued.bin", 100000), destination ("queued.bin"), queued);

    // Only catches a hang: the drip would take eight hours.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return queued->called.load(); }, 20000));
    EXPECT_TRUE (dripping->called.load());
    EXPECT_FALSE (dripping->success.load());
    EXPECT_TRUE (queued->success.load());
    // Only the queued file is left; the dripping one leaves no partial file behind.
    EXPECT_EQ (folderContents(), juce::StringArray { "queued.bin" });
}

TEST_F (DownloaderTest, AFileThatCannotBeWrittenWholeFails)
{
    const auto file = destination ("product.bin");
    // Limits file size to 1 MiB, well below the 3145745 bytes, so writing fails partway through.
    const velmarine_test::ScopedFileSizeLimit fullDisk (1024 * 1024);

    const auto completion = download (services.getFileURL ("product.bin", fileSize), file);

    EXPECT_FALSE (completion->success.load());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (folderContents().isEmpty()) << folderContents().joinIntoString (", ");
}

// Whoever else may write in the download folder puts a link to another file in the partial file's
// place once the request has gone out, before any of the body has come: the body still goes into
// the file the download made, the other file stays as it was, and the download fails instead of
// putting it in place.
TEST_F (DownloaderTest, ALinkInThePartialFilesPlaceIsNotWrittenThroughNorPutInPlace)
{
    // Stall time-out raised, so the transfer held back by the fault does not time out while the
    // link is being put in place.
    downloader->timeouts.stallMs = 60000;

    for (const auto& [kind, makeLink] : velmarine_test::linkKinds)
    {
        SCOPED_TRACE (kind);
        const velmarine_test::ScopedTemporaryFolder elsewhere;
        const auto theirs = elsewhere.getChildFile ("theirs.txt");
        const auto movedAside = destination ("moved aside");
        const auto file = destination ("product.bin");
        ASSERT_TRUE (theirs.replaceWithText ("another user's file"));

        Fault held;
        // The server sends no body until clearFaults, which keeps the download waiting between the
        // request and the first byte.
        held.stallAfterBytes = 0;
        services.setFault (velmarine_services::Routes::files, held);
        services.clearRequests();
        auto completion = std::make_shared<Completion>();
        start (services.getFileURL ("product.bin", fileSize), file, completion);

        // Once the request has reached the server, the partial file already exists.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! services.getRequests().empty(); }));
        const auto partial = findPartialFile();
        ASSERT_TRUE (partial.existsAsFile());
        // Moves the download's own partial file aside; the test expects the body to arrive in this
        // moved file.
        ASSERT_EQ (rename (partial.getFullPathName().toRawUTF8(), movedAside.getFullPathName().toRawUTF8()), 0);
        // The link kind's function makes a link at the partial file's path pointing to theirs, and
        // returns 0 on success.
        ASSERT_EQ (makeLink (theirs, partial), 0);
        // Lets the held body flow now that the link is in place.
        services.clearFaults();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return completion->called.load(); }, 20000));

        EXPECT_FALSE (completion->success.load());
        EXPECT_TRUE (holdsGeneratedContent (movedAside, "product.bin", fileSize));
        // On failure the message reports the other file's size, which shows whether it was written
        // through.
        EXPECT_TRUE (theirs.loadFileAsString() == "another user's file") << theirs.getSize() << " bytes now";
        EXPECT_FALSE (file.exists());

        movedAside.deleteFile();
        partial.deleteFile();
    }
}
