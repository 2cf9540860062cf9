#pragma once

namespace velmarine_utilities
{
/** The Bass skin with a different knob: the track colour as a wedge over the sweep, a seven-lobed
    outline that turns with the value, a cap whose colour runs round its centre (computed pixel by
    pixel) and a black or white pointer. Everything else is BassLookAndFeel's. Message thread only. */
class Bass3LookAndFeel : public BassLookAndFeel
{
public:
    Bass3LookAndFeel() = default;
    ~Bass3LookAndFeel() override = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** The cap's gradient from area's top-left to its bottom-right: colour darkened at both ends
        with two bright bands of colour at 0.125 and 0.625, each flanked by a shade. */
    static juce::ColourGradient createKnobCapGradient (juce::Rectangle<int> area, juce::Colour colour);

    /** A fast approximation of (atan2 (dy, dx) + π) / 2π with y downwards: 0 and 1 to the left,
        0.25 up, 0.5 right, 0.75 down; no trigonometric call. */
    static float getAngleFraction (float dx, float dy);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bass3LookAndFeel)
};
} // namespace velmarine_utilities
