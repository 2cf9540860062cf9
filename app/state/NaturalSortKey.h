#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** A key that orders texts as juce::String::compareNatural (text, false) does, made once so that a
    sort compares plain keys instead of walking both texts each time: runs of digits by value, letters
    without regard to case, white space runs as one space before any other character, other
    characters before letters and digits. Keys of texts that compare equal are equal. */
std::u32string makeNaturalSortKey (const juce::String& text);
