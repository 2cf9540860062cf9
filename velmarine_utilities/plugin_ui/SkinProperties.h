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

/** "inset": pixels kept free at the sides of the drawn shape; 0 when absent or not a finite number. */
float getInset (const juce::Component& c);

/** "center": one point of a slider's scale as a proportion of its range, limited to 0…1 (0 when
    absent or not a number). Every skin reads it here, so no lit run passes the end of a sweep and no
    scale position computed from it can overflow. */
float getCenter (const juce::Component& c);

/** "roundRadius": the corner size of a group panel; 0 when absent or not a finite number. */
float getRoundRadius (const juce::Component& c);

/** "flat": a group panel drawn as one flat fill. */
bool isFlat (const juce::Component& c);

/** "dotRadius": the size of an XY pad's dot; 10 when absent or not a finite number, never below 0. */
float getDotRadius (const juce::Component& c);

/** "showValueText": a linear slider that draws its value over its track. */
bool showsValueText (const juce::Component& c);
} // namespace SkinProperties
} // namespace velmarine_utilities
