namespace velmarine_utilities
{
std::unique_ptr<juce::MessageManagerLock> createMessageManagerLock()
{
    if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob())
        return std::make_unique<juce::MessageManagerLock> (job);

    if (auto* thread = juce::Thread::getCurrentThread())
        return std::make_unique<juce::MessageManagerLock> (thread);

    if (juce::MessageManager::existsAndIsCurrentThread())
        return nullptr;

    // A thread the framework did not start (std::async, std::thread) has nothing that could tell
    // the lock to give up, so it waits; without a lock it would race the message thread.
    return std::make_unique<juce::MessageManagerLock>();
}

bool lockWasGained (const std::unique_ptr<juce::MessageManagerLock>& lock)
{
    return lock == nullptr || lock->lockWasGained();
}
} // namespace velmarine_utilities
