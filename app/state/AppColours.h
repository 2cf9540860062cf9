#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The application's palette, shared by every panel and the look and feel. */
namespace AppColours
{
inline const juce::Colour panel { 0xff272c39 };
inline const juce::Colour lightBlue { 0xff79a6ff };
inline const juce::Colour blue { 0xff407fff };
inline const juce::Colour red { 0xfff23d3d };
inline const juce::Colour green { 0xff12b298 };
inline const juce::Colour orange { 0xffff7f40 };
inline const juce::Colour grey { 0xffabb2c2 };
inline const juce::Colour background { 0xff181d29 };
inline const juce::Colour white { 0xffffffff };
inline const juce::Colour white70 { 0xb3ffffff };
inline const juce::Colour white40 { 0x66ffffff };
} // namespace AppColours
