// The line parser over whatever a child process prints.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    const auto text = velmarine_fuzz::toText (data, size);
    const auto result = velmarine_utilities::NewLineParser::parse (text);

    // Lines hold no line ends, and lines plus the rest are the text without its line ends.
    juce::String joined;

    for (const auto& line : result.lines)
    {
        VELMARINE_FUZZ_CHECK (! line.containsAnyOf ("\r\n"));
        joined << line;
    }

    VELMARINE_FUZZ_CHECK (! result.remainder.containsAnyOf ("\r\n"));
    joined << result.remainder;
    VELMARINE_FUZZ_CHECK (joined == text.removeCharacters ("\r\n"));

    // Parsing the remainder again finds no line in it.
    VELMARINE_FUZZ_CHECK (velmarine_utilities::NewLineParser::parse (result.remainder).lines.isEmpty());
    return 0;
}
