/*
 * Keeps command lines as strings until the shared download state is set, then runs them oldest
 * first through the console application's one command. Each added line starts a timer that calls
 * flush four times a second, and flush stops it once the queue is empty. The command looks each
 * listed product up in the shared products tree and starts its download unless one is already
 * under way.
 */
#include "CommandLineQueue.h"

#include "engine/ProductDownloads.h"
#include "state/Identifiers.h"

JUCE_IMPLEMENT_SINGLETON (CommandLineQueue)

CommandLineQueue::CommandLineQueue()
{
    app.addCommand ({ productIDOption, juce::String (productIDOption) + " QVRQuorelle",
        "Starts the download for a given product ID", {},
        [this] (const auto& arguments)
        {
            // runCommandLine is public and may run with no target set; the command then does
            // nothing.
            if (target == nullptr)
                return;

            const auto ids
                = juce::StringArray::fromTokens (arguments.getValueForOption (productIDOption), " \t\r\n", {});

            for (const auto& id : ids)
            {
                // A product still downloading is not started twice, as the list's own buttons do not.
                const auto product = target->downloadsState.products.getChildWithProperty (IDs::id, id);

                if (! isDownloadUnderWay (product.getChildWithName (IDs::DOWNLOAD)))
                    downloadProductWithID (target->downloader, target->downloadsState, id);
            }
        } });
}

CommandLineQueue::~CommandLineQueue()
{
    clearSingletonInstance();
}

void CommandLineQueue::addCommandLine (const juce::String& commandLine)
{
    lines.push_back (commandLine.toStdString());
    // Started on each line, so a line that comes before the target exists is retried until flush
    // finds one.
    timer.startTimerHz (flushesPerSecond);

    if (target != nullptr)
        flush();
}

void CommandLineQueue::setTarget (std::shared_ptr<DownloadStateAndDownloader> newTarget)
{
    target = std::move (newTarget);
}

void CommandLineQueue::flush()
{
    if (target == nullptr)
        return;

    while (! lines.empty())
    {
        runCommandLine (lines.front());
        lines.pop_front();
    }

    // Stopped only once every line has run; the next addCommandLine starts it again.
    timer.stopTimer();
}

void CommandLineQueue::runCommandLine (const std::string& line)
{
    // With no executable name given, every token of the line counts as an argument.
    const juce::ArgumentList arguments ({}, juce::String (line));
    // False lets the option stand anywhere in the line, not only first.
    app.findAndRunCommand (arguments, false);
}
