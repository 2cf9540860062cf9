/*
 * Tests the typeface helpers: the DM Sans Medium font compiled into the binary, lookup in a
 * typeface list by name then style, and lookup by a normalised name-and-style key. The lists hold
 * CustomTypeface objects that carry only a name and a style, so each match is decided by those two
 * strings alone. indexOf turns the found pointer back into a position for comparison.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_utilities;

namespace
{
juce::Typeface::Ptr makeTypeface (const juce::String& name, const juce::String& style)
{
    // No glyphs are added. The ascent and default character are required arguments that these
    // tests never check.
    auto typeface = new juce::CustomTypeface();
    typeface->setCharacteristics (name, style, 0.8f, ' ');
    return typeface;
}

/** The index of the entry found, -1 for none. */
int indexOf (const juce::ReferenceCountedArray<juce::Typeface>& typefaces, const juce::Typeface::Ptr& found)
{
    // Mapping a null result to -1 lets "not found" be compared like any index.
    return found == nullptr ? -1 : typefaces.indexOf (found.get());
}
} // namespace

TEST (SkinTypefaces, DMSansMediumIsCompiledIn)
{
    // The size in bytes of the embedded font data; any change to the data changes it.
    EXPECT_EQ (embedded::dmSansMediumTtfSize, 71764);

    const auto typeface = createDMSansMediumTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DM Sans");
    EXPECT_EQ (typeface->getStyle(), "Medium");

    juce::Path outline;
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // Turning "A" into exactly one glyph with a non-empty outline shows that the embedded data
    // loaded as a working font.
    typeface->getGlyphPositions ("A", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 1);
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline));
    EXPECT_FALSE (outline.isEmpty());
}

TEST (SkinTypefaces, ByNameThenStyle)
{
    juce::ReferenceCountedArray<juce::Typeface> typefaces;
    typefaces.add (makeTypeface ("Serif", "Regular"));
    typefaces.add (makeTypeface ("Sans", "Regular"));
    typefaces.add (makeTypeface ("Sans", "Bold"));

    const struct
    {
        const char* name;
        const char* style;
        int expected;
    } cases[] = {
        { "Sans", "Bold", 2 }, // the style decides between entries of one name
        { "Sans", "Regular", 1 },
        { "Sans", "Italic", 1 }, // no style matches: the first of the name
        { "sans", "Regular", -1 }, // names compare case-sensitively
        { "Mono", "Regular", -1 },
        { "Serif", "Bold", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.style);
        const juce::Font font (c.name, c.style, 12.0f);
        EXPECT_EQ (indexOf (typefaces, findTypefaceByNameThenStyle (typefaces, font)), c.expected);
    }

    // An empty list finds nothing.
    EXPECT_EQ (findTypefaceByNameThenStyle ({}, juce::Font ("Sans", "Regular", 12.0f)), nullptr);
}

TEST (SkinTypefaces, ByNormalisedKey)
{
    const struct
    {
        const char* name;
        const char* style;
        const char* key;
    } keys[] = {
        { "Sans", "Regular", "Sans" },
        { "Sans", "Book", "Sans" },
        { "Sans Book", "Regular", "Sans" },
        { "Sans", "Bold", "Sans Bold" },
        { "Sans", "Bold Regular", "Sans Bold" },
        { "Sans", "regular", "Sans regular" }, // the removal is case-sensitive
        { " Sans", "", "Sans" },
    };

    for (const auto& k : keys)
        EXPECT_EQ (getNormalisedTypefaceKey (k.name, k.style), k.key) << k.name << " / " << k.style;

    // Both "Sans Regular" (index 1) and "Sans Book Regular" (index 2) normalise to "Sans", so a
    // request with that key gets the earlier one, index 1. No entry matches "Sans" with "Italic".
    juce::ReferenceCountedArray<juce::Typeface> typefaces;
    typefaces.add (makeTypeface ("Sans", "Bold"));
    typefaces.add (makeTypeface ("Sans", "Regular"));
    typefaces.add (makeTypeface ("Sans Book", "Regular"));

    const struct
    {
        const char* name;
        const char* style;
        int expected;
    } cases[] = {
        { "Sans", "Book", 1 },
        { "Sans", "Regular", 1 },
        { "Sans", "Bold", 0 },
        { "Sans", "Italic", -1 },
        { "Serif", "Regular", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.style);
        EXPECT_EQ (indexOf (typefaces, findTypefaceByNormalisedKey (typefaces, juce::Font (c.name, c.style, 12.0f))),
            c.expected);
    }
}
