namespace velmarine_utilities
{
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    // Wider than the parser's own test, which matches the exact letters only.
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    return juce::parseXML (text);
}
} // namespace velmarine_utilities
