#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

using velmarine_utilities::parseUntrustedXml;

namespace
{
/** Whether the text parses, asked on a thread of its own with a generous deadline: the framework's
    parser loops for ever on some documents, and one that slips through again must fail the test
    rather than hang the run. Nothing when the deadline passes (the parse is left to run until the
    test process ends). */
std::optional<bool> parsesWithinDeadline (const char* text)
{
    auto outcome = std::make_shared<std::promise<bool>>();
    auto parsed = outcome->get_future();
    std::thread ([outcome, copy = juce::String (text)] { outcome->set_value (parseUntrustedXml (copy) != nullptr); })
        .detach();

    if (parsed.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
        return std::nullopt;

    return parsed.get();
}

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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parsesWithinDeadline (c.text), std::optional<bool> (c.parsed));
    }
}
} // namespace
