namespace velmarine_utilities
{
namespace
{
/** Keeps the futures of worker jobs and discards the finished ones on the message thread, which
    joins their threads there instead of in the job itself. */
class FutureDeleter : public juce::AsyncUpdater, public juce::DeletedAtShutdown
{
public:
    FutureDeleter() = default;

    ~FutureDeleter() override
    {
        clearSingletonInstance();

        std::vector<std::future<void>> remaining;

        {
            const std::lock_guard<std::mutex> lock (futuresMutex);
            remaining.swap (futures);
        }

        // Destroying a future of a running job waits for it; outside the lock, so that the job
        // may still start another.
        remaining.clear();
    }

    void keep (std::future<void> future)
    {
        const std::lock_guard<std::mutex> lock (futuresMutex);
        futures.push_back (std::move (future));
    }

    int getNumKept()
    {
        const std::lock_guard<std::mutex> lock (futuresMutex);
        return (int) futures.size();
    }

    int getNumRunning()
    {
        const std::lock_guard<std::mutex> lock (futuresMutex);
        return (int) std::count_if (
            futures.begin(), futures.end(), [] (const std::future<void>& f) { return ! isReady (f); });
    }

    /** Called by every job as its last step, on the job's thread. */
    static void jobFinished()
    {
        if (auto* deleter = getInstanceWithoutCreating())
        {
            ++deleter->finishedJobsNotDiscarded;
            deleter->triggerAsyncUpdate();
        }
    }

    void handleAsyncUpdate() override
    {
        std::vector<std::future<void>> finished;

        {
            const std::lock_guard<std::mutex> lock (futuresMutex);

            const auto firstFinished = std::stable_partition (
                futures.begin(), futures.end(), [] (const std::future<void>& f) { return ! isReady (f); });

            std::move (firstFinished, futures.end(), std::back_inserter (finished));
            futures.erase (firstFinished, futures.end());
        }

        // A job reports its end just before its future becomes ready (or before its future is
        // kept); look again until every reported job has been discarded.
        if ((finishedJobsNotDiscarded -= (int) finished.size()) > 0)
            triggerAsyncUpdate();
    }

    JUCE_DECLARE_SINGLETON (FutureDeleter, false)

private:
    static bool isReady (const std::future<void>& f)
    {
        return f.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
    }

    std::mutex futuresMutex;
    std::vector<std::future<void>> futures;
    std::atomic<int> finishedJobsNotDiscarded { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FutureDeleter)
};

JUCE_IMPLEMENT_SINGLETON (FutureDeleter)

bool messageLoopIsStopping()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->hasStopMessageBeenSent();
}

// Whether this thread runs a job, and the flag that job was started with (null for none).
thread_local bool runsWorkerJob = false;
thread_local const std::atomic<bool>* workerJobStop = nullptr;

/** Marks the thread as running a job, with its stop flag, for as long as the job runs, and reports
    the job's end on every way out of it. The job holds the flag meanwhile. */
class JobScope
{
public:
    explicit JobScope (const WorkerStopFlag& stop)
    {
        runsWorkerJob = true;
        workerJobStop = stop.get();
    }

    ~JobScope()
    {
        runsWorkerJob = false;
        workerJobStop = nullptr;
        FutureDeleter::jobFinished();
    }

