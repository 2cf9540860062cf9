/*
 * Tests downloadProduct and downloadProductWithID against the local services through
 * ProductDownloadFixture. Each test adds products, starts downloads, and runs the message loop
 * until each download ends. It then checks the product's DOWNLOAD record, the task list and the
 * files in the download folder. The cases cover folder choice, cleaning up names from the URL,
 * restarts and replacement, size bounds against a product's listing, shared-state lifetime and an
 * unwritable folder.
 */
#include "ApplicationInfo.h"
#include "engine/DownloadFolders.h"
#include "app/engine/ProductDownloadFixture.h"

#include "support/JucePrinters.h"
#include "support/OtherUser.h"

#include <unistd.h>

class ProductDownloads : public ProductDownloadFixture
{
};

// The record holds the destination path, the status "downloading" and the task handle, which is
// the only task in the list. destinationFiles is keyed by the product's name, which is its id plus
// " product".
TEST_F (ProductDownloads, ADownloadIsRecordedUnderItsProductWithItsHandle)
{
    auto product = startProductDownload ("VMShoreline", "Shoreline Strings Setup.deb");
    const auto download = getDownload (product);
    const auto destination = downloadFolder.getChildFile ("Shoreline Strings Setup.deb");

    ASSERT_TRUE (download.isValid());
    EXPECT_EQ (download[IDs::file].toString(), destination.getFullPathName());
    EXPECT_EQ (download[IDs::status].toString(), "downloading");
    EXPECT_EQ (shared->downloader.destinationFiles["VMShoreline product"], destination);

    const auto task = getTask (download);
    ASSERT_NE (task, nullptr);
    EXPECT_EQ (task->name, "VMShoreline product");
    ASSERT_EQ (shared->downloader.taskList.getTasks().size(), 1u);
    EXPECT_EQ (shared->downloader.taskList.getTasks()[0], task);

    ASSERT_TRUE (waitForCompletion (product));
    EXPECT_TRUE (destination.existsAsFile());
}

TEST_F (ProductDownloads, ByIdentifier)
{
    addProduct ("VMDrift", "drift.deb");
    EXPECT_TRUE (downloadProductWithID (shared->downloader, shared->downloadsState, "VMDrift").wasOk());

    // The lookup is case-sensitive: "vmdrift" does not find "VMDrift".
    const auto unknown = downloadProductWithID (shared->downloader, shared->downloadsState, "vmdrift");
    EXPECT_EQ (unknown.getErrorMessage(), "Unable to find download for product.");
}

TEST_F (ProductDownloads, DownloadFolderComesFromTheSettingsElseTheDefaultElseTheTemporaryFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Creates ~/Downloads so that the case with no setting has a default folder to fall back on.
    ASSERT_TRUE (home.getChildFile ("Downloads").createDirectory());
    const auto aFile = downloadFolder.getChildFile ("a file");
    ASSERT_TRUE (aFile.replaceWithText ("not a folder"));

    // An existing folder is used as it is, and no setting gives ~/Downloads. A missing folder, a
    // plain file, a relative path or an empty string all fall back to the temporary folder.
    const std::pair<juce::var, juce::File> cases[] = {
        { downloadFolder.getFolder().getFullPathName(), downloadFolder.getFolder() },
        { juce::var(), home.getChildFile ("Downloads") },
        { downloadFolder.getChildFile ("missing").getFullPathName(), temporary },
        { aFile.getFullPathName(), temporary },
        { "relative/folder", temporary },
        { "", temporary },
    };

    for (const auto& [location, expectedFolder] : cases)
    {
        SCOPED_TRACE (location.toString());

        // A void value stands for no setting at all, which is removed rather than set, because the
        // empty string is a case of its own.
        if (location.isVoid())
            shared->downloadsState.settings->removeProperty (IDs::downloadLocation);
        else
            setDownloadLocation (location);

        auto product = startProductDownload ("VMKeel", "keel.deb");
        EXPECT_EQ (juce::File (getDownload (product)[IDs::file].toString()), expectedFolder.getChildFile ("keel.deb"));
        ASSERT_TRUE (waitForCompletion (product));
        // Removing the saved file and the product means the next case starts with no existing
        // destination and no second VMKeel product.
        expectedFolder.getChildFile ("keel.deb").deleteFile();
        products.removeChild (product, nullptr);
    }
}

