/*
 * Wraps one DOWNLOAD tree and its task handle so that strips and rows can show a download and act
 * on it. The constructor copies the task's progress once and polls it at 12 Hz only while the task
 * is still worth watching, stopping when updateProgress returns false. The status text and colour
 * come from the tree's properties and the copied progress. open, reveal and cancel act on the file
 * and the tree, and their alerts are shown without blocking.
 */
#include "panels/Download.h"

#include "engine/DownloadBehaviour.h"
#include "engine/Installer.h"
#include "state/DownloadStatus.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"
#include "state/SharedPtrWrapper.h"

using velmarine_utilities::TaskHandle;

namespace
{
namespace Texts
{
const juce::String queued { "Queued..." };
const juce::String downloadingUnknownLength { "Downloading..." };
const juce::String percentDownloaded { "% Downloaded..." };
const juce::String installing { "Installing..." };
const juce::String contentPackDownloaded { "Content pack downloaded. Please open app/plugin to complete installation" };
const juce::String downloaded { "Downloaded" };
const juce::String installed { "Installed" };
const juce::String error { "Error" };
const juce::String install { "Install" };

const juce::String contentFileTitle { "Content File" };
const juce::String contentFileInstalledByProduct {
    "This content file has been downloaded but will be installed automatically by running the corresponding app or "
    "plugin."
};
const juce::String contentFileOpenProduct { "Please do that now to complete the install process." };
const juce::String contentFileRevealAnyway {
    "Press Cancel to do that now to complete the install process or Reveal to show the file anyway."
};
const juce::String reveal { "Reveal" };
const juce::String cancel { "Cancel" };

const juce::String missingFileTitle { "Download File Doesn't Exist" };
// getMissingFileMessage replaces "FFF" with a colon, a line break and the quoted path.
const juce::String missingFileAt { "The downloaded file was not found atFFF" };
const juce::String missingFileReason {
    "This could be because the file has been deleted or there was a problem downloading."
};
const juce::String missingFileAdvice { "Try downloading again." };
} // namespace Texts
} // namespace

Download::Download (const juce::ValueTree& download)
    : tree (download)
    , task (getTaskOf (download))
    , timer (
          [this]
          {
              if (! updateProgress())
                  timer.stopTimer();
          })
{
    // A task that has already ended, been cancelled or is absent never starts the timer, so
    // isFollowingTask is false from the start.
    if (updateProgress())
        timer.startTimerHz (12);
}

bool Download::updateProgress()
{
    if (task == nullptr)
        return false;

    const auto running = task->isWorthWatching();
    // Copied even when the task has ended, so the last tick keeps the final value.
    progress = task->progress;
    return running;
}

Download::~Download()
{
    timer.stopTimer();
}

juce::File Download::getFile() const
{
    return juce::File (tree[IDs::file].toString());
}

// Each check returns at once, so the first match wins; settled outcomes come before anything
// worked out from the progress.
juce::String Download::getStatusText() const
{
    // Outcomes first: a download that failed before its first byte has made no progress either.
    if (tree.hasProperty (IDs::error))
        return tree[IDs::error].toString();

    const auto status = tree[IDs::status].toString();

    if (status == DownloadStatus::installing)
        return Texts::installing;

    if (status == DownloadStatus::downloaded)
        return DownloadBehaviour::isContentFile (getFile()) ? Texts::contentPackDownloaded : Texts::downloaded;

    if (status == DownloadStatus::installed)
        return Texts::installed;

    if (status == DownloadStatus::error)
        return Texts::error;

    // Data flowing without a known length.
    if (task != nullptr && progress < 0)
        return Texts::downloadingUnknownLength;

    // Also reached with no task at all, since progress then keeps its initial -1.
    if (progress <= 0)
        return Texts::queued;

    // For example, a progress of 0.456 shows as "46% Downloaded...".
    if (status == DownloadStatus::downloading)
        return juce::String (juce::roundToInt (100.0 * progress)) + Texts::percentDownloaded;

    // Some progress with a status that matched none of the checks above reads Install; no status
    // at all reads Downloaded.
    return tree.hasProperty (IDs::status) ? Texts::install : Texts::downloaded;
}

juce::Colour Download::getProgressColour() const
{
    const auto status = tree[IDs::status].toString();

    if (status == DownloadStatus::downloading || status == DownloadStatus::installing)
        return AppColours::green;

    if (status == DownloadStatus::error)
        return AppColours::red;

    return AppColours::blue;
}

void Download::cancel() const
{
    if (task != nullptr)
        task->cancelled = true;

    // The lambda holds its own copy of the tree, not this, so it still works after this object is
    // gone; a download already detached from its product is left alone.
    juce::MessageManager::callAsync (
        [download = tree]() mutable
        {
            if (auto product = download.getParent(); product.isValid())
                product.removeChild (download, nullptr);
        });
}

void Download::open() const
{
    const auto file = getFile();

    // A missing file is reported even before completion; a file that exists but is unfinished is
    // ignored without a message.
    if (! checkFileExists (file) || ! isComplete())
        return;

    if (DownloadBehaviour::isContentFile (file))
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, Texts::contentFileTitle,
            Texts::contentFileInstalledByProduct + "\n\n" + Texts::contentFileOpenProduct);
    else
        startFile (file);
}

void Download::reveal() const
{
    const auto file = getFile();

    if (! checkFileExists (file) || ! isComplete())
        return;

    if (! DownloadBehaviour::isContentFile (file))
    {
        velmarine_utilities::revealWithDesktop (file);
        return;
    }

    // Asked without a modal loop: the strip or row that asked may be gone by the time of the answer.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, Texts::contentFileTitle,
        Texts::contentFileInstalledByProduct + "\n\n" + Texts::contentFileRevealAnyway, Texts::reveal, Texts::cancel,
        nullptr,
        juce::ModalCallbackFunction::create (
            [file] (int result)
            {
                // A non-zero result means Reveal was chosen; the file was captured by value, so
                // nothing of this object is touched.
                if (result != 0)
                    velmarine_utilities::revealWithDesktop (file);
            }));
}

bool Download::checkFileExists (const juce::File& file) const
{
    if (file.existsAsFile())
        return true;

    juce::AlertWindow::showMessageBoxAsync (
        juce::MessageBoxIconType::WarningIcon, Texts::missingFileTitle, getMissingFileMessage (file));
    return false;
}

juce::String Download::getMissingFileMessage (const juce::File& file)
{
    return Texts::missingFileAt.replace ("FFF", ":\n" + file.getFullPathName().quoted()) + "\n\n"
        + Texts::missingFileReason + "\n" + Texts::missingFileAdvice;
}

bool Download::isComplete() const
{
    // Reads the handle's live progress, not the copy, so it holds even when the copy is stale.
    return task != nullptr && task->progress >= 1.0;
}

// Compares handles by identity and looks only at each product's first DOWNLOAD child.
juce::ValueTree Download::findDownloadOf (const juce::ValueTree& products, const std::shared_ptr<TaskHandle>& task)
{
    if (task == nullptr)
        return {};

    for (const auto& product : products)
        if (const auto download = product.getChildWithName (IDs::DOWNLOAD); getTaskOf (download) == task)
            return download;

    return {};
}

std::shared_ptr<TaskHandle> Download::getTaskOf (const juce::ValueTree& download)
{
    return SharedPtrWrapper<TaskHandle>::fromVar (download[IDs::task]);
}
