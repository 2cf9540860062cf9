/*
 * Paints plug-in controls in the DDBass skin on top of juce::LookAndFeel_V4, and defines three
 * colour variants. The constructor installs one typeface as the default sans-serif and adds it to
 * typefaces. It then fills the colour table from one palette array. Each variant's constructor
 * runs after that and overwrites a few entries through setVariantColours. Buttons share
 * drawButtonShape plus a drawButtonLabel call. getSliderLayout hands drawLinearSlider a thin
 * groove, while the fader's panel, ticks and thumb are sized again from getFaderBounds. Knobs draw
 * a ring track, a value arc, a shadow and two notched caps turned to the value.
 */
namespace velmarine_utilities
{
namespace
{
namespace ddbass
{
const juce::Colour amber (0xffffaf40);
const juce::Colour brown (0xff261813);
const juce::Colour black (0xff000000);
const juce::Colour grey (0xff575757);
// Thirty-per-cent amber is reused for every text, menu and tree highlight.
const auto amberHighlight = amber.withAlpha (0.3f);

/** Four colour ids in a row that the skins set for editors whose own widgets read them. */
constexpr int editorColourIds[] = { 0x1004014, 0x1004015, 0x1004016, 0x1004017 };

/** What a fader is laid out and drawn in: the slider's local bounds, less the height of a text
    box under a vertical one. */
juce::Rectangle<float> getFaderBounds (juce::Slider& slider)
{
    // Child 0 counts as a text box only when it is a Label. Only vertical sliders lose its height,
    // never below zero, and horizontal ones keep their full bounds.
    auto bounds = slider.getLocalBounds().toFloat();

    if (slider.isVertical())
        if (auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
            bounds.setHeight (std::max (0.0f, bounds.getHeight() - (float) label->getHeight()));

    return bounds;
}

/** The panel behind a fader's groove: 90 % of the bounds along the travel and 80 % across it. */
juce::Rectangle<float> getFaderPanel (juce::Rectangle<float> b, bool vertical)
{
    // For example, a 40×200 vertical fader gets a 32×180 panel at (4, 10).
    return vertical ? juce::Rectangle<float> (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.05f * b.getHeight(),
               0.8f * b.getWidth(), 0.9f * b.getHeight())
                    : juce::Rectangle<float> (b.getX() + 0.05f * b.getWidth(), b.getY() + 0.1f * b.getHeight(),
                        0.9f * b.getWidth(), 0.8f * b.getHeight());
}
} // namespace ddbass
} // namespace

DDBassLookAndFeel::DDBassLookAndFeel()
{
    using namespace ddbass;

    // Fonts that ask for the default sans-serif get DM Sans through the framework; fonts that
    // name "DM Sans" get it from the list.
    const auto typeface = createDMSansMediumTypeface();
    // Set as the framework default and also added to the list that getTypefaceForFont searches.
    setDefaultSansSerifTypeface (typeface);
    typefaces.add (typeface);

    const std::pair<int, juce::Colour> palette[] = {
        { SkinColourIds::ledColourId, amber },
        { SkinColourIds::ledBrightColourId, amber },
        { SkinColourIds::ledPeakColourId, juce::Colour (0xffff0000) },
        { juce::ResizableWindow::backgroundColourId, juce::Colour (0xff808080) },
        { juce::Label::textColourId, black },
        { juce::Label::textWhenEditingColourId, amber },
        { juce::TextEditor::backgroundColourId, brown },
        { juce::TextEditor::textColourId, amber },
        { juce::TextEditor::highlightColourId, amberHighlight },
        { juce::TextEditor::highlightedTextColourId, amber },
        { juce::TextEditor::outlineColourId, black },
        { juce::TextEditor::focusedOutlineColourId, black },
        { juce::CaretComponent::caretColourId, amber },
        { juce::Slider::textBoxTextColourId, amber },
        { juce::Slider::textBoxBackgroundColourId, brown },
        { juce::Slider::textBoxHighlightColourId, amberHighlight },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::backgroundColourId, brown },
        { juce::Slider::trackColourId, black.withAlpha (0.3f) },
        { juce::Slider::thumbColourId, juce::Colour (0xff3c3c3e) },
        { juce::Slider::rotarySliderFillColourId, juce::Colour (0xffffffff) },
        { juce::Slider::rotarySliderOutlineColourId, black.withAlpha (0.3f) },
        { juce::TextButton::buttonColourId, grey },
        { juce::TextButton::buttonOnColourId, amber },
        { juce::TextButton::textColourOnId, grey },
        { juce::TextButton::textColourOffId, black },
        { juce::ComboBox::backgroundColourId, brown },
        { juce::ComboBox::textColourId, amber },
        { juce::ComboBox::outlineColourId, black },
        { juce::ComboBox::arrowColourId, amber },
        { juce::PopupMenu::backgroundColourId, brown },
        { juce::PopupMenu::textColourId, amber },
        { juce::PopupMenu::headerTextColourId, amber },
        { juce::PopupMenu::highlightedBackgroundColourId, amberHighlight },
        { juce::PopupMenu::highlightedTextColourId, amber },
        { juce::GroupComponent::textColourId, brown },
        { juce::GroupComponent::outlineColourId, juce::Colour (0xffffd79f).withAlpha (0.3f) },
        { XYComponent::backgroundColourId, brown },
        { XYComponent::outlineColourId, black },
        { XYComponent::gridColourId, amber.withAlpha (0.1f) },
        { XYComponent::dotColourId, amber },
        { juce::TreeView::backgroundColourId, black },
        { juce::TreeView::selectedItemBackgroundColourId, amberHighlight },
    };

