#pragma once

namespace velmarine_utilities
{
/** Colour ids the skins add to the framework's: the colours of lit segments and lamps. Every skin
    sets all three; the peak colour is there for editors that draw their own meters. */
struct SkinColourIds
{
    enum ColourIds
    {
        ledColourId = 0x3000000,
        ledBrightColourId = 0x3000001,
        ledPeakColourId = 0x3000002
    };
};
} // namespace velmarine_utilities
