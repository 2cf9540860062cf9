#pragma once

namespace velmarine_utilities
{
/** The Bass skin with a lighter knob cap and a tapered needle for a pointer: the outline of two
    circles joined by their outer common tangents, turned to the knob's angle. Everything else is
    BassLookAndFeel's. Message thread only. */
class Bass2LookAndFeel : public BassLookAndFeel
{
public:
    Bass2LookAndFeel() = default;
    ~Bass2LookAndFeel() override = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** The needle pointing straight up from a rounded end of the given radius about base to a
        rounded tip of the given radius about tip; empty when the two circles have no outer
        tangents (one inside the other, or both collapsed onto one point). */
    static juce::Path createNeedle (juce::Point<float> base, float baseRadius, juce::Point<float> tip, float tipRadius);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bass2LookAndFeel)
};
} // namespace velmarine_utilities
