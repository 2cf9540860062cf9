/*
 * Tests the downloads list that a PanelFixture shows for seven products and a settings history of
 * downloaded and ignored versions. expectedRows lists the rows in display order with their buttons
 * and version notes. Small helpers find a row's component, its text, and the header above it, and
 * look for a colour in a snapshot. The tests check grouping and labels, the green note drawing,
 * search filtering, changes written through a second DownloadsState on the same file, the Install
 * and ignore buttons, and an empty product list.
 */
#include "downloads/DownloadManagerTestSupport.h"

using namespace velmarine_test;
using velmarine_utilities::DownloadManager;
using velmarine_utilities::DownloadsState;

namespace
{
// Seven products covering every group, button and note; the settings hold their history.
const juce::String settingsWithHistory
    = R"(<SETTINGS downloaded="gamma|1.0 delta|1.0 epsilon|1.1 zeta|2.0" ignored="delta|1.1 eta|1.0"/>)";

std::unique_ptr<juce::XmlElement> makeFixtureProducts()
{
    return makeProductsXml ({ { "alpha", "alpha", "1.0" }, { "beta", "Beta", "2.0" }, { "gamma", "Gamma", "1.1" },
        { "delta", "Delta", "1.1" }, { "epsilon", "Epsilon", "1.1" }, { "zeta", "Zeta", "1.5" },
        { "eta", "Eta", "1.0" } });
}

struct ExpectedRow
{
    const char* text; // header title or product name
    const char* buttonText; // null for a header row
    bool ignoreVisible;
    const char* note;
    bool highlighted;
};

// Groups run Out of Date, Not Installed, Up to Date. Zeta offers 1.5, but 2.0 is downloaded, so it
// is up to date with note "(v2.0 downloaded)". Delta's 1.1 is ignored, so its ignore button is
// hidden and its note is not highlighted. Eta's ignored 1.0 leaves it Not Installed with no ignore
// button. Lowercase "alpha" comes after "Eta" within its group.
const ExpectedRow expectedRows[] = {
    { "Out of Date", nullptr, false, "", false },
    { "Delta", "Update", false, "(v1.0 downloaded, v1.1 available)", false },
    { "Gamma", "Update", true, "(v1.0 downloaded, v1.1 available)", true },
    { "Not Installed", nullptr, false, "", false },
    { "Beta", "Install", true, "(v2.0 available)", true },
    { "Eta", "Install", false, "(v1.0 available)", false },
    { "alpha", "Install", true, "(v1.0 available)", true },
    { "Up to Date", nullptr, false, "", false },
    { "Epsilon", "Re-install", false, "(v1.1 downloaded)", false },
    { "Zeta", "Re-install", false, "(v2.0 downloaded)", false },
};

using RowComponent = DownloadManager::DownloadsList::RowComponent;

// Header rows have no RowComponent, so the cast yields null for them.
RowComponent* getRowComponent (DownloadManager::DownloadsList& list, int row)
{
    return dynamic_cast<RowComponent*> (list.getListBox().getComponentForRowNumber (row));
}

juce::StringArray getRowTexts (const DownloadManager::DownloadsList& list)
{
    juce::StringArray texts;

    for (const auto& row : list.getRows())
        texts.add (row.getDisplayName());

    return texts;
}

int findRow (const DownloadManager::DownloadsList& list, const juce::String& text)
{
    return getRowTexts (list).indexOf (text);
}

// The header above a row: the group the row belongs to.
juce::String getGroupOf (const DownloadManager::DownloadsList& list, const juce::String& name)
{
    const auto& rows = list.getRows();

    // Walks up from the named row to the nearest row with a non-empty title, its header; an
    // unknown name gives -1, so the loop is skipped and an empty string is returned.
    for (auto i = findRow (list, name); i >= 0; --i)
        if (rows.getReference (i).title.isNotEmpty())
            return rows.getReference (i).title;

    return {};
}

// Alpha is ignored, and a pixel matches when its red, green and blue differences sum to under 30;
// for example, 10 off in red and 10 in blue sums to 20 and matches.
bool hasPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = pixels.getPixelColour (x, y);

            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                    + std::abs (p.getBlue() - colour.getBlue())
                < 30)
                return true;
        }

    return false;
}
} // namespace

TEST (DownloadsList, RowsAreGroupedSortedAndLabelledAsTheCustomerSeesThem)
{
    PanelFixture fixture (settingsWithHistory);
    auto* list = fixture.showProducts (makeFixtureProducts());
    ASSERT_NE (list, nullptr);

    ASSERT_EQ (list->getNumRows(), (int) std::size (expectedRows));

    for (int i = 0; i < list->getNumRows(); ++i)
    {
        const auto& expected = expectedRows[i];
        const auto& row = list->getRows().getReference (i);
        SCOPED_TRACE (expected.text);

        EXPECT_EQ (row.getDisplayName(), expected.text);
        auto* rowComponent = getRowComponent (*list, i);

        if (expected.buttonText == nullptr)
        {
            // Header rows carry index -1 and get no component.
            EXPECT_EQ (row.index, -1);
            EXPECT_EQ (rowComponent, nullptr);
            continue;
        }

        ASSERT_NE (rowComponent, nullptr);
        EXPECT_EQ (rowComponent->downloadButton.getButtonText(), expected.buttonText);
        EXPECT_TRUE (rowComponent->downloadButton.isVisible());
        EXPECT_EQ (rowComponent->ignoreButton.isVisible(), expected.ignoreVisible);

        // The note text and highlight come from the look-and-feel's default, checked apart from
        // what is drawn.
        const auto note = DownloadManager::LookAndFeelMethods::getDefaultVersionNote (row.product);
        EXPECT_EQ (note.text, expected.note);
        EXPECT_EQ (note.highlighted, expected.highlighted);
    }
}

