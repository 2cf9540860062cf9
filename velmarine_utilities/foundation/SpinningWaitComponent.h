#pragma once

namespace velmarine_utilities
{
/** Shows the look and feel's spinning wait animation, in one colour, while it is on screen. */
class SpinningWaitComponent : public juce::Component, public juce::Timer
{
public:
    explicit SpinningWaitComponent (juce::Colour colourToUse);

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpinningWaitComponent)
};
} // namespace velmarine_utilities
