#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <future>

using namespace velmarine_test;
using namespace velmarine_utilities;

TEST (CreateMessageManagerLock, MessageThreadNeedsNoLock)
{
    const auto lock = createMessageManagerLock();
    EXPECT_EQ (lock, nullptr);
    EXPECT_TRUE (lockWasGained (lock));
}

TEST (CreateMessageManagerLock, ThreadTheFrameworkDidNotStartGetsARealLock)
{
    // While the worker holds the lock, the message thread must not run a posted message.
    std::atomic<bool> posted { false }, ran { false }, ranWhileLocked { false };

    auto worker = std::async (std::launch::async,
        [&]
        {
            const auto lock = createMessageManagerLock();
            juce::MessageManager::callAsync ([&] { ran = true; });
            posted = true;
            juce::Thread::sleep (200);
            ranWhileLocked = ran.load();
            return lock != nullptr && lockWasGained (lock);
        });

    EXPECT_TRUE (runMessageLoopUntil ([&] { return ran.load(); }, 10000));
    EXPECT_TRUE (worker.get());
    EXPECT_TRUE (posted);
    EXPECT_FALSE (ranWhileLocked);
}

TEST (CreateMessageManagerLock, FrameworkThreadGetsALockThatGivesUpWhenAskedToExit)
{
    std::atomic<int> outcome { -1 };
    struct Taker : juce::Thread
    {
        explicit Taker (std::atomic<int>& result)
            : juce::Thread ("lock taker")
            , outcome (result)
        {
        }

        void run() override
        {
            const auto lock = createMessageManagerLock();
            outcome = lock == nullptr ? 2 : (lockWasGained (lock) ? 1 : 0);
        }

        std::atomic<int>& outcome;
    } taker (outcome);

    // The message thread (this one) runs no message loop meanwhile, so the lock cannot be gained
    // until the taker is asked to exit, and then it gives up.
    taker.startThread();
    juce::Thread::sleep (100);
    taker.signalThreadShouldExit();
    EXPECT_TRUE (taker.waitForThreadToExit (5000));

    EXPECT_EQ (outcome, 0);
}
