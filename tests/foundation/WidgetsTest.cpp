/*
 * Tests what EmptyShapeButton, ToggleShapeButton and SpinningWaitComponent draw, how the shape
 * buttons pass clicks and modifier keys to their callbacks, and that FontAwesome::getIconPath
 * gives stable outlines matching the installed font, also when called from several threads.
 * Components are rendered to snapshots at scale 1, and helpers find the bounding area or the count
 * of pixels of a colour. clickWith sends a mouse down and up straight to a button without any
 * window.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
juce::Image render (juce::Component& component)
{
    // Scale 1 makes each image pixel one component unit, so expected areas are in component
    // coordinates.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The colour, fully covered: the renderer leaves the image's last column at an alpha of 253. */
bool isCoveredBy (juce::Colour pixel, juce::Colour colour)
{
    // Exact ARGB, or the same colour with an alpha of at least 0xf0. For example, alpha 0xfd (253)
    // passes, and 0xef fails.
    return pixel.getARGB() == colour.getARGB()
        || (pixel.withAlpha ((juce::uint8) 0xff) == colour && pixel.getAlpha() >= 0xf0);
}

/** The smallest rectangle holding every pixel of this colour (empty when there is none). */
juce::Rectangle<int> areaOfColour (const juce::Image& image, juce::Colour colour)
{
    // Starts empty. The first match seeds a 1 × 1 rectangle, and each later match is merged in by
    // union.
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isCoveredBy (image.getPixelAt (x, y), colour))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

int countPixelsOfColour (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += isCoveredBy (image.getPixelAt (x, y), colour) ? 1 : 0;

    return count;
}

juce::Path rectanglePath (float width, float height)
{
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, width, height);
    return path;
}

void clickWith (juce::Button& button, juce::ModifierKeys modifiers)
{
    // The event lands at (5, 5), inside the button, with the given modifiers, and has the button
    // as both source and event component.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, modifiers,
        juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, juce::Time::getCurrentTime(),
        { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    // The handlers are called through the Component base, where they are public.
    auto& component = static_cast<juce::Component&> (button);
    component.mouseDown (event);
    component.mouseUp (event);
}

const juce::Colour opaqueBlack (0xff000000);
} // namespace

TEST (EmptyShapeButton, DrawsItsShapeInBlackExactlyInsideItsBorder)
{
    // The shape must fill the area inside the border. With border 4, that is 32 × 32 at (4, 4):
    // 1024 black pixels and 576 transparent ones out of 1600.
    for (const auto borderSize : { 0, 3, 4, 8 })
    {
        SCOPED_TRACE (borderSize);
        EmptyShapeButton button (rectanglePath (10.0f, 10.0f), borderSize);
        button.setSize (40, 40);

        const auto image = render (button);
        const auto inside = juce::Rectangle<int> (40, 40).reduced (borderSize);
        EXPECT_EQ (areaOfColour (image, opaqueBlack), inside);
        EXPECT_EQ (countPixelsOfColour (image, opaqueBlack), inside.getWidth() * inside.getHeight());
        EXPECT_EQ (countPixelsOfColour (image, juce::Colours::transparentBlack),
            40 * 40 - inside.getWidth() * inside.getHeight());
    }
}

TEST (EmptyShapeButton, BorderAndColoursCanChangeLater)
{
    EmptyShapeButton button;
    button.setShape (rectanglePath (1.0f, 1.0f), false, true, false);
    button.setSize (30, 30);
    // With no border, the 1 × 1 shape is scaled to cover the whole 30 × 30 button.
    EXPECT_EQ (areaOfColour (render (button), opaqueBlack), juce::Rectangle<int> (30, 30));

    button.setBorderSize (4);
    button.setColours (juce::Colours::red, juce::Colours::red, juce::Colours::red);
    const auto image = render (button);
    // 30 less 4 on each side leaves 22 × 22 at (4, 4), and no black pixels remain.
    EXPECT_EQ (areaOfColour (image, juce::Colours::red), juce::Rectangle<int> (4, 4, 22, 22));
    EXPECT_TRUE (areaOfColour (image, opaqueBlack).isEmpty());

    // Setting the same border again must leave the drawing unchanged.
    button.setBorderSize (4);
    EXPECT_EQ (areaOfColour (render (button), juce::Colours::red), juce::Rectangle<int> (4, 4, 22, 22));
}

TEST (EmptyShapeButton, ClickPassesModifiersThenReachesOnClick)
{
    EmptyShapeButton button (rectanglePath (1.0f, 1.0f), 4);
    button.setSize (20, 20);
    button.setVisible (true);

    juce::StringArray calls;
    button.onClick = [&] { calls.add ("onClick"); };
    clickWith (button, juce::ModifierKeys::shiftModifier);
    // With only onClick set, a shift-click still reaches it.
    EXPECT_EQ (calls, juce::StringArray ("onClick"));

    button.onClickWithModifiers
        = [&] (const juce::ModifierKeys& modifiers) { calls.add (modifiers.isShiftDown() ? "shift" : "no shift"); };
    clickWith (button, juce::ModifierKeys::shiftModifier);
    clickWith (button, {});
    // Once onClickWithModifiers is set, each click calls it with the event's keys and then calls
    // onClick.
    EXPECT_EQ (calls, (juce::StringArray { "onClick", "shift", "onClick", "no shift", "onClick" }));
}

