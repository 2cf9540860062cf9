#pragma once

namespace velmarine_utilities
{
/** A warning box that the library shows the customer: a title and a message, with the warning
    icon and the framework's default button. Every one goes through showAsync, so that all look
    alike and a test can watch what the customer was told. */
struct WarningBox
{
    juce::String title;
    juce::String message;

    /** Shows the box without waiting for the customer (message thread). */
    void showAsync() const;

    /** While one exists, its function hears of every warning box shown, just before the box
        appears (message thread). */
    class ScopedObserver
    {
    public:
        explicit ScopedObserver (std::function<void (const WarningBox&)> onBoxShown);
        ~ScopedObserver();

    private:
        std::function<void (const WarningBox&)> onShown;

        JUCE_DECLARE_NON_COPYABLE (ScopedObserver)
    };
};
} // namespace velmarine_utilities
