/*
 * Tests VersionRule::getNumber, which turns a version string of separated parts into one 64-bit
 * number whose order is the order of the versions.
 */
#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

using velmarine_utilities::VersionRule::getNumber;

namespace
{
struct Ordering
{
    const char* lower;
    const char* higher;
};

struct Equality
{
    const char* left;
    const char* right;
};
} // namespace

TEST (VersionRule, OrdersVersions)
{
    // Each part compares as a whole number up to 65535, so 1.300 is above 1.299. A later part
    // never outweighs an earlier one: 1.2.3.65535 is below 1.2.4.
    const Ordering cases[] = {
        { "1.2", "1.2.3" },
        { "12.0.2.9", "12.0.3" },
        { "2.0", "10.0" },
        { "", "0.0.0.1" },
        // Parts of 128 and more, and above 255, neither wrap nor carry into the part before.
        { "127.0", "128.0" },
        { "1.0", "127.0" },
        { "1.0", "128.0" },
        { "1.299", "1.300" },
        { "1.255", "1.299" },
        { "1.300", "2.44" },
        { "2023.12", "2024.1" },
        { "1.2.3.65535", "1.2.4" },
        { "1.40000", "1.50000" },
        { "1.2.3.32767", "1.2.3.65535" },
    };

    for (const auto& c : cases)
        EXPECT_LT (getNumber (c.lower), getNumber (c.higher)) << c.lower << " < " << c.higher;
}

TEST (VersionRule, ReadsPartsAsBefore)
{
    // Commas also separate parts, spaces are ignored and empty parts are skipped. Parts past the
    // fourth are dropped, missing parts count as 0, and a part that isn't a plain number,
    // including "v1" and "-3", reads as 0.
    const Equality cases[] = {
        { "1.2.3", "1,2,3" },
        { " 1 . 2 ", "1.2" },
        { "1..2", "1.2" },
        { "1.2.3.4.5", "1.2.3.4" },
        { "v1.2", "0.2" },
        { "1.x.3", "1.0.3" },
        { "1.2", "1.2.0.0" },
        { "-3.1", "0.1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getNumber (c.left), getNumber (c.right)) << c.left << " == " << c.right;

    EXPECT_EQ (getNumber (""), 0);
    // The 0 from "v1" takes the top 16 bits, and the 2 lands at bit 32. Each part has 16 bits, and
    // the first part starts at bit 48.
    EXPECT_EQ (getNumber ("v1.2"), juce::int64 (2) << 32);
    // A first part up to 32767 keeps the sign bit clear.
    EXPECT_GT (getNumber ("32767.65535.65535.65535"), 0) << "the largest version stays positive";
}

TEST (VersionRule, PartialNumbersUseTheLeadingParts)
{
    using velmarine_utilities::VersionRule::majorAndMinorParts;

    EXPECT_EQ (getNumber ("1.2.9", majorAndMinorParts), getNumber ("1.2", majorAndMinorParts));
    // With only the leading two parts, major is shifted by 16 and minor is added unshifted: 1.2.9
    // gives 65536 + 2 = 65538.
    EXPECT_EQ (getNumber ("1.2.9", majorAndMinorParts), (1 << 16) + 2);
    EXPECT_LT (getNumber ("1.255.9", majorAndMinorParts), getNumber ("1.300", majorAndMinorParts));
    EXPECT_EQ (getNumber ("", majorAndMinorParts), 0);
}
