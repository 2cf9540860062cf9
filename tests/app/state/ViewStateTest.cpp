/*
 * Checks the view-state helpers. These read the product list type from a view tree, split and join
 * bar-separated string lists with quoting, and read a product's categories. SharedPtrWrapper,
 * which keeps a shared_ptr in a ValueTree property, is tested as well. Each test runs a table of
 * inputs and expected results, printing the input on a failure.
 */
#include "support/JucePrinters.h"

#include "state/ViewState.h"
#include "state/Identifiers.h"
#include "state/SharedPtrWrapper.h"

#include <gtest/gtest.h>

TEST (ViewState, ProductListTypeReadsEachStoredValueAndFallsBackToAll)
{
    // Stored values 0 to 4 map in order to the five types; a missing property, 5 and -1 all fall
    // back to all.
    const std::pair<juce::var, ProductListType> cases[] = {
        { juce::var(), ProductListType::all },
        { 0, ProductListType::all },
        { 1, ProductListType::notInstalled },
        { 2, ProductListType::availableUpdates },
        { 3, ProductListType::installed },
        { 4, ProductListType::hidden },
        { 5, ProductListType::all },
        { -1, ProductListType::all },
    };

    for (const auto& [stored, expected] : cases)
    {
        juce::ValueTree view (IDs::VIEW);

        // A void entry stands for a view with no productListType property at all.
        if (! stored.isVoid())
            view.setProperty (IDs::productListType, stored, nullptr);

        EXPECT_EQ (getProductListType (view), expected) << stored.toString();
    }
}

TEST (ViewState, StringListsSplitAtBarsOutsideQuotes)
{
    // Empty text gives no items rather than one empty item; empty fields between or after bars are
    // kept; a bar inside quotes stays in the item and the quotes are dropped.
    const std::pair<juce::String, juce::StringArray> cases[] = {
        { "", {} },
        { "VMKeelEQ", { "VMKeelEQ" } },
        { "VMKeelEQ|QVRQuorelle", { "VMKeelEQ", "QVRQuorelle" } },
        { "a||b", { "a", "", "b" } },
        { "Effects|", { "Effects", "" } },
        { "\"Reverb|Delay\"|Synth", { "Reverb|Delay", "Synth" } },
    };

    for (const auto& [text, items] : cases)
        EXPECT_EQ (parseStringList (text), items) << text;

    EXPECT_EQ (joinStringList ({ "VMKeelEQ", "QVRQuorelle" }), "VMKeelEQ|QVRQuorelle");
}

TEST (ViewState, EveryItemReadsBackAsItWasWritten)
{
    // Items holding bars, quotes or nothing must survive a join and a parse unchanged; a list of
    // one empty item must join to something other than the empty text, since that parses to no
    // items.
    const juce::StringArray lists[] = {
        { "VMKeelEQ", "QVRQuorelle" },
        { "a|b", "c" },
        { "12\" Vinyl", "Effects" },
        { "\"quoted\"", "x\"|\"y", "\"" },
        { "" },
        { "", "B" },
    };

    for (const auto& items : lists)
        EXPECT_EQ (parseStringList (joinStringList (items)), items) << joinStringList (items);
}

TEST (ViewState, HiddenIdentifiersMatchWithLetterCase)
{
    const auto hidden = parseStringList ("VMKeelEQ|QVRQuorelle");
    EXPECT_TRUE (hidden.contains ("VMKeelEQ"));
    EXPECT_TRUE (hidden.contains ("QVRQuorelle"));
    EXPECT_FALSE (hidden.contains ("vmkeeleq"));
    // The empty text parses to no items, so not even the empty string is contained.
    EXPECT_FALSE (parseStringList ("").contains (""));
}

TEST (ViewState, ProductWithoutCategoryCountsAsNone)
{
    // A missing or empty category reads as the single category None; bars split several
    // categories.
    const std::pair<juce::var, juce::StringArray> cases[] = {
        { juce::var(), { "None" } },
        { "", { "None" } },
        { "Effects", { "Effects" } },
        { "Effects|Synths", { "Effects", "Synths" } },
    };

    for (const auto& [category, expected] : cases)
    {
        juce::ValueTree product (IDs::PRODUCT);

        if (! category.isVoid())
            product.setProperty (IDs::category, category, nullptr);

        EXPECT_EQ (getProductCategories (product), expected) << category.toString();
    }
}

TEST (SharedPtrWrapper, TreePropertyKeepsTheObjectAndReadsBackOnlyItsOwnType)
{
    // use_count goes from 1 to 2 while the tree holds the handle, and back to 1 once the property
    // is overwritten.
    auto handle = std::make_shared<int> (7);
    juce::ValueTree download (IDs::DOWNLOAD);
    download.setProperty (IDs::task, SharedPtrWrapper<int>::toVar (handle), nullptr);
    EXPECT_EQ (handle.use_count(), 2);

    EXPECT_EQ (SharedPtrWrapper<int>::fromVar (download[IDs::task]), handle);
    // A read as another element type, or of a property never set, gives nullptr.
    EXPECT_EQ (SharedPtrWrapper<double>::fromVar (download[IDs::task]), nullptr);
    EXPECT_EQ (SharedPtrWrapper<int>::fromVar (download[IDs::file]), nullptr);

    download.setProperty (IDs::task, "not a handle", nullptr);
    EXPECT_EQ (SharedPtrWrapper<int>::fromVar (download[IDs::task]), nullptr);
    EXPECT_EQ (handle.use_count(), 1);
}
