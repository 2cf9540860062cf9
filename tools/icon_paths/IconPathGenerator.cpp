#include "IconPathGenerator.h"

namespace velmarine_icons
{
namespace
{
using juce::MathConstants;
using Point = juce::Point<float>;

/** An outline kept as sub-paths of lines and cubic curves, so that each sub-path's direction can
    be read and set: under the non-zero rule, sub-paths turning the same way join where they
    overlap, and a sub-path turning the other way cuts a hole. */
class Outline
{
public:
    /** Appends a path's sub-paths; its quadratic curves become the equal cubic ones. */
    void add (const juce::Path& path)
    {
        juce::Path::Iterator element (path);

        while (element.next())
        {
            switch (element.elementType)
            {
                case juce::Path::Iterator::startNewSubPath:
                    subPaths.push_back ({ { element.x1, element.y1 }, {} });
                    break;
                case juce::Path::Iterator::lineTo:
                    lineTo ({ element.x1, element.y1 });
                    break;
                case juce::Path::Iterator::quadraticTo:
                {
                    const auto start = currentPoint();
                    const Point control { element.x1, element.y1 }, end { element.x2, element.y2 };
                    cubicTo (start + (control - start) * (2.0f / 3.0f), end + (control - end) * (2.0f / 3.0f), end);
                    break;
                }
                case juce::Path::Iterator::cubicTo:
                    cubicTo ({ element.x1, element.y1 }, { element.x2, element.y2 }, { element.x3, element.y3 });
                    break;
                case juce::Path::Iterator::closePath:
                    break;
            }
        }
    }

    /** Appends a path with every sub-path turned clockwise (on screen) or anticlockwise. */
    void add (const juce::Path& path, bool clockwise)
    {
        Outline part;
        part.add (path);

        for (auto& subPath : part.subPaths)
        {
            if ((signedArea (subPath) > 0) != clockwise)
                subPath = reversed (subPath);

            subPaths.push_back (subPath);
        }
    }

    /** Moves and scales the whole outline, keeping its proportions, so that it fills the given
        width and its top-left corner lies at the given point. */
    void placeAt (float x, float y, float width)
    {
        const auto bounds = toPath().getBounds();
        const auto scale = width / bounds.getWidth();
        transform (
            juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()).scaled (scale).translated (x, y));
    }

    void transform (const juce::AffineTransform& transformToApply)
    {
        for (auto& subPath : subPaths)
        {
            transformToApply.transformPoint (subPath.start.x, subPath.start.y);

            for (auto& segment : subPath.segments)
                for (auto& point : segment.points)
                    transformToApply.transformPoint (point.x, point.y);
        }
    }

    juce::Path toPath() const
    {
        juce::Path path;
        path.setUsingNonZeroWinding (true);

        for (const auto& subPath : subPaths)
        {
            path.startNewSubPath (subPath.start);

            for (const auto& segment : subPath.segments)
            {
                if (segment.isCubic)
                    path.cubicTo (segment.points[0], segment.points[1], segment.points[2]);
                else
                    path.lineTo (segment.points[2]);
            }

            path.closeSubPath();
        }

        return path;
    }

private:
    struct Segment
    {
        bool isCubic;
        std::array<Point, 3> points; // the end point is always the last
    };

    struct SubPath
    {
        Point start;
        std::vector<Segment> segments;
    };

    Point currentPoint() const
    {
        const auto& subPath = subPaths.back();
        return subPath.segments.empty() ? subPath.start : subPath.segments.back().points[2];
    }

    void lineTo (Point end) { subPaths.back().segments.push_back ({ false, { end, end, end } }); }

    void cubicTo (Point control1, Point control2, Point end)
    {
        subPaths.back().segments.push_back ({ true, { control1, control2, end } });
    }

    /** Twice the area the control polygon encloses; positive when it turns clockwise on screen
        (y pointing down). The control polygon turns the same way as the curve it controls. */
    static float signedArea (const SubPath& subPath)
    {
        auto area = 0.0f;
        auto previous = subPath.start;

        const auto addEdge = [&] (Point next)
        {
            area += previous.x * next.y - next.x * previous.y;
            previous = next;
        };

        for (const auto& segment : subPath.segments)
        {
            if (segment.isCubic)
            {
                addEdge (segment.points[0]);
                addEdge (segment.points[1]);
            }

            addEdge (segment.points[2]);
        }

        addEdge (subPath.start);
        return area;
    }

