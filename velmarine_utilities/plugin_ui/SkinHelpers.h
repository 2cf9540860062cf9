#pragma once

namespace velmarine_utilities
{
/** The brightness factor of c's state: 0.5 when c is disabled, else 1.2 while a mouse button is
    down on c itself, else 1.1 while the mouse is over c itself, else 1. */
float getStateBrightness (const juce::Component& c);

/** c's own colour for the id (set on c, else its look and feel's; parents are not asked), at half
    brightness when c is disabled, brighter by 20 % while pressed and by 10 % while hovered. */
juce::Colour getColourForState (juce::Component& c, int colourId);

/** The font for text drawn on c: the typeface of the enclosing plug-in editor's look and feel at
    the given height, unless c's own "font" property gives a height or a font description. */
juce::Font getPluginFont (juce::Component& c, float height);

/** Opaque black or white, whichever stands out against base, with the given alpha (limited to 0…1). */
juce::Colour getContrastingColour (juce::Colour base, float alpha);

/** A path holding one ellipse that fills area. */
juce::Path createEllipsePath (juce::Rectangle<float> area);

/** Fills 1-pixel grid lines over area in the current colour: numColumns + 2 vertical and
    numRows + 2 horizontal lines, both edges included. */
void drawGrid (juce::Graphics& g, int numColumns, int numRows, juce::Rectangle<float> area);

/** Draws a button's text centred over it, or over its bottom quarter when it is taller than wide. */
void drawButtonLabel (juce::Graphics& g, juce::Button& button);
} // namespace velmarine_utilities
