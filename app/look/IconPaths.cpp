/*
 * Turns the stored vector data of seven icons into juce::Path objects on demand, one accessor per
 * icon. Each accessor keeps its path in a function-local static and passes the raw bytes and their
 * count to loadedOnce. loadedOnce decodes them on the first call and returns the same path on
 * later calls, so callers get a reference that lasts until the program ends.
 */
#include "look/IconPaths.h"

namespace IconPathData
{
// Only declares, for one icon name, an extern byte array and its int size, which the accessors
// below read.
#define VELMARINE_DECLARE_ICON_DATA(name)                                                                              \
    extern const char name##_path[];                                                                                   \
    extern const int name##_pathSize;

VELMARINE_DECLARE_ICON_DATA (refresh)
VELMARINE_DECLARE_ICON_DATA (settings)
VELMARINE_DECLARE_ICON_DATA (logo)
VELMARINE_DECLARE_ICON_DATA (logo_mark)
VELMARINE_DECLARE_ICON_DATA (cross)
VELMARINE_DECLARE_ICON_DATA (open)
VELMARINE_DECLARE_ICON_DATA (reveal)

#undef VELMARINE_DECLARE_ICON_DATA
} // namespace IconPathData

namespace
{
// Decodes only while the path is still empty; if the data decodes to nothing, the next call tries
// again.
const juce::Path& loadedOnce (juce::Path& path, const char* data, int size)
{
    if (path.isEmpty())
        path.loadPathFromData (data, (size_t) size);

    return path;
}
} // namespace

#define VELMARINE_DEFINE_ICON_ACCESSOR(function, name)                                                                 \
    const juce::Path& function()                                                                                       \
    {                                                                                                                  \
        static juce::Path path;                                                                                        \
        return loadedOnce (path, IconPathData::name##_path, IconPathData::name##_pathSize);                            \
    }

VELMARINE_DEFINE_ICON_ACCESSOR (getRefreshIconPath, refresh)
VELMARINE_DEFINE_ICON_ACCESSOR (getSettingsIconPath, settings)
VELMARINE_DEFINE_ICON_ACCESSOR (getLogoPath, logo)
VELMARINE_DEFINE_ICON_ACCESSOR (getLogoMarkPath, logo_mark)
VELMARINE_DEFINE_ICON_ACCESSOR (getCrossIconPath, cross)
VELMARINE_DEFINE_ICON_ACCESSOR (getOpenFileIconPath, open)
VELMARINE_DEFINE_ICON_ACCESSOR (getRevealFileIconPath, reveal)

#undef VELMARINE_DEFINE_ICON_ACCESSOR
