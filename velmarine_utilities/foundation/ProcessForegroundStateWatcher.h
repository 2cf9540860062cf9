#pragma once

namespace velmarine_utilities
{
/** Tells its callback, on the message thread, when this process enters or leaves the foreground;
    it polls twice a second while it has a callback. */
class ProcessForegroundStateWatcher : private juce::Timer
{
public:
    ProcessForegroundStateWatcher();

    /** Replaces the callback; an empty one stops the watching. */
    void setCallback (std::function<void (bool isForeground)> newCallback);

private:
    void timerCallback() override;

    std::function<void (bool)> callback;
    bool wasForeground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessForegroundStateWatcher)
};
} // namespace velmarine_utilities
