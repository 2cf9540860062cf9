#pragma once

namespace velmarine_utilities
{
/** Reads a value tree saved in the framework's binary format (ValueTree::writeToStream) from data
    that came from outside this process: a preset library others could have written, a plug-in's
    state from a project made on another machine.

    The framework's own reader trusts the counts and lengths it finds: a few bytes can make it
    reserve gigabytes, recurse until the stack runs out, read a count of two thousand million
    properties past the end of the data, or hand out strings that are no UTF-8. The data is first
    walked without building anything; it is refused whole when a count or a length exceeds what
    the bytes left can hold, when trees or arrays nest deeper than maximumUntrustedNesting, or when a text
    is not well-formed UTF-8. Well-formed data reads exactly as ValueTree::readFromData reads it.

    Returns an invalid tree when the data is refused or holds no tree. The caller caps the size
    of what it reads. Any thread. */
juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes);
} // namespace velmarine_utilities
