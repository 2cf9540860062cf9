namespace velmarine_utilities
{
namespace
{
// Read and written as UTF-8 bytes: every separator is ASCII, which no byte of a longer UTF-8
// character equals. An account's lists hold thousands of entries, and going through juce::String
// for each costs milliseconds that the message thread pays for every recorded version.
constexpr std::string_view entrySeparators = " \t\r\n";
constexpr char idSeparator = '|';
constexpr char quote = '"';
constexpr std::string_view needingQuotes = " \t\r\n|\"";

/** Where the token that begins at start ends: at the first separator outside double quotes. */
size_t findTokenEnd (std::string_view text, size_t start, std::string_view separators)
{
    auto quoted = false;

    for (auto i = start; i < text.size(); ++i)
    {
        if (! quoted && separators.find (text[i]) != std::string_view::npos)
            return i;

        if (text[i] == quote)
            quoted = ! quoted;
    }

    return text.size();
}

void appendQuotedIfNeeded (std::string& text, const std::string& part)
{
    if (part.find_first_of (needingQuotes) == std::string::npos)
    {
        text += part;
        return;
    }

    text += quote;

    for (const auto character : part)
    {
        if (character == quote)
            text += quote;

        text += character;
    }

    text += quote;
}

std::string unquoted (std::string_view part)
{
    if (part.size() < 2 || part.front() != quote || part.back() != quote)
        return std::string (part);

    std::string inner;
    part = part.substr (1, part.size() - 2);

    for (size_t i = 0; i < part.size(); ++i)
    {
        inner += part[i];

        if (part[i] == quote && i + 1 < part.size() && part[i + 1] == quote)
            ++i;
    }

    return inner;
}
} // namespace

VersionList::Map VersionList::fromText (const juce::String& text)
{
    const std::string_view all (text.toRawUTF8());
    Map versions;

    if (all.empty())
        return versions;

    versions.reserve ((size_t) std::count (all.begin(), all.end(), ' ') + 1);

    // Every separator ends an entry, so two in a row make an empty one.
    for (size_t start = 0;;)
    {
        const auto end = findTokenEnd (all, start, entrySeparators);
        const auto entry = all.substr (start, end - start);
        const auto idEnd = findTokenEnd (entry, 0, std::string_view (&idSeparator, 1));

        versions[unquoted (entry.substr (0, idEnd))] = idEnd < entry.size() ? unquoted (entry.substr (idEnd + 1)) : "";

        if (end == all.size())
            return versions;

        start = end + 1;
    }
}

juce::String VersionList::toText (const Map& versions)
{
    std::string text;

    // A separator between entries only: an id may itself begin with other white space.
    for (const auto& [id, version] : versions)
    {
        if (! text.empty())
            text += ' ';

        appendQuotedIfNeeded (text, id);
        text += idSeparator;
        appendQuotedIfNeeded (text, version);
    }

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace velmarine_utilities
