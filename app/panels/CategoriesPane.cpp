/*
 * Builds one toggle per distinct product category and keeps each toggle's state in step with the
 * view tree's disabledCategories list. Clicks never set toggles directly: they rewrite that
 * property, and the value callback set up in the constructor calls updateToggleStates on every
 * change. resized lays out the label plus one row for each button that exists, so refreshButtons
 * has to run before it is worth laying out.
 */
#include "panels/CategoriesPane.h"

#include "state/AppColours.h"
#include "state/Identifiers.h"
#include "state/ViewState.h"

namespace
{
// Each grid row, the label's included, is this many pixels tall.
constexpr int rowHeight = 30;

// Any of these keys turns a click into "show only this one".
bool isModifierHeld (const juce::ModifierKeys& modifiers)
{
    return modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown();
}
} // namespace

LeftSidePanel::CategoriesPane::CategoriesPane (
    velmarine_utilities::DownloadsState& state, const juce::ValueTree& viewStateToUse)
    : downloadsState (state)
    , viewState (viewStateToUse)
{
    // Watches disabledCategories through a value that reads as an empty string while the property
    // is absent, so any change, made here or elsewhere, re-syncs the toggles.
    disabledCategoriesChangedCallback.value.referTo (juce::Value (
        new velmarine_utilities::ValueSourceWithDefault (viewState, IDs::disabledCategories, nullptr, juce::String())));
    disabledCategoriesChangedCallback.onValueChanged = [this] (juce::Value&) { updateToggleStates(); };

    addAndMakeVisible (categoriesLabel);
    refreshButtons();
    categoriesLabel.setColour (juce::Label::textColourId, AppColours::white70);
}

LeftSidePanel::CategoriesPane::~CategoriesPane() = default;

void LeftSidePanel::CategoriesPane::refreshButtons()
{
    buttons.clear();

    // A std::set drops names repeated across products and keeps them in ascending order, which
    // fixes the order of the buttons.
    std::set<juce::String> categories;

    for (const auto& product : downloadsState.products)
        for (const auto& category : getProductCategories (product))
            categories.insert (category);

    for (const auto& category : categories)
    {
        auto button = std::make_unique<juce::ToggleButton> (category);
        // Each click handler keeps its own copy of the set as it was at this refresh.
        button->onClick = [this, category, categories] { categoryClicked (category, categories); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    updateToggleStates();
    resized();
}

void LeftSidePanel::CategoriesPane::updateToggleStates()
{
    const auto disabled = parseStringList (viewState[IDs::disabledCategories].toString());

    for (auto& button : buttons)
        button->setToggleState (! disabled.contains (button->getButtonText()), juce::dontSendNotification);
}

void LeftSidePanel::CategoriesPane::categoryClicked (
    const juce::String& category, const std::set<juce::String>& allCategories)
{
    // A ToggleButton has already flipped its own state when onClick runs, so the count below sees
    // the states after the click.
    if (! isModifierHeld (juce::ModifierKeys::currentModifiers))
    {
        toggleCategory (category);
        return;
    }

    // With A, B and C all shown, a modified click on B leaves two toggles on, so every name is
    // disabled and B is then switched back: only B shows. A second modified click turns B off and
    // leaves no toggle on while B is not in the list, so the property is cleared and all show
    // again.
    const auto shownCount
        = std::count_if (buttons.begin(), buttons.end(), [] (const auto& button) { return button->getToggleState(); });
    const auto disabled = parseStringList (viewState[IDs::disabledCategories].toString());

    // It was the only one shown and the click has just turned it off: show them all again.
    if (! disabled.contains (category) && shownCount == 0)
    {
        viewState.setProperty (IDs::disabledCategories, juce::String(), nullptr);
        return;
    }

    juce::StringArray everyCategory;

    for (const auto& name : allCategories)
        everyCategory.add (name);

    viewState.setProperty (IDs::disabledCategories, joinStringList (everyCategory), nullptr);
    toggleCategory (category);
}

void LeftSidePanel::CategoriesPane::toggleCategory (const juce::String& category)
{
    auto disabled = parseStringList (viewState[IDs::disabledCategories].toString());

    if (disabled.contains (category))
        disabled.removeString (category);
    else
        disabled.add (category);

    viewState.setProperty (IDs::disabledCategories, joinStringList (disabled), nullptr);
}

void LeftSidePanel::CategoriesPane::lookAndFeelChanged()
{
    categoriesLabel.setColour (juce::Label::textColourId, AppColours::white70);
}

void LeftSidePanel::CategoriesPane::resized()
{
    categoriesLabel.setFont (categoriesLabel.getFont().boldened());

    juce::Grid grid;
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.items.add (juce::GridItem (categoriesLabel));

    for (auto& button : buttons)
        grid.items.add (juce::GridItem (*button));

    for (int row = 0; row < grid.items.size(); ++row)
        grid.templateRows.add (juce::Grid::TrackInfo (juce::Grid::Px (rowHeight)));

    grid.performLayout (getLocalBounds());
}
