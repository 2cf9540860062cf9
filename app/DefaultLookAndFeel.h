#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Owns the look and feel that every component uses by default, and stops it being the default
    before it is destroyed, so that no component or window outlives it holding it. Message thread. */
class DefaultLookAndFeel
{
public:
    DefaultLookAndFeel() = default;
    ~DefaultLookAndFeel() { reset(); }

    /** Makes the look and feel the default of every component, replacing (and deleting) the
        previous one. */
    void set (std::unique_ptr<juce::LookAndFeel> newLookAndFeel)
    {
        reset();
        lookAndFeel = std::move (newLookAndFeel);
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    /** Puts the framework's own default back, then deletes the look and feel. */
    void reset()
    {
        if (lookAndFeel == nullptr)
            return;

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
    }

    juce::LookAndFeel* get() const noexcept { return lookAndFeel.get(); }

private:
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
