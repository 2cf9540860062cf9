namespace velmarine_utilities
{
namespace
{
constexpr auto entrySeparators = " \t\r\n";
constexpr auto idSeparator = "|";
constexpr auto quote = "\"";

bool needsQuotes (const juce::String& part)
{
    return part.containsAnyOf (juce::String (entrySeparators) + idSeparator + quote);
}

juce::String quoted (const juce::String& part)
{
    return needsQuotes (part) ? quote + part.replace (quote, juce::String (quote) + quote) + quote : part;
}

juce::String unquoted (const juce::String& part)
{
    if (part.length() >= 2 && part.startsWith (quote) && part.endsWith (quote))
        return part.substring (1, part.length() - 1).replace (juce::String (quote) + quote, quote);

    return part;
}
} // namespace

VersionList::Map VersionList::fromText (const juce::String& text)
{
    juce::StringArray entries;
    entries.addTokens (text, entrySeparators, quote);

    Map versions;

    for (const auto& entry : entries)
    {
        const auto start = entry.getCharPointer();
        const auto idEnd = juce::CharacterFunctions::findEndOfToken (
            start, juce::StringRef (idSeparator).text, juce::StringRef (quote).text);
        const auto id = unquoted (juce::String (start, idEnd));
        const auto version = idEnd.isEmpty() ? juce::String() : unquoted (juce::String (idEnd + 1));

        versions[id.toStdString()] = version.toStdString();
    }

    return versions;
}

juce::String VersionList::toText (const Map& versions)
{
    juce::String text;

    for (const auto& [id, version] : versions)
        text << quoted (juce::String (id)) << idSeparator << quoted (juce::String (version)) << ' ';

    // Only the separator after the last entry goes: an id may itself begin with other white space.
    return text.dropLastCharacters (1);
}
} // namespace velmarine_utilities