    // The palette is applied in array order. The four editor colour ids are then set to black as
    // well.
    for (const auto& [id, colour] : palette)
        setColour (id, colour);

    for (const auto id : editorColourIds)
        setColour (id, black);
}

DDBassLookAndFeel::~DDBassLookAndFeel() = default;

int DDBassLookAndFeel::getDefaultScrollbarWidth()
{
    return SkinFrame::scrollbarWidth;
}

juce::Typeface::Ptr DDBassLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return SkinFrame::findTypefaceByName (*this, typefaces, font);
}

// Draws into the key area that SkinDrawing picks for the button.
void DDBassLookAndFeel::drawButtonShape (
    juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown)
{
    drawButtonShape (g, button, isMouseOverButton, isButtonDown, SkinDrawing::getKeyArea (button));
}

// When the button is on and has an inset, a soft glow of the on colour is first drawn over the
// whole area. The body is the area less the inset, so the glow shows only in that margin.
void DDBassLookAndFeel::drawButtonShape (
    juce::Graphics& g, juce::Button& button, bool, bool, juce::Rectangle<float> area)
{
    const auto on = button.getToggleState();
    const auto c
        = getColourForState (button, on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    const auto inset = SkinProperties::getInset (button);

    if (on && inset > 0.0f && ! area.isEmpty())
    {
        g.setGradientFill (juce::ColourGradient (
            c.withAlpha (0.18f), area.getCentre(), c.withAlpha (0.0f), { area.getX(), area.getCentreY() }, true));
        g.fillRoundedRectangle (area, inset);
    }

    if (inset > 0.0f)
        area = area.reduced (inset);

    // An inset of half the area or more leaves nothing to draw.
    if (area.isEmpty())
        return;

    // A radial gradient from a desaturated centre to the full colour at the corners.
    g.setGradientFill (juce::ColourGradient (c.withSaturation (0.38f), area.getCentre(), c, area.getTopLeft(), true));
    g.fillRoundedRectangle (area, 2.0f);

    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area.reduced (0.5f), 2.0f, 1.0f);

    const auto left = area.getX() + 2.0f;
    const auto right = area.getRight() - 2.0f;

    if (right > left)
    {
        g.setColour (on ? juce::Colours::white : juce::Colours::white.withAlpha (0.3f));
        g.drawHorizontalLine ((int) area.getY() + 2, left, right);
    }
}

// The passed colour is unused, and the flags go on to drawButtonShape, which does not read them.
void DDBassLookAndFeel::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isHighlighted, bool isDown)
{
    drawButtonShape (g, button, isHighlighted, isDown);
}

void DDBassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonLabel (g, button);
}

void DDBassLookAndFeel::drawToggleButton (
    juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    // A toggle is painted exactly like a text button and made half opaque when disabled.
    SkinDrawing::drawHalfOpaqueWhenDisabled (g, button,
        [&]
        {
            drawButtonShape (g, button, isHighlighted, isDown);
            drawButtonLabel (g, button);
        });
}

