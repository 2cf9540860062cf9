/*
 * Checks DownloadManagerLookAndFeel in two ways. First it compares its colour scheme, its colour
 * ids and its font against fixed values. Then it draws progress bars, buttons and tick boxes onto
 * small canvases and samples chosen pixels. Expected colours are built with over() on
 * AppColours::background, the backdrop the samples assume, and compared within a small tolerance.
 * Images of the drawn cases are saved with writeArtefact so they can be looked at.
 */
#include "app/panels/PanelTestSupport.h"

#include "state/Identifiers.h"

using namespace velmarine_test;

namespace
{
using Scheme = juce::LookAndFeel_V4::ColourScheme;

// Each pixel case is drawn in a 60 x 20 image, and the images are stacked one per row in the saved
// strip.
constexpr int canvasWidth = 60, canvasHeight = 20;

struct PixelCase
{
    const char* name;
    std::function<void (juce::Graphics&, DownloadManagerLookAndFeel&)> draw;
    // Pairs each sampled pixel with the colour expected there.
    std::vector<std::pair<juce::Point<int>, juce::Colour>> samples; // over AppColours::background
};

/** A component of the canvas's size that draws through a look and feel method. */
template <typename ComponentType> ComponentType& sized (ComponentType& component, int width = canvasWidth)
{
    component.setSize (width, canvasHeight);
    return component;
}

const juce::Colour backdrop = AppColours::background;
// These equal the ProgressBar background and foreground colours that the first test expects the
// look and feel to install.
const juce::Colour barBackground { 0x33407fff }, barForeground { 0xff407fff };
} // namespace

// Every listed scheme colour and colour id must match its ARGB value exactly. A 12-point font must
// resolve to the Open Sans typeface.
TEST (DownloadManagerLookAndFeel, InstallsTheApplicationsColours)
{
    DownloadManagerLookAndFeel lookAndFeel;

    const std::pair<Scheme::UIColour, juce::uint32> schemeColours[] = {
        { Scheme::windowBackground, 0xff181d29 },
        { Scheme::widgetBackground, 0xff272c39 },
        { Scheme::menuBackground, 0xff4b4f5a },
        { Scheme::outline, 0xff000000 },
        { Scheme::defaultText, 0xffffffff },
        { Scheme::defaultFill, 0xffabb2c2 },
        { Scheme::highlightedText, 0xffffffff },
        { Scheme::highlightedFill, 0xff74777f },
        { Scheme::menuText, 0xffffffff },
    };

    for (const auto& [uiColour, argb] : schemeColours)
        EXPECT_EQ (lookAndFeel.getCurrentColourScheme().getUIColour (uiColour), juce::Colour (argb)) << (int) uiColour;

    const std::pair<int, juce::uint32> colours[] = {
        { juce::ScrollBar::thumbColourId, 0x80abb2c2 },
        { juce::TextButton::buttonColourId, 0xff407fff },
        { juce::TextButton::buttonOnColourId, 0xff79a6ff },
        { juce::ToggleButton::tickColourId, 0xb212b298 },
        { juce::ToggleButton::tickDisabledColourId, 0x33ffffff },
        { juce::ProgressBar::backgroundColourId, 0x33407fff },
        { juce::ProgressBar::foregroundColourId, 0xff407fff },
        { juce::ListBox::backgroundColourId, 0x00ffffff },
        { juce::PropertyComponent::backgroundColourId, 0x00000000 },
        { juce::TextPropertyComponent::backgroundColourId, 0x80181d29 },
        { juce::TextPropertyComponent::textColourId, 0xff79a6ff },
        { juce::TextPropertyComponent::outlineColourId, 0x00000000 },
        { juce::ResizableWindow::backgroundColourId, 0xff181d29 },
        { juce::ComboBox::outlineColourId, 0xff000000 },
    };

    for (const auto& [colourId, argb] : colours)
        EXPECT_EQ (lookAndFeel.findColour (colourId), juce::Colour (argb)) << juce::String::toHexString (colourId);

    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f))->getName(), "Open Sans");
}

