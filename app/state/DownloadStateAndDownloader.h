#pragma once

#include "engine/Downloader.h"

/** The account's download state together with the downloader, shared (always through
    std::shared_ptr) by the main content, the panel container and the command-line queue. */
struct DownloadStateAndDownloader
{
    /** Works on the same settings file and products tree as state, records the running download
        manager's own version as downloaded, and has the downloader remove the partial files left
        in the download folder (see PartialFile). */
    explicit DownloadStateAndDownloader (const velmarine_utilities::DownloadsState& state);

    velmarine_utilities::DownloadsState downloadsState;
    Downloader downloader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadStateAndDownloader)
};
