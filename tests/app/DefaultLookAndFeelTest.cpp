#include "DefaultLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** A window-level component that counts how often it was told its look changed. */
struct LookWatcher : public juce::Component
{
    LookWatcher() { addToDesktop (0); }
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (DefaultLookAndFeel, ComponentsThatOutliveItAreMovedToTheFrameworksLook)
{
    LookWatcher window;
    auto* framework = &window.getLookAndFeel();

    {
        DefaultLookAndFeel holder;
        holder.set (std::make_unique<juce::LookAndFeel_V4> (juce::LookAndFeel_V4::getLightColourScheme()));
        EXPECT_EQ (&window.getLookAndFeel(), holder.get());

        // Replacing it deletes the first one only after the second is the default.
        holder.set (std::make_unique<juce::LookAndFeel_V4> (juce::LookAndFeel_V4::getGreyColourScheme()));
        EXPECT_EQ (&window.getLookAndFeel(), holder.get());
        window.changes = 0;
    }

    // The window was told before the look it used went away, so nothing of it is kept.
    EXPECT_EQ (&window.getLookAndFeel(), framework);
    EXPECT_EQ (window.changes, 1);
}
