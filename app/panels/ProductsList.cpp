/*
 * Builds the product list panel from the VIEW tree and the products tree. The constructor binds
 * three VIEW properties so that any change calls refresh, which rebuilds the root item's rows
 * through the filter, puts back the saved openness and scroll state and sets the header's texts.
 * RootItem::refreshItems filters and sorts the products and makes one DownloadItem per product.
 * Each DownloadItem sizes its row from the expanded flag, the description and the DOWNLOAD child,
 * and makes the ProductItemComponent when the tree view asks for it. The free functions drop a
 * leading "Velmarine " from names and order products naturally by name.
 */
#include "panels/ProductsList.h"

#include "StartupTrace.h"
#include "engine/ProductDownloads.h"
#include "panels/ProductItemComponent.h"
#include "state/Identifiers.h"
#include "state/NaturalSortKey.h"
#include "state/ProductListFilter.h"
#include "state/ViewState.h"

using velmarine_utilities::DownloadsState;

namespace
{
// The trailing space is part of the prefix, so a product named just "Velmarine" keeps its whole
// name.
const juce::String velmarinePrefix { "Velmarine " };

struct ListTypeTexts
{
    const char* title;
    const char* buttonText;
};

// By productListType; any other value shows no title and no button text.
constexpr ListTypeTexts listTypeTexts[] = {
    { "All", "Install/Update New" },
    { "Not Installed", "Install All" },
    { "Available Updates", "Update All" },
    { "Installed Products", "Reinstall All" },
    { "Hidden Products", "Install All" },
};

ListTypeTexts getListTypeTexts (int listType)
{
    // Indexed by productListType: 4 gives the "Hidden Products" texts, while 5 or -1 fall through
    // to the empty pair.
    if (juce::isPositiveAndBelow (listType, (int) std::size (listTypeTexts)))
        return listTypeTexts[listType];

    return { "", "" };
}

// 0: installed with a newer version waiting; 1: installed, the newer version ignored; 2: not
// installed; 3: nothing newer.
int getUpdateRank (const velmarine_utilities::ProductVersions& versions)
{
    if (! DownloadsState::isUpdateAvailable (versions))
        return 3;

    // An empty downloaded version means not installed, so the ignored check below is only reached
    // for installed products.
    if (versions.downloadedVersion.isEmpty())
        return 2;

    return DownloadsState::isUpdateIgnored (versions) ? 1 : 0;
}

// A listed product with what its ordering needs, read once per rebuild rather than per comparison.
struct ListedProduct
{
    juce::ValueTree product;
    std::u32string nameKey;
    // Stays 0 for every product unless the list type is "All", so the sort then goes by name
    // alone.
    int rank = 0;
};

constexpr int collapsedRowHeight = 40;
// Added to a row's height while its product has a DOWNLOAD child, expanded or not.
constexpr int progressStripHeight = 20;
} // namespace

//==============================================================================
ProductsList::ProductsList (const juce::ValueTree& viewStateToUse, DownloadsState& state, Downloader& downloaderToUse)
    : viewState (viewStateToUse)
    , downloadsState (state)
    , products (state.products)
    , downloader (downloaderToUse)
    , imageDownloader (ProductImageRunner::getShared())
    , rootItem (viewState, downloadsState, downloader)
{
    addAndMakeVisible (headerLabel);
    addAndMakeVisible (headerButton);
    headerButton.onClick = [this] { startDownloadsOfListedProducts(); };

    treeView.setRootItem (&rootItem);
    treeView.setRootItemVisible (false);
    treeView.setOpenCloseButtonsVisible (false);
    // Keeps the vertical scroll bar showing even when every row fits.
    treeView.getViewport()->getVerticalScrollBar().setAutoHide (false);
    addAndMakeVisible (treeView);

    // Each callback's Value reads the VIEW property through a source that yields the default while
    // the property is missing, and any change to it calls refresh.
    const auto bind = [this] (velmarine_utilities::ValueChangedCallback& callback, const juce::Identifier& property,
                          const juce::var& defaultValue)
    {
        callback.value.referTo (
            juce::Value (new velmarine_utilities::ValueSourceWithDefault (viewState, property, nullptr, defaultValue)));
        callback.onValueChanged = [this] (juce::Value&) { refresh(); };
    };

    // Default 0 is the "All" entry of the texts table.
    bind (productListTypeCallback, IDs::productListType, 0);
    bind (disabledCategoriesCallback, IDs::disabledCategories, juce::String());
    bind (searchTextCallback, IDs::searchText, juce::String());

    // First build, counted in rebuilds like every later one.
    refresh();
}

ProductsList::~ProductsList()
{
    // Detaches the root item so the tree view no longer points at it while the members are
    // destroyed.
    treeView.setRootItem (nullptr);
    StartupTrace::show (StartupTrace::productList, "gone");
}

