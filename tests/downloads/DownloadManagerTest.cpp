/*
 * Drives a DownloadManager panel in downloadsList mode through PanelFixture, which gives each test
 * its own settings file. Each test checks the panel's child components, its DownloadsState, or the
 * attributes written back to the settings XML. Product documents go in through
 * createDownloadsList, and their rows are read back through DownloadsList. Many steps happen on
 * the message loop, so tests wait with runMessageLoopUntil rather than checking right after a
 * call.
 */
#include "downloads/DownloadManagerTestSupport.h"

using namespace velmarine_test;
using velmarine_utilities::DownloadManager;
using velmarine_utilities::DownloadsState;

namespace
{
// Rows whose product tree is invalid are skipped, so only rows backed by a product contribute a
// name, in row order.
juce::StringArray getProductNames (const DownloadManager::DownloadsList& list)
{
    juce::StringArray names;

    for (const auto& row : list.getRows())
        if (row.product.isValid())
            names.add (row.product["name"].toString());

    return names;
}
} // namespace

TEST (DownloadManagerPanel, DropsProductsWithoutIdOrDownloadAndKeepsTheLastOfEachId)
{
    PanelFixture fixture;

    // Of these five entries, the one without an id and C, whose download URL is empty, are
    // dropped. The first A is replaced by the later one, so the survivors are B followed by
    // "second A", which takes its place at its last occurrence.
    auto xml = makeProductsXml ({ { "A", "first A", "1.0" }, { "B", "B", "1.0" }, { "", "no id", "1.0" },
        { "C", "no download", "1.0", "" }, { "A", "second A", "1.0" } });

    // linuxURL64 wins over linuxURL even when empty, so this product has no download.
    auto* emptyPreferred = xml->createNewChildElement ("PRODUCT");
    emptyPreferred->setAttribute ("id", "D");
    emptyPreferred->setAttribute ("name", "empty 64-bit URL");
    emptyPreferred->setAttribute ("linuxURL", "https://downloads.example.com/d.tar.gz");
    emptyPreferred->setAttribute ("linuxURL64", "");

    auto* list = fixture.showProducts (std::move (xml));
    ASSERT_NE (list, nullptr);

    auto state = fixture.panel->createDownloadsState();
    ASSERT_NE (state, nullptr);
    // Six PRODUCT elements in, two left: no-id, C, D and the first A are all removed.
    ASSERT_EQ (state->products.getNumChildren(), 2);
    EXPECT_EQ (state->products.getChild (0)["name"].toString(), "B");
    EXPECT_EQ (state->products.getChild (1)["name"].toString(), "second A");
    EXPECT_EQ (getProductNames (*list), juce::StringArray ({ "B", "second A" }));
}

TEST (DownloadManagerPanel, ProductFilterDropsWhatItRejects)
{
    PanelFixture fixture;
    // The filter returns true for products to keep, so only B is rejected here.
    fixture.panel->setProductFilter ([] (const juce::ValueTree& product) { return product["id"].toString() != "B"; });

    auto* list = fixture.showProducts (makeProductsXml ({ { "A", "A", "1.0" }, { "B", "B", "1.0" } }));
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (getProductNames (*list), juce::StringArray ({ "A" }));

    // A filter that rejects everything still yields a list, just with zero rows.
    fixture.panel->setProductFilter ([] (const juce::ValueTree&) { return false; });
    list = fixture.showProducts (makeProductsXml ({ { "A", "A", "1.0" }, { "B", "B", "1.0" } }));
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getNumRows(), 0);
}

TEST (DownloadManagerPanel, TellsItsOwnerOnceDuringConstructionThenAfterThePageShows)
{
    PanelFixture fixture;
    // Exactly one owner callback arrives synchronously inside the constructor, while the login
    // page shows and no DownloadsState exists yet.
    EXPECT_EQ (fixture.stateChanges, 1);
    EXPECT_NE (fixture.getLoginPage(), nullptr);
    EXPECT_EQ (fixture.panel->createDownloadsState(), nullptr);

    // The second callback comes later from the message loop. Running the loop another 50 ms
    // afterwards confirms that no third one follows.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return fixture.stateChanges == 2; }));
    runMessageLoopFor (50);
    EXPECT_EQ (fixture.stateChanges, 2);
}

