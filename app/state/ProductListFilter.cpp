/*
 * Decides which products the signed-in view lists and how many each list holds, from a VIEW tree
 * read once in the constructor. The hidden IDs and disabled categories are parsed from their
 * joined string form into hash sets, so each per-product test is a lookup. shouldShow applies the
 * search, category and version tests for the chosen list; countListTypes looks only at hidden
 * state and versions.
 */
#include "state/ProductListFilter.h"

#include "state/Identifiers.h"
#include "state/ViewState.h"

using velmarine_utilities::DownloadsState;

namespace
{
std::unordered_set<juce::String> toSet (const juce::StringArray& items)
{
    return { items.begin(), items.end() };
}
} // namespace

ProductListFilter::ProductListFilter (const juce::ValueTree& viewState)
    : listType (viewState.getProperty (IDs::productListType, 0))
    , hiddenIDs (toSet (parseStringList (viewState[IDs::hiddenProductIDs].toString())))
    , disabledCategories (toSet (parseStringList (viewState[IDs::disabledCategories].toString())))
    , searchText (viewState[IDs::searchText].toString())
{
}

// An empty set is checked first, which skips reading the product's id.
bool ProductListFilter::isHidden (const juce::ValueTree& product) const
{
    return ! hiddenIDs.empty() && hiddenIDs.count (product[IDs::id].toString()) > 0;
}

bool ProductListFilter::shouldShow (const juce::ValueTree& product) const
{
    const bool hidden = isHidden (product);

    // The hidden list shows every hidden product, whatever the search text or categories.
    if (listType == (int) ProductListType::hidden)
        return hidden;

    // An empty search text matches every name.
    if (searchText.isNotEmpty() && ! product[IDs::name].toString().containsIgnoreCase (searchText))
        return false;

    if (hidden || ! isInEnabledCategory (product))
        return false;

    // Only the lists of installed or not installed products read the versions.
    const bool dependsOnVersions
        = listType >= (int) ProductListType::notInstalled && listType <= (int) ProductListType::installed;
    // A stored value outside 0 to 4, such as 7, needs no versions, so it shows every product that
    // passed the tests above, as "all" does.
    return ! dependsOnVersions || versionsSuitListType (listType, DownloadsState::getVersions (product));
}

std::array<int, numberOfListTypes> ProductListFilter::countListTypes (const juce::ValueTree& products) const
{
    std::array<int, numberOfListTypes> counts {};

    for (const auto& product : products)
    {
        if (isHidden (product))
        {
            ++counts[(size_t) ProductListType::hidden];
            continue;
        }

        const auto versions = DownloadsState::getVersions (product);

        // The loop stops before hidden, and type 0 always suits: a non-hidden installed product
        // with an update counts in all, availableUpdates and installed.
        for (int type = 0; type < (int) ProductListType::hidden; ++type)
            if (versionsSuitListType (type, versions))
                ++counts[(size_t) type];
    }

    return counts;
}

bool ProductListFilter::versionsSuitListType (int listTypeToTest, const velmarine_utilities::ProductVersions& versions)
{
    // A product counts as installed as soon as it has any downloaded version.
    const bool installed = versions.downloadedVersion.isNotEmpty();

    switch (listTypeToTest)
    {
        case (int) ProductListType::notInstalled:
            return ! installed;
        case (int) ProductListType::availableUpdates:
            return installed && DownloadsState::isUpdateAvailable (versions);
        case (int) ProductListType::installed:
            return installed;
        default:
            return true;
    }
}

bool ProductListFilter::isInEnabledCategory (const juce::ValueTree& product) const
{
    if (disabledCategories.empty())
        return true;

    // One enabled category is enough: a product in A and B still shows when only A is switched
    // off. A product with no categories is listed under "None".
    for (const auto& category : getProductCategories (product))
        if (disabledCategories.count (category) == 0)
            return true;

    return false;
}
