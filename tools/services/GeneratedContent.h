#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_services
{
/** The bytes of a served product file: a function of the file's name and the offset alone, so that
    a file of any size needs no storage and a test can compute what it should have received. */
struct GeneratedContent
{
    /** Writes the bytes of the named file from offset on into dest. */
    static void fill (const juce::String& fileName, juce::int64 offset, void* dest, size_t numBytes);

    /** The bytes of the named file from offset on. */
    static juce::MemoryBlock get (const juce::String& fileName, juce::int64 offset, size_t numBytes);
};
} // namespace velmarine_services
