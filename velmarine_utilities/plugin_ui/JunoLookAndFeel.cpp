/*
 * Paints a set of controls in one look, starting from a palette the constructor fills in. Text
 * buttons and toggle buttons share drawButtonShape and drawButtonCaption. A button taller than
 * wide becomes a small key with its caption in the bottom quarter. Linear sliders get a ticked
 * scale, a rounded track and a shadowed cap. Rotary sliders get a tick ring around a shaded knob,
 * and JunoTicks decides which ticks are major for both. Combo boxes, groups and the XY pad go to
 * SkinFrame, and the typefaces member is handed to SkinFrame to find fonts.
 */
namespace velmarine_utilities
{
namespace
{
// These three colours are shared by several palette entries below, so changing one changes every
// control that uses it.
const juce::Colour junoOffWhite (0xfff0f7f1);
const juce::Colour junoOrange (0xffff6a4c);
const juce::Colour junoBeige (0xffcbbb8e);

// Strictly taller than wide; a square box does not count as tall.
bool isTall (juce::Rectangle<float> bounds)
{
    return bounds.getHeight() > bounds.getWidth();
}

// The scale ticks of a Juno slider: the first, the last and the one at "center" are major.
struct JunoTicks
{
    // The tick count and the centre tick are both the truncated whole parts. For 10 steps and a
    // centre of 0.5 the ticks run 0 to 10 and the majors are 0, 5 and 10. For 7.5 steps the last
    // tick is 7, which is still major though it falls short of the end.
    explicit JunoTicks (juce::Slider& slider)
        : steps (SkinFrame::getHalvedTickSteps (slider.getInterval()))
        , count ((int) steps)
        , centreTick ((int) (SkinProperties::getCenter (slider) * steps))
    {
    }

    bool isMajor (int i) const { return i == 0 || i == centreTick || i == count; }

    // The steps field must stay declared before count and centreTick, because their initialisers
    // read it and members are set up in declaration order.
    const float steps;
    const int count, centreTick;
};
} // namespace

// Some entries copy others through findColour, such as the slider text box and the popup
// highlight. Those copies must come after the TextEditor entries they read, or they would get
// whatever colour was there before.
JunoLookAndFeel::JunoLookAndFeel()
{
    setColour (SkinColourIds::ledColourId, juce::Colour (0xffff2f26));
    setColour (SkinColourIds::ledBrightColourId, junoOrange);
    setColour (SkinColourIds::ledPeakColourId, juce::Colour (0xffff0000));
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff808080));
    setColour (juce::Label::textColourId, junoOffWhite);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::TextEditor::textColourId, junoOffWhite);
    setColour (juce::TextEditor::highlightColourId, junoOffWhite.withAlpha (0.3f));
    setColour (juce::TextEditor::highlightedTextColourId, junoOffWhite);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::TextEditor::focusedOutlineColourId, junoOffWhite);
    setColour (juce::CaretComponent::caretColourId, junoOffWhite);
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000).withAlpha (0.1f));
    setColour (juce::Slider::trackColourId, juce::Colour (0xff000000));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff3c3c3e));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff545357));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    setColour (juce::Slider::textBoxTextColourId, findColour (juce::TextEditor::textColourId));
    setColour (juce::Slider::textBoxBackgroundColourId, findColour (juce::TextEditor::backgroundColourId));
    setColour (juce::Slider::textBoxHighlightColourId, findColour (juce::TextEditor::highlightColourId));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, junoBeige);
    setColour (juce::TextButton::buttonOnColourId, junoBeige);
    setColour (juce::ToggleButton::tickColourId, junoOffWhite);
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::textColourId, junoOrange);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::arrowColourId, junoOrange);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::textColourId, junoOrange);
    setColour (juce::PopupMenu::headerTextColourId, junoOrange);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, findColour (juce::TextEditor::highlightColourId));
    setColour (juce::PopupMenu::highlightedTextColourId, junoOrange);
    setColour (XYComponent::backgroundColourId, juce::Colour (0xff000000));
    setColour (XYComponent::outlineColourId, junoOffWhite);
    setColour (XYComponent::gridColourId, junoOffWhite.withAlpha (0.1f));
    setColour (XYComponent::dotColourId, junoOffWhite);
}

JunoLookAndFeel::~JunoLookAndFeel() = default;

int JunoLookAndFeel::getDefaultScrollbarWidth()
{
    return SkinFrame::scrollbarWidth;
}

