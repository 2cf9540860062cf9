#include "XEventWake.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include "FrameworkX11.h"

namespace
{
/** A window that counts the close requests it gets, and knows whether it has painted since the
    window manager mapped it and made it active: until then, more events are on their way to it. */
struct CloseCountingWindow : public juce::DocumentWindow
{
    CloseCountingWindow()
        : juce::DocumentWindow ("X event wake", juce::Colours::black, allButtons, true)
    {
        setBounds (100, 100, 300, 200);
        setVisible (true);
    }

    void closeButtonPressed() override { ++closeRequests; }

    void broughtToFront() override
    {
        DocumentWindow::broughtToFront();
        mapped = true;
    }

    void activeWindowStatusChanged() override
    {
        DocumentWindow::activeWindowStatusChanged();
        paintedSinceActivation = false;
    }

    void paint (juce::Graphics& g) override
    {
        DocumentWindow::paint (g);
        paintedSinceActivation = isActiveWindow();
    }

    int closeRequests = 0;
    bool mapped = false;
    bool paintedSinceActivation = false;
};

/** True once nothing more is coming to the window: it is mapped, active and painted, no repaint
    waits, no paint awaits its completion, and neither Xlib's queue nor the connection holds an
    event. */
bool hasSettled (CloseCountingWindow& window, juce::ComponentPeer& peer)
{
    if (! window.mapped || ! window.paintedSinceActivation)
        return false;

    peer.performAnyPendingRepaintsNow();
    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem->getNumPaintsPendingForWindow ((::Window) peer.getNativeHandle()) > 0)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xPending (windowSystem->getDisplay()) == 0;
}

// The window manager's close request, sent through the server and read into Xlib's queue by a
// round trip outside the framework's input handler, as its repaints and queries do: the socket is
// empty again and nothing more arrives. True when the request waits in Xlib's queue.
bool strandCloseRequest (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    const auto& atoms = windowSystem->getAtoms();
    const auto window = (::Window) peer.getNativeHandle();

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = atoms.protocols;
    request.xclient.format = 32;
    request.xclient.data.l[0] = (long) atoms.protocolList[juce::XWindowSystemUtilities::Atoms::DELETE_WINDOW];
    request.xclient.data.l[1] = CurrentTime;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xSendEvent (display, window, False, NoEventMask, &request);
    x11->xSync (display, False);
    return x11->xEventsQueued (display, QueuedAlready) > 0;
}
} // namespace

TEST (XEventWake, InputAlreadyReadIntoXlibsQueueIsHandledWithoutMoreInput)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under scripts/with-own-display.sh)";

    CloseCountingWindow window;
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // From the start: the window's first paints, and the settling check itself, read events into
    // Xlib's queue too.
    const XEventWake wake;

    // Any event still on its way would make the framework read the socket and handle the request
    // without the wake.
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil (
        [&] { return hasSettled (window, *peer); }, velmarine_test::scaledForThisBuild (10000)))
        << "the window's own events were left in Xlib's queue";

    ASSERT_TRUE (strandCloseRequest (*peer));
    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return window.closeRequests == 1; }))
        << "the close request was left in Xlib's queue";
}
