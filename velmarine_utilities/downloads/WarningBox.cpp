/*
 * Shows every warning box and first tells each registered observer about it. The observers live in
 * one static list that holds pointers to their own function members, and the list is touched only
 * on the message thread.
 */
namespace velmarine_utilities
{
namespace
{
// Message thread only, like the boxes themselves.
juce::Array<std::function<void (const WarningBox&)>*>& getWarningBoxObservers()
{
    static juce::Array<std::function<void (const WarningBox&)>*> observers;
    return observers;
}
} // namespace

void WarningBox::showAsync() const
{
    JUCE_ASSERT_MESSAGE_THREAD

    for (auto* observer : getWarningBoxObservers())
        (*observer) (*this);

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

// The list keeps the address of `onShown`, so an observer stays in place and cannot be copied
// while it is registered.
WarningBox::ScopedObserver::ScopedObserver (std::function<void (const WarningBox&)> onBoxShown)
    : onShown (std::move (onBoxShown))
{
    JUCE_ASSERT_MESSAGE_THREAD
    getWarningBoxObservers().add (&onShown);
}

WarningBox::ScopedObserver::~ScopedObserver()
{
    JUCE_ASSERT_MESSAGE_THREAD
    getWarningBoxObservers().removeFirstMatchingValue (&onShown);
}
} // namespace velmarine_utilities