TEST (DownloadManagerPanel, ShowsLogoutAndNotifyToggleOnlyWithProductsAndTheCloseButtonOnlyWhenSet)
{
    PanelFixture fixture;
    auto& panel = *fixture.panel;

    auto* logout = findButton (panel, "Logout");
    auto* notify = findButton (panel, "Notify of minor updates");
    ASSERT_NE (logout, nullptr);
    ASSERT_NE (notify, nullptr);
    EXPECT_EQ (findButton (panel, "Close"), nullptr);
    EXPECT_FALSE (logout->isVisible());
    EXPECT_FALSE (notify->isVisible());

    panel.setSearchText ("anything"); // no list yet: nothing happens
    ASSERT_NE (fixture.showProducts (makeProductsXml ({ { "A", "A", "1.0" } })), nullptr);
    EXPECT_TRUE (logout->isVisible());
    EXPECT_TRUE (notify->isVisible());
    EXPECT_EQ (fixture.getLoginPage(), nullptr);

    bool closed = false;
    panel.setCloseButton ([&] { closed = true; }, "Done");
    auto* close = findButton (panel, "Done");
    ASSERT_NE (close, nullptr);
    EXPECT_TRUE (close->isVisible());
    // With the 600x480 panel, the list is inset 8 px on the left, top and right (600 - 2 * 8 =
    // 584) and ends at y = 440, leaving 40 px below it for the button row.
    EXPECT_EQ (close->getRight(), panel.getWidth() - 8);
    EXPECT_EQ (logout->getX(), 8);
    EXPECT_EQ (fixture.getDownloadsList()->getBounds(), juce::Rectangle<int> (8, 8, 584, 432));

    // Waits on the message loop rather than checking at once, in case the click's callback is
    // delivered asynchronously.
    close->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return closed; }));

    // Passing a null callback hides the same Close button instead of deleting it, which is why the
    // old pointer can still be checked.
    panel.setCloseButton (nullptr, "Done");
    EXPECT_FALSE (close->isVisible());
}

TEST (DownloadManagerPanel, NotifyToggleReadsAndWritesTheSetting)
{
    // A has 1.0.0 downloaded and 1.0.1 offered, a revision-only update. With no notifyRevisions
    // attribute stored, the toggle starts off.
    PanelFixture fixture (R"(<SETTINGS downloaded="A|1.0.0"/>)");
    ASSERT_NE (fixture.showProducts (makeProductsXml ({ { "A", "A", "1.0.1" } })), nullptr);

    auto* notify = findButton (*fixture.panel, "Notify of minor updates");
    ASSERT_NE (notify, nullptr);
    EXPECT_FALSE (notify->getToggleState());

    // A synchronous notification makes the panel write the setting before the file is read back.
    notify->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (fixture.readSettingsAttribute ("notifyRevisions"), "1");
}

TEST (DownloadManagerPanel, LogoutRemovesTheTokenAndShowsAFreshLoginPageWithTheStoredEmail)
{
    PanelFixture fixture (R"(<SETTINGS email="stored@example.com" authToken="T1"/>)");
    ASSERT_NE (fixture.showProducts (makeProductsXml ({ { "A", "A", "1.0" } })), nullptr);

    findButton (*fixture.panel, "Logout")->triggerClick();
    // The fresh login page appears on the message loop, not during the click.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fixture.getLoginPage() != nullptr; }));

    EXPECT_EQ (fixture.readSettingsAttribute ("authToken"), "");
    EXPECT_EQ (fixture.readSettingsAttribute ("email"), "stored@example.com");
    EXPECT_EQ (fixture.getDownloadsList(), nullptr);
    EXPECT_EQ (fixture.panel->createDownloadsState(), nullptr);

    const auto editors = findAllComponents<juce::TextEditor> (*fixture.getLoginPage());
    // Depth-first order puts the email editor first, refilled from the stored email, and the
    // password editor second, left empty.
    ASSERT_EQ (editors.size(), 2u);
    EXPECT_EQ (editors[0]->getText(), "stored@example.com");
    EXPECT_EQ (editors[1]->getText(), "");
}

