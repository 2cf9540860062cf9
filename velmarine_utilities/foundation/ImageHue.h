#pragma once

namespace velmarine_utilities
{
/** Gives every pixel of an ARGB image the hue (only its fractional part counts), keeping its
    alpha; images of other formats are left as they are. */
void setImageHue (juce::Image& image, float hue);
} // namespace velmarine_utilities
