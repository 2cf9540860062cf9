/*
 * Shared paint helpers for the skins: where a button's key and caption go, dimming of disabled
 * components, colours tinted by state, vertical and radial gradient fills, and the layout and
 * drawing of bar sliders. Each function draws straight into the Graphics from the skin's paint
 * call and keeps no state between calls, so they can be used in any order within one paint.
 */
namespace velmarine_utilities::SkinDrawing
{
juce::Rectangle<float> getKeyArea (const juce::Button& button)
{
    // A button 40 wide and 100 high loses its bottom 25, then keeps a 30 × 37.5 area centred in
    // the remaining 40 × 75; a button at least as wide as it is tall keeps its whole bounds.
    auto area = button.getLocalBounds().toFloat();

    if (area.getHeight() > area.getWidth())
    {
        area.removeFromBottom (area.getHeight() * 0.25f);
        area = area.withSizeKeepingCentre (area.getWidth() * 0.75f, area.getHeight() * 0.5f);
    }

    return area;
}

void drawCaption (juce::Graphics& g, juce::Button& button, juce::Colour colour)
{
    auto area = button.getLocalBounds().toFloat();

    // removeFromBottom returns the strip it cut off, so area becomes the same bottom quarter that
    // getKeyArea leaves out; for a 40 × 100 button that is 40 × 25, with font height min(18.75,
    // 17) = 17.
    if (area.getHeight() > area.getWidth())
        area = area.removeFromBottom (area.getHeight() * 0.25f);

    g.setFont (getPluginFont (button, std::min (area.getHeight() * 0.75f, 17.0f)));
    g.setColour (colour);
    g.drawFittedText (
        button.getButtonText(), area.getSmallestIntegerContainer(), juce::Justification::centred, 10, 0.0f);
}

void drawHalfOpaqueWhenDisabled (juce::Graphics& g, const juce::Component& c, const std::function<void()>& draw)
{
    if (c.isEnabled())
    {
        draw();
        return;
    }

    // One layer dims the finished drawing as a whole, so overlapping fills do not show through
    // each other as they would with alpha on each fill.
    g.beginTransparencyLayer (0.5f);
    draw();
    g.endTransparencyLayer();
}

juce::Colour getLookAndFeelColourForState (juce::Component& c, int colourId)
{
    // The colour comes from the look and feel, so a colour set on the component itself is ignored
    // here.
    return c.getLookAndFeel().findColour (colourId).withMultipliedBrightness (getStateBrightness (c));
}

void fillVertically (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area, juce::Colour top,
    juce::Colour bottom, const juce::AffineTransform& transform)
{
    if (area.isEmpty())
        return;

    // The gradient runs from the top-left to the bottom-left, so the colour changes only with y;
    // transform moves the path, not the gradient.
    g.setGradientFill (juce::ColourGradient (top, area.getTopLeft(), bottom, area.getBottomLeft(), false));
    g.fillPath (path, transform);
}

void fillEllipseVertically (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom)
{
    fillVertically (g, createEllipsePath (area), area, top, bottom);
}

void fillShadowEllipse (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;

    // The radius is half the width, so on an ellipse taller than wide the top and bottom fade to
    // transparent before they reach its edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, area.getCentre(), juce::Colours::transparentBlack,
        { area.getX(), area.getCentreY() }, true));
    g.fillPath (createEllipsePath (area));
}

std::optional<juce::Slider::SliderLayout> getLayoutUnlessLinear (
    juce::LookAndFeel_V4& lookAndFeel, juce::Slider& slider)
{
    // The qualified call runs the V2 layout directly, bypassing any override of getSliderLayout.
    if (slider.isRotary() || slider.isBar())
        return lookAndFeel.juce::LookAndFeel_V2::getSliderLayout (slider);

    const auto style = slider.getSliderStyle();

    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
        return std::nullopt;

    // A default layout has empty text box bounds, so these styles get no text box.
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

void drawBar (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> area, int x, int y, int width, int height,
    float sliderPos)
{
    g.setColour (getColourForState (slider, juce::Slider::backgroundColourId));
    g.fillRect (area);

    if (slider.getTextBoxPosition() == juce::Slider::NoTextBox)
    {
        g.setColour (slider.findColour (juce::Slider::thumbColourId));

        // With x 0 and width 100, a horizontal sliderPos of 40 fills 40 pixels from the left; with
        // y 0 and height 100, a vertical sliderPos of 40 fills the bottom 60.
        if (slider.isHorizontal())
            g.fillRect (juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height));
        else
            g.fillRect (juce::Rectangle<float> ((float) x, sliderPos, (float) width, (float) (y + height) - sliderPos));
    }

    g.setColour (getColourForState (slider, juce::Slider::rotarySliderOutlineColourId));
    g.drawRect (area, 1.0f);
}

bool isMajorTick (int i, float divisions, float centre)
{
    // With centre 0.5 and 10 divisions, ticks 0, 10 and 5 are major; with 7.5 divisions no integer
    // i equals the last, and the centre tick is (int) 3.75 = 3.
    return i == 0 || (float) i == divisions || i == (int) (centre * divisions);
}
} // namespace velmarine_utilities::SkinDrawing