TEST_F (ProductDownloads, HostileFileNamesStayInTheDownloadFolder)
{
    // A folder entry holds at most 255 bytes, and the temporary file beside the destination needs
    // room for its suffix: long names are shortened to 200 bytes, keeping their extension.
    const auto longName = juce::String::repeatedString ("L", 250);
    // Each repetition here is two bytes in UTF-8. That makes 300 bytes, which are cut at a
    // character boundary to 98 characters, 196 bytes, plus ".pdf", 200 in all. The plain name is
    // 254 bytes, cut to 196 plus ".deb".
    const auto longWideName = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150);
    const auto longWideNameEscaped = juce::String::repeatedString ("%C3%A9", 150);

    // A path that climbs out of the folder keeps only its last part, an escaped leading character
    // and a lone "~" become underscores, and the two long names are shortened.
    const std::pair<juce::String, juce::String> cases[] = {
        { "..%2F..%2Fescaped.deb", "escaped.deb" },
        { "%24(touch pwned).pdf", "_(touch pwned).pdf" },
        { "~", "_" },
        { longName + ".deb", longName.substring (0, 196) + ".deb" },
        { longWideNameEscaped + ".pdf", longWideName.substring (0, 98) + ".pdf" },
    };

    for (const auto& [urlName, savedName] : cases)
    {
        SCOPED_TRACE (urlName);
        juce::ValueTree product (IDs::PRODUCT);
        product.setProperty (IDs::id, "VMHostile", nullptr);
        // The URL is put together by hand so that the escaped name reaches the downloader exactly
        // as written.
        product.setProperty ("linuxURL64", services.getBaseURL() + "/files/" + urlName + "?size=100", nullptr);
        products.appendChild (product, nullptr);

        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));
        EXPECT_EQ (
            getDownload (product)[IDs::file].toString(), downloadFolder.getChildFile (savedName).getFullPathName());
        EXPECT_TRUE (downloadFolder.getChildFile (savedName).existsAsFile());
        products.removeChild (product, nullptr);
    }
}

TEST_F (ProductDownloads, StartingAgainReplacesTheRecordAndBothDownloadsRun)
{
    // At 400000 bytes a second, 100000 bytes take about a quarter of a second, so the second start
    // happens while the first download runs.
    slowDownFiles (400000);
    auto product = startProductDownload ("VMBeacon", "beacon.deb", 100000);
    const auto first = getDownload (product);
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    const auto second = getDownload (product);

    // The first record is detached from the product and replaced, leaving one DOWNLOAD child.
    EXPECT_FALSE (first.getParent().isValid());
    EXPECT_NE (first, second);
    EXPECT_EQ (product.getNumChildren(), 1);

    const auto firstTask = getTask (first);
    ASSERT_TRUE (waitForCompletion (product));
    // The first task still reaches 1.0, so starting again does not cancel it.
    EXPECT_EQ (firstTask->progress.load(), 1.0);
    EXPECT_TRUE (downloadFolder.getChildFile ("beacon.deb").existsAsFile());
}

TEST_F (ProductDownloads, ExistingFileAtTheDestinationIsReplaced)
{
    const auto destination = downloadFolder.getChildFile ("tidewater.deb");
    ASSERT_TRUE (destination.replaceWithText ("an older download"));

    auto product = startProductDownload ("VMTidewater", "tidewater.deb", 1000);
    ASSERT_TRUE (waitForCompletion (product));
    // The 1000 served bytes have overwritten the older text.
    EXPECT_EQ (destination.getSize(), 1000);
}

TEST_F (ProductDownloads, SharedStateRecordsTheDownloadManagerAndDropsQueuedDownloadsWhenDestroyed)
{
    // A new shared state records ApplicationInfo::version as the downloaded version of the
    // DownloadManager product.
    auto product = addProduct ("DownloadManager", "manager.deb", 4096, "1.6.0");
    shared = makeSharedState();
    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).downloadedVersion, ApplicationInfo::version);

    // Files stall after 100 bytes and never go on, so the first download never ends and the one
    // started after it stays queued.
    slowDownFiles (0, 100);
    startProductDownload ("VMStalled", "stalled.deb", 100000);
    auto queued = startProductDownload ("VMQueued", "queued.deb");
    const auto queuedTask = getTask (getDownload (queued));
    velmarine_test::runMessageLoopFor (300);

    // Destroying the shared state drops the queued download: it makes no progress, writes no file
    // and records no error.
    shared.reset();
    velmarine_test::runMessageLoopFor (300);
    EXPECT_EQ (queuedTask->progress.load(), 0.0);
    EXPECT_FALSE (downloadFolder.getChildFile ("queued.deb").exists());
    EXPECT_FALSE (getDownload (queued).hasProperty (IDs::error));

    // A new shared state writes the entry again.
    velmarine_utilities::DownloadsState (settingsFile, products).setDownloadedVersion ("DownloadManager", "1.0.0");
    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).downloadedVersion, "1.0.0");
    shared = makeSharedState();
    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).downloadedVersion, ApplicationInfo::version);
}

