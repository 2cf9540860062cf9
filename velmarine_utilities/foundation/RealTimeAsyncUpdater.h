#pragma once

namespace velmarine_utilities
{
/** Like juce::AsyncUpdater, but triggering neither allocates nor posts a message: it sets a flag
    and wakes one background thread shared by all updaters, which passes the work on to the message
    thread. So triggerAsyncUpdate may be called from a real-time thread such as an audio callback. */
class RealTimeAsyncUpdater
{
public:
    RealTimeAsyncUpdater();

    /** Cancels a pending update; the callback is not called after this. */
    virtual ~RealTimeAsyncUpdater();

    /** Asks for one handleAsyncUpdate call on the message thread; several triggers before it
        runs give one call. Lock-free, allocation-free, callable from any thread. */
    void triggerAsyncUpdate();

    void cancelPendingUpdate() noexcept;

    /** Calls handleAsyncUpdate at once, on this thread, if an update is pending. */
    void handleUpdateNowIfNeeded();

    bool isUpdatePending() const noexcept;

    /** Called on the message thread (or by handleUpdateNowIfNeeded); it may create or destroy
        updaters, this one included. */
    virtual void handleAsyncUpdate() = 0;

private:
    class RealTimeAsyncUpdaterMessage;
    class RealTimeAsyncUpdateDispatcher;

    juce::ReferenceCountedObjectPtr<RealTimeAsyncUpdaterMessage> message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealTimeAsyncUpdater)
};
} // namespace velmarine_utilities
