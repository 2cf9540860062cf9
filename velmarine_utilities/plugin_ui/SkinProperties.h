#pragma once

namespace velmarine_utilities
{
/** The component properties through which an editor tunes how a skin draws one widget. Each is
    read at every paint, so a change shows at the next repaint. Message thread only. */
namespace SkinProperties
{
/** Marks the plug-in editor whose look and feel gives every skin font its typeface. */
const juce::Identifier& pluginEditor();

/** A font height (a positive leading number) or a font description, for text drawn on a widget. */
const juce::Identifier& font();

/** The font that c's own "font" describes, in the framework's Font::toString form; nothing when c
    has none or the description gives a height that is not a finite number, which the framework's
    text layout cannot place. */
std::optional<juce::Font> getDescribedFont (const juce::Component& c);

/** "inset": pixels kept free at the sides of the drawn shape; 0 when absent or not a finite number.
    Limited to half of c's larger side either way: a larger margin leaves nothing to draw, and a
    negative one spreads the drawing no further than that outside c, so that no coordinate leaves
    the range the framework's rasteriser can hold. */
float getInset (const juce::Component& c);

/** "center": one point of a slider's scale as a proportion of its range, limited to 0…1 (0 when
    absent or not a number). Every skin reads it here, so no lit run passes the end of a sweep and no
    scale position computed from it can overflow. */
float getCenter (const juce::Component& c);

/** "roundRadius": the corner size of a group panel; 0 when absent or not a finite number, and
    limited to 0…half of c's smaller side, the largest corner a panel of c's size can have. */
float getRoundRadius (const juce::Component& c);

/** "flat": a group panel drawn as one flat fill. */
bool isFlat (const juce::Component& c);

/** "dotRadius": the size of an XY pad's dot and its margin; 10 when absent or not a finite number.
    A given value is limited to 0…c's larger side, where the margin has left the dot no room. */
float getDotRadius (const juce::Component& c);

/** "showValueText": a linear slider that draws its value over its track. */
bool showsValueText (const juce::Component& c);
} // namespace SkinProperties
} // namespace velmarine_utilities
