#pragma once

namespace velmarine_utilities
{
/** One task's record, shared between the task that does the work and the user interface that
    shows and controls it. Always held by std::shared_ptr (made with std::make_shared). */
struct TaskHandle
{
    explicit TaskHandle (const juce::String& taskName)
        : name (taskName)
    {
    }

    /** The name shown for the task; not changed once the handle is shared. */
    juce::String name;

    /** Fraction done, 0 to 1; negative while the amount is unknown; 1 or more once complete. */
    std::atomic<double> progress { 0.0 };

    /** Set by the user interface to ask the task to stop; never reset. */
    std::atomic<bool> cancelled { false };

    /** Set by the task once it has ended, whatever the outcome, so that nothing keeps watching a
        task that failed short of 1; never reset. */
    std::atomic<bool> ended { false };

    /** False once the task has ended or been asked to stop: what watches it can stop. Read it
        before the progress, since a task marks itself ended only after its last progress. */
    bool isWorthWatching() const noexcept { return ! ended.load() && ! cancelled.load(); }
};
} // namespace velmarine_utilities
