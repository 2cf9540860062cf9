/*
 * Drawing fixtures for skin tests: a cleared ARGB image painted by a callback, a slider bound to a
 * given look-and-feel with a 0 to 1 range, and a custom typeface that has no glyphs and carries
 * only a name and style.
 */
#include "plugin_ui/SkinDrawingSupport.h"

namespace velmarine_test
{
juce::Image drawToImage (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

std::unique_ptr<juce::Slider> makeSlider (
    juce::LookAndFeel& lookAndFeel, juce::Slider::SliderStyle style, int width, int height, double interval)
{
    auto slider = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
    slider->setLookAndFeel (&lookAndFeel);
    slider->setRange (0.0, 1.0, interval);
    slider->setSize (width, height);
    return slider;
}

juce::Typeface::Ptr makeTypeface (const juce::String& name, const juce::String& style)
{
    auto typeface = new juce::CustomTypeface();
    // 0.8 is the ascent as a proportion of the height, and a space is the default character. No
    // glyphs are ever added.
    typeface->setCharacteristics (name, style, 0.8f, ' ');
    return typeface;
}
} // namespace velmarine_test
