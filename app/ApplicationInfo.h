#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** What the application says about itself. */
namespace ApplicationInfo
{
inline const juce::String name { "Velmarine Download Manager" };
inline const juce::String version { "1.5.3" };

/** The account's product identifier for the download manager itself. */
inline const juce::String productID { "DownloadManager" };
} // namespace ApplicationInfo
