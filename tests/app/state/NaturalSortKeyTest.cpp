/*
 * Checks that makeNaturalSortKey gives keys whose plain ordering matches
 * juce::String::compareNatural with letter case ignored. The check runs first on hand-picked
 * pairs, then on many random names. compareKeys reduces the key comparison to -1, 0 or 1, and sign
 * reduces compareNatural's result to the same range.
 */
#include "state/NaturalSortKey.h"

#include <gtest/gtest.h>

namespace
{
int sign (int value)
{
    // Each comparison is 1 or 0, so 5 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
    return (value > 0) - (value < 0);
}

int compareKeys (const juce::String& a, const juce::String& b)
{
    const auto ka = makeNaturalSortKey (a), kb = makeNaturalSortKey (b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}
} // namespace

TEST (NaturalSortKey, OrdersAsTheNaturalComparisonDoes)
{
    const std::pair<const char*, const char*> pairs[] = {
        { "item 9", "Item 10" },
        { "Alpha 2", "alpha 10" },
        { "alpha", "ALPHA" },
        { "a", "a " },
        { "a b", "ab" },
        { "a  b", "a b" },
        { "  a", "a" },
        { "a1", "ab" },
        { "a-", "a1" },
        { "a-", "a" },
        { "x07", "x7" },
        { "x007", "x07" },
        { "x0", "x00" },
        { "x012", "x1" },
        { "v1.10", "v1.9" },
        { "v1.10a", "v1.10b" },
        { "Zebra", "apple" },
        { "\xc3\xa9t\xc3\xa9", "Ete" },
        { "", "a" },
        { "", "" },
        { "100", "99" },
        { "12abc", "12abd" },
        { "Tape 2 Delay", "Tape 10 Delay" },
    };

    for (const auto& [first, second] : pairs)
    {
        const auto a = juce::String::fromUTF8 (first), b = juce::String::fromUTF8 (second);
        // Each pair is checked in both directions, so an ordering that is right only one way still
        // fails.
        EXPECT_EQ (compareKeys (a, b), sign (a.compareNatural (b, false))) << first << " / " << second;
        EXPECT_EQ (compareKeys (b, a), sign (b.compareNatural (a, false))) << second << " / " << first;
    }
}

TEST (NaturalSortKey, AgreesWithTheNaturalComparisonOnManyMadeUpNames)
{
    // Letters of both cases, a space, a tab, digits and punctuation; the fixed seed 42 gives the
    // same names on every run.
    const juce::String alphabet ("aAbB zZ09 10-._\t");
    juce::Random random (42);
    juce::StringArray names;

    for (int i = 0; i < 400; ++i)
    {
        juce::String name;

        // nextInt (9) gives lengths 0 to 8, so empty names occur too.
        for (int length = random.nextInt (9); --length >= 0;)
            name << alphabet[random.nextInt (alphabet.length())];

        names.add (name);
    }

    for (const auto& a : names)
        for (int i = 0; i < 40; ++i)
        {
            const auto& b = names[random.nextInt (names.size())];
            ASSERT_EQ (compareKeys (a, b), sign (a.compareNatural (b, false))) << "\"" << a << "\" / \"" << b << "\"";
        }
}
