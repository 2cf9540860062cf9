/*
 * Checks the shapes that knob_outlines builds by probing Path::contains at polar points about each
 * outline's centre. For the notched caps it checks size, winding rule and twelve notches every
 * 30°; for the seven-lobed outline it checks size and lobe count.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_utilities;

namespace
{
// JUCE measures this angle clockwise from straight up, so 0° is twelve o'clock.
juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees)
{
    return centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees));
}
} // namespace

TEST (KnobOutlines, NotchedCapsHaveTwelveNotchesOneUnitDeep)
{
    const struct
    {
        const char* name;
        juce::Path outline;
        float radius;
        float innerHalfAngle;
    } caps[] = {
        { "outer", knob_outlines::createNotchedCapOuter(), 14.0f, 6.15f },
        { "inner", knob_outlines::createNotchedCapInner(), 12.0f, 4.5f },
    };

    for (const auto& cap : caps)
    {
        SCOPED_TRACE (cap.name);
        EXPECT_TRUE (cap.outline.isUsingNonZeroWinding());

        const auto bounds = cap.outline.getBounds();
        EXPECT_NEAR (bounds.getX(), 0.0f, 0.2f);
        EXPECT_NEAR (bounds.getY(), 0.0f, 0.2f);
        EXPECT_NEAR (bounds.getWidth(), 2.0f * cap.radius, 0.2f);
        EXPECT_NEAR (bounds.getHeight(), 2.0f * cap.radius, 0.2f);

        const juce::Point<float> centre (cap.radius, cap.radius);
        // Half a unit in from the rim lies inside a one-unit notch, so that point is outside at a
        // notch and inside halfway between notches. A point 1.2 in from the rim is below the notch
        // floor and always inside.
        const auto notchDepth = cap.radius - 0.5f;

        for (int notch = 0; notch < 12; ++notch)
        {
            const auto angle = 30.0f * (float) notch;
            SCOPED_TRACE (angle);
            EXPECT_FALSE (cap.outline.contains (polar (centre, notchDepth, angle)));
            // Just short of the notch's half-width, so this point is still within the notch.
            EXPECT_FALSE (cap.outline.contains (polar (centre, notchDepth, angle + cap.innerHalfAngle - 0.3f)));
            EXPECT_TRUE (cap.outline.contains (polar (centre, notchDepth, angle + 15.0f)));
            EXPECT_TRUE (cap.outline.contains (polar (centre, cap.radius - 1.2f, angle)));
            EXPECT_FALSE (cap.outline.contains (polar (centre, cap.radius + 0.2f, angle + 15.0f)));
        }
    }
}

TEST (KnobOutlines, SevenLobedOutlineHasSevenLobes)
{
    const auto outline = knob_outlines::createSevenLobed();
    EXPECT_TRUE (outline.isUsingNonZeroWinding());

    const auto bounds = outline.getBounds();
    EXPECT_NEAR (bounds.getCentreX(), 23.9f, 0.5f);
    EXPECT_NEAR (bounds.getCentreY(), 23.8f, 0.5f);
    EXPECT_NEAR (bounds.getWidth(), 30.0f, 1.0f);
    EXPECT_NEAR (bounds.getHeight(), 30.0f, 1.0f);

    // Walking round at a radius between the notches and the lobes, in and out seven times.
    const juce::Point<float> centre (23.9f, 23.8f);
    int entries = 0;
    // Counting entries from the state at 0° through to 360° closes the loop, so a lobe spanning 0°
    // is counted once, when the walk re-enters it.
    auto wasInside = outline.contains (polar (centre, 14.3f, 0.0f));

    for (int degree = 1; degree <= 360; ++degree)
    {
        const auto inside = outline.contains (polar (centre, 14.3f, (float) degree));
        entries += (inside && ! wasInside) ? 1 : 0;
        wasInside = inside;
    }

    EXPECT_EQ (entries, 7);
    EXPECT_TRUE (outline.contains (centre));
}