// The typefaces member is passed on, so fonts found by SkinFrame are kept in this object.
juce::Typeface::Ptr JunoLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return SkinFrame::findTypefaceByNameAndStyle (*this, typefaces, font);
}

// A tall key gives up the bottom quarter to the caption, and the key itself is the centred 45% by
// 40% of the rest. For a 40 × 100 button this leaves 40 × 75, and the key is 18 × 30, from x 11 to
// 29 and y 22.5 to 52.5.
void JunoLookAndFeel::drawButtonShape (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown)
{
    auto area = button.getLocalBounds().toFloat();

    // A tall key leaves its bottom quarter to the caption.
    if (isTall (area))
    {
        area.removeFromBottom (std::min (area.getHeight(), 0.25f * area.getHeight()));
        area = area.withSizeKeepingCentre (0.45f * area.getWidth(), 0.4f * area.getHeight());
    }

    drawButtonShape (g, button, isHighlighted, isDown, area);
}

// The base colour follows the toggle state. It is darkened by 0.2 when pressed and 0.1 when
// hovered, and the gradient darkens further toward the bottom. A single highlight line sits just
// inside the top edge, and a 1-pixel black outline goes around it.
void JunoLookAndFeel::drawButtonShape (
    juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown, juce::Rectangle<float> area)
{
    const auto base = button.findColour (
        button.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    const auto d = isDown ? 0.2f : isHighlighted ? 0.1f : 0.0f;

    g.setGradientFill (juce::ColourGradient (
        base.darker (d), area.getTopLeft(), base.darker (0.2f).darker (d), area.getBottomLeft(), false));
    g.fillRect (area);

    g.setColour (base.brighter (0.4f));
    // The highlight is at most 1 pixel high, and shrinks to nothing on a key 2 pixels high or
    // less.
    g.fillRect (juce::Rectangle<float> (area.getX() + 1.0f, area.getY() + 1.0f, std::max (area.getWidth() - 2.0f, 0.0f),
        std::min (std::max (area.getHeight() - 2.0f, 0.0f), 1.0f)));

    g.setColour (juce::Colour (0xff000000));
    g.drawRect (area, 1.0f);
}

// A tall button's caption takes the bottom quarter of its height. The font is 60% of that area's
// height, capped at 15. A 100-high button has a 25-high caption area, so the font is 15. The text
// may wrap to 10 lines.
void JunoLookAndFeel::drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour textColour)
{
    auto area = button.getLocalBounds().toFloat();

    if (isTall (area))
        area = area.withTrimmedTop (area.getHeight() - 0.25f * area.getHeight());

    g.setFont (getPluginFont (button, std::min (area.getHeight() * 0.6f, 15.0f)));
    g.setColour (textColour);
    g.drawFittedText (
        button.getButtonText(), area.getSmallestIntegerContainer(), juce::Justification::centred, 10, 0.0f);
}

// The colour passed in is ignored; the shape takes its colour from the button's own colour ids.
void JunoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawButtonShape (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void JunoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonCaption (g, button,
        button.findColour (
            button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
}

// The LED dot is an eighth of the top three quarters' height, but at least 6 pixels, and is
// centred across the button. On a tall button it sits at the top. Otherwise its centre is a third
// of the way down that height. For a 40-high button: h75 is 30, the dot is 6, and its top is at
// 9.9 - 3 = 6.9.
void JunoLookAndFeel::drawToggleButton (
    juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto h75 = bounds.getHeight() - std::min (bounds.getHeight(), 0.25f * bounds.getHeight());
    const auto dimmed = ! button.isEnabled();

    // A disabled toggle is drawn in a half-opacity layer. The layer must be ended at the bottom,
    // so nothing between may return early.
    if (dimmed)
        g.beginTransparencyLayer (0.5f);

    const auto s = std::max (h75 * 0.125f, 6.0f);
    const auto tx = bounds.getX() + (bounds.getWidth() - s) / 2.0f;
    const auto ty = isTall (bounds) ? bounds.getY() : h75 * 0.33f - s / 2.0f;
    const auto tick = button.findColour (juce::ToggleButton::tickColourId);
    const auto dim = tick.darker (0.5f);
    const auto on = button.getToggleState();

    // The four-argument drawButtonShape is used, so a tall toggle also gets the small key shape.
    drawButtonShape (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // When on, the dot is bright with a dim ring; when off, it is dim with a black ring. The ring
    // is inset half a pixel so its 1-pixel stroke stays inside the dot.
    g.setColour (on ? tick : dim);
    g.fillEllipse (tx, ty, s, s);
    g.setColour (on ? dim : juce::Colour (0xff000000));
    g.drawEllipse (tx + 0.5f, ty + 0.5f, std::max (s - 1.0f, 0.0f), std::max (s - 1.0f, 0.0f), 1.0f);

    drawButtonCaption (g, button, button.findColour (juce::ToggleButton::textColourId));

    if (dimmed)
        g.endTransparencyLayer();
}

// The arrow and button geometry passed in are not used; SkinFrame lays the box out from its width
// and height alone.
void JunoLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    SkinFrame::drawComboBox (g, width, height, box);
}

juce::Font JunoLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return SkinFrame::getComboBoxFont (box, 0.9f, 12);
}

void JunoLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    SkinFrame::positionComboBoxText (box, label, { 1, 1, 1, 1 }, getComboBoxFont (box));
}

