/*
 * Tests the skin frame's shared drawing and measuring helpers, and the XY pad, against a minimal
 * skin. Most tests render into images and probe single pixels or count dark runs; the rest compare
 * computed fonts, sizes, radii or colours with tables of cases, including NaN, infinite, negative
 * and zero inputs. The Editor fixture marks a component as the plugin editor and gives it the
 * serif skin, so fonts found through the editor can be told apart from the framework default.
 */
#include "plugin_ui/SkinTestSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
// The smallest skin: the frame's own pad and a serif typeface for every font, so that fonts made
// for an editor are told apart from the framework's sans-serif.
struct FrameSkin : juce::LookAndFeel_V4, XYComponent::LookAndFeelMethods
{
    // The grid colour has zero alpha, so grid lines cannot tint the pad pixels that later checks
    // compare with the background.
    FrameSkin()
    {
        setColour (XYComponent::backgroundColourId, juce::Colour (0xff102030));
        setColour (XYComponent::outlineColourId, juce::Colour (0xff000000));
        setColour (XYComponent::gridColourId, juce::Colour (0x00000000));
        setColour (XYComponent::dotColourId, juce::Colour (0xffffd454));
    }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override
    {
        // Every font request gets the same serif typeface, whatever font is asked for; the tests
        // check only its name.
        return juce::Font ("DejaVu Serif", 12.0f, juce::Font::plain).getTypefacePtr();
    }

    void drawXYComponent (
        juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y) override
    {
        // Pad drawing goes to the frame helper with this skin passed in.
        SkinFrame::drawXYPad (g, *this, pad, area, x, y);
    }
};

struct Editor : juce::Component
{
    Editor()
    {
        setLookAndFeel (&skin);
        // This property is what lets getPluginFont treat the component as the editor whose skin
        // supplies the typeface.
        getProperties().set (SkinProperties::pluginEditor(), true);
        addAndMakeVisible (child);
        setSize (200, 100);
        child.setBounds (10, 10, 100, 40);
    }

    // Members are destroyed before the Component base, so the editor must drop its pointer to skin
    // before skin goes away.
    ~Editor() override { setLookAndFeel (nullptr); }

    FrameSkin skin;
    juce::TextButton child { "Child" };
};

// Must match the typeface name that FrameSkin returns.
const juce::String serifName = "DejaVu Serif";
} // namespace

TEST (SkinHelpers, ColourForStateScalesBrightnessDisabledFirstThenPressedThenHovered)
{
    juce::TextButton button;
    button.setSize (60, 30);
    OnDesktop desktop (button);
    const auto grey = juce::Colour (0xff606060);
    const auto white = juce::Colour (0xffffffff);
    button.setColour (juce::TextButton::buttonColourId, grey);

    EXPECT_EQ (getColourForState (button, juce::TextButton::buttonColourId), grey);

    desktop.moveMouseTo ({ 20.0f, 10.0f });
    // Hovering multiplies brightness by 1.1.
    EXPECT_EQ (getColourForState (button, juce::TextButton::buttonColourId), grey.withMultipliedBrightness (1.1f));

    // While the button is held the mouse is also over it, so getting 1.2 rather than 1.1 shows
    // that pressed wins over hovered.
    desktop.pressMouseAt ({ 20.0f, 10.0f });
    EXPECT_EQ (getColourForState (button, juce::TextButton::buttonColourId), grey.withMultipliedBrightness (1.2f));
    // White is already at full brightness, so multiplying cannot raise it and the colour comes
    // back unchanged.
    button.setColour (juce::TextButton::buttonColourId, white);
    EXPECT_EQ (getColourForState (button, juce::TextButton::buttonColourId), white) << "full brightness stays full";
    button.setColour (juce::TextButton::buttonColourId, grey);

    // The mouse is still held here, so a 0.5 result shows the disabled state is checked before
    // pressed.
    button.setEnabled (false);
    EXPECT_EQ (getColourForState (button, juce::TextButton::buttonColourId), grey.withMultipliedBrightness (0.5f));
    // Guards that the disabled expectation really differs from the plain colour.
    EXPECT_NE (grey.withMultipliedBrightness (0.5f), grey);
}