TEST (DownloadManagerLookAndFeel, DrawsBarsButtonsAndTickBoxesAsTheApplicationLooks)
{
    ScopedApplicationLookAndFeel applicationLook;
    auto& lookAndFeel = applicationLook.lookAndFeel;
    const auto blue = AppColours::blue;
    const auto base = AppColours::panel;

    double unused = 0;
    juce::ProgressBar bar (unused);
    juce::TextButton button ("Button"), countButton ("All"), disabledButton ("Disabled");
    juce::ToggleButton toggle;
    countButton.getProperties().set (IDs::count, 12);
    disabledButton.setEnabled (false);

    // Returns a drawer that resizes the bar before drawing, so the bar and the size passed to
    // drawProgressBar agree.
    const auto drawBar = [&] (double progress, int width = canvasWidth, int height = canvasHeight)
    {
        return [&bar, progress, width, height] (juce::Graphics& g, DownloadManagerLookAndFeel& look)
        {
            bar.setSize (width, height);
            look.drawProgressBar (g, bar, width, height, progress, {});
        };
    };

    const auto drawButton = [&] (juce::Button& which, bool highlighted, bool down)
    {
        return [&which, base, highlighted, down] (juce::Graphics& g, DownloadManagerLookAndFeel& look)
        { look.drawButtonBackground (g, sized (which), base, highlighted, down); };
    };

    const auto drawCountButton = [&] (bool on)
    {
        return [&countButton, blue, on] (juce::Graphics& g, DownloadManagerLookAndFeel& look)
        {
            // The count button's toggle state decides whether it gets a background, so it is set
            // before each draw.
            countButton.setToggleState (on, juce::dontSendNotification);
            look.drawButtonBackground (g, sized (countButton), blue, true, true);
        };
    };

    const auto drawTickBox = [&] (bool ticked, bool enabled)
    {
        return [&toggle, ticked, enabled] (juce::Graphics& g, DownloadManagerLookAndFeel& look)
        { look.drawTickBox (g, sized (toggle), 0, 0, 20, 20, ticked, enabled, false, false); };
    };

    // topOf returns its colour unchanged; it only names what the sample means.
    const auto topOf = [] (juce::Colour colour) { return colour; };
    // The tick colours are partly transparent (alpha 0xb2 and 0x33), so their expected pixels are
    // composed over the backdrop.
    const auto tickGreen = over (backdrop, juce::Colour (0xb212b298));
    const auto untickedGrey = over (backdrop, juce::Colour (0x33ffffff));

    // With progress 0.5 on a 60 px bar, the fill covers x 0 to 29, so x 29 is foreground and x 31
    // background. A bar as wide as it is high is drawn the framework's way, leaving the backdrop
    // in its corners.
    const PixelCase cases[] = {
        { "progress 0: background only", drawBar (0.0),
            { { { 1, 10 }, over (backdrop, barBackground) }, { { 58, 10 }, over (backdrop, barBackground) } } },
        { "progress 0.5: half filled, square ends", drawBar (0.5),
            { { { 0, 0 }, barForeground }, { { 29, 10 }, barForeground },
                { { 31, 10 }, over (backdrop, barBackground) }, { { 59, 19 }, over (backdrop, barBackground) } } },
        { "progress 1: full", drawBar (1.0), { { { 0, 0 }, barForeground }, { { 59, 19 }, barForeground } } },
        { "square bar: the framework's round bar", drawBar (0.0, canvasHeight, canvasHeight),
            { { { 0, 0 }, backdrop }, { { 19, 19 }, backdrop } } },
        { "plain button: vertical gradient and black outline", drawButton (button, false, false),
            { { { 30, 1 }, topOf (base) }, { { 30, 18 }, base.darker (0.2f) }, { { 0, 10 }, juce::Colours::black },
                { { 30, 0 }, juce::Colours::black } } },
        { "hovered button starts from its colour contrasted by 0.05", drawButton (button, true, false),
            { { { 30, 1 }, base.contrasting (0.05f) } } },
        { "pressed button starts from its colour contrasted by 0.2", drawButton (button, true, true),
            { { { 30, 1 }, base.contrasting (0.2f) } } },
        { "disabled button at half alpha", drawButton (disabledButton, false, false),
            { { { 30, 1 }, over (backdrop, base.withMultipliedAlpha (0.5f)) } } },
        { "count button off: no background", drawCountButton (false), { { { 59, 1 }, backdrop } } },
        { "count button on: a tenth of its colour", drawCountButton (true),
            { { { 59, 1 }, over (backdrop, blue.withMultipliedAlpha (0.1f)) },
                { { 0, 0 }, over (backdrop, blue.withMultipliedAlpha (0.1f)) } } },
        { "unticked box, enabled", drawTickBox (false, true),
            { { { 1, 10 }, untickedGrey }, { { 10, 10 }, untickedGrey } } },
        { "unticked box, disabled", drawTickBox (false, false), { { { 10, 10 }, untickedGrey } } },
        { "ticked box is green", drawTickBox (true, true), { { { 1, 10 }, tickGreen }, { { 10, 1 }, tickGreen } } },
    };

    // The strip holds one 20 px row per case, 13 rows in all.
    auto strip = makeCanvas (canvasWidth, canvasHeight * (int) std::size (cases));

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& testCase = cases[i];
        auto image = makeCanvas (canvasWidth, canvasHeight);
        {
            juce::Graphics g (image);
            testCase.draw (g, lookAndFeel);
        }

        // Copies the case into its row of the strip.
        juce::Graphics (strip).drawImageAt (image, 0, canvasHeight * (int) i);

        for (const auto& [point, expected] : testCase.samples)
            EXPECT_TRUE (isCloseTo (image.getPixelAt (point.x, point.y), expected, 4))
                << testCase.name << " at " << point.toString() << ": "
                << image.getPixelAt (point.x, point.y).toDisplayString (true) << ", not "
                << expected.toDisplayString (true);
    }

    writeArtefact (strip, "look-and-feel-cases.png");
}

