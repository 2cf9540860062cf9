/*
 * Checks that setImageHue changes the colour of ARGB images only, and that recolouring keeps each
 * pixel's alpha.
 */
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_utilities;

TEST (SetImageHue, RecoloursOnlyArgbImagesAndKeepsAlpha)
{
    juce::Image rgb (juce::Image::RGB, 2, 2, true);
    rgb.setPixelAt (0, 0, juce::Colours::red);
    setImageHue (rgb, 1.0f / 3.0f);
    EXPECT_EQ (rgb.getPixelAt (0, 0), juce::Colours::red);

    // Hues 1/3 and 4/3 give the same green, so the hue wraps every whole turn; the second pixel
    // stays transparent.
    for (const auto hue : { 1.0f / 3.0f, 4.0f / 3.0f })
    {
        juce::Image argb (juce::Image::ARGB, 2, 1, true);
        argb.setPixelAt (0, 0, juce::Colours::red);
        setImageHue (argb, hue);

        EXPECT_EQ (argb.getPixelAt (0, 0), juce::Colour (0xff00ff00)) << hue;
        EXPECT_EQ (argb.getPixelAt (1, 0).getAlpha(), 0) << hue;
    }
}
