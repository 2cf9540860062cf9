#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

struct Downloader;

/** The completion of a product download: called on the downloader's thread, it brings the outcome
    to the message thread and hands it to handleDownloadCompleted for that download. It does nothing
    there once the downloader or the state has gone. */
std::function<void (bool)> getDownloadCompletedCallback (Downloader& downloader,
    velmarine_utilities::DownloadsState& state, juce::ValueTree product, juce::ValueTree download);

/** Acts on a finished download, on the message thread, when download is still the product's
    DOWNLOAD child: records a failure, offers a new download manager for installation, or applies
    the download rules (move, run or reveal) and records the product's version as downloaded. */
void handleDownloadCompleted (
    velmarine_utilities::DownloadsState& state, juce::ValueTree product, juce::ValueTree download, bool success);
