/*
 * Checks that getDistinctNames keeps the first record of each name, in order and case-sensitively
 * ("b" and "B" both stay), and that getButtonTexts returns every button's text in order, repeats
 * included.
 */
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_utilities;

TEST (NameHelpers, DistinctNamesAndButtonTextsKeepTheirOrder)
{
    struct Record
    {
        juce::String name;
        int size;
    };

    EXPECT_EQ (getDistinctNames (std::vector<Record> { { "b", 1 }, { "a", 2 }, { "b", 3 }, { "B", 4 } }),
        (juce::StringArray { "b", "a", "B" }));

    juce::TextButton first ("First"), second ("Second");
    EXPECT_EQ (getButtonTexts (juce::Array<juce::Button*> { &first, &second, &first }),
        (juce::StringArray { "First", "Second", "First" }));
}