juce::Font DDBassLookAndFeel::getPopupMenuFont()
{
    // A fixed 18-point font, whatever menu asks for it.
    return juce::Font (18.0f);
}

// A faint white rim one pixel lower than the body is drawn first. The body, the full height less
// 2, is then drawn over it at the top, so only a 1-pixel white line shows along the bottom.
void DDBassLookAndFeel::drawComboBoxShape (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area)
{
    const juce::Rectangle<float> rim (
        area.getX(), area.getY() + 1.0f, area.getWidth(), std::max (0.0f, area.getHeight() - 2.0f));
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawRoundedRectangle (rim, 1.0f, 1.0f);

    const auto body = rim.withY (area.getY());
    g.setColour (colour);
    g.fillRoundedRectangle (body, 1.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (body, 1.0f, 1.0f);
}

void DDBassLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The shape fills the whole box, and the arrow is drawn on top by SkinFrame.
    drawComboBoxShape (
        g, getColourForState (box, juce::ComboBox::backgroundColourId), { 0.0f, 0.0f, (float) width, (float) height });

    SkinFrame::drawComboBoxArrow (g, width, height, box);
}

juce::Font DDBassLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return SkinFrame::getComboBoxFont (box, 0.75f, 15);
}

void DDBassLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    SkinFrame::positionComboBoxText (box, label, { 2, 1, 2, 1 }, getComboBoxFont (box));
}

int DDBassLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return SkinFrame::getSliderThumbRadius (slider);
}

// Styles other than linear faders take their layout from SkinDrawing. A fader gets a groove 85 %
// long and at most 4 pixels thick, centred in the fader panel. Take a 40×200 vertical fader with a
// thumb radius of 8: the margin is 6 and the groove is 4×153 at (18, 23.5).
juce::Slider::SliderLayout DDBassLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (auto layout = SkinDrawing::getLayoutUnlessLinear (*this, slider))
        return *layout;

    const auto radius = (float) getSliderThumbRadius (slider);
    const auto margin = radius * 0.5f + 2.0f;
    const auto vertical = slider.isVertical();
    const auto area = ddbass::getFaderPanel (ddbass::getFaderBounds (slider), vertical);
    const auto groove = vertical
        ? area.withSizeKeepingCentre (std::min (0.2f * area.getWidth(), 4.0f), 0.85f * area.getHeight())
        : area.withSizeKeepingCentre (0.85f * area.getWidth(), std::min (0.2f * area.getHeight(), 4.0f));
    // The limit trims only the left and right sides, whatever the orientation.
    const juce::Rectangle<float> limit (area.getX() + margin, area.getY(),
        std::max (0.0f, area.getWidth() - 2.0f * margin), std::max (0.0f, area.getHeight()));

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = groove.constrainedWithin (limit).getSmallestIntegerContainer();
    return layout;
}

