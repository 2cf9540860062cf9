#include "XEventWake.h"

#include "FrameworkX11.h"

namespace juce
{
// The framework's hidden message window; its input handler drops events sent to it unread.
extern ::Window juce_messageWindowHandle;
} // namespace juce

XEventWake::XEventWake()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        wakeAtom = juce::X11Symbols::getInstance()->xInternAtom (display, "VELMARINE_WAKE", False);
    }

    startTimer (intervalMs);
}

XEventWake::~XEventWake() = default;

void XEventWake::timerCallback()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // Counts only what Xlib already holds: no request goes to the server.
    if (x11->xEventsQueued (display, QueuedAlready) <= 0)
        return;

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.message_type = wakeAtom;
    wake.xclient.format = 32;
    x11->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    x11->xFlush (display);
}
