#pragma once

namespace velmarine_utilities
{
/** Gives the top-level window carrying this window's name the X11 class, through the xprop tool.
    The work is posted to the message thread; the tool runs detached, so nothing waits for it. */
void updateXWindowClass (juce::DocumentWindow& window, const juce::String& windowClass);
} // namespace velmarine_utilities
