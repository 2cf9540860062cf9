/*
 * Tests pin down how the BigRed skin draws. Each component is hosted in a SkinnedEditor and
 * rendered, and single pixels are probed. They cover the colour table, partly read from the
 * framework's V4 scheme; slider layouts by style; the knob's tick ring (how many ticks each
 * interval gives, the bound on that count, which ticks light between a centre and the value, the
 * hue of the centre tick); fader segments; the bar; the toggle lamp; and the XY pad dot. Ring
 * probes are placed with Knob::angleOf and tickRadius, so any change to the ring geometry in the
 * skin must be matched in Knob.
 */
#include "plugin_ui/SkinTestSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
using Editor = SkinnedEditor<BigRedLookAndFeel>;

// pi / 20 below is the 9-degree inset of the scale at each end.
constexpr auto pi = juce::MathConstants<float>::pi;

// A 400 × 400 knob: its tick ring spans radii 0.865 to 1 of 182 pixels about (200, 200).
struct Knob
{
    // Sets up a 0 to 1 slider with the given interval and value, then hosts it at 400 × 400.
    explicit Knob (double interval, double value = 0.0, juce::var center = {})
    {
        // An interval of 0 means a continuous range, which the tick count test expects to draw the
        // finest ring.
        slider.setRange (0.0, 1.0, interval);
        slider.setValue (value, juce::dontSendNotification);

        // "center" is set only when given, so the default cases draw the knob without any such
        // property.
        if (! center.isVoid())
            slider.getProperties().set ("center", center);

        editor.hold (slider, 400, 400);
    }

    juce::Image render() { return renderComponent (editor); }

    // The angle of a proportion of the knob's scale, which starts and ends 9 degrees in from the
    // slider's own rotary angles.
    float angleOf (float proportion) const
    {
        // Proportion 0 gives a0, 1 gives a1, and 0.5 the angle midway. A probe at any proportion
        // then lands on the tick drawn for it.
        const auto params = slider.getRotaryParameters();
        const auto a0 = params.startAngleRadians + pi / 20.0f, a1 = params.endAngleRadians - pi / 20.0f;
        return a0 + proportion * (a1 - a0);
    }

    Editor editor;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    const juce::Point<float> centre { 200.0f, 200.0f };
    // 0.93 × 182 = 169.26 is close to the middle of the ring, (0.865 + 1) / 2 = 0.9325. So probes
    // land inside the ticks, not on their edges.
    const float tickRadius = 0.93f * 182.0f;
};

// The threshold of 0.25 lies between the knob body and the brightened unlit ticks, so both lit and
// unlit ticks count.
bool isTick (juce::Colour c)
{
    // The knob body under the ring is 0xff2e2e31; unlit ticks are that brightened, lit ones bright.
    return c.getPerceivedBrightness() > 0.25f;
}

// Only the green channel is tested. The centre-tick test below expects lit ticks to have more
// green than red.
bool isLit (juce::Colour c)
{
    return c.getGreen() > 120;
}
} // namespace

TEST (BigRedLookAndFeel, PaletteIncludingTheValuesCopiedFromTheFrameworkScheme)
{
    BigRedLookAndFeel skin;
    juce::LookAndFeel_V4 framework;

    // The last four entries are read from a LookAndFeel_V4 at run time, so the check follows the
    // framework's default scheme rather than fixed values.
    const std::pair<int, juce::uint32> table[] = {
        { SkinColourIds::ledColourId, 0xff9fcc33 },
        { SkinColourIds::ledBrightColourId, 0xfff8ff4c },
        { SkinColourIds::ledPeakColourId, 0xffff0000 },
        { juce::ResizableWindow::backgroundColourId, 0xff85898e },
        { juce::Slider::backgroundColourId, 0x1a202124 },
        { juce::Slider::rotarySliderFillColourId, 0xff9fcc33 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::TextButton::buttonColourId, 0xff858894 },
        { juce::ToggleButton::tickColourId, 0xff5b5d61 },
        { juce::ComboBox::backgroundColourId, 0xffa6c3ff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x1a00238c },
        { XYComponent::backgroundColourId, 0xffa6c3ff },
        { XYComponent::outlineColourId, 0xff00238c },
        { XYComponent::gridColourId, 0x1a00238c },
        { XYComponent::dotColourId, 0xff00238c },
        { juce::Slider::textBoxTextColourId, framework.findColour (juce::TextEditor::textColourId).getARGB() },
        { juce::Slider::textBoxBackgroundColourId,
            framework.findColour (juce::TextEditor::backgroundColourId).getARGB() },
        { juce::Slider::textBoxHighlightColourId,
            framework.findColour (juce::TextEditor::highlightColourId).getARGB() },
        { juce::TextButton::textColourOffId, framework.findColour (juce::TextButton::textColourOffId).getARGB() },
    };

    for (const auto& [id, argb] : table)
        EXPECT_EQ (skin.findColour (id).getARGB(), argb) << std::hex << id;

    // The skin loads no typefaces of its own, and its scrollbars are 10 wide.
    EXPECT_TRUE (skin.typefaces.isEmpty());
    EXPECT_EQ (skin.getDefaultScrollbarWidth(), 10);
}

