#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmarine_test;
using namespace velmarine_utilities;

namespace
{
/** Writes its name into a shared log when called, then runs an optional action. */
struct LoggingUpdater : RealTimeAsyncUpdater
{
    LoggingUpdater (juce::String nameToLog, juce::StringArray& logToUse)
        : name (std::move (nameToLog))
        , log (logToUse)
    {
    }

    void handleAsyncUpdate() override
    {
        log.add (name);

        if (onUpdate)
            onUpdate();
    }

    juce::String name;
    juce::StringArray& log;
    std::function<void()> onUpdate;
};

int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** Whether the thread count settles at this (a finished thread leaves the list a moment later). */
bool threadCountBecomes (int expected)
{
    return runMessageLoopUntil ([&] { return countThreads() == expected; });
}

void deliver()
{
    runMessageLoopFor (100);
}
} // namespace

TEST (RealTimeAsyncUpdater, ManyTriggersFromAnotherThreadGiveOneCall)
{
    juce::StringArray log;
    LoggingUpdater updater ("a", log);

    std::thread (
        [&]
        {
            for (int i = 0; i < 1000; ++i)
                updater.triggerAsyncUpdate();
        })
        .join();

    EXPECT_TRUE (updater.isUpdatePending());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! log.isEmpty(); }));
    deliver();
    EXPECT_EQ (log, juce::StringArray ("a"));
    EXPECT_FALSE (updater.isUpdatePending());
}

TEST (RealTimeAsyncUpdater, UpdatersAreCalledInTheOrderTheyWereMade)
{
    juce::StringArray log;
    LoggingUpdater first ("first", log), second ("second", log);

    second.triggerAsyncUpdate();
    first.triggerAsyncUpdate();
    deliver();
    EXPECT_EQ (log, (juce::StringArray { "first", "second" }));
}

TEST (RealTimeAsyncUpdater, CancelAndHandleNowTakeThePendingUpdate)
{
    juce::StringArray log;
    LoggingUpdater cancelled ("cancelled", log), handled ("handled", log);

    cancelled.triggerAsyncUpdate();
    cancelled.cancelPendingUpdate();
    EXPECT_FALSE (cancelled.isUpdatePending());

    handled.triggerAsyncUpdate();
    handled.handleUpdateNowIfNeeded();
    EXPECT_EQ (log, juce::StringArray ("handled"));
    handled.handleUpdateNowIfNeeded();

    deliver();
    EXPECT_EQ (log, juce::StringArray ("handled"));
}

TEST (RealTimeAsyncUpdater, DestroyedBeforeDeliveryIsNeverCalled)
{
    juce::StringArray log;
    auto updater = std::make_unique<LoggingUpdater> ("gone", log);
    LoggingUpdater kept ("kept", log);

    updater->triggerAsyncUpdate();
    kept.triggerAsyncUpdate();
    updater.reset();
    deliver();
    EXPECT_EQ (log, juce::StringArray ("kept"));
}

TEST (RealTimeAsyncUpdater, TheDispatcherThreadLivesAsLongAsAnyUpdater)
{
    juce::StringArray log;

    // A first updater and thread may start helper threads of the runtime (a sanitizer's) that
    // stay: count from after it.
    std::make_unique<LoggingUpdater> ("warm-up", log).reset();
    std::thread ([] {}).join();
    deliver();
    const auto withoutDispatcher = countThreads();

    for (int round = 0; round < 2; ++round)
    {
        {
            LoggingUpdater first ("first", log), second ("second", log);
            EXPECT_TRUE (threadCountBecomes (withoutDispatcher + 1));
            first.triggerAsyncUpdate();
            deliver();
        }

        EXPECT_TRUE (threadCountBecomes (withoutDispatcher));
    }

    EXPECT_EQ (log, (juce::StringArray { "first", "first" }));
}

TEST (RealTimeAsyncUpdater, CallbacksMayDestroyUpdatersWithoutSkippingOthers)
{
    // Every case triggers all updaters; one callback destroys updaters, and every updater that
    // is still alive must be called once.
    struct Case
    {
        const char* description;
        int destroyer;
        std::vector<int> destroyed;
    };

    for (const auto& c :
        { Case { "itself", 1, { 1 } }, Case { "an earlier one", 2, { 0 } }, Case { "a later one", 1, { 2 } },
            Case { "itself and the one before", 2, { 1, 2 } }, Case { "all, the last one too", 1, { 0, 1, 2, 3 } } })
    {
        SCOPED_TRACE (c.description);
        juce::StringArray log;
        std::vector<std::unique_ptr<LoggingUpdater>> updaters;

        for (int i = 0; i < 4; ++i)
            updaters.push_back (std::make_unique<LoggingUpdater> (juce::String (i), log));

        updaters[(size_t) c.destroyer]->onUpdate = [&updaters, toDestroy = c.destroyed]
        {
            // This function may go with its updater: work on copies.
            auto& all = updaters;
            const auto indices = toDestroy;

            for (const auto index : indices)
                all[(size_t) index].reset();
        };

        // Updaters before the destroyer have been called already; those after it that it
        // destroys are not called.
        juce::StringArray expected;

        for (int i = 0; i < 4; ++i)
        {
            updaters[(size_t) i]->triggerAsyncUpdate();

            if (i <= c.destroyer || std::find (c.destroyed.begin(), c.destroyed.end(), i) == c.destroyed.end())
                expected.add (juce::String (i));
        }

        deliver();
        EXPECT_EQ (log, expected);
    }
}