TEST (SkinHelpers, PluginFontComesFromTheEditorUnlessTheComponentSaysOtherwise)
{
    struct Case
    {
        const char* name;
        bool inEditor;
        const char* ownFont; // nullptr: no "font" property
        float askedHeight;
        juce::String expectedTypeface;
        float expectedHeight;
    };

    const auto sans = juce::Font::getDefaultSansSerifFontName();
    const Case cases[] = {
        { "editor typeface at the asked height", true, nullptr, 13.0f, serifName, 13.0f },
        { "a number is a height in the editor typeface", true, "16", 30.0f, serifName, 16.0f },
        { "a description is the described font", true, "Nimbus Mono PS; 20.0 Bold", 12.0f, "Nimbus Mono PS", 20.0f },
        { "zero is read as a description", true, "0", 12.0f, sans, 10.0f },
        { "without an editor a number is a sans-serif height", false, "16", 12.0f, sans, 16.0f },
        { "without an editor and a font, a plain font", false, nullptr, 11.0f, sans, 11.0f },
        // A height that is not a finite number is refused: the asked height stands.
        { "not a number", true, "nan", 12.0f, serifName, 12.0f },
        { "infinite", true, "inf", 12.0f, serifName, 12.0f },
        { "a description whose height is not a number", true, "DejaVu Sans; nan", 12.0f, serifName, 12.0f },
        { "without an editor, not a number", false, "nan", 11.0f, sans, 11.0f },
        { "without an editor, an infinite described height", false, "DejaVu Sans; inf Bold", 11.0f, sans, 11.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh editor and lone button, so a font property set in one case cannot
        // leak into the next.
        Editor editor;
        juce::TextButton alone;
        auto& target = c.inEditor ? static_cast<juce::Component&> (editor.child) : alone;

        if (c.ownFont != nullptr)
            target.getProperties().set (SkinProperties::font(), juce::String (c.ownFont));

        const auto font = getPluginFont (target, c.askedHeight);
        EXPECT_EQ (font.getTypefaceName(), c.expectedTypeface);
        // EXPECT_FLOAT_EQ allows a few units of rounding, so heights parsed from text still match.
        EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
    }
}

TEST (SkinHelpers, PluginFontFindsTheEditorAtOnceAndIgnoresTheEditorsOwnFont)
{
    Editor editor;
    // Called on the editor itself: the editor's own skin supplies the typeface at once, with no
    // search through parents.
    EXPECT_EQ (getPluginFont (editor, 14.0f).getTypefaceName(), serifName);

    // The editor's own font property of 40 does not reach its child, which keeps the asked height
    // of 14.
    editor.getProperties().set (SkinProperties::font(), "40");
    const auto childFont = getPluginFont (editor.child, 14.0f);
    EXPECT_EQ (childFont.getTypefaceName(), serifName);
    EXPECT_FLOAT_EQ (childFont.getHeight(), 14.0f);
}

TEST (SkinHelpers, ContrastingColourIsBlackOnLightAndWhiteOnDarkWithItsAlphaLimited)
{
    struct Case
    {
        juce::uint32 base;
        float alpha;
        juce::uint32 expected;
    };

    // Alpha is limited to 0 to 1, with NaN giving zero. So 0.3 gives the alpha byte 0x4c (76), 2.0
    // gives full opacity and -1.0 leaves the colour fully transparent.
    const Case cases[] = {
        { 0xffffffff, 1.0f, 0xff000000 },
        { 0xff000000, 1.0f, 0xffffffff },
        { 0xffffd454, 0.3f, 0x4c000000 },
        { 0xff3c3c3e, 0.3f, 0x4cffffff },
        { 0xff3c3c3e, 2.0f, 0xffffffff },
        { 0xff3c3c3e, -1.0f, 0x00ffffff },
        { 0xff3c3c3e, std::numeric_limits<float>::quiet_NaN(), 0x00ffffff },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getContrastingColour (juce::Colour (c.base), c.alpha).getARGB(), c.expected)
            << std::hex << c.base << " alpha " << c.alpha;
}

TEST (SkinHelpers, GridDrawsTwoMoreLinesThanCellsEachWay)
{
    // Counts the dark runs along one row (vertical lines) and down one column (horizontal lines).
    const auto countLines = [] (int columns, int rows)
    {
        // The grid fills a 120-pixel square inset by 10 in a 140-pixel image, leaving a clear
        // margin on every side.
        juce::Image image (juce::Image::ARGB, 140, 140, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            drawGrid (g, columns, rows, { 10.0f, 10.0f, 120.0f, 120.0f });
        }

        const auto runs = [&] (bool alongRow)
        {
            int count = 0;
            bool inLine = false;

            for (int i = 0; i < 140; ++i)
            {
                // Samples about half a cell in from the grid's top or left edge, so the sampled
                // line meets only lines of the other direction. For 10 rows, 120 / 11 / 2 is 5,
                // giving row y = 16. Negative counts are clamped to zero first, which gives 71.
                const auto pixel = alongRow ? image.getPixelAt (i, 11 + 120 / (std::max (rows, 0) + 1) / 2)
                                            : image.getPixelAt (11 + 120 / (std::max (columns, 0) + 1) / 2, i);
                // Only alpha above 60 counts as ink, so faint anti-aliased fringes neither split a
                // line nor add one.
                const auto ink = pixel.getAlpha() > 60;
                // Only the step from clear to ink is counted, so a line several pixels wide counts
                // once.
                count += (ink && ! inLine) ? 1 : 0;
                inLine = ink;
            }

            return count;
        };

        return std::make_pair (runs (true), runs (false));
    };

    EXPECT_EQ (countLines (10, 10), std::make_pair (12, 12));
    EXPECT_EQ (countLines (11, 10), std::make_pair (13, 12));
    // Zero cells still draw the two edge lines each way.
    EXPECT_EQ (countLines (0, 0), std::make_pair (2, 2));
    EXPECT_EQ (countLines (-5, -1), std::make_pair (2, 2)) << "a negative count draws the edges only";
}

TEST (SkinHelpers, ButtonLabelOfATallButtonSitsInItsBottomQuarterAtMostFifteenPixelsHigh)
{
    struct Case
    {
        int width, height;
        float expectedFontHeight;
        float lowestTop; // no glyph drawn above this
    };

    // For 40 × 80 the font is capped at 15, and every glyph starts at or below y = 60, three
    // quarters of the height. Shorter buttons get smaller fonts, 13 and then 6.
    const Case cases[] = { { 40, 80, 15.0f, 60.0f }, { 100, 20, 13.0f, 0.0f }, { 100, 10, 6.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        juce::TextButton button ("Go");
        button.setSize (c.width, c.height);
        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        // The recorder wraps the image, and each glyph drawn through it is logged with its font
        // height and origin.
        GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            drawButtonLabel (g, button);
        }

        // "Go" has two characters, so exactly two glyphs must be recorded.
        ASSERT_EQ (recorder.glyphs.size(), 2u);

        for (const auto& glyph : recorder.glyphs)
        {
            EXPECT_FLOAT_EQ (glyph.fontHeight, c.expectedFontHeight);
            EXPECT_GE (glyph.origin.y, c.lowestTop);
        }
    }
}

TEST (SkinFrame, ComboBoxFontThumbRadiusAndTextPlace)
{
    struct FontCase
    {
        int height;
        float factor;
        int cap;
        float expected;
    };

    // Height times factor, then capped: 10 × 0.9 = 9; 30 × 0.9 = 27, capped at 12; 20 × 0.75 = 15
    // meets its cap; 19 × 0.75 = 14.25 comes back as 14, a whole number.
    for (const auto& c : { FontCase { 10, 0.9f, 12, 9.0f }, FontCase { 30, 0.9f, 12, 12.0f },
             FontCase { 20, 0.75f, 15, 15.0f }, FontCase { 19, 0.75f, 15, 14.0f } })
    {
        juce::ComboBox box;
        box.setSize (100, c.height);
        EXPECT_FLOAT_EQ (SkinFrame::getComboBoxFont (box, c.factor, c.cap).getHeight(), c.expected) << c.height;
    }

    struct RadiusCase
    {
        int width, height, expected;
    };

    // The expected radii match 0.4 of the smaller side, truncated and capped at 20. So 48 gives
    // 19.2, which becomes 19; 40 gives 16; 1000 stops at 20.
    for (const auto& c : { RadiusCase { 48, 100, 19 }, RadiusCase { 50, 60, 20 }, RadiusCase { 200, 40, 16 },
             RadiusCase { 0, 0, 0 }, RadiusCase { 1000, 1000, 20 } })
    {
        juce::Slider slider;
        slider.setSize (c.width, c.height);
        EXPECT_EQ (SkinFrame::getSliderThumbRadius (slider), c.expected) << c.width << " x " << c.height;
    }

    juce::ComboBox box;
    juce::Label label;
    box.setSize (120, 24);
    // The border is top 2, left 1, bottom 2, right 1. So the label starts at (1, 2) and is 120 − 2
    // = 118 wide and 24 − 4 = 20 high, using the font passed in.
    SkinFrame::positionComboBoxText (box, label, { 2, 1, 2, 1 }, juce::Font (11.0f));
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 118, 20));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 11.0f);

    box.setSize (1, 1);
    // A 1 × 1 box is smaller than its border, so the label's size must come out as zero, not
    // negative.
    SkinFrame::positionComboBoxText (box, label, { 2, 1, 2, 1 }, juce::Font (11.0f));
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 0, 0));
}

