/*
 * Builds a table of download states with what each row should read and how its bar is coloured,
 * and helps make a product in any one of those states without running a real download.
 * addDownloadInState creates a PRODUCT whose id is derived from the case name. It gives the
 * product a shared TaskHandle whose progress is set directly, and a DOWNLOAD child that holds the
 * file path and the task. The status and error properties are added only when the case gives them,
 * and the file is written only when the case says it exists.
 */
#pragma once

#include "state/DownloadStatus.h"
#include "state/AppColours.h"
#include "state/Identifiers.h"
#include "state/SharedPtrWrapper.h"

/** Downloads in every state the interface shows, as products with DOWNLOAD children whose task
    handles are set by hand: what each should read and how its bar is coloured. */
namespace velmarine_test
{
// One expected rendering: the DOWNLOAD properties to set, the task progress and file to create,
// and the text and bar colour the interface should then show.
struct DownloadState
{
    const char* name;
    juce::String status; // empty: no status property
    juce::String error; // empty: no error property
    // Copied straight to the task; -1.0 stands for a download with no known length, which reads
    // "Downloading..." with no percentage.
    double progress;
    juce::String fileName;
    bool fileExists;
    // Expected display text; for the failure cases it is the error string itself rather than a
    // status phrase.
    juce::String text;
    juce::Colour bar;
};

// Status and display disagree in several cases. "failed before a byte" keeps status "downloading"
// yet shows the error with a green bar. "missing file" reads "Installed" though no file is
// written. "paused" is not a known status and reads "Install". As a worked example, 0.427 progress
// rounds to "43% Downloaded...".
inline const DownloadState downloadStates[] = {
    { "queued", "downloading", {}, 0.0, "queued.pdf", false, "Queued...", AppColours::green },
    { "running with a length", "downloading", {}, 0.427, "running.pdf", false, "43% Downloaded...", AppColours::green },
    { "running without a length", "downloading", {}, -1.0, "stream.pdf", false, "Downloading...", AppColours::green },
    { "done, no rule handled it", "downloading", {}, 1.0, "tool.exe", true, "100% Downloaded...", AppColours::green },
    { "done and revealed", "installed", {}, 1.0, "guide.pdf", true, "Installed", AppColours::blue },
    { "failed before a byte", "downloading", DownloadErrors::downloadFailed, 0.0, "failed.pdf", false,
        DownloadErrors::downloadFailed, AppColours::green },
    { "failed install", "error", DownloadErrors::installFailed, 1.0, "setup.exe", true, DownloadErrors::installFailed,
        AppColours::red },
    { "installing", "installing", {}, 1.0, "setup.msi", true, "Installing...", AppColours::green },
    { "content pack", "downloaded", {}, 1.0, "sounds.content", true,
        "Content pack downloaded. Please open app/plugin to complete installation", AppColours::blue },
    { "missing file", "installed", {}, 1.0, "deleted.pdf", false, "Installed", AppColours::blue },
    { "unknown status", "paused", {}, 0.5, "paused.pdf", false, "Install", AppColours::blue },
    { "no status", {}, {}, 0.5, "plain.pdf", false, "Downloaded", AppColours::blue },
};

/** Appends a product in that state to products, its file in the folder; returns its DOWNLOAD child. */
inline juce::ValueTree addDownloadInState (
    juce::ValueTree products, const DownloadState& state, const juce::File& folder)
{
    juce::ValueTree product (IDs::PRODUCT);
    // Spaces and commas are stripped, so "done, no rule handled it" becomes "donenorulehandledit";
    // the case names are distinct, so the ids are too.
    product.setProperty (IDs::id, juce::String (state.name).removeCharacters (" ,"), nullptr);
    product.setProperty (IDs::name, juce::String ("Velmarine ") + state.name, nullptr);

    // The task is named after the display name, e.g. "Velmarine queued", and its progress is set
    // by hand instead of by a downloader.
    auto task = std::make_shared<velmarine_utilities::TaskHandle> (product[IDs::name].toString());
    task->progress = state.progress;

    const auto file = folder.getChildFile (state.fileName);

    // Only existing-file cases get a file; otherwise the path is recorded but nothing is created
    // at it.
    if (state.fileExists)
        file.replaceWithText ("downloaded");

    juce::ValueTree download (IDs::DOWNLOAD);
    download.setProperty (IDs::file, file.getFullPathName(), nullptr);
    // Stored as a property, so code reading the DOWNLOAD child reaches the same TaskHandle whose
    // progress was set above.
    download.setProperty (IDs::task, SharedPtrWrapper<velmarine_utilities::TaskHandle>::toVar (task), nullptr);

    // Leaving the property absent, rather than empty, is what the "no status" case checks.
    if (state.status.isNotEmpty())
        download.setProperty (IDs::status, state.status, nullptr);

    if (state.error.isNotEmpty())
        download.setProperty (IDs::error, state.error, nullptr);

    // The child is attached before the product joins products, so anything watching products sees
    // the product with its DOWNLOAD already present.
    product.appendChild (download, nullptr);
    products.appendChild (product, nullptr);
    return download;
}
} // namespace velmarine_test
