/*
 * Drawing and layout bodies that the skins' look-and-feel overrides call with their own numbers:
 * typeface lookup with a fallback to the framework, combo box text and chrome, bar sliders, group
 * panels and XY pads, and guards that turn non-finite or out-of-range slider values into usable
 * ones. The typeface lookups fall back to the base LookAndFeel, and the slider guards sit between
 * the values a slider reports and the paths drawn from them.
 */
namespace velmarine_utilities
{
namespace SkinFrame
{
juce::Typeface::Ptr findTypefaceByName (
    juce::LookAndFeel& lookAndFeel, const SkinTypefaces& typefaces, const juce::Font& font)
{
    // Style is not compared, so the first typeface with the name wins whatever its style.
    for (auto* typeface : typefaces)
        if (typeface->getName() == font.getTypefaceName())
            return typeface;

    // The qualified call runs the base class version; calling the virtual one from a skin's
    // override would land back in that override.
    return lookAndFeel.juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Typeface::Ptr findTypefaceByNameAndStyle (
    juce::LookAndFeel& lookAndFeel, const SkinTypefaces& typefaces, const juce::Font& font)
{
    // Only the first name match is kept as the fallback; an exact name and style match later in
    // the array still wins.
    juce::Typeface::Ptr sameName;

    for (auto* typeface : typefaces)
    {
        if (typeface->getName() != font.getTypefaceName())
            continue;

        if (typeface->getStyle() == font.getTypefaceStyle())
            return typeface;

        if (sameName == nullptr)
            sameName = typeface;
    }

    return sameName != nullptr ? sameName : lookAndFeel.juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Font getComboBoxFont (juce::ComboBox& box, float factor, int cap)
{
    // Truncation comes before the cap: height 30 and factor 0.6 give 18, and a cap of 16 gives 16.
    return getPluginFont (box, (float) std::min ((int) ((float) box.getHeight() * factor), cap));
}

void positionComboBoxText (juce::ComboBox& box, juce::Label& label, juce::BorderSize<int> margins, juce::Font font)
{
    const auto bounds = box.getLocalBounds();
    // Margins wider than the box, such as 12 and 12 on a box 20 wide, give width 0 instead of a
    // negative one.
    label.setBounds (margins.getLeft(), margins.getTop(), std::max (0, bounds.getWidth() - margins.getLeftAndRight()),
        std::max (0, bounds.getHeight() - margins.getTopAndBottom()));
    label.setFont (font);
}

void drawComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box)
{
    g.setColour (getColourForState (box, juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (getColourForState (box, juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    drawComboBoxArrow (g, width, height, box);
}

void drawComboBoxArrow (juce::Graphics& g, int width, int height, juce::ComboBox& box)
{
    const auto cx = (float) (width - 10);
    // Integer division, so a box 25 high puts the arrow's centre at 12.
    const auto cy = (float) (height / 2);
    juce::Path arrow;
    // The two upper corners sit 2 above the centre and the tip 3 below it, so the triangle points
    // down.
    arrow.addTriangle (cx - 3.0f, cy - 2.0f, cx, cy + 3.0f, cx + 3.0f, cy - 2.0f);
    g.setColour (getColourForState (box, juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

void drawLinearBar (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider,
    juce::Colour outlineColour)
{
    const juce::Rectangle<float> bar ((float) x, (float) y, (float) width, (float) height);
    // These colour ids are looked up through the slider, so they come from the slider or its look
    // and feel, not from any combo box.
    g.setColour (slider.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (x, y, width, height);

    if (slider.getTextBoxPosition() == juce::Slider::NoTextBox)
    {
        g.setColour (slider.findColour (juce::TextEditor::focusedOutlineColourId));
        const auto position = limitSliderPosition (sliderPos, bar, slider.isHorizontal());
        // withRight fills from the left edge up to position; withTop fills from position down to
        // the bottom, so a vertical bar grows upwards.
        g.fillRect (slider.isHorizontal() ? bar.withRight (position) : bar.withTop (position));
    }

    g.setColour (outlineColour);
    g.drawRect (x, y, width, height, 1);
}

int getSliderThumbRadius (juce::Slider& slider)
{
    // A 60 × 30 slider gives 12; a 120 × 120 one gives 48, capped to 20; 19.9 truncates to 19.
    const auto radius = (float) std::min (slider.getWidth(), slider.getHeight()) * 0.4f;
    return radius < 20.0f ? (int) radius : 20;
}

juce::Colour getGroupColour (juce::GroupComponent& group, int colourId)
{
    const auto k = group.isEnabled() ? 1.0f : 0.5f;
    // Passing false stops the lookup from inheriting the colour from parent components.
    return group.findColour (colourId, false).withMultipliedSaturation (k).withMultipliedBrightness (k);
}

void fillGroupPanel (juce::Graphics& g, int width, int height, juce::GroupComponent& group, float topBrightening)
{
    const auto outline = getGroupColour (group, juce::GroupComponent::outlineColourId);

    // A transparent outline skips only the panel; drawGroupPanel still draws the title.
    if (outline.getAlpha() == 0)
        return;

    const auto radius = SkinProperties::getRoundRadius (group);
    const juce::Rectangle<float> panel (0.0f, 0.0f, (float) width, (float) height);
    juce::Path path;

    if (radius > 0.0f)
        path.addRoundedRectangle (panel, radius);
    else
        path.addRectangle (panel);

    if (SkinProperties::isFlat (group))
    {
        g.setColour (outline);
        g.fillPath (path);
        return;
    }

    const auto bounds = group.getLocalBounds().toFloat();
    // The gradient spans the group's own bounds rather than width and height.
    juce::ColourGradient gradient (
        outline.brighter (topBrightening), bounds.getTopLeft(), outline.darker (0.1f), bounds.getBottomLeft(), false);
    g.setGradientFill (gradient);
    g.fillPath (path);

    // The rim is the first fill showing around a copy scaled one pixel in from every edge;
    // a panel without width or height has no copy to scale.
    if (width > 0 && height > 0)
    {
        const auto w = (float) width, h = (float) height;
        // Scaling about the centre by (w − 2) / w shrinks a panel 100 wide to 98, one pixel in on
        // each side.
        path.applyTransform (juce::AffineTransform::scale ((w - 2.0f) / w, (h - 2.0f) / h, w * 0.5f, h * 0.5f));
        // The inner fill's gentler ±0.05 ramp lets the outer fill's stronger contrast show as the
        // rim.
        gradient.setColour (0, outline.brighter (0.05f));
        gradient.setColour (1, outline.darker (0.05f));
        g.setGradientFill (gradient);
        g.fillPath (path);
    }
}

void drawGroupPanel (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group, float topBrightening)
{
    fillGroupPanel (g, width, height, group, topBrightening);

    const juce::Rectangle<int> titleArea (5, 4, std::max (0, width - 10), 18);

    // The title is skipped when the repainted area does not touch its 18-pixel strip.
    if (g.clipRegionIntersects (titleArea))
    {
        g.setColour (getGroupColour (group, juce::GroupComponent::textColourId));
        g.setFont (getPluginFont (group, 18.0f));
        // Only the horizontal part of position is kept, and the title always sits at the top; true
        // shortens text that does not fit with an ellipsis.
        g.drawText (text, titleArea, position.getOnlyHorizontalFlags() | juce::Justification::top, true);
    }
}

void drawXYPad (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, juce::Component& pad, juce::Rectangle<float> area,
    float x, float y)
{
    const auto bounds = pad.getLocalBounds().toFloat();
    g.setColour (lookAndFeel.findColour (XYComponent::backgroundColourId));
    g.fillRect (bounds);
    g.setColour (lookAndFeel.findColour (XYComponent::outlineColourId));
    g.drawRect (bounds, 1.0f);
    g.setColour (lookAndFeel.findColour (XYComponent::gridColourId));
    // The grid sits 5 pixels inside the frame.
    drawGrid (g, 10, 10, bounds.reduced (5.0f));
    g.setColour (lookAndFeel.findColour (XYComponent::dotColourId));
    g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (XYComponent::getDotCentre (area, x, y)), 1.5f);
}

float getHalvedTickSteps (double interval)
{
    const auto iv = (float) interval;

    // The negated test also catches NaN, which fails every comparison.
    if (! (iv > 0.0f))
        return 10.0f;

    auto steps = 1.0f / iv;

    if (std::isfinite (steps))
    {
        // An interval of 0.01 gives 100, then 50, 25 and 12.5; an interval of 0.5 gives 2 and is
        // not halved, while one above 1 gives less than one step.
        while (steps > 24.0f)
            steps *= 0.5f;

        return steps;
    }

    // The reciprocal of a denormal overflows a float; halving it in double precision ends.
    auto wide = 1.0 / (double) iv;

    while (wide > 24.0)
        wide *= 0.5;

    return (float) wide;
}

float limitProportion (float proportion)
{
    // jlimit alone would pass a NaN through, since NaN fails both of its comparisons.
    return std::isnan (proportion) ? 0.0f : juce::jlimit (0.0f, 1.0f, proportion);
}

std::pair<float, float> getFiniteRotaryAngles (float startAngle, float endAngle)
{
    if (std::isfinite (startAngle) && std::isfinite (endAngle))
        return { startAngle, endAngle };

    // The sweep a new slider has.
    constexpr auto pi = juce::MathConstants<float>::pi;
    // A sweep of 1.6 π, which is 288 degrees.
    return { pi * 1.2f, pi * 2.8f };
}

float limitSliderPosition (float sliderPos, juce::Rectangle<float> track, bool horizontal)
{
    // The minimum end of a vertical track is its bottom, because the value grows upwards.
    const auto minimum = horizontal ? track.getX() : track.getBottom();

    if (std::isnan (sliderPos))
        return minimum;

    return horizontal ? juce::jlimit (track.getX(), track.getRight(), sliderPos)
                      : juce::jlimit (track.getY(), track.getBottom(), sliderPos);
}
} // namespace SkinFrame
} // namespace velmarine_utilities
