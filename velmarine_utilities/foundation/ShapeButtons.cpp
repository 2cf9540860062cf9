/*
 * EmptyShapeButton draws one outline inside the same border on every side and passes each click's
 * modifier keys to onClickWithModifiers. ToggleShapeButton swaps between its off and on outlines
 * on every click and every state change, so the outline shown follows the toggle state.
 */
namespace velmarine_utilities
{
EmptyShapeButton::EmptyShapeButton()
    : juce::ShapeButton ({}, juce::Colours::black, juce::Colours::black, juce::Colours::black)
{
}

EmptyShapeButton::EmptyShapeButton (const juce::Path& shapeToUse, int borderSize)
    : EmptyShapeButton()
{
    // The button keeps its current size and the outline keeps its proportions, with no shadow; the
    // border is set on the next line.
    setShape (shapeToUse, false, true, false);
    setBorderSize (borderSize);
}

void EmptyShapeButton::setBorderSize (int newBorderSize)
{
    const juce::BorderSize<int> newBorder (newBorderSize);

    // An unchanged border returns here, so no repaint is made.
    if (newBorder == currentBorder)
        return;

    currentBorder = newBorder;
    juce::ShapeButton::setBorderSize (currentBorder);
    repaint();
}

void EmptyShapeButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (onClickWithModifiers)
        onClickWithModifiers (modifiers);
}

ToggleShapeButton::ToggleShapeButton (const juce::Path& offShapeToUse, const juce::Path& onShapeToUse)
    : offShape (offShapeToUse)
    , onShape (onShapeToUse)
{
    // The toggle state is still off here, so the off outline shows from the start.
    showShapeForState();
    setClickingTogglesState (true);
}

void ToggleShapeButton::clicked()
{
    showShapeForState();
}

void ToggleShapeButton::clicked (const juce::ModifierKeys& modifiers)
{
    showShapeForState();
    // The outline is swapped before the callback runs, so the callback sees the button already
    // drawn for its new state.
    EmptyShapeButton::clicked (modifiers);
}

void ToggleShapeButton::buttonStateChanged()
{
    showShapeForState();
}

void ToggleShapeButton::showShapeForState()
{
    setShape (getToggleState() ? onShape : offShape, false, true, false);
}
} // namespace velmarine_utilities
