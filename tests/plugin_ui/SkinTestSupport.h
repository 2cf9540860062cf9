#pragma once

#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

#include <vector>

namespace velmarine_test
{
/** True when the two colours differ by at most tolerance in every channel. */
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 3);

/** A software renderer that notes the font height of every glyph it draws and where. */
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override;

    struct Glyph
    {
        float fontHeight;
        juce::Point<float> origin;
    };

    std::vector<Glyph> glyphs;
};

/** A software renderer that notes how many sub-paths each path it fills holds. */
class PathRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override;

    std::vector<int> subPathCounts;
};

/** A plug-in editor (marked "pluginEditor") with a skin installed, holding widgets to render. */
template <typename Skin> class SkinnedEditor : public juce::Component
{
public:
    SkinnedEditor()
    {
        setLookAndFeel (&skin);
        getProperties().set (velmarine_utilities::SkinProperties::pluginEditor(), true);
    }

    ~SkinnedEditor() override { setLookAndFeel (nullptr); }

    /** Makes the widget the editor's only content, filling it at the given size. */
    template <typename Widget> Widget& hold (Widget& widget, int width, int height)
    {
        removeAllChildren();
        addAndMakeVisible (widget);
        setSize (width, height);
        widget.setBounds (0, 0, width, height);
        return widget;
    }

    Skin skin;
};

/** Counts the separate runs of pixels that satisfy isTick along an arc about centre, at the given
    radius, between two angles (radians clockwise from straight up). */
int countRunsAlongArc (const juce::Image& image, juce::Point<float> centre, float radius, float fromAngle,
    float toAngle, const std::function<bool (juce::Colour)>& isTick);

/** The pixel at an angle (radians clockwise from straight up) and radius about centre. */
juce::Colour pixelAtAngle (const juce::Image& image, juce::Point<float> centre, float radius, float angle);

/** Puts a component on the desktop (under the test display) so that mouse events can be played
    into it through its window's peer, as the windowing system would. */
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& component);
    ~OnDesktop();

    void moveMouseTo (juce::Point<float> position);
    void pressMouseAt (juce::Point<float> position);
    void dragMouseTo (juce::Point<float> position);
    void releaseMouse();

private:
    void play (juce::Point<float> position, juce::ModifierKeys modifiers);

    juce::Component& component;
    juce::Point<float> lastPosition;
    juce::int64 time = 1000;
};
} // namespace velmarine_test
