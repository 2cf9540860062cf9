#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** How a later start of the program hands its command line to the instance that is running (the
    framework's own hand-over between processes does nothing on Linux): a named pipe in a folder that
    only the user can enter, in the user's runtime folder or, without one, the temporary folder.

    The running instance owns one channel for its whole life; a later start calls sendToRunningInstance
    and ends. */
class SecondStartChannel : private juce::InterprocessConnection
{
public:
    /** Opens the channel in the folder; each line that arrives is passed to onCommandLine on the
        message thread. */
    SecondStartChannel (const juce::File& folder, std::function<void (const juce::String&)> onCommandLine);
    ~SecondStartChannel() override;

    /** False when the folder or the pipe could not be made: later starts then cannot reach us. */
    bool isListening() const noexcept { return listening; }

    /** From a later start: sends the line to the instance listening in the folder, waiting up to
        timeoutMs for it to listen (it may still be starting). Fails with the reason when nobody
        listens, or when the folder is not the user's own. */
    static juce::Result sendToRunningInstance (
        const juce::File& folder, const juce::String& commandLine, int timeoutMs);

    /** The folder the application uses: "velmarine-download-manager" in $XDG_RUNTIME_DIR, or in the
        temporary folder when that is not set. */
    static juce::File getDefaultFolder();

    /** Makes the folder (mode 0700) or checks that an existing one is a real folder of this user and
        takes every permission from group and others. */
    static juce::Result prepareOwnerOnlyFolder (const juce::File& folder);

    /** Longer lines are dropped by the receiver. */
    static constexpr size_t maximumLineBytes = 64 * 1024;

    /** The pipe's name inside the folder. */
    static constexpr const char* pipeName = "command-line";

private:
    void connectionMade() override { }
    void connectionLost() override { }
    void messageReceived (const juce::MemoryBlock& message) override;

    std::function<void (const juce::String&)> onCommandLine;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SecondStartChannel)
};
