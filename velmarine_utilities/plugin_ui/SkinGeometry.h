#pragma once

namespace velmarine_utilities
{
/** The two outer common tangents of two circles, each line running from its touching point on
    circle 1 to its touching point on circle 2. Returns 2 and sets both lines, or returns 0 and
    leaves them untouched when there is no such pair: one circle inside the other, circles that
    touch from inside, coincide, have a negative radius, or would give a point that is not finite.
    Pure arithmetic: any thread may call it. */
int computeOuterTangents (juce::Line<float>& first, juce::Line<float>& second, juce::Point<float> c1, float r1,
    juce::Point<float> c2, float r2);

/** The two inner (crossing) common tangents of two circles, each line running from its touching
    point on circle 2 to its touching point on circle 1. Returns 2 and sets both lines, or returns 0
    and leaves them untouched when the circles touch, overlap, have a negative radius or would give
    a point that is not finite. Pure arithmetic: any thread may call it. */
int computeInnerTangents (juce::Line<float>& first, juce::Line<float>& second, juce::Point<float> c1, float r1,
    juce::Point<float> c2, float r2);
} // namespace velmarine_utilities
