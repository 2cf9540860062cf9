#pragma once

namespace velmarine_utilities
{
/** Turns a version text into a number that orders versions.

    The text splits at every "." and ",", parts are trimmed and empty parts dropped; the first
    `numParts` parts are read as decimal integers (a part that is not a number reads as 0, a missing
    part as 0). Each part takes 16 bits of a 64-bit number, so no part can overflow into its
    neighbour; parts are limited to 0...65535, the first to 0...32767, which keeps the number
    positive. */
namespace VersionRule
{
constexpr int fullNumberOfParts = 4;
constexpr int majorAndMinorParts = 2;

juce::int64 getNumber (juce::StringRef version, int numParts = fullNumberOfParts);
} // namespace VersionRule
} // namespace velmarine_utilities