TEST (DownloadsList, GreenVersionNoteIsDrawnOnlyForUpdatesNotIgnored)
{
    PanelFixture fixture (settingsWithHistory);
    auto* list = fixture.showProducts (makeFixtureProducts());
    ASSERT_NE (list, nullptr);

    const auto image = list->createComponentSnapshot (list->getLocalBounds(), true, 1.0f);
    const auto green = juce::Colour (0xff12b298);

    for (int i = 0; i < (int) std::size (expectedRows); ++i)
    {
        SCOPED_TRACE (expectedRows[i].text);
        const auto rowArea = list->getListBox().getRowPosition (i, true);
        // Green must appear in a row's area exactly where its note is highlighted, so it is absent
        // from headers and from ignored or installed products.
        EXPECT_EQ (hasPixelNear (image, rowArea, green), expectedRows[i].highlighted);
    }
}

TEST (DownloadsList, SearchMatchesNamesInAnyCaseButNeverHeaders)
{
    PanelFixture fixture (settingsWithHistory);
    ASSERT_NE (fixture.showProducts (makeFixtureProducts()), nullptr);

    // "TA" matches names in any case, and "Not Installed" contains "ta", but headers stay only
    // because products under them match. "date" matches no product, so even the headers vanish.
    // The "" case's rows are read before any search is set, so clearing the search must restore
    // the full list.
    const struct
    {
        const char* search;
        juce::StringArray rows;
    } cases[] = {
        { "TA", { "Out of Date", "Delta", "Not Installed", "Beta", "Eta", "Up to Date", "Zeta" } },
        { "ALPHA", { "Not Installed", "alpha" } },
        { "date", {} },
        { "", getRowTexts (*fixture.getDownloadsList()) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.search);
        fixture.panel->setSearchText (c.search);
        EXPECT_EQ (getRowTexts (*fixture.getDownloadsList()), c.rows);
        // The list box's model must report the same filtered row count.
        EXPECT_EQ (fixture.getDownloadsList()->getListBox().getModel()->getNumRows(), c.rows.size());
    }
}

TEST (DownloadsList, FollowsDownloadsAndIgnoresRecordedThroughAnotherState)
{
    PanelFixture fixture (settingsWithHistory);
    auto* list = fixture.showProducts (makeFixtureProducts());
    ASSERT_NE (list, nullptr);

    // Another state on the same file stands for the application or another process. Its writes
    // reach the panel through the file, whose times have a resolution of one second.
    auto other = fixture.panel->createDownloadsState();
    ASSERT_NE (other, nullptr);
    runMessageLoopFor (1100);

    // Marking beta downloaded through the other state must move it from Not Installed to Up to
    // Date once the panel rereads the file.
    other->markAsDownloaded (other->getProduct ("beta"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return getGroupOf (*list, "Beta") == "Up to Date"; }));

    runMessageLoopFor (1100);
    // Ignoring gamma keeps it Out of Date, but hides its ignore button and clears its highlight.
    other->markAsIgnored (other->getProduct ("gamma"));
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            auto* row = getRowComponent (*list, findRow (*list, "Gamma"));
            return row != nullptr && ! row->ignoreButton.isVisible();
        }));

    EXPECT_EQ (getGroupOf (*list, "Gamma"), "Out of Date");
    EXPECT_FALSE (DownloadManager::LookAndFeelMethods::getDefaultVersionNote (other->getProduct ("gamma")).highlighted);
}

TEST (DownloadsList, ButtonsIgnoreTheLatestVersionAndRunTheDownloadAction)
{
    PanelFixture fixture (settingsWithHistory);

    juce::StringArray downloadedIDs;
    // The action receives the product tree; each Install click records that product's id.
    fixture.panel->setDownloadAction (
        [&] (DownloadsState&, const juce::ValueTree& product) { downloadedIDs.add (product["id"].toString()); });

    auto* list = fixture.showProducts (makeFixtureProducts());
    ASSERT_NE (list, nullptr);

    auto* alpha = getRowComponent (*list, findRow (*list, "alpha"));
    ASSERT_NE (alpha, nullptr);

    alpha->downloadButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return downloadedIDs.size() == 1; }));
    EXPECT_EQ (downloadedIDs[0], "alpha");

    // Ignoring alpha writes "alpha|1.0" to the ignored attribute, and alpha stays under Not
    // Installed.
    alpha->ignoreButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! alpha->ignoreButton.isVisible(); }));
    EXPECT_TRUE (fixture.readSettingsAttribute ("ignored").contains ("alpha|1.0"));
    EXPECT_EQ (getGroupOf (*list, "alpha"), "Not Installed");
}

TEST (DownloadsList, EmptyListHasNoRowsAndNoHeaders)
{
    // A fixture with default settings and no products must show neither product rows nor headers.
    PanelFixture fixture;
    auto* list = fixture.showProducts (makeProductsXml ({}));
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getNumRows(), 0);
}
