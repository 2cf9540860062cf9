#pragma once

#include "plugin_ui/SkinTestSupport.h"

#include <functional>

namespace velmarine_test
{
/** A transparent ARGB image of the given size with whatever draw paints into it. */
juce::Image drawToImage (int width, int height, const std::function<void (juce::Graphics&)>& draw);

/** A slider of the given style and size with a range of 0 to 1 in steps of interval, no text box,
    using lookAndFeel (which must outlive it). */
std::unique_ptr<juce::Slider> makeSlider (
    juce::LookAndFeel& lookAndFeel, juce::Slider::SliderStyle style, int width, int height, double interval = 0.0);

/** A typeface with no glyphs that reports the given name and style. */
juce::Typeface::Ptr makeTypeface (const juce::String& name, const juce::String& style);
} // namespace velmarine_test
