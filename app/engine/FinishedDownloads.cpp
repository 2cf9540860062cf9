#include "engine/FinishedDownloads.h"

#include "ApplicationInfo.h"
#include "engine/DownloadBehaviour.h"
#include "engine/Downloader.h"
#include "engine/Installer.h"
#include "state/DownloadStatus.h"

using velmarine_utilities::DownloadsState;

namespace
{
using Rule = DownloadBehaviour::ExtensionRule;

// Moves a content file into its folder, copying when it cannot be moved. False when neither worked.
bool moveContentFile (const juce::File& file, const juce::File& target)
{
    if (file.moveFileTo (target))
        return true;

    if (! file.copyFileTo (target))
        return false;

    file.deleteFile();
    return true;
}

void applyDownloadRules (
    DownloadsState& state, juce::ValueTree product, juce::ValueTree download, const juce::File& file)
{
    auto& rules = DownloadBehaviour::getInstance();

    // The destination is found now, not when the rules were read: a home downloads folder made
    // since counts, and one that has gone ends the download with an error rather than in silence.
    if (const auto folder = rules.getMoveDestination (file))
    {
        const auto target = folder->getChildFile (file.getFileName());

        if (! folder->isDirectory() || ! moveContentFile (file, target))
        {
            download.setProperty (IDs::error, DownloadErrors::moveFailed, nullptr);
            return;
        }

        if (target.existsAsFile())
            download.setProperty (IDs::file, target.getFullPathName(), nullptr);

        setDownloadStatus (download, DownloadStatus::downloaded);
        state.markAsDownloaded (product);
        return;
    }

    if (rules.matches (Rule::run, file))
    {
        if (startFile (file))
        {
            setDownloadStatus (download, DownloadStatus::installed);
            state.markAsDownloaded (product);
        }

        return;
    }

    if (rules.matches (Rule::reveal, file))
    {
        velmarine_utilities::revealWithDesktop (file);
        setDownloadStatus (download, DownloadStatus::installed);
        state.markAsDownloaded (product);
    }
}
} // namespace

std::function<void (bool)> getDownloadCompletedCallback (
    Downloader& downloader, DownloadsState& state, juce::ValueTree product, juce::ValueTree download)
{
    // The trees stay with the downloader, on the message thread; the completion, called on the
    // runner's thread, holds only their number.
    const auto number = downloader.completionTrees.park ({ std::move (product), std::move (download) });

    return [owner = juce::WeakReference<Downloader> (&downloader),
               target = juce::WeakReference<DownloadsState> (&state), number] (bool success)
    {
        juce::MessageManager::callAsync (
            [owner, target, number, success]
            {
                if (owner.get() == nullptr)
                    return;

                const auto trees = owner->completionTrees.take (number);

                if (trees.has_value() && target.get() != nullptr)
                    handleDownloadCompleted (*target.get(), trees->product, trees->download, success);
            });
    };
}

void handleDownloadCompleted (DownloadsState& state, juce::ValueTree product, juce::ValueTree download, bool success)
{
    // A cancelled download has lost its child, a replaced one has a newer one: nothing to do then.
    if (! product.isValid() || download.getParent() != product)
        return;

    if (! success)
        download.setProperty (IDs::error, DownloadErrors::downloadFailed, nullptr);
    else if (const juce::File file (download[IDs::file].toString());
             product[IDs::id].toString() == ApplicationInfo::productID)
        showDownloadManagerInstallDialog (file);
    else
        applyDownloadRules (state, product, download, file);

    // The download has ended whatever became of it; those showing it look again, also when its
    // status stays "downloading".
    download.sendPropertyChangeMessage (IDs::status);
}
