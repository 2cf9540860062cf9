/*
 * Draws the Bass knob with a brighter-edged cap and a tapered needle in place of the ring and
 * pointer. createNeedle builds the needle upright from two circles joined by their outer tangents.
 * drawRotarySlider gets its frame, discs and shadow from BassLookAndFeel, adds the cap, then fills
 * the needle turned to the value's angle about the knob centre.
 */
namespace velmarine_utilities
{
juce::Path Bass2LookAndFeel::createNeedle (
    juce::Point<float> base, float baseRadius, juce::Point<float> tip, float tipRadius)
{
    juce::Path needle;
    juce::Line<float> first, second;

    // Only the outer tangents shape the needle: without them there is nothing to draw from.
    if (computeOuterTangents (first, second, base, baseRadius, tip, tipRadius) == 0)
        return needle;

    // Angle of a line measured clockwise from straight up, with y pointing down, which is the
    // convention addCentredArc uses.
    const auto direction = [] (const juce::Line<float>& line)
    { return std::atan2 (line.getEndX() - line.getStartX(), line.getStartY() - line.getEndY()); };
    auto a1 = direction (first);
    const auto a2 = direction (second);

    // Adding a full turn keeps a1 above a2, so both arcs run the same way round their circles.
    if (a2 > a1)
        a1 += juce::MathConstants<float>::twoPi;

    // The base arc starts a new subpath. The tip arc joins it with a straight edge along one
    // tangent, and closing the path adds the other tangent.
    needle.addCentredArc (base.x, base.y, baseRadius, baseRadius, 0.0f, a1 - 4.712389f, a2 - 1.5707964f, true);
    needle.addCentredArc (tip.x, tip.y, tipRadius, tipRadius, 0.0f, a2 - 1.5707964f, a1 + 1.5707964f, false);
    needle.closeSubPath();
    return needle;
}

void Bass2LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
    float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto frame
        = drawKnobFrame (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
    const auto size = frame.size;

    if (size <= 0.0f)
        return;

    // Multiplying the brightness by 1 keeps the fill colour as it is; the base knob doubles it.
    drawKnobDiscs (g, frame, slider,
        getColourForState (slider, juce::Slider::rotarySliderFillColourId).withMultipliedBrightness (1.0f));
    drawKnobShadow (g, frame);

    const auto cap = SkinDrawing::getLookAndFeelColourForState (slider, juce::Slider::rotarySliderFillColourId);
    SkinDrawing::fillEllipseVertically (g, frame.disc (0.5f * size), cap.brighter (0.5f), cap);

    const auto middle = frame.square.getCentre();
    const auto needleSquare = frame.disc (size / 2.1f);
    // For size 84 the needle square has side 40, so the tip circle sits 20 above the centre with
    // radius 2.1, and the base circle has radius 2.73.
    const auto needle = createNeedle (middle, 1.3f * size / 40.0f, { middle.x, needleSquare.getY() }, size / 40.0f);
    const auto thumb = SkinDrawing::getLookAndFeelColourForState (slider, juce::Slider::thumbColourId);
    SkinDrawing::fillVertically (g, needle, needleSquare, thumb, thumb.darker (0.25f),
        juce::AffineTransform::rotation (frame.angle, middle.x, middle.y));
}
} // namespace velmarine_utilities
