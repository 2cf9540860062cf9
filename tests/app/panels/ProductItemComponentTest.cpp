/*
 * Tests the ProductsList row component. The version label colour and the action button must follow
 * the product's downloaded and ignored versions and its DOWNLOAD child. The row must update live
 * during a real download, and its size and description labels are optional. Menu actions must do
 * nothing once the row or its product is gone, and thumbnails come from the services, then from
 * the cache. addDownload builds a DOWNLOAD child as the engine would leave it, so the table test
 * needs no real download. The other tests drive the fixture's downloader and its fault-injecting
 * services.
 */
#include "support/JucePrinters.h"

#include "app/panels/ProductPanelsFixture.h"
#include "state/DownloadStatus.h"
#include "panels/ProductItemComponent.h"
#include "state/AppColours.h"

#include "services/Thumbnails.h"

using velmarine_test::runMessageLoopFor;
using velmarine_test::runMessageLoopUntil;
using Row = ProductsList::ProductItemComponent;

namespace
{
// The DOWNLOAD child shapes addDownload can build; none adds no child at all.
enum class DownloadState
{
    none,
    running,
    installing,
    failed,
    finishedUnhandled,
    cancelledKeepingChild,
    moved,
    installed,
    installFailed,
    unknownStatus
};

// downloaded and ignored are the recorded versions, empty meaning none; versionColour indexes the
// colours array built for each row.
struct RowCase
{
    juce::String downloaded, ignored;
    DownloadState download;
    juce::String versionText;
    int versionColour; // 0: green, 1: orange, 2: dimmed
    juce::String buttonText;
    bool enabled;
};

// Gives the product a DOWNLOAD child as the engine leaves it in that state.
void addDownload (juce::ValueTree product, DownloadState state)
{
    if (state == DownloadState::none)
        return;

    // Every child starts as a running download at 0.4 with a task attached; the switch then
    // adjusts progress, status or error per state.
    auto task = std::make_shared<velmarine_utilities::TaskHandle> ("task");
    juce::ValueTree download (IDs::DOWNLOAD);
    download.setProperty (IDs::task, SharedPtrWrapper<velmarine_utilities::TaskHandle>::toVar (task), nullptr);
    setDownloadStatus (download, DownloadStatus::downloading);
    task->progress = 0.4;

    switch (state)
    {
        case DownloadState::installing:
            task->progress = 1.0;
            setDownloadStatus (download, DownloadStatus::installing);
            break;
        case DownloadState::failed:
            download.setProperty (IDs::error, DownloadErrors::downloadFailed, nullptr);
            break;
        case DownloadState::finishedUnhandled:
            task->progress = 1.0;
            break;
        case DownloadState::cancelledKeepingChild:
            // The task is cancelled but the child stays on the product, which the table expects to
            // allow a fresh start.
            task->cancelled = true;
            break;
        case DownloadState::moved:
            task->progress = 1.0;
            setDownloadStatus (download, DownloadStatus::downloaded);
            break;
        case DownloadState::installed:
            task->progress = 1.0;
            setDownloadStatus (download, DownloadStatus::installed);
            break;
        case DownloadState::installFailed:
            task->progress = 1.0;
            setDownloadStatus (download, DownloadStatus::error);
            download.setProperty (IDs::error, DownloadErrors::installFailed, nullptr);
            break;
        case DownloadState::unknownStatus:
            // A status string the row does not know, which must fall back to the version-based
            // button.
            setDownloadStatus (download, "paused");
            break;
        case DownloadState::none:
        case DownloadState::running:
            break;
    }

    product.appendChild (download, nullptr);
}
} // namespace