// Progress outside 0 to 1 (here -1 and 1.5) draws stripes. The middle row of 120 pixels must hold
// more than 40 in the stripe colour and more than 40 in the plain bar background.
TEST (DownloadManagerLookAndFeel, UnknownProgressShowsStripesOverTheBackground)
{
    ScopedApplicationLookAndFeel applicationLook;
    auto& lookAndFeel = applicationLook.lookAndFeel;
    double unused = 0;
    juce::ProgressBar bar (unused);
    bar.setSize (120, 6);

    // A stripe is the foreground at 0.85 alpha over the bar background, which is itself over the
    // backdrop.
    const auto stripe = over (over (backdrop, barBackground), barForeground.withMultipliedAlpha (0.85f));
    const auto gap = over (backdrop, barBackground);

    for (auto progress : { -1.0, 1.5 })
    {
        auto image = makeCanvas (120, 6);
        {
            juce::Graphics g (image);
            lookAndFeel.drawProgressBar (g, bar, 120, 6, progress, {});
        }

        const juce::Rectangle<int> middleRow { 0, 3, 120, 1 };
        EXPECT_GT (countPixelsCloseTo (image, middleRow, stripe, 6), 40) << progress;
        EXPECT_GT (countPixelsCloseTo (image, middleRow, gap, 6), 40) << progress;
    }
}

