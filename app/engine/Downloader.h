#pragma once

#include "engine/FileTransfer.h"
#include "engine/MessageThreadParking.h"

#include <unordered_map>

/** Runs product downloads one after another on its own thread. Each download has a TaskHandle in
    taskList (progress and cancel, shared with the interface) and a task on taskRunner. */
struct Downloader
{
    Downloader() = default;

    /** One handle per started download; the download list listens to it. */
    velmarine_utilities::TaskList taskList;

    /** Runs the downloads, strictly one at a time, oldest first. */
    velmarine_utilities::TaskRunner taskRunner { {} };

    /** A download's name to the destination of the latest download started under that name. */
    std::unordered_map<juce::String, juce::File> destinationFiles;

    /** The limits every download started from now on runs with. */
    TransferTimeouts timeouts;

    /** A product download's trees: the product and its DOWNLOAD child. */
    struct DownloadTrees
    {
        juce::ValueTree product, download;
    };

    /** The trees of the product downloads whose completions are still to come: a completion runs on
        the runner's thread and carries only its number, since a worker thread never holds a tree. */
    MessageThreadParking<DownloadTrees> completionTrees;

    /** Records the destination, adds a handle to taskList and queues the download; onComplete is
        called once, on the runner's thread, with true only when the file arrived whole and
        replaced the destination. announcedBytes is the file's size as the product list gives it
        (-1 when it gives none); it bounds the download (see getLargestDownloadBytes). */
    std::shared_ptr<velmarine_utilities::TaskHandle> startDownload (const juce::String& name, juce::URL url,
        const juce::File& destination, std::function<void (bool)> onComplete, juce::int64 announcedBytes = -1);

private:
    // Last, so that completions still on their way find the downloader gone before its runner stops.
    JUCE_DECLARE_WEAK_REFERENCEABLE (Downloader)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Downloader)
};

/** The most a download of a file announced at that size may bring: twice the size and a margin
    besides, so that a product list a little out of date does no harm, while a server that sends
    without end cannot fill the disk. -1 (no bound but the transfer's own limits) when no size is
    announced. */
juce::int64 getLargestDownloadBytes (juce::int64 announcedBytes);

/** True when a transfer that ended without error was still cut short, as far as can be told: without
    a declared length (or with one of 0) a connection that closes early looks like the end of the
    file, so an empty file, or one under half the size the product list gives (announcedBytes, -1
    for none) less the 1 KiB the listing may have rounded up, is taken as cut. With a declared
    length the transfer itself tells a cut from the end. */
bool isCutShort (juce::int64 receivedBytes, bool lengthDeclared, juce::int64 announcedBytes);

/** The body of a queued download, on the runner's thread: removes the partial files left in the
    destination's folder by killed downloads, transfers the URL into a PartialFile beside the
    destination, publishes progress through the handle, stops on cancel, when the runner
    is stopping or when the file would outgrow getLargestDownloadBytes, fails a file that isCutShort,
    replaces the destination on success only, marks the handle ended and calls onComplete with the
    outcome. */
void performDownload (juce::URL url, const juce::File& destination,
    std::shared_ptr<velmarine_utilities::TaskHandle> task, std::function<void (bool)> onComplete,
    const TransferTimeouts& timeouts, juce::int64 announcedBytes = -1);
