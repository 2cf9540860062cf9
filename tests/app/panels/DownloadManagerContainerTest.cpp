/*
 * Tests the container that lays out the title bar, the side panel and the two lists, and that
 * shows a settings overlay whenever the view tree asks for it. The container copies the stored
 * hidden products into the view tree, writes each change back to the settings file immediately,
 * builds the product list once from those settings, and records the running executable's path.
 */
#include "panels/DownloadManagerContainer.h"

#include "app/engine/ProductDownloadFixture.h"
#include "app/panels/PanelTestSupport.h"
#include "downloads/DownloadManagerTestSupport.h"
#include "panels/SettingsPanel.h"

class DownloadManagerContainerTest : public ProductDownloadFixture
{
protected:
    // Parses the settings file itself rather than asking the state, so the result is what was
    // actually written to disk; it returns an empty string if the file is missing or cannot be
    // parsed.
    juce::String hiddenProductIDsOnDisk() const
    {
        const auto xml = juce::parseXML (settingsFile);
        return xml != nullptr ? xml->getStringAttribute ("hiddenProductIDs") : juce::String();
    }

    juce::ValueTree viewState { IDs::VIEW };
};

TEST_F (DownloadManagerContainerTest, PanelsShareTheWidthAsTheWindowAllows)
{
    using Rect = juce::Rectangle<int>;

    struct Case
    {
        Rect bounds, titleBar, leftSidePanel, productsList, downloadList;
    };

    // The title bar is always 40 high and the side panel always 170 wide, with the rest split. At
    // 950 the remaining 780 becomes 590+190, at 1000 it is 630+200, at 700 it is 370+160, and at
    // 300 the products list drops to 0 and the download list takes all 130. A 30-high window gives
    // the whole height to the title bar.
    const Case cases[] = {
        { { 0, 0, 950, 680 }, { 0, 0, 950, 40 }, { 0, 40, 170, 640 }, { 170, 40, 590, 640 }, { 760, 40, 190, 640 } },
        { { 0, 0, 1000, 680 }, { 0, 0, 1000, 40 }, { 0, 40, 170, 640 }, { 170, 40, 630, 640 }, { 800, 40, 200, 640 } },
        { { 0, 0, 700, 680 }, { 0, 0, 700, 40 }, { 0, 40, 170, 640 }, { 170, 40, 370, 640 }, { 540, 40, 160, 640 } },
        { { 0, 0, 300, 680 }, { 0, 0, 300, 40 }, { 0, 40, 170, 640 }, { 170, 40, 0, 640 }, { 170, 40, 130, 640 } },
        { { 0, 0, 950, 30 }, { 0, 0, 950, 30 }, { 0, 30, 170, 0 }, { 170, 30, 590, 0 }, { 760, 30, 190, 0 } },
    };

    DownloadManagerContainer container (shared, viewState);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bounds.toString());
        // The static layout must agree exactly with what setBounds gives the child components, and
        // the overlay always covers the whole container.
        const auto layout = DownloadManagerContainer::getLayout (c.bounds);
        EXPECT_EQ (layout.titleBar, c.titleBar);
        EXPECT_EQ (layout.leftSidePanel, c.leftSidePanel);
        EXPECT_EQ (layout.productsList, c.productsList);
        EXPECT_EQ (layout.downloadList, c.downloadList);

        container.setBounds (c.bounds);
        EXPECT_EQ (velmarine_test::findComponent<TitleBar> (container)->getBounds(), c.titleBar);
        EXPECT_EQ (velmarine_test::findComponent<LeftSidePanel> (container)->getBounds(), c.leftSidePanel);
        EXPECT_EQ (velmarine_test::findComponent<ProductsList> (container)->getBounds(), c.productsList);
        EXPECT_EQ (velmarine_test::findComponent<DownloadList> (container)->getBounds(), c.downloadList);
        EXPECT_EQ (container.getSettingsOverlay().getBounds(), c.bounds.withZeroOrigin());
    }
}

