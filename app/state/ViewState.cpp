#include "state/ViewState.h"

#include "state/Identifiers.h"

ProductListType getProductListType (const juce::ValueTree& viewState)
{
    const int value = viewState.getProperty (IDs::productListType, 0);
    return juce::isPositiveAndNotGreaterThan (value, (int) ProductListType::hidden) ? (ProductListType) value
                                                                                    : ProductListType::all;
}

juce::String joinStringList (const juce::StringArray& items)
{
    return items.joinIntoString ("|");
}

juce::StringArray parseStringList (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, "|", "\"");
}

juce::StringArray getProductCategories (const juce::ValueTree& product)
{
    auto categories = parseStringList (product[IDs::category].toString());

    if (categories.isEmpty())
        categories.add (noCategoryName);

    return categories;
}
