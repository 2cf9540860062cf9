/*
 * Checks the DDBass skin and its Fire, FireAndWhite and Red variants against expected palettes,
 * their font choice, and the pixels they draw for sliders, faders, pads, combo boxes, knobs and
 * group panels. Each variant's expected palette is a copy of basePalette with nine entries
 * overwritten by variantPalette. The skins table pairs a trace name with a factory, so the palette
 * and font tests walk all four skins in one fixed order. The drawing tests render through helpers
 * such as drawToImage, renderComponent and makeSlider, then sample pixels at positions worked out
 * from the layout geometry; some also write PNG artefacts of what they drew.
 */
#include "plugin_ui/SkinDrawingSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
using Palette = std::vector<std::pair<int, juce::uint32>>;

// Pairs of (colour id, expected ARGB) for the base skin. The palette test checks every entry, and
// each variant palette starts as a copy of this list, so an id added here becomes an expectation
// for all four skins unless variantPalette overwrites it.
const Palette basePalette {
    { SkinColourIds::ledColourId, 0xffffaf40 },
    { SkinColourIds::ledBrightColourId, 0xffffaf40 },
    { SkinColourIds::ledPeakColourId, 0xffff0000 },
    { juce::ResizableWindow::backgroundColourId, 0xff808080 },
    { juce::Label::textColourId, 0xff000000 },
    { juce::Label::textWhenEditingColourId, 0xffffaf40 },
    { juce::TextEditor::backgroundColourId, 0xff261813 },
    { juce::TextEditor::textColourId, 0xffffaf40 },
    { juce::TextEditor::highlightColourId, 0x4cffaf40 },
    { juce::TextEditor::highlightedTextColourId, 0xffffaf40 },
    { juce::TextEditor::outlineColourId, 0xff000000 },
    { juce::TextEditor::focusedOutlineColourId, 0xff000000 },
    { juce::CaretComponent::caretColourId, 0xffffaf40 },
    { juce::Slider::textBoxTextColourId, 0xffffaf40 },
    { juce::Slider::textBoxBackgroundColourId, 0xff261813 },
    { juce::Slider::textBoxHighlightColourId, 0x4cffaf40 },
    { juce::Slider::textBoxOutlineColourId, 0x00000000 },
    { juce::Slider::backgroundColourId, 0xff261813 },
    { juce::Slider::trackColourId, 0x4c000000 },
    { juce::Slider::thumbColourId, 0xff3c3c3e },
    { juce::Slider::rotarySliderFillColourId, 0xffffffff },
    { juce::Slider::rotarySliderOutlineColourId, 0x4c000000 },
    { juce::TextButton::buttonColourId, 0xff575757 },
    { juce::TextButton::buttonOnColourId, 0xffffaf40 },
    { juce::TextButton::textColourOnId, 0xff575757 },
    { juce::TextButton::textColourOffId, 0xff000000 },
    { juce::ComboBox::backgroundColourId, 0xff261813 },
    { juce::ComboBox::textColourId, 0xffffaf40 },
    { juce::ComboBox::outlineColourId, 0xff000000 },
    { juce::ComboBox::arrowColourId, 0xffffaf40 },
    { juce::PopupMenu::backgroundColourId, 0xff261813 },
    { juce::PopupMenu::textColourId, 0xffffaf40 },
    { juce::PopupMenu::headerTextColourId, 0xffffaf40 },
    { juce::PopupMenu::highlightedBackgroundColourId, 0x4cffaf40 },
    { juce::PopupMenu::highlightedTextColourId, 0xffffaf40 },
    { juce::GroupComponent::textColourId, 0xff261813 },
    { juce::GroupComponent::outlineColourId, 0x4cffd79f },
    { XYComponent::backgroundColourId, 0xff261813 },
    { XYComponent::outlineColourId, 0xff000000 },
    { XYComponent::gridColourId, 0x1affaf40 },
    { XYComponent::dotColourId, 0xffffaf40 },
    { juce::TreeView::backgroundColourId, 0xff000000 },
    { juce::TreeView::selectedItemBackgroundColourId, 0x4cffaf40 },
    { 0x1004014, 0xff000000 },
    { 0x1004015, 0xff000000 },
    { 0x1004016, 0xff000000 },
    { 0x1004017, 0xff000000 },
};