TEST (SkinFrame, ComboBoxArrowOfASevenPixelBoxRunsFromRowOneToItsTipAtRowSix)
{
    juce::ComboBox box;
    box.setSize (40, 7);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);

    juce::Image image (juce::Image::ARGB, 40, 7, true);
    {
        juce::Graphics g (image);
        // Background and outline are black and the arrow white, so brightness alone tells arrow
        // pixels from frame pixels.
        SkinFrame::drawComboBox (g, 40, 7, box);
    }

    // The arrow spans x 27…33 at row 1 and narrows to its tip at (30, 6).
    EXPECT_GT (image.getPixelAt (30, 1).getBrightness(), 0.5f);
    EXPECT_GT (image.getPixelAt (28, 1).getBrightness(), 0.5f);
    EXPECT_GT (image.getPixelAt (30, 4).getBrightness(), 0.5f);
    // By row 4 the arrow has narrowed, so x = 28 is already outside it.
    EXPECT_LT (image.getPixelAt (28, 4).getBrightness(), 0.5f);
    EXPECT_LT (image.getPixelAt (30, 0).getBrightness(), 0.1f) << "the frame's top row stays dark";
    // (24, 3) lies left of the arrow's span and must stay dark.
    EXPECT_LT (image.getPixelAt (24, 3).getBrightness(), 0.1f);
}

