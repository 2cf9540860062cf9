#pragma once

namespace velmarine_utilities
{
/** The text form of the settings' version lists (`downloaded`, `ignored`): entries "id|version"
    separated by single spaces, read back as a map from product id to version (UTF-8).

    Entries split at white space, except inside double quotes. An id or version holding white
    space, "|" or a double quote is written in double quotes (a quote inside doubled), and read
    back unchanged; every other entry reads and writes exactly as it always has. */
namespace VersionList
{
using Map = std::unordered_map<std::string, std::string>;

Map fromText (const juce::String& text);
juce::String toText (const Map& versions);
} // namespace VersionList
} // namespace velmarine_utilities
