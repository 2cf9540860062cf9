#include "engine/DownloadFolders.h"

namespace
{
// Characters the shell treats specially even inside double quotes, and the quotes themselves.
constexpr const char* shellSpecialCharacters = "$`\"'\\";
constexpr const char* fallbackFileName = "download";

// A folder entry holds at most 255 bytes, and the temporary file made beside the destination
// lengthens the name: longer names would make every download of the file fail.
constexpr size_t maximumNameBytes = 200;

// Invisible characters that change how the text around them reads (Unicode's format characters,
// and the line and paragraph separators): bidirectional overrides would make "gpj.exe" display as
// "exe.jpg", zero-width ones make two different names look alike.
bool isFormatCharacter (juce::juce_wchar character)
{
    constexpr std::pair<juce::juce_wchar, juce::juce_wchar> ranges[] = {
        { 0x00ad, 0x00ad },
        { 0x0600, 0x0605 },
        { 0x061c, 0x061c },
        { 0x06dd, 0x06dd },
        { 0x070f, 0x070f },
        { 0x08e2, 0x08e2 },
        { 0x180e, 0x180e },
        { 0x200b, 0x200f },
        { 0x2028, 0x202e },
        { 0x2060, 0x2064 },
        { 0x2066, 0x206f },
        { 0xfeff, 0xfeff },
        { 0xfff9, 0xfffb },
        { 0x110bd, 0x110bd },
        { 0x110cd, 0x110cd },
        { 0x13430, 0x1343f },
        { 0x1bca0, 0x1bca3 },
        { 0x1d173, 0x1d17a },
        { 0xe0001, 0xe0001 },
        { 0xe0020, 0xe007f },
    };

    return std::any_of (std::begin (ranges), std::end (ranges),
        [character] (const auto& range) { return character >= range.first && character <= range.second; });
}

// Cuts a name to maximumNameBytes of UTF-8, keeping its extension when that is short.
juce::String shortenName (const juce::String& name)
{
    if (name.getNumBytesAsUTF8() <= maximumNameBytes)
        return name;

    const auto dot = name.lastIndexOfChar ('.');
    auto extension = dot > 0 ? name.substring (dot) : juce::String();

    if (extension.getNumBytesAsUTF8() > maximumNameBytes / 2)
        extension = {};

    juce::String base;
    auto bytes = extension.getNumBytesAsUTF8();

    for (auto character : name.dropLastCharacters (extension.length()))
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (character);

        if (bytes > maximumNameBytes)
            break;

        base << character;
    }

    return base.trimEnd() + extension;
}

// The framework's URL::removeEscapeChars, but escapes that spell bytes which are no UTF-8 become
// replacement characters instead of a string that reads past its end.
juce::String removeEscapeChars (const juce::String& text)
{
    std::string bytes (text.toRawUTF8());
    std::string decoded;
    decoded.reserve (bytes.size());

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const auto high
            = i + 2 < bytes.size() ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) bytes[i + 1]) : -1;
        const auto low
            = i + 2 < bytes.size() ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) bytes[i + 2]) : -1;

        if (bytes[i] == '%' && high >= 0 && low >= 0)
        {
            decoded += (char) (high * 16 + low);
            i += 2;
        }
        else
        {
            decoded += bytes[i] == '+' ? ' ' : bytes[i];
        }
    }

    return velmarine_utilities::textFromBytes (decoded.data(), decoded.size());
}
} // namespace

juce::File findHomeDownloadsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (auto* name : { "Downloads", "My Downloads" })
        if (auto folder = home.getChildFile (name); folder.isDirectory())
            return folder;

    return {};
}

juce::File defaultDownloadFolder()
{
    if (auto folder = findHomeDownloadsFolder(); folder != juce::File())
        return folder;

    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

juce::File velmarineContentFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Velmarine/Content");
}

juce::String fileNameFromURL (const juce::URL& url)
{
    // Unescaping first means an escaped "/" (%2F) splits the path too, so the name is one path part.
    const auto path = removeEscapeChars (url.toString (false));
    juce::String name;

    for (auto character : path.fromLastOccurrenceOf ("/", false, false))
    {
        if (isFormatCharacter (character))
            continue;

        // Control characters: C0, DEL and C1 (which some terminals take as escape sequences).
        const auto isControl = character < 0x20 || (character >= 0x7f && character < 0xa0);
        const auto unsafe = isControl || juce::String (shellSpecialCharacters).containsChar (character);
        name << (unsafe ? juce::juce_wchar ('_') : character);
    }

    name = shortenName (name.trim());

    // A leading "~" would make the name a path in the home folder.
    if (name.startsWithChar ('~'))
        name = "_" + name.substring (1);

    // "." and ".." would name the folder itself or its parent.
    if (name.containsOnly ("."))
        return fallbackFileName;

    return name;
}
