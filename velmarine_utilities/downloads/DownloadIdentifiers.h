#pragma once

namespace velmarine_utilities
{
/** The identifiers of the account and downloads model: settings properties, product properties
    and the tree types. Identifiers compare by text, so the application may declare its own of the
    same names. */
namespace DownloadIDs
{
#define VELMARINE_DOWNLOAD_ID(name) inline const juce::Identifier name { #name };

VELMARINE_DOWNLOAD_ID (DOWNLOADS)
VELMARINE_DOWNLOAD_ID (DOWNLOAD)
VELMARINE_DOWNLOAD_ID (downloaded)
VELMARINE_DOWNLOAD_ID (ignored)
VELMARINE_DOWNLOAD_ID (name)
VELMARINE_DOWNLOAD_ID (email)
VELMARINE_DOWNLOAD_ID (authToken)
VELMARINE_DOWNLOAD_ID (id)
VELMARINE_DOWNLOAD_ID (sizeKB)
VELMARINE_DOWNLOAD_ID (version)
VELMARINE_DOWNLOAD_ID (downloadedVersion)
VELMARINE_DOWNLOAD_ID (ignoredVersion)
VELMARINE_DOWNLOAD_ID (downloadManagerPath)
VELMARINE_DOWNLOAD_ID (notifyRevisions)
VELMARINE_DOWNLOAD_ID (macURL)
VELMARINE_DOWNLOAD_ID (macURL32)
VELMARINE_DOWNLOAD_ID (macURL64)
VELMARINE_DOWNLOAD_ID (windowsURL)
VELMARINE_DOWNLOAD_ID (windowsURL32)
VELMARINE_DOWNLOAD_ID (windowsURL64)
VELMARINE_DOWNLOAD_ID (linuxURL)
VELMARINE_DOWNLOAD_ID (linuxURL32)
VELMARINE_DOWNLOAD_ID (linuxURL64)
VELMARINE_DOWNLOAD_ID (piURL)

#undef VELMARINE_DOWNLOAD_ID
} // namespace DownloadIDs
} // namespace velmarine_utilities
