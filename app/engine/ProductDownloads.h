#pragma once

#include "engine/Downloader.h"

/** The folder downloads go into: the settings' download location, or the temporary folder when that
    is not a folder. Message thread. */
juce::File getDownloadFolder (velmarine_utilities::DownloadsState& state);

/** Starts the download of the product with that identifier (see downloadProduct). */
juce::Result downloadProductWithID (
    Downloader& downloader, velmarine_utilities::DownloadsState& state, const juce::String& productID);

/** Starts the download of a product into the download folder, which is the settings' download
    location, or the temporary folder when that is not a folder. The finished download is handled by
    the download rules. Fails when the folder cannot be written. */
juce::Result downloadProduct (
    Downloader& downloader, velmarine_utilities::DownloadsState& state, juce::ValueTree product);

/** Replaces the product's DOWNLOAD child with a new one and starts the download into destination. */
juce::Result downloadProductToFile (Downloader& downloader, juce::ValueTree product, const juce::File& destination,
    std::function<void (bool)> onComplete);

/** True while a DOWNLOAD child's download is queued or running, or its installation runs; false
    for no child and once the download has ended: failed, cancelled, or finished, whether a rule
    handled the file or not. A download that has ended can be started again. */
bool isDownloadUnderWay (const juce::ValueTree& download);

/** True while any product's download is queued or running (see isDownloadUnderWay). */
bool isAnyDownloadUnderWay (const juce::ValueTree& products);
