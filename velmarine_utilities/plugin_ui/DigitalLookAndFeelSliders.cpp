// The slider operations of DigitalLookAndFeel: a dial and a fader with a scale.
namespace velmarine_utilities
{
int DigitalLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const auto m = std::max ((float) slider.getWidth() * 0.12f, (float) slider.getHeight() * 0.12f);
    return m <= 3.0f ? 3 : (m >= 16.0f ? 16 : (int) m);
}

juce::Slider::SliderLayout DigitalLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (auto layout = SkinDrawing::getLayoutUnlessLinear (*this, slider))
        return *layout;

    auto bounds = slider.getLocalBounds().toFloat();

    if (auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
        bounds.setHeight (std::max (0.0f, bounds.getHeight() - (float) label->getHeight()));

    // The fader's track reaches a thumb radius beyond the travel at both ends.
    const auto radius = (float) getSliderThumbRadius (slider);
    const auto travel = slider.isVertical()
        ? bounds.withSizeKeepingCentre (bounds.getWidth(), std::max (0.0f, bounds.getHeight() - 2.0f * radius))
        : bounds.withSizeKeepingCentre (std::max (0.0f, bounds.getWidth() - 2.0f * radius), bounds.getHeight());
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = travel.getSmallestIntegerContainer();
    return layout;
}

// Draws a dial from a scale unit s, which is a fortieth of the dial's size but never below 1. The
// outline ring, the end ticks, the dark discs and the pointer are all placed in multiples of s
// inside one square of side d. For size 80: s is 2, d is 76, and the ring square is 68.
void DigitalLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Angles that are not numbers would make every knob path empty or endless.
    std::tie (rotaryStartAngle, rotaryEndAngle) = SkinFrame::getFiniteRotaryAngles (rotaryStartAngle, rotaryEndAngle);

    const auto inset = SkinProperties::getInset (slider);
    const auto center = SkinProperties::getCenter (slider);
    // The dial fits the height and the width less the inset on both sides, whichever is smaller.
    const auto size = std::min ((float) height, (float) width - 2.0f * inset);
    const auto s = size / 40.0f > 1.0f ? size / 40.0f : 1.0f;
    const auto d = size - 2.0f * s;

    // A dial needs room for at least its ring.
    if (d <= 0.0f)
        return;

    // The dial square is centred across the width and sits at the top of the given box.
    const auto left = (float) x + ((float) width - d) * 0.5f;
    const auto top = (float) y;
    const juce::Point<float> centre (left + d * 0.5f, top + d * 0.5f);
    // The usable arc is pulled in by the same fixed angle at each end. The pointer and both end
    // ticks use these inner ends, not the slider's own angles.
    const auto a0 = rotaryStartAngle + 0.15707964f;
    const auto a1 = rotaryEndAngle - 0.15707964f;
    // The position, after SkinFrame::limitProportion, sets the pointer angle by straight
    // interpolation from a0 to a1.
    const auto angle = a0 + SkinFrame::limitProportion (sliderPos) * (a1 - a0);
    const auto outline = getColourForState (slider, juce::Slider::rotarySliderOutlineColourId);
    const auto fill = getColourForState (slider, juce::Slider::rotarySliderFillColourId);
    // The offset is in units of s, measured from the dial's top-left corner. The side is in pixels
    // and is not scaled by s.
    const auto square = [left, top, s] (float offset, float side)
    { return juce::Rectangle<float> (left + offset * s, top + offset * s, side, side); };

    // The ring: a band s thick, 2s inside the dial square.
    const auto d2 = std::max (d - 4.0f * s, 0.0f);

    if (d2 > 0.0f)
    {
        juce::Path ring;
        // The inner proportion 1 - s/(d2/2) makes the ring exactly s thick. For d2 = 68 and s = 2
        // it is 1 - 2/34, about 0.94. It never drops below 0, so a ring no wider than 2s becomes a
        // full pie.
        ring.addPieSegment (square (2.0f, d2), a0, a1, std::max (0.0f, 1.0f - s / (d2 * 0.5f)));
        g.setColour (outline);
        g.fillPath (ring);
    }

    juce::Path tick;
    // The tick is s wide and 3s long, and hangs from the top centre of the dial square.
    tick.addRectangle (left + (d - s) * 0.5f, top, s, 3.0f * s);
    g.setColour (outline);

    // The top tick marks the centre value, so it is drawn only when that value lies strictly
    // inside the range. The two copies below it are rotated about the dial's centre to the ends of
    // the arc.
    if (center > 0.0f && center < 1.0f)
        g.fillPath (tick);

    for (const auto end : { a0, a1 })
        g.fillPath (tick, juce::AffineTransform::rotation (end, centre.x, centre.y));

    // Each disc is the previous one less a fixed number of s, floored at zero, so a small dial
    // gets empty discs rather than inverted ones. With an offset of half the loss in s, every
    // square stays centred in the dial. For s = 2 and d = 76: d3 56, d4 52, d5 42, d6 34.
    const auto d3 = std::max (d2 - 6.0f * s, 0.0f);
    const auto d4 = std::max (d3 - 2.0f * s, 0.0f);
    const auto d5 = std::max (d4 - 5.0f * s, 0.0f);
    const auto d6 = std::max (d5 - 4.0f * s, 0.0f);
    // The extra dark rim, shadow and inner cap are drawn only on dials wider than 35 pixels.
    const auto large = d > 35.0f;

    g.setColour (juce::Colours::black);
    g.fillPath (createEllipsePath (square (5.0f, d3)));
    SkinDrawing::fillEllipseVertically (g, square (6.0f, d4), fill, fill.darker (0.5f));

    if (large)
    {
        SkinDrawing::fillEllipseVertically (g, square (8.5f, d5), fill.darker (0.75f), juce::Colours::black);
        const auto v = std::max (d - 6.0f * s, 0.0f);
        // The shadow is centred across the dial but starts 8.5s down, so it reaches 2.5s below the
        // dial square.
        SkinDrawing::fillShadowEllipse (g, { left + 3.0f * s, top + 8.5f * s, v, v });
        SkinDrawing::fillEllipseVertically (g, square (10.5f, d6), fill, fill.darker (0.5f));
    }

    // The pointer runs from the top of the innermost dark disc towards its centre.
    const auto disc = large ? square (8.5f, d5) : square (6.0f, d4);
    // The pointer stops 2s short of the disc's centre. For d5 = 42 and s = 2 it is 21 - 4 = 17
    // pixels long.
    const auto pointerLength = disc.getWidth() * 0.5f - 2.0f * s;

    if (pointerLength > 0.0f)
    {
        juce::Path pointer;
        pointer.addRectangle (disc.getX() + (disc.getWidth() - s) * 0.5f, disc.getY(), s, pointerLength);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        // The rotation uses the disc's own centre. This is also the dial's centre as long as the
        // discs stay centred.
        g.fillPath (pointer, juce::AffineTransform::rotation (angle, disc.getCentreX(), disc.getCentreY()));
    }
}