// Bars, plain faders and the V4 fallback are drawn first. The value text, when enabled, is drawn
// over whichever of them ran.
void DDBassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // An empty range gives no position at all: keep every shape on the track.
    sliderPos = SkinFrame::limitSliderPosition (
        sliderPos, { (float) x, (float) y, (float) width, (float) height }, slider.isHorizontal());

    const auto X = (float) x, Y = (float) y, W = (float) width, H = (float) height;
    const auto inset = SkinProperties::getInset (slider);
    const juce::Rectangle<float> r (
        X + inset, Y + inset, std::max (0.0f, W - 2.0f * inset), std::max (0.0f, H - 2.0f * inset));

    if (slider.isBar())
    {
        // A bar whose shape runs against its style, meaning a horizontal bar taller than it is
        // wide or a vertical bar wider than it is tall, is drawn as an empty combo-box shape in
        // the text-box background colour.
        if ((style == juce::Slider::LinearBar && width < height)
            || (style == juce::Slider::LinearBarVertical && width > height))
        {
            drawComboBoxShape (g, getColourForState (slider, juce::Slider::textBoxBackgroundColourId), r);
        }
        else
        {
            SkinDrawing::drawBar (g, slider, r, x, y, width, height, sliderPos);
        }
    }
    else if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
    {
        // Thumb, panel and ticks take their size from the slider, not from the groove it is handed,
        // which the layout makes at most 4 pixels thick.
        const auto vertical = slider.isVertical();
        const auto faderArea = ddbass::getFaderBounds (slider).reduced (inset);
        // The thumb diameter is 40 % of the fader height, at most 20, for both orientations. A
        // 200-pixel fader gets 20.
        const auto thumbSize = std::min (0.4f * faderArea.getHeight(), 20.0f);
        const auto panel = ddbass::getFaderPanel (faderArea, vertical);
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        g.fillRect (panel);

        // The thumb is centred across the groove that is handed in, not across the panel, and is
        // placed along the travel at sliderPos.
        const auto thumb = vertical ? juce::Rectangle<float> (
                               X + W * 0.5f - thumbSize / 2.0f, sliderPos - thumbSize / 2.0f, thumbSize, thumbSize)
                                    : juce::Rectangle<float> (sliderPos - thumbSize / 2.0f,
                                        Y + H * 0.5f - thumbSize / 2.0f, thumbSize, thumbSize);

        // Six ticks over the whole travel, long and short in turn.
        juce::RectangleList<float> ticks;

        for (int i = 0; i <= 5; ++i)
        {
            // Even ticks are 80 % and odd ticks 70 % of the panel's thickness. They sit at fifths
            // of the handed-in groove, so they line up with the thumb's travel.
            const auto length = (i % 2 == 0 ? 0.8f : 0.7f) * (vertical ? panel.getWidth() : panel.getHeight());

            // An empty panel gives zero-length ticks, which are skipped. With none left, no fill
            // is made.
            if (length <= 0.0f)
                continue;

            ticks.addWithoutMerging (vertical ? juce::Rectangle<float> (panel.getCentreX() - length / 2.0f,
                                         Y + H * (float) i / 5.0f - 0.5f, length, 1.0f)
                                              : juce::Rectangle<float> (X + W * (float) i / 5.0f - 0.5f,
                                                  panel.getCentreY() - length / 2.0f, 1.0f, length));
        }

        if (! ticks.isEmpty())
        {
            g.setColour (getContrastingColour (slider.findColour (juce::Slider::thumbColourId), 1.0f)
                             .withMultipliedAlpha (0.3f));
            g.fillRectList (ticks);
        }

        g.setColour (slider.findColour (juce::Slider::trackColourId));

        // The groove is filled with round ends that extend half its thickness past each end, so
        // the track reaches past the thumb's extreme centres.
        if (vertical)
            g.fillRoundedRectangle (X, Y - W / 2.0f, W, std::max (0.0f, H + W), W / 2.0f);
        else
            g.fillRoundedRectangle (X - H / 2.0f, Y, std::max (0.0f, W + H), H, H / 2.0f);

        if (thumbSize > 0.0f)
        {
            // The shadow is the thumb circle moved down by half its size, joined with a rectangle
            // over the thumb's lower half. It fades from 15 % black to clear.
            juce::Path shadow;
            shadow.addEllipse (thumb.translated (0.0f, thumbSize / 2.0f));
            shadow.addRectangle (thumb.getX(), thumb.getY() + thumbSize / 2.0f, thumbSize, thumbSize / 2.0f);
            SkinDrawing::fillVertically (g, shadow, shadow.getBounds(), juce::Colours::black.withAlpha (0.15f),
                juce::Colours::black.withAlpha (0.0f));

            const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
            // The outer ring takes the rotary fill colour and the inner 60 % takes the thumb
            // colour. A 1-pixel black outline goes on top, kept inside the thumb by the half-pixel
            // reduction.
            SkinDrawing::fillEllipseVertically (g, thumb, fill.brighter (1.0f), fill.darker (0.1f));

            const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
            SkinDrawing::fillEllipseVertically (
                g, thumb.reduced (0.2f * thumbSize), thumbColour.brighter (0.2f), thumbColour.darker (0.1f));

            g.setColour (juce::Colours::black);
            g.strokePath (createEllipsePath (thumb.reduced (0.5f)),
                juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }
    else
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    }

    // Only sliders whose properties ask for it get value text, and this includes bars and the V4
    // fallback.
    if (! SkinProperties::showsValueText (slider))
        return;

    // A strip the full width and a quarter of the height, centred in r. Unless the slider
    // describes a font, the size is the smaller side of the strip but at least 14. A 100×40 slider
    // gets a 100×10 strip and a 14-point font.
    const auto box = r.withSizeKeepingCentre (W, H * 0.25f);
    g.setColour (getColourForState (slider, juce::Slider::textBoxTextColourId));
    g.setFont (SkinProperties::getDescribedFont (slider).value_or (
        juce::Font (std::max (std::min (box.getWidth(), box.getHeight()), 14.0f))));
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), box.getSmallestIntegerContainer(),
        juce::Justification::centred, 1, 0.9f);
}

void DDBassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Angles that are not numbers would make every knob path empty or endless.
    std::tie (rotaryStartAngle, rotaryEndAngle) = SkinFrame::getFiniteRotaryAngles (rotaryStartAngle, rotaryEndAngle);

    // When child 0 is a Label, the height above it replaces the height passed in.
    auto h = (float) height;

    if (auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
        h = (float) (slider.getHeight() - label->getHeight());

    const auto inset = SkinProperties::getInset (slider);
    const auto s = std::min (h, (float) width - 2.0f * inset);

    // A square of zero or less draws nothing, not even the track.
    if (s <= 0.0f)
        return;

    // The knob square sits at the top, centred across the width.
    const juce::Rectangle<float> square ((float) x + ((float) width - s) * 0.5f, (float) y, s, s);
    const auto start = rotaryStartAngle, end = rotaryEndAngle;
    const auto position = SkinFrame::limitProportion (sliderPos);
    const auto angle = start + (end - start) * position;

    juce::Path track;
    // Track and value are pie segments with an 88 % hole, which gives a ring 6 % of s thick.
    track.addPieSegment (square, start, end, 0.88f);
    g.setColour (getColourForState (slider, juce::Slider::trackColourId));
    g.fillPath (track);

    // The value runs between the centre mark and the position, never past the sweep.
    const auto center = SkinProperties::getCenter (slider);
    juce::Path value;
    // With a centre of 0.5 and a position of 0.2, the arc covers 0.2 to 0.5 of the sweep.
    value.addPieSegment (square, start + std::min (position, center) * (end - start),
        start + std::max (position, center) * (end - start), 0.88f);
    g.setColour (getColourForState (slider, juce::Slider::rotarySliderFillColourId));
    g.fillPath (value);

    // The knob body is 76 % of the square, shaded from near-black at the top to black.
    const auto knob = square.reduced (0.12f * s);
    const auto k = knob.getWidth();
    const auto middle = knob.getCentre();
    SkinDrawing::fillEllipseVertically (g, knob, juce::Colours::black.brighter (0.1f), juce::Colours::black);

    const auto t = 0.08f * s;
    // The shadow circle is grown by 8 % of s on each side and moved down by 12 % of s. It stays
    // solid to half its radius, is halved in opacity, and is drawn after the knob body.
    const auto shadowArea = knob.expanded (t).translated (0.0f, 0.12f * s);
    juce::ColourGradient shadow (juce::Colours::black, shadowArea.getCentre(), juce::Colours::transparentBlack,
        { shadowArea.getX(), shadowArea.getCentreY() }, true);
    shadow.addColour (0.5, juce::Colours::black);
    shadow.multiplyOpacity (0.5f);
    g.setGradientFill (shadow);
    g.fillPath (createEllipsePath (shadowArea));

    // The notched caps turn with the value; their light stays on top.
    static juce::Path outerCap, innerCap;

    // Built on the first draw and kept for the life of the program. Only the message thread draws,
    // so the check-then-set is not shared between threads.
    if (outerCap.isEmpty())
        outerCap = knob_outlines::createNotchedCapOuter();

    if (innerCap.isEmpty())
        innerCap = knob_outlines::createNotchedCapInner();

    // The outer cap is drawn first and larger, and the inner cap on top of it. Each is scaled into
    // the knob less its reduction times the knob width on every side, and shaded from a brighter
    // top to a darker bottom.
    const struct
    {
        const juce::Path& outline;
        float reduction;
        float topBrightness, bottomBrightness;
    } caps[] = {
        { outerCap, 0.152375f, 0.8f, 0.12f },
        { innerCap, 0.20125f, 0.25f, 0.1f },
    };

    for (const auto& cap : caps)
    {
        const auto area = knob.reduced (cap.reduction * k);

        if (area.isEmpty())
            continue;

        // The gradient is laid over the unrotated area, while the outline alone is turned by angle
        // about the knob centre.
        SkinDrawing::fillVertically (g, cap.outline, area, juce::Colours::black.brighter (cap.topBrightness),
            juce::Colours::black.brighter (cap.bottomBrightness),
            cap.outline.getTransformToScaleToFit (area, true, juce::Justification::centred)
                .rotated (angle, middle.x, middle.y));
    }

    // A tapered pointer from the knob's top edge. It is 2.5 % of the knob wide at the tip and 10 %
    // wide at its base, which lies 12.5 % down. It is built pointing up and turned by angle.
    const auto u = 0.0125f * k;
    juce::Path pointer;
    pointer.addQuadrilateral (middle.x - u, knob.getY(), middle.x + u, knob.getY(), middle.x + 4.0f * u,
        knob.getY() + 10.0f * u, middle.x - 4.0f * u, knob.getY() + 10.0f * u);
    // Looked up on the look-and-feel rather than the slider, so a slider's own thumb colour does
    // not change the pointer.
    g.setColour (getContrastingColour (findColour (juce::Slider::thumbColourId), 1.0f));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle, middle.x, middle.y));
}

void DDBassLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group)
{
    // The panel fill comes first. The title is drawn only when there is text and its 18-pixel band
    // at the top meets the clip.
    SkinFrame::fillGroupPanel (g, width, height, group, 0.15f);

    const juce::Rectangle<int> title (5, 4, std::max (0, width - 10), 18);

    if (text.isEmpty() || ! g.clipRegionIntersects (title))
        return;

    auto font = getPluginFont (group, 14.0f);
    font.setExtraKerningFactor (0.25f);
    const auto textColour = SkinFrame::getGroupColour (group, juce::GroupComponent::textColourId);
    g.setColour (textColour);
    g.setFont (font);
    // Horizontal placement follows the given justification, and the text always sits at the top of
    // its band. A rule at y 21 in 30 % of the title colour underlines it.
    g.drawText (text, title, position.getOnlyHorizontalFlags() | juce::Justification::top, true);
    g.setColour (textColour.withAlpha (0.3f));
    g.drawHorizontalLine (21, 0.0f, (float) width);
}

void DDBassLookAndFeel::drawXYComponent (
    juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
{
    SkinFrame::drawXYPad (g, *this, pad, area, x, y);
}

namespace
{
/** The entries a DDBass colour variant changes, set after the base palette. */
void setVariantColours (juce::LookAndFeel& lookAndFeel, juce::Colour track, juce::Colour fill, juce::Colour groupText,
    juce::Colour groupOutline, juce::Colour labelText)
{
    // Called from a variant's constructor after the base constructor has filled the palette, so
    // these calls overwrite those entries. The label colour also goes to the four editor colour
    // ids, which keeps them equal.
    lookAndFeel.setColour (juce::Slider::trackColourId, track);
    lookAndFeel.setColour (juce::Slider::rotarySliderFillColourId, fill);
    lookAndFeel.setColour (juce::GroupComponent::textColourId, groupText);
    lookAndFeel.setColour (juce::GroupComponent::outlineColourId, groupOutline);
    lookAndFeel.setColour (juce::Label::textColourId, labelText);

    for (const auto id : ddbass::editorColourIds)
        lookAndFeel.setColour (id, labelText);
}

// Shared by both fire variants.
const juce::Colour fireGroupText (0xffffd79f);
const juce::Colour fireGroupOutline = juce::Colour (0xff210000).withAlpha (0.3f);
} // namespace

DDBassFireLookAndFeel::DDBassFireLookAndFeel()
{
    // Fire keeps the base track colour and adds amber fills and white label and editor text.
    setVariantColours (*this, juce::Colours::black.withAlpha (0.3f), ddbass::amber, fireGroupText, fireGroupOutline,
        juce::Colours::white);
}

DDBassFireAndWhiteLookAndFeel::DDBassFireAndWhiteLookAndFeel()
{
    // Differs from Fire only in its track, which is faint white instead of faint black.
    setVariantColours (*this, juce::Colours::white.withAlpha (0.15f), ddbass::amber, fireGroupText, fireGroupOutline,
        juce::Colours::white);
}

// Group text and label text set again to the base's values, as this variant always has.
DDBassRedLookAndFeel::DDBassRedLookAndFeel()
{
    // Red fill, with the group outline set to the same faint black as the track.
    setVariantColours (*this, juce::Colours::black.withAlpha (0.15f), juce::Colour (0xffbd251c), ddbass::brown,
        juce::Colours::black.withAlpha (0.15f), ddbass::black);
}
} // namespace velmarine_utilities
