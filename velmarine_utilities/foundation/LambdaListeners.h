/*
 * Adapters that let std::function members stand in for overriding juce::Timer and
 * juce::MouseListener: each override forwards its arguments to the matching public member and does
 * nothing when that member is empty, so only the handlers a caller assigns have any effect.
 */
#pragma once

namespace velmarine_utilities
{
/** A timer that calls a function; started and stopped through the juce::Timer interface. */
class LambdaTimer : public juce::Timer
{
public:
    explicit LambdaTimer (std::function<void()> callbackToUse)
        : callback (std::move (callbackToUse))
    {
    }

    // Runs on each timer tick; the empty check lets a timer keep running with no callback, or with
    // one cleared after construction.
    void timerCallback() override
    {
        if (callback != nullptr)
            callback();
    }

    /** Called on every tick; may be empty. */
    std::function<void()> callback;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LambdaTimer)
};

/** A mouse listener whose handlers are functions; an empty one ignores its event. Register it
    with juce::Component::addMouseListener. */
class LambdaMouseListener : public juce::MouseListener
{
public:
    LambdaMouseListener() = default;

    // Each handler is looked up at event time, so assigning or clearing one takes effect from the
    // next event.
    void mouseMove (const juce::MouseEvent& e) override { call (onMouseMove, e); }
    void mouseEnter (const juce::MouseEvent& e) override { call (onMouseEnter, e); }
    void mouseExit (const juce::MouseEvent& e) override { call (onMouseExit, e); }
    void mouseDown (const juce::MouseEvent& e) override { call (onMouseDown, e); }
    void mouseDrag (const juce::MouseEvent& e) override { call (onMouseDrag, e); }
    void mouseUp (const juce::MouseEvent& e) override { call (onMouseUp, e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { call (onMouseDoubleClick, e); }
    // The wheel details and the magnify factor are passed on unchanged as extra arguments.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        call (onMouseWheelMove, e, wheel);
    }
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override { call (onMouseMagnify, e, scaleFactor); }

    std::function<void (const juce::MouseEvent&)> onMouseMove;
    std::function<void (const juce::MouseEvent&)> onMouseEnter;
    std::function<void (const juce::MouseEvent&)> onMouseExit;
    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::function<void (const juce::MouseEvent&)> onMouseDrag;
    std::function<void (const juce::MouseEvent&)> onMouseUp;
    std::function<void (const juce::MouseEvent&)> onMouseDoubleClick;
    std::function<void (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onMouseWheelMove;
    std::function<void (const juce::MouseEvent&, float)> onMouseMagnify;

private:
    // One helper serves every handler signature: after the empty check, the arguments are
    // forwarded to the function as given.
    template <typename Function, typename... Args> static void call (const Function& function, Args&&... args)
    {
        if (function != nullptr)
            function (std::forward<Args> (args)...);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LambdaMouseListener)
};
} // namespace velmarine_utilities
