namespace velmarine_utilities
{
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    // Wider than the parser's own test, which matches the exact letters only. Searched in the raw
    // bytes: a settings file holds long lists, which a search ignoring case walks slowly.
    const std::string_view bytes (text.toRawUTF8());
    const std::string_view keyword ("DOCTYPE");

    for (auto at = bytes.find ("<!"); at != std::string_view::npos; at = bytes.find ("<!", at + 2))
        if (bytes.size() - (at + 2) >= keyword.size()
            && strncasecmp (bytes.data() + at + 2, keyword.data(), keyword.size()) == 0)
            return {};

    return juce::parseXML (text);
}
} // namespace velmarine_utilities