TEST (BigRedLookAndFeel, SliderLayoutsByStyle)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition textBox;
        int width, height;
        juce::Rectangle<int> sliderBounds, textBoxBounds;
    };

    using S = juce::Slider;
    // Rounding the 153 × 6.4 strip at (23.5, 16.8) outwards gives x 23 to 177 (width 154) and y 16
    // to 24 (height 8). The vertical case is the same turned sideways. The text box positions
    // leave both layouts unchanged with empty text box bounds. Two-value and rotary sliders keep
    // their whole bounds.
    const Case cases[] = {
        // Horizontal 200 × 40: the 153 × 6.4 strip at (23.5, 16.8), rounded out to whole pixels.
        { S::LinearHorizontal, S::NoTextBox, 200, 40, { 23, 16, 154, 8 }, {} },
        { S::LinearHorizontal, S::TextBoxRight, 200, 40, { 23, 16, 154, 8 }, {} },
        { S::LinearVertical, S::TextBoxBelow, 40, 200, { 16, 23, 8, 154 }, {} },
        { S::TwoValueHorizontal, S::NoTextBox, 200, 40, { 0, 0, 200, 40 }, {} },
        { S::Rotary, S::NoTextBox, 90, 90, { 0, 0, 90, 90 }, {} },
        { S::LinearHorizontal, S::NoTextBox, 0, 0, { 2, 0, 0, 0 }, {} },
    };

    BigRedLookAndFeel skin;

    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, c.textBox);
        slider.setLookAndFeel (&skin);
        slider.setSize (c.width, c.height);
        const auto layout = skin.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.sliderBounds) << c.style << " " << c.width << " x " << c.height;
        EXPECT_EQ (layout.textBoxBounds, c.textBoxBounds) << c.style;
        slider.setLookAndFeel (nullptr);
    }
}

TEST (BigRedLookAndFeel, KnobTickCountsFollowTheIntervalWithTheFinestAThirtieth)
{
    struct Case
    {
        double interval;
        int ticks;
    };

    // Ticks are one more than the divisions: 0.1 gives 10 + 1 = 11, and 0.5 gives 2 + 1 = 3. An
    // interval of 0, or one finer than a thirtieth, is drawn as thirty divisions, 31 ticks.
    // Intervals of 1 or more draw no ticks.
    for (const auto& c : { Case { 0.0, 31 }, Case { 0.01, 31 }, Case { 0.1, 11 }, Case { 0.25, 5 }, Case { 0.5, 3 },
             Case { 1.0, 0 }, Case { 2.0, 0 } })
    {
        Knob knob (c.interval);
        const auto image = knob.render();
        // Scanning 0.2 radians past each end makes the end ticks count whole and shows that
        // nothing lies beyond them.
        const auto margin = 0.2f;
        EXPECT_EQ (countRunsAlongArc (image, knob.centre, knob.tickRadius, knob.angleOf (0.0f) - margin,
                       knob.angleOf (1.0f) + margin, isTick),
            c.ticks)
            << c.interval;
    }
}

