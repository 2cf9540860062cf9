#pragma once

#include <juce_core/juce_core.h>

namespace velmarine_test
{
/** Whether the home folder has a "Downloads" or "My Downloads" folder decides the default download
    folder and where "$downloads$" moves files, and every test of a process shares one home: this
    removes both as a test starts, whatever an earlier test made, and again as it ends. */
struct ScopedHomeWithoutDownloadsFolders
{
    ScopedHomeWithoutDownloadsFolders() { removeAll(); }
    ~ScopedHomeWithoutDownloadsFolders() { removeAll(); }

    static juce::File getHomeFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    static void removeAll()
    {
        for (const auto* name : { "Downloads", "My Downloads" })
            getHomeFolder().getChildFile (name).deleteRecursively();
    }

    JUCE_DECLARE_NON_COPYABLE (ScopedHomeWithoutDownloadsFolders)
};
} // namespace velmarine_test
