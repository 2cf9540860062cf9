#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <optional>

/** One instance of the program per user, and how a later start hands its command line to it.

    Everything lives in a folder that only the user can enter: the instance lock, held by the
    running instance for its whole life, and a local socket on which it listens. A later start
    finds the lock held, connects, sends its line in one frame (a magic number, the length, the
    UTF-8 text) and waits for the running instance to acknowledge it, all within a deadline.

    The running instance reads the frames of up to maximumWaitingConnections connections side by
    side, each within its own deadline, so that peers that stall cost only their own connections: a
    frame that is malformed, too long (told from its header, before anything is allocated) or cut
    short is dropped with its connection, and listening goes on. A line is acknowledged once it
    has been handed over on the message thread.

    Made, used and destroyed on the message thread; the listening runs on a thread of its own. */
class SecondStartChannel
{
public:
    /** Becomes the user's running instance when none runs: takes the lock in the folder (made
        owner-only when missing, parents too) and listens there; each line that arrives is passed
        to onCommandLine on the message thread. Otherwise anotherInstanceRuns() tells so. */
    SecondStartChannel (const juce::File& folder, std::function<void (const juce::String&)> onCommandLine);
    ~SecondStartChannel();

    /** The lock is held by another start of this user's: hand the line over to it and end. */
    bool anotherInstanceRuns() const noexcept { return anotherRuns; }

    /** This is the running instance, and later starts can reach it. */
    bool isListening() const noexcept { return listener != nullptr; }

    /** Why this instance does not listen (for example, a folder that another user owns). */
    const juce::String& getProblem() const noexcept { return problem; }

    /** A later start's whole hand-over, once anotherInstanceRuns(): sends the line as handOver
        does. When nobody listens and the lock has become free meanwhile (the running instance
        quit), takes the lock instead and becomes the running instance: then the result is empty,
        and the start goes on with its own line. Otherwise the exit code for the start. */
    std::optional<int> handOverOrBecomeTheInstance (
        const juce::String& commandLine, int timeoutMs, const std::function<void()>& whileWaiting = {});

    /** From a later start: sends the line to the instance running in the folder and waits until
        it has acknowledged the line, for up to timeoutMs in all (that instance may still be
        starting). whileWaiting is called once when the first try reaches nobody. Fails with the
        reason when nobody took the line in time. */
    static juce::Result sendToRunningInstance (const juce::File& folder, const juce::String& commandLine, int timeoutMs,
        const std::function<void()>& whileWaiting = {});

    /** Sends the line; when that fails, says why on the standard error stream. The exit code for
        the start: 0 once the line was taken, 1 otherwise. */
    static int handOver (const juce::File& folder, const juce::String& commandLine, int timeoutMs,
        const std::function<void()>& whileWaiting = {});

    /** The folder the application uses: "velmarine-download-manager" in $XDG_RUNTIME_DIR, or,
        when that is not set, in the user's application-data folder beside the settings file, where
        no other user can make it first. */
    static juce::File getDefaultFolder();

    /** Makes the folder (mode 0700, missing parents too) or checks that an existing one is a real
        folder of this user and takes every permission from group and others. */
    static juce::Result prepareOwnerOnlyFolder (const juce::File& folder);

    /** Longer lines are refused. */
    static constexpr juce::uint32 maximumLineBytes = 64 * 1024;

    /** How long the running instance waits for a frame to arrive whole after its connection. */
    static constexpr int frameTimeoutMs = 2000;

    /** How many connections the running instance reads from at once; a newer one drops the
        oldest. */
    static constexpr size_t maximumWaitingConnections = 8;

    /** How long the running instance waits before it accepts again after accepting failed (too
        many open files, say), instead of trying again at once on a socket that stays readable. */
    static constexpr int acceptRetryMs = 100;

    /** The frame's magic number, little-endian, before the length. */
    static constexpr juce::uint32 frameMagic = 0x564d434c;

    /** The byte the running instance answers with once it has taken the line. */
    static constexpr char acknowledgement = 0x06;

    /** The names of the channel's folder, and of the lock and the socket inside it. */
    static constexpr const char* folderName = "velmarine-download-manager";
    static constexpr const char* lockName = "instance.lock";
    static constexpr const char* socketName = "command-line";

private:
    class Listener;

    /** Takes the lock when it is free and listens; false while another start holds it. */
    bool becomeTheInstance();

    static juce::Result deliver (const juce::File& folder, const juce::String& commandLine, int timeoutMs,
        const std::function<void()>& whileWaiting, const std::function<bool()>& takeOverFromNobody);

    const juce::File folder;
    std::function<void (const juce::String&)> onCommandLine;
    std::unique_ptr<velmarine_utilities::OwnerOnlyFileLock> instanceLock;
    std::unique_ptr<Listener> listener;
    bool anotherRuns = false;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SecondStartChannel)
};
