#pragma once

namespace velmarine_utilities
{
/** A lock on the message thread for code that wants to touch message-thread objects from another
    thread. A thread pool job or juce::Thread gets a lock that gives up, ungained, when it is asked
    to exit; any other thread (one the framework did not start) gets a lock that waits until it is
    gained. The message thread itself needs none and gets null. */
std::unique_ptr<juce::MessageManagerLock> createMessageManagerLock();

/** True when the caller may go on: no lock was needed, or the lock was gained. */
bool lockWasGained (const std::unique_ptr<juce::MessageManagerLock>& lock);
} // namespace velmarine_utilities
