#include "state/DownloadStateAndDownloader.h"

#include "ApplicationInfo.h"

DownloadStateAndDownloader::DownloadStateAndDownloader (const velmarine_utilities::DownloadsState& state)
    : downloadsState (state)
{
    downloadsState.setDownloadedVersion (ApplicationInfo::productID, ApplicationInfo::version);
}