    JUCE_DECLARE_NON_COPYABLE (JobScope)
};

template <typename Job> void startJob (Job&& job)
{
    auto* deleter = FutureDeleter::getInstance();
    deleter->keep (std::async (std::launch::async, std::forward<Job> (job)));
}

constexpr juce::int64 readStepSize = 65536;

// A server may announce any length; more than this is not reserved before the data arrives.
constexpr juce::int64 maxInitialReservation = 1 << 20;

void readWholeStream (juce::InputStream& stream, const std::function<void (juce::MemoryBlock&)>& onData,
    const std::function<bool (float)>& onProgress)
{
    juce::MemoryBlock block;

    try
    {
        const auto total = stream.getTotalLength();
        block.setSize ((size_t) juce::jlimit ((juce::int64) 0, maxInitialReservation, total));

        // Trims the block to the bytes written when it goes, also when a step throws.
        juce::MemoryOutputStream output (block, false);
        juce::int64 read = 0;

        for (;;)
        {
            const auto got = output.writeFromInputStream (stream, readStepSize);
            read += got;

            if (isWorkerJobAskedToStop()
                || (onProgress != nullptr && ! onProgress (total > 0 ? (float) read / (float) total : -1.0f)))
                return;

            if (got == 0 || read == total || stream.isExhausted())
                break;
        }
    }
    catch (...)
    {
        // A failed read still delivers what it has, so that the receiver is not left waiting.
    }

    if (onData != nullptr && ! isWorkerJobAskedToStop())
        onData (block);
}

void startReading (std::unique_ptr<juce::InputStream> stream, std::function<void (juce::MemoryBlock&)> onData,
    std::function<bool (float)> onProgress, WorkerStopFlag stop)
{
    if (stream == nullptr)
    {
        if (onData != nullptr)
        {
            juce::MemoryBlock empty;
            onData (empty);
        }

        return;
    }

    if (messageLoopIsStopping())
        return;

    startJob (
        [stream = std::move (stream), onData = std::move (onData), onProgress = std::move (onProgress),
            stop = std::move (stop)]() mutable
        {
            const JobScope scope (stop);

            // Taken out of the job object so that they go when the job ends, not when its
            // future is discarded on the message thread.
            const auto jobStream = std::move (stream);
            const auto jobOnData = std::move (onData);
            const auto jobOnProgress = std::move (onProgress);

            readWholeStream (*jobStream, jobOnData, jobOnProgress);
        });
}
} // namespace

void callFunctionOnThread (std::function<void()> function)
{
    callFunctionOnThread (std::move (function), nullptr);
}

void callFunctionOnThread (std::function<void()> function, WorkerStopFlag stop)
{
    if (messageLoopIsStopping())
        return;

    startJob (
        [function = std::move (function), stop = std::move (stop)]
        {
            const JobScope scope (stop);
            function();
        });
}

void readInputStreamAsync (std::unique_ptr<juce::InputStream> stream, std::function<void (juce::MemoryBlock&)> onData,
    std::function<bool (float)> onProgress)
{
    startReading (std::move (stream), std::move (onData), std::move (onProgress), nullptr);
}

void readInputStreamAsync (std::function<std::unique_ptr<juce::InputStream>()> createStream,
    std::function<void (juce::MemoryBlock&)> onData, std::function<bool (float)> onProgress)
{
    readInputStreamAsync (std::move (createStream), std::move (onData), std::move (onProgress), nullptr);
}

void readInputStreamAsync (std::function<std::unique_ptr<juce::InputStream>()> createStream,
    std::function<void (juce::MemoryBlock&)> onData, std::function<bool (float)> onProgress, WorkerStopFlag stop)
{
    startJob (
        [createStream = std::move (createStream), onData = std::move (onData), onProgress = std::move (onProgress),
            stop = std::move (stop)]() mutable
        {
            const JobScope scope (stop);
            std::unique_ptr<juce::InputStream> stream;

            try
            {
                stream = createStream();
            }
            catch (...)
            {
                // Treated as a stream that could not be opened.
            }

            // A stream opened while the job was asked to stop may have been cut short on purpose.
            if (isWorkerJobAskedToStop())
                return;

            startReading (std::move (stream), std::move (onData), std::move (onProgress), stop);
        });
}

bool isWorkerJobAskedToStop()
{
    return runsWorkerJob && (messageLoopIsStopping() || (workerJobStop != nullptr && workerJobStop->load()));
}

int getNumKeptWorkerJobs()
{
    if (auto* deleter = FutureDeleter::getInstanceWithoutCreating())
        return deleter->getNumKept();

    return 0;
}

int getNumRunningWorkerJobs()
{
    if (auto* deleter = FutureDeleter::getInstanceWithoutCreating())
        return deleter->getNumRunning();

    return 0;
}
} // namespace velmarine_utilities
