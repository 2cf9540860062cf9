/*
 * Builds the left column from five list-type toggles, a search pane and a categories pane, all
 * reading and writing one shared VIEW tree. Clicking a button only writes its index to
 * productListType. The callback bound to that property turns the toggles and recounts, so any
 * writer of the property keeps the buttons in step. A listener on the products tree schedules one
 * asynchronous recount after download ends and version records.
 */
#include "panels/LeftSidePanel.h"

#include "panels/CategoriesPane.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"
#include "state/ProductListFilter.h"

namespace
{
// Indexed by productListType: entry n labels the button that writes n, and each string serves as
// both the button's name and its text.
constexpr const char* listTypeButtonTexts[numberOfListTypes]
    = { "All", "Not installed", "Available updates", "Installed products", "Hidden products" };

constexpr int rowHeight = 30;
constexpr int paneGap = 12;

using Track = juce::Grid::TrackInfo;
} // namespace

LeftSidePanel::LeftSidePanel (velmarine_utilities::DownloadsState& state, const juce::ValueTree& viewStateToUse)
    : downloadsState (state)
    , viewState (viewStateToUse)
{
    for (size_t type = 0; type < listTypeButtons.size(); ++type)
        listTypeButtons[type]
            = std::make_unique<juce::TextButton> (listTypeButtonTexts[type], listTypeButtonTexts[type]);

    searchPane = std::make_unique<SearchPane> (downloadsState, viewState);
    categoriesPane = std::make_unique<CategoriesPane> (downloadsState, viewState);

    // Defaults to 0 when the property is missing, so a fresh VIEW tree turns on the first button.
    productListTypeChangedCallback.value.referTo (
        juce::Value (new velmarine_utilities::ValueSourceWithDefault (viewState, IDs::productListType, nullptr, 0)));
    productListTypeChangedCallback.onValueChanged = [this] (juce::Value& value) { updateButtons (value.getValue()); };
    // Applies the starting state by hand; the callback covers later changes.
    updateButtons (productListTypeChangedCallback.value.getValue());

    addAndMakeVisible (softwareLabel);

    for (auto& button : listTypeButtons)
        addAndMakeVisible (*button);

    addAndMakeVisible (*searchPane);
    addAndMakeVisible (*categoriesPane);

    for (size_t type = 0; type < listTypeButtons.size(); ++type)
        listTypeButtons[type]->onClick
            = [this, type] { viewState.setProperty (IDs::productListType, (int) type, nullptr); };

    applyColours();
    // Listening starts last, once the buttons and the counts exist.
    downloadsState.products.addListener (this);
}

LeftSidePanel::~LeftSidePanel()
{
    downloadsState.products.removeListener (this);
}

void LeftSidePanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    namespace DownloadIDs = velmarine_utilities::DownloadIDs;

    const auto endOfDownload = tree.hasType (IDs::DOWNLOAD) && (property == IDs::status || property == IDs::error);
    const auto versionsRecorded = tree.hasType (IDs::PRODUCT)
        && (property == DownloadIDs::downloadedVersion || property == DownloadIDs::ignoredVersion);

    // Several such changes that arrive before the message loop turns again collapse into one
    // recount.
    if (endOfDownload || versionsRecorded)
        triggerAsyncUpdate();
}

void LeftSidePanel::handleAsyncUpdate()
{
    updateCounts();
}

void LeftSidePanel::updateButtons (int listType)
{
    for (size_t type = 0; type < listTypeButtons.size(); ++type)
        listTypeButtons[type]->setToggleState ((int) type == listType, juce::dontSendNotification);

    updateCounts();
}

void LeftSidePanel::updateCounts()
{
    // counts is indexed by list type, like the buttons; each count goes into its button's
    // properties rather than its text.
    const auto counts = ProductListFilter (viewState).countListTypes (downloadsState.products);

    for (size_t type = 0; type < listTypeButtons.size(); ++type)
        listTypeButtons[type]->getProperties().set (IDs::count, counts[type]);

    repaint();
}

void LeftSidePanel::applyColours()
{
    softwareLabel.setColour (juce::Label::textColourId, AppColours::white70);

    for (auto& button : listTypeButtons)
    {
        button->setColour (juce::TextButton::textColourOnId, AppColours::lightBlue);
        button->setColour (juce::TextButton::textColourOffId, AppColours::white40);
    }
}

void LeftSidePanel::lookAndFeelChanged()
{
    applyColours();
}

void LeftSidePanel::paint (juce::Graphics&) { }

void LeftSidePanel::resized()
{
    softwareLabel.setFont (softwareLabel.getFont().boldened());

    juce::Grid grid;
    grid.templateColumns = { Track (juce::Grid::Fr (1)) };
    grid.items.add (juce::GridItem (softwareLabel));

    for (auto& button : listTypeButtons)
        grid.items.add (juce::GridItem (*button));

    // Adds one 30-pixel row for each item so far: the heading and the five buttons, six rows and
    // 180 pixels.
    for (int row = 0; row < grid.items.size(); ++row)
        grid.templateRows.add (Track (juce::Grid::Px (rowHeight)));

    // Example: at a height of 600 the grid gets 576 after the 12-pixel insets. 180 go to the
    // buttons, 70 to search and the remaining 326 to the categories. The 12-pixel top margins
    // leave the search pane 58 pixels, enough for its 30 plus 24-pixel rows.
    grid.templateRows.add (Track (juce::Grid::Px (70)));
    grid.templateRows.add (Track (juce::Grid::Fr (1)));
    grid.items.add (juce::GridItem (*searchPane).withMargin ({ (float) paneGap, 0.0f, 0.0f, 0.0f }));
    grid.items.add (juce::GridItem (*categoriesPane).withMargin ({ (float) paneGap, 0.0f, 0.0f, 0.0f }));

    grid.performLayout (getLocalBounds().reduced (18, 12));
}

//==============================================================================
LeftSidePanel::SearchPane::SearchPane (velmarine_utilities::DownloadsState&, const juce::ValueTree& viewStateToUse)
    : viewState (viewStateToUse)
    , searchLabel ({}, "Search")
{
    addAndMakeVisible (searchLabel);
    addAndMakeVisible (searchEditor);

    // The search in force shows, also when the VIEW tree kept it from an earlier sign-in.
    searchEditor.setText (viewState[IDs::searchText].toString(), false);
    // Each change writes the whole text; setText above passed false, so loading the stored search
    // did not write it back.
    searchEditor.onTextChange = [this] { viewState.setProperty (IDs::searchText, searchEditor.getText(), nullptr); };

    searchLabel.setColour (juce::Label::textColourId, AppColours::white70);
}

void LeftSidePanel::SearchPane::lookAndFeelChanged()
{
    searchLabel.setColour (juce::Label::textColourId, AppColours::white70);
}

void LeftSidePanel::SearchPane::resized()
{
    searchLabel.setFont (searchLabel.getFont().boldened());

    juce::Grid grid;
    grid.templateColumns = { Track (juce::Grid::Fr (1)) };
    // A 30-pixel heading row over a 24-pixel editor, 54 pixels in all.
    grid.templateRows = { Track (juce::Grid::Px (rowHeight)), Track (juce::Grid::Px (24)) };
    grid.items = { juce::GridItem (searchLabel), juce::GridItem (searchEditor) };
    grid.performLayout (getLocalBounds());
}
