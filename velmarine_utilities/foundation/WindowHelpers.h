#pragma once

namespace velmarine_utilities
{
/** A lock on the message thread for code that wants to touch message-thread objects from another
    thread. A thread pool job or juce::Thread gets a lock that gives up, ungained, when it is asked
    to exit; any other thread (one the framework did not start) gets a lock that waits until it is
    gained. The message thread itself needs none and gets null. */
std::unique_ptr<juce::MessageManagerLock> createMessageManagerLock();

/** True when the caller may go on: no lock was needed, or the lock was gained. */
bool lockWasGained (const std::unique_ptr<juce::MessageManagerLock>& lock);

/** Gives every pixel of an ARGB image the hue (only its fractional part counts), keeping its
    alpha; images of other formats are left as they are. */
void setImageHue (juce::Image& image, float hue);

/** Each record's `name` once, in order of first appearance. */
template <typename Record> juce::StringArray getDistinctNames (const std::vector<Record>& records)
{
    juce::StringArray names;

    for (const auto& record : records)
        names.addIfNotAlreadyThere (record.name);

    return names;
}

/** The text of each button of an array of button pointers, in order. */
template <typename ButtonArray> juce::StringArray getButtonTexts (const ButtonArray& buttons)
{
    juce::StringArray texts;

    for (const juce::Button* button : buttons)
        texts.add (button->getButtonText());

    return texts;
}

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
