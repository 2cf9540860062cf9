#pragma once

namespace velmarine_utilities
{
/** Gives the window the X11 class, through the xprop tool. The work is posted to the message
    thread; the tool runs detached, so nothing waits for it. A window on the desktop is named to
    the tool by its X11 id, because the tool's search by name only reads Latin-1 titles and the
    framework writes its titles as UTF-8; any other window by its name. */
void updateXWindowClass (juce::DocumentWindow& window, const juce::String& windowClass);
} // namespace velmarine_utilities
