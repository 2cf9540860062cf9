// Its own executable: once the message loop has been told to stop, a process cannot undo it.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vu = velmarine_utilities;

TEST (WorkerThreadsAfterStop, JobsAreDroppedOnceTheMessageLoopIsStopping)
{
    // Each call below comes after this stop, so each one must see a message loop that is already
    // stopping.
    juce::MessageManager::getInstance()->stopDispatchLoop();
    ASSERT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());

    std::atomic<bool> functionRan { false };
    // The lambda sets functionRan, which is checked after the sleep, so a queued job would show up
    // there.
    vu::callFunctionOnThread ([&] { functionRan = true; });

    struct TrackedStream : juce::MemoryInputStream
    {
        explicit TrackedStream (bool& flag)
            : juce::MemoryInputStream ("data", 4, false)
            , destroyed (flag)
        {
        }

        ~TrackedStream() override { destroyed = true; }

        bool& destroyed;
    };

    bool streamDestroyed = false;
    std::atomic<int> callbacks { 0 };
    // The completion and progress callbacks share one counter, so a single zero later shows that
    // neither was called.
    vu::readInputStreamAsync (
        std::make_unique<TrackedStream> (streamDestroyed), [&] (juce::MemoryBlock&) { ++callbacks; },
        [&] (float)
        {
            ++callbacks;
            return true;
        });

    // This is checked as soon as the call returns, without waiting, so the stream must be
    // destroyed inside readInputStreamAsync itself.
    EXPECT_TRUE (streamDestroyed) << "the stream is let go at once";
    EXPECT_EQ (vu::getNumKeptWorkerJobs(), 0);

    // The 200 ms sleep gives any wrongly queued job time to run before the checks that it did not.
    juce::Thread::sleep (200);
    EXPECT_FALSE (functionRan);
    EXPECT_EQ (callbacks.load(), 0);

    // A null stream still answers at once: the caller would otherwise wait for it.
    bool emptyDelivered = false;
    vu::readInputStreamAsync (
        std::unique_ptr<juce::InputStream>(), [&] (juce::MemoryBlock& block) { emptyDelivered = block.isEmpty(); }, {});
    EXPECT_TRUE (emptyDelivered);
}

// A job under way when the application quits learns it, so that it does not hold the process.
TEST (WorkerThreadsAfterStop, AJobUnderWayIsAskedToStopOnceTheMessageLoopIsTold)
{
    // The test is skipped rather than failed because, with the loop already stopped, the job would
    // be asked to stop at once and the early-request check would fail for the wrong reason.
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        GTEST_SKIP() << "an earlier test of this process has told the message loop to stop; CTest runs each alone";

    struct Events
    {
        juce::WaitableEvent started, asked;
    };

    // Events is shared with the job, so the job can still signal after this test has returned.
    const auto events = std::make_shared<Events>();
    vu::callFunctionOnThread (
        [events]
        {
            events->started.signal();
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            // This polls every 5 ms for up to 20 s, and the check after the loop tells a real
            // request apart from a timeout.
            while (! vu::isWorkerJobAskedToStop() && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (5);

            if (vu::isWorkerJobAskedToStop())
                events->asked.signal();
        });

    ASSERT_TRUE (events->started.wait (10000));
    // No signal within 100 ms shows that the job is not asked to stop while the loop still runs.
    EXPECT_FALSE (events->asked.wait (100)) << "asked to stop before the message loop was";

    juce::MessageManager::getInstance()->stopDispatchLoop();
    EXPECT_TRUE (events->asked.wait (10000)) << "the job never learnt that the application quits";
}
