#pragma once

namespace velmarine_utilities
{
/** Splits text that arrives in pieces (a child process's output, a console progress display that
    rewrites its line with carriage returns) into complete lines and the unfinished rest. The
    caller prepends the rest to the next piece and parses again. */
struct NewLineParser
{
    struct Result
    {
        /** The complete lines, in order, without their line ends; empty lines are kept. */
        juce::StringArray lines;

        /** The text after the last line end. */
        juce::String remainder;
    };

    /** A line feed, a carriage return, or a carriage return followed by a line feed ends a line. */
    static Result parse (const juce::String& text);
};
} // namespace velmarine_utilities
