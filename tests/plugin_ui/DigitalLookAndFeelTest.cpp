/*
 * Checks DigitalLookAndFeel: its palette, its typeface lookup by name and style with a fallback to
 * the framework's typeface, a popup-menu font that follows the last combo box drawn, and the
 * pixels it draws for keys, combo arrows, the XY puck, sliders, dial ticks and the fader scale.
 * Each test builds its own look-and-feel, draws into images through shared helpers and samples
 * pixels at positions derived from the expected geometry. The value-text test instead records
 * glyphs through a GlyphRecorder so it can read their font heights.
 */
#include "plugin_ui/SkinDrawingSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

// Only a selection of ids is checked. The group outline entry asserts that the skin leaves that
// colour at the framework's default.
TEST (DigitalLookAndFeel, PaletteWithCopiedAndTranslucentEntries)
{
    const std::pair<int, juce::uint32> expected[] = {
        { SkinColourIds::ledColourId, 0xffbf263b }, { juce::ResizableWindow::backgroundColourId, 0xff3c4040 },
        { juce::Label::textColourId, 0xffcccbcb }, { juce::TextEditor::highlightColourId, 0x4ccccbcb },
        { juce::Slider::backgroundColourId, 0x1a000000 }, { juce::Slider::textBoxBackgroundColourId, 0xff8d9881 },
        { juce::Slider::textBoxHighlightColourId, 0x4ccccbcb }, { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::TextButton::buttonOnColourId, 0xffff692a }, { juce::ToggleButton::tickColourId, 0xffff0308 },
        { juce::ComboBox::backgroundColourId, 0xff8d9881 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4ccccbcb }, { XYComponent::gridColourId, 0x3376abcd },
        { juce::TreeView::selectedItemBackgroundColourId, 0xff8d9881 },
        { juce::GroupComponent::outlineColourId, 0xff8e989b }, // the framework's, not set
    };

    DigitalLookAndFeel digital;

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (digital.findColour (id).getARGB(), argb) << juce::String::toHexString (id);
}

TEST (DigitalLookAndFeel, TypefacesByNormalisedNameAndStyleElseTheFrameworks)
{
    DigitalLookAndFeel digital;
    const juce::Font sansBook ("Sans", "Book", 12.0f);
    // This is fetched before any typefaces are added, so it must come from the framework's lookup
    // and be non-null.
    const auto framework = digital.getTypefaceForFont (sansBook);
    ASSERT_NE (framework, nullptr);

    // Index order matters here: entry 0 is "Sans"/"Regular" and entry 1 is "Sans Book"/"Bold".
    digital.typefaces.add (makeTypeface ("Sans", "Regular"));
    digital.typefaces.add (makeTypeface ("Sans Book", "Bold"));

    // "Sans" in style "Book" is expected to resolve to entry 0, and "Sans" Bold to entry 1. Italic
    // matches neither entry, so the typeface returned is not in the list and indexOf gives −1.
    EXPECT_EQ (digital.getTypefaceForFont (sansBook).get(), digital.typefaces[0].get());
    EXPECT_EQ (digital.getTypefaceForFont (juce::Font ("Sans", "Bold", 12.0f)).get(), digital.typefaces[1].get());
    EXPECT_EQ (digital.typefaces.indexOf (digital.getTypefaceForFont (juce::Font ("Sans", "Italic", 12.0f)).get()), -1);
}

TEST (DigitalLookAndFeel, PopupMenusUseTheFontOfTheLastComboBoxDrawn)
{
    DigitalLookAndFeel digital;
    EXPECT_EQ (digital.getPopupMenuFont(), juce::Font());

    const struct
    {
        int height;
        float fontHeight;
    } cases[] = { { 20, 17.0f }, { 10, 9.0f }, { 30, 17.0f } };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setSize (80, c.height);
        drawToImage (80, c.height,
            [&] (juce::Graphics& g) { digital.drawComboBox (g, 80, c.height, false, 0, 0, 80, c.height, box); });
        EXPECT_FLOAT_EQ (digital.getPopupMenuFont().getHeight(), c.fontHeight) << c.height;
    }
}

