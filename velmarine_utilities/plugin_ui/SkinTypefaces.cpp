/*
 * Creates the embedded typeface and matches a font against a list of loaded typefaces. The first
 * matcher looks for the exact name, preferring the same style. The second compares keys from which
 * the style words "Regular" and "Book" are dropped, so differently named regular styles still
 * match.
 */
namespace velmarine_utilities
{
juce::Typeface::Ptr createDMSansMediumTypeface()
{
    // Each call creates a new typeface from the same embedded bytes.
    return juce::Typeface::createSystemTypefaceFor (embedded::dmSansMediumTtf, (size_t) embedded::dmSansMediumTtfSize);
}

juce::Typeface::Ptr findTypefaceByNameThenStyle (
    const juce::ReferenceCountedArray<juce::Typeface>& typefaces, const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    const auto style = font.getTypefaceStyle();
    // This is the fallback when no style matches: the earliest typeface with the right name, in
    // list order.
    juce::Typeface::Ptr firstOfName;

    for (auto* typeface : typefaces)
    {
        if (typeface->getName() != name)
            continue;

        if (typeface->getStyle() == style)
            return typeface;

        if (firstOfName == nullptr)
            firstOfName = typeface;
    }

    return firstOfName;
}

juce::String getNormalisedTypefaceKey (const juce::String& name, const juce::String& style)
{
    // For example, "Name" with "Book" gives "Name". Every occurrence of the word with a leading
    // space is removed, including one inside a name.
    return (name + " " + style).replace (" Regular", {}).replace (" Book", {}).trim();
}

juce::Typeface::Ptr findTypefaceByNormalisedKey (
    const juce::ReferenceCountedArray<juce::Typeface>& typefaces, const juce::Font& font)
{
    const auto key = getNormalisedTypefaceKey (font.getTypefaceName(), font.getTypefaceStyle());

    // The first match in list order wins; nullptr when none matches.
    for (auto* typeface : typefaces)
        if (getNormalisedTypefaceKey (typeface->getName(), typeface->getStyle()) == key)
            return typeface;

    return nullptr;
}
} // namespace velmarine_utilities