// A folder the user may not write to: root may write anywhere, so the check runs as another user,
// in a run of this test program of its own.
TEST_F (ProductDownloads, UnwritableDownloadFolderIsRefused)
{
    // When ranThisTestAsTheOtherUser reports true, the checks below have been made in that
    // separate run, so this run stops here.
    if (velmarine_test::OtherUser::ranThisTestAsTheOtherUser())
        return;

    const auto readOnly = downloadFolder.getChildFile ("read-only");
    ASSERT_TRUE (readOnly.createDirectory());
    // 0555 gives read and search to everyone and write to no one.
    ASSERT_EQ (chmod (readOnly.getFullPathName().toRawUTF8(), 0555), 0);
    setDownloadLocation (readOnly.getFullPathName());
    auto product = addProduct ("VMHarbour", "harbour.deb");

    const auto result = downloadProduct (shared->downloader, shared->downloadsState, product);

    EXPECT_EQ (result.getErrorMessage(),
        "Velmarine is unable to download to \"" + readOnly.getFullPathName()
            + "\", please choose a suitable downloads location from the settings.");
    // The refusal happens before anything is recorded: there is no DOWNLOAD child and no task.
    EXPECT_FALSE (getDownload (product).isValid());
    EXPECT_TRUE (shared->downloader.taskList.getTasks().empty());
}

TEST_F (ProductDownloads, AFileFarLargerThanItsListingFailsWhileOneALittleLargerArrives)
{
    constexpr juce::int64 listedBytes = 1024;
    // A listing of 1024 bytes still lets three times that arrive, while one byte past
    // getLargestDownloadBytes fails and leaves no bytes at the destination.
    const std::pair<juce::int64, bool> cases[] = {
        { listedBytes * 3, true },
        { getLargestDownloadBytes (listedBytes) + 1, false },
    };

    for (const auto& [servedBytes, arrives] : cases)
    {
        SCOPED_TRACE (servedBytes);
        const auto fileName = "sized-" + juce::String (servedBytes) + ".bin";
        auto product = addProduct ("VMSized" + juce::String (servedBytes), fileName, servedBytes);
        // sizeKB is 1024 / 1024 = 1.
        product.setProperty (IDs::sizeKB, listedBytes / 1024, nullptr);

        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));
        EXPECT_EQ (getDownload (product).hasProperty (IDs::error), ! arrives);
        EXPECT_EQ (downloadFolder.getChildFile (fileName).getSize(), arrives ? servedBytes : 0);
    }

    // The bound of a listing too large to double, or of none.
    constexpr auto mostBytes = std::numeric_limits<juce::int64>::max();
    // The largest whole-KiB count is capped at the int64 maximum rather than wrapping, and a
    // listing of -1 gives -1.
    EXPECT_EQ (getLargestDownloadBytes (mostBytes / 1024 * 1024), mostBytes);
    EXPECT_EQ (getLargestDownloadBytes (-1), -1);
}