TEST_F (DownloadManagerContainerTest, SettingsShowOverEverythingWhileTheViewSaysSo)
{
    const velmarine_test::ScopedApplicationLookAndFeel look;
    DownloadManagerContainer container (shared, viewState);
    container.setBounds (0, 0, 950, 680);
    auto& overlay = container.getSettingsOverlay();

    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (container.getChildren().getLast(), &overlay);
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_NE (dynamic_cast<SettingsPanel*> (&overlay.getContent()), nullptr);
    // The 400x300 panel is centred: (950-400)/2 = 275, (680-300)/2 = 190.
    EXPECT_EQ (overlay.getContent().getBounds(), juce::Rectangle<int> (275, 190, 400, 300));

    for (const auto visible : { true, false, true })
    {
        // The overlay's visibility follows the view property synchronously, in both directions.
        viewState.setProperty (IDs::settingsVisible, visible, nullptr);
        EXPECT_EQ (overlay.isVisible(), visible);
    }

    // What the customer sees: the panel in the middle of the darkened window.
    const auto saved = juce::ImageFileFormat::loadFrom (velmarine_test::writeArtefact (
        velmarine_test::renderOnWindowBackground (container), "container_with_settings.png"));
    EXPECT_TRUE (velmarine_test::isOpaque (saved));
}

TEST_F (DownloadManagerContainerTest, HiddenProductsComeFromTheSettingsAndEveryChangeIsSavedAtOnce)
{
    // The setting is written before the container exists, so the container must read it when it is
    // built.
    shared->downloadsState.settings->setProperty (IDs::hiddenProductIDs, "VMAlpha|VMBeta");

    {
        DownloadManagerContainer container (shared, viewState);
        EXPECT_EQ (viewState[IDs::hiddenProductIDs].toString(), "VMAlpha|VMBeta");
        EXPECT_EQ (hiddenProductIDsOnDisk(), "VMAlpha|VMBeta");

        // Saved before the next message: a log-out or quit right after the change keeps it.
        viewState.setProperty (IDs::hiddenProductIDs, "VMGamma", nullptr);
        // This is checked without running the message loop, so the write has to happen inside the
        // property change itself.
        EXPECT_EQ (hiddenProductIDsOnDisk(), "VMGamma");
    }

    // After a restart the same products are hidden.
    shared = makeSharedState();
    juce::ValueTree freshView (IDs::VIEW);
    DownloadManagerContainer container (shared, freshView);
    EXPECT_EQ (freshView[IDs::hiddenProductIDs].toString(), "VMGamma");
}

// Building the container builds the product list once, with the stored hidden products already
// in place in it and in the side panel's counts.
TEST_F (DownloadManagerContainerTest, BuildsTheProductListOnceWithTheHiddenProductsInPlace)
{
    addProduct ("VMAlpha", "alpha.deb");
    addProduct ("VMBeta", "beta.deb");
    addProduct ("VMGamma", "gamma.deb");
    shared->downloadsState.settings->setProperty (IDs::hiddenProductIDs, "VMBeta");

    DownloadManagerContainer container (shared, viewState);
    auto& list = *velmarine_test::findComponent<ProductsList> (container);
    auto& side = *velmarine_test::findComponent<LeftSidePanel> (container);

    EXPECT_EQ (list.getNumberOfRebuilds(), 1);
    EXPECT_EQ (list.getTreeView().getRootItem()->getNumSubItems(), 2);
    // List type 4 holds only the hidden product, as its count of 1 and the single item shown after
    // switching to it both show.
    EXPECT_EQ ((int) side.getListTypeButton (0).getProperties()[IDs::count], 2);
    EXPECT_EQ ((int) side.getListTypeButton (4).getProperties()[IDs::count], 1);

    // The list still follows each change.
    viewState.setProperty (IDs::productListType, 4, nullptr);
    // Each change of list type rebuilds the list exactly once more.
    EXPECT_EQ (list.getNumberOfRebuilds(), 2);
    EXPECT_EQ (list.getTreeView().getRootItem()->getNumSubItems(), 1);
}

TEST_F (DownloadManagerContainerTest, RecordsWhereTheProgramLives)
{
    DownloadManagerContainer container (shared, viewState);
    EXPECT_EQ (shared->downloadsState.settings->getProperty ("downloadManagerPath").toString(),
        juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
}
