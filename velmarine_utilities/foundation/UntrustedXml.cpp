namespace velmarine_utilities
{
namespace
{
/** Follows the framework's XML parser through a document the way it reads it, building nothing,
    to learn how deep the parser would nest its calls: it calls itself once for every element
    inside another, so a document of a few tens of kilobytes nesting thousands of elements runs
    it out of stack. Where the parser's reading of a malformed document is hard to follow (a
    reference to an entity it does not know consumes everything up to the next semicolon, quotes
    and tags included) the document is taken as too deep. */
class NestingScanner
{
public:
    explicit NestingScanner (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    bool nestsWithin (int maximumDepth)
    {
        // The declaration is skipped with the white space, as the parser skips it.
        skipWhitespace();

        if (*p != '<' || readStartTag() != Tag::opened)
            return ! unknownReference;

        for (int depth = 1; depth > 0 && ! p.isEmpty();)
        {
            const auto beforeWhitespace = p;
            skipWhitespace();

            if (p.isEmpty())
                break;

            if (*p != '<')
            {
                // Text after something the text reader stops at but the white space reader skips
                // (a processing instruction) would keep the parser going round for ever.
                p = beforeWhitespace;
                readText();

                if (p == beforeWhitespace)
                    return false;

                continue;
            }

            if (p[1] == '/')
            {
                // A closing tag without its '>' ends every open element where it is.
                const auto end = p.indexOf ((juce::juce_wchar) '>');

                if (end >= 0)
                    p += end + 1;

                --depth;
                continue;
            }

            if (p[1] == '!' && (p + 2).compareUpTo (juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                p += 9;

                if (! skipPast ("]]>"))
                    break;

                continue;
            }

            switch (readStartTag())
            {
                case Tag::opened:
                    if (++depth > maximumDepth)
                        return false;

                    break;
                case Tag::unnamed: // ends the element it stands in
                    --depth;
                    break;
                case Tag::closed: // an element too, one level down
                    if (depth + 1 > maximumDepth)
                        return false;

                    break;
            }
        }

        return ! unknownReference;
    }

private:
    enum class Tag
    {
        opened,
        closed, // empty, or ended by a fault before its children
        unnamed
    };

    static bool isNameCharacter (juce::juce_wchar c) noexcept
    {
        if (c < 0x80)
            return juce::CharacterFunctions::isLetterOrDigit ((char) c) || c == '_' || c == '-' || c == ':' || c == '.';

        return c >= 0xa0 && juce::CharacterFunctions::isLetterOrDigit (c);
    }

    void skipNameCharacters()
    {
        while (isNameCharacter (*p))
            ++p;
    }

    /** Moves past the next occurrence of the text; to the end when there is none (false). */
    bool skipPast (const char* text)
    {
        const auto at = p.indexOf (juce::CharPointer_ASCII (text));

        if (at < 0)
        {
            p = p.findTerminatingNull();
            return false;
        }

        p += at + (int) std::strlen (text);
        return true;
    }

    /** White space, comments and processing instructions, as the parser skips them. */
    void skipWhitespace()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (*p == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                p += 4;

                if (skipPast ("-->"))
                    continue;
            }
            else if (*p == '<' && p[1] == '?')
            {
                p += 2;

                if (skipPast ("?>"))
                    continue;
            }

            return;
        }
    }

    /** A reference at '&': the five the parser knows by name and character references (which the
        caller has checked end in a semicolon) are read as the parser reads them. */
    void readReference()
    {
        ++p;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);

            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                p += length;
                return;
            }
        }

        if (*p == '#')
        {
            const auto end = p.indexOf ((juce::juce_wchar) ';');
            p += end >= 0 ? end + 1 : 1;
            return;
        }

        unknownReference = true;
        p = p.findTerminatingNull();
    }

    void readText()
    {
        while (! p.isEmpty() && ! unknownReference)
        {
            if (*p == '<')
            {
                if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                {
                    p += 4;
                    skipPast ("-->");
                    continue;
                }

                return;
            }

            if (*p == '&')
                readReference();
            else
                ++p;
        }
    }

    /** At '<': the tag's name and attributes, as the parser reads a start tag. */
    Tag readStartTag()
    {
        ++p;

        if (! isNameCharacter (*p))
        {
            skipWhitespace();

            if (! isNameCharacter (*p))
                return Tag::unnamed;
        }

        skipNameCharacters();

        for (;;)
        {
            skipWhitespace();
            const auto c = *p;

            if (c == '/' && p[1] == '>')
            {
                p += 2;
                return Tag::closed;
            }

            if (c == '>')
            {
                ++p;
                return Tag::opened;
            }

            if (! isNameCharacter (c))
                return Tag::closed;

            skipNameCharacters();
            skipWhitespace();

            if (p.isEmpty() || p.getAndAdvance() != '=')
                return Tag::closed;

            skipWhitespace();
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return Tag::closed;

            ++p;

            while (! p.isEmpty() && *p != quote && ! unknownReference)
            {
                if (*p == '&')
                    readReference();
                else
                    ++p;
            }

            if (p.isEmpty() || unknownReference)
                return Tag::closed;

            ++p;
        }
    }

    juce::String::CharPointerType p;
    bool unknownReference = false;
};
} // namespace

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

    if (! NestingScanner (text).nestsWithin (maximumUntrustedNesting))
        return {};

    return juce::parseXML (text);
}
} // namespace velmarine_utilities