// Draws three kinds of slider. Bars go to SkinDrawing::drawBar, plain linear styles become a fader
// on a ticked track, and every other style uses the LookAndFeel_V4 drawing. In all three cases the
// value text may then be printed across the middle.
void DigitalLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // An empty range gives no position at all: keep every shape on the track.
    sliderPos = SkinFrame::limitSliderPosition (
        sliderPos, { (float) x, (float) y, (float) width, (float) height }, slider.isHorizontal());

    const auto inset = SkinProperties::getInset (slider);
    // The drawing area is the given box less the inset on every side, never narrower than zero.
    const juce::Rectangle<float> area ((float) x + inset, (float) y + inset,
        std::max ((float) width - 2.0f * inset, 0.0f), std::max ((float) height - 2.0f * inset, 0.0f));

    if (slider.isBar())
    {
        // A bar whose shape runs against its style, such as a horizontal bar in a tall box, gets
        // only a plain fill in the track colour.
        if ((style == juce::Slider::LinearBar && width < height)
            || (style == juce::Slider::LinearBarVertical && width > height))
        {
            g.setColour (getColourForState (slider, juce::Slider::trackColourId));
            g.fillRect (area);
        }
        else
        {
            SkinDrawing::drawBar (g, slider, area, x, y, width, height, sliderPos);
        }
    }
    else if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
    {
        const auto vertical = slider.isVertical();
        // The fader cap is 1 + 2r long and its face 1.2r. For r = 16 these are 33 and 19.2.
        const auto r = (float) getSliderThumbRadius (slider);
        const auto capLength = std::max (1.0f + 2.0f * r, 0.0f);
        const auto faceLength = 1.2f * r;
        const auto ax = area.getX(), ay = area.getY(), aw = area.getWidth(), ah = area.getHeight();

        // The track runs r past the area at both ends, matching the margin getSliderLayout leaves
        // for the thumb. Across the slider it covers the middle half.
        const auto track = vertical ? juce::Rectangle<float> (ax + aw / 4.0f, ay - r, aw / 2.0f, ah + 2.0f * r)
                                    : juce::Rectangle<float> (ax - r, ay + ah / 4.0f, aw + 2.0f * r, ah / 2.0f);
        const auto trackBackground = slider.findColour (juce::Slider::backgroundColourId);
        g.setColour (trackBackground);
        g.fillRect (track);
        g.setColour (trackBackground.darker (0.5f));
        g.drawRect (track, 1.0f);

        g.setColour (slider.findColour (juce::Slider::trackColourId));
        // A 2-pixel line runs along the centre of the whole area.
        g.fillRect (vertical ? juce::Rectangle<float> (ax + (aw - 2.0f) / 2.0f, ay, 2.0f, ah)
                             : juce::Rectangle<float> (ax, ay + (ah - 2.0f) / 2.0f, aw, 2.0f));

        // The scale is drawn only when there is more than one division.
        const auto divisions = SkinFrame::getHalvedTickSteps (slider.getInterval());

        if (divisions > 1.0f)
        {
            const auto centre = SkinProperties::getCenter (slider);
            const auto stripLength = std::max (vertical ? ax + aw / 4.0f : ay + ah / 4.0f, 0.0f);
            juce::Path minor, major;

            // The ticks run from k = 0 while k does not exceed divisions. With 4 divisions that
            // gives five ticks, the last at the far end. A fractional count stops at its whole
            // part, short of the end. Each tick adds two strips, one in each outer quarter of the
            // area.
            for (int k = 0; (float) k <= divisions; ++k)
            {
                auto& path = SkinDrawing::isMajorTick (k, divisions, centre) ? major : minor;

                if (vertical)
                {
                    const auto p = ay + (float) k * ah / divisions;
                    path.addRectangle (ax, p, stripLength, 1.0f);
                    path.addRectangle (ax + 3.0f * aw / 4.0f, p, stripLength, 1.0f);
                }
                else
                {
                    const auto p = ax + (float) k * aw / divisions;
                    path.addRectangle (p, ay, 1.0f, stripLength);
                    path.addRectangle (p, ay + 3.0f * ah / 4.0f, 1.0f, stripLength);
                }
            }

            const auto tickColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
            // Minor ticks are drawn at half the alpha of major ones, and both use the outline
            // colour.
            g.setColour (tickColour.withMultipliedAlpha (0.5f));
            g.fillPath (minor);
            g.setColour (tickColour);
            g.fillPath (major);
        }

        // The cap spans from sliderPos - r to sliderPos + r + 1, so it is centred on the position
        // to within half a pixel. The face sits centred inside it. For r = 16 the face starts (33
        // - 19.2) / 2 = 6.9 pixels into the cap.
        const auto cap = vertical ? juce::Rectangle<float> (ax + aw / 4.0f, sliderPos - r, aw / 2.0f, capLength)
                                  : juce::Rectangle<float> (sliderPos - r, ay + ah / 4.0f, capLength, ah / 2.0f);
        const auto face = vertical ? juce::Rectangle<float> (ax + aw / 4.0f + 1.0f,
                              sliderPos - r + (capLength - faceLength) / 2.0f, aw / 2.0f - 2.0f, faceLength)
                                   : juce::Rectangle<float> (sliderPos - r + (capLength - faceLength) / 2.0f,
                                       ay + ah / 4.0f + 1.0f, faceLength, ah / 2.0f - 2.0f);
        const auto fill = getColourForState (slider, juce::Slider::rotarySliderFillColourId);
        g.setColour (fill.darker (0.75f));
        g.fillRect (cap);

        const auto faceBottom = face.getBottom();
        juce::Path shadow;
        // The shadow is a trapezoid r deep under the face's bottom edge, narrowing by 0.2r at each
        // side. It falls downward whatever the fader's direction.
        shadow.addQuadrilateral (face.getX(), faceBottom, face.getRight(), faceBottom, face.getRight() - 0.2f * r,
            faceBottom + r, face.getX() + 0.2f * r, faceBottom + r);
        SkinDrawing::fillVertically (
            g, shadow, shadow.getBounds(), juce::Colours::black.withAlpha (0.3f), juce::Colours::transparentBlack);

        if (! face.isEmpty())
        {
            // The face's gradient runs along the fader's axis, from the cap's start to its far
            // end.
            g.setGradientFill (juce::ColourGradient (
                fill, cap.getTopLeft(), fill.darker (0.5f), vertical ? cap.getBottomLeft() : cap.getTopRight(), false));
            g.fillRect (face);
        }

        g.setColour (getColourForState (slider, juce::Slider::thumbColourId));
        // The thumb colour draws a 1-pixel line across the face at its middle.
        g.fillRect (vertical
                ? juce::Rectangle<float> (face.getX(), face.getY() + (faceLength - 1.0f) / 2.0f, face.getWidth(), 1.0f)
                : juce::Rectangle<float> (
                    face.getX() + (faceLength - 1.0f) / 2.0f, face.getY(), 1.0f, face.getHeight()));
    }
    else
    {
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    }

    // The value text follows all three branches, including the bar and the LookAndFeel_V4 styles.
    if (! SkinProperties::showsValueText (slider))
        return;

    // The text band is the full width and the middle quarter of the height.
    const juce::Rectangle<float> band (
        (float) x, (float) y + 0.375f * (float) height, (float) width, 0.25f * (float) height);
    g.setColour (slider.findColour (juce::Label::textColourId));
    // Without a described font, the size is the band's smaller side, but at least 13. A box 100
    // high and 40 wide gets 25.
    g.setFont (SkinProperties::getDescribedFont (slider).value_or (
        juce::Font (std::max (13.0f, std::min (band.getHeight(), band.getWidth())))));
    // The text is kept to one line, and may be squeezed horizontally to nine tenths.
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), band.getSmallestIntegerContainer(),
        juce::Justification::centred, 1, 0.9f);
}
} // namespace velmarine_utilities