TEST (DigitalLookAndFeel, KeysLightUpWithARedRimAndComboArrowsSitAtTheRightEnd)
{
    DigitalLookAndFeel digital;

    for (const auto on : { true, false })
    {
        SCOPED_TRACE (on);
        juce::TextButton button;
        button.setLookAndFeel (&digital);
        button.setSize (40, 80);
        button.setToggleState (on, juce::dontSendNotification);
        // The button is drawn through its own paint, which uses the look-and-feel set on it.
        const auto image = renderComponent (button);

        // The key in (5, 15, 30, 30): black frame, ring, black frame, then rim and face.
        EXPECT_EQ (image.getPixelAt (5, 30), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (7, 30), juce::Colours::black);
        // The ring takes the tick colour and the face takes the button-on colour, both from the
        // palette, and only while the key is on. When off, neither pixel may hold that colour.
        EXPECT_EQ (image.getPixelAt (8, 30) == juce::Colour (0xffff0308), on);
        EXPECT_EQ (image.getPixelAt (20, 30) == juce::Colour (0xffff692a), on);
        EXPECT_EQ (image.getPixelAt (4, 30).getAlpha(), 0);
        button.setLookAndFeel (nullptr);
    }

    // A box 12 wide: the arrow zone is 12, its tip 6 pixels from the right edge.
    juce::ComboBox box;
    box.setLookAndFeel (&digital);
    box.setSize (12, 20);
    const auto image
        = drawToImage (12, 20, [&] (juce::Graphics& g) { digital.drawComboBox (g, 12, 20, false, 0, 0, 12, 20, box); });
    // At row 10, columns 5 and 6 lie on the arrow's tip, while (2, 10) and (9, 12) fall on the box
    // body around it.
    EXPECT_EQ (image.getPixelAt (5, 10), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (6, 10), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (2, 10), juce::Colour (0xff8d9881));
    EXPECT_EQ (image.getPixelAt (9, 12), juce::Colour (0xff8d9881));
    box.setLookAndFeel (nullptr);
}

TEST (DigitalLookAndFeel, PuckSitsAtTheDotsCornerOfTheArea)
{
    DigitalLookAndFeel digital;
    XYComponent pad;
    pad.setLookAndFeel (&digital);
    pad.setSize (100, 100);
    const juce::Rectangle<float> area (10.0f, 10.0f, 80.0f, 80.0f);

    const struct
    {
        float x, y;
        int px, py;
    } cases[] = { { 0.0f, 0.0f, 10, 90 }, { 1.0f, 1.0f, 90, 10 }, { 0.5f, 0.5f, 50, 50 } };

    for (const auto& c : cases)
    {
        const auto image
            = drawToImage (100, 100, [&] (juce::Graphics& g) { digital.drawXYComponent (g, pad, area, c.x, c.y); });
        EXPECT_GT (image.getPixelAt (c.px, c.py).getBrightness(), 0.6f) << c.x; // the white centre dot
        // Six pixels right of the centre must fall on the dark cap, not on the centre dot.
        EXPECT_LT (image.getPixelAt (c.px + 6, c.py).getBrightness(), 0.35f) << c.x; // the dark cap
    }

    pad.setLookAndFeel (nullptr);
}

