namespace velmarine_utilities
{
namespace
{
bool isFinite (juce::Point<float> p)
{
    return std::isfinite (p.x) && std::isfinite (p.y);
}

bool isFinite (const juce::Line<float>& line)
{
    return isFinite (line.getStart()) && isFinite (line.getEnd());
}

/** The two intersections of the circle (from, radius a) with the circle (to, radius b), d apart;
    false when they do not meet at two points or the result is not finite. */
bool intersectCircles (juce::Point<float> from, float fromRadius, juce::Point<float> to, float toRadius, float d,
    juce::Point<float>& q1, juce::Point<float>& q2)
{
    if (! (d > 0.0f))
        return false;

    const auto along = (fromRadius * fromRadius - toRadius * toRadius + d * d) / (2.0f * d);
    // Rounding may push the square a hair below zero for circles that touch.
    const auto h = std::sqrt (juce::jmax (0.0f, fromRadius * fromRadius - along * along));
    const auto middle = from + (to - from) * (along / d);
    const juce::Point<float> offset ((to.y - from.y) * h / d, -(to.x - from.x) * h / d);
    q1 = middle + offset;
    q2 = middle - offset;
    return isFinite (q1) && isFinite (q2);
}

juce::Line<float> reversed (const juce::Line<float>& line)
{
    return { line.getEnd(), line.getStart() };
}

/** Keeps the lines untouched unless both came out finite. */
int setIfFinite (juce::Line<float>& first, juce::Line<float>& second, const juce::Line<float>& newFirst,
    const juce::Line<float>& newSecond)
{
    if (! isFinite (newFirst) || ! isFinite (newSecond))
        return 0;

    first = newFirst;
    second = newSecond;
    return 2;
}
} // namespace

namespace
{
/** The tangents of two circles given smaller first (r1 <= r2, both not negative). */
using OrderedTangents
    = int (*) (juce::Line<float>&, juce::Line<float>&, juce::Point<float>, float, juce::Point<float>, float);

int outerTangentsInOrder (juce::Line<float>& first, juce::Line<float>& second, juce::Point<float> c1, float r1,
    juce::Point<float> c2, float r2)
{
    const auto dr = r2 - r1;
    const auto dd = c1.getDistanceSquaredFrom (c2);

    if (! (dr * dr < dd))
        return 0; // one circle inside the other, touching it from inside, or both in one place

    // The tangent points from c1 onto the circle (c2, dr), shifted out by r1.
    const auto m = std::sqrt (dd - dr * dr);
    const auto d = std::sqrt (dd);
    juce::Point<float> q1, q2;

    if (! intersectCircles (c2, dr, c1, m, d, q1, q2))
        return 0;

    const auto u = q1 - c1;
    const auto v = q2 - c1;
    const auto uLength = u.getDistanceFromOrigin();
    const auto vLength = v.getDistanceFromOrigin();

    if (! (uLength > 0.0f && vLength > 0.0f))
        return 0;

    const juce::Point<float> o1 (-u.y * r1 / uLength, u.x * r1 / uLength);
    const juce::Point<float> o2 (v.y * r1 / vLength, -v.x * r1 / vLength);
    return setIfFinite (first, second, { c1 + o1, q1 + o1 }, { c1 + o2, q2 + o2 });
}

int innerTangentsInOrder (juce::Line<float>& first, juce::Line<float>& second, juce::Point<float> c1, float r1,
    juce::Point<float> c2, float r2)
{
    const auto sum = r1 + r2;
    const auto d = c1.getDistanceFrom (c2);

    if (! (d > sum))
        return 0;

    // The tangent points from c2 onto the circle (c1, r1 + r2); each tangent from c2 moved towards
    // c1 by r2 touches both circles and crosses between them.
    juce::Point<float> q1, q2;

    if (! intersectCircles (c1, sum, c2, std::sqrt (d * d - sum * sum), d, q1, q2))
        return 0;

    const auto shift = [&] (juce::Point<float> q) { return sum > 0.0f ? (c1 - q) * (r2 / sum) : juce::Point<float>(); };
    const auto s1 = shift (q1);
    const auto s2 = shift (q2);
    return setIfFinite (first, second, { c2 + s1, q1 + s1 }, { c2 + s2, q2 + s2 });
}

/** Computes with the smaller circle first; lines computed the other way round are reversed, so
    they keep the direction the caller's order of circles asks for. */
int computeSmallerFirst (OrderedTangents compute, juce::Line<float>& first, juce::Line<float>& second,
    juce::Point<float> c1, float r1, juce::Point<float> c2, float r2)
{
    if (! (r1 >= 0.0f && r2 >= 0.0f))
        return 0;

    if (r1 <= r2)
        return compute (first, second, c1, r1, c2, r2);

    juce::Line<float> a, b;

    if (compute (a, b, c2, r2, c1, r1) == 0)
        return 0;

    first = reversed (a);
    second = reversed (b);
    return 2;
}
} // namespace

int computeOuterTangents (juce::Line<float>& first, juce::Line<float>& second, juce::Point<float> c1, float r1,
    juce::Point<float> c2, float r2)
{
    return computeSmallerFirst (outerTangentsInOrder, first, second, c1, r1, c2, r2);
}

int computeInnerTangents (juce::Line<float>& first, juce::Line<float>& second, juce::Point<float> c1, float r1,
    juce::Point<float> c2, float r2)
{
    return computeSmallerFirst (innerTangentsInOrder, first, second, c1, r1, c2, r2);
}
} // namespace velmarine_utilities
