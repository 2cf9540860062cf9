#pragma once

namespace velmarine_utilities
{
/** The library's icon font (Font Awesome), compiled into the program: its code points name icons,
    and getIconPath gives their outlines for use as button shapes. */
class FontAwesome
{
public:
    /** Makes the typeface from the embedded font data. */
    FontAwesome();

    /** The outline of the icon at this code point, in the typeface's own units (font height 1);
        the font's first glyph when it has none for the code point. Callable from any thread. */
    static juce::Path getIconPath (int codePoint);

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontAwesome)
};
} // namespace velmarine_utilities
