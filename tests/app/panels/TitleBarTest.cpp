/*
 * Checks TitleBar, built over the fixture's shared downloads state and a fresh view-state tree.
 * The tests cover where its three buttons sit as the bar narrows and what it paints with the
 * application look-and-feel. They also check that its third button makes the desktop opener, which
 * the fixture records, run with the site's address.
 */
#include "panels/TitleBar.h"

#include "app/engine/ProductDownloadFixture.h"
#include "app/panels/PanelTestSupport.h"
#include "downloads/DownloadManagerTestSupport.h"

namespace
{
// The tests take this order as refresh, settings, then logo.
std::vector<juce::Button*> buttonsOf (TitleBar& bar)
{
    return velmarine_test::findAllComponents<juce::Button> (bar);
}
} // namespace

class TitleBarTest : public ProductDownloadFixture
{
protected:
    juce::ValueTree viewState { IDs::VIEW };
    TitleBar bar { shared->downloadsState, viewState };
};

TEST_F (TitleBarTest, ButtonsTakeTheLastThreeOfTheColumnsAndSqueezeWhenTheBarIsNarrow)
{
    bar.setSize (950, 40);
    const auto buttons = buttonsOf (bar);
    ASSERT_EQ (buttons.size(), 3u);

    // 29 columns of (950 - 20) / 29 pixels; the buttons in columns 27, 28 and 29.
    const auto column = 930.0 / 29.0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (buttons[(size_t) i]->getX(), 10 + (26 + i) * column, 1.0);
        EXPECT_NEAR (buttons[(size_t) i]->getWidth(), column, 2.0);
        EXPECT_EQ (buttons[(size_t) i]->getY(), 10);
        EXPECT_EQ (buttons[(size_t) i]->getHeight(), 20);
    }

    EXPECT_EQ (buttons[0]->getTooltip(), "Refresh products");
    EXPECT_EQ (buttons[1]->getTooltip(), "Settings");
    EXPECT_EQ (buttons[2]->getTooltip(), "Visit www.velmarine.com");

    // At widths under 20 the reduced bounds invert, so the checks use the min and max of the inner
    // edges rather than assuming left is less than right.
    for (const auto width : { 95, 64, 31, 20, 0 })
    {
        SCOPED_TRACE (width);
        bar.setSize (width, 40);
        const auto inner = bar.getLocalBounds().reduced (10);

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_GE (buttons[i]->getX(), juce::jmin (inner.getX(), inner.getRight()));
            EXPECT_LE (buttons[i]->getRight(), juce::jmax (inner.getRight(), inner.getX()));

            if (i > 0)
            {
                EXPECT_LE (buttons[i - 1]->getRight(), buttons[i]->getX() + 1); // the grid rounds each edge
            }
        }
    }
}

TEST_F (TitleBarTest, PaintsTheMarkAndTheNameShortenedWhenNarrow)
{
    const velmarine_test::ScopedApplicationLookAndFeel look;
    bar.sendLookAndFeelChange();
    for (const auto width : { 950, 300 })
    {
        SCOPED_TRACE (width);
        bar.setSize (width, 40);
        // A snapshot at scale 1, so that pixel (32, 20) maps straight to bar coordinates.
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        const auto file
            = velmarine_test::getArtefactsFolder().getChildFile ("title_bar_" + juce::String (width) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);

        // The mark's left arm is white.
        EXPECT_GT (image.getPixelAt (32, 20).getBrightness(), 0.9f);
    }

    EXPECT_EQ (TitleBar::getLogoMarkPath().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 96.0f, 96.0f));
    // The same address on each call shows that the mark's path is built once and kept.
    EXPECT_EQ (&TitleBar::getLogoMarkPath(), &TitleBar::getLogoMarkPath());
}

TEST_F (TitleBarTest, TheLogoOpensTheMakersSiteThroughTheDesktop)
{
    bar.setSize (950, 40);
    buttonsOf (bar)[2]->triggerClick();
    EXPECT_EQ (xdgOpen.waitForFirstRun(), juce::StringArray ("https://www.velmarine.com/"));
}