    static SubPath reversed (const SubPath& subPath)
    {
        // A closed sub-path: walking it backwards starts from its last point.
        SubPath result;
        result.start = subPath.segments.empty() ? subPath.start : subPath.segments.back().points[2];

        for (auto i = subPath.segments.size(); i-- > 0;)
        {
            const auto& segment = subPath.segments[i];
            const auto end = i > 0 ? subPath.segments[i - 1].points[2] : subPath.start;

            if (segment.isCubic)
                result.segments.push_back ({ true, { segment.points[1], segment.points[0], end } });
            else
                result.segments.push_back ({ false, { end, end, end } });
        }

        return result;
    }

    std::vector<SubPath> subPaths;
};

juce::Path stroked (const juce::Path& centreLine, float thickness, bool roundEnds = false)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered,
        roundEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath (outline, centreLine);
    return outline;
}

juce::Path polyline (std::initializer_list<Point> points)
{
    juce::Path path;
    path.startNewSubPath (*points.begin());

    for (auto point = points.begin() + 1; point != points.end(); ++point)
        path.lineTo (*point);

    return path;
}

juce::Path circle (Point centre, float radius)
{
    juce::Path path;
    path.addEllipse (centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    return path;
}

/** An arrowhead whose tip lies ahead of the point along the direction. */
juce::Path arrowhead (Point base, Point direction, float length, float width)
{
    const auto along = direction / direction.getDistanceFromOrigin();
    const Point across { -along.y, along.x };
    juce::Path path;
    path.addTriangle (base + along * length, base + across * (width / 2), base - across * (width / 2));
    return path;
}

juce::MemoryBlock toBlock (const Outline& outline)
{
    juce::MemoryOutputStream stream;
    outline.toPath().writePathToStream (stream);
    return stream.getMemoryBlock();
}

// The X of the close and cancel buttons: two bars 1 unit thick crossing at right angles.
Outline makeCross()
{
    juce::Path path
        = polyline ({ { 8.293f, 0 }, { 4.5f, 3.793f }, { 0.707f, 0 }, { 0, 0.707f }, { 3.793f, 4.5f }, { 0, 8.293f },
            { 0.707f, 9 }, { 4.5f, 5.207f }, { 8.293f, 9 }, { 9, 8.293f }, { 5.207f, 4.5f }, { 9, 0.707f } });
    path.closeSubPath();

    Outline outline;
    outline.add (path, true);
    outline.transform (juce::AffineTransform::translation (19, 157));
    return outline;
}

// Two arcs of one circle, each ending in an arrowhead that points on round the circle.
Outline makeRefresh()
{
    const Point centre { 6.5f, 6.5f };
    const auto radius = 4.6f, thickness = 1.4f, gap = 0.55f;
    Outline outline;

    for (auto endAngle : { MathConstants<float>::pi * 0.25f, MathConstants<float>::pi * 1.25f })
    {
        juce::Path arc;
        arc.addCentredArc (
            centre.x, centre.y, radius, radius, 0, endAngle - MathConstants<float>::pi + gap, endAngle - gap, true);
        outline.add (stroked (arc, thickness), true);

        const auto end = centre.getPointOnCircumference (radius, endAngle - gap);
        const Point clockwise { std::cos (endAngle - gap), std::sin (endAngle - gap) };
        outline.add (arrowhead (end - clockwise * 0.3f, clockwise, 2.6f, 4.2f), true);
    }

    // The arrowheads make the outline taller than wide; a slight turn squares it.
    const auto squareness = [&outline, centre] (float angle)
    {
        auto turned = outline;
        turned.transform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
        const auto bounds = turned.toPath().getBounds();
        return std::abs (bounds.getWidth() - bounds.getHeight());
    };

    auto bestAngle = 0.0f;

    for (auto degrees = -45; degrees <= 45; ++degrees)
        if (squareness (juce::degreesToRadians ((float) degrees)) < squareness (bestAngle))
            bestAngle = juce::degreesToRadians ((float) degrees);

    outline.transform (juce::AffineTransform::rotation (bestAngle, centre.x, centre.y));
    outline.placeAt (128, 1, 13);
    return outline;
}

// Three slider tracks, each with a knob at its own height.
Outline makeSettings()
{
    Outline outline;
    const float knobHeights[] = { 3.0f, 9.5f, 5.0f }; // left near the top, centre low, right upper middle

    for (int i = 0; i < 3; ++i)
    {
        const auto x = 2.0f + 4.5f * (float) i;
        juce::Path track, knob;
        track.addRoundedRectangle (x - 0.6f, 0, 1.2f, 12, 0.6f);
        knob.addRoundedRectangle (x - 2.0f, knobHeights[i] - 1.25f, 4.0f, 2.5f, 0.8f);
        outline.add (track, true);
        outline.add (knob, true);
    }

    outline.placeAt (158, 1, 13);
    return outline;
}

// An open box with an arrow leaving it at the top right.
Outline makeOpenFile()
{
    Outline outline;
    outline.add (
        stroked (polyline ({ { 5.5f, 1.5f }, { 1, 1.5f }, { 1, 12 }, { 11.5f, 12 }, { 11.5f, 7.5f } }), 1.5f), true);
    outline.add (stroked (polyline ({ { 5.5f, 7.5f }, { 11.2f, 1.8f } }), 1.5f), true);
    outline.add (stroked (polyline ({ { 7.5f, 1 }, { 12, 1 }, { 12, 5.5f } }), 1.5f), true);
    outline.placeAt (0, 0, 13);
    return outline;
}

// A magnifying glass: a ring with a handle to the lower right.
Outline makeReveal()
{
    const Point centre { 5, 5 };
    Outline outline;
    outline.add (circle (centre, 4.6f), true);
    outline.add (circle (centre, 3.2f), false);
    outline.add (stroked (polyline ({ { 8.0f, 8.0f }, { 12.2f, 12.2f } }), 1.9f, true), true);
    outline.placeAt (0, 0, 13);
    return outline;
}

// The logo mark: a disc with a V cut out of it.
Outline makeLogoMark()
{
    Outline outline;
    outline.add (circle ({ 48, 48 }, 48), true);

    juce::Path v = polyline ({ { 22, 26 }, { 36, 26 }, { 48, 56 }, { 60, 26 }, { 74, 26 }, { 54, 74 }, { 42, 74 } });
    v.closeSubPath();
    outline.add (v, false);
    return outline;
}

// The logo: a ring holding a V, followed by the maker's name in the given font.
Outline makeLogo (const juce::File& fontFile)
{
    Outline outline;
    outline.add (circle ({ 12, 12 }, 12), true);
    outline.add (circle ({ 12, 12 }, 10.4f), false);

    juce::Path v = polyline (
        { { 6.2f, 7 }, { 8.8f, 7 }, { 12, 14.6f }, { 15.2f, 7 }, { 17.8f, 7 }, { 13.3f, 18 }, { 10.7f, 18 } });
    v.closeSubPath();
    outline.add (v, true);

    juce::MemoryBlock fontData;
    fontFile.loadFileAsData (fontData);
    const juce::Font font (juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()));

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font.withHeight (100.0f), "VELMARINE", 0, 0);
    juce::Path text;
    glyphs.createPath (text);

    // The glyphs keep their own directions: the font already cuts its holes that way.
    Outline wordmark;
    wordmark.add (text);
    const auto textBounds = text.getBounds();
    const auto textWidth = 188.37f - 31.0f;
    wordmark.placeAt (31, 12 - textBounds.getHeight() * (textWidth / textBounds.getWidth()) / 2, textWidth);

    outline.add (wordmark.toPath());
    return outline;
}
} // namespace

std::vector<IconPathBlock> generateIconPaths (const juce::File& wordmarkFont)
{
    return { { "cross", toBlock (makeCross()) }, { "refresh", toBlock (makeRefresh()) },
        { "settings", toBlock (makeSettings()) }, { "open", toBlock (makeOpenFile()) },
        { "reveal", toBlock (makeReveal()) }, { "logo_mark", toBlock (makeLogoMark()) },
        { "logo", toBlock (makeLogo (wordmarkFont)) } };
}

juce::File getIconPathFile (const juce::File& folder, const juce::String& name)
{
    return folder.getChildFile (name + ".path");
}
} // namespace velmarine_icons