// The position is limited to the strip before anything is drawn. Bars and styles other than plain
// linear are passed on and return early. A plain linear fader is drawn back to front: ticks,
// track, cap shadow, cap outline, body, then grip.
void JunoLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const juce::Rectangle<float> strip ((float) x, (float) y, (float) width, (float) height);
    const auto horizontal = slider.isHorizontal();
    sliderPos = SkinFrame::limitSliderPosition (sliderPos, strip, horizontal);

    if (slider.isBar())
    {
        SkinFrame::drawLinearBar (
            g, x, y, width, height, sliderPos, slider, findColour (juce::TextEditor::outlineColourId));
        return;
    }

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The cap and ticks are sized from the slider's whole bounds, while their positions follow the
    // strip.
    const auto bounds = slider.getLocalBounds().toFloat();
    const auto inset = SkinProperties::getInset (slider);

    // The cap spans the slider less the inset at each side; a large inset leaves an empty cap.
    juce::Rectangle<float> cap;

    if (horizontal)
    {
        // The cap's height is the slider's height less two insets, and its width is half that, but
        // no wider than the slider. Height 28 with an inset of 2 gives a cap 24 high and 12 wide,
        // centred on sliderPos.
        const auto span = std::max (0.0f, bounds.getHeight() - 2.0f * inset);
        const auto capHeight = std::min (span, bounds.getHeight()),
                   capWidth = std::min (bounds.getWidth(), span / 2.0f);
        cap = { sliderPos - capWidth / 2.0f, strip.getCentreY() - capHeight / 2.0f, capWidth, capHeight };
    }
    else
    {
        const auto span = std::max (0.0f, bounds.getWidth() - 2.0f * inset);
        const auto capWidth = std::min (span, bounds.getWidth()),
                   capHeight = std::min (bounds.getHeight(), span / 2.0f);
        cap = { strip.getCentreX() - capWidth / 2.0f, sliderPos - capHeight / 2.0f, capWidth, capHeight };
    }

    // The body trims 4 pixels off both ends of the cap's long side, so the outline colour shows
    // there. The grip is a 2-pixel line across the middle, 2 pixels short of each edge.
    const auto body = horizontal ? cap.reduced (0.0f, 4.0f) : cap.reduced (4.0f, 0.0f);
    const auto grip = horizontal
        ? juce::Rectangle<float> (cap.getX() + (cap.getWidth() - 2.0f) / 2.0f, cap.getY() + 2.0f, 2.0f,
            std::max (0.0f, cap.getHeight() - 4.0f))
        : juce::Rectangle<float> (cap.getX() + 2.0f, cap.getY() + (cap.getHeight() - 2.0f) / 2.0f,
            std::max (0.0f, cap.getWidth() - 4.0f), 2.0f);

    const JunoTicks ticks (slider);
    juce::RectangleList<float> major, minor;

    for (int i = 0; i <= ticks.count; ++i)
    {
        // p is the tick's fraction along the strip. Horizontal ticks are 1 pixel wide and 85% of
        // the slider's height; vertical ticks span its full width.
        const auto p = (float) i / ticks.steps;
        const auto tick = horizontal ? juce::Rectangle<float> (strip.getX() + p * strip.getWidth() - 0.5f,
                              bounds.getCentreY() - 0.425f * bounds.getHeight(), 1.0f, 0.85f * bounds.getHeight())
                                     : juce::Rectangle<float> (bounds.getX(),
                                         strip.getY() + p * strip.getHeight() - 0.5f, bounds.getWidth(), 1.0f);

        if (! tick.isEmpty())
            (ticks.isMajor (i) ? major : minor).addWithoutMerging (tick);
    }

    // Both tick colours contrast with the thumb colour: 0.3 alpha for major ticks and 0.2 for
    // minor ones.
    const auto contrast = getContrastingColour (findColour (juce::Slider::thumbColourId), 1.0f);
    g.setColour (contrast.withMultipliedAlpha (0.3f));
    g.fillRectList (major);
    g.setColour (contrast.withMultipliedAlpha (0.2f));
    g.fillRectList (minor);

    g.setColour (findColour (juce::Slider::trackColourId));

    // The track reaches half its thickness past each end, with a corner radius of half its
    // thickness, so the ends are round. A 200 × 4 strip becomes a 204-wide bar from x - 2 with
    // radius 2.
    if (horizontal)
        g.fillRoundedRectangle (strip.getX() - strip.getHeight() / 2.0f, strip.getY(),
            std::max (strip.getWidth() + strip.getHeight(), 0.0f), std::max (strip.getHeight(), 0.0f),
            strip.getHeight() / 2.0f);
    else
        g.fillRoundedRectangle (strip.getX(), strip.getY() - strip.getWidth() / 2.0f, std::max (strip.getWidth(), 0.0f),
            std::max (strip.getHeight() + strip.getWidth(), 0.0f), strip.getWidth() / 2.0f);

    // The shadow covers the cap's lower half and an ellipse hanging half a cap below it. It fades
    // from faint black at the top to transparent at the bottom.
    juce::Path shadow;
    shadow.addEllipse (cap.getX(), cap.getY() + cap.getHeight() / 2.0f, cap.getWidth(), cap.getHeight());
    shadow.addRectangle (cap.getX(), cap.getY() + cap.getHeight() / 2.0f, cap.getWidth(), cap.getHeight() / 2.0f);
    const auto shadowArea = shadow.getBounds();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x26000000), shadowArea.getTopLeft(),
        juce::Colour (0x00000000), shadowArea.getBottomLeft(), false));
    g.fillPath (shadow);

    const auto fill = findColour (juce::Slider::rotarySliderFillColourId);
    g.setColour (findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillRect (cap);
    g.setGradientFill (juce::ColourGradient (fill, body.getTopLeft(), fill.darker (0.4f), body.getBottomLeft(), false));
    g.fillRect (body);
    g.setColour (getContrastingColour (fill, 1.0f));
    g.fillRect (grip);
}

