#pragma once

namespace velmarine_utilities::knob_outlines
{
/** The knob outlines the skins fill, decoded from their path data (KnobOutlines.cpp, written by
    tools/knob_outlines/make_knob_outlines.py). Each call decodes afresh; the skins keep one copy
    each. Any thread may call these. */

/** A disc of radius 14 about (14, 14) with twelve notches one unit deep, one straight up. */
juce::Path createNotchedCapOuter();

/** A disc of radius 12 about (12, 12) with twelve notches one unit deep, one straight up. */
juce::Path createNotchedCapInner();

/** A rounded rim with seven lobes, outer radius about 15 around (23.9, 23.8). */
juce::Path createSevenLobed();
} // namespace velmarine_utilities::knob_outlines
