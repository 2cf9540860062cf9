#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <array>
#include <unordered_set>

/** How many list types the side panel offers (productListType 0 to 4). */
inline constexpr int numberOfListTypes = 5;

/** Which products the lists of the signed-in view hold, for one moment of a VIEW tree: the list
    type, the hidden products, the switched-off categories and the search text. It reads the tree
    once, so that a rebuild or a count splits the hidden and disabled lists once, not per product.
    Message thread; make a new one after the VIEW tree changes. */
class ProductListFilter
{
public:
    explicit ProductListFilter (const juce::ValueTree& viewState);

    /** The VIEW tree's productListType as stored (0 when absent), also when it names no list. */
    int getListType() const noexcept { return listType; }

    /** True when the product's id is one of the hidden products (compared with letter case). */
    bool isHidden (const juce::ValueTree& product) const;

    /** True when the product is listed under the current list type: a hidden product only under
        "Hidden Products"; any other one when its name holds the search text (letter case
        ignored), one of its categories is switched on, and its versions suit the list type. */
    bool shouldShow (const juce::ValueTree& product) const;

    /** How many of the products each list type holds, by productListType: hidden ones count only
        under "Hidden Products", the others under each list their versions suit. Search and
        categories play no part. */
    std::array<int, numberOfListTypes> countListTypes (const juce::ValueTree& products) const;

    /** True when a product with these versions belongs to the list type (hidden or not). */
    static bool versionsSuitListType (int listTypeToTest, const velmarine_utilities::ProductVersions& versions);

private:
    bool isInEnabledCategory (const juce::ValueTree& product) const;

    int listType = 0;
    std::unordered_set<juce::String> hiddenIDs, disabledCategories;
    juce::String searchText;

    JUCE_DECLARE_NON_COPYABLE (ProductListFilter)
};
