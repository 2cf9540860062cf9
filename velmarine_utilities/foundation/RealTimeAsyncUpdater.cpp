namespace velmarine_utilities
{
/** An updater's pending flag, with the share of the dispatcher that keeps it running. */
class RealTimeAsyncUpdater::RealTimeAsyncUpdaterMessage : public juce::ReferenceCountedObject
{
public:
    RealTimeAsyncUpdaterMessage (RealTimeAsyncUpdater& ownerToCall, std::shared_ptr<RealTimeAsyncUpdateDispatcher> d)
        : owner (ownerToCall)
        , dispatcher (std::move (d))
    {
    }

    RealTimeAsyncUpdater& owner;
    std::atomic<int> pending { 0 };
    const std::shared_ptr<RealTimeAsyncUpdateDispatcher> dispatcher;
};

/** The one thread that waits for triggers and has the message thread deliver them. */
class RealTimeAsyncUpdater::RealTimeAsyncUpdateDispatcher
    : public juce::Thread,
      private juce::AsyncUpdater,
      public std::enable_shared_from_this<RealTimeAsyncUpdateDispatcher>
{
public:
    RealTimeAsyncUpdateDispatcher()
        : juce::Thread ("RealTimeAsyncUpdateDispatcher")
    {
    }

    ~RealTimeAsyncUpdateDispatcher() override
    {
        cancelPendingUpdate();
        stopping = true;
        wakeUp.signal();
        stopThread (10000);
    }

    /** The running dispatcher, made (and started) by the first updater that finds none. */
    static std::shared_ptr<RealTimeAsyncUpdateDispatcher> getShared()
    {
        static SharedWhileInUse<RealTimeAsyncUpdateDispatcher> shared;

        return shared.get (
            []
            {
                auto dispatcher = std::make_shared<RealTimeAsyncUpdateDispatcher>();
                dispatcher->startThread (juce::Thread::Priority::low);
                return dispatcher;
            });
    }

    void add (RealTimeAsyncUpdaterMessage* message)
    {
        const juce::ScopedLock sl (lock);
        messages.add (message);
    }

    /** After this the message's owner is never called again, even by a delivery under way. */
    void remove (RealTimeAsyncUpdaterMessage* message)
    {
        const juce::ScopedLock sl (lock);
        messages.removeFirstMatchingValue (message);
    }

    void wake() noexcept { wakeUp.signal(); }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (! stopping)
                wakeUp.wait (-1);

            triggerAsyncUpdate();
        }
    }

    void handleAsyncUpdate() override
    {
        // A callback may destroy any updater, the last one too, which would end this
        // dispatcher: it stays alive (and its lock is released) until the loop is done.
        const auto keepAlive = weak_from_this().lock();

        if (keepAlive == nullptr)
            return;

        const juce::ScopedLock sl (lock);

        // The list may change under the callbacks: walk a copy, and skip messages whose updaters
        // have gone meanwhile.
        juce::ReferenceCountedArray<RealTimeAsyncUpdaterMessage> registered;

        for (auto* message : messages)
            registered.add (message);

        for (auto* message : registered)
        {
            auto expected = 1;

            if (messages.contains (message) && message->pending.compare_exchange_strong (expected, 0))
                message->owner.handleAsyncUpdate();
        }
    }

    juce::CriticalSection lock;
    juce::Array<RealTimeAsyncUpdaterMessage*> messages;
    juce::WaitableEvent wakeUp;
    std::atomic<bool> stopping { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealTimeAsyncUpdateDispatcher)
};

RealTimeAsyncUpdater::RealTimeAsyncUpdater()
    : message (new RealTimeAsyncUpdaterMessage (*this, RealTimeAsyncUpdateDispatcher::getShared()))
{
    message->dispatcher->add (message.get());
}

RealTimeAsyncUpdater::~RealTimeAsyncUpdater()
{
    cancelPendingUpdate();
    message->dispatcher->remove (message.get());
}

void RealTimeAsyncUpdater::triggerAsyncUpdate()
{
    auto expected = 0;
    message->pending.compare_exchange_strong (expected, 1);
    message->dispatcher->wake();
}

void RealTimeAsyncUpdater::cancelPendingUpdate() noexcept
{
    message->pending.exchange (0);
}

void RealTimeAsyncUpdater::handleUpdateNowIfNeeded()
{
    if (message->pending.exchange (0) != 0)
        handleAsyncUpdate();
}

bool RealTimeAsyncUpdater::isUpdatePending() const noexcept
{
    return message->pending.load() != 0;
}
} // namespace velmarine_utilities
