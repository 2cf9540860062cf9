#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_tools
{
/** Writes the image as a PNG file. The file is replaced only by a complete image: on any failure
    (a full disk, a folder that cannot take it) the result names the file and says why, and
    whatever was there before is left as it was. */
juce::Result writePngFile (const juce::Image& image, const juce::File& file);
} // namespace velmarine_tools
