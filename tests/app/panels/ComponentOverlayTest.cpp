/*
 * Checks that ComponentOverlay keeps its content at the content's own size, centred within the
 * overlay with halves truncated toward zero, and centres it again when the content resizes. The
 * overlay must paint its whole area in the background colour at ComponentOverlay::coverOpacity.
 */
#include "panels/ComponentOverlay.h"

#include "state/AppColours.h"

#include <gtest/gtest.h>

TEST (ComponentOverlay, ContentKeepsItsSizeCentredAndTruncatedTowardZero)
{
    ComponentOverlay overlay (std::make_unique<juce::Component>());
    auto& content = overlay.getContent();
    content.setSize (400, 300);

    // For 950 x 680 around 400 x 300 the spare room is 550 x 380, giving (275, 190). Spare room of
    // 1 x 0 gives (0, 0), and 3 x 5 gives (1, 2). A smaller overlay gives negative offsets, -100/2
    // = -50.
    const std::pair<juce::Rectangle<int>, juce::Point<int>> cases[] = {
        { { 0, 0, 950, 680 }, { 275, 190 } },
        { { 0, 0, 401, 300 }, { 0, 0 } },
        { { 0, 0, 300, 200 }, { -50, -50 } },
        { { 0, 0, 403, 305 }, { 1, 2 } },
    };

    for (const auto& [bounds, position] : cases)
    {
        SCOPED_TRACE (bounds.toString());
        overlay.setBounds (bounds);
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (position.x, position.y, 400, 300));
    }

    // A content that changes its size is centred again.
    overlay.setBounds (0, 0, 950, 680);
    // Only the content is resized, so the overlay itself must notice the change and centre it
    // again at ((950 - 200)/2, (680 - 100)/2) = (375, 290).
    content.setSize (200, 100);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (375, 290, 200, 100));
}

TEST (ComponentOverlay, CoversEverythingWithTheBackgroundAtThirtyPercent)
{
    ComponentOverlay overlay (std::make_unique<juce::Component>());
    overlay.getContent().setSize (40, 30);
    overlay.setBounds (0, 0, 100, 80);

    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, false);
    }

    // Alpha 0x4c is 76, 30 percent of 255 rounded down. The colour part matches the window
    // background the look and feel installs.
    const auto expected = juce::Colour (0x4c181d29);

    for (const auto& point : { juce::Point<int> (0, 0), juce::Point<int> (99, 79), juce::Point<int> (50, 40) })
    {
        const auto pixel = image.getPixelAt (point.x, point.y);
        // Alpha must match exactly, while each colour channel may differ by 2.
        EXPECT_EQ (pixel.getAlpha(), expected.getAlpha());
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 2);
    }

    // Ties the expected colour to the overlay's own constant.
    EXPECT_EQ (AppColours::background.withMultipliedAlpha (ComponentOverlay::coverOpacity), expected);
}
