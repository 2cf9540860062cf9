#pragma once

namespace velmarine_utilities
{
/** An icon button: a juce::ShapeButton drawn from one outline inside a border, black until its
    colours are set, whose click callback also receives the modifier keys. */
class EmptyShapeButton : public juce::ShapeButton
{
public:
    /** No shape yet, no border. */
    EmptyShapeButton();

    /** The outline keeps its proportions inside a border of borderSize pixels on every side. */
    EmptyShapeButton (const juce::Path& shapeToUse, int borderSize);

    /** Gives every side this border; a border equal to the current one changes nothing. */
    void setBorderSize (int newBorderSize);

    /** Called on each click with the modifier keys held; onClick and the listeners follow. */
    std::function<void (const juce::ModifierKeys&)> onClickWithModifiers;

protected:
    using juce::ShapeButton::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    juce::BorderSize<int> currentBorder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyShapeButton)
};

/** An EmptyShapeButton that toggles when clicked and shows one outline while off and another
    while on, however its state changes. */
class ToggleShapeButton : public EmptyShapeButton
{
public:
    ToggleShapeButton (const juce::Path& offShape, const juce::Path& onShape);

protected:
    void clicked() override;
    void clicked (const juce::ModifierKeys& modifiers) override;
    void buttonStateChanged() override;

private:
    void showShapeForState();

    juce::Path offShape, onShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleShapeButton)
};
} // namespace velmarine_utilities
