/*
 * Tests pin down how the Bass skins draw. They cover the colour table shared by the three
 * variants, thumb radii and slider layouts, the scale dots under a linear slider, round and tall
 * buttons, and caption font heights. They also cover the knobs of all three variants, with the
 * Bass2 needle geometry and the Bass3 cap shading. Most tests render into an image through the
 * support helpers and probe single pixels, so the expected coordinates follow from the skin's
 * geometry and must be worked out again if a size in the skin changes. The knob renders are also
 * written out as image artefacts named after each skin.
 */
#include "plugin_ui/SkinDrawingSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
// Every knob in this file is drawn over this one sweep, so the straight-up pixel probes below
// depend on it staying symmetric about zero.
constexpr float startAngle = -2.5f, endAngle = 2.5f; // the value 0.5 then points straight up

/** Renders a knob of the given skin into a width × height image. */
juce::Image drawKnob (juce::LookAndFeel& skin, int width, int height, float position, float inset = 0.0f)
{
    // The "inset" property goes on the slider before drawing, and the knob tests below depend on
    // the skin reading it there. The default 0 gives the knob the whole width × height area.
    auto slider = makeSlider (skin, juce::Slider::RotaryHorizontalVerticalDrag, width, height);
    slider->getProperties().set ("inset", inset);
    return drawToImage (width, height,
        [&] (juce::Graphics& g)
        { skin.drawRotarySlider (g, 0, 0, width, height, position, startAngle, endAngle, *slider); });
}

// Stops at the first pixel with any alpha. An image with no pixels therefore also counts as
// transparent.
bool isTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}
} // namespace

TEST (BassLookAndFeel, AllThreeSkinsShareThePalette)
{
    // All 21 entries are checked against each of the three skins, so changing a colour in one
    // variant alone fails here. The id is streamed in hex to show which entry broke.
    const std::pair<int, juce::uint32> expected[] = {
        { SkinColourIds::ledColourId, 0xffbf263b },
        { SkinColourIds::ledBrightColourId, 0xfffb6664 },
        { SkinColourIds::ledPeakColourId, 0xffff0000 },
        { juce::ResizableWindow::backgroundColourId, 0xff3c4040 },
        { juce::TextEditor::highlightColourId, 0x4cd3d9d6 },
        { juce::Slider::backgroundColourId, 0x1a000000 },
        { juce::Slider::rotarySliderFillColourId, 0xff262626 },
        { juce::Slider::rotarySliderOutlineColourId, 0xff171717 },
        { juce::Slider::textBoxTextColourId, 0xffd3d9d6 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0xff331f21 },
        { juce::Slider::textBoxHighlightColourId, 0x4cd3d9d6 },
        { juce::TextButton::buttonColourId, 0xff595959 },
        { juce::TextButton::buttonOnColourId, 0xfff0ffa6 },
        { juce::ToggleButton::tickColourId, 0xffff334e },
        { juce::ComboBox::textColourId, 0xfffb6664 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4cd3d9d6 },
        { XYComponent::backgroundColourId, 0xff331f21 },
        { XYComponent::gridColourId, 0x22ff334e },
        { XYComponent::dotColourId, 0xfffb6664 },
        { juce::TreeView::backgroundColourId, 0xff000000 },
    };

    BassLookAndFeel bass;
    Bass2LookAndFeel bass2;
    Bass3LookAndFeel bass3;

    for (auto* skin : std::initializer_list<juce::LookAndFeel*> { &bass, &bass2, &bass3 })
        for (const auto& [id, argb] : expected)
            EXPECT_EQ (skin->findColour (id).getARGB(), argb) << juce::String::toHexString (id);

    // The Bass skin loads no typefaces of its own, and its popup menu font is 17 high.
    EXPECT_TRUE (bass.typefaces.isEmpty());
    EXPECT_EQ (bass.getPopupMenuFont().getHeight(), 17.0f);
}

