/*
 * Tests updateXWindowClass. A fake xprop records the arguments it receives, which must be the
 * window name and class as separate arguments, including names taken from hostileNames. Under a
 * real X display, the function must set WM_CLASS both on another client's window, found by title,
 * and on the framework's own window, whose class is read back by window id. InjectionWitnessTest
 * supplies the anythingInjected() check run after each call.
 */
#include "support/FakeProgram.h"
#include "support/InjectionWitness.h"
#include "support/JucePrinters.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

using namespace velmarine_test;
using namespace velmarine_utilities;

using WindowHelpersTest = InjectionWitnessTest;

TEST_F (WindowHelpersTest, UpdateXWindowClassRunsXpropWithTheNamesAsArguments)
{
    // Covers plain names, a name with a version, and hostileNames paired in two different orders.
    for (const auto& [windowName, windowClass] : { std::pair<juce::String, juce::String> ("Main", "Tool"),
             { "Velmarine Download Manager v2.0.1", "Velmarine Download Manager" },
             { hostileNames[0], hostileNames[1] }, { hostileNames[3], hostileNames[2] } })
    {
        SCOPED_TRACE (windowName);
        // Created fresh for each case, so waitForFirstRun sees only this call's arguments.
        const FakeProgram xprop ("xprop");
        juce::DocumentWindow window (windowName, juce::Colours::black, 0, false);

        updateXWindowClass (window, windowClass);

        EXPECT_EQ (xprop.waitForFirstRun(),
            (juce::StringArray { "-name", windowName, "-f", "WM_CLASS", "8s", "-set", "WM_CLASS", windowClass }));
        EXPECT_FALSE (anythingInjected());
    }
}

TEST_F (WindowHelpersTest, UpdateXWindowClassSetsTheClassOfARealWindow)
{
    // The test is skipped rather than failed when no display is set.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under scripts/with-own-display.sh)";

    // The real window belongs to another X client: under Xvfb, without a window manager, the
    // framework cannot show windows of its own (it reads the manager's WM_STATE atom).
    const juce::String windowName ("Velmarine's $(window) v1");
    juce::ChildProcess logo;
    ASSERT_TRUE (logo.start (juce::StringArray { "xlogo", "-title", windowName }, 0));
    // Polls with xprop until the xlogo window with this title exists, so updateXWindowClass is not
    // called before it appears.
    const auto windowExists = [&] {
        return runTool (juce::StringArray { "xprop", "-name", windowName, "WM_NAME" }).has_value();
    };
    ASSERT_TRUE (runMessageLoopUntil (windowExists, 10000));

    juce::DocumentWindow window (windowName, juce::Colours::black, 0, false);
    updateXWindowClass (window, "Velmarine Download Manager");

    const auto readClass = [&] {
        return runTool (juce::StringArray { "xprop", "-name", windowName, "WM_CLASS" }).value_or ("(no answer)");
    };
    // Polls for up to 10 s until WM_CLASS contains the quoted class, and prints the last answer on
    // failure.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return readClass().contains ("\"Velmarine Download Manager\""); }, 10000))
        << readClass();
    EXPECT_FALSE (anythingInjected());
    // Ends xlogo and waits up to 5 s for it to exit, so no window is left for later tests.
    logo.kill();
    logo.waitForProcessToFinish (5000);
}

TEST_F (WindowHelpersTest, UpdateXWindowClassSetsTheClassOfTheFrameworksOwnWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under scripts/with-own-display.sh)";

    // The framework writes its titles as UTF-8, which the tool's search by name never finds.
    juce::DocumentWindow window ("Velmarine Download Manager v1.5.3", juce::Colours::black, 0, true);
    window.setBounds (0, 0, 200, 100);
    // The window must be shown so that it has a peer and a native handle.
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    // The native handle written in hex as xprop's -id expects, for example "0x" followed by the
    // handle's hex digits.
    const auto id = "0x" + juce::String::toHexString ((juce::pointer_sized_int) window.getPeer()->getNativeHandle());

    updateXWindowClass (window, "Velmarine Download Manager");

    // Reads by id, because a search by this window's title would not find it.
    const auto readClass = [&] {
        return runTool (juce::StringArray { "xprop", "-id", id, "WM_CLASS" }).value_or ("(no answer)");
    };
    EXPECT_TRUE (runMessageLoopUntil ([&] { return readClass().contains ("\"Velmarine Download Manager\""); }, 10000))
        << readClass();
}