TEST (DownloadManagerPanel, LogoutWhileTheLoginPageShowsKeepsThatPage)
{
    PanelFixture fixture (R"(<SETTINGS authToken="T1"/>)");
    auto* page = fixture.getLoginPage();
    const auto editors = findAllComponents<juce::TextEditor> (*page);
    editors[1]->setText ("typed password");

    // Logging out while the login page is already shown keeps that same page object and its typed
    // text, but still clears the stored token.
    fixture.panel->logout();

    EXPECT_EQ (fixture.getLoginPage(), page);
    EXPECT_EQ (editors[1]->getText(), "typed password");
    EXPECT_EQ (fixture.readSettingsAttribute ("authToken"), "");
}

TEST (DownloadManagerPanel, SetDownloadedVersionWithoutProductsStillWritesTheList)
{
    PanelFixture fixture;
    // Entries are written as id|version even when no product list has been shown.
    fixture.panel->setDownloadedVersion ("A", "2.0");
    EXPECT_EQ (fixture.readSettingsAttribute ("downloaded"), "A|2.0");

    fixture.panel->ignoreAllUpdates (true); // no products: nothing to ignore
    EXPECT_EQ (fixture.readSettingsAttribute ("ignored"), "");
}

TEST (DownloadManagerPanel, IgnoreAllUpdatesIgnoresNewAndUpdatedProducts)
{
    // old goes from 1.0 to 1.1, minor gets only a revision (1.0.0 to 1.0.1), current is unchanged,
    // and new has no downloaded entry. Passing true therefore ignores old|1.1 and new|1.0 only.
    // Passing false also records minor|1.0.1.
    PanelFixture fixture (R"(<SETTINGS downloaded="old|1.0 minor|1.0.0 current|2.0"/>)");
    ASSERT_NE (fixture.showProducts (makeProductsXml ({ { "old", "old", "1.1" }, { "minor", "minor", "1.0.1" },
                   { "current", "current", "2.0" }, { "new", "new", "1.0" } })),
        nullptr);

    fixture.panel->ignoreAllUpdates (true);
    // The ignored attribute is a space-separated list of id|version entries.
    const auto ignored = juce::StringArray::fromTokens (fixture.readSettingsAttribute ("ignored"), " ", "");
    EXPECT_TRUE (ignored.contains ("old|1.1"));
    EXPECT_TRUE (ignored.contains ("new|1.0"));
    EXPECT_FALSE (ignored.contains ("minor|1.0.1"));
    EXPECT_EQ (ignored.size(), 2);

    fixture.panel->ignoreAllUpdates (false);
    EXPECT_TRUE (
        juce::StringArray::fromTokens (fixture.readSettingsAttribute ("ignored"), " ", "").contains ("minor|1.0.1"));
}

// A second product list arriving while one is shown (two overlapping logins) replaces the state
// and the list; the old list must never outlive the state it listens to (checked by
// AddressSanitizer in build/asan).
TEST (DownloadManagerPanel, ASecondProductListReplacesTheFirstWithoutTouchingADeletedState)
{
    PanelFixture fixture (R"(<SETTINGS downloaded="A|1.0"/>)");
    int statesCreated = 0;
    // Counts each DownloadsState the panel creates, one per product document handled.
    fixture.panel->onDownloadsStateCreated = [&] (DownloadsState&) { ++statesCreated; };

    // Two documents are handed over back to back without running the loop, as with overlapping
    // logins. The second must replace the state and list built from the first.
    fixture.panel->createDownloadsList (makeProductsXml ({ { "A", "A", "1.0" } }));
    fixture.panel->createDownloadsList (makeProductsXml ({ { "A", "A", "2.0" }, { "B", "B", "1.0" } }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return statesCreated == 2; }));

    auto* list = fixture.getDownloadsList();
    ASSERT_NE (list, nullptr);
    // The shown rows come from the second document, so B is present.
    EXPECT_EQ (getProductNames (*list), juce::StringArray ({ "A", "B" }));

    // The list shown follows the panel's current state.
    fixture.panel->setDownloadedVersion ("B", "1.0");
    // This wait ends only once the list has rebuilt its rows from the change, with B's row last.
    // That shows the surviving list listens to the panel's current state.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getRows().getLast().product["id"] == "B"; }));
}
