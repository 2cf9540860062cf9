#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using velmarine_utilities::parseUntrustedXml;

namespace
{
TEST (UntrustedXml, DocumentsDeclaringADocumentTypeAreRefusedUnparsed)
{
    struct Case
    {
        const char* text;
        bool parsed;
    };

    const Case cases[] = {
        { R"(<TOKEN token="abc"/>)", true },
        { R"(<?xml version="1.0" encoding="UTF-8"?><STATUS status="true"/>)", true },
        { R"(<PRODUCTS><PRODUCT id="a" name="DOCTYPE"/></PRODUCTS>)", true },
        { "not XML", false },
        { R"(<!DOCTYPE TOKEN [<!ENTITY t "stolen">]><TOKEN token="&t;"/>)", false },
        { R"(<?xml version="1.0"?>  <!DOCTYPE TOKEN SYSTEM "file:///etc/passwd"><TOKEN/>)", false },
        { R"(<!doctype token><TOKEN/>)", false },
        // Two levels of ten references: enough to crash the parser or keep it busy for minutes.
        { R"(<!DOCTYPE T [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><T v="&b;"/>)", false },
        // A processing instruction followed by text inside an element keeps the parser looping for
        // ever; found by fuzzing the account's answers.
        { "<E><?x?>a</E>", false },
        { "<E<?<???\x08>>>>>>>~>>><???>>>>>\x08>>", false },
        { "  <?xml version=\"1.0\"?>\r\n<SETTINGS/>", true },
        // The parser reads past the end of a text ending inside a character reference; found by
        // fuzzing the account's answers.
        { "<T>&#x4", false },
        { "<T v=\"&#x", false },
        { "<T>&#65</T>", false },
        { R"(<T v="&#x41;&#65;">&amp;&#X4a;</T>)", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The parser has looped for ever on such documents: a regression must fail, not hang.
        const auto parsed = velmarine_test::callWithDeadline (
            [text = juce::String (c.text)] { return parseUntrustedXml (text) != nullptr; });
        EXPECT_EQ (parsed, std::optional<bool> (c.parsed));
    }
}
} // namespace

namespace
{
juce::String nested (const juce::String& open, const juce::String& close, int levels)
{
    return juce::String::repeatedString (open, levels) + juce::String::repeatedString (close, levels);
}

// The parser calls itself once for every level and runs out of stack on a few tens of kilobytes;
// the depth is counted as the parser reads the document, whatever hides a tag from a plain search.
TEST (UntrustedXml, DocumentsNestedTooDeepAreRefusedUnparsed)
{
    using velmarine_utilities::maximumUntrustedNesting;
    const auto limit = maximumUntrustedNesting;

    const std::pair<juce::String, bool> cases[] = {
        { nested ("<a>", "</a>", limit), true },
        { nested ("<a>", "</a>", limit + 1), false },
        { juce::String::repeatedString ("<a>", 20000), false },
        { "<r>" + juce::String::repeatedString ("<a/>", 20000) + "</r>", true },
        { "<r>" + juce::String::repeatedString ("<a b='1'></a>", 2000) + "</r>", true },
        { nested (R"(<a x=">" y='/>'>)", "</a>", limit + 1), false },
        { nested (R"(<a x="</a>">)", "</a>", limit + 1), false },
        { nested ("<a><!-- </a> -->", "</a>", limit + 1), false },
        { nested ("<a><![CDATA[</a>]]>", "</a>", limit + 1), false },
        { nested ("< a >", "</a>", limit + 1), false },
        { nested ("<a>text &amp; &lt;/a&gt; ", "</a>", limit + 1), false },
        { R"(<a x="<b><b><b>"/>)", true },
        // An entity the parser does not know runs its reading on to the next semicolon.
        { R"(<a x="&nbsp"><a><a>;"/>)", false },
        { "<T>&nbsp;</T>", false },
        { R"(<T a="&AMP;&quot;&apos;&gt;">&lt;&#x41;</T>)", true },
    };

    for (const auto& [text, parsed] : cases)
        EXPECT_EQ (parseUntrustedXml (text) != nullptr, parsed) << text.substring (0, 80);
}
} // namespace
