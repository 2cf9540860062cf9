/*
 * Draws a dark grey skin on top of juce::LookAndFeel_V4. Shared chrome (combo boxes, bars, group
 * panels, XY pads, typefaces) is handed to SkinFrame, while knobs, faders and keys are painted
 * here. The constructor fills the colour table that every draw method reads back through
 * findColour, so the colours set there are the skin's whole palette. getSliderLayout and
 * drawLinearSlider work as a pair: the groove rectangle the layout returns comes back to the draw
 * call as x, y, width and height, and both carve the same inset background area out of the
 * slider's bounds. The knob body outline is decoded once from the tables below and shared.
 */
namespace velmarine_utilities
{
namespace
{
// The accent colour reused for text, carets, focus outlines, the on colour of keys, combo boxes,
// popup menus and the XY pad's grid and dot.
const juce::Colour moogYellow (0xffffd454);

// The knob body: a start point and 22 cubic segments (control point 1, control point 2, end
// point), in the outline's own units; only its shape matters, as it is always scaled to fit. Seven
// lobes every 360/7 degrees, tips about 18 units from the centre and notches about 15, one lobe
// about 5 degrees clockwise of straight up.
constexpr float knobOutlineStart[] = { 17.666f, 470.579f };
// Each row is one cubicTo call in getKnobOutline; the last end point equals the start point, so
// closing the path adds no visible edge.
constexpr float knobOutlineCubics[][6] = {
    { 16.977f, 472.813f, 15.688f, 474.690f, 14.038f, 476.110f },
    { 14.104f, 477.169f, 14.272f, 478.215f, 14.522f, 479.241f },
    { 16.512f, 480.111f, 18.292f, 481.523f, 19.606f, 483.450f },
    { 20.921f, 485.379f, 21.585f, 487.555f, 21.667f, 489.727f },
    { 22.097f, 490.028f, 22.536f, 490.321f, 22.999f, 490.589f },
    { 23.462f, 490.857f, 23.935f, 491.090f, 24.411f, 491.312f },
    { 26.333f, 490.297f, 28.549f, 489.784f, 30.878f, 489.959f },
    { 33.204f, 490.133f, 35.317f, 490.969f, 37.065f, 492.257f },
    { 38.079f, 491.960f, 39.069f, 491.582f, 40.019f, 491.110f },
    { 40.423f, 488.972f, 41.404f, 486.917f, 42.995f, 485.203f },
    { 44.581f, 483.494f, 46.550f, 482.364f, 48.646f, 481.800f },
    { 49.053f, 480.808f, 49.376f, 479.798f, 49.595f, 478.776f },
    { 48.175f, 477.127f, 47.180f, 475.078f, 46.831f, 472.766f },
    { 46.483f, 470.460f, 46.828f, 468.216f, 47.694f, 466.225f },
    { 47.180f, 465.303f, 46.583f, 464.425f, 45.905f, 463.598f },
    { 43.735f, 463.677f, 41.519f, 463.178f, 39.499f, 462.011f },
    { 37.479f, 460.845f, 35.939f, 459.175f, 34.922f, 457.257f },
    { 33.867f, 457.083f, 32.808f, 457.006f, 31.752f, 457.021f },
    { 30.461f, 458.766f, 28.689f, 460.187f, 26.519f, 461.039f },
    { 24.342f, 461.893f, 22.071f, 462.056f, 19.932f, 461.651f },
    { 19.156f, 462.352f, 18.444f, 463.137f, 17.787f, 463.985f },
    { 18.347f, 466.080f, 18.354f, 468.351f, 17.666f, 470.579f },
};

// Both gradient points sit on the area's left edge, one at the top and one at the bottom, so the
// colour varies only with y across the area's height.
juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    return { top, area.getTopLeft(), bottom, area.getBottomLeft(), false };
}

// The height of a slider's drawing less its value box, when the box is its first child.
float heightWithoutValueBox (juce::Slider& slider, float height)
{
    // The slider's own height is used rather than the given one, less the label's height and
    // clamped at zero: a 120 high slider with a 20 high box gives 100. With no children or a first
    // child that is not a Label, the given height comes back untouched.
    if (auto* valueBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
        return std::max (0.0f, (float) (slider.getHeight() - valueBox->getHeight()));

    return height;
}
} // namespace

MoogLookAndFeel::MoogLookAndFeel()
{
    setColour (SkinColourIds::ledColourId, juce::Colour (0xffff860d));
    setColour (SkinColourIds::ledBrightColourId, moogYellow);
    setColour (SkinColourIds::ledPeakColourId, juce::Colour (0xffff0000));
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff808080));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff898989));
    setColour (juce::TextEditor::textColourId, moogYellow);
    setColour (juce::TextEditor::highlightColourId, moogYellow.withAlpha (0.3f));
    setColour (juce::TextEditor::highlightedTextColourId, moogYellow);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::TextEditor::focusedOutlineColourId, moogYellow);
    setColour (juce::CaretComponent::caretColourId, moogYellow);
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000).withAlpha (0.1f));
    setColour (juce::Slider::trackColourId, juce::Colour (0xff000000));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff3c3c3e));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffcccccc));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff171717));
    setColour (juce::Slider::textBoxTextColourId, moogYellow);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    // These lines copy TextEditor colours set above, so they must stay after those lines;
    // findColour reads this table at this moment, and later changes to the TextEditor colours are
    // not followed.
    setColour (juce::Slider::textBoxTextColourId, findColour (juce::TextEditor::textColourId));
    setColour (juce::Slider::textBoxBackgroundColourId, findColour (juce::TextEditor::backgroundColourId));
    setColour (juce::Slider::textBoxHighlightColourId, findColour (juce::TextEditor::highlightColourId));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff575757));
    setColour (juce::TextButton::buttonOnColourId, moogYellow);
    setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff5b5d61));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff444444));
    setColour (juce::ComboBox::textColourId, moogYellow);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::arrowColourId, moogYellow);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff444444));
    setColour (juce::PopupMenu::textColourId, moogYellow);
    setColour (juce::PopupMenu::headerTextColourId, moogYellow);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, findColour (juce::TextEditor::highlightColourId));
    setColour (juce::PopupMenu::highlightedTextColourId, moogYellow);
    setColour (XYComponent::backgroundColourId, juce::Colour (0xff444444));
    setColour (XYComponent::outlineColourId, juce::Colour (0xff000000));
    setColour (XYComponent::gridColourId, moogYellow.withAlpha (0.1f));
    setColour (XYComponent::dotColourId, moogYellow);
    setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff000000));
}