TEST_F (ProductDownloads, AFileWithoutALengthThatEndsFarShortOfItsListingFailsAndKeepsTheEarlierCopy)
{
    using velmarine_services::Fault;
    constexpr juce::int64 listedBytes = 820 * 1024;
    const auto destination = downloadFolder.getChildFile ("shoreline.pdf");

    struct Case
    {
        const char* name;
        Fault::Length length;
        std::optional<juce::int64> cutAfterBytes;
        std::optional<std::string> body;
        juce::int64 arrivingBytes; // 0: the download fails
    };

    // listedBytes is 839680, so "just over half" is 419840 + 1 = 419841 bytes, which arrive. Ten
    // bytes, an empty body, and an announced length of 0 all fail.
    const Case cases[] = {
        { "cut after ten bytes", Fault::Length::closeDelimited, 10, {}, 0 },
        { "empty", Fault::Length::closeDelimited, {}, "", 0 },
        { "empty with a length of 0", Fault::Length::announced, {}, "", 0 },
        { "cut after ten bytes, chunked", Fault::Length::chunked, 10, {}, 0 },
        { "just over half: the listing may be out of date", Fault::Length::closeDelimited, listedBytes / 2 + 1, {},
            listedBytes / 2 + 1 },
        { "whole", Fault::Length::closeDelimited, {}, {}, listedBytes },
    };

    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fake xdg-open records its runs: a download that arrives opens the download folder
        // once, and a failed one opens nothing.
        velmarine_test::FakeProgram desktop ("xdg-open");
        // The good copy is written again for each case, so a failed case can show that it was
        // kept.
        ASSERT_TRUE (destination.replaceWithText ("the customer's good copy"));

        Fault fault;
        fault.length = c.length;
        fault.cutAfterBytes = c.cutAfterBytes;
        fault.body = c.body;
        services.setFault (velmarine_services::Routes::files, fault);

        auto product = addProduct ("VMShort" + juce::String (++number), destination.getFileName(), listedBytes);
        product.setProperty (IDs::sizeKB, listedBytes / 1024, nullptr);
        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));

        const auto download = getDownload (product);
        const auto arrives = c.arrivingBytes > 0;
        EXPECT_EQ (download.hasProperty (IDs::error), ! arrives);
        EXPECT_EQ (isRecordedAsDownloaded (product), arrives);

        if (arrives)
        {
            EXPECT_EQ (destination.getSize(), c.arrivingBytes);
            EXPECT_EQ (desktop.waitForFirstRun(), juce::StringArray { downloadFolder.getFolder().getFullPathName() });
        }
        else
        {
            EXPECT_EQ (destination.loadFileAsString(), "the customer's good copy");
            EXPECT_TRUE (desktop.getRuns().isEmpty());
        }

        // Exactly one file is left, the destination, so no partial file stays behind in any case.
        EXPECT_EQ (downloadFolder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

// Listings give sizes in whole KiB, rounded up: a small file sent without a length arrives, while
// an empty one or one well short of what its listing allows still fails with the reason shown.
TEST_F (ProductDownloads, ASmallFileWithoutALengthArrivesWhileAnEmptyOrShortOneFails)
{
    struct Case
    {
        const char* name;
        juce::int64 servedBytes;
        int listedKiB;
        bool arrives;
    };

    // 8 KiB listed may be a file of 7 KiB and a byte: half of that, rounded down, is 3584 bytes.
    const Case cases[] = {
        { "300 bytes listed as 1 KiB", 300, 1, true },
        { "1 byte listed as 1 KiB", 1, 1, true },
        { "1500 bytes listed as 2 KiB", 1500, 2, true },
        { "empty, listed as 1 KiB", 0, 1, false },
        { "10 bytes listed as 8 KiB", 10, 8, false },
        { "a byte short of half of the smallest 8 KiB file", 3583, 8, false },
        { "half of the smallest 8 KiB file", 3584, 8, true },
    };

    // Chunked replies carry no length, so the listing is the only bound the downloader can check
    // against.
    velmarine_services::Fault chunked;
    chunked.length = velmarine_services::Fault::Length::chunked;
    services.setFault (velmarine_services::Routes::files, chunked);
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fileName = "small-" + juce::String (++number) + ".pdf";
        auto product = addProduct ("VMSmall" + juce::String (number), fileName, c.servedBytes);
        product.setProperty (IDs::sizeKB, c.listedKiB, nullptr);
        ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
        ASSERT_TRUE (waitForCompletion (product));

        const auto download = getDownload (product);
        const auto file = downloadFolder.getChildFile (fileName);

        if (c.arrives)
        {
            EXPECT_FALSE (download.hasProperty (IDs::error));
            EXPECT_EQ (file.getSize(), c.servedBytes);
        }
        else
        {
            // A short or empty file fails with DownloadErrors::downloadFailed and leaves no file
            // at its destination.
            EXPECT_EQ (download[IDs::error].toString(), DownloadErrors::downloadFailed);
            EXPECT_FALSE (file.exists());
        }
    }
}
