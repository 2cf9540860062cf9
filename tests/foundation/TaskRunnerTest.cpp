/*
 * Tests TaskRunner: tasks queued from several threads run one at a time in queue order, a task may
 * queue another on its own runner, a task queued while idle starts at once, and destroying the
 * runner ends a task that watches for exit and discards the tasks still queued. CountdownLatch
 * lets the test thread block until a known number of tasks has run, with a timeout so a failure
 * does not hang.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using velmarine_utilities::TaskRunner;

namespace
{
/** Counts down to zero and lets one thread wait for that. */
class CountdownLatch
{
public:
    explicit CountdownLatch (int count)
        : remaining (count)
    {
    }

    void countDown()
    {
        // Only the decrement that reaches exactly zero signals. With a count of 400, the 400th
        // call signals, and any later call takes the count below zero without signalling again.
        if (--remaining == 0)
            done.signal();
    }

    // Returns false if the count has not reached zero within the timeout, 10 s by default.
    bool wait (int timeoutMs = 10000) { return done.wait (timeoutMs); }

private:
    std::atomic<int> remaining;
    juce::WaitableEvent done;
};
} // namespace

TEST (TaskRunner, TasksFromSeveralThreadsRunOneAtATimeInQueueOrder)
{
    constexpr int numThreads = 4;
    constexpr int tasksPerThread = 100;

    TaskRunner runner ("Ordering");
    // One count per task: 4 × 100 = 400.
    CountdownLatch allRun (numThreads * tasksPerThread);

    // The adders take tickets under one lock around addTask, so the ticket order is the queue order.
    std::mutex ticketMutex;
    int nextTicket = 0;
    std::vector<int> ranTickets;
    // running is raised on entry to each task and lowered on exit. maxRunning records its peak, so
    // a value above 1 would mean two tasks overlapped.
    std::atomic<int> running { 0 };
    std::atomic<int> maxRunning { 0 };

    std::vector<std::thread> adders;

    for (int t = 0; t < numThreads; ++t)
    {
        adders.emplace_back (
            [&]
            {
                for (int i = 0; i < tasksPerThread; ++i)
                {
                    // The lock is held across both taking the ticket and calling addTask, so no
                    // other adder can queue between them.
                    const std::lock_guard<std::mutex> lock (ticketMutex);
                    const auto ticket = nextTicket++;

                    runner.addTask (
                        [&, ticket]
                        {
                            // Incremented before the task records its ticket, so a second task
                            // running at the same time would push the peak to 2.
                            maxRunning = juce::jmax (maxRunning.load(), ++running);
                            ranTickets.push_back (ticket);
                            --running;
                            allRun.countDown();
                        });
                }
            });
    }

    for (auto& adder : adders)
        adder.join();

    // Asserted first, so the checks below read ranTickets only once all 400 tasks have run.
    ASSERT_TRUE (allRun.wait());
    EXPECT_EQ (maxRunning.load(), 1);

    // Tickets 0 to 399 in order is exactly the queue order.
    std::vector<int> expected (numThreads * tasksPerThread);
    std::iota (expected.begin(), expected.end(), 0);
    EXPECT_EQ (ranTickets, expected);
}

TEST (TaskRunner, TaskMayQueueAnotherOnItsOwnRunner)
{
    TaskRunner runner ("Chained");
    juce::WaitableEvent secondRan;

    // The inner addTask is called from the runner's own thread while a task is running there.
    runner.addTask ([&] { runner.addTask ([&] { secondRan.signal(); }); });

    EXPECT_TRUE (secondRan.wait (10000));
}

TEST (TaskRunner, TaskQueuedWhileIdleStartsWithoutWaitingOutTheIdlePeriod)
{
    TaskRunner runner ("Idle");
    juce::WaitableEvent firstRan, secondRan;

    runner.addTask ([&] { firstRan.signal(); });
    ASSERT_TRUE (firstRan.wait (10000));

    // Let the thread settle into its 1000 ms idle wait.
    juce::Thread::sleep (100);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    runner.addTask ([&] { secondRan.signal(); });
    ASSERT_TRUE (secondRan.wait (10000));

    // Without the wake-up the task would wait for the rest of the idle period (about 900 ms).
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0);
}

TEST (TaskRunner, DestroyingStopsARunningTaskThatWatchesForExitAndDropsQueuedTasks)
{
    juce::WaitableEvent blockerStarted;
    std::atomic<bool> blockerEndedNormally { false };
    std::atomic<int> queuedTasksRun { 0 };
    // Each queued task holds a copy of this pointer. A use count of 1 afterwards shows the three
    // tasks were destroyed, not just left unrun.
    auto queuedTaskState = std::make_shared<int> (0);

    auto runner = std::make_unique<TaskRunner> ("Stopping");

    runner->addTask (
        [&]
        {
            blockerStarted.signal();

            // Polls every millisecond, so the exit request made while the runner is destroyed ends
            // the loop.
            while (! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);

            blockerEndedNormally = true;
        });

    ASSERT_TRUE (blockerStarted.wait (10000));

    for (int i = 0; i < 3; ++i)
        runner->addTask ([&queuedTasksRun, queuedTaskState] { ++queuedTasksRun; });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destroys the runner while the blocker is running and three tasks are queued.
    runner.reset();

    // Well inside the 5000 ms after which the thread would be killed.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2500.0);
    // True only if the loop returned normally, rather than the thread being killed.
    EXPECT_TRUE (blockerEndedNormally);
    EXPECT_EQ (queuedTasksRun.load(), 0);
    EXPECT_EQ (queuedTaskState.use_count(), 1) << "queued tasks are destroyed with the runner";
}