TEST (BigRedLookAndFeel, KnobRingStopsAtThirtyTwoTicksWhereAStepBarelyMovesTheAngle)
{
    // Near 2^19 radians floats lie 1/16 apart, so each tick step of 0.0875 moves the angle by
    // 0.0625 only: unbounded, the walk over this sweep of 2.625 would draw 42 ticks, not 31.
    constexpr auto start = 524288.0f, end = start + 3.0f;
    BigRedLookAndFeel skin;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    // The recorder keeps the number of sub-paths in each filled path. With every tick unlit, the
    // largest count is the number of ticks.
    PathRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        skin.drawRotarySlider (g, 0, 0, 100, 100, 0.0f, start, end, slider);
    }

    // At position 0 every tick is unlit: one path holds them all.
    const auto ticks = *std::max_element (recorder.subPathCounts.begin(), recorder.subPathCounts.end());
    // 32 is one more than a normal sweep draws, so it can only come from the bound on the walk,
    // not from the sweep itself.
    EXPECT_EQ (ticks, 32);
}

TEST (BigRedLookAndFeel, KnobLightsTheTicksBetweenCenterAndValue)
{
    struct Case
    {
        const char* name;
        double value;
        juce::var center;
        std::vector<std::pair<float, bool>> litAt; // tick centres (multiples of 1/30), lit or not
    };

    // Ticks between the value and the centre (or the start when there is no centre) light up,
    // whichever of the two is larger. A centre outside 0 to 1 is treated as the nearer end.
    const Case cases[] = {
        { "from the start", 0.4, {}, { { 0.1f, true }, { 0.3f, true }, { 0.5f, false }, { 0.9f, false } } },
        { "bipolar", 0.8, 0.5, { { 0.3f, false }, { 0.6f, true }, { 0.7f, true }, { 0.9f, false } } },
        { "center above the value", 0.2, 0.7, { { 0.1f, false }, { 0.4f, true }, { 0.6f, true }, { 0.9f, false } } },
        { "center past the end is the end", 0.3, 1.0e7, { { 0.2f, false }, { 0.5f, true }, { 1.0f, true } } },
        { "center before the start is the start", 0.3, -4.0, { { 0.1f, true }, { 0.2f, true }, { 0.5f, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob (0.0, c.value, c.center);
        const auto image = knob.render();

        for (const auto& [proportion, lit] : c.litAt)
            EXPECT_EQ (isLit (pixelAtAngle (image, knob.centre, knob.tickRadius, knob.angleOf (proportion))), lit)
                << proportion;

        // Nothing is lit or drawn past either end of the sweep.
        EXPECT_FALSE (isTick (pixelAtAngle (image, knob.centre, knob.tickRadius, knob.angleOf (1.0f) + 0.1f)));
        EXPECT_FALSE (isTick (pixelAtAngle (image, knob.centre, knob.tickRadius, knob.angleOf (0.0f) - 0.1f)));
    }
}

TEST (BigRedLookAndFeel, KnobAtItsCenterShowsTheHueTurnedTick)
{
    // With value and centre both 0.5, the one tick at 0.5 is drawn hue-turned, red above green.
    // The lit tick at 0.6 of a knob at 0.8 stays green above red.
    Knob atCenter (0.1, 0.5, 0.5);
    const auto tick = pixelAtAngle (atCenter.render(), atCenter.centre, atCenter.tickRadius, atCenter.angleOf (0.5f));
    EXPECT_GT (tick.getRed(), tick.getGreen()) << "green turned towards red";

    Knob offCenter (0.1, 0.8, 0.5);
    const auto lit
        = pixelAtAngle (offCenter.render(), offCenter.centre, offCenter.tickRadius, offCenter.angleOf (0.6f));
    EXPECT_GT (lit.getGreen(), lit.getRed());
}

TEST (BigRedLookAndFeel, FaderLightsTheSegmentsBelowTheThumb)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        int width, height;
        juce::Point<int> litSegment, unlitSegment;
    };

    // Horizontal 200 × 40 at 0.6: strip (25, 18, 150, 4), thumb centre near x 115.
    // Vertical 40 × 200 at 0.6: strip (18, 25, 4, 150), thumb centre near y 84.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 200, 40, { 31, 19 }, { 172, 19 } },
        { juce::Slider::LinearVertical, 40, 200, { 19, 170 }, { 19, 30 } },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.6, juce::dontSendNotification);
        editor.hold (slider, c.width, c.height);
        const auto image = renderComponent (editor);
        EXPECT_TRUE (isLit (image.getPixelAt (c.litSegment.x, c.litSegment.y))) << c.style;
        EXPECT_FALSE (isLit (image.getPixelAt (c.unlitSegment.x, c.unlitSegment.y))) << c.style;
        // Unlit segments are still drawn, bright enough for isTick, not left as background.
        EXPECT_TRUE (isTick (image.getPixelAt (c.unlitSegment.x, c.unlitSegment.y))) << "an unlit segment is drawn";
    }
}

