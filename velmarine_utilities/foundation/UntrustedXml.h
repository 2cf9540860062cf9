#pragma once

namespace velmarine_utilities
{
/** How deep elements, trees and arrays read from outside may nest: far deeper than any document
    or saved state of ours, far shallower than what runs the framework's recursive readers (and
    whoever walks the result) out of stack. */
constexpr int maximumUntrustedNesting = 64;

/** Parses XML that came from outside this process (a server's answer, a file others could have
    written), refusing any text that holds a document type declaration: the framework's parser
    expands the entities such a declaration defines without limit, so a few hundred bytes can
    crash it or keep it busy for minutes. Also refused: elements nested deeper than
    maximumUntrustedNesting (the parser calls itself once a level and runs out of stack on a few
    tens of kilobytes), references to entities other than the five XML predefines, and the
    constructs on which the parser is known to loop or read past the text's end. Null when the
    text is refused or is not XML. Any thread. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
} // namespace velmarine_utilities
