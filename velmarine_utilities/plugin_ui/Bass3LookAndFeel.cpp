/*
 * Draws a Bass knob variant with a coloured wedge over the sweep, a lobed outline that turns with
 * the value, and a cap coloured by direction round its centre. drawRotarySlider gets its frame
 * from the base class. It fills the wedge, a black disc and the lobes, then adds the base shadow.
 * It then renders the cap pixel by pixel: createKnobCapGradient supplies the colours as a lookup
 * table, and getAngleFraction picks each pixel's entry. A rotated pointer comes last.
 */
namespace velmarine_utilities
{
juce::ColourGradient Bass3LookAndFeel::createKnobCapGradient (juce::Rectangle<int> area, juce::Colour colour)
{
    const auto dark = colour.darker (0.5f);
    const auto shade = colour.darker (0.4f);
    juce::ColourGradient gradient (dark, area.getTopLeft().toFloat(), dark, area.getBottomRight().toFloat(), false);

    // Each shade sits 0.09 either side of its band, so the stops fall at 0.035, 0.125, 0.215,
    // 0.535, 0.625 and 0.715, all inside 0 to 1.
    for (const auto band : { 0.125, 0.625 })
    {
        gradient.addColour (band - 0.09, shade);
        gradient.addColour (band, colour);
        gradient.addColour (band + 0.09, shade);
    }

    return gradient;
}

float Bass3LookAndFeel::getAngleFraction (float dx, float dy)
{
    constexpr auto pi = juce::MathConstants<float>::pi;

    // Straight above or below the centre the ratio would divide by zero, so those directions, and
    // the centre itself, get their fractions directly.
    if (dx == 0.0f)
        return dy > 0.0f ? 0.75f : (dy == 0.0f ? 0.5f : 0.25f);

    const auto r = dy / dx;
    float a;

    if (std::abs (r) < 1.0f)
    {
        // A rational approximation of atan (r) for |r| < 1. Left of the centre it is moved by half
        // a turn into the correct half-plane.
        a = r / (1.0f + 0.28f * r * r);

        if (dx < 0.0f)
            a += dy >= 0.0f ? pi : -pi;
    }
    else
    {
        // For |r| >= 1 it takes a quarter turn less the same approximation of atan (1 / r). Above
        // the centre, half a turn is then taken off. Example: dx = 1, dy = 0 gives a = 0 and a
        // fraction of 0.5.
        a = 1.5707964f - r / (r * r + 0.28f);

        if (dy < 0.0f)
            a -= pi;
    }

    // Maps a from the range -π to π onto 0 to 1.
    return (a + pi) * 0.15915494f;
}

void Bass3LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
    float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto frame
        = drawKnobFrame (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
    const auto size = frame.size;

    if (size <= 0.0f)
        return;

    const auto wedgeSquare = frame.disc (size / 1.2f);
    juce::Path wedge;
    wedge.addPieSegment (wedgeSquare, frame.startAngle, frame.endAngle, 0.0f);
    g.setColour (getColourForState (slider, juce::Slider::trackColourId));
    g.fillPath (wedge);

    // Example: size 120 gives a wedge square of 100 and e = 5. That makes a black disc of 90, a
    // lobe area of 80 and a cap 55 across.
    const auto e = wedgeSquare.getWidth() / 20.0f;
    g.setColour (juce::Colours::black);
    g.fillPath (createEllipsePath (wedgeSquare.reduced (e)));

    // The lobed outline turns with the value; its light stays on top.
    static juce::Path lobes;

    // Built on the first call and then shared by every instance; only the transform applied when
    // filling differs.
    if (lobes.isEmpty())
        lobes = knob_outlines::createSevenLobed();

    const auto lobeArea = wedgeSquare.reduced (2.0f * e);
    const auto fill
        = getColourForState (slider, juce::Slider::rotarySliderFillColourId).withMultipliedBrightness (1.0f);
    // The outline is scaled to fit the lobe area with its proportions kept, then turned about that
    // area's centre.
    SkinDrawing::fillVertically (g, lobes, lobeArea, fill.brighter (0.2f), fill,
        lobes.getTransformToScaleToFit (lobeArea, true, juce::Justification::centred)
            .rotated (frame.angle, lobeArea.getCentreX(), lobeArea.getCentreY()));

    drawKnobShadow (g, frame);

    const auto capSide = 0.55f * wedgeSquare.getWidth();
    const auto cap = frame.disc (capSide).getSmallestIntegerContainer();

    // No image of zero size: a knob too small for a cap has none.
    if (cap.isEmpty())
        return;

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (createEllipsePath (cap.toFloat()));

        // A colour that depends on direction round a centre cannot come from a linear gradient
        // fill. So the gradient is sampled into a table and written into an image one pixel at a
        // time, under an elliptical clip.
        juce::HeapBlock<juce::PixelARGB> lookup;
        const auto entries = createKnobCapGradient (
            cap, SkinDrawing::getLookAndFeelColourForState (slider, juce::Slider::thumbColourId))
                                 .createLookupTable ({}, lookup);
        juce::Image image (juce::Image::ARGB, cap.getWidth(), cap.getHeight(), false);
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            const auto mx = cap.getX() + cap.getWidth() / 2;
            const auto my = cap.getY() + cap.getHeight() / 2;

            for (int j = 0; j < cap.getHeight(); ++j)
            {
                for (int i = 0; i < cap.getWidth(); ++i)
                {
                    const auto u = getAngleFraction ((float) (cap.getX() + i - mx), (float) (cap.getY() + j - my));
                    // u runs from 0 to 1 round the cap centre and is rounded to the nearest table
                    // slot. The clamp keeps the index inside the table.
                    const auto index = juce::jlimit (0, entries - 1, (int) std::nearbyint (u * (float) (entries - 1)));
                    *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (i, j)) = lookup[index];
                }
            }
        }
        g.drawImageAt (image, cap.getX(), cap.getY());
    }

    const auto side = cap.toFloat();
    const auto pointerWidth = side.getWidth() / 11.0f;
    const auto pointerHeight = 0.4f * side.getHeight();
    const auto middle = frame.square.getCentre();
    juce::Path pointer;
    // The vertical term reduces to 0.05 of the cap's height. For a 55-pixel cap the pointer is 5
    // wide and 22 tall, and it starts 2.75 below the cap's top.
    pointer.addRoundedRectangle (side.getX() + (side.getWidth() - pointerWidth) * 0.5f,
        side.getY() + (std::min (side.getHeight(), 0.5f * side.getHeight()) - pointerHeight) * 0.5f, pointerWidth,
        pointerHeight, pointerWidth * 0.5f);
    // The contrast is taken against the look-and-feel's own thumb colour, not the slider's.
    g.setColour (getContrastingColour (findColour (juce::Slider::thumbColourId), 1.0f));
    g.fillPath (pointer, juce::AffineTransform::rotation (frame.angle, middle.x, middle.y));
}
} // namespace velmarine_utilities
