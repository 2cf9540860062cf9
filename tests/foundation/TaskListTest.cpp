/*
 * Tests TaskList: tasks whose progress reaches 1.0 or that are cancelled are removed on a timer
 * tick, which sends change messages. The timer stops when the list empties and restarts when a
 * task is added. Also checks how getOverallProgress combines the tasks' progress values.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using velmarine_utilities::TaskHandle;
using velmarine_utilities::TaskList;
using namespace velmarine_test;

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class TaskListTest : public ::testing::Test
{
protected:
    // The listener is removed in the destructor body, so it runs while both list and changes still
    // exist.
    TaskListTest() { list.addChangeListener (&changes); }
    ~TaskListTest() override { list.removeChangeListener (&changes); }

    // Returns what addTask hands back, which the first test shows is the same handle.
    std::shared_ptr<TaskHandle> addHandle (double progress)
    {
        auto handle = std::make_shared<TaskHandle> ("task");
        handle->progress = progress;
        return list.addTask (handle);
    }

    TaskList list;
    ChangeCounter changes;
};
} // namespace

TEST_F (TaskListTest, CompleteHandleIsRemovedAtTheNextTickWithOneChangeMessage)
{
    auto handle = addHandle (1.0);
    ASSERT_EQ (list.getTasks().size(), 1u);
    EXPECT_EQ (list.getTasks().front(), handle);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return changes.count == 1; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getTasks().empty(); }));
    runMessageLoopFor (300);

    // One change message for adding the task and one for removing it; the extra 300 ms wait makes
    // sure no third message arrives.
    EXPECT_EQ (changes.count, 2);
    EXPECT_FALSE (list.isTimerRunning());
    EXPECT_EQ (handle.use_count(), 1) << "the list lets go of removed handles";
}

TEST_F (TaskListTest, IndeterminateHandleStaysUntilCancelledAndTimerRestartsWithNextTask)
{
    auto running = addHandle (0.5);
    auto indeterminate = addHandle (-1.0);
    auto finished = addHandle (1.0);

    // Within 350 ms only the finished handle has gone; unfinished and indeterminate ones stay, in
    // their original order.
    runMessageLoopFor (350);
    EXPECT_EQ (list.getTasks(), (std::vector<std::shared_ptr<TaskHandle>> { running, indeterminate }));
    EXPECT_TRUE (list.isTimerRunning());

    // Cancelling removes even an indeterminate task that never finishes.
    indeterminate->cancelled = true;
    running->progress = 1.0;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getTasks().empty(); }));
    EXPECT_FALSE (list.isTimerRunning());

    // Adding a task restarts the stopped timer immediately, inside addTask.
    addHandle (0.0);
    EXPECT_TRUE (list.isTimerRunning());
}

TEST_F (TaskListTest, OverallProgress)
{
    struct Case
    {
        std::vector<double> progresses;
        double expected;
    };

    // An empty list counts as complete. Values above 1 count as 1: (0.5 + 1) / 2 = 0.75. Any -1
    // makes the whole indeterminate, wherever it appears. Otherwise the result is the mean: (0 +
    // 0.25) / 2 = 0.125.
    const Case cases[] = {
        { {}, 1.0 },
        { { 0.5, 2.0 }, 0.75 },
        { { 0.5, 2.0, -1.0 }, -1.0 },
        { { -1.0, 0.5, 2.0 }, -1.0 },
        { { 0.0, 0.25 }, 0.125 },
    };

    for (const auto& c : cases)
    {
        TaskList caseList;

        for (auto progress : c.progresses)
            caseList.addTask (std::make_shared<TaskHandle> ("task"))->progress = progress;

        EXPECT_DOUBLE_EQ (caseList.getOverallProgress(), c.expected) << ::testing::PrintToString (c.progresses);
    }
}
