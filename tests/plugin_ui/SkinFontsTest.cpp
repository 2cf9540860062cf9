/*
 * Checks the skin's font support in two parts. First, the embedded typeface must be compiled in
 * with its expected byte size, name and style, and give a real outline for a glyph. Second,
 * typefaces must be matched by a name-and-style key with certain style words removed. That test
 * pins the key for several name and style pairs, then looks fonts up in a small array of glyphless
 * typefaces and compares the index of the match.
 */
#include "plugin_ui/SkinDrawingSupport.h"

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
/** The index of the entry found, -1 for none. */
int indexOf (const juce::ReferenceCountedArray<juce::Typeface>& typefaces, const juce::Typeface::Ptr& found)
{
    // A null result maps to -1, the same value as a match that is not in the array, so both
    // compare against the table's -1.
    return found == nullptr ? -1 : typefaces.indexOf (found.get());
}
} // namespace

TEST (SkinFonts, DMSansMediumIsCompiledIn)
{
    EXPECT_EQ (embedded::dmSansMediumTtfSize, 71764);

    const auto typeface = createDMSansMediumTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DM Sans");
    EXPECT_EQ (typeface->getStyle(), "Medium");

    juce::Path outline;
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions ("A", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 1);
    // A non-empty outline shows that real glyph data was loaded, not just a name.
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline));
    EXPECT_FALSE (outline.isEmpty());
}

TEST (SkinFonts, ByNormalisedKey)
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

    // Example: "Sans" with "Book" normalises to "Sans", which entries 1 and 2 both share, so the
    // first match, 1, is expected. "Bold" keeps the key "Sans Bold" and finds entry 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + c.style);
        EXPECT_EQ (indexOf (typefaces, findTypefaceByNormalisedKey (typefaces, juce::Font (c.name, c.style, 12.0f))),
            c.expected);
    }
}
