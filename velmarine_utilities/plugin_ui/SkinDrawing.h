#pragma once

namespace velmarine_utilities
{
/** Drawing steps that the Bass, Digital and DDBass skins share. Message thread only, inside
    painting; nothing here keeps state. */
namespace SkinDrawing
{
/** Where a button's key or pad goes: the whole button, or for a button taller than wide 75 % of
    its width and half the height of its top three quarters, centred there (the bottom quarter
    holds the caption). */
juce::Rectangle<float> getKeyArea (const juce::Button& button);

/** Draws the button's text in colour over its bottom quarter (a button taller than wide) or over
    the whole button, at the plug-in font of height min(0.75 × that height, 17). */
void drawCaption (juce::Graphics& g, juce::Button& button, juce::Colour colour);

/** Runs draw, at half opacity as a whole when c is disabled. */
void drawHalfOpaqueWhenDisabled (juce::Graphics& g, const juce::Component& c, const std::function<void()>& draw);

/** The look and feel's own colour for the id (not c's), with c's state brightness: × 0.5 when
    disabled, × 1.2 while pressed, × 1.1 while hovered. */
juce::Colour getLookAndFeelColourForState (juce::Component& c, int colourId);

/** Fills path with a gradient from top at area's top-left to bottom at its bottom-left; nothing
    for an empty area, where the gradient would have no length. */
void fillVertically (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area, juce::Colour top,
    juce::Colour bottom, const juce::AffineTransform& transform = {});

/** Fills the ellipse of area with a gradient from top to bottom over it. */
void fillEllipseVertically (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom);

/** Fills the ellipse of area with a radial gradient from opaque black at its centre to transparent
    black at its left edge: the soft shadow under a knob. Nothing for an empty area. */
void fillShadowEllipse (juce::Graphics& g, juce::Rectangle<float> area);

/** The layout of a slider other than a plain linear one: the framework's for rotary and bar
    sliders, the whole bounds with no text box for the rest (two- and three-value sliders,
    increment buttons); nothing for LinearHorizontal and LinearVertical, which each skin lays out. */
std::optional<juce::Slider::SliderLayout> getLayoutUnlessLinear (
    juce::LookAndFeel_V4& lookAndFeel, juce::Slider& slider);

/** A bar slider: area filled in the background colour for its state and framed in its outline
    colour; without a text box also the value part of (x, y, width, height) up to sliderPos in the
    slider's own thumb colour, from the left of a horizontal bar or the bottom of a vertical one. */
void drawBar (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> area, int x, int y, int width, int height,
    float sliderPos);

/** Whether tick i of a scale of the given divisions is a major one: the first, the last when the
    divisions are a whole number, and the one at the proportion centre. */
bool isMajorTick (int i, float divisions, float centre);
} // namespace SkinDrawing
} // namespace velmarine_utilities