TEST (BassLookAndFeel, ThumbRadiiAndLayouts)
{
    BassLookAndFeel bass;

    const struct
    {
        int width, height, radius;
    } radii[] = { { 20, 200, 7 }, { 200, 20, 7 }, { 100, 100, 16 }, { 48, 40, 15 }, { 2, 100, 0 } };

    // Every case uses a LinearVertical slider. The 20 × 200 and 200 × 20 cases both expect 7, and
    // the 2 × 100 strip is too thin to get any thumb.
    for (const auto& r : radii)
    {
        auto slider = makeSlider (bass, juce::Slider::LinearVertical, r.width, r.height);
        EXPECT_EQ (bass.getSliderThumbRadius (*slider), r.radius) << r.width << " x " << r.height;
    }

    // From the first two vertical cases: a 20-high label shortens the track from 178 to 158,
    // exactly its height. The horizontal case turns the same rule sideways: x 7 and width 186 in a
    // 200-wide slider.
    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height, labelHeight;
        juce::Rectangle<int> bounds;
    } layouts[] = {
        // R 15, thickness 40, height 200 − 20 − 7.5, less R along the track.
        { juce::Slider::LinearVertical, 40, 200, 20, { 0, 7, 40, 158 } },
        { juce::Slider::LinearVertical, 40, 200, 0, { 0, 7, 40, 178 } },
        { juce::Slider::LinearHorizontal, 200, 40, 0, { 7, -4, 186, 41 } },
        { juce::Slider::TwoValueHorizontal, 100, 30, 0, { 0, 0, 100, 30 } },
    };

    for (const auto& l : layouts)
    {
        auto slider = makeSlider (bass, l.style, l.width, l.height);
        juce::Label label;
        label.setSize (10, l.labelHeight);

        // The label is added only when it has height, so the second vertical case shows the layout
        // with no child label at all.
        if (l.labelHeight > 0)
            slider->addChildComponent (label, 0);

        const auto layout = bass.getSliderLayout (*slider);
        EXPECT_EQ (layout.sliderBounds, l.bounds) << l.width << " x " << l.height;
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
        slider->removeChildComponent (&label);
    }

    // A plain Rotary slider must get exactly the bounds the framework's V4 look and feel gives it.
    auto rotary = makeSlider (bass, juce::Slider::Rotary, 80, 80);
    juce::LookAndFeel_V4 framework;
    EXPECT_EQ (bass.getSliderLayout (*rotary).sliderBounds, framework.getSliderLayout (*rotary).sliderBounds);
}

// Interval 0.1 makes ten divisions 18 pixels apart (x 10, 28, …, 190). So x 100 is the fifth dot
// and x 82 the fourth, and a "center" of 0.5 turns the x 100 dot major. Interval 0.25 makes
// divisions 45 apart, so x 55 is the first inner dot. Interval 1.0 draws no dot even at the start.
// Interval 0 falls back to ten divisions, so x 28 is a minor dot.
TEST (BassLookAndFeel, ScaleDotsFollowTheIntervalWithMajorDotsAtTheEndsAndTheCentre)
{
    // A 200 × 40 horizontal slider with "inset" 10: dots along y = 11.25 from x = 10 over 180 pixels.
    const struct
    {
        double interval;
        float centre;
        int x;
        int expectedAlpha; // 0 none, 1 minor (half), 2 major
    } cases[] = {
        { 0.1, 0.0f, 10, 2 }, { 0.1, 0.0f, 190, 2 }, // both ends of ten divisions
        { 0.1, 0.0f, 100, 1 }, { 0.1, 0.5f, 100, 2 }, // the dot at "center" is major
        { 0.1, 0.5f, 82, 1 }, { 0.25, 0.0f, 55, 1 }, { 0.25, 0.0f, 190, 2 },
        { 0.01, 0.0f, 10, 2 }, // 12.5 divisions: the last dot, at 12 × 14.4, is minor
        { 1.0, 0.0f, 10, 0 }, { 0.0, 0.0f, 28, 1 }, // continuous: ten divisions
    };

    BassLookAndFeel bass;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.interval) + " / " + juce::String (c.centre) + " @ " + juce::String (c.x));
        auto slider = makeSlider (bass, juce::Slider::LinearHorizontal, 200, 40, c.interval);
        slider->getProperties().set ("inset", 10);
        slider->getProperties().set ("center", c.centre);
        const auto image = drawToImage (200, 40,
            [&] (juce::Graphics& g) {
                // The thumb is drawn at pixel 195 of a 0 to 200 track.
                bass.drawLinearSlider (g, 0, 0, 200, 40, 195.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, *slider);
            });
        // Only row 11 is probed, the pixel row holding the dot centres at y = 11.25.
        const auto alpha = image.getPixelAt (c.x, 11).getAlpha();

        // The bands are: exactly 0 where no dot should be, 120 ± 30 for the half-alpha minor dots,
        // and above 220 for the major ones.
        if (c.expectedAlpha == 0)
            EXPECT_EQ (alpha, 0);
        else if (c.expectedAlpha == 1)
            EXPECT_NEAR (alpha, 120, 30);
        else
            EXPECT_GT (alpha, 220);
    }
}