void ProductsList::refresh()
{
    // Saved before the rebuild, scroll position included, because clearing the sub-items discards
    // it; rows are matched again by their unique names, the product ids.
    const auto openness = treeView.getOpennessState (true);
    rootItem.refreshItems();
    ++rebuilds;

    const auto texts = getListTypeTexts (viewState.getProperty (IDs::productListType, 0));

    if (openness != nullptr)
        treeView.restoreOpennessState (*openness, true);

    headerLabel.setText (texts.title, juce::dontSendNotification);
    headerButton.setButtonText (texts.buttonText);
    // The button's new text changes its width and so the header layout.
    resized();
    repaint();
}

bool ProductsList::shouldShowProduct (const juce::ValueTree& product, const juce::ValueTree& viewStateToTest)
{
    return ProductListFilter (viewStateToTest).shouldShow (product);
}

void ProductsList::startDownloadsOfListedProducts()
{
    const ProductListFilter filter (viewState);
    // Under "All" the button only starts products that have a newer version.
    const bool onlyUpdates = filter.getListType() == (int) ProductListType::all;

    // In tree order, as the downloads then run one after another.
    for (auto product : downloadsState.products)
    {
        // Skips products whose download is already under way, so pressing twice queues nothing
        // twice.
        if (! filter.shouldShow (product) || isDownloadUnderWay (product.getChildWithName (IDs::DOWNLOAD)))
            continue;

        if (onlyUpdates && ! DownloadsState::isUpdateAvailable (DownloadsState::getVersions (product)))
            continue;

        downloadProduct (downloader, downloadsState, product);
    }
}

void ProductsList::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::SidePanel::backgroundColour);
    g.fillAll (background.withMultipliedAlpha (0.5f));

    if (StartupTrace::isEnabled())
        StartupTrace::show (StartupTrace::productList, juce::String (treeView.getNumRowsInTree()) + " rows");

    // The message is drawn over the tree view's area, 10 px below its top.
    if (treeView.getNumRowsInTree() == 0)
    {
        g.setColour (findColour (juce::Label::textColourId));
        g.drawText ("No matching items", treeView.getBounds().reduced (4, 10), juce::Justification::centredTop, true);
    }
}

void ProductsList::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto headerHeight = juce::jmin (50, height);
    // With a full 50 px header the button and label are 30 px tall, starting 10 px down.
    const auto lineHeight = juce::jmax (0, headerHeight - 20);

    headerButton.setBounds (0, 10, width, lineHeight);
    // Laid out at full width first so that the text-fitting width is measured at the right height;
    // then right-aligned with a 12 px margin. Example: width 400 and a 120 px button gives x 268
    // and a 280 px label.
    headerButton.changeWidthToFitText();
    const auto buttonWidth = juce::jmin (headerButton.getWidth(), width);
    headerButton.setBounds (width - buttonWidth - 12, 10, buttonWidth, lineHeight);

    headerLabel.setFont (juce::Font ((float) headerHeight * 0.6f));
    headerLabel.setBounds (0, 10, juce::jmax (0, width - buttonWidth), lineHeight);

    treeView.setBounds (0, headerHeight, width, height - headerHeight);
}

//==============================================================================
ProductsList::RootItem::RootItem (const juce::ValueTree& viewStateToUse, DownloadsState& state, Downloader& d)
    : viewState (viewStateToUse)
    , downloadsState (state)
    , downloader (d)
{
}

bool ProductsList::RootItem::mightContainSubItems()
{
    // True whenever any product exists, even if the filter lets none through.
    return downloadsState.products.getNumChildren() > 0;
}

juce::String ProductsList::RootItem::getUniqueName() const
{
    // A fixed name keeps the saved openness state's keys stable across rebuilds.
    return "ROOT";
}

void ProductsList::RootItem::refreshItems()
{
    // Deletes the previous DownloadItems, and with them any row components the tree view made for
    // them.
    clearSubItems();

    const ProductListFilter filter (viewState);
    const bool byUpdateRank = filter.getListType() == (int) ProductListType::all;

    std::vector<ListedProduct> listed;
    listed.reserve ((size_t) downloadsState.products.getNumChildren());

    // Name key and rank are read once per product here, not inside the sort's comparisons.
    for (const auto& product : downloadsState.products)
        if (filter.shouldShow (product))
            listed.push_back ({ product, makeNaturalSortKey (product[IDs::name].toString()),
                byUpdateRank ? getUpdateRank (DownloadsState::getVersions (product)) : 0 });

    // By name in natural order, without regard to case; products whose names compare equal end in
    // no particular order.
    std::sort (listed.begin(), listed.end(),
        [] (const ListedProduct& a, const ListedProduct& b)
        { return a.rank != b.rank ? a.rank < b.rank : a.nameKey < b.nameKey; });

    // -1 appends, so the rows follow the sorted order.
    for (const auto& entry : listed)
        addSubItem (new DownloadItem (entry.product, viewState, downloadsState, downloader), -1);
}

