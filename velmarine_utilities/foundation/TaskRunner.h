#pragma once

namespace velmarine_utilities
{
/** A thread that runs queued tasks one at a time, oldest first.

    The thread starts with the first task. Destroying the runner asks the running task to stop
    (a task can watch juce::Thread::currentThreadShouldExit() or its TaskHandle's cancel flag),
    waits for it, and drops the tasks still queued without running them. */
class TaskRunner : public juce::Thread
{
public:
    explicit TaskRunner (const juce::String& nameOfThread);
    ~TaskRunner() override;

    /** Queues a non-empty task; callable from any thread, including from a task of this runner. */
    void addTask (std::function<void()> task);

    void run() override;

private:
    std::mutex queueMutex;
    std::vector<std::unique_ptr<std::function<void()>>> queue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaskRunner)
};
} // namespace velmarine_utilities
