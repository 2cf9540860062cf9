#pragma once

namespace velmarine_utilities
{
namespace embedded
{
/** DM Sans Medium 1.200 (resources/fonts, SIL Open Font License), compiled in by the build. */
extern const char dmSansMediumTtf[];
extern const int dmSansMediumTtfSize;
} // namespace embedded

/** A new typeface made from the compiled-in DM Sans Medium; its name is "DM Sans", its style
    "Medium". Message thread (the framework's font engine is not shared across threads). */
juce::Typeface::Ptr createDMSansMediumTypeface();

/** A typeface name and style as one key, with the styles that mean "plain" left out: " Regular"
    and then " Book" are removed and the ends trimmed, so Sans/Regular and Sans/Book give "Sans"
    and Sans/Bold gives "Sans Bold". */
juce::String getNormalisedTypefaceKey (const juce::String& name, const juce::String& style);

/** A skin's typeface lookup by normalised key: the first entry whose key equals the font's;
    nullptr when none does. */
juce::Typeface::Ptr findTypefaceByNormalisedKey (
    const juce::ReferenceCountedArray<juce::Typeface>& typefaces, const juce::Font& font);
} // namespace velmarine_utilities
