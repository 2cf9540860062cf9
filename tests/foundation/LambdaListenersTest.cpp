/*
 * Exercises the lambda-based timer and mouse listener wrappers. Both only call the std::function
 * members they were given, and both must tolerate having none.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using velmarine_utilities::LambdaMouseListener;
using velmarine_utilities::LambdaTimer;
using namespace velmarine_test;

TEST (LambdaTimer, CallsItsCallbackAndTicksHarmlesslyWithout)
{
    int ticks = 0;
    LambdaTimer counting ([&] { ++ticks; });
    // A timer built with an empty function must still tick without failing; the test only passes
    // if the counting timer keeps ticking alongside it.
    LambdaTimer empty ({});

    EXPECT_FALSE (counting.isTimerRunning()) << "not started by construction";

    counting.startTimer (10);
    empty.startTimer (10);
    // Timer callbacks arrive only while the message loop runs, so the loop is pumped until three
    // ticks have counted.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ticks >= 3; }));
}

TEST (LambdaMouseListener, CallsOnlyTheHandlersThatAreSet)
{
    juce::Component component;
    component.setBounds (0, 0, 100, 100);

    const auto now = juce::Time::getCurrentTime();
    // A synthetic event at (10, 10) with the component as both source and target, so the handler
    // can check which component it received.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, { 10.0f, 10.0f }, now, 1, false);

    LambdaMouseListener listener;
    std::vector<juce::String> calls;
    listener.onMouseUp = [&] (const juce::MouseEvent& e)
    {
        EXPECT_EQ (e.eventComponent, &component);
        calls.push_back ("up");
    };

    // Calls go through the base-class reference, so each virtual override is reached the way the
    // framework would reach it.
    juce::MouseListener& asListener = listener;
    asListener.mouseMove (event);
    asListener.mouseEnter (event);
    asListener.mouseExit (event);
    asListener.mouseDown (event);
    asListener.mouseDrag (event);
    asListener.mouseUp (event);
    asListener.mouseDoubleClick (event);
    asListener.mouseWheelMove (event, {});
    asListener.mouseMagnify (event, 2.0f);

    // Of the nine events, only mouseUp has a handler, so only "up" is logged.
    EXPECT_EQ (calls, std::vector<juce::String> { "up" });

    // A handler assigned later takes effect on the very next call and receives the scale argument
    // unchanged.
    listener.onMouseMagnify = [&] (const juce::MouseEvent&, float scale) { calls.push_back (juce::String (scale)); };
    asListener.mouseMagnify (event, 2.0f);
    EXPECT_EQ (calls, (std::vector<juce::String> { "up", "2" }));
}
