#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_icons
{
/** One icon outline as the bytes juce::Path::loadPathFromData reads. */
struct IconPathBlock
{
    juce::String name;
    juce::MemoryBlock data;
};

/** Every icon the application draws, built from simple shapes (and, for the logo's wordmark, from
    the glyphs of the given font). Each block is a non-zero-winding path of moves, lines, cubic
    curves and closes only; overlapping parts of an icon join, rings keep their holes. The same
    font gives the same bytes on every run. */
std::vector<IconPathBlock> generateIconPaths (const juce::File& wordmarkFont);

/** The file a block is kept in, inside the icons folder. */
juce::File getIconPathFile (const juce::File& folder, const juce::String& name);
} // namespace velmarine_icons
