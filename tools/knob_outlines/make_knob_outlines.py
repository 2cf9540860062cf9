#!/usr/bin/env python3
"""Writes velmarine_utilities/plugin_ui/KnobOutlines.cpp: the knob outlines of the skins as path
data in the framework's binary format (what juce::Path::loadPathFromData reads: a winding byte,
then 'm', 'l', 'b' with little-endian float32 coordinates, 'c' to close and 'e' to end).

Run from the repository's top folder:
    python3 tools/knob_outlines/make_knob_outlines.py > velmarine_utilities/plugin_ui/KnobOutlines.cpp
    clang-format -i velmarine_utilities/plugin_ui/KnobOutlines.cpp
"""

import math
import struct


def point(centre, radius, degrees):
    # Angles clockwise from straight up, y downwards.
    a = math.radians(degrees)
    return (centre + radius * math.sin(a), centre - radius * math.cos(a))


def arc(centre, radius, fromDegrees, toDegrees):
    """One cubic segment approximating the clockwise arc (spans here stay far below 90 degrees)."""
    span = math.radians(toDegrees - fromDegrees)
    k = 4.0 / 3.0 * math.tan(span / 4.0) * radius
    a0, a1 = math.radians(fromDegrees), math.radians(toDegrees)
    p0, p3 = point(centre, radius, fromDegrees), point(centre, radius, toDegrees)
    # Tangent of a clockwise turn at angle a: (cos a, sin a).
    c1 = (p0[0] + k * math.cos(a0), p0[1] + k * math.sin(a0))
    c2 = (p3[0] - k * math.cos(a1), p3[1] - k * math.sin(a1))
    return b"b" + struct.pack("<6f", *c1, *c2, *p3)


def notched_disc(radius, notches, outerHalfAngle, innerHalfAngle):
    """A disc with `notches` notches one unit deep, the first straight up; the notch sides run from
    the outer circle at +-outerHalfAngle to the inner circle at +-innerHalfAngle about its centre."""
    centre, inner = float(radius), float(radius - 1)
    step = 360.0 / notches
    data = b"n" + b"m" + struct.pack("<2f", *point(centre, radius, outerHalfAngle))

    for i in range(notches):
        notch = (i + 1) * step
        data += arc(centre, radius, i * step + outerHalfAngle, notch - outerHalfAngle)
        data += b"l" + struct.pack("<2f", *point(centre, inner, notch - innerHalfAngle))
        data += arc(centre, inner, notch - innerHalfAngle, notch + innerHalfAngle)
        if i + 1 < notches:
            data += b"l" + struct.pack("<2f", *point(centre, radius, notch + outerHalfAngle))

    # The closing line returns to the start, the right side of the first notch.
    return data + b"c" + b"e"


# The seven-lobed outline: start point, then 22 cubic segments (control 1, control 2, end).
LOBED_START = (23.020, 37.088)
LOBED_SEGMENTS = [
    (24.439, 37.194, 25.691, 37.822, 26.614, 38.764),
    (28.569, 38.417, 30.445, 37.679, 32.129, 36.594),
    (32.165, 35.277, 32.656, 33.967, 33.622, 32.925),
    (34.587, 31.885, 35.854, 31.297, 37.163, 31.161),
    (38.147, 29.353, 38.722, 27.430, 38.915, 25.496),
    (37.908, 24.647, 37.189, 23.446, 36.978, 22.041),
    (36.766, 20.639, 37.097, 19.282, 37.805, 18.175),
    (37.041, 16.360, 35.918, 14.690, 34.465, 13.274),
    (33.175, 13.530, 31.791, 13.342, 30.562, 12.633),
    (29.333, 11.924, 28.479, 10.819, 28.055, 9.574),
    (26.102, 9.024, 24.093, 8.886, 22.138, 9.132),
    (21.533, 10.300, 20.524, 11.264, 19.204, 11.782),
    (17.881, 12.301, 16.482, 12.280, 15.243, 11.832),
    (13.664, 12.967, 12.287, 14.426, 11.214, 16.183),
    (11.751, 17.384, 11.876, 18.775, 11.458, 20.131),
    (11.039, 21.489, 10.150, 22.569, 9.028, 23.259),
    (8.931, 25.260, 9.230, 27.253, 9.907, 29.120),
    (11.185, 29.448, 12.354, 30.218, 13.156, 31.394),
    (13.959, 32.571, 14.248, 33.944, 14.085, 35.255),
    (14.818, 35.899, 15.622, 36.483, 16.500, 36.990),
    (17.378, 37.497, 18.287, 37.902, 19.212, 38.215),
    (20.266, 37.418, 21.599, 36.982, 23.020, 37.088),
]


def lobed():
    data = b"n" + b"m" + struct.pack("<2f", *LOBED_START)
    for segment in LOBED_SEGMENTS:
        data += b"b" + struct.pack("<6f", *segment)
    return data + b"c" + b"e" + b"\0\0"


def array(name, comment, data):
    body = ", ".join("%d" % byte for byte in data)
    return "// %s\nconst unsigned char %s[] = { %s };\n" % (comment, name, body)


print("""// Written by tools/knob_outlines/make_knob_outlines.py; change that script, not this file.
#include "KnobOutlines.h"

namespace velmarine_utilities::knob_outlines
{
namespace
{""")
print(array("notchedCapOuterData", "A disc of radius 14 about (14, 14), twelve notches one deep (sides +-6.8 to +-6.15 degrees).",
            notched_disc(14, 12, 6.8, 6.15)))
print(array("notchedCapInnerData", "A disc of radius 12 about (12, 12), twelve notches one deep (sides +-5.4 to +-4.5 degrees).",
            notched_disc(12, 12, 5.4, 4.5)))
print(array("sevenLobedData", "A rounded rim with seven lobes, outer radius about 15 around (23.9, 23.8).", lobed()))
print("""juce::Path loadOutline (const unsigned char* data, size_t size)
{
    juce::Path path;
    path.loadPathFromData (data, size);
    return path;
}
} // namespace

juce::Path createNotchedCapOuter() { return loadOutline (notchedCapOuterData, sizeof (notchedCapOuterData)); }
juce::Path createNotchedCapInner() { return loadOutline (notchedCapInnerData, sizeof (notchedCapInnerData)); }
juce::Path createSevenLobed() { return loadOutline (sevenLobedData, sizeof (sevenLobedData)); }
} // namespace velmarine_utilities::knob_outlines""")
