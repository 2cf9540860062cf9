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
        { nested ("<a>", "</a>", limit - 1).replace ("><", "><a/><"), true },
        { nested ("<a>", "</a>", limit).replace ("><", "><a/><"), false },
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

namespace
{
/** How deeply the parser called itself for this element: text does not count. */
int levelsOf (const juce::XmlElement& element)
{
    int deepestChild = 0;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepestChild = juce::jmax (deepestChild, levelsOf (*child));

    return 1 + deepestChild;
}

/** A document of random pieces around a random walk of open and close tags, some of them hidden
    where the parser does not look for tags: in attribute values, comments and character data. */
juce::String makeTangledDocument (juce::Random& random)
{
    static const char* const hiding[]
        = { R"( x="<a>")", R"( y='</a>')", R"( z="/>")", R"( q='"<a>"')", R"( e="&amp;&lt;a&gt;")" };
    static const char* const between[]
        = { "<!-- <a> -->", "<![CDATA[<a></a>]]>", "text &amp; more", "<b/>", "<b x='>'/>", " \t\n", "\xe3\x80\x80" };
    juce::String text (random.nextBool() ? "<?xml version=\"1.0\"?>" : "");
    text << "<r>";
    const auto openWeight = 3 + random.nextInt (4);
    int open = 0;

    for (int step = 0; step < 400; ++step)
    {
        const auto choice = random.nextInt (openWeight + 4);

        if (choice < openWeight)
        {
            const auto empty = random.nextInt (8) == 0;
            text << "<a" << (random.nextBool() ? hiding[random.nextInt (juce::numElementsInArray (hiding))] : "")
                 << (empty ? "/>" : ">");
            open += empty ? 0 : 1;
        }
        else if (choice < openWeight + 3 && open > 0)
        {
            text << "</a>";
            --open;
        }
        else
        {
            text << between[random.nextInt (juce::numElementsInArray (between))];
        }
    }

    return velmarine_utilities::withValidUTF8 (text + juce::String::repeatedString ("</a>", open) + "</r>");
}
} // namespace

// However the tags are dressed, a document the parser reads deeper than the limit is refused, and
// a shallower one is read.
TEST (UntrustedXml, TheNestingCountFollowsTheParser)
{
    juce::Random random (20261212);
    int deep = 0, shallow = 0;

    for (int i = 0; i < 3000; ++i)
    {
        const auto text = makeTangledDocument (random);

        const auto parsed = juce::parseXML (text);

        if (parsed == nullptr)
            continue;

        const auto levels = levelsOf (*parsed);
        (levels > velmarine_utilities::maximumUntrustedNesting ? deep : shallow)++;
        EXPECT_EQ (parseUntrustedXml (text) != nullptr, levels <= velmarine_utilities::maximumUntrustedNesting)
            << levels << " levels: " << text.substring (0, 200);
    }

    EXPECT_GT (deep, 20);
    EXPECT_GT (shallow, 20);
}
