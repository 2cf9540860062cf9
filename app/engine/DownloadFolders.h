#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The first of the home folder's "Downloads" and "My Downloads" that exists as a folder, or an
    empty File when neither does. */
juce::File findHomeDownloadsFolder();

/** Where downloads go while the settings name no download folder: the home folder's downloads
    folder, else the desktop. */
juce::File defaultDownloadFolder();

/** The folder content packs are moved into: "Velmarine/Content" in the application-data folder. */
juce::File velmarineContentFolder();

/** The name a downloaded file gets: the last part of the URL's path, unescaped, made safe to use as
    one file name in the download folder, and shortened (keeping its extension) when it is too long
    for one. */
juce::String fileNameFromURL (const juce::URL& url);
