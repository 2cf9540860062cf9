/*
 * Sets a window's X11 class by running xprop from the message thread.
 */
namespace velmarine_utilities
{
void updateXWindowClass (juce::DocumentWindow& window, const juce::String& windowClass)
{
    // The safe pointer shows whether the window was deleted before the call runs; the name is
    // taken now, as a fallback.
    juce::MessageManager::callAsync (
        [safeWindow = juce::Component::SafePointer<juce::DocumentWindow> (&window), windowName = window.getName(),
            windowClass]
        {
            juce::StringArray arguments { "xprop", "-name", windowName };

            if (auto* peer = safeWindow != nullptr ? safeWindow->getPeer() : nullptr)
                arguments = { "xprop", "-id",
                    "0x" + juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle()) };

            arguments.addArray (juce::StringArray { "-f", "WM_CLASS", "8s", "-set", "WM_CLASS", windowClass });
            launchDetached (arguments);
        });
}
} // namespace velmarine_utilities
