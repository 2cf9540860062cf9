#include "XEventWake.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include "FrameworkX11.h"

namespace
{
struct CloseCountingWindow : public juce::DocumentWindow
{
    CloseCountingWindow()
        : juce::DocumentWindow ("X event wake", juce::Colours::black, allButtons, true)
    {
        setBounds (100, 100, 300, 200);
        setVisible (true);
    }

    void closeButtonPressed() override { ++closeRequests; }

    int closeRequests = 0;
};

// The window manager's close request, sent through the server and read into Xlib's queue by a
// round trip outside the framework's input handler, as its repaints and queries do: the socket is
// empty again and nothing more arrives.
void strandCloseRequest (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();
    const auto& atoms = windowSystem->getAtoms();
    const auto window = (::Window) peer.getNativeHandle();

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = atoms.protocols;
    request.xclient.format = 32;
    request.xclient.data.l[0] = (long) atoms.protocolList[juce::XWindowSystemUtilities::Atoms::DELETE_WINDOW];
    request.xclient.data.l[1] = CurrentTime;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSendEvent (display, window, False, NoEventMask, &request);
    juce::X11Symbols::getInstance()->xSync (display, False);
}
} // namespace

TEST (XEventWake, InputAlreadyReadIntoXlibsQueueIsHandledWithoutMoreInput)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    CloseCountingWindow window;
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Whatever the new window's mapping and first paint bring in is handled before the request.
    velmarine_test::runMessageLoopFor (500);

    const XEventWake wake;
    strandCloseRequest (*peer);

    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return window.closeRequests == 1; }, 5000))
        << "the close request was left in Xlib's queue";
}
