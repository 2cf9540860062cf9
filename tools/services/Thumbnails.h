#pragma once

#include "Catalogue.h"

namespace velmarine_services
{
/** The products' pictures as PNG files: a square in a colour of the product's own with its
    initial. Made once, up front, so that serving them touches no graphics on server threads. */
class Thumbnails
{
public:
    explicit Thumbnails (const Catalogue& catalogue);

    /** The PNG file of the product, or nothing for an unknown product. */
    const juce::MemoryBlock* find (const juce::String& productID) const;

    /** Width and height of every picture, in pixels. */
    static constexpr int size = 128;

private:
    static juce::MemoryBlock createPNG (const CatalogueProduct& product);

    std::map<juce::String, juce::MemoryBlock> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Thumbnails)
};
} // namespace velmarine_services
