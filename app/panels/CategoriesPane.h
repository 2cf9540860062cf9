#pragma once

#include "panels/LeftSidePanel.h"

#include <set>

/** The categories part of the side panel: one toggle per product category (products without one
    fall under "None"), on while the category is shown. A plain click switches one category on or
    off; a click with shift, ctrl or alt shows that category alone, or all again when it already
    was the only one shown. The switched-off names live in the VIEW tree's disabledCategories.

    The buttons are made from the products present at construction. Message thread only. */
class LeftSidePanel::CategoriesPane : public juce::Component
{
public:
    CategoriesPane (velmarine_utilities::DownloadsState& state, const juce::ValueTree& viewState);
    ~CategoriesPane() override;

    /** Makes one button per category of the products present now, in ascending order. */
    void refreshButtons();

    /** The category buttons, in ascending order of their names. */
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getButtons() const noexcept { return buttons; }

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void updateToggleStates();
    void categoryClicked (const juce::String& category, const std::set<juce::String>& allCategories);
    void toggleCategory (const juce::String& category);

    velmarine_utilities::DownloadsState downloadsState;
    juce::ValueTree viewState;
    velmarine_utilities::ValueChangedCallback disabledCategoriesChangedCallback;
    juce::Label categoriesLabel { {}, "Categories" };
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoriesPane)
};
