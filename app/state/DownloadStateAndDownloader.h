#pragma once

#include "engine/Downloader.h"

/** The account's download state together with the downloader, shared (always through
    std::shared_ptr) by the main content, the panel container and the command-line queue. */
struct DownloadStateAndDownloader
{
    /** Works on the same settings file and products tree as state, and records the running download
        manager's own version as downloaded. */
    explicit DownloadStateAndDownloader (const velmarine_utilities::DownloadsState& state);

    velmarine_utilities::DownloadsState downloadsState;
    Downloader downloader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadStateAndDownloader)
};