TEST (DigitalLookAndFeel, SliderRadiiAndLayouts)
{
    DigitalLookAndFeel digital;

    const struct
    {
        int width, height, radius;
    } radii[] = { { 20, 100, 12 }, { 200, 30, 16 }, { 20, 20, 3 }, { 133, 30, 15 }, { 0, 0, 3 } };

    for (const auto& r : radii)
    {
        auto slider = makeSlider (digital, juce::Slider::LinearHorizontal, r.width, r.height);
        EXPECT_EQ (digital.getSliderThumbRadius (*slider), r.radius) << r.width << " x " << r.height;
    }

    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height;
        juce::Rectangle<int> bounds;
    } layouts[] = {
        { juce::Slider::LinearHorizontal, 200, 40, { 16, 0, 168, 40 } },
        { juce::Slider::LinearVertical, 40, 200, { 0, 16, 40, 168 } },
        { juce::Slider::ThreeValueVertical, 40, 200, { 0, 0, 40, 200 } },
        { juce::Slider::LinearHorizontal, 20, 10, { 3, 0, 14, 10 } },
    };

    for (const auto& l : layouts)
    {
        auto slider = makeSlider (digital, l.style, l.width, l.height);
        const auto layout = digital.getSliderLayout (*slider);
        EXPECT_EQ (layout.sliderBounds, l.bounds);
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
}

TEST (DigitalLookAndFeel, DialTicksAndFaderScale)
{
    DigitalLookAndFeel digital;

    // A 100 × 100 dial: the extra tick at twelve o'clock only for a "center" strictly inside 0…1.
    for (const auto& [center, ticked] : std::initializer_list<std::pair<float, bool>> {
             { 0.5f, true }, { 0.0f, false }, { 1.0f, false }, { 3.0f, false } })
    {
        auto slider = makeSlider (digital, juce::Slider::Rotary, 100, 100);
        slider->getProperties().set ("center", center);
        const auto image = drawToImage (100, 100,
            [&] (juce::Graphics& g) { digital.drawRotarySlider (g, 0, 0, 100, 100, 0.8f, -2.4f, 2.4f, *slider); });
        // (50, 3) is the top of the dial, where a twelve o'clock tick would be drawn.
        EXPECT_EQ (image.getPixelAt (50, 3) == juce::Colour (0xff76abcd), ticked) << center;
    }

    // A 200 × 40 fader drawn in (16, 0, 168, 40), interval 0.25: ticks 42 apart, the ends major.
    auto slider = makeSlider (digital, juce::Slider::LinearHorizontal, 200, 40, 0.25);
    const auto image = drawToImage (200, 40,
        [&] (juce::Graphics& g) {
            digital.drawLinearSlider (
                g, 16, 0, 168, 40, 100.0f, 16.0f, 184.0f, juce::Slider::LinearHorizontal, *slider);
        });
    writeArtefact (image, "digital-fader.png");

    // The ticks fall at 16 + k × 42 (16, 58, 100, 142, 184). The ends at 16 and 184 are major and
    // fully opaque, while 58 is a minor tick at about half alpha.
    EXPECT_EQ (image.getPixelAt (16, 5), juce::Colour (0xff76abcd));
    EXPECT_NEAR (image.getPixelAt (58, 5).getAlpha(), 128, 2);
    EXPECT_EQ (image.getPixelAt (184, 35), juce::Colour (0xff76abcd));
    // sliderPos is 100, so the cap line runs down column 100.
    EXPECT_EQ (image.getPixelAt (100, 20), juce::Colour (0xffcccbcb)); // the cap line on sliderPos
}

TEST (DigitalLookAndFeel, ValueTextIsAtLeastThirteenPixelsHigh)
{
    DigitalLookAndFeel digital;
    auto slider = makeSlider (digital, juce::Slider::LinearHorizontal, 200, 40, 0.1);
    slider->setValue (0.5);
    slider->getProperties().set ("showValueText", true);

    juce::Image image (juce::Image::ARGB, 200, 40, true);
    // The inner braces destroy the Graphics before the glyphs are read, so all drawing has reached
    // the recorder.
    GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        digital.drawLinearSlider (g, 16, 0, 168, 40, 100.0f, 16.0f, 184.0f, juce::Slider::LinearHorizontal, *slider);
    }

    ASSERT_FALSE (recorder.glyphs.empty());
    // The first glyph must be 13 high on a 40-pixel slider, the minimum the test name states.
    EXPECT_FLOAT_EQ (recorder.glyphs.front().fontHeight, 13.0f);
}
