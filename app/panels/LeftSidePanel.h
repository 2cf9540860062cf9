#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The column at the left of the signed-in view: the five list types with how many products each
    holds, the search box and the categories. It writes the VIEW tree's productListType and
    searchText (its categories pane writes disabledCategories); the product list follows them.

    The counts are worked out at construction, whenever productListType is announced, and after a
    product's download or installation ends (once for changes that come together); they take the
    hidden products into account but not the search or the categories. Message thread only; the
    download state must outlive the panel. */
class LeftSidePanel : public juce::Component, private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    class SearchPane;
    class CategoriesPane;

    LeftSidePanel (velmarine_utilities::DownloadsState& state, const juce::ValueTree& viewState);
    ~LeftSidePanel() override;

    /** Turns on the button of the list type (none for a value out of range), then counts again. */
    void updateButtons (int listType);

    /** Counts the products of each list type into its button's count property. */
    void updateCounts();

    /** The list-type buttons, in productListType order. */
    juce::TextButton& getListTypeButton (int listType) { return *listTypeButtons[(size_t) listType]; }
    SearchPane& getSearchPane() noexcept { return *searchPane; }
    CategoriesPane& getCategoriesPane() noexcept { return *categoriesPane; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The "Search" heading and the search box, which writes its whole text to searchText on every
        change. It starts with the search in force. */
    class SearchPane : public juce::Component
    {
    public:
        SearchPane (velmarine_utilities::DownloadsState& state, const juce::ValueTree& viewState);

        juce::TextEditor& getEditor() noexcept { return searchEditor; }

        void lookAndFeelChanged() override;
        void resized() override;

    private:
        juce::ValueTree viewState;
        juce::Label searchLabel;
        juce::TextEditor searchEditor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchPane)
    };

private:
    void applyColours();

    /** An end of a download or installation (its status or error), or a product's recorded
        versions, changes what the list types hold. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void handleAsyncUpdate() override;

    velmarine_utilities::DownloadsState& downloadsState;
    juce::ValueTree viewState;
    juce::Label softwareLabel { {}, "Software" };
    std::array<std::unique_ptr<juce::TextButton>, 5> listTypeButtons;
    std::unique_ptr<SearchPane> searchPane;
    std::unique_ptr<CategoriesPane> categoriesPane;
    velmarine_utilities::ValueChangedCallback productListTypeChangedCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeftSidePanel)
};
