#pragma once

namespace velmarine_utilities
{
/** Polls one file once a second (on the message thread) and tells its listeners when the file on
    disk is no longer the one it remembers.

    A file counts as changed when its modification time (to the nanosecond), size or identity
    differs: a file replaced within the same second is still noticed. A missing file is no
    change. */
class FileWatcher : public juce::Timer
{
public:
    /** Told when the watched file has changed on disk. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void fileChanged() = 0;
    };

    /** Remembers the file as it is now and starts polling. */
    explicit FileWatcher (const juce::File& fileToWatch);
    ~FileWatcher() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Remembers the file as it is now, so that a write of one's own is not reported back. */
    void rememberCurrentState();

    void timerCallback() override;

private:
    struct Stamp
    {
        bool exists = false;
        juce::int64 modificationNanoseconds = 0;
        juce::int64 size = 0;
        juce::uint64 device = 0;
        juce::uint64 inode = 0;

        bool operator== (const Stamp& other) const;
        bool operator!= (const Stamp& other) const { return ! operator== (other); }
    };

    Stamp readStamp() const;

    const juce::File file;
    std::mutex stampMutex;
    Stamp remembered;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileWatcher)
};
} // namespace velmarine_utilities