TEST (BassLookAndFeel, RoundButtonsLightUpAndTallButtonsKeepTheirBottomQuarterForTheCaption)
{
    BassLookAndFeel bass;
    // The dot colours match buttonOnColourId and buttonColourId in the palette test. The ring is
    // the tick colour darkened by 2 when on, and the button colour darkened by 1 when off.
    const struct
    {
        bool on, enabled;
        juce::uint32 dot, ring;
    } cases[] = {
        { true, true, 0xfff0ffa6, juce::Colour (0xffff334e).darker (2.0f).getARGB() },
        { false, true, 0xff595959, juce::Colour (0xff595959).darker (1.0f).getARGB() },
    };

    for (const auto& c : cases)
    {
        juce::ToggleButton button;
        button.setLookAndFeel (&bass);
        button.setSize (40, 40);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        const auto image = renderComponent (button);
        // (20, 20) is the centre of the 40 × 40 button, and (20, 8) lies on its ring above the
        // dot.
        EXPECT_TRUE (coloursNear (image.getPixelAt (20, 20), juce::Colour (c.dot))) << c.on;
        EXPECT_TRUE (coloursNear (image.getPixelAt (20, 8), juce::Colour (c.ring))) << c.on;
        button.setLookAndFeel (nullptr);
    }

    // Disabled: drawn at half opacity, in half-bright colours.
    juce::ToggleButton disabled;
    disabled.setLookAndFeel (&bass);
    disabled.setSize (40, 40);
    disabled.setEnabled (false);
    // The disabled button is not toggled on, so its dot starts from the off colour before the
    // halving.
    const auto dot = renderComponent (disabled).getPixelAt (20, 20);
    EXPECT_NEAR (dot.getAlpha(), 128, 2);
    EXPECT_NEAR (dot.getBrightness(), juce::Colour (0xff595959).getBrightness() * 0.5f, 0.02f);
    disabled.setLookAndFeel (nullptr);

    // 40 × 80: the discs fill (5, 15, 30, 30), nothing of them below y = 45.
    juce::TextButton tall;
    tall.setLookAndFeel (&bass);
    tall.setSize (40, 80);
    // Centring a 30-pixel disc in the upper 60 rows, which are 80 less the caption quarter of 20,
    // gives the (5, 15) origin. So y 30 is inside it, and y 47 and x 3 are outside.
    const auto image = renderComponent (tall);
    EXPECT_GT (image.getPixelAt (20, 30).getAlpha(), 250);
    EXPECT_EQ (image.getPixelAt (20, 47).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (3, 30).getAlpha(), 0);
    tall.setLookAndFeel (nullptr);
}

// Both the Bass and Digital skins must give the same caption heights for the same button sizes.
TEST (BassLookAndFeel, CaptionFontHeights)
{
    BassLookAndFeel bass;
    DigitalLookAndFeel digital;

    const struct
    {
        int width, height;
        float fontHeight;
    } cases[] = { { 40, 80, 15.0f }, { 100, 30, 17.0f }, { 100, 16, 12.0f } };

    for (auto* skin : std::initializer_list<juce::LookAndFeel*> { &bass, &digital })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
            juce::TextButton button ("Go");
            button.setSize (c.width, c.height);
            juce::Image image (juce::Image::ARGB, c.width, c.height, true);
            // The recorder captures each glyph drawn instead of rasterising it. "Go" must come out
            // as exactly two glyphs.
            GlyphRecorder recorder (image);
            {
                juce::Graphics g (recorder);
                skin->drawButtonText (g, button, false, false);
            }

            // ASSERT stops the case before front() could be read on an empty glyph list.
            ASSERT_EQ (recorder.glyphs.size(), 2u);
            EXPECT_FLOAT_EQ (recorder.glyphs.front().fontHeight, c.fontHeight);
        }
    }
}

TEST (BassLookAndFeel, KnobsOfTheThreeSkinsPointAtTheValue)
{
    BassLookAndFeel bass;
    Bass2LookAndFeel bass2;
    Bass3LookAndFeel bass3;

    // D = 95 on a 100 × 100 knob, centre (50, 49.48): the pointer or needle stands straight up
    // above the centre and nowhere to its side.
    const std::pair<const char*, juce::LookAndFeel*> knobs[]
        = { { "bass", &bass }, { "bass2", &bass2 }, { "bass3", &bass3 } };

    for (const auto& [name, skin] : knobs)
    {
        // At position 0.5 the sweep puts the pointer at angle 0. So the probe at (50, 33), above
        // the centre, must differ from (60, 33) beside it.
        const auto image = drawKnob (*skin, 100, 100, 0.5f);
        writeArtefact (image, juce::String (name) + "-knob.png");
        EXPECT_NE (image.getPixelAt (50, 33).getARGB(), image.getPixelAt (60, 33).getARGB()) << name;
    }

    // Bass2: the needle is drawn in the look and feel's thumb colour (pale grey) near its base.
    const auto needle = drawKnob (bass2, 100, 100, 0.5f).getPixelAt (50, 44);
    EXPECT_GT (needle.getBrightness(), 0.6f);

    // Nothing at all for a knob of no size: an inset wider than half the slider.
    for (auto* skin : std::initializer_list<juce::LookAndFeel*> { &bass, &bass2, &bass3 })
        EXPECT_TRUE (isTransparent (drawKnob (*skin, 40, 40, 0.3f, 25.0f)));
}

