#include <velmarine_utilities/velmarine_utilities.h>

#include <gtest/gtest.h>

namespace
{
const juce::String replacement = juce::String::fromUTF8 ("\xef\xbf\xbd");
} // namespace

TEST (ExternalText, MalformedUTF8BecomesReplacementCharacters)
{
    const std::pair<std::string, juce::String> cases[] = {
        { "plain text", "plain text" },
        { "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9",
            juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9") },
        // A sequence cut short by the end of the text, or by another character.
        { "cut\xdf", "cut" + replacement },
        { "cut\xe2\x82", "cut" + replacement + replacement },
        { "a\xe2"
          "b",
            "a" + replacement + "b" },
        // Stray continuation bytes and bytes that never start a sequence.
        { "\x80x\xbf", replacement + "x" + replacement },
        { "\xf8\xff", replacement + replacement },
        // Overlong forms, surrogates and values above U+10FFFF.
        { "\xc0\xaf", replacement + replacement },
        { "\xed\xa0\x80", replacement + replacement + replacement },
        { "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement },
        // A UTF-8 byte order mark is no part of the text; a zero byte ends it.
        { "\xef\xbb\xbfXML", "XML" },
        { std::string ("before\0after", 12), "before" },
        { "", "" },
    };

    for (const auto& [bytes, expected] : cases)
    {
        const auto text = velmarine_utilities::textFromBytes (bytes.data(), bytes.size());
        EXPECT_EQ (text, expected) << juce::String::toHexString (bytes.data(), (int) bytes.size());
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()));
    }
}

TEST (ExternalText, UTF16WithAByteOrderMarkIsReadAsUTF16)
{
    const char littleEndian[] = { '\xff', '\xfe', 'h', 0, 'i', 0 };
    EXPECT_EQ (velmarine_utilities::textFromBytes (littleEndian, sizeof (littleEndian)), "hi");
}

TEST (ExternalText, AWellFormedStringIsUnchanged)
{
    const auto text = juce::String::fromUTF8 ("na\xc3\xafve");
    EXPECT_EQ (velmarine_utilities::withValidUTF8 (text), text);
}
