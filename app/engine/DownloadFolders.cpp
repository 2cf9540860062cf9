#include "engine/DownloadFolders.h"

namespace
{
// Characters the shell treats specially even inside double quotes, and the quotes themselves.
constexpr const char* shellSpecialCharacters = "$`\"'\\";
constexpr const char* fallbackFileName = "download";

// A folder entry holds at most 255 bytes, and the temporary file made beside the destination
// lengthens the name: longer names would make every download of the file fail.
constexpr size_t maximumNameBytes = 200;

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