MoogLookAndFeel::~MoogLookAndFeel() = default;

int MoogLookAndFeel::getDefaultScrollbarWidth()
{
    return SkinFrame::scrollbarWidth;
}

juce::Typeface::Ptr MoogLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return SkinFrame::findTypefaceByName (*this, typefaces, font);
}

void MoogLookAndFeel::drawButtonShape (
    juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown)
{
    auto area = button.getLocalBounds().toFloat();

    // A tall key leaves its bottom quarter to the label.
    if (area.getHeight() > area.getWidth())
    {
        // Example: a 40 by 80 key drops its bottom 20, leaving 40 by 60, then keeps a centred 30
        // by 30, three quarters of the width and half of what is left.
        area.removeFromBottom (area.getHeight() * 0.25f);
        area = area.withSizeKeepingCentre (area.getWidth() * 0.75f, area.getHeight() * 0.5f);
    }

    drawButtonShape (g, button, isMouseOverButton, isButtonDown, area);
}

void MoogLookAndFeel::drawButtonShape (
    juce::Graphics& g, juce::Button& button, bool isMouseOverButton, bool isButtonDown, juce::Rectangle<float> area)
{
    // Darkening applied to every colour: 0.2 while pressed, 0.1 while hovered, none otherwise;
    // pressed wins when both hold.
    const auto f = isButtonDown ? 0.2f : isMouseOverButton ? 0.1f : 0.0f;
    const auto on = button.getToggleState();
    const auto c = button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    // Frame thickness scales with key height: a 36 high key gets a 2 pixel black frame drawn
    // inside the area and a face inset by 6, leaving a 4 pixel band between frame and face.
    const auto t = area.getHeight() / 18.0f;
    const auto inner = area.reduced (3.0f * t);

    if (on)
    {
        // On: the outer band glows flat in the led colour and the face takes the on colour.
        g.setColour (button.findColour (SkinColourIds::ledColourId).darker (f));
        g.fillRect (area);
        g.setColour (c.darker (f));
        g.fillRect (inner);
    }
    else
    {
        // Off: the band fades from the button colour to a darker shade downwards, and the face
        // runs from a lighter top to a slightly darker bottom, giving a raised bevel.
        g.setGradientFill (verticalGradient (c.darker (f), c.darker (0.4f).darker (f), area));
        g.fillRect (area);
        g.setGradientFill (verticalGradient (c.brighter (0.25f).darker (f), c.darker (0.1f).darker (f), inner));
        g.fillRect (inner);
    }

    // The frame is drawn last so it sits over both fills.
    g.setColour (juce::Colour (0xff000000));
    g.drawRect (area, t);
}

void MoogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour JUCE passes is ignored; the key reads its own colours according to the button's
    // toggle state.
    drawButtonShape (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void MoogLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonLabel (g, button);
}

void MoogLookAndFeel::drawToggleButton (
    juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A disabled toggle is drawn into a half-opacity layer; begin and end must pair, so nothing
    // may return between them.
    const auto dimmed = ! button.isEnabled();

    if (dimmed)
        g.beginTransparencyLayer (0.5f);

    drawButtonShape (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    drawButtonLabel (g, button);

    if (dimmed)
        g.endTransparencyLayer();
}

juce::Font MoogLookAndFeel::getPopupMenuFont()
{
    return juce::Font (18.0f);
}

void MoogLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The button geometry JUCE passes is dropped; SkinFrame draws the box from width, height and
    // the box alone.
    SkinFrame::drawComboBox (g, width, height, box);
}

juce::Font MoogLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return SkinFrame::getComboBoxFont (box, 0.75f, 15);
}

void MoogLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    SkinFrame::positionComboBoxText (box, label, { 2, 1, 2, 1 }, getComboBoxFont (box));
}

void MoogLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The travel is the groove rectangle getSliderLayout returned; sliderPos goes through
    // SkinFrame::limitSliderPosition with the travel and orientation before any drawing uses it.
    const juce::Rectangle<float> travel ((float) x, (float) y, (float) width, (float) height);
    const auto vertical = slider.isVertical();
    sliderPos = SkinFrame::limitSliderPosition (sliderPos, travel, ! vertical);

    // Bar styles are drawn by SkinFrame with the TextEditor outline colour; the two- and
    // three-value linear styles fall through to the stock V4 drawing.
    if (slider.isBar())
    {
        SkinFrame::drawLinearBar (
            g, x, y, width, height, sliderPos, slider, slider.findColour (juce::TextEditor::outlineColourId));
        return;
    }

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto b = slider.getLocalBounds().toFloat();
    const auto bx = b.getX(), by = b.getY(), bw = b.getWidth(), bh = b.getHeight();
    // Thumb diameter is 40 percent of the slider's height, capped at 20: a 30 high slider gets 12
    // and a 60 high one 20. Height is used even for vertical faders.
    const auto T = std::min (0.4f * bh, 20.0f);
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    // This is the same inset area as getSliderLayout's rectangle a: 80 percent across and 90
    // percent along, centred.
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRect (vertical ? juce::Rectangle<float> (bx + 0.1f * bw, by + 0.05f * bh, 0.8f * bw, 0.9f * bh)
                         : juce::Rectangle<float> (bx + 0.05f * bw, by + 0.1f * bh, 0.9f * bw, 0.8f * bh));

    // The thumb square is centred across on the travel's centre line and along on the limited
    // slider position.
    const auto tx = vertical ? travel.getCentreX() - T / 2.0f : sliderPos - T / 2.0f;
    const auto ty = vertical ? sliderPos - T / 2.0f : travel.getCentreY() - T / 2.0f;
    const juce::Rectangle<float> disc (tx, ty, T, T);

    juce::RectangleList<float> ticks;

    // Six ticks at 0, 20, 40, 60, 80 and 100 percent of the travel. Even ones span 64 percent of
    // the slider's cross size and odd ones 56, so a 100 wide vertical fader gets 64 and 56 pixel
    // ticks, each one pixel thick and centred on its position.
    for (int i = 0; i <= 5; ++i)
    {
        const auto length = (i % 2 == 0 ? 0.8f : 0.7f) * 0.8f * (vertical ? bw : bh);

        // A slider with no cross size gets no ticks rather than empty rectangles.
        if (length <= 0.0f)
            continue;

        const auto along = (float) i / 5.0f;
        ticks.addWithoutMerging (vertical ? juce::Rectangle<float> (bx + bw / 2.0f - length / 2.0f,
                                     travel.getY() + travel.getHeight() * along - 0.5f, length, 1.0f)
                                          : juce::Rectangle<float> (travel.getX() + travel.getWidth() * along - 0.5f,
                                              by + bh / 2.0f - length / 2.0f, 1.0f, length));
    }

    g.setColour (getContrastingColour (thumb, 1.0f).withMultipliedAlpha (0.3f));
    g.fillRectList (ticks);

    g.setColour (slider.findColour (juce::Slider::trackColourId));

    // The groove overruns each end by half its thickness and is rounded by that much, so its round
    // caps stand beyond the travel: a 4 wide vertical groove 153 long is drawn 157 long with 2
    // pixel radii.
    if (vertical)
        g.fillRoundedRectangle (travel.getX(), travel.getY() - travel.getWidth() / 2.0f, travel.getWidth(),
            travel.getHeight() + travel.getWidth(), travel.getWidth() / 2.0f);
    else
        g.fillRoundedRectangle (travel.getX() - travel.getHeight() / 2.0f, travel.getY(),
            travel.getWidth() + travel.getHeight(), travel.getHeight(), travel.getHeight() / 2.0f);

    // A soft shadow falls below the thumb's middle: a circle starting there plus a rectangle
    // filling the circle's upper half, shaded from faint black to transparent downwards.
    juce::Path shadow;
    shadow.addEllipse (tx, ty + T / 2.0f, T, T);
    shadow.addRectangle (tx, ty + T / 2.0f, T, T / 2.0f);
    g.setGradientFill (verticalGradient (juce::Colour (0x26000000), juce::Colour (0x00000000), shadow.getBounds()));
    g.fillPath (shadow);

    // The thumb is a ring in the rotary fill colour around an inner disc 60 percent as wide in the
    // thumb colour. A one pixel black outline is inset by half a pixel so the stroke stays inside
    // the disc.
    const auto rf = slider.findColour (juce::Slider::rotarySliderFillColourId);
    g.setGradientFill (verticalGradient (rf.brighter (1.0f), rf.darker (0.1f), disc));
    g.fillPath (createEllipsePath (disc));

    const juce::Rectangle<float> innerDisc (tx + 0.2f * T, ty + 0.2f * T, 0.6f * T, 0.6f * T);
    g.setGradientFill (verticalGradient (thumb.brighter (0.2f), thumb.darker (0.1f), innerDisc));
    g.fillPath (createEllipsePath (innerDisc));

    g.setColour (juce::Colour (0xff000000));
    g.strokePath (createEllipsePath (disc.reduced (0.5f)), juce::PathStrokeType (1.0f));
}

void MoogLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Knob diameter is three quarters of the smaller of the height less any value box and the
    // width less the inset at each side. Width 80, height 100 and inset 5 give 0.75 times min(100,
    // 70) = 52.5, centred across and placed 7.5 below the top.
    const auto h = heightWithoutValueBox (slider, (float) height);
    const auto inset = SkinProperties::getInset (slider);
    const auto size = std::max (0.0f, 0.75f * std::min (h, (float) width - 2.0f * inset));
    const auto left = (float) x + ((float) width - size) * 0.5f;
    const auto top = (float) y + 0.075f * h;
    const juce::Rectangle<float> knob (left, top, size, size);
    const auto centre = knob.getCentre();

    const auto [startAngle, endAngle] = SkinFrame::getFiniteRotaryAngles (rotaryStartAngle, rotaryEndAngle);
    // The sweep is trimmed by pi/20 at both ends, so the pointer stops short of the slider's
    // rotary limits; sliderPos, a proportion, is limited before it is mapped onto that sweep.
    const auto start = startAngle + juce::MathConstants<float>::pi / 20.0f;
    const auto end = endAngle - juce::MathConstants<float>::pi / 20.0f;
    const auto angle = start + (end - start) * SkinFrame::limitProportion (sliderPos);

    const auto thumb = slider.findColour (juce::Slider::thumbColourId);
    // Ticks are drawn only when SkinFrame reports more than one step. k runs from 0 to n
    // inclusive, so n = 4 gives five ticks, long at even k (0.65 of the diameter) and short at odd
    // k (0.6). The lines start at the centre, and the knob painted over them leaves only their
    // outer ends showing beyond the rim.
    const auto n = SkinFrame::getHalvedTickSteps (slider.getInterval());

    if (n > 1.0f)
    {
        juce::Path ticks;
        const auto step = (std::max (end, start) - start) / n;

        for (int k = 0; (float) k <= n; ++k)
        {
            const auto a = start + (float) k * step;
            const auto r = (k % 2 == 0 ? 0.65f : 0.6f) * size;
            ticks.addLineSegment ({ centre, centre.getPointOnCircumference (r, a) }, 1.0f);
        }

        g.setColour (getContrastingColour (thumb, 1.0f).withMultipliedAlpha (0.3f));
        g.fillPath (ticks);
    }

    // Painting order matters: rim, shadow, lobed body, cap and pointer, each covering part of the
    // one before.
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (createEllipsePath (knob));

    // The shadow is a radial gradient on an area 0.05 larger, pushed down by a tenth of the
    // diameter. It is solid black out to 80 percent of the radius, then fades to clear at the
    // edge, and the whole is halved in opacity.
    const auto shadowArea = knob.expanded (0.05f).translated (0.0f, 0.1f * size);
    juce::ColourGradient shadow (juce::Colour (0xff000000), shadowArea.getCentre(), juce::Colour (0x00000000),
        { shadowArea.getX(), shadowArea.getCentreY() }, true);
    shadow.addColour (0.8, juce::Colour (0xff000000));
    shadow.multiplyOpacity (0.5f);
    g.setGradientFill (shadow);
    g.fillPath (createEllipsePath (shadowArea));

    // The lobed body fits inside the knob less a sixteenth of the diameter on each side, keeping
    // its proportions; an empty fit area, as from a zero-sized knob, skips the body.
    const auto fitArea = knob.reduced (size * 0.0625f);

    if (! fitArea.isEmpty())
    {
        auto body = getKnobOutline();
        // Rotating by the angle less pi/40 turns the lobe that sits about 5 degrees clockwise of
        // straight up in the outline back to near the pointer's angle.
        body.applyTransform (body.getTransformToScaleToFit (fitArea, true, juce::Justification::centred)
                                 .rotated (angle - juce::MathConstants<float>::pi / 40.0f, centre.x, centre.y));
        g.setGradientFill (verticalGradient (thumb.brighter (0.2f), thumb.darker (0.1f), fitArea));
        g.fillPath (body);
    }

    // The cap fills 60 percent of the diameter, with its gradient spread over a slightly larger 75
    // percent square.
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    g.setGradientFill (verticalGradient (fill.brighter (0.0f), fill.darker (0.5f), knob.reduced (0.125f * size)));
    g.fillPath (createEllipsePath (knob.reduced (0.2f * size)));

    // The pointer dot, 7.5 percent of the diameter across, starts centred across the knob a tenth
    // of the diameter below its top, between cap and rim. It is then rotated about the centre by
    // the same angle as the body.
    const auto dot = 0.075f * size;
    auto pointer = createEllipsePath (
        { left + 0.1f * size + (std::max (0.0f, 0.8f * size) - dot) * 0.5f, top + 0.1f * size, dot, dot });
    pointer.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    g.setColour (getContrastingColour (findColour (juce::Slider::thumbColourId), 1.0f));
    g.fillPath (pointer);
}

int MoogLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return SkinFrame::getSliderThumbRadius (slider);
}

juce::Slider::SliderLayout MoogLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();

    // Rotary and bar styles use the V2 layout with its text box; two- and three-value styles get
    // the whole slider as their area and no text box.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        if (slider.isRotary() || slider.isBar())
            return juce::LookAndFeel_V2::getSliderLayout (slider);

        return { slider.getLocalBounds(), {} };
    }

    const auto vertical = style == juce::Slider::LinearVertical;
    auto b = slider.getLocalBounds().toFloat();

    // Only vertical faders lose the value box's height, so a horizontal fader's groove is placed
    // within its full height.
    if (vertical)
        b.setHeight (heightWithoutValueBox (slider, b.getHeight()));

    // Margin kept at each horizontal end: half the thumb radius plus 2, so a radius of 10 gives 7.
    const auto c = (float) getSliderThumbRadius (slider) * 0.5f + 2.0f;
    const auto a = vertical ? juce::Rectangle<float> (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.05f * b.getHeight(),
                       0.8f * b.getWidth(), 0.9f * b.getHeight())
                            : juce::Rectangle<float> (b.getX() + 0.05f * b.getWidth(), b.getY() + 0.1f * b.getHeight(),
                                0.9f * b.getWidth(), 0.8f * b.getHeight());
    // The groove is 85 percent of the inset area along and at most 4 pixels (20 percent) across: a
    // 100 by 200 vertical fader gives a of 80 by 180 and a 4 by 153 groove.
    const auto groove = vertical
        ? a.withSizeKeepingCentre (std::min (0.2f * a.getWidth(), 4.0f), 0.85f * a.getHeight())
        : a.withSizeKeepingCentre (0.85f * a.getWidth(), std::min (0.2f * a.getHeight(), 4.0f));
    // The limit narrows only the x range, by c on each side. Constraining keeps the groove inside
    // it, and the integer container becomes the travel that drawLinearSlider receives.
    const juce::Rectangle<float> limit (
        a.getX() + c, a.getY(), std::max (0.0f, a.getWidth() - 2.0f * c), std::max (0.0f, a.getHeight()));
    return { groove.constrainedWithin (limit).getSmallestIntegerContainer(), {} };
}

void MoogLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group)
{
    SkinFrame::drawGroupPanel (g, width, height, text, position, group, 0.15f);
}

void MoogLookAndFeel::drawXYComponent (
    juce::Graphics& g, juce::Component& pad, juce::Rectangle<float> area, float x, float y)
{
    SkinFrame::drawXYPad (g, *this, pad, area, x, y);
}

const juce::Path& MoogLookAndFeel::getKnobOutline()
{
    // Built on the first call only; C++ makes this static's initialisation safe if several threads
    // arrive at once. Non-zero winding makes the closed outline fill solid.
    static const juce::Path outline = []
    {
        juce::Path path;
        path.setUsingNonZeroWinding (true);
        path.startNewSubPath (knobOutlineStart[0], knobOutlineStart[1]);

        for (const auto& c : knobOutlineCubics)
            path.cubicTo (c[0], c[1], c[2], c[3], c[4], c[5]);

        path.closeSubPath();
        return path;
    }();

    return outline;
}
} // namespace velmarine_utilities
