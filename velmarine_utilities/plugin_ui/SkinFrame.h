#pragma once

namespace velmarine_utilities
{
/** The typefaces a skin serves from getTypefaceForFont; released last to first with the skin. */
using SkinTypefaces = juce::ReferenceCountedArray<juce::Typeface>;

/** The drawing and layout operations several skins share. A skin's override calls the one here
    with its own numbers, so each body exists once. Message thread only, inside painting or layout;
    nothing here keeps state. */
namespace SkinFrame
{
/** The scroll bar width of every skin. */
constexpr int scrollbarWidth = 10;

/** The first of typefaces whose name is the font's typeface name, else the framework's typeface
    for the font. */
juce::Typeface::Ptr findTypefaceByName (
    juce::LookAndFeel& lookAndFeel, const SkinTypefaces& typefaces, const juce::Font& font);

/** The first of typefaces with the font's typeface name and style, else the first with its name,
    else the framework's typeface for the font. */
juce::Typeface::Ptr findTypefaceByNameAndStyle (
    juce::LookAndFeel& lookAndFeel, const SkinTypefaces& typefaces, const juce::Font& font);

/** The plug-in font for a combo box at min(trunc(box height × factor), cap). */
juce::Font getComboBoxFont (juce::ComboBox& box, float factor, int cap);

/** Puts a combo box's label inside the box less the given margins and gives it the font. */
void positionComboBoxText (juce::ComboBox& box, juce::Label& label, juce::BorderSize<int> margins, juce::Font font);

/** A filled box with a 1-pixel frame and a small downward arrow 10 pixels from its right edge, in
    the box's colours for its state. */
void drawComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box);

/** The small downward arrow of a box width × height: 6 wide and 5 high, its centre 10 pixels from
    the right edge, in the box's arrow colour for its state. */
void drawComboBoxArrow (juce::Graphics& g, int width, int height, juce::ComboBox& box);

/** A bar slider: its own combo box background colour, with the value part in its own focused
    outline colour when it shows no text box, framed in outlineColour. */
void drawLinearBar (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider,
    juce::Colour outlineColour);

/** min(slider width, slider height) × 0.4, truncated, at most 20. */
int getSliderThumbRadius (juce::Slider& slider);

/** A group's own colour for the id (not its parents'), at half saturation and brightness when the
    group is disabled. */
juce::Colour getGroupColour (juce::GroupComponent& group, int colourId);

/** A group's panel without its title: one flat fill, or a top-to-bottom gradient (the top
    brightened by topBrightening) with a 1-pixel rim; nothing for a transparent outline colour. */
void fillGroupPanel (juce::Graphics& g, int width, int height, juce::GroupComponent& group, float topBrightening);

/** A group drawn as a panel: one flat fill, or a top-to-bottom gradient (the top brightened by
    topBrightening) with a 1-pixel rim; the title inside its top edge. A transparent outline colour
    leaves only the title. */
void drawGroupPanel (juce::Graphics& g, int width, int height, const juce::String& text,
    const juce::Justification& position, juce::GroupComponent& group, float topBrightening = 0.1f);

/** An XY pad with a 10 × 10 grid and a ring for its dot, in the look and feel's own pad colours. */
void drawXYPad (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, juce::Component& pad, juce::Rectangle<float> area,
    float x, float y);

/** The number of scale steps for a slider interval, halved while above 24; 10 for an interval that
    is not positive. An interval whose reciprocal overflows still gives a count of at most 24, so
    tick loops stay short. */
float getHalvedTickSteps (double interval);

/** A slider position given as a proportion, limited to 0…1; one that is not a number (a slider with
    an empty range) becomes 0. */
float limitProportion (float proportion);

/** Rotary start and end angles as given, or the framework's default sweep when either is not a
    finite number, so that no knob path is built from angles that are not numbers. */
std::pair<float, float> getFiniteRotaryAngles (float startAngle, float endAngle);

/** A linear slider's position in pixels, limited to its track; one that is not a number (a slider
    with an empty range) becomes the track's minimum end: the left or the bottom edge. */
float limitSliderPosition (float sliderPos, juce::Rectangle<float> track, bool horizontal);
} // namespace SkinFrame
} // namespace velmarine_utilities
