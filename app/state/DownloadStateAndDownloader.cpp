#include "state/DownloadStateAndDownloader.h"

#include "ApplicationInfo.h"
#include "engine/PartialFile.h"
#include "engine/ProductDownloads.h"

DownloadStateAndDownloader::DownloadStateAndDownloader (const velmarine_utilities::DownloadsState& state)
    : downloadsState (state)
{
    downloadsState.setDownloadedVersion (ApplicationInfo::productID, ApplicationInfo::version);

    // Partial files that downloads killed with an earlier run left behind go at the start, on the
    // downloads' own thread: the folder may be large.
    downloader.taskRunner.addTask (
        [folder = getDownloadFolder (downloadsState)] { PartialFile::removeLeftovers (folder); });
}
