/*
 * Builds the compiled-in DM Sans Medium typeface and matches fonts to a skin's typefaces by name
 * and style, with plain-style words ignored, so a font asking for "Regular" finds a typeface
 * stored as "Book".
 */
namespace velmarine_utilities
{
juce::Typeface::Ptr createDMSansMediumTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (embedded::dmSansMediumTtf, (size_t) embedded::dmSansMediumTtfSize);
}

juce::String getNormalisedTypefaceKey (const juce::String& name, const juce::String& style)
{
    // Each replace removes every occurrence, not only one at the end.
    return (name + " " + style).replace (" Regular", {}).replace (" Book", {}).trim();
}

juce::Typeface::Ptr findTypefaceByNormalisedKey (
    const juce::ReferenceCountedArray<juce::Typeface>& typefaces, const juce::Font& font)
{
    const auto key = getNormalisedTypefaceKey (font.getTypefaceName(), font.getTypefaceStyle());

    for (auto* typeface : typefaces)
        if (getNormalisedTypefaceKey (typeface->getName(), typeface->getStyle()) == key)
            return typeface;

    return nullptr;
}
} // namespace velmarine_utilities
