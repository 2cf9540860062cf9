// Path data, the form the icons are kept in.

#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const velmarine_fuzz::InputScope scope;
    juce::Path path;
    path.loadPathFromData (data, size);

    // A loaded path of finite points writes out and reads back to the same shape.
    const auto bounds = path.getBounds();

    if (! (std::isfinite (bounds.getX()) && std::isfinite (bounds.getY()) && std::isfinite (bounds.getWidth())
            && std::isfinite (bounds.getHeight())))
        return 0;

    juce::MemoryOutputStream written;
    path.writePathToStream (written);
    juce::Path again;
    again.loadPathFromData (written.getData(), written.getDataSize());
    VELMARINE_FUZZ_CHECK (again == path);
    return 0;
}
