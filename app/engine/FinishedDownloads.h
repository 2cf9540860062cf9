#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

struct Downloader;

/** The completion of a product download: called on the downloader's thread, it brings the outcome
    to the message thread and hands it to handleDownloadCompleted for that download. It does nothing
    there once the downloader (and the shared state it lives in) has gone. */
std::function<void (bool)> getDownloadCompletedCallback (Downloader& downloader,
    velmarine_utilities::DownloadsState& state, juce::ValueTree product, juce::ValueTree download);

/** Acts on a finished download, on the message thread, when download is still the product's
    DOWNLOAD child: records a failure, offers a new download manager for installation, or applies
    the download rules (move, run or reveal) and records the product's version as downloaded. */
void handleDownloadCompleted (
    velmarine_utilities::DownloadsState& state, juce::ValueTree product, juce::ValueTree download, bool success);

/** Offers to quit and start the download manager's installer; returns at once. / */
void showDownloadManagerInstallDialog (const juce::File& installer);

/** Marks the product's download "installing" and runs the installer on the install runner; on this
    platform there is no silent installation, so the installer is opened for a manual one. */
void runInstallerSilentlyAsTask (
    velmarine_utilities::DownloadsState& state, const juce::File& installer, juce::ValueTree product);

/** Starts a file: runs it when it is a program, else opens it with its default application. No
    shell is involved. True when it started. */
bool startFile (const juce::File& file);

/** Starts the file, or shows it in the file manager when it cannot be started. True when it was
    shown instead of started. */
bool openFileOrReveal (const juce::File& file);

/** The installer text of this platform (none on Linux). */
juce::String installerPlatformText();

/** The installer flag of this platform (false on Linux). */
bool installerPlatformFlag();

/** The texts a failed download or installation leaves in its DOWNLOAD child's error. */
namespace DownloadErrors
{
inline const juce::String downloadFailed { "There was a problem downloading this product" };
inline const juce::String moveFailed { "There was a problem moving this product to its content folder" };
inline const juce::String installManually { "There was a problem installing this product automatically, please "
                                            "complete installation manually" };
inline const juce::String installFailed { "There was a problem installing this product" };
} // namespace DownloadErrors
