#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The lists the side panel chooses between, as stored in the VIEW tree's productListType. */
enum class ProductListType
{
    all = 0,
    notInstalled = 1,
    availableUpdates = 2,
    installed = 3,
    hidden = 4
};

/** The list a VIEW tree selects; an absent or unknown value selects all products. */
ProductListType getProductListType (const juce::ValueTree& viewState);

/** Writes a text list as one string, the form used by hiddenProductIDs, disabledCategories and a
    product's category: the items joined with "|". An item that is empty or holds "|" or a double
    quote is written in double quotes, a quote inside doubled, as the settings' version lists do,
    so that every item reads back unchanged. */
juce::String joinStringList (const juce::StringArray& items);

/** Reads a text list written by joinStringList; a "|" between double quotes does not split, and an
    item in double quotes loses them. The empty string is the empty list. */
juce::StringArray parseStringList (const juce::String& text);

/** The categories a product is listed under: its category list, or "None" when that is empty. */
juce::StringArray getProductCategories (const juce::ValueTree& product);

/** The category that stands for products without one. */
inline const juce::String noCategoryName { "None" };
