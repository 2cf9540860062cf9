namespace velmarine_utilities
{
SpinningWaitComponent::SpinningWaitComponent (juce::Colour colourToUse)
    : colour (colourToUse)
{
    startTimerHz (25);
}

void SpinningWaitComponent::paint (juce::Graphics& g)
{
    getLookAndFeel().drawSpinningWaitAnimation (g, colour, 0, 0, getWidth(), getHeight());
}

void SpinningWaitComponent::timerCallback()
{
    // Each repaint draws the frame for the current time; hidden spinners cost nothing.
    if (isShowing())
        repaint();
}
} // namespace velmarine_utilities