TEST_F (ProductPanelsFixture, VersionColourAndActionButtonFollowVersionsAndTheDownload)
{
    using S = DownloadState;
    // A downloaded version newer than the listed one still reads "Reinstall" with dimmed text.
    // Ignoring 1.3 dims the label, but the button still offers "Update".
    const RowCase cases[] = {
        { "", "", S::none, "1.3", 0, "Install", true },
        { "1.2", "", S::none, "1.3", 1, "Update", true },
        { "1.2", "1.3", S::none, "1.3", 2, "Update", true },
        { "1.3", "", S::none, "1.3", 2, "Reinstall", true },
        { "1.4", "", S::none, "1.4", 2, "Reinstall", true },
        { "", "", S::running, "1.3", 0, "Downloading", false },
        { "1.2", "", S::installing, "1.3", 1, "Installing...", false },
        { "", "", S::moved, "1.3", 0, "Downloaded", false },
        { "1.2", "", S::installed, "1.3", 1, "Installed", false },
        // A download that has ended without a rule handling it can be started again.
        { "", "", S::failed, "1.3", 0, "Install", true },
        { "1.2", "", S::failed, "1.3", 1, "Update", true },
        { "1.3", "", S::finishedUnhandled, "1.3", 2, "Reinstall", true },
        { "", "", S::cancelledKeepingChild, "1.3", 0, "Install", true },
        { "1.2", "", S::installFailed, "1.3", 1, "Update", true },
        { "", "", S::unknownStatus, "1.3", 0, "Install", true },
    };

    for (const auto& c : cases)
    {
        // The position in the array gives unique ids P0, P1 and so on, and labels each failure.
        const auto index = juce::String ((int) (&c - cases));
        auto product = addListedProduct ({ "P" + index, "Product " + index, "1.3", c.downloaded, c.ignored });
        addDownload (product, c.download);

        Row row (product, shared->downloadsState, shared->downloader, view);
        // Dimmed means the row's own label colour at 60% alpha, as the table's colour 2.
        const auto dimmed = row.findColour (juce::Label::textColourId).withMultipliedAlpha (0.6f);
        const juce::Colour colours[] = { AppColours::green, AppColours::orange, dimmed };

        EXPECT_EQ (row.getVersionLabel().getText(), c.versionText) << index;
        EXPECT_EQ (row.getVersionLabel().findColour (juce::Label::textColourId), colours[c.versionColour]) << index;
        EXPECT_EQ (row.getActionButton().getButtonText(), c.buttonText) << index;
        EXPECT_EQ (row.getActionButton().isEnabled(), c.enabled) << index;
    }
}

TEST_F (ProductPanelsFixture, TheRowFollowsItsProductLive)
{
    // Downloaded version 1.2 with 1.3 listed, so the row offers "Update" once the download ends.
    auto product = addListedProduct ({ "P", "Velmarine Pier", "1.3", "1.2", {}, {}, "pier.bin", "Long pier." });
    Row row (product, shared->downloadsState, shared->downloader, view);
    row.setSize (500, 40);
    EXPECT_EQ (row.getVersionLabel().getText(), "1.3");

    // Ignoring the listed version must dim the label on the existing row, without building it
    // again.
    shared->downloadsState.markAsIgnored (product);
    EXPECT_EQ (row.getVersionLabel().findColour (juce::Label::textColourId),
        row.findColour (juce::Label::textColourId).withMultipliedAlpha (0.6f));

    // A file no rule handles: the download ends still "downloading", and can be started again.
    // The file waits until the row has been looked at: a small file could otherwise be whole first.
    velmarine_services::Fault stall;
    // Stalling after zero bytes holds the download open so the row can be checked while it runs.
    stall.stallAfterBytes = 0;
    services.setFault (velmarine_services::Routes::files, stall);
    ASSERT_TRUE (downloadProduct (shared->downloader, shared->downloadsState, product).wasOk());
    EXPECT_EQ (row.getActionButton().getButtonText(), "Downloading");
    EXPECT_FALSE (row.getActionButton().isEnabled());
    services.clearFaults();
    ASSERT_TRUE (waitForCompletion (product));
    // No rule handles a .bin file, so the child stays "downloading", yet the button returns to
    // "Update" and is enabled.
    EXPECT_EQ (getDownload (product)[IDs::status].toString(), "downloading");
    EXPECT_EQ (row.getActionButton().getButtonText(), "Update");
    EXPECT_TRUE (row.getActionButton().isEnabled());

    // Removing the DOWNLOAD child leaves the button enabled.
    getDownload (product).getParent().removeChild (getDownload (product), nullptr);
    EXPECT_TRUE (row.getActionButton().isEnabled());
}