/** The base palette with the nine entries a variant sets. */
Palette variantPalette (
    juce::uint32 track, juce::uint32 fill, juce::uint32 groupText, juce::uint32 groupOutline, juce::uint32 labelText)
{
    // Working on a copy means every id the variant does not change keeps its base value.
    auto palette = basePalette;
    // The four raw ids at the end follow labelText, so a variant's label colour is expected on all
    // five of these ids.
    const std::pair<int, juce::uint32> changes[] = {
        { juce::Slider::trackColourId, track },
        { juce::Slider::rotarySliderFillColourId, fill },
        { juce::GroupComponent::textColourId, groupText },
        { juce::GroupComponent::outlineColourId, groupOutline },
        { juce::Label::textColourId, labelText },
        { 0x1004014, labelText },
        { 0x1004015, labelText },
        { 0x1004016, labelText },
        { 0x1004017, labelText },
    };

    // Each change overwrites every entry with a matching id. An id that is not already in
    // basePalette is skipped rather than appended, so a change only takes effect for ids the base
    // list already holds.
    for (const auto& [id, argb] : changes)
        for (auto& entry : palette)
            if (entry.first == id)
                entry.second = argb;

    return palette;
}

// Gives each test a fresh look-and-feel per iteration and a name for SCOPED_TRACE.
struct Skin
{
    const char* name;
    // The variants' make_unique results convert to a unique_ptr of the base class, which only
    // compiles because each variant derives from DDBassLookAndFeel.
    std::function<std::unique_ptr<DDBassLookAndFeel>()> make;
};

// This order must match the expected array in the palette test, which compares skins[i] with
// expected[i].
const Skin skins[] = {
    { "DDBass", [] { return std::make_unique<DDBassLookAndFeel>(); } },
    { "Fire", [] { return std::make_unique<DDBassFireLookAndFeel>(); } },
    { "FireAndWhite", [] { return std::make_unique<DDBassFireAndWhiteLookAndFeel>(); } },
    { "Red", [] { return std::make_unique<DDBassRedLookAndFeel>(); } },
};
} // namespace

TEST (DDBassLookAndFeel, PalettesOfTheBaseAndTheThreeVariants)
{
    // The variantPalette arguments are, in order: track, rotary fill, group text, group outline
    // and label text. For example, Fire expects Slider::trackColourId 0x4c000000 and FireAndWhite
    // expects 0x26ffffff, and that is the only difference between their rows.
    const Palette expected[] = {
        basePalette,
        variantPalette (0x4c000000, 0xffffaf40, 0xffffd79f, 0x4c210000, 0xffffffff),
        variantPalette (0x26ffffff, 0xffffaf40, 0xffffd79f, 0x4c210000, 0xffffffff),
        // Red sets its group text and label colours again to the base's values.
        variantPalette (0x26000000, 0xffbd251c, 0xff261813, 0x26000000, 0xff000000),
    };

    // Both arrays are indexed by i, so skins and expected must stay the same length (four).
    for (size_t i = 0; i < std::size (skins); ++i)
    {
        SCOPED_TRACE (skins[i].name);
        const auto skin = skins[i].make();

        for (const auto& [id, argb] : expected[i])
            EXPECT_EQ (skin->findColour (id).getARGB(), argb) << juce::String::toHexString (id);
    }
}

TEST (DDBassLookAndFeel, EverySkinServesDMSansByNameAndAsTheDefaultFont)
{
    for (const auto& s : skins)
    {
        SCOPED_TRACE (s.name);
        const auto skin = s.make();
        // Exactly one typeface is expected. The next check compares pointers, so the lookup must
        // return that same object, not an equal copy.
        ASSERT_EQ (skin->typefaces.size(), 1);
        EXPECT_EQ (skin->getTypefaceForFont (juce::Font ("DM Sans", 12.0f, juce::Font::plain)).get(),
            skin->typefaces[0].get());
        // A font built from a height alone carries the default name, so this checks that the
        // default font also resolves to DM Sans.
        EXPECT_EQ (skin->getTypefaceForFont (juce::Font (12.0f))->getName(), "DM Sans");
        EXPECT_EQ (skin->getPopupMenuFont().getHeight(), 18.0f);
    }
}

