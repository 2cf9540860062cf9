#include "engine/Downloader.h"

#include "engine/PartialFile.h"

using velmarine_utilities::TaskHandle;

namespace
{
constexpr double almostComplete = 0.999;
constexpr juce::int64 downloadSizeMargin = 64 * 1024 * 1024;
constexpr juce::int64 listingRoundingBytes = 1024;
} // namespace

std::shared_ptr<TaskHandle> Downloader::startDownload (const juce::String& name, juce::URL url,
    const juce::File& destination, std::function<void (bool)> onComplete, juce::int64 announcedBytes)
{
    destinationFiles[name] = destination;
    auto task = taskList.addTask (std::make_shared<TaskHandle> (name));

    taskRunner.addTask ([url = std::move (url), destination, task, onComplete = std::move (onComplete),
                            transferTimeouts = timeouts, announcedBytes]
        { performDownload (url, destination, task, onComplete, transferTimeouts, announcedBytes); });

    return task;
}

bool isCutShort (juce::int64 receivedBytes, bool lengthDeclared, juce::int64 announcedBytes)
{
    if (lengthDeclared || announcedBytes <= 0)
        return false;

    // Listings round sizes to whole KiB, so the file may be up to that much smaller than listed.
    const auto smallestSize = juce::jmax ((juce::int64) 0, announcedBytes - listingRoundingBytes);
    return receivedBytes == 0 || receivedBytes < smallestSize / 2;
}

juce::int64 getLargestDownloadBytes (juce::int64 announcedBytes)
{
    if (announcedBytes <= 0)
        return -1;

    // A listing too large to double is no bound at all.
    constexpr auto mostBytes = std::numeric_limits<juce::int64>::max();
    return announcedBytes > (mostBytes - downloadSizeMargin) / 2 ? mostBytes : announcedBytes * 2 + downloadSizeMargin;
}

void performDownload (juce::URL url, const juce::File& destination, std::shared_ptr<TaskHandle> task,
    std::function<void (bool)> onComplete, const TransferTimeouts& timeouts, juce::int64 announcedBytes)
{
    bool succeeded = false;
    bool lengthDeclared = false;
    juce::int64 receivedBytes = 0;
    const auto largest = getLargestDownloadBytes (announcedBytes);

    // Partial files of downloads that were killed with their process go before this one adds its own.
    PartialFile::removeLeftovers (destination.getParentDirectory());

    {
        PartialFile partial (destination);

        const auto transferred = partial.isValid()
            && transferURL (
                url, timeouts, [&partial] (const void* data, size_t size) { return partial.write (data, size); },
                [&task, largest, &lengthDeclared, &receivedBytes] (juce::int64 received, juce::int64 total)
                {
                    receivedBytes = received;
                    lengthDeclared = lengthDeclared || total > 0;

                    if (task->cancelled || juce::Thread::currentThreadShouldExit())
                        return false;

                    // A length announced beyond the bound fails at the first poll that knows it.
                    if (largest >= 0 && (received > largest || total > largest))
                        return false;

                    // A length of 0 says as little as no length at all: the amount is unknown once data
                    // flows without one. The download is complete (1) only once its file is in place.
                    if (total > 0)
                        task->progress = juce::jmin ((double) received / (double) total, almostComplete);
                    else if (received > 0)
                        task->progress = -1.0;
                    return true;
                });

        // Only a whole file replaces the destination: a failed one leaves an earlier copy as it was.
        succeeded = transferred && ! task->cancelled && ! isCutShort (receivedBytes, lengthDeclared, announcedBytes)
            && partial.replaceDestination();
    }

    if (succeeded)
        task->progress = 1.0;

    task->ended = true;
    onComplete (succeeded);
}
