#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Makes sure no mouse click or key press waits in Xlib's queue for the next input.

    The framework (7.0.5) reads X events when the connection's socket turns readable. Some of its
    own calls outside that handler (its repaints look for their completion events, a mouse
    position query, a focus check) read whatever input has arrived into Xlib's queue on the way;
    the socket is then empty and the events stay unhandled until more input comes. A customer sees
    a typed letter or a click take effect only once the mouse moves. Every 50 ms this looks whether
    Xlib holds events and, when it does, sends the program an empty message through the server,
    whose arrival makes the framework handle everything queued before it.

    Message thread only; does nothing without an X display. */
class XEventWake : private juce::Timer
{
public:
    XEventWake();
    ~XEventWake() override;

    static constexpr int intervalMs = 50;

private:
    void timerCallback() override;

    unsigned long wakeAtom = 0;

    JUCE_DECLARE_NON_COPYABLE (XEventWake)
};
