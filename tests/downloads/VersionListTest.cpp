/*
 * Tests VersionList, which reads and writes a map of product ids to versions as text. Entries are
 * separated by whitespace, and each entry holds an id and a version separated by a pipe.
 */
#include <support/JucePrinters.h>
#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

namespace VersionList = velmarine_utilities::VersionList;

namespace
{
struct ReadCase
{
    const char* text;
    VersionList::Map expected;
};
} // namespace

TEST (VersionList, ReadsTextsAsWritten)
{
    // A later duplicate id wins. An entry without a pipe gets an empty version, and only the first
    // pipe splits, so "a|1|2" keeps "1|2". Each whitespace character separates entries, so \r\n or
    // two spaces leave an empty entry between them.
    const ReadCase cases[] = {
        { "", {} },
        { "a|1.0", { { "a", "1.0" } } },
        { "a|1.0 b|2.1", { { "a", "1.0" }, { "b", "2.1" } } },
        { "a|1.0\tb|2.1\nc|3", { { "a", "1.0" }, { "b", "2.1" }, { "c", "3" } } },
        { "a|1.0 a|1.1", { { "a", "1.1" } } },
        { "a", { { "a", "" } } },
        { "a|1|2", { { "a", "1|2" } } },
        { "a|1.0\r\nb|2", { { "a", "1.0" }, { "", "" }, { "b", "2" } } },
        { "a|1.0  b|2", { { "a", "1.0" }, { "", "" }, { "b", "2" } } },
        { "caf\xc3\xa9|1", { { "caf\xc3\xa9", "1" } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VersionList::fromText (juce::String::fromUTF8 (c.text)), c.expected) << c.text;
}

TEST (VersionList, WritesEntriesSeparatedBySingleSpaces)
{
    EXPECT_EQ (VersionList::toText ({}), "");
    EXPECT_EQ (VersionList::toText ({ { "a", "1.0" } }), "a|1.0");
    // An entry whose id and version are both empty is written as a lone pipe.
    EXPECT_EQ (VersionList::toText ({ { "", "" } }), "|");

    const auto text = VersionList::toText ({ { "a", "1.0" }, { "b", "2.1" } });
    // The order of the entries in the text is not fixed, so either order passes.
    EXPECT_TRUE (text == "a|1.0 b|2.1" || text == "b|2.1 a|1.0") << text;
}

TEST (VersionList, AnyIdAndVersionSurviveWritingAndReading)
{
    const VersionList::Map awkward {
        { "with space", "1.0 beta" },
        { "pipe|id", "2|3" },
        { "quote\"id", "\"4\"" },
        { "\"quoted\"", "5" },
        { "tab\tline\nfeed\r", "6" },
        { " leading", "trailing " },
        { "\"", "\"\"" },
        { "plain", "" },
        { "", "7" },
        { "\xc3\xa9 caf\xc3\xa9", "8" },
    };

    // Ids and versions holding separators, quotes, control characters or leading and trailing
    // spaces must read back as the same map, both all together and one entry at a time.
    EXPECT_EQ (VersionList::fromText (VersionList::toText (awkward)), awkward);

    for (const auto& entry : awkward)
    {
        const VersionList::Map single { entry };
        EXPECT_EQ (VersionList::fromText (VersionList::toText (single)), single) << entry.first;
    }
}