TEST (SkinFrame, GroupPanelFlatBevelledTransparentAndDisabled)
{
    const auto outline = juce::Colour (0xff4080c0);
    const auto backdrop = juce::Colour (0xff00ff00);

    const auto render = [&] (juce::Colour outlineColour, bool flat, bool enabled, int width = 120, int height = 80)
    {
        juce::GroupComponent group ("group", "Title");
        group.setSize (width, height);
        group.setColour (juce::GroupComponent::outlineColourId, outlineColour);
        group.setColour (juce::GroupComponent::textColourId, juce::Colours::white);
        // The "flat" property chooses between the flat panel and the bevelled one.
        group.getProperties().set ("flat", flat);
        group.setEnabled (enabled);

        // The image stays at least 1 × 1, while the panel itself is drawn at the given size, which
        // may be zero.
        juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
        juce::Graphics g (image);
        g.fillAll (backdrop);
        SkinFrame::drawGroupPanel (g, width, height, "Title", juce::Justification::left, group);
        return image;
    };

    const auto flat = render (outline, true, true);
    EXPECT_TRUE (coloursNear (flat.getPixelAt (60, 60), outline));
    // (60, 0) is the top edge, which a flat panel also fills in the outline colour.
    EXPECT_TRUE (coloursNear (flat.getPixelAt (60, 0), outline));

    const auto bevelled = render (outline, false, true);
    const auto rimTop = bevelled.getPixelAt (60, 0);
    const auto faceTop = bevelled.getPixelAt (60, 2);
    EXPECT_GT (rimTop.getBrightness(), faceTop.getBrightness()) << "a brighter rim shows along the top";
    // The bevelled face darkens toward the bottom: y = 40 is brighter than y = 78.
    EXPECT_GT (bevelled.getPixelAt (60, 40).getBrightness(), bevelled.getPixelAt (60, 78).getBrightness());

    const auto transparent = render (juce::Colours::transparentBlack, false, true);
    EXPECT_EQ (transparent.getPixelAt (60, 60), backdrop) << "no panel";
    bool titleDrawn = false;

    // Scans where the title should sit, near the left of the top edge. Any pixel changed from the
    // backdrop means the title was drawn even though no panel was.
    for (int x = 5; x < 60 && ! titleDrawn; ++x)
        for (int y = 4; y < 22 && ! titleDrawn; ++y)
            titleDrawn = transparent.getPixelAt (x, y) != backdrop;

    EXPECT_TRUE (titleDrawn);

    const auto disabled = render (outline, true, false);
    // A disabled panel halves both the saturation and the brightness of its outline colour.
    EXPECT_TRUE (coloursNear (
        disabled.getPixelAt (60, 60), outline.withMultipliedSaturation (0.5f).withMultipliedBrightness (0.5f)));

    // Degenerate sizes only have to draw and return; their images are not checked.
    for (const auto& [w, h] : { std::pair { 0, 50 }, std::pair { 50, 0 }, std::pair { 1, 1 }, std::pair { 2, 2 } })
        render (outline, false, true, w, h);
}

