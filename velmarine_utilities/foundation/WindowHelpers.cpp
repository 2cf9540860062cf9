namespace velmarine_utilities
{
void updateXWindowClass (juce::DocumentWindow& window, const juce::String& windowClass)
{
    juce::MessageManager::callAsync (
        [windowName = window.getName(), windowClass] {
            launchDetached ({ "xprop", "-name", windowName, "-f", "WM_CLASS", "8s", "-set", "WM_CLASS", windowClass });
        });
}
} // namespace velmarine_utilities
