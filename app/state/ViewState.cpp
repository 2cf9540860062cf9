/*
 * Reads the selected list type with a fallback, and converts text lists to and from the single
 * strings that tree properties hold.
 */
#include "state/ViewState.h"

#include "state/Identifiers.h"

ProductListType getProductListType (const juce::ValueTree& viewState)
{
    const int value = viewState.getProperty (IDs::productListType, 0);
    // An absent value gives 0, and values such as -1 or 7 also fall back to all.
    return juce::isPositiveAndNotGreaterThan (value, (int) ProductListType::hidden) ? (ProductListType) value
                                                                                    : ProductListType::all;
}

namespace
{
constexpr auto separator = "|";
constexpr auto quote = "\"";

juce::String quotedItem (const juce::String& item)
{
    // Examples: a|b is written "a|b", x"y is written "x""y", and an empty item is written "" so
    // that it is not lost between separators.
    if (item.isNotEmpty() && ! item.containsAnyOf (juce::String (separator) + quote))
        return item;

    return quote + item.replace (quote, juce::String (quote) + quote) + quote;
}

juce::String unquotedItem (const juce::String& item)
{
    // An item shorter than two characters, or not wrapped in quotes, is returned unchanged.
    if (item.length() >= 2 && item.startsWith (quote) && item.endsWith (quote))
        return item.substring (1, item.length() - 1).replace (juce::String (quote) + quote, quote);

    return item;
}
} // namespace

juce::String joinStringList (const juce::StringArray& items)
{
    juce::StringArray quoted;
    quoted.ensureStorageAllocated (items.size());

    for (const auto& item : items)
        quoted.add (quotedItem (item));

    return quoted.joinIntoString (separator);
}

juce::StringArray parseStringList (const juce::String& text)
{
    // fromTokens does not split at a "|" inside quotes and keeps the quotes on the token;
    // unquotedItem then strips them and turns doubled quotes back into single ones.
    auto items = juce::StringArray::fromTokens (text, separator, quote);

    for (auto& item : items)
        item = unquotedItem (item);

    return items;
}

juce::StringArray getProductCategories (const juce::ValueTree& product)
{
    auto categories = parseStringList (product[IDs::category].toString());

    // A product with an empty category list is listed under "None".
    if (categories.isEmpty())
        categories.add (noCategoryName);

    return categories;
}