//==============================================================================
ProductsList::DownloadItem::DownloadItem (
    const juce::ValueTree& productToShow, const juce::ValueTree& viewStateToUse, DownloadsState& state, Downloader& d)
    : product (productToShow)
    , viewState (viewStateToUse)
    , downloadsState (state)
    , downloader (d)
{
}

bool ProductsList::DownloadItem::mightContainSubItems()
{
    return false;
}

juce::String ProductsList::DownloadItem::getUniqueName() const
{
    // The product id lets the openness state restored in refresh find the same rows after a
    // rebuild.
    return product[IDs::id].toString();
}

int ProductsList::DownloadItem::getItemHeight() const
{
    // Collapsed rows, and every row before the view has a width, are 40 px. Expanded, the
    // description is wrapped at 13 pt to the view width less 140 px. Example: 32 px of text gives
    // 86, or 106 while a DOWNLOAD child exists.
    auto height = collapsedRowHeight;

    if (auto* view = getOwnerView(); view != nullptr && view->getWidth() != 0 && (bool) product[IDs::expanded])
    {
        juce::GlyphArrangement description;
        description.addJustifiedText (juce::Font (13.0f), product[IDs::description].toString(), 0.0f, 0.0f,
            (float) (view->getWidth() - 40 - 100), juce::Justification::centredLeft);
        height = juce::roundToInt (description.getBoundingBox (0, description.getNumGlyphs(), true).getHeight()) + 54;
    }

    if (product.getChildWithName (IDs::DOWNLOAD).isValid())
        height += progressStripHeight;

    return height;
}

bool ProductsList::DownloadItem::canBeSelected() const
{
    return false;
}

std::unique_ptr<juce::Component> ProductsList::DownloadItem::createItemComponent()
{
    // The tree view owns the returned component and deletes it when the row leaves view or its
    // item is deleted.
    return std::make_unique<ProductItemComponent> (product, downloadsState, downloader, viewState);
}

void ProductsList::DownloadItem::paintItem (juce::Graphics& g, int width, int height)
{
    StartupTrace::mark (StartupTrace::productsListed);

    if (StartupTrace::isEnabled())
        traceRow();

    // Row numbers start at 0, so the first, third and later odd rows get the full panel colour,
    // and the rest show the list's half-alpha fill.
    if (auto* view = getOwnerView(); view != nullptr && getRowNumberInTree() % 2 == 0)
    {
        g.setColour (view->findColour (juce::SidePanel::backgroundColour));
        g.fillRect (0, 0, width, height);
    }
}

void ProductsList::DownloadItem::traceRow() const
{
    // The tree view holds the row's component inside one of its own.
    auto* view = getOwnerView();
    // The holder is null while the row is out of view; the button text then stays empty.
    auto* holder = view != nullptr ? view->getItemComponent (this) : nullptr;
    juce::String buttonText;

    for (auto* child : holder != nullptr ? holder->getChildren() : juce::Array<juce::Component*>())
        if (auto* row = dynamic_cast<ProductItemComponent*> (child))
            buttonText = row->getActionButton().getButtonText();

    StartupTrace::show (
        "row " + juce::String (getRowNumberInTree() + 1), getProductDisplayName (product) + " | " + buttonText);
}

//==============================================================================
juce::String getProductDisplayName (const juce::ValueTree& product)
{
    const auto name = product[IDs::name].toString();
    // "Velmarine Alpha 2" becomes "Alpha 2"; names without the exact prefix are returned as they
    // are.
    return name.startsWith (velmarinePrefix) ? name.fromFirstOccurrenceOf (velmarinePrefix, false, false) : name;
}

int compareProductNames (const juce::ValueTree& first, const juce::ValueTree& second)
{
    // false makes the natural comparison ignore letter case.
    return getProductDisplayName (first).compareNatural (getProductDisplayName (second), false);
}

void sortProductsByName (juce::ValueTree& products)
{
    struct NamedProduct
    {
        std::u32string nameKey;
        juce::ValueTree product;
    };

    std::vector<NamedProduct> sorted;
    sorted.reserve ((size_t) products.getNumChildren());

    for (const auto& product : products)
        sorted.push_back ({ makeNaturalSortKey (getProductDisplayName (product)), product });

    // stable_sort keeps products whose keys are equal in their current tree order.
    std::stable_sort (sorted.begin(), sorted.end(),
        [] (const NamedProduct& a, const NamedProduct& b) { return a.nameKey < b.nameKey; });

    bool inOrder = true;

    // Stops at the first child out of place; when none is, the tree is left untouched and its
    // listeners hear nothing.
    for (int i = 0; inOrder && i < (int) sorted.size(); ++i)
        inOrder = products.getChild (i) == sorted[(size_t) i].product;

    if (inOrder)
        return;

    // Taken out and put back in order: every child moves once.
    products.removeAllChildren (nullptr);

    for (const auto& entry : sorted)
        products.appendChild (entry.product, nullptr);
}
