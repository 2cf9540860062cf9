/*
 * Holds the handles the user interface shows, averages their progress and drops finished ones on a
 * timer that runs only while any remain.
 */
namespace velmarine_utilities
{
TaskList::~TaskList()
{
    stopTimer();
}

std::shared_ptr<TaskHandle> TaskList::addTask (std::shared_ptr<TaskHandle> handle)
{
    JUCE_ASSERT_MESSAGE_THREAD
    tasks.push_back (handle);
    // Restarts the timer that timerCallback stops once the list is empty.
    startTimer (100);
    sendChangeMessage();
    return handle;
}

double TaskList::getOverallProgress() const
{
    double sum = 0.0;
    int count = 0;
    double result = 1.0;

    for (const auto& task : tasks)
    {
        const auto progress = task->progress.load();

        // One indeterminate task makes the whole result indeterminate; progress values 0.5 and 1.2
        // give (0.5 + 1) / 2 = 0.75.
        if (progress < 0.0)
            return -1.0;

        sum += juce::jmin (progress, 1.0);
        ++count;
        result = sum / count;
    }

    return result;
}

void TaskList::timerCallback()
{
    const auto sizeBefore = tasks.size();

    tasks.erase (std::remove_if (tasks.begin(), tasks.end(),
                     [] (const auto& task)
                     { return task->cancelled.load() || task->ended.load() || task->progress.load() >= 1.0; }),
        tasks.end());

    if (tasks.size() != sizeBefore)
        sendChangeMessage();

    // The timer stops here, and the next addTask starts it again.
    if (tasks.empty())
        stopTimer();
}
} // namespace velmarine_utilities
