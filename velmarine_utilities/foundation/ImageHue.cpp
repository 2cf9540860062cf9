/*
 * Recolours an ARGB image in place, pixel by pixel: each pixel's red, green and blue become an
 * opaque colour whose hue is replaced, and the result is written back with the pixel's own alpha.
 */
namespace velmarine_utilities
{
void setImageHue (juce::Image& image, float hue)
{
    if (image.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            // The format check above makes this cast match the pixel layout.
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto recoloured
                = juce::Colour::fromRGB (pixel->getRed(), pixel->getGreen(), pixel->getBlue()).withHue (hue);
            pixel->setARGB (pixel->getAlpha(), recoloured.getRed(), recoloured.getGreen(), recoloured.getBlue());
        }
    }
}
} // namespace velmarine_utilities
