/*
 * Splits text into lines at each line feed, carriage return, or carriage return followed by line
 * feed, and keeps the text after the last line end as the remainder. The unit test below feeds
 * text in pieces through a small accumulator. The accumulator puts each remainder in front of the
 * next piece and adds what is left as a last line on flush.
 */
namespace velmarine_utilities
{
NewLineParser::Result NewLineParser::parse (const juce::String& text)
{
    Result result;
    auto lineStart = text.getCharPointer();

    for (auto position = lineStart; ! position.isEmpty();)
    {
        // Taken before the advance, so the line stops just before its line-end character.
        const auto lineEnd = position;
        const auto character = position.getAndAdvance();

        if (character != '\n' && character != '\r')
            continue;

        result.lines.add (juce::String (lineStart, lineEnd));

        // The feed after a carriage return belongs to the same line end: without skipping it,
        // "a\r\nb" would give "a" and then an empty line before the remainder "b".
        if (character == '\r' && *position == '\n')
            ++position;

        lineStart = position;
    }

    // Empty when the text ends with a line end: "a\n" gives the line "a" and the remainder "".
    result.remainder = juce::String (lineStart);
    return result;
}

/** NewLineParser fed the way its callers feed it: piece by piece, then flushed. */
class NewLineParserTests : public juce::UnitTest
{
public:
    NewLineParserTests()
        : juce::UnitTest ("NewLineParser", "Velmarine")
    {
    }

    void runTest() override
    {
        const auto progressBefore
            = juce::String::fromUTF8 ("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96"
                                      "\x8c    | 62/100 [00:12<00:07,  5.02it/s]");
        const auto progressAfter
            = juce::String::fromUTF8 ("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96"
                                      "\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88| 100%");
        const auto progressText = progressBefore + "\r" + progressAfter;

        beginTest ("New lines in strings");
        // Character 13 is the carriage return that joins the two halves of the progress text.
        expectEquals (juce::String::charToString (13), juce::String ("\r"));
        expect (progressText.contains (juce::String::charToString (13)));
        expect (progressText.contains ("\r"));

        beginTest ("Parser new lines");
        {
            Accumulator accumulator;
            accumulator.feed (progressText);
            accumulator.flush();
            // The lone carriage return splits the text in two; the second line arrives only at
            // flush, because no line end follows it.
            expectEquals (accumulator.lines.size(), 2);
            expectEquals (accumulator.lines[0], progressBefore);
            expectEquals (accumulator.lines[1], progressAfter);
        }

        beginTest ("Parser block text");
        {
            Accumulator accumulator;
            accumulator.feed (
                "This is a larger block of text.\nIt contains new lines and line feeds.\rIt also contains "
                "both in the middle\r\nof a sentance.");
            accumulator.flush();
            // Three line ends (\n, \r and \r\n) give three complete lines, and the flushed rest
            // makes four.
            expectEquals (accumulator.lines.size(), 4);
        }

        beginTest ("Parser multiple parse calls");
        {
            Accumulator accumulator;
            accumulator.feed ("This is a larger block");
            accumulator.feed (" of text.\nIt contains new lines and line feeds.\rIt also ");
            accumulator.feed ("contains both in the middle\r\nof a sentance.");
            accumulator.flush();
            // The same text fed in three pieces must give the same four lines; lines that span
            // pieces come out whole through the buffer.
            expectEquals (accumulator.lines.size(), 4);
        }
    }

private:
    struct Accumulator
    {
        void feed (const juce::String& piece)
        {
            // The unfinished text left by the last feed goes first, so a line split across pieces
            // is parsed whole.
            auto result = NewLineParser::parse (buffer + piece);
            lines.addArray (result.lines);
            buffer = result.remainder;
        }

        void flush()
        {
            // The rest is added even when it is empty, so flushing after text that ends in a line
            // end adds an empty last line.
            lines.add (buffer);
            buffer.clear();
        }

        juce::StringArray lines;
        juce::String buffer;
    };
};

// Registers the test with the framework's list when the library's statics are made.
static NewLineParserTests newLineParserTests;
} // namespace velmarine_utilities
