/*
 * Picks the program's folders: the first of Downloads or My Downloads that exists in the home
 * folder, else the desktop, and Velmarine/Content inside the user's application-data folder.
 */
#include "DownloadFolders.h"

juce::File findHomeDownloadsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (auto* name : { "Downloads", "My Downloads" })
        if (auto folder = home.getChildFile (name); folder.isDirectory())
            return folder;

    return {};
}

juce::File defaultDownloadFolder()
{
    if (auto folder = findHomeDownloadsFolder(); folder != juce::File())
        return folder;

    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

juce::File velmarineContentFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Velmarine/Content");
}
