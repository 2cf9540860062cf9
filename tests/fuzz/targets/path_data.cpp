// Path data, the form the icons are kept in.

#include "FuzzSupport.h"

namespace
{
juce::MemoryBlock writtenForm (const juce::Path& path)
{
    juce::MemoryOutputStream written;
    path.writePathToStream (written);
    return written.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    juce::Path path;
    path.loadPathFromData (data, size);
    path.getBounds();

    // Whatever was read, its written form reads back to the same written form.
    const auto written = writtenForm (path);
    juce::Path again;
    again.loadPathFromData (written.getData(), written.getSize());
    VELMARINE_FUZZ_CHECK (writtenForm (again) == written);
    return 0;
}
