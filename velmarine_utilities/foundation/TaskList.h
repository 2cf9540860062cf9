#pragma once

namespace velmarine_utilities
{
/** The handles of the tasks the user interface still shows. It drops finished, ended and
    cancelled handles by itself (checked every 100 ms, only while it holds any) and tells its change
    listeners whenever its contents change. Message thread only. */
class TaskList : public juce::ChangeBroadcaster, public juce::Timer
{
public:
    TaskList() = default;
    ~TaskList() override;

    /** Appends the handle, announces the change and returns the handle given. */
    std::shared_ptr<TaskHandle> addTask (std::shared_ptr<TaskHandle> handle);

    /** The current handles, in the order added. */
    std::vector<std::shared_ptr<TaskHandle>> getTasks() const { return tasks; }

    /** The mean progress of all handles (each capped at 1); -1 when any is indeterminate, 1 when
        the list is empty. */
    double getOverallProgress() const;

    void timerCallback() override;

private:
    std::vector<std::shared_ptr<TaskHandle>> tasks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaskList)
};
} // namespace velmarine_utilities
