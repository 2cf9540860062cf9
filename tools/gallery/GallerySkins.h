#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_gallery
{
/** One skin the gallery shows: its name (also the name of its PNG) and how to make one. */
struct GallerySkin
{
    juce::String name;
    std::function<std::unique_ptr<juce::LookAndFeel>()> create;
};

/** Every skin of the kit, in the order the gallery shows them. The tests render each of these, so
    a skin added here is in the gallery and in the render tests at once. */
const std::vector<GallerySkin>& getGallerySkins();
} // namespace velmarine_gallery
