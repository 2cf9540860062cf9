/*
 * Exercises the Juno skin through its look-and-feel calls: colour lookups, typeface choice, combo
 * box text placement, slider thumb radii and layouts, and what buttons, faders, knobs and the XY
 * pad paint. Layout checks query the skin on a component held at a set size in a SkinnedEditor.
 * Paint checks render the whole editor into an image and sample pixels at points worked out from
 * the expected geometry, or record glyphs to inspect caption fonts. Each case builds a fresh
 * editor and components, so no state passes between cases.
 */
#include "plugin_ui/SkinTestSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
using Editor = SkinnedEditor<JunoLookAndFeel>;

// Ticks are white at low alpha; over black they are the only thing that is not black.
bool isTick (juce::Colour c)
{
    // Pure black has brightness 0, so the 0.03 threshold catches even a faint tick; this only
    // works on images rendered over black, as the tick tests below do.
    return c.getBrightness() > 0.03f;
}
} // namespace

// Each id must come back from findColour as exactly this ARGB value; a failure prints the id in
// hex.
TEST (JunoLookAndFeel, PaletteWithItsCopiedColours)
{
    JunoLookAndFeel skin;

    const std::pair<int, juce::uint32> table[] = {
        { SkinColourIds::ledColourId, 0xffff2f26 },
        { SkinColourIds::ledBrightColourId, 0xffff6a4c },
        { SkinColourIds::ledPeakColourId, 0xffff0000 },
        { juce::TextEditor::highlightColourId, 0x4cf0f7f1 },
        { juce::Slider::backgroundColourId, 0x1a000000 },
        { juce::Slider::textBoxTextColourId, 0xfff0f7f1 },
        { juce::Slider::textBoxBackgroundColourId, 0xff000000 },
        { juce::Slider::textBoxHighlightColourId, 0x4cf0f7f1 },
        { juce::TextButton::buttonColourId, 0xffcbbb8e },
        { juce::TextButton::buttonOnColourId, 0xffcbbb8e },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4cf0f7f1 },
        { XYComponent::backgroundColourId, 0xff000000 },
        { XYComponent::outlineColourId, 0xfff0f7f1 },
        { XYComponent::gridColourId, 0x1af0f7f1 },
        { XYComponent::dotColourId, 0xfff0f7f1 },
    };

    for (const auto& [id, argb] : table)
        EXPECT_EQ (skin.findColour (id).getARGB(), argb) << std::hex << id;
}

// With an empty typefaces list, getTypefaceForFont gives what LookAndFeel_V4 gives. Once filled, a
// font's family name must match before its style counts, so an unlisted style of a listed family
// still gets a typeface from the list, here the regular one. A family not in the list still
// resolves to a typeface of that name.
TEST (JunoLookAndFeel, TypefacesAreFoundByNameThenStyle)
{
    JunoLookAndFeel skin;
    juce::LookAndFeel_V4 framework;
    const auto regular = juce::Font ("DejaVu Sans", "Book", 12.0f).getTypefacePtr();
    const auto bold = juce::Font ("DejaVu Sans", "Bold", 12.0f).getTypefacePtr();
    // These asserts set up the premise of one family with two distinct styles; without it the
    // name-then-style checks below would tell nothing.
    ASSERT_EQ (regular->getName(), bold->getName());
    ASSERT_NE (regular->getStyle(), bold->getStyle());

    const auto other = juce::Font ("DejaVu Serif", "Book", 12.0f);
    EXPECT_EQ (skin.getTypefaceForFont (other)->getName(), framework.getTypefaceForFont (other)->getName())
        << "an empty list always gives the framework's typeface";

    skin.typefaces.add (regular);
    skin.typefaces.add (bold);
    EXPECT_EQ (skin.getTypefaceForFont (juce::Font ("DejaVu Sans", "Bold", 12.0f)), bold);
    EXPECT_EQ (skin.getTypefaceForFont (juce::Font ("DejaVu Sans", "Oblique", 12.0f)), regular);
    EXPECT_EQ (skin.getTypefaceForFont (other)->getName(), "DejaVu Serif");
}

// The label always covers the box inset by one pixel on each side. The three font heights, 10 → 9,
// 24 → 12 and 2 → 1, are consistent with height − 1 capped at 12.
TEST (JunoLookAndFeel, ComboBoxTextFillsTheBoxLessOnePixelOnEverySide)
{
    JunoLookAndFeel skin;

    for (const auto& [height, fontHeight] : { std::pair { 10, 9.0f }, std::pair { 24, 12.0f }, std::pair { 2, 1.0f } })
    {
        juce::ComboBox box;
        juce::Label label;
        box.setSize (100, height);
        skin.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 98, height - 2)) << height;
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), fontHeight) << height;
    }
}