TEST (BigRedLookAndFeel, BarShowsItsValuePartOnlyWithoutATextBox)
{
    for (const auto textBox : { juce::Slider::NoTextBox, juce::Slider::TextBoxLeft })
    {
        Editor editor;
        juce::Slider slider (juce::Slider::LinearBar, textBox);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        editor.hold (slider, 200, 30);
        const auto image = renderComponent (editor);
        const auto valuePart = image.getPixelAt (10, 15);
        const auto background = editor.skin.findColour (juce::ComboBox::backgroundColourId);

        // Only with no text box is the left half of a bar at 0.5 filled with the focused outline
        // colour. With a text box on the left that pixel shows something else.
        if (textBox == juce::Slider::NoTextBox)
            EXPECT_TRUE (coloursNear (valuePart, slider.findColour (juce::TextEditor::focusedOutlineColourId)));
        else
            EXPECT_FALSE (coloursNear (valuePart, slider.findColour (juce::TextEditor::focusedOutlineColourId)));

        // The right end of the bar, past the value, shows the combo box background in both cases.
        EXPECT_TRUE (coloursNear (image.getPixelAt (190, 15), background)) << textBox;
    }
}

TEST (BigRedLookAndFeel, DisabledToggleDrawsItsLampAtHalfOpacity)
{
    for (const auto enabled : { true, false })
    {
        Editor editor;
        juce::ToggleButton toggle ("Lamp");
        toggle.setToggleState (true, juce::dontSendNotification);
        toggle.setEnabled (enabled);
        editor.hold (toggle, 100, 100);

        // The lamp is 12.5 pixels wide, centred at the top edge.
        const auto lamp = renderComponent (editor).getPixelAt (50, 6);
        const auto bright = editor.skin.findColour (SkinColourIds::ledBrightColourId);
        EXPECT_TRUE (coloursNear (lamp, bright.withAlpha (enabled ? 1.0f : 0.5f), 4)) << enabled;
    }
}

TEST (BigRedLookAndFeel, PadDotSitsAtTheCornerAndTakesItsSizeFromDotRadius)
{
    struct Case
    {
        juce::var dotRadius;
        juce::Point<int> centre;
        juce::Point<int> insideRingOnly;
    };

    // The pad moves its dot in its bounds less half the dot radius; the dot is r/3 across and the
    // faint ring r - 2 across.
    for (const auto& c : { Case { {}, { 5, 95 }, { 5, 92 } }, Case { 30, { 15, 85 }, { 15, 75 } } })
    {
        Editor editor;
        XYComponent pad;

        if (! c.dotRadius.isVoid())
            pad.getProperties().set ("dotRadius", c.dotRadius);

        editor.hold (pad, 100, 100);
        pad.setValues (0.0f, 0.0f);
        const auto image = renderComponent (editor);
        const auto dot = editor.skin.findColour (XYComponent::dotColourId);
        const auto background = editor.skin.findColour (XYComponent::backgroundColourId);

        EXPECT_TRUE (coloursNear (image.getPixelAt (c.centre.x, c.centre.y), dot, 8));
        const auto ring = image.getPixelAt (c.insideRingOnly.x, c.insideRingOnly.y);
        EXPECT_FALSE (coloursNear (ring, dot, 8));
        EXPECT_FALSE (coloursNear (ring, background, 8)) << "the ring shows between dot and background";
    }
}