TEST (BassLookAndFeel, Bass2NeedleComesOnlyFromOuterTangents)
{
    const struct
    {
        const char* name;
        juce::Point<float> base;
        float baseRadius;
        juce::Point<float> tip;
        float tipRadius;
        bool drawn;
    } cases[] = {
        { "a needle", { 50.0f, 50.0f }, 3.25f, { 50.0f, 25.0f }, 2.5f, true },
        { "collapsed onto one point", { 50.0f, 50.0f }, 0.0f, { 50.0f, 50.0f }, 0.0f, false },
        { "tip inside the base", { 50.0f, 50.0f }, 10.0f, { 50.0f, 48.0f }, 2.0f, false },
        { "tip touching the base from inside", { 50.0f, 50.0f }, 10.0f, { 50.0f, 42.0f }, 2.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto needle = Bass2LookAndFeel::createNeedle (c.base, c.baseRadius, c.tip, c.tipRadius);
        EXPECT_EQ (! needle.isEmpty(), c.drawn);

        if (! c.drawn)
            continue;

        // From the rounded end round the base up to the rounded tip, pointing to twelve o'clock.
        const auto bounds = needle.getBounds();
        // For the drawn case: top 25 − 2.5 = 22.5, bottom 50 + 3.25 = 53.25, width 6.5, centred on
        // x 50.
        EXPECT_NEAR (bounds.getY(), c.tip.y - c.tipRadius, 0.05f);
        EXPECT_NEAR (bounds.getBottom(), c.base.y + c.baseRadius, 0.05f);
        EXPECT_NEAR (bounds.getCentreX(), c.base.x, 0.05f);
        EXPECT_NEAR (bounds.getWidth(), 2.0f * c.baseRadius, 0.05f);
    }
}

TEST (BassLookAndFeel, Bass3CapColourRunsRoundItsCentre)
{
    Bass3LookAndFeel bass3;
    const auto thumb = bass3.findColour (juce::Slider::thumbColourId);

    // The five values fit atan2(y, x) / 2π + 0.5: left gives 1, up (negative y) 0.25, right 0.5,
    // down 0.75. The zero vector gives 0.5, like right.
    EXPECT_FLOAT_EQ (Bass3LookAndFeel::getAngleFraction (-1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (Bass3LookAndFeel::getAngleFraction (0.0f, -1.0f), 0.25f);
    EXPECT_FLOAT_EQ (Bass3LookAndFeel::getAngleFraction (1.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (Bass3LookAndFeel::getAngleFraction (0.0f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ (Bass3LookAndFeel::getAngleFraction (0.0f, 0.0f), 0.5f);

    // A 200 × 200 knob: D = 190, the cap 87 across about the knob's centre (100, 98.96).
    const auto image = drawKnob (bass3, 200, 200, 0.5f);
    // x 125 and x 75 lie 25 pixels right and left of the centre, inside the 87-wide cap. The two
    // shades show the cap's colour varying with the angle round it.
    EXPECT_TRUE (coloursNear (image.getPixelAt (125, 99), thumb.darker (0.4f), 4)); // straight right
    EXPECT_TRUE (coloursNear (image.getPixelAt (75, 99), thumb.darker (0.5f), 4)); // straight left

    // The pointer over the cap's top half: black on the light thumb colour, white on a dark one.
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 70), juce::Colours::black));
    // Changing the skin's thumb colour changes what the next draw uses, which flips the pointer
    // from black to white.
    bass3.setColour (juce::Slider::thumbColourId, juce::Colour (0xff202020));
    EXPECT_TRUE (coloursNear (drawKnob (bass3, 200, 200, 0.5f).getPixelAt (100, 70), juce::Colours::white));
}

TEST (BassLookAndFeel, Bass3KnobTooSmallForItsCapMakesNoImageOfNoSize)
{
    // An inset a hair under half the width leaves a knob about 1e-7 across, centred on x = 1: its
    // cap rounds out to whole pixels of no width, and an image of no size is an error.
    Bass3LookAndFeel bass3;
    // The test passes only if the draw returns the whole 2 × 2 target instead of failing on the
    // zero-width cap.
    const auto image = drawKnob (bass3, 2, 2, 0.5f, 1.0f - std::numeric_limits<float>::epsilon() / 2.0f);
    EXPECT_EQ (image.getWidth(), 2);
}
