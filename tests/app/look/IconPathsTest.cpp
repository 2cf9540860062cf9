/*
 * Checks the icon path accessors and how EmptyShapeButton draws them. Each accessor must return
 * the same Path object on every call, use non-zero winding and have bounds within 0.6 of its
 * listed extent. Each icon is then rendered at three button sizes. The drawn area must keep the
 * icon's proportions, scaled to fit inside the border and centred. Two icons with rings must leave
 * their holes unfilled. A sheet of all renderings is saved as an artefact.
 */
#include "app/panels/PanelTestSupport.h"

#include "look/IconPaths.h"

using namespace velmarine_test;

namespace
{
// accessor returns a reference, which lets the test compare addresses across calls. extent is the
// bounds expected in the path's own coordinates.
struct IconCase
{
    const char* name;
    const juce::Path& (*accessor)();
    juce::Rectangle<float> extent;
};

// Extents are path coordinates, not pixels, so they need not start at the origin.
const IconCase icons[] = {
    { "refresh", getRefreshIconPath, { 128, 1, 13, 13 } },
    { "settings", getSettingsIconPath, { 158, 1, 13, 12 } },
    { "logo", getLogoPath, { 0, 0, 188.37f, 24 } },
    { "logo mark", getLogoMarkPath, { 0, 0, 96, 96 } },
    { "cross", getCrossIconPath, { 19, 157, 9, 9 } },
    { "open file", getOpenFileIconPath, { 0, 0, 13, 13 } },
    { "reveal file", getRevealFileIconPath, { 0, 0, 13, 13 } },
};

/** The smallest rectangle holding every pixel that differs from the backdrop. */
juce::Rectangle<int> drawnArea (const juce::Image& image, juce::Colour backdrop)
{
    // Stays empty when every pixel matches the backdrop.
    juce::Rectangle<int> area;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (! isCloseTo (image.getPixelAt (x, y), backdrop, 40))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}
} // namespace

TEST (IconPaths, EachIconIsLoadedOnceWithItsExtent)
{
    for (const auto& icon : icons)
    {
        const auto& first = icon.accessor();
        // Equal addresses show the path is built once and then returned by reference.
        EXPECT_EQ (&first, &icon.accessor()) << icon.name;
        EXPECT_TRUE (first.isUsingNonZeroWinding()) << icon.name;

        const auto bounds = first.getBounds();
        EXPECT_NEAR (bounds.getX(), icon.extent.getX(), 0.6f) << icon.name;
        EXPECT_NEAR (bounds.getY(), icon.extent.getY(), 0.6f) << icon.name;
        EXPECT_NEAR (bounds.getWidth(), icon.extent.getWidth(), 0.6f) << icon.name;
        EXPECT_NEAR (bounds.getHeight(), icon.extent.getHeight(), 0.6f) << icon.name;
    }
}

TEST (IconPaths, ButtonsDrawTheirIconScaledToFitInsideTheBorderKeepingItsProportions)
{
    const juce::Rectangle<int> buttonSizes[] = { { 0, 0, 40, 30 }, { 0, 0, 17, 17 }, { 0, 0, 30, 60 } };
    constexpr int border = 2;
    // Each icon and size gets a 60 px cell, large enough for the 30 x 60 button.
    auto sheet = makeCanvas (60 * (int) std::size (icons), 60 * (int) std::size (buttonSizes));

    for (size_t i = 0; i < std::size (icons); ++i)
    {
        for (size_t j = 0; j < std::size (buttonSizes); ++j)
        {
            const auto& icon = icons[i];
            velmarine_utilities::EmptyShapeButton button (icon.accessor(), border);
            button.setColours (juce::Colours::white, juce::Colours::white, juce::Colours::white);
            button.setBounds (buttonSizes[j]);

            const auto image = renderComponent (button, AppColours::background);
            juce::Graphics (sheet).drawImageAt (image, 60 * (int) i, 60 * (int) j);

            const auto drawn = drawnArea (image, AppColours::background).toFloat();
            // With border 2, a 40 x 30 button leaves 36 x 26. For the 13 x 13 refresh icon the
            // scale is min(36/13, 26/13) = 2, so it should draw 26 x 26 centred in that room.
            const auto room = buttonSizes[j].reduced (border).toFloat();
            const auto scale
                = juce::jmin (room.getWidth() / icon.extent.getWidth(), room.getHeight() / icon.extent.getHeight());

            // The drawn area may exceed the room by at most 1 px on each side.
            EXPECT_TRUE (room.expanded (1).contains (drawn)) << icon.name << " in " << room.toString();
            EXPECT_NEAR (drawn.getWidth(), icon.extent.getWidth() * scale, 2.0f) << icon.name << " " << j;
            EXPECT_NEAR (drawn.getHeight(), icon.extent.getHeight() * scale, 2.0f) << icon.name << " " << j;
            EXPECT_NEAR (drawn.getCentreX(), room.getCentreX(), 1.5f) << icon.name << " " << j;
            EXPECT_NEAR (drawn.getCentreY(), room.getCentreY(), 1.5f) << icon.name << " " << j;
        }
    }

    writeArtefact (sheet, "icon-paths.png");
}

TEST (IconPaths, RingsKeepTheirHoles)
{
    // Points as fractions of each icon's bounds: one in its hole, one on its ring.
    const std::tuple<const char*, const juce::Path*, juce::Point<float>, juce::Point<float>> rings[] = {
        { "magnifying glass", &getRevealFileIconPath(), { 0.36f, 0.36f }, { 0.36f, 0.05f } },
        { "logo mark", &getLogoMarkPath(), { 0.5f, 0.68f }, { 0.5f, 0.1f } },
    };

    for (const auto& [name, path, hole, ring] : rings)
    {
        const auto bounds = path->getBounds();
        // Converts a fraction of the bounds to a point, so (0.5, 0.5) is the bounds' centre.
        const auto at = [&bounds] (juce::Point<float> fraction) {
            return bounds.getTopLeft()
                + juce::Point<float> (fraction.x * bounds.getWidth(), fraction.y * bounds.getHeight());
        };

        // A point inside the outer outline but not in the path shows the inner contour still cuts
        // a hole under non-zero winding.
        EXPECT_FALSE (path->contains (at (hole))) << name;
        EXPECT_TRUE (path->contains (at (ring))) << name;
    }
}
