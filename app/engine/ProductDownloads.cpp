/*
 * Starts product downloads and tells whether one is under way, keeping each product's progress in
 * a DOWNLOAD child of its value tree. downloadProduct places the file in the download folder,
 * named after the product's URL, and fails early when that folder cannot be written.
 * downloadProductToFile takes its destination and completion from the caller. Both go through
 * startProductDownload, which records the file, the task handle and the downloading status in the
 * new child. isDownloadUnderWay reads those properties back to tell a running download from one
 * that has ended.
 */
#include "engine/ProductDownloads.h"

#include "engine/DownloadFolders.h"
#include "engine/FinishedDownloads.h"
#include "state/DownloadStatus.h"
#include "state/SharedPtrWrapper.h"

using velmarine_utilities::DownloadsState;
using velmarine_utilities::TaskHandle;

namespace
{
// Makes the completion for a download once its DOWNLOAD child exists, so that the completion can
// tell its own download from a later one of the same product.
using CompletionForDownload = std::function<std::function<void (bool)> (juce::ValueTree download)>;

// The new child is made before the download starts so that makeCompletion can bind the completion
// to it, but it is attached to the product only once the downloader has returned a task.
juce::Result startProductDownload (Downloader& downloader, juce::ValueTree product, const juce::File& destination,
    const CompletionForDownload& makeCompletion)
{
    // The previous child, when there is one, goes first, even if the new download then fails to
    // start; a failed start leaves the product with no DOWNLOAD child.
    product.removeChild (product.getChildWithName (IDs::DOWNLOAD), nullptr);

    juce::ValueTree download (IDs::DOWNLOAD);
    const auto task = downloader.startDownload (product[IDs::name].toString(), DownloadsState::getDownloadURL (product),
        destination, makeCompletion (download), DownloadsState::getSizeInBytes (product));

    if (task == nullptr)
        return juce::Result::fail ("Unable to download product, please visit "
            + juce::String (velmarine_utilities::ServiceEndpoints::websiteDomain) + " to download via your account.");

    // The properties are filled in while the child is still detached, so listeners on the product
    // see a complete child when it is appended.
    download.setProperty (IDs::file, destination.getFullPathName(), nullptr);
    download.setProperty (IDs::task, SharedPtrWrapper<TaskHandle>::toVar (task), nullptr);
    setDownloadStatus (download, DownloadStatus::downloading);
    product.appendChild (download, nullptr);
    return juce::Result::ok();
}

// XYYX is the placeholder that downloadProduct replaces with the quoted folder path.
constexpr const char* unwritableFolderText = "Velmarine is unable to download to XYYX, please choose a suitable "
                                             "downloads location from the settings.";
} // namespace

juce::File getDownloadFolder (DownloadsState& state)
{
    // Reads the downloadLocation setting, with the default download folder's path as its default.
    const juce::Value location (new velmarine_utilities::ValueSourceWithDefault (
        state.settings->getState(), IDs::downloadLocation, nullptr, defaultDownloadFolder().getFullPathName()));
    const auto path = location.toString();

    // A relative path (a hand-edited settings file) names no folder, like a missing one.
    if (juce::File::isAbsolutePath (path))
        if (const juce::File folder (path); folder.isDirectory())
            return folder;

    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

juce::Result downloadProductWithID (Downloader& downloader, DownloadsState& state, const juce::String& productID)
{
    const auto product = state.products.getChildWithProperty (IDs::id, productID);

    if (! product.isValid())
        return juce::Result::fail ("Unable to find download for product.");

    return downloadProduct (downloader, state, product);
}

juce::Result downloadProduct (Downloader& downloader, DownloadsState& state, juce::ValueTree product)
{
    // The write check below is made on this file's parent, the folder the file will actually go
    // into.
    const auto destination
        = getDownloadFolder (state).getChildFile (fileNameFromURL (DownloadsState::getDownloadURL (product)));
    const auto folder = destination.getParentDirectory();

    if (! folder.hasWriteAccess())
        return juce::Result::fail (
            juce::String (unwritableFolderText).replace ("XYYX", folder.getFullPathName().quoted()));

    // downloader and state are captured by reference, so both must outlive every download started
    // here.
    return startProductDownload (downloader, product, destination,
        [&downloader, &state, product] (juce::ValueTree download)
        { return getDownloadCompletedCallback (downloader, state, product, download); });
}

juce::Result downloadProductToFile (Downloader& downloader, juce::ValueTree product, const juce::File& destination,
    std::function<void (bool)> onComplete)
{
    // onComplete is captured by reference; this is safe because startProductDownload calls the
    // lambda before returning, and the downloader keeps the copy the lambda returns.
    return startProductDownload (
        downloader, product, destination, [&onComplete] (juce::ValueTree) { return onComplete; });
}

bool isDownloadUnderWay (const juce::ValueTree& download)
{
    // A download with an error has ended, whatever its status says.
    if (! download.isValid() || download.hasProperty (IDs::error))
        return false;

    const auto status = download[IDs::status].toString();

    if (status == DownloadStatus::installing)
        return true;

    if (status != DownloadStatus::downloading)
        return false;

    // A downloading child is under way only while its task exists, is not cancelled and has not
    // reached a progress of 1.0.
    const auto task = SharedPtrWrapper<TaskHandle>::fromVar (download[IDs::task]);
    return task != nullptr && ! task->cancelled && task->progress < 1.0;
}

bool isAnyDownloadUnderWay (const juce::ValueTree& products)
{
    return std::any_of (products.begin(), products.end(),
        [] (const auto& product) { return isDownloadUnderWay (product.getChildWithName (IDs::DOWNLOAD)); });
}
