/*
 * Checks computeOuterTangents and computeInnerTangents against a table of circle pairs, from well
 * apart to touching, nested, concentric, degenerate and beyond float range. Every call gets two
 * output lines preset to a sentinel line. Where the expected count is 2, expectTangents checks the
 * lines geometrically. Otherwise both lines must still equal the sentinel, so a call that finds no
 * tangent pair must leave its outputs as they were. A second test pins down the exact lines for
 * two equal circles.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_utilities;

namespace
{
struct Circle
{
    juce::Point<float> centre;
    float radius;
};

// Signed perpendicular distance of p from the infinite line through the segment: the cross product
// divided by the segment's length, with its sign telling which side p lies on. For the line (0, 0)
// to (10, 0) and p = (3, 2), cross = 10 * 2 - 0 * 3 = 20, giving 2; p = (3, -2) gives -2.
float distanceFromLine (juce::Point<float> p, const juce::Line<float>& line)
{
    const auto direction = line.getEnd() - line.getStart();
    const auto cross = direction.x * (p.y - line.getStartY()) - direction.y * (p.x - line.getStartX());
    return cross / direction.getDistanceFromOrigin();
}

/** Each line runs from its touching point on `from` to its touching point on `to`, touches both,
    and has both centres on one side (outer) or on opposite sides (inner). */
void expectTangents (
    const juce::Line<float>& first, const juce::Line<float>& second, Circle from, Circle to, bool crossing)
{
    for (const auto* line : { &first, &second })
    {
        EXPECT_NEAR (line->getStart().getDistanceFrom (from.centre), from.radius, 1.0e-3f);
        EXPECT_NEAR (line->getEnd().getDistanceFrom (to.centre), to.radius, 1.0e-3f);

        // With both centres in one place the side checks below say nothing, so only the touching
        // points are checked.
        if (from.centre == to.centre)
            continue;

        const auto sideFrom = distanceFromLine (from.centre, *line);
        const auto sideTo = distanceFromLine (to.centre, *line);
        EXPECT_NEAR (std::abs (sideFrom), from.radius, 1.0e-3f);
        EXPECT_NEAR (std::abs (sideTo), to.radius, 1.0e-3f);

        // A zero radius puts that centre on the line, where the sign of its distance is only
        // rounding noise, so the side each centre falls on is compared only when both radii are
        // positive.
        if (from.radius > 0.0f && to.radius > 0.0f)
        {
            // A negative product means the centres lie on opposite sides of the line, which is
            // what makes a tangent inner.
            EXPECT_EQ (sideFrom * sideTo < 0.0f, crossing);
        }
    }

    EXPECT_NE (first, second);
}
} // namespace

TEST (CircleTangents, TouchBothCirclesOrLeaveTheLinesAlone)
{
    const juce::Point<float> origin;
    // A line no case can produce, so an output left unchanged can be told apart from a computed
    // one.
    const juce::Line<float> untouched ({ -7.0f, -7.0f }, { -8.0f, -8.0f });

    const struct
    {
        const char* name;
        Circle c1, c2;
        int outer, inner;
    } cases[] = {
        { "apart, equal radii", { origin, 2.0f }, { { 10.0f, 0.0f }, 2.0f }, 2, 2 },
        { "apart, second larger", { origin, 1.0f }, { { 0.0f, 10.0f }, 3.0f }, 2, 2 },
        { "apart, first larger", { { 3.0f, 4.0f }, 4.0f }, { { -6.0f, 1.0f }, 1.5f }, 2, 2 },
        { "a needle: large centre, small tip", { { 50.0f, 47.5f }, 3.0f }, { { 50.0f, 25.0f }, 2.3f }, 2, 2 },
        { "touching from outside", { origin, 2.0f }, { { 5.0f, 0.0f }, 3.0f }, 2, 0 },
        { "overlapping", { origin, 2.0f }, { { 3.0f, 0.0f }, 3.0f }, 2, 0 },
        { "touching from inside", { origin, 5.0f }, { { 2.0f, 0.0f }, 3.0f }, 0, 0 },
        { "touching from inside, first smaller", { { 2.0f, 0.0f }, 3.0f }, { origin, 5.0f }, 0, 0 },
        { "nested", { origin, 5.0f }, { { 1.0f, 0.0f }, 1.0f }, 0, 0 },
        { "concentric", { origin, 5.0f }, { origin, 1.0f }, 0, 0 },
        { "coincident", { { 4.0f, 4.0f }, 2.0f }, { { 4.0f, 4.0f }, 2.0f }, 0, 0 },
        { "two points in one place", { { 4.0f, 4.0f }, 0.0f }, { { 4.0f, 4.0f }, 0.0f }, 0, 0 },
        { "a point and a circle", { origin, 0.0f }, { { 10.0f, 0.0f }, 2.0f }, 2, 2 },
        { "negative radius", { origin, -1.0f }, { { 10.0f, 0.0f }, 2.0f }, 0, 0 },
        { "not a number", { { std::nanf (""), 0.0f }, 1.0f }, { { 10.0f, 0.0f }, 2.0f }, 0, 0 },
        { "beyond float range", { { -3.0e38f, 0.0f }, 1.0f }, { { 3.0e38f, 0.0f }, 2.0f }, 0, 0 },
        // Circles 10 apart, but one outer tangent touches them at x = 6e38, beyond float range.
        { "touching points beyond float range", { { 3.0e38f, 0.0f }, 3.0e38f }, { { 3.0e38f, 10.0f }, 3.0e38f }, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both outputs are reset to the sentinel before each call, so a line left over from the
        // previous call cannot pass for a result.
        auto first = untouched, second = untouched;
        EXPECT_EQ (computeOuterTangents (first, second, c.c1.centre, c.c1.radius, c.c2.centre, c.c2.radius), c.outer);

        if (c.outer == 2)
            expectTangents (first, second, c.c1, c.c2, false);
        else
            EXPECT_TRUE (first == untouched && second == untouched);

        first = second = untouched;
        EXPECT_EQ (computeInnerTangents (first, second, c.c1.centre, c.c1.radius, c.c2.centre, c.c2.radius), c.inner);

        // The inner lines are expected to start on the second circle and end on the first, the
        // reverse of the outer ones.
        if (c.inner == 2)
            expectTangents (first, second, c.c2, c.c1, true);
        else
            EXPECT_TRUE (first == untouched && second == untouched);
    }
}

TEST (CircleTangents, OuterTangentsOfEqualCirclesAreParallelToTheCentreLine)
{
    juce::Line<float> first, second;
    // Two radius-2 circles 10 apart on the x axis: the outer tangents are y = -2 and y = 2, each
    // running from x = 0 to x = 10.
    ASSERT_EQ (computeOuterTangents (first, second, { 0.0f, 0.0f }, 2.0f, { 10.0f, 0.0f }, 2.0f), 2);

    EXPECT_FLOAT_EQ (std::min (first.getStartY(), second.getStartY()), -2.0f);
    EXPECT_FLOAT_EQ (std::max (first.getStartY(), second.getStartY()), 2.0f);

    for (const auto& line : { first, second })
    {
        EXPECT_FLOAT_EQ (line.getStartX(), 0.0f);
        EXPECT_FLOAT_EQ (line.getEndX(), 10.0f);
        EXPECT_FLOAT_EQ (line.getStartY(), line.getEndY());
    }
}