TEST_F (ProductPanelsFixture, ARowWithoutSizeOrDescriptionShowsNeither)
{
    auto product = addListedProduct ({ "P", "Velmarine Pier", "1.3" });
    // With sizeKB gone, the size label is empty.
    product.removeProperty (IDs::sizeKB, nullptr);
    Row row (product, shared->downloadsState, shared->downloader, view);
    row.setSize (500, 40);

    auto sized = addListedProduct ({ "Q", "Quay", "1.0" });
    // 102400 KB shows as 100.0 MB, since 102400 / 1024 = 100.
    sized.setProperty (IDs::sizeKB, 102400, nullptr);
    Row sizedRow (sized, shared->downloadsState, shared->downloader, view);

    const auto labelTexts = [] (Row& r)
    {
        juce::StringArray texts;

        for (auto* child : r.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                texts.add (label->getText());

        return texts;
    };

    // Labels in child order are name, size, version and description; the expected name drops the
    // "Velmarine " prefix, and a missing description leaves the last label empty.
    EXPECT_EQ (labelTexts (row), juce::StringArray ({ "Pier", "", "1.3", "" }));
    EXPECT_EQ (labelTexts (sizedRow), juce::StringArray ({ "Quay", "100.0 MB", "1.0", "" }));
}

TEST_F (ProductPanelsFixture, MenuChoicesAfterTheRowOrItsProductIsGoneDoNothing)
{
    auto product = addListedProduct ({ "P", "Pier", "1.3" });
    auto other = addListedProduct ({ "Q", "Quay", "2.0" });

    // Collects each item's action so it can run after the menu and the row are gone.
    const auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        std::vector<std::function<void()>> actions;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            actions.push_back (it.getItem().action);

        return actions;
    };

    std::vector<std::function<void()>> actions;

    {
        // The row lives only inside this block, so the collected actions run after it is
        // destroyed.
        auto row = std::make_unique<Row> (product, shared->downloadsState, shared->downloader, view);
        actions = itemsOf (row->createVersionMenu());
        const auto download = itemsOf (row->createDownloadMenu());
        // Two version items plus the first download item are kept to run later.
        ASSERT_EQ (actions.size(), 2u);
        ASSERT_EQ (download.size(), 2u);
        actions.push_back (download[0]);
    }

    for (auto& action : actions)
        action();

    // None of the actions recorded a version or started a download.
    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).downloadedVersion, "");
    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).ignoredVersion, "");
    EXPECT_FALSE (getDownload (product).isValid());

    // The row lives on, but its product has left the account's products.
    Row row (other, shared->downloadsState, shared->downloader, view);
    auto remaining = itemsOf (row.createVersionMenu());
    remaining.push_back (itemsOf (row.createDownloadMenu())[0]);
    // The product leaves the account's products before the actions run, so they must find nothing
    // to act on.
    products.removeChild (other, nullptr);

    for (auto& action : remaining)
        action();

    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (other).downloadedVersion, "");
    EXPECT_FALSE (getDownload (other).isValid());
}

TEST_F (ProductPanelsFixture, VersionMenuRecordsTheListedVersion)
{
    auto product = addListedProduct ({ "P", "Pier", "1.3", "1.2" });
    Row row (product, shared->downloadsState, shared->downloader, view);
    const auto menu = row.createVersionMenu();
    juce::PopupMenu::MenuItemIterator items (menu);

    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "I already have this version");
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Don't notify me about this version again");
    // The second item records the listed 1.3 as ignored, not the downloaded 1.2.
    items.getItem().action();
    EXPECT_EQ (velmarine_utilities::DownloadsState::getVersions (product).ignoredVersion, "1.3");
}

TEST_F (ProductPanelsFixture, PicturesComeFromTheServicesThenFromTheCacheAndFailuresGetThePlaceholder)
{
    // A 404 for one product's image, to produce a failure next to a normal fetch.
    velmarine_services::Fault missing;
    missing.status = 404;
    services.setFault (velmarine_services::Routes::images + juce::String ("HarbourDrums"), missing);
    auto product = addListedProduct ({ "TidewaterReverb", "Tidewater Reverb", "1.0" });
    auto broken = addListedProduct ({ "HarbourDrums", "Harbour Drums", "1.0" });

    {
        Row row (product, shared->downloadsState, shared->downloader, view);
        Row brokenRow (broken, shared->downloadsState, shared->downloader, view);
        // The broken product counts as done once it has an image property, whatever the fetch
        // returned.
        ASSERT_TRUE (runMessageLoopUntil (
            [&] { return row.getImageComponent().getImage().isValid() && broken.hasProperty (IDs::image); }, 10000));
        // A fetched thumbnail has the service's size; the failed one gets a 150-pixel-wide
        // placeholder.
        EXPECT_EQ (row.getImageComponent().getImage().getWidth(), velmarine_services::Thumbnails::size);
        EXPECT_EQ (brokenRow.getImageComponent().getImage().getWidth(), 150);
    }

    // Only a successful fetch writes a cache file.
    EXPECT_TRUE (getImageCacheFile ("TidewaterReverb").existsAsFile());
    EXPECT_FALSE (getImageCacheFile ("HarbourDrums").existsAsFile());

    // Rows made again show the stored picture; a fresh product tree finds the cache; neither asks
    // the services again.
    services.clearRequests();
    // Dropping the stored image forces the new row to find the cache file rather than the tree
    // property.
    product.removeProperty (IDs::image, nullptr);
    Row again (product, shared->downloadsState, shared->downloader, view);
    EXPECT_TRUE (again.getImageComponent().getImage().isValid());
    Row brokenAgain (broken, shared->downloadsState, shared->downloader, view);
    EXPECT_TRUE (brokenAgain.getImageComponent().getImage().isValid());
    // Waits long enough for any stray request to arrive before checking that none was made.
    runMessageLoopFor (300);
    EXPECT_TRUE (services.getRequests().empty());
}
