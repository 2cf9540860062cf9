#pragma once

#include "state/DownloadStateAndDownloader.h"

#include <list>

/** Keeps the program's command lines (its own and those of later starts) until the account's shared
    download state exists, then runs them oldest first. The one command, "--productID=" followed by
    product identifiers separated by white space, starts the download of each named product.

    A framework singleton, deleted at shut-down with the lines still waiting. Message thread only. */
class CommandLineQueue : private juce::DeletedAtShutdown
{
public:
    CommandLineQueue();
    ~CommandLineQueue() override;

    JUCE_DECLARE_SINGLETON (CommandLineQueue, false)

    /** Queues the line (an empty one too) and runs the queue at once when the target is set. */
    void addCommandLine (const juce::String& commandLine);

    /** The shared state the lines run against from the next timer tick on; releases the previous one. */
    void setTarget (std::shared_ptr<DownloadStateAndDownloader> newTarget);

    /** Runs every waiting line, oldest first, once the target is set. */
    void flush();

    /** Runs one line: "Unrecognised arguments" on the standard error stream when it names no command. */
    void runCommandLine (const std::string& line);

    /** The option the library starts the download manager with. */
    static constexpr const char* productIDOption = "--productID";

    /** How often the queue looks for its target while lines wait. */
    static constexpr int flushesPerSecond = 4;

private:
    std::list<std::string> lines;
    velmarine_utilities::LambdaTimer timer { [this] { flush(); } };
    std::shared_ptr<DownloadStateAndDownloader> target;
    juce::ConsoleApplication app;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandLineQueue)
};
