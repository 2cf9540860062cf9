/*
 * Tests NewLineParser::parse, which splits text into the complete lines it ends and the
 * unterminated remainder, through the framework's own unit-test runner as well.
 */
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

using velmarine_utilities::NewLineParser;

TEST (NewLineParser, SplitsCompleteLinesFromTheRest)
{
    struct Case
    {
        juce::String text;
        juce::StringArray lines;
        juce::String remainder;
    };

    // Multi-byte UTF-8 text; the last case shows that lineSeparator does not end a line and is
    // kept in the remainder.
    const auto accented = juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x96\x88");
    const auto lineSeparator = juce::String::fromUTF8 ("\xe2\x80\xa8");

    // CR, LF and CRLF each end one line. For example, "\r\r\n\n" gives three empty lines: CR, then
    // CRLF, then LF.
    for (const auto& c : { Case { "a\nb", juce::StringArray ("a"), "b" },
             Case { "a\r\nb\rc\n", juce::StringArray { "a", "b", "c" }, "" },
             Case { "\n\n", juce::StringArray { "", "" }, "" }, Case { "no line end", {}, "no line end" },
             Case { "", {}, "" }, Case { "\r\r\n\n", juce::StringArray { "", "", "" }, "" },
             Case { accented + "\r\n" + accented + lineSeparator, juce::StringArray (accented),
                 accented + lineSeparator } })
    {
        // CR and LF are made visible so that a failing case can be identified in the test output.
        SCOPED_TRACE (c.text.replace ("\r", "<CR>").replace ("\n", "<LF>").toStdString());
        const auto result = NewLineParser::parse (c.text);
        EXPECT_EQ (result.lines, c.lines);
        EXPECT_EQ (result.remainder, c.remainder);
    }
}

// A CR at the end of one piece closes the line straight away, so an LF at the start of the next
// piece makes an extra empty line instead of joining the CR as CRLF.
TEST (NewLineParser, CarriageReturnEndingAPieceEndsItsLineAtOnce)
{
    const auto first = NewLineParser::parse ("x\r");
    EXPECT_EQ (first.lines, juce::StringArray ("x"));
    EXPECT_EQ (first.remainder, "");

    const auto second = NewLineParser::parse (first.remainder + "\ny");
    EXPECT_EQ (second.lines, juce::StringArray (""));
    EXPECT_EQ (second.remainder, "y");
}

TEST (NewLineParser, ItsFrameworkUnitTestRunsUnderVelmarine)
{
    juce::UnitTestRunner runner;
    // Failures are counted instead of triggering an assertion, so the count below can report them.
    runner.setAssertOnFailure (false);
    runner.runTestsInCategory ("Velmarine");

    juce::StringArray names;
    int failures = 0;

    for (int i = 0; i < runner.getNumResults(); ++i)
    {
        // Results are named "unitTestName/subcategoryName", the form the expectation below looks
        // for.
        names.add (runner.getResult (i)->unitTestName + "/" + runner.getResult (i)->subcategoryName);
        failures += runner.getResult (i)->failures;
    }

    EXPECT_TRUE (names.contains ("NewLineParser/Parser multiple parse calls")) << names.joinIntoString (", ");
    EXPECT_EQ (failures, 0);
}
