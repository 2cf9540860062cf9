/*
 * Exercises the Moog skin through its look-and-feel calls: colour lookups, popup and combo box
 * fonts, slider layouts, knob tick marks, and how keys and toggle buttons paint. Components are
 * held at a set size in a SkinnedEditor. Paint checks render the editor, then sample pixels or
 * count tick crossings along arcs about the knob's centre.
 */
#include "plugin_ui/SkinTestSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
using Editor = SkinnedEditor<MoogLookAndFeel>;
} // namespace

TEST (MoogLookAndFeel, PaletteFontsAndComboBoxTextPlace)
{
    MoogLookAndFeel skin;

    const std::pair<int, juce::uint32> table[] = {
        { SkinColourIds::ledColourId, 0xffff860d },
        { SkinColourIds::ledBrightColourId, 0xffffd454 },
        { juce::TextEditor::highlightColourId, 0x4cffd454 },
        { juce::Slider::textBoxTextColourId, 0xffffd454 },
        { juce::Slider::textBoxBackgroundColourId, 0xff898989 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4cffd454 },
        { juce::TextButton::buttonOnColourId, 0xffffd454 },
        { XYComponent::gridColourId, 0x1affd454 },
        { juce::TreeView::backgroundColourId, 0xff000000 },
    };

    for (const auto& [id, argb] : table)
        EXPECT_EQ (skin.findColour (id).getARGB(), argb) << std::hex << id;

    EXPECT_FLOAT_EQ (skin.getPopupMenuFont().getHeight(), 18.0f);

    // The label is inset 1 pixel at the sides and 2 at top and bottom. The font heights 16 → 12,
    // 20 → 15 and 40 → 15 are consistent with three quarters of the height capped at 15.
    for (const auto& [height, fontHeight] :
        { std::pair { 16, 12.0f }, std::pair { 20, 15.0f }, std::pair { 40, 15.0f } })
    {
        juce::ComboBox box;
        juce::Label label;
        box.setSize (100, height);
        skin.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 98, height - 4));
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), fontHeight) << height;
    }
}

// Worked for 200 × 40 horizontal: the 4-pixel groove is centred in the track area at y = 4 + (32 −
// 4) / 2 = 18, and its span 23..177 stays within the limit 20..180. The vertical case swaps x and
// y, and two-value styles get the whole component.
TEST (MoogLookAndFeel, SliderLayoutsAreTheNarrowGrooveWithinTheThumbMargins)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        int width, height;
        juce::Rectangle<int> sliderBounds;
    };

    using S = juce::Slider;
    // Horizontal 200 × 40: track area (10, 4, 180, 32), groove 153 × 4 centred in it, limit
    // (20, 4, 160, 32).
    const Case cases[] = {
        { S::LinearHorizontal, 200, 40, { 23, 18, 154, 4 } },
        { S::LinearVertical, 40, 200, { 18, 23, 4, 154 } },
        { S::TwoValueVertical, 40, 200, { 0, 0, 40, 200 } },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        juce::Slider slider (c.style, S::NoTextBox);
        editor.hold (slider, c.width, c.height);
        const auto layout = editor.skin.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.sliderBounds) << c.style;
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
}

// Radius 170 crosses every tick. Radius 187 lies between the odd ticks' reach of 0.6 × 300 = 180
// and the even ticks' reach of 0.65 × 300 = 195, so it crosses only long ticks. With interval 0
// there are 11 ticks, k = 0 to 10, and the six even ones are long. Interval 0.5 gives three ticks,
// two of them long, and interval 1 gives none.
TEST (MoogLookAndFeel, KnobTicksAlternateLongAndShortOverTheSweep)
{
    struct Case
    {
        double interval;
        int ticks, longTicks;
    };

    // A 400 × 400 knob of size 300 about (200, 180): ticks reach 0.65 (even) or 0.6 (odd) of 300,
    // so a long tick pointing straight up passes the slider's top edge: with interval 0.01 the
    // seventh long tick (k = 6, at 48 % of the sweep) is outside the image.
    for (const auto& c : { Case { 0.0, 11, 6 }, Case { 0.5, 3, 2 }, Case { 0.01, 13, 6 }, Case { 1.0, 0, 0 } })
    {
        Editor editor;
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, 1.0, c.interval);
        editor.hold (knob, 400, 400);
        const auto image = renderComponent (editor, juce::Colours::black);
        const auto params = knob.getRotaryParameters();
        const auto isTick = [] (juce::Colour colour) { return colour.getBrightness() > 0.03f; };
        const juce::Point<float> centre (200.0f, 180.0f);

        EXPECT_EQ (countRunsAlongArc (image, centre, 170.0f, params.startAngleRadians, params.endAngleRadians, isTick),
            c.ticks)
            << c.interval;
        EXPECT_EQ (countRunsAlongArc (image, centre, 187.0f, params.startAngleRadians, params.endAngleRadians, isTick),
            c.longTicks)
            << c.interval;
    }
}

// When on, text and toggle buttons are expected to show the same rim and face colours. Only a
// disabled toggle button is drawn at half alpha; a disabled text button keeps full alpha.
TEST (MoogLookAndFeel, KeysLightWhenOnAndToggleButtonsDimWhenDisabled)
{
    struct Case
    {
        bool toggle, on, enabled;
        juce::uint32 rim, face; // at (2, 20) and (50, 20) of a 100 × 40 key
        float alpha;
    };

    const Case cases[] = {
        { false, true, true, 0xffff860d, 0xffffd454, 1.0f },
        { true, true, true, 0xffff860d, 0xffffd454, 1.0f },
        { true, true, false, 0xffff860d, 0xffffd454, 0.5f },
        { false, true, false, 0xffff860d, 0xffffd454, 1.0f },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        juce::TextButton textButton;
        juce::ToggleButton toggleButton;
        auto& button = c.toggle ? static_cast<juce::Button&> (toggleButton) : textButton;
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        editor.hold (button, 100, 40);
        const auto image = renderComponent (editor);

        // The frame is 40/18 pixels thick; the orange rim lies inside it.
        EXPECT_TRUE (coloursNear (image.getPixelAt (4, 20), juce::Colour (c.rim).withAlpha (c.alpha), 4))
            << "toggle " << c.toggle << " enabled " << c.enabled;
        EXPECT_TRUE (coloursNear (image.getPixelAt (50, 20), juce::Colour (c.face).withAlpha (c.alpha), 4))
            << "toggle " << c.toggle << " enabled " << c.enabled;
    }

    // Off, a key is bevelled: lighter at the top of its face than at the bottom.
    Editor editor;
    juce::TextButton off;
    editor.hold (off, 100, 40);
    const auto image = renderComponent (editor);
    // Rows 8 and 31 lie near the top and bottom of the 40-pixel key's face.
    EXPECT_GT (image.getPixelAt (50, 8).getBrightness(), image.getPixelAt (50, 31).getBrightness());
}
