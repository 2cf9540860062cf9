/*
 * Polls the process's foreground state on a timer and calls the callback only when the state
 * differs from the last one seen.
 */
namespace velmarine_utilities
{
ProcessForegroundStateWatcher::ProcessForegroundStateWatcher()
    : wasForeground (juce::Process::isForegroundProcess())
{
}

void ProcessForegroundStateWatcher::setCallback (std::function<void (bool)> newCallback)
{
    callback = std::move (newCallback);
    // Resetting the baseline means a new callback hears only of changes made after it was set.
    wasForeground = juce::Process::isForegroundProcess();

    if (callback)
        startTimer (500);
    else
        stopTimer();
}

void ProcessForegroundStateWatcher::timerCallback()
{
    const auto isForeground = juce::Process::isForegroundProcess();

    if (isForeground == wasForeground)
        return;

    wasForeground = isForeground;

    if (callback)
        callback (isForeground);
}
} // namespace velmarine_utilities