// A bar 8 px high with text, and a bar 9 px high with empty text, must both stay plain bar
// background. Only the 14 px bar with text may change any pixel.
TEST (DownloadManagerLookAndFeel, BarTextOnlyOnBarsAtLeastNinePixelsHigh)
{
    ScopedApplicationLookAndFeel applicationLook;
    auto& lookAndFeel = applicationLook.lookAndFeel;
    double unused = 0;
    juce::ProgressBar bar (unused);

    for (auto [height, text, expectText] :
        { std::tuple { 8, "50%", false }, std::tuple { 9, "", false }, std::tuple { 14, "50%", true } })
    {
        bar.setSize (80, height);
        auto image = makeCanvas (80, height);
        {
            juce::Graphics g (image);
            lookAndFeel.drawProgressBar (g, bar, 80, height, 0.0, text);
        }

        const auto plain = countPixelsCloseTo (image, image.getBounds(), over (backdrop, barBackground), 2);
        // plain < 80 * height holds exactly when at least one pixel differs from plain bar
        // background, that is, when something was drawn over it.
        EXPECT_EQ (plain < 80 * height, expectText) << height << " " << text;
    }
}

// render paints a whole TextButton with count 128 and white text at the given width. countWidth is
// the width of "00000" in the button font for a 24 px button, the column kept for the count.
TEST (DownloadManagerLookAndFeel, CountButtonsShowTheCountBesideTheirText)
{
    ScopedApplicationLookAndFeel applicationLook;

    const auto render = [] (int width, const juce::String& text, bool enabled)
    {
        juce::TextButton button (text);
        button.getProperties().set (IDs::count, 128);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setEnabled (enabled);
        button.setSize (width, 24);
        juce::Image image (juce::Image::ARGB, width, 24, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
        return image;
    };

    const auto maximumAlpha = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int alpha = 0;

        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());

        return alpha;
    };

    // A temporary TextButton is made only to supply the button argument getTextButtonFont needs.
    const auto countWidth = applicationLook.lookAndFeel.getTextButtonFont (*std::make_unique<juce::TextButton>(), 24)
                                .getStringWidth ("00000");

    // Wide: the count in its column, the text after it.
    const auto wide = render (120, "Installed", true);
    EXPECT_GT (maximumAlpha (wide, { 0, 0, countWidth, 24 }), 200);
    // The text must start past the count column plus a 5 px gap.
    EXPECT_GT (maximumAlpha (wide, { countWidth + 5, 0, 120 - countWidth - 5, 24 }), 200);

    // Disabled: all of it at half alpha.
    const auto disabled = render (120, "Installed", false);
    // Disabled, nothing may be drawn above about half alpha, 128 within 3.
    EXPECT_NEAR (maximumAlpha (disabled, disabled.getBounds()), 128, 3);

    // Narrower than "00000": the whole width is the count's; the text gets nothing.
    const auto narrowWithText = render (countWidth - 2, "Installed", true);
    const auto narrowWithout = render (countWidth - 2, {}, true);
    for (auto y = 0; y < 24; ++y)
        for (auto x = 0; x < countWidth - 2; ++x)
            ASSERT_EQ (narrowWithText.getPixelAt (x, y), narrowWithout.getPixelAt (x, y)) << x << "," << y;

    auto shown = makeCanvas (120, 48);
    juce::Graphics (shown).drawImageAt (wide, 0, 0);
    juce::Graphics (shown).drawImageAt (disabled, 0, 24);
    writeArtefact (shown, "look-and-feel-count-button.png");
}

// A ticked box must show the tick in the toggle's red text colour. More than 10 reddish pixels
// must fall inside the box, and none in the leftmost 3 columns.
TEST (DownloadManagerLookAndFeel, TickedBoxShowsTheTickInTheButtonsTextColour)
{
    ScopedApplicationLookAndFeel applicationLook;
    auto& lookAndFeel = applicationLook.lookAndFeel;
    juce::ToggleButton toggle;
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::red);
    toggle.setSize (20, 20);

    auto image = makeCanvas (20, 20);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTickBox (g, toggle, 0, 0, 20, 20, true, true, false, false);
    }

    EXPECT_GT (countPixelsCloseTo (image, { 3, 3, 14, 14 }, juce::Colours::red, 40), 10);
    EXPECT_EQ (countPixelsCloseTo (image, { 0, 0, 3, 20 }, juce::Colours::red, 40), 0);
}