// Worked for 200 × 40 horizontal: radius 28 leaves a margin of 14 at each end, so the bounds start
// at x = 14 and span 200 − 28 = 172, and the 4-pixel groove is centred at y = (40 − 4) / 2 = 18.
// The 40 × 200 vertical case mirrors this with radius 24. Two-value styles get the whole
// component, and a text box position changes nothing.
TEST (JunoLookAndFeel, ThumbRadiiAndSliderLayouts)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition textBox;
        int width, height, thumbRadius;
        juce::Rectangle<int> sliderBounds;
    };

    using S = juce::Slider;
    const Case cases[] = {
        { S::LinearHorizontal, S::NoTextBox, 200, 40, 28, { 14, 18, 172, 4 } },
        { S::LinearHorizontal, S::TextBoxRight, 200, 40, 28, { 14, 18, 172, 4 } },
        { S::LinearHorizontal, S::NoTextBox, 200, 20, 20, { 10, 12, 180, 0 } },
        { S::LinearVertical, S::NoTextBox, 40, 200, 24, { 18, 12, 4, 176 } },
        { S::LinearVertical, S::NoTextBox, 30, 200, 24, { 14, 12, 2, 176 } },
        { S::TwoValueHorizontal, S::NoTextBox, 200, 40, 28, { 0, 0, 200, 40 } },
        { S::LinearHorizontal, S::NoTextBox, 0, 0, 0, { 0, 2, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        juce::Slider slider (c.style, c.textBox);
        editor.hold (slider, c.width, c.height);
        EXPECT_EQ (editor.skin.getSliderThumbRadius (slider), c.thumbRadius) << c.width << " x " << c.height;
        const auto layout = editor.skin.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.sliderBounds) << c.style << " " << c.width << " x " << c.height;
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
}

// Every caption glyph must have the case's font height and start at or below captionTop. The face
// must cover insideFace almost opaquely, and nothing may be painted at outsideFace. For the tall
// 40 × 100 button, (20, 40) lies in the face (11, 22.5, 18, 30), and (5, 40) lies to its left.
TEST (JunoLookAndFeel, ButtonFacesLampsAndCaptions)
{
    struct Case
    {
        const char* name;
        bool toggle;
        int width, height;
        juce::Point<int> insideFace, outsideFace; // outside: left transparent
        float captionHeight, captionTop;
    };

    // A tall text button's face is (11, 22.5, 18, 30), its caption in (0, 75, 40, 25); a wide one
    // fills its bounds and writes over all of it.
    const Case cases[] = {
        { "tall text button", false, 40, 100, { 20, 40 }, { 5, 40 }, 15.0f, 75.0f },
        { "wide text button", false, 100, 40, { 5, 35 }, { -1, -1 }, 15.0f, 0.0f },
        { "small text button", false, 60, 10, { 5, 5 }, { -1, -1 }, 6.0f, 0.0f },
        { "tall toggle button", true, 40, 100, { 20, 40 }, { 5, 40 }, 15.0f, 75.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Editor editor;
        juce::TextButton textButton ("Go");
        juce::ToggleButton toggleButton ("Go");
        auto& button = c.toggle ? static_cast<juce::Button&> (toggleButton) : textButton;
        editor.hold (button, c.width, c.height);

        // The last argument clears the image, so alpha 0 at outsideFace means nothing was drawn
        // there.
        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            editor.paintEntireComponent (g, true);
        }

        // With no glyph recorded, the per-glyph checks below would pass vacuously.
        ASSERT_FALSE (recorder.glyphs.empty());

        for (const auto& glyph : recorder.glyphs)
        {
            EXPECT_FLOAT_EQ (glyph.fontHeight, c.captionHeight);
            EXPECT_GE (glyph.origin.y, c.captionTop);
        }

        EXPECT_GT (image.getPixelAt (c.insideFace.x, c.insideFace.y).getAlpha(), 200);

        // x = −1 marks the wide and small buttons, whose face fills their bounds and leaves no
        // transparent point.
        if (c.outsideFace.x >= 0)
        {
            EXPECT_EQ (image.getPixelAt (c.outsideFace.x, c.outsideFace.y).getAlpha(), 0);
        }
    }
}

TEST (JunoLookAndFeel, ToggleLampsByStateAndDisabledAtHalfOpacity)
{
    struct Case
    {
        int width, height;
        bool on, enabled;
        juce::Point<int> lampCentre;
    };

    // 100 × 40: lamp (47, 6.9, 6, 6); 40 × 100: lamp (15.3125, 0, 9.375, 9.375).
    const Case cases[] = {
        { 100, 40, true, true, { 50, 10 } },
        { 100, 40, false, true, { 50, 10 } },
        { 40, 100, true, true, { 20, 5 } },
        { 100, 40, true, false, { 50, 10 } },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        juce::ToggleButton toggle ("Go");
        toggle.setToggleState (c.on, juce::dontSendNotification);
        toggle.setEnabled (c.enabled);
        editor.hold (toggle, c.width, c.height);

        const auto tick = editor.skin.findColour (juce::ToggleButton::tickColourId);
        const auto expected = (c.on ? tick : tick.darker (0.5f)).withAlpha (c.enabled ? 1.0f : 0.5f);
        EXPECT_TRUE (coloursNear (renderComponent (editor).getPixelAt (c.lampCentre.x, c.lampCentre.y), expected, 4))
            << c.width << " x " << c.height << " on " << c.on << " enabled " << c.enabled;
    }

    // A disabled text button is not dimmed.
    Editor editor;
    juce::TextButton button ("Go");
    editor.hold (button, 80, 40);
    // The same pixel is rendered before and after disabling and must match exactly, with no
    // tolerance.
    const auto enabled = renderComponent (editor).getPixelAt (10, 30);
    button.setEnabled (false);
    EXPECT_EQ (renderComponent (editor).getPixelAt (10, 30), enabled);
}

// With interval 0.5 the range 0..1 holds three values and shows three ticks; interval 0 gives 11.
// On the knob, a center inside the range (0.5) adds a third long tick, while one outside it (1e7,
// −3) changes nothing.
TEST (JunoLookAndFeel, TickCountsOfFadersAndKnobs)
{
    struct Case
    {
        double interval;
        juce::var center;
        int faderTicks, knobTicks, knobLongTicks;
    };

    const Case cases[] = {
        { 0.0, {}, 11, 11, 2 },
        { 0.5, {}, 3, 3, 2 },
        { 0.01, {}, 13, 13, 2 },
        { 1.0, {}, 2, 0, 0 },
        { 0.0, 0.5, 11, 11, 3 },
        { 0.0, 1.0e7, 11, 11, 2 },
        { 0.0, -3.0, 11, 11, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.interval) + " center " + c.center.toString());

        // A 300 × 60 fader: ticks are 1-pixel lines across 85 % of its height.
        Editor faderEditor;
        juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        fader.setRange (0.0, 1.0, c.interval);
        fader.getProperties().set ("center", c.center);
        faderEditor.hold (fader, 300, 60);
        const auto faderImage = renderComponent (faderEditor, juce::Colours::black);
        int faderRuns = 0;
        bool inTick = false;

        // A run starts where a lit pixel follows an unlit one, so each tick counts once, however
        // many pixels its antialiased line spans.
        for (int x = 0; x < 300; ++x)
        {
            const auto tick = isTick (faderImage.getPixelAt (x, 8));
            faderRuns += (tick && ! inTick) ? 1 : 0;
            inTick = tick;
        }

        EXPECT_EQ (faderRuns, c.faderTicks);

        // A 400 × 400 knob: ticks run from 0.37 to 0.47 (minor) or 0.5 (major) of 400 pixels.
        Editor knobEditor;
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, 1.0, c.interval);
        knob.getProperties().set ("center", c.center);
        knobEditor.hold (knob, 400, 400);
        const auto knobImage = renderComponent (knobEditor, juce::Colours::black);
        const auto params = knob.getRotaryParameters();
        const juce::Point<float> centre (200.0f, 200.0f);
        const auto from = params.startAngleRadians, to = params.endAngleRadians;
        // Radius 182 lies within both tick lengths (148 up to 0.47 × 400 = 188), so it crosses
        // every tick. Radius 194 lies past a minor tick's 188 but short of a major tick's 200, so
        // it crosses only long ticks.
        EXPECT_EQ (countRunsAlongArc (knobImage, centre, 182.0f, from, to, isTick), c.knobTicks);
        EXPECT_EQ (countRunsAlongArc (knobImage, centre, 194.0f, from, to, isTick), c.knobLongTicks);
    }
}

// With values (0, 0) the dot sits at the bottom left. (5, 90) lies on the ring 5 above its centre
// and (9, 95) lies 4 to its right, while the centre (5, 95) must not match, so the ring is hollow.
// A tolerance of 80 allows for antialiasing.
TEST (JunoLookAndFeel, PadDotAtTheBottomLeftCornerOfItsArea)
{
    Editor editor;
    XYComponent pad;
    editor.hold (pad, 100, 100);
    pad.setValues (0.0f, 0.0f);
    const auto image = renderComponent (editor);
    const auto dot = editor.skin.findColour (XYComponent::dotColourId);

    // The 10-pixel ring about (5, 95).
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 90), dot, 80));
    EXPECT_TRUE (coloursNear (image.getPixelAt (9, 95), dot, 80));
    EXPECT_FALSE (coloursNear (image.getPixelAt (5, 95), dot, 80));
}
