#include "support/JucePrinters.h"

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
        EXPECT_EQ (parseUntrustedXml (c.text) != nullptr, c.parsed);
    }
}
} // namespace
