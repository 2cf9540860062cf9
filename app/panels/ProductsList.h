#pragma once

#include "engine/Downloader.h"
#include "engine/ProductImages.h"

/** The middle panel of the signed-in view: a title and one bulk action for the list type the side
    panel chose, over a tree view with one row per product that the VIEW tree's list type, hidden
    products, switched-off categories and search text let through. It follows those properties and
    rebuilds its rows whenever one changes (or productListType is announced).

    Message thread only. The list, its tree view and its items live together; the tree view makes
    each row's ProductItemComponent while the row is in view. The download state and the
    downloader must outlive the list. */
class ProductsList : public juce::Component
{
public:
    class ProductItemComponent;

    ProductsList (
        const juce::ValueTree& viewState, velmarine_utilities::DownloadsState& downloadsState, Downloader& downloader);
    ~ProductsList() override;

    /** Rebuilds the rows and the header for the VIEW tree as it is now, keeping the scroll place. */
    void refresh();

    /** How many times the rows have been built, construction included: each is a pass over every
        product. */
    int getNumberOfRebuilds() const noexcept { return rebuilds; }

    /** True when the product belongs in the list the VIEW tree selects. */
    static bool shouldShowProduct (const juce::ValueTree& product, const juce::ValueTree& viewState);

    /** The header button's action: starts a download of each listed product that has none queued
        or running (for "All", only of those with a newer version). */
    void startDownloadsOfListedProducts();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The invisible root of the tree: its children are the listed products. */
    class RootItem : public juce::TreeViewItem
    {
    public:
        RootItem (const juce::ValueTree& viewState, velmarine_utilities::DownloadsState& downloadsState,
            Downloader& downloader);

        bool mightContainSubItems() override;
        juce::String getUniqueName() const override;

        /** Replaces all rows by the products that pass the filter, in the list type's order. */
        void refreshItems();

    private:
        juce::ValueTree viewState;
        velmarine_utilities::DownloadsState& downloadsState;
        Downloader& downloader;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RootItem)
    };

    /** One product's row. */
    class DownloadItem : public juce::TreeViewItem
    {
    public:
        DownloadItem (const juce::ValueTree& product, const juce::ValueTree& viewState,
            velmarine_utilities::DownloadsState& downloadsState, Downloader& downloader);

        bool mightContainSubItems() override;
        juce::String getUniqueName() const override;
        int getItemHeight() const override;
        bool canBeSelected() const override;
        std::unique_ptr<juce::Component> createItemComponent() override;
        void paintItem (juce::Graphics& g, int width, int height) override;

        const juce::ValueTree product;

    private:
        // "row N: name | button text", for the end-to-end test to wait on what the row shows.
        void traceRow() const;

        juce::ValueTree viewState;
        velmarine_utilities::DownloadsState& downloadsState;
        Downloader& downloader;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadItem)
    };

    juce::TreeView& getTreeView() noexcept { return treeView; }
    juce::String getTitle() const { return headerLabel.getText(); }
    juce::TextButton& getHeaderButton() noexcept { return headerButton; }

private:
    juce::ValueTree viewState;
    velmarine_utilities::DownloadsState& downloadsState;
    juce::ValueTree products;
    Downloader& downloader;

    // The rows' picture runner stays while the list lives, so that rebuilding the rows (each
    // keystroke in the search box) neither stops it nor drops the pictures on their way.
    std::shared_ptr<ProductImageRunner> imageDownloader;

    juce::Label headerLabel;
    juce::TextButton headerButton { "Install All", "Install All" };
    RootItem rootItem;
    int rebuilds = 0;
    juce::TreeView treeView;
    velmarine_utilities::ValueChangedCallback productListTypeCallback, disabledCategoriesCallback, searchTextCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductsList)
};

/** The order of product names: natural order without regard to letter case, with a leading
    "Velmarine " left out, so that "Velmarine Alpha 2" sorts among the A's. Negative, zero or
    positive, as juce::ValueTree::sort's comparators give. */
int compareProductNames (const juce::ValueTree& first, const juce::ValueTree& second);

/** Puts the children of the products tree in compareProductNames order; products whose names
    compare equal keep their order. The same order as juce::ValueTree::sort with that comparison,
    but each name is read once and the children are moved once, so thousands of products take
    milliseconds rather than the framework's one move of a child per place. */
void sortProductsByName (juce::ValueTree& products);

/** A product's name as a row shows it: without a leading "Velmarine ". */
juce::String getProductDisplayName (const juce::ValueTree& product);
