/*
 * Helpers shared by the skin tests: comparing colours channel by channel, sampling pixels and
 * counting runs along arcs, two software renderers that note what they draw and then draw it as
 * usual, and OnDesktop, which plays mouse events into a component in a real window. OnDesktop
 * sends every event through play. play remembers the position for the later release and stamps
 * each event 100 later than the one before. The destructor releases the mouse before taking the
 * component off the desktop.
 */
#include "plugin_ui/SkinTestSupport.h"

namespace velmarine_test
{
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // Example: alphas 250 and 253 differ by 3, within the default tolerance of 3, but 250 and 254
    // do not.
    const auto near = [tolerance] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= tolerance; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen())
        && near (a.getBlue(), b.getBlue());
}

juce::Colour pixelAtAngle (const juce::Image& image, juce::Point<float> centre, float radius, float angle)
{
    const auto point = centre.getPointOnCircumference (radius, angle).roundToInt();
    return image.getPixelAt (point.x, point.y);
}

int countRunsAlongArc (const juce::Image& image, juce::Point<float> centre, float radius, float fromAngle,
    float toAngle, const std::function<bool (juce::Colour)>& isTick)
{
    // Steps of about a third of a pixel along the arc.
    const auto steps = std::max (1, (int) std::ceil (std::abs (toAngle - fromAngle) * radius * 3.0f));
    // Both ends of the arc are sampled, since i runs up to steps. An arc of 1 radian at radius 40
    // is 40 pixels long, so steps = 120.
    int runs = 0;
    bool inRun = false;

    for (int i = 0; i <= steps; ++i)
    {
        const auto angle = fromAngle + (toAngle - fromAngle) * (float) i / (float) steps;
        const auto tick = isTick (pixelAtAngle (image, centre, radius, angle));
        // A run starts at each tick sample whose predecessor was not one, including the very first
        // sample.
        runs += (tick && ! inRun) ? 1 : 0;
        inRun = tick;
    }

    return runs;
}

void GlyphRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    // The transform's translation is taken as the glyph's origin. The glyph is still drawn, so the
    // image comes out complete.
    glyphs.push_back ({ getFont().getHeight(), { transform.getTranslationX(), transform.getTranslationY() } });
    juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
}

void PathRecorder::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    int count = 0;

    for (juce::Path::Iterator i (path); i.next();)
        count += i.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;

    subPathCounts.push_back (count);
    juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
}

OnDesktop::OnDesktop (juce::Component& c)
    : component (c)
{
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    component.setVisible (true);
    runMessageLoopFor (20);
}

OnDesktop::~OnDesktop()
{
    // Releasing first means no button is left held down when the window goes.
    releaseMouse();
    component.removeFromDesktop();
}

void OnDesktop::moveMouseTo (juce::Point<float> position)
{
    // Hovering is judged against the real pointer, so it goes there too.
    juce::Desktop::setMousePosition (component.localPointToGlobal (position).roundToInt());
    play (position, {});
}

void OnDesktop::pressMouseAt (juce::Point<float> position)
{
    play (position, juce::ModifierKeys::leftButtonModifier);
}

void OnDesktop::dragMouseTo (juce::Point<float> position)
{
    // Dragging is a further event with the left button still held, at the new position.
    play (position, juce::ModifierKeys::leftButtonModifier);
}

void OnDesktop::releaseMouse()
{
    play (lastPosition, {});
}

void OnDesktop::play (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    lastPosition = position;

    // Without a peer, before addToDesktop or after removal, the event is dropped.
    if (auto* peer = component.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 100);
}
} // namespace velmarine_test