TEST (XYComponentTest, DotFollowsTheMouseAndIsDrawnAtItsCorner)
{
    juce::Component parent;
    FrameSkin skin;
    // The pad takes its drawing methods from the parent's look-and-feel, which is removed at the
    // end to test the case with no skin.
    parent.setLookAndFeel (&skin);
    XYComponent pad;
    parent.addAndMakeVisible (pad);
    parent.setSize (100, 100);
    pad.setSize (100, 100);

    int changes = 0;
    pad.onValuesChange = [&] { ++changes; };

    {
        OnDesktop desktop (parent);
        // (5, 95) is the lower-left end of travel: y grows upward, and a 5-pixel margin maps to 0.
        desktop.pressMouseAt ({ 5.0f, 95.0f });
        EXPECT_FLOAT_EQ (pad.getValueX(), 0.0f);
        EXPECT_FLOAT_EQ (pad.getValueY(), 0.0f);
        // Points far outside the pad clamp to 1 on both axes.
        desktop.dragMouseTo ({ 500.0f, -300.0f });
        EXPECT_FLOAT_EQ (pad.getValueX(), 1.0f);
        EXPECT_FLOAT_EQ (pad.getValueY(), 1.0f);
        // Travel runs from 5 to 95, which is 90 pixels. So x = (50 − 5) / 90 = 0.5 and y = (95 −
        // 27.5) / 90 = 0.75.
        desktop.dragMouseTo ({ 50.0f, 27.5f });
        EXPECT_FLOAT_EQ (pad.getValueX(), 0.5f);
        EXPECT_FLOAT_EQ (pad.getValueY(), 0.75f);
    }

    // One change each for the press and the two drags.
    EXPECT_EQ (changes, 3);

    // With the default dot radius of 10 the dot moves 5 pixels in from the edges: at (0, 0) its
    // 10-pixel ring is centred on (5, 95).
    pad.setValues (0.0f, 0.0f);
    const auto image = renderComponent (parent);
    const auto dot = skin.findColour (XYComponent::dotColourId);
    const auto background = skin.findColour (XYComponent::backgroundColourId);
    // A tolerance of 60 allows for anti-aliasing on the ring's edge.
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 90), dot, 60));
    EXPECT_TRUE (coloursNear (image.getPixelAt (9, 95), dot, 60));
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 95), background));
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 50), background));

    // NaN for x falls back to 0 and 7 clamps to 1. With dontSendNotification the count stays at 4;
    // the fourth change came from setValues (0, 0) above.
    pad.setValues (std::numeric_limits<float>::quiet_NaN(), 7.0f, juce::dontSendNotification);
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.0f);
    EXPECT_FLOAT_EQ (pad.getValueY(), 1.0f);
    EXPECT_EQ (changes, 4);

    // Clearing the parent's look-and-feel leaves the pad with the default one, which has no pad
    // drawing methods.
    parent.setLookAndFeel (nullptr);
    EXPECT_EQ (pad.findDrawingMethods(), nullptr) << "without a pad skin the pad draws nothing";
    EXPECT_EQ (renderComponent (pad).getPixelAt (50, 50), juce::Colour (0x00000000));
}