TEST (ToggleShapeButton, ShowsTheShapeOfItsToggleState)
{
    // Off: a wide bar across the middle; on: a tall bar down the middle.
    ToggleShapeButton button (rectanglePath (10.0f, 2.0f), rectanglePath (2.0f, 10.0f));
    button.setSize (40, 40);
    button.setVisible (true);

    // Scaled to fit 40 × 40, the off shape of 10 × 2 becomes 40 × 8, centred at y = 16. The on
    // shape is the same rotated a quarter turn, 8 × 40 at x = 16.
    const auto showsOff
        = [&] { return areaOfColour (render (button), opaqueBlack) == juce::Rectangle<int> (0, 16, 40, 8); };
    const auto showsOn
        = [&] { return areaOfColour (render (button), opaqueBlack) == juce::Rectangle<int> (16, 0, 8, 40); };

    EXPECT_TRUE (showsOff());

    // A toggling click reaches the callback through the framework's setToggleState, which passes
    // the keys held at that moment rather than the event's.
    int clicks = 0;
    button.onClickWithModifiers = [&] (const juce::ModifierKeys&) { ++clicks; };
    clickWith (button, {});
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (showsOn());
    EXPECT_EQ (clicks, 1);

    // Changing the state without a notification must still change the drawn shape.
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (showsOff());
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (showsOn());
}

TEST (SpinningWaitComponent, DrawsInItsColourAndTicksAt25Hz)
{
    SpinningWaitComponent spinner (juce::Colour::greyLevel (0.5f));
    spinner.setSize (60, 60);

    // 40 ms per tick is 25 ticks a second.
    EXPECT_EQ (spinner.getTimerInterval(), 40);
    const auto image = render (spinner);
    const auto grey = juce::Colour::greyLevel (0.5f);
    int greyish = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 0)
                greyish += std::abs (pixel.getRed() - grey.getRed()) <= 1 && pixel.getRed() == pixel.getBlue() ? 1 : 0;

    EXPECT_GT (greyish, 20);
}

TEST (FontAwesome, IconPathOfAKnownGlyphIsNonEmptyAndStable)
{
    const auto circledCross = FontAwesome::getIconPath (0xf057);
    EXPECT_FALSE (circledCross.isEmpty());
    // Asking twice for the same code point gives an equal path.
    EXPECT_EQ (circledCross, FontAwesome::getIconPath (0xf057));

    // Outlines come in the typeface's own units, a font height of 1.
    const auto bounds = circledCross.getBounds();
    // At font height 1, the glyph's width must lie between 0.5 and 1.5.
    EXPECT_GT (bounds.getWidth(), 0.5f);
    EXPECT_LT (bounds.getWidth(), 1.5f);
    EXPECT_NE (circledCross, FontAwesome::getIconPath (0xf00c));
}

TEST (FontAwesome, OutlinesComeFromTheInstalledFontAwesomeFile)
{
    juce::MemoryBlock installed;
    // Reads the font file from the system's font directory; the test fails if it is absent.
    ASSERT_TRUE (
        juce::File ("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf").loadFileAsData (installed));
    const auto typeface = juce::Typeface::createSystemTypefaceFor (installed.getData(), installed.getSize());

    for (const auto codePoint : { 0xf057, 0xf00c, 0xf019 })
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // Maps the code point to a glyph index, then takes that glyph's outline as the expected
        // path.
        typeface->getGlyphPositions (juce::String::charToString ((juce::juce_wchar) codePoint), glyphs, offsets);
        juce::Path expected;
        typeface->getOutlineForGlyph (glyphs.getFirst(), expected);

        EXPECT_EQ (FontAwesome::getIconPath (codePoint), expected) << codePoint;
    }
}

TEST (FontAwesome, IconPathIsSafeFromSeveralThreadsAtOnce)
{
    const std::vector<int> codePoints { 0xf057, 0xf00c, 0xf019, 0xf013, 0xf002, 0xf00d };
    std::vector<juce::Path> expected;

    for (const auto codePoint : codePoints)
        expected.push_back (FontAwesome::getIconPath (codePoint));

    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&, t]
            {
                for (int i = 0; i < 60; ++i)
                {
                    // (i + t) % 6 starts each thread at a different icon, so threads ask for
                    // different icons at the same moment.
                    const auto index = (size_t) (i + t) % codePoints.size();
                    if (FontAwesome::getIconPath (codePoints[index]) != expected[index])
                        ++mismatches;
                }
            });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mismatches, 0);
}
