#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Offers to quit and start the download manager's installer; returns at once. Message thread. */
void showDownloadManagerInstallDialog (const juce::File& installer);

/** Marks the product's download "installing" and runs the installer on the install runner, which
    lives while an install is under way; on this platform there is no silent installation, so the
    installer is opened for a manual one. Message thread; the outcome comes back to it. */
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
