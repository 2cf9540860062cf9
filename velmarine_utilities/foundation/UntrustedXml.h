#pragma once

namespace velmarine_utilities
{
/** Parses XML that came from outside this process (a server's answer, a file others could have
    written), refusing any text that holds a document type declaration: the framework's parser
    expands the entities such a declaration defines without limit, so a few hundred bytes can
    crash it or keep it busy for minutes. Null when the text is refused or is not XML. Any thread. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
} // namespace velmarine_utilities