TEST (DDBassLookAndFeel, ThumbRadiiAndLayouts)
{
    DDBassLookAndFeel skin;

    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height, radius;
        juce::Rectangle<int> bounds;
    } cases[] = {
        // R 16, margin 10: the groove at most 4 thick, 85 % of the track area long.
        { juce::Slider::LinearHorizontal, 200, 40, 16, { 23, 18, 154, 4 } },
        { juce::Slider::LinearVertical, 40, 200, 16, { 18, 23, 4, 154 } },
        // R 19: the margin of 11.5 narrows the groove to 20.2.
        { juce::Slider::LinearHorizontal, 48, 100, 19, { 13, 48, 22, 4 } },
        { juce::Slider::TwoValueHorizontal, 100, 30, 12, { 0, 0, 100, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        auto slider = makeSlider (skin, c.style, c.width, c.height);
        EXPECT_EQ (skin.getSliderThumbRadius (*slider), c.radius);
        const auto layout = skin.getSliderLayout (*slider);
        // The groove is centred across the slider: with a 4-pixel thickness it starts at (40 − 4)
        // / 2 = 18 for a height of 40, and at (100 − 4) / 2 = 48 for a height of 100.
        // TwoValueHorizontal gets the whole slider area.
        EXPECT_EQ (layout.sliderBounds, c.bounds);
        // None of these sliders is expected to reserve any area for a text box.
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
}

TEST (DDBassLookAndFeel, FaderThumbAndPanelTakeTheirSizeFromTheSliderNotFromItsGroove)
{
    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height;
        int thumb; // 0.4 of the slider's height, at most 20
        juce::Point<int> inPanel, outsidePanel;
    } cases[] = {
        // The groove is (23, 18, 154, 4); the panel (10, 4, 180, 32).
        { juce::Slider::LinearHorizontal, 200, 40, 16, { 14, 8 }, { 14, 2 } },
        // The groove is (18, 23, 4, 154); the panel (4, 10, 32, 180).
        { juce::Slider::LinearVertical, 40, 200, 20, { 8, 100 }, { 2, 100 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        SkinnedEditor<DDBassLookAndFeel> editor;
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        editor.hold (slider, c.width, c.height);

        // The thumb is where the renders of two values differ, along the row through its centre
        // (its shadow hangs below it, no wider than it).
        slider.setValue (0.2, juce::dontSendNotification);
        // The whole editor is rendered, not just the slider, so the panel drawn around the groove
        // appears in the image.
        const auto low = renderComponent (editor);
        slider.setValue (0.8, juce::dontSendNotification);
        const auto high = renderComponent (editor);

        const auto groove = editor.skin.getSliderLayout (slider).sliderBounds.toFloat();
        const auto vertical = c.style == juce::Slider::LinearVertical;
        // Gives the thumb centre at value 0.2. Horizontally that is x = 23 + 0.2 × 154 = 53.8 on
        // row 20. Vertically the value grows upward from the groove's bottom at 177, so y = 177 −
        // 0.2 × 154 = 146.2 on column 20.
        const auto centre = vertical
            ? juce::Point<float> (groove.getCentreX(), groove.getBottom() - 0.2f * groove.getHeight())
            : juce::Point<float> (groove.getX() + 0.2f * groove.getWidth(), groove.getCentreY());
        // These hold the outermost columns where the two renders differ; −1 means no difference
        // has been found yet. Both orientations scan a row, so for the vertical fader the thumb is
        // measured across the groove.
        int first = -1, last = -1;

        // Far enough from the centre to hold the largest thumb, not so far as to reach the other.
        for (auto x = (int) centre.x - 25; x <= (int) centre.x + 25; ++x)
        {
            if (low.getPixelAt (x, (int) centre.y) != high.getPixelAt (x, (int) centre.y))
            {
                // Only the first differing column sets first; last moves on with each later one.
                first = first < 0 ? x : first;
                last = x;
            }
        }

        // The expected widths come from 0.4 of the height: 0.4 × 40 = 16 for the horizontal fader,
        // and 0.4 × 200 = 80 capped to 20 for the vertical one. The tolerance of one pixel allows
        // for the edge pixels.
        EXPECT_NEAR (last - first + 1, c.thumb, 1);
        // In the horizontal case, (14, 8) lies inside the panel (10, 4, 180, 32), and (14, 2) lies
        // above its top edge at y = 4.
        EXPECT_EQ (low.getPixelAt (c.inPanel.x, c.inPanel.y), juce::Colour (0xff261813));
        // Outside the panel nothing is drawn, so the pixel stays fully transparent.
        EXPECT_EQ (low.getPixelAt (c.outsidePanel.x, c.outsidePanel.y).getAlpha(), 0);
        writeArtefact (low, vertical ? "ddbass-fader-vertical.png" : "ddbass-fader-horizontal.png");
    }
}

TEST (DDBassLookAndFeel, PadsGlowOnlyWhenLitAndInsetAndKeepAHighlightLine)
{
    DDBassLookAndFeel skin;

    const struct
    {
        bool on;
        float inset;
        bool glow;
    } glows[] = { { true, 4.0f, true }, { false, 4.0f, false }, { true, 0.0f, false } };

    for (const auto& c : glows)
    {
        juce::TextButton button;
        button.setSize (48, 48);
        button.setToggleState (c.on, juce::dontSendNotification);
        // The inset leaves a margin around the pad, and that margin is where the glow can show.
        button.getProperties().set ("inset", c.inset);
        const auto image = drawToImage (
            48, 48, [&] (juce::Graphics& g) { skin.drawButtonBackground (g, button, {}, false, false); });
        // With an inset of 4, pixel (3, 24) sits in the left margin, halfway down.
        const auto margin = image.getPixelAt (3, 24);

        // With no inset there is no margin to sample, so only the highlight line is checked.
        if (c.inset > 0.0f)
        {
            EXPECT_EQ (margin.getAlpha() > 0, c.glow) << c.on;
        }

        // The highlight line, two pixels below the pad's top edge.
        const auto top = (int) c.inset + 2;
        const auto line = image.getPixelAt (24, top);
        // The line is pure white only when the pad is on, but whether on or off it must be
        // brighter than the row two pixels below.
        EXPECT_EQ (line == juce::Colours::white, c.on) << c.on << " / " << c.inset;
        EXPECT_GT (line.getBrightness(), image.getPixelAt (24, top + 2).getBrightness());
    }

    // A pad 4 pixels wide has no room for the line.
    juce::TextButton narrow;
    narrow.setSize (4, 4);
    narrow.setToggleState (true, juce::dontSendNotification);
    const auto image
        = drawToImage (4, 4, [&] (juce::Graphics& g) { skin.drawButtonBackground (g, narrow, {}, false, false); });
    // (2, 2) is the centre of the 4 × 4 pad, so no white line may appear anywhere there.
    EXPECT_NE (image.getPixelAt (2, 2), juce::Colours::white);
}

TEST (DDBassLookAndFeel, ComboBoxOfSevenPixels)
{
    DDBassLookAndFeel skin;
    juce::ComboBox box;
    // The box uses this skin, and is detached again at the end of the test.
    box.setLookAndFeel (&skin);
    box.setSize (40, 7);
    const auto image
        = drawToImage (40, 7, [&] (juce::Graphics& g) { skin.drawComboBox (g, 40, 7, false, 0, 0, 40, 7, box); });

    EXPECT_EQ (image.getPixelAt (30, 1), juce::Colour (0xffffaf40)); // the arrow's upper edge
    EXPECT_EQ (image.getPixelAt (30, 3), juce::Colour (0xffffaf40)); // down to its tip at y = 6
    EXPECT_EQ (image.getPixelAt (10, 2), juce::Colour (0xff261813)); // the body
    EXPECT_GT (image.getPixelAt (10, 6).getAlpha(), 0); // the light rim below it
    EXPECT_GT (image.getPixelAt (10, 6).getBrightness(), 0.5f);
    box.setLookAndFeel (nullptr);
}

TEST (DDBassLookAndFeel, ValueRingRunsBetweenCentreAndValueAndNeverPastTheSweep)
{
    DDBassFireLookAndFeel skin; // amber value ring over a dark track

    // A sweep over the top of the knob, so that every point sampled, a little past either end
    // included, lies clear of the knob's shadow, which reaches over the lower part of the ring.
    constexpr float start = -1.2f, end = 1.2f;

    // A point on the ring (outer radius 50, inner 44) at a fraction of the sweep, or beyond it.
    const auto ringPixel = [&] (const juce::Image& image, float fraction)
    {
        // Radius 47 lies midway between the ring's inner radius (44) and outer radius (50). The
        // angle is start + fraction × 2.4: for example, 0.375 gives −0.3 rad, and 1.04 gives
        // 1.296, just past the sweep's end at 1.2.
        const auto p
            = juce::Point<float> (50.0f, 50.0f).getPointOnCircumference (47.0f, start + fraction * (end - start));
        return image.getPixelAt ((int) p.x, (int) p.y);
    };

    const struct
    {
        float center, position, fraction;
        bool filled;
    } cases[] = {
        { 0.5f, 0.25f, 0.375f, true },
        { 0.5f, 0.25f, 0.625f, false },
        { 0.5f, 0.75f, 0.625f, true },
        { 0.5f, 0.75f, 0.375f, false },
        { 0.0f, 0.6f, 0.1f, true },
        { 0.0f, 0.6f, 0.7f, false },
        { 3.0f, 0.9f, 0.95f, true }, // "center" beyond the scale counts as its end
        { 3.0f, 0.9f, 1.04f, false },
        { -2.0f, 0.1f, -0.04f, false },
        { 0.0f, 1.5f, 0.95f, true }, // a position beyond the scale counts as its end
        { 0.0f, 1.5f, 1.04f, false },
        { 0.5f, -0.5f, -0.04f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.center) + " / " + juce::String (c.position) + " @ " + juce::String (c.fraction));
        auto slider = makeSlider (skin, juce::Slider::Rotary, 100, 100);
        // center is given as a fraction of the scale, like position.
        slider->getProperties().set ("center", c.center);
        const auto image = drawToImage (100, 100,
            [&] (juce::Graphics& g) { skin.drawRotarySlider (g, 0, 0, 100, 100, c.position, start, end, *slider); });
        EXPECT_EQ (coloursNear (ringPixel (image, c.fraction), juce::Colour (0xffffaf40), 4), c.filled);
    }
}

TEST (DDBassLookAndFeel, KnobPointerAndVariantGrooves)
{
    DDBassLookAndFeel skin;
    auto knob = makeSlider (skin, juce::Slider::Rotary, 100, 100);
    const auto image = drawToImage (
        100, 100, [&] (juce::Graphics& g) { skin.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, -2.4f, 2.4f, *knob); });
    writeArtefact (image, "ddbass-knob.png");
    // Value 0.5 in the sweep −2.4 to 2.4 gives angle 0, which points to twelve o'clock. The pixel
    // 5 columns to the right must not be white, so the pointer is narrow.
    EXPECT_EQ (image.getPixelAt (50, 15), juce::Colours::white); // the pointer at twelve o'clock
    EXPECT_NE (image.getPixelAt (55, 15), juce::Colours::white);

    // Fire and FireAndWhite differ only in the groove.
    DDBassFireLookAndFeel fire;
    DDBassFireAndWhiteLookAndFeel fireAndWhite;
    juce::Colour grooves[2];
    // i follows the loop's order: grooves[0] is Fire and grooves[1] is FireAndWhite.
    int i = 0;

    for (auto* variant : std::initializer_list<juce::LookAndFeel*> { &fire, &fireAndWhite })
    {
        auto slider = makeSlider (*variant, juce::Slider::LinearHorizontal, 200, 40);
        const auto fader = drawToImage (200, 40,
            [&] (juce::Graphics& g) {
                variant->drawLinearSlider (
                    g, 23, 18, 154, 4, 150.0f, 23.0f, 177.0f, juce::Slider::LinearHorizontal, *slider);
            });
        // (60, 20) lies inside the groove (23, 18, 154, 4), well clear of the thumb at 150.
        grooves[i++] = fader.getPixelAt (60, 20);
    }

    const juce::Colour panel (0xff261813);
    // Each groove is expected to be that variant's track colour laid over the panel colour,
    // matching the track values in the palette test.
    EXPECT_TRUE (coloursNear (grooves[0], panel.overlaidWith (juce::Colour (0x4c000000)), 2));
    EXPECT_TRUE (coloursNear (grooves[1], panel.overlaidWith (juce::Colour (0x26ffffff)), 2));
}

TEST (DDBassLookAndFeel, GroupPanelTitleAndDivider)
{
    DDBassLookAndFeel skin;

    // The group is detached before the lambda returns and the group goes out of scope.
    const auto drawGroup = [&skin] (const juce::String& title)
    {
        juce::GroupComponent group ("group", title);
        group.setLookAndFeel (&skin);
        group.setSize (100, 60);
        auto image = drawToImage (100, 60,
            [&] (juce::Graphics& g)
            { skin.drawGroupComponentOutline (g, 100, 60, title, juce::Justification::centredLeft, group); });
        group.setLookAndFeel (nullptr);
        return image;
    };

    // The divider under a title, in its colour at 30 %; nothing for an empty title.
    const auto titled = drawGroup ("Filter");
    const auto untitled = drawGroup ({});
    // Row 21 holds the divider only when there is a title. The pixels sampled at row 30 and at
    // (95, 10) must match between the two renders.
    EXPECT_NE (titled.getPixelAt (50, 21), untitled.getPixelAt (50, 21));
    EXPECT_EQ (titled.getPixelAt (50, 30), untitled.getPixelAt (50, 30));
    EXPECT_EQ (titled.getPixelAt (95, 10), untitled.getPixelAt (95, 10));

    // A group of no size: no panel, no division by its size.
    juce::GroupComponent empty;
    // No expectation follows: the check is that drawing a zero-sized group completes.
    drawToImage (1, 1,
        [&] (juce::Graphics& g)
        { skin.drawGroupComponentOutline (g, 0, 0, "Title", juce::Justification::left, empty); });
}
