/*
 * Drawing helpers shared by the skins: brightness and colours that follow a component's state,
 * fonts found through the component's "font" property and the nearest marked plug-in editor,
 * contrasting colours, ellipse paths, grid lines and button labels. drawButtonLabel builds on
 * getPluginFont, which takes its marker identifier and described fonts from SkinProperties.
 */
namespace velmarine_utilities
{
float getStateBrightness (const juce::Component& c)
{
    // Disabled wins over pressed, pressed over hovered.
    return ! c.isEnabled() ? 0.5f : c.isMouseButtonDown (false) ? 1.2f : c.isMouseOver (false) ? 1.1f : 1.0f;
}

juce::Colour getColourForState (juce::Component& c, int colourId)
{
    // The brightness is multiplied, so a colour already at full brightness cannot get brighter:
    // the pressed and hovered factors show only on darker colours.
    return c.findColour (colourId, false).withMultipliedBrightness (getStateBrightness (c));
}

juce::Font getPluginFont (juce::Component& c, float height)
{
    juce::Component* editor = nullptr;

    // The search starts at c itself and stops at the first component carrying the pluginEditor
    // property; only the property's presence counts, never its value.
    for (auto* p = &c; p != nullptr && editor == nullptr; p = p->getParentComponent())
        if (p->getProperties().contains (SkinProperties::pluginEditor()))
            editor = p;

    // Only the component's own "font" counts, not one on a parent or on the editor. A font whose
    // height is not a finite number is refused: the caller's height stands.
    if (editor == nullptr)
        return SkinProperties::getDescribedFont (c).value_or (juce::Font (height));

    // A default Font asks the look and feel for its default typeface; its height is replaced in
    // every branch below.
    const juce::Font editorFont (editor->getLookAndFeel().getTypefaceForFont (juce::Font()));
    const auto* fontProperty = c.getProperties().getVarPointer (SkinProperties::font());

    if (fontProperty == nullptr)
        return editorFont.withHeight (height);

    // A text such as "14" gives height 14, while a description that starts with a typeface name
    // does not read as a positive number and falls through to the description below.
    const auto ownHeight = fontProperty->toString().getFloatValue();

    if (ownHeight > 0.0f && std::isfinite (ownHeight))
        return editorFont.withHeight (ownHeight);

    // Here a usable description replaces the editor's typeface altogether; without one, the
    // editor's typeface is used at the caller's height.
    return SkinProperties::getDescribedFont (c).value_or (editorFont.withHeight (height));
}

juce::Colour getContrastingColour (juce::Colour base, float alpha)
{
    // Because contrast is opaque, overlaying it gives contrast itself: base only decides which of
    // the two is used.
    const auto contrast = base.getPerceivedBrightness() >= 0.6f ? juce::Colours::black : juce::Colours::white;
    // NaN is mapped to fully transparent before jlimit, because comparisons with NaN would let it
    // through.
    return base.overlaidWith (contrast).withAlpha (std::isnan (alpha) ? 0.0f : juce::jlimit (0.0f, 1.0f, alpha));
}

juce::Path createEllipsePath (juce::Rectangle<float> area)
{
    juce::Path path;
    path.addEllipse (area);
    return path;
}

void drawGrid (juce::Graphics& g, int numColumns, int numRows, juce::Rectangle<float> area)
{
    // More lines than this would be a solid fill on any screen; the limit keeps the list small.
    constexpr int maxCells = 1000;
    // The +1 turns inner divisions into cells: numColumns 3 gives 4 columns and lines at i = 0…4.
    // A negative count clamps to 0, which leaves just the two edge lines.
    const auto columns = juce::jlimit (0, maxCells, numColumns) + 1;
    const auto rows = juce::jlimit (0, maxCells, numRows) + 1;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::RectangleList<float> lines;

    for (int i = 0; i <= columns; ++i)
        lines.addWithoutMerging ({ x + (float) i * w / (float) columns - 0.5f, y - 0.5f, 1.0f, h + 1.0f });

    for (int j = 0; j <= rows; ++j)
        lines.addWithoutMerging ({ x - 0.5f, y + (float) j * h / (float) rows - 0.5f, w + 1.0f, 1.0f });

    g.fillRectList (lines);
}

void drawButtonLabel (juce::Graphics& g, juce::Button& button)
{
    auto area = button.getLocalBounds().toFloat();

    if (area.getHeight() > area.getWidth())
        area = area.withTrimmedTop (0.75f * area.getHeight());

    // The height is 65 % of the button's height, truncated and capped at 15: a 20-pixel button
    // gets 13, and a 40-pixel one gets 15.
    const auto height = std::min ((int) ((float) button.getHeight() * 0.65f), 15);
    g.setFont (getPluginFont (button, (float) height));
    g.setColour (button.findColour (juce::ToggleButton::textColourId, false));
    g.drawFittedText (
        button.getButtonText(), area.getSmallestIntegerContainer(), juce::Justification::centred, 10, 0.0f);
}
} // namespace velmarine_utilities
