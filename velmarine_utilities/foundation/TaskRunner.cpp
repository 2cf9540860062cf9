/*
 * A worker thread, started by the first addTask, takes tasks from a queue guarded by a mutex. It
 * runs each task outside the lock, so a task may queue more.
 */
namespace velmarine_utilities
{
TaskRunner::TaskRunner (const juce::String& nameOfThread)
    : juce::Thread (nameOfThread)
{
}

TaskRunner::~TaskRunner()
{
    // Stopped here rather than in ~Thread: by then the queue and mutex the task loop uses are gone.
    stopThread (5000);
}

void TaskRunner::addTask (std::function<void()> task)
{
    jassert (task != nullptr);

    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        queue.push_back (std::make_unique<std::function<void()>> (std::move (task)));
    }

    // Only the first call starts the thread; later calls find it already running.
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);

    // Wakes the loop from its wait, so a new task starts without a delay of up to a second.
    notify();
}

void TaskRunner::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<std::function<void()>> task;

        {
            const std::lock_guard<std::mutex> lock (queueMutex);

            if (! queue.empty())
            {
                task = std::move (queue.front());
                queue.erase (queue.begin());
            }
        }

        if (task != nullptr)
        {
            (*task)();
            // Looks for the next task at once, checking the exit flag between tasks.
            continue;
        }

        // notify() ends this wait early; the timeout only rechecks the exit flag.
        wait (1000);
    }
}
} // namespace velmarine_utilities