TEST (SkinProperties, AbsentOddAndOutOfRangeValuesReadSafely)
{
    struct Case
    {
        const char* name;
        juce::var value;
        float center, inset, dotRadius, roundRadius;
    };

    // On a component of 100 × 40: an inset is at most half its larger side either way, a dot
    // radius at most that side and a corner at most half its smaller side.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // Absent and NaN values both read as the defaults: centre 0, inset 0, dot radius 10, corner 0.
    // Infinity reads as the top of the range for the centre, but as the default for the other
    // three.
    const Case cases[] = {
        { "absent", {}, 0.0f, 0.0f, 10.0f, 0.0f },
        { "number", 0.5, 0.5f, 0.5f, 0.5f, 0.5f },
        { "text", "0.25", 0.25f, 0.25f, 0.25f, 0.25f },
        { "negative", -3.0, 0.0f, -3.0f, 0.0f, 0.0f },
        { "huge", 1.0e7, 1.0f, 50.0f, 100.0f, 20.0f },
        { "hugely negative", -1.0e9, 0.0f, -50.0f, 0.0f, 0.0f },
        { "not a number", nan, 0.0f, 0.0f, 10.0f, 0.0f },
        { "infinite", inf, 1.0f, 0.0f, 10.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component component;
        // A size of 100 × 40 sets the limits: inset ±50, dot radius up to 100, corner up to 20.
        component.setSize (100, 40);

        // The void case leaves every property unset, so the defaults are read.
        if (! c.value.isVoid())
            for (auto* name : { "center", "inset", "dotRadius", "roundRadius" })
                component.getProperties().set (name, c.value);

        EXPECT_FLOAT_EQ (SkinProperties::getCenter (component), c.center);
        EXPECT_FLOAT_EQ (SkinProperties::getInset (component), c.inset);
        EXPECT_FLOAT_EQ (SkinProperties::getDotRadius (component), c.dotRadius);
        EXPECT_FLOAT_EQ (SkinProperties::getRoundRadius (component), c.roundRadius);
    }
}

TEST (SkinFrame, TickStepsAreHalvedToAtMostTwentyFourForAnyInterval)
{
    struct Case
    {
        double interval;
        float expected;
    };

    // Steps are the reciprocal of the interval, halved until at most 24: 0.01 gives 100, then 50,
    // 25 and 12.5. Zero, negative and NaN intervals give the default of 10, and an infinite one
    // gives 1 / ∞ = 0.
    const std::vector<Case> cases {
        { 0.0, 10.0f },
        { 0.5, 2.0f },
        { 0.25, 4.0f },
        { 0.01, 12.5f },
        { 1.0 / 3.0, 3.0f },
        { 1.0, 1.0f },
        { 5.0, 0.2f },
        { -1.0, 10.0f },
        { std::numeric_limits<double>::quiet_NaN(), 10.0f },
        { std::numeric_limits<double>::infinity(), 0.0f },
    };

    // Intervals whose reciprocal overflows a float, which a halving loop would never bring down.
    const std::vector<double> tiny { (double) std::numeric_limits<float>::denorm_min(), 1.0e-40, 1.0e-300 };

    // A regression fails here in seconds instead of hanging the run.
    const auto steps = callWithDeadline (
        [cases, tiny]
        {
            std::vector<float> results;

            for (const auto& c : cases)
                results.push_back (SkinFrame::getHalvedTickSteps (c.interval));

            for (const auto interval : tiny)
                results.push_back (SkinFrame::getHalvedTickSteps (interval));

            return results;
        },
        5000);

    // An empty result means the call did not finish before the deadline.
    ASSERT_TRUE (steps.has_value()) << "the halving did not end";

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FLOAT_EQ ((*steps)[i], cases[i].expected) << cases[i].interval;

    // A reciprocal that overflows a float still halves down to a short scale.
    for (size_t i = 0; i < tiny.size(); ++i)
    {
        // Results for the tiny intervals follow the regular cases in the same vector.
        const auto halved = (*steps)[cases.size() + i];
        EXPECT_LE (halved, 24.0f) << tiny[i];
        // For these intervals, either a halving that ends between 12 and 24 or the default of 10
        // is accepted.
        EXPECT_TRUE (halved > 12.0f || halved == 10.0f) << tiny[i];
    }
}
