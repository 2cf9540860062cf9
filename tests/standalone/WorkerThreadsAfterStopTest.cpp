// Its own executable: once the message loop has been told to stop, a process cannot undo it.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vu = velmarine_utilities;

TEST (WorkerThreadsAfterStop, JobsAreDroppedOnceTheMessageLoopIsStopping)
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
    ASSERT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());

    std::atomic<bool> functionRan { false };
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
    vu::readInputStreamAsync (
        std::make_unique<TrackedStream> (streamDestroyed), [&] (juce::MemoryBlock&) { ++callbacks; },
        [&] (float)
        {
            ++callbacks;
            return true;
        });

    EXPECT_TRUE (streamDestroyed) << "the stream is let go at once";
    EXPECT_EQ (vu::getNumKeptWorkerJobs(), 0);

    juce::Thread::sleep (200);
    EXPECT_FALSE (functionRan);
    EXPECT_EQ (callbacks.load(), 0);

    // A null stream still answers at once: the caller would otherwise wait for it.
    bool emptyDelivered = false;
    vu::readInputStreamAsync (
        std::unique_ptr<juce::InputStream>(), [&] (juce::MemoryBlock& block) { emptyDelivered = block.isEmpty(); }, {});
    EXPECT_TRUE (emptyDelivered);
}