// The knob is 17.5% in from each side of the square. For size 80 the margin is 14 and the knob is
// 52 across. The tick ring starts at 0.37 of the size, beyond the knob's radius of 0.325 of the
// size, so ticks never sit on the knob.
void JunoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto inset = SkinProperties::getInset (slider);
    const auto size = std::max (0.0f, std::min ((float) height, (float) width - 2.0f * inset));
    const auto left = (float) x + ((float) width - size) / 2.0f;
    const auto top = (float) y;
    const auto centre = juce::Rectangle<float> (left, top, size, size).getCentre();

    const auto m = 0.175f * size;
    const auto k = std::max (size - 2.0f * m, 0.0f);
    const juce::Rectangle<float> knob (left + m, top + m, k, k);

    const auto [startAngle, endAngle] = SkinFrame::getFiniteRotaryAngles (rotaryStartAngle, rotaryEndAngle);
    const auto start = startAngle + juce::MathConstants<float>::pi / 20.0f;
    // A twentieth of pi is cut from each end of the arc, and the pointer interpolates between the
    // trimmed ends.
    const auto end = endAngle - juce::MathConstants<float>::pi / 20.0f;
    const auto angle = start + SkinFrame::limitProportion (sliderPos) * (end - start);

    const JunoTicks ticks (slider);

    if (ticks.steps > 1.0f)
    {
        // If the end angle is less than the start, the step is zero and every tick lands on the
        // start angle.
        const auto step = (std::max (end, start) - start) / ticks.steps;
        juce::Path major, minor;

        for (int i = 0; i <= ticks.count; ++i)
        {
            const auto t = start + (float) i * step;
            const auto isMajor = ticks.isMajor (i);
            const auto from = centre.getPointOnCircumference (0.37f * size, t);
            // Major ticks reach out to half the size, minor ones to 0.47. For size 80 they run
            // from 29.6 to 40 or to 37.6.
            const auto to = centre.getPointOnCircumference ((isMajor ? 0.5f : 0.47f) * size, t);
            (isMajor ? major : minor).addLineSegment ({ from, to }, 1.0f);
        }

        const auto contrast = getContrastingColour (findColour (juce::Slider::thumbColourId), 1.0f);
        g.setColour (contrast.withMultipliedAlpha (0.3f));
        g.fillPath (major);
        g.setColour (contrast.withMultipliedAlpha (0.2f));
        g.fillPath (minor);
    }

    if (! knob.isEmpty())
    {
        const auto e = 0.1f * k;
        const auto s = 1.2f * k;
        // The shadow circle is 1.2 times the knob and shifted left by a tenth of it. For k = 52 it
        // passes the knob by 5.2 on each side and by 10.4 below. It stays opaque to 0.8 of its
        // radius, fades out at its edge, and is then halved in opacity.
        const juce::Rectangle<float> shadowArea (knob.getX() - e, knob.getY(), s, s);
        juce::ColourGradient shadow (juce::Colour (0xff000000), shadowArea.getCentre(), juce::Colour (0x00000000),
            shadowArea.getCentre().translated (s / 2.0f, 0.0f), true);
        shadow.addColour (0.8, juce::Colour (0xff000000));
        shadow.multiplyOpacity (0.5f);
        g.setGradientFill (shadow);
        g.fillPath (createEllipsePath (shadowArea));
    }

    const auto fill = findColour (juce::Slider::rotarySliderFillColourId);
    g.setGradientFill (juce::ColourGradient (fill, knob.getTopLeft(), fill.darker (0.4f), knob.getBottomLeft(), false));
    g.fillPath (createEllipsePath (knob));

    g.setColour (findColour (juce::Slider::rotarySliderOutlineColourId));
    // The 2-pixel outline is inset 1 pixel so it stays inside the knob.
    g.drawEllipse (knob.getX() + 1.0f, knob.getY() + 1.0f, std::max (k - 2.0f, 0.0f), std::max (k - 2.0f, 0.0f), 2.0f);

    juce::Path pointer;
    // The pointer is 2 pixels wide and 30% of the knob long, hanging from its top. It is turned
    // about the square's centre, which is also the knob's centre. For k = 52 it is 15.6 long.
    pointer.addRectangle (knob.getX() + (k - 2.0f) / 2.0f, knob.getY(), 2.0f, 0.3f * k);
    pointer.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    g.setColour (getContrastingColour (findColour (juce::Slider::thumbColourId), 1.0f));
    g.fillPath (pointer);
}

int JunoLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // A vertical slider's thumb is its width capped at 24; a horizontal one's is its height capped
    // at 28. getSliderLayout uses half of this as the end margin.
    return slider.isVertical() ? std::min (slider.getWidth(), 24) : std::min (slider.getHeight(), 28);
}

// Rotary and bar sliders take the LookAndFeel_V2 layout, and other styles that are not plain
// linear get the whole bounds with no text box. A plain linear slider gets a track at most 4
// pixels thick, centred, with half the thumb radius kept free at each end. For a 40 × 200 vertical
// slider with no value box: the radius is 24 and the margin 12, the track is 4 × 176 at x 18, and
// it already lies within x 14 to 26.
juce::Slider::SliderLayout JunoLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        if (slider.isRotary() || slider.isBar())
            return juce::LookAndFeel_V2::getSliderLayout (slider);

        return { slider.getLocalBounds(), {} };
    }

    // Integer halving rounds down, so a radius of 25 leaves a margin of 12.
    const auto half = getSliderThumbRadius (slider) / 2;
    auto b = slider.getLocalBounds();

    // The horizontal branch returns before the value box is checked, so its height is taken off
    // only for vertical faders.
    if (style == juce::Slider::LinearHorizontal)
    {
        const auto r = b.reduced (half, 0);
        const auto track = r.withSizeKeepingCentre (r.getWidth(), std::min (4, r.getHeight()));
        // constrainedWithin moves or shrinks the track to fit the area that is half the radius
        // plus 2 in from each side.
        return { track.constrainedWithin (r.reduced (0, half + 2)), {} };
    }

    // The value box, when there is one, takes its height off the bottom.
    if (auto* valueBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
        b.setHeight (std::max (0, b.getHeight() - valueBox->getHeight()));

    const auto r = b.reduced (0, half);
    const auto track = r.withSizeKeepingCentre (std::min (4, r.getWidth()), r.getHeight());
    return { track.constrainedWithin (r.reduced (half + 2, 0)), {} };
}

// Group outlines and XY pads are drawn entirely by SkinFrame, using the colours set in the
// constructor.
void JunoLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group)
{
    SkinFrame::drawGroupPanel (g, width, height, text, position, group);
}

void JunoLookAndFeel::drawXYComponent (
    juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
{
    SkinFrame::drawXYPad (g, *this, pad, area, x, y);
}
} // namespace velmarine_utilities
