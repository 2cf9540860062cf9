#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** What the application says about itself. */
namespace ApplicationInfo
{
inline const juce::String name { "Velmarine Download Manager" };
inline const juce::String version { VELMARINE_APPLICATION_VERSION };

/** How every transfer names its client to the servers, some of which refuse nameless requests. */
inline const juce::String userAgent { name + "/" + version };

/** The account's product identifier for the download manager itself. */
inline const juce::String productID { "DownloadManager" };
} // namespace ApplicationInfo
