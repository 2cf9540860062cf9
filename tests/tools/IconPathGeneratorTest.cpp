/*
 * Regenerates every icon path block from the icon font. Each must equal its committed file and be
 * well formed in the framework's binary path format. readMarkers walks a block as a marker byte
 * followed by four bytes per float, so a stray byte or a cut-off command makes the block
 * unreadable.
 */
#include "icon_paths/IconPathGenerator.h"

#include <gtest/gtest.h>

namespace
{
/** The markers of a block in the framework's path format, each with the number of floats after it. */
std::optional<juce::String> readMarkers (const juce::MemoryBlock& block)
{
    // For example, 'b' is followed by six floats, 24 bytes, so the next marker sits 25 bytes on.
    const std::map<char, int> floatsAfter { { 'n', 0 }, { 'm', 2 }, { 'l', 2 }, { 'b', 6 }, { 'c', 0 }, { 'e', 0 } };
    juce::String markers;
    size_t position = 0;

    while (position < block.getSize())
    {
        const auto marker = (char) block[position++];
        const auto found = floatsAfter.find (marker);

        // Any byte that is not a known marker means the walk has lost its place, so the block is
        // rejected.
        if (found == floatsAfter.end())
            return {};

        markers << marker;
        position += 4 * (size_t) found->second;
    }

    // Overshooting the end means the last command's floats were cut short.
    return position == block.getSize() ? std::optional<juce::String> (markers) : std::nullopt;
}
} // namespace

TEST (IconPathGenerator, CommittedIconsAreWhatTheGeneratorMakes)
{
    const juce::File font (VELMARINE_ICON_FONT);
    const juce::File folder (VELMARINE_ICONS_DIR);
    const auto blocks = velmarine_icons::generateIconPaths (font);

    // The font yields exactly seven icons.
    ASSERT_EQ (blocks.size(), 7u);

    for (const auto& block : blocks)
    {
        juce::MemoryBlock committed;
        ASSERT_TRUE (velmarine_icons::getIconPathFile (folder, block.name).loadFileAsData (committed)) << block.name;
        EXPECT_EQ (committed, block.data) << block.name << ": run velmarine_icon_paths again";

        // Non-zero winding, closed sub-paths of lines and cubic curves only.
        const auto markers = readMarkers (block.data);
        ASSERT_TRUE (markers.has_value()) << block.name;
        // The walk must open with the winding marker and a move, and close a sub-path before its
        // end marker.
        EXPECT_TRUE (markers->startsWith ("nm")) << block.name;
        EXPECT_TRUE (markers->endsWith ("ce")) << block.name;
        EXPECT_FALSE (markers->containsChar ('q')) << block.name;
    }
}
