/*
 * Makes one PNG per catalogue product in the constructor and keeps it in a map keyed by product
 * id, so find() only looks up bytes already made. Each picture is a square filled with a hue taken
 * from the id's hash, with the name's first letter upper-cased in white.
 */
#include "Thumbnails.h"

namespace velmarine_services
{
Thumbnails::Thumbnails (const Catalogue& catalogue)
{
    for (auto& product : catalogue.products)
        pictures[product.id] = createPNG (product);
}

const juce::MemoryBlock* Thumbnails::find (const juce::String& productID) const
{
    const auto picture = pictures.find (productID);
    return picture != pictures.end() ? &picture->second : nullptr;
}

juce::MemoryBlock Thumbnails::createPNG (const CatalogueProduct& product)
{
    juce::Image image (juce::Image::ARGB, size, size, true);

    {
        juce::Graphics g (image);
        // The signed hash's remainder lies in -359..359, so the hue may be negative; std::abs
        // folds it back, so -90 gives 0.25.
        const auto hue = (float) (product.id.hashCode64() % 360) / 360.0f;
        g.fillAll (juce::Colour::fromHSV (std::abs (hue), 0.55f, 0.75f, 1.0f));
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ((float) size * 0.6f, juce::Font::bold));
        g.drawText (product.name.substring (0, 1).toUpperCase(), image.getBounds(), juce::Justification::centred);
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    return png.getMemoryBlock();
}
} // namespace velmarine_services
