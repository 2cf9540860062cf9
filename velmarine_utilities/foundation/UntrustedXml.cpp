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

    // A processing instruction inside an element, followed by text, sends the framework's parser
    // round one loop for ever. Our documents hold none but the XML declaration at their start.
    const auto start = bytes.find_first_not_of (" \t\r\n");
    const auto declarationEnd
        = start != std::string_view::npos && bytes.compare (start, 5, "<?xml") == 0 ? bytes.find ("?>", start) : start;

    if (declarationEnd != std::string_view::npos && bytes.find ("<?", declarationEnd) != std::string_view::npos)
        return {};

    // The framework's reader of a character reference steps past the end of a text that ends
    // inside one. A reference that does not end in a semicolon is malformed anyway.
    for (auto at = bytes.find ("&#"); at != std::string_view::npos; at = bytes.find ("&#", at + 2))
    {
        auto end = at + 2;

        if (end < bytes.size() && (bytes[end] == 'x' || bytes[end] == 'X'))
            ++end;

        while (end < bytes.size() && std::isxdigit ((unsigned char) bytes[end]))
            ++end;

        if (end >= bytes.size() || bytes[end] != ';')
            return {};
    }

    return juce::parseXML (text);
}
} // namespace velmarine_utilities
