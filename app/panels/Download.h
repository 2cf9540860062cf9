#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** One product download as the interface shows it: the product's DOWNLOAD child with its task
    handle, a copy of the task's progress (refreshed at 12 Hz until the task has ended), and what
    the customer reads and can do about it. Message thread only; the tree and the handle are shared,
    not owned. */
class Download
{
public:
    explicit Download (const juce::ValueTree& download);
    ~Download();

    /** The file the download is (or will be) kept in: where the rules put it once handled. */
    juce::File getFile() const;

    /** What the customer reads about the download: its failure, its outcome, or how far it is. */
    juce::String getStatusText() const;

    /** The colour of the download's progress bar: green while it transfers or installs, red after
        a failed installation, blue otherwise. */
    juce::Colour getProgressColour() const;

    /** Stops the task at once and removes the DOWNLOAD child from its product once the current
        message has been handled, so that a button which asks for it is not deleted under its own
        click. */
    void cancel() const;

    /** Opens the finished file with its default application; a missing file or a content pack
        shows a message instead. Nothing happens before the transfer is complete. */
    void open() const;

    /** Shows the finished file in the file manager, after asking when it is a content pack; a
        missing file shows a message instead. Nothing happens before the transfer is complete. */
    void reveal() const;

    /** The first product under products whose DOWNLOAD child holds this handle; that child, or an
        invalid tree when none does (the download was replaced or removed). */
    static juce::ValueTree findDownloadOf (
        const juce::ValueTree& products, const std::shared_ptr<velmarine_utilities::TaskHandle>& task);

    /** The message shown when open or reveal finds the downloaded file gone. */
    static juce::String getMissingFileMessage (const juce::File& file);

    /** The handle a DOWNLOAD child holds; empty when it holds none. */
    static std::shared_ptr<velmarine_utilities::TaskHandle> getTaskOf (const juce::ValueTree& download);

    /** Copies the task's progress; false once there is nothing more to copy (no task, or it has
        ended or been cancelled), so that those who follow it can stop. */
    bool updateProgress();

    /** True while the progress is copied at 12 Hz. */
    bool isFollowingTask() const { return timer.isTimerRunning(); }

    /** The task's progress as last copied: -1 before the first copy, negative while the length is
        unknown, 1 once complete. */
    double progress = -1.0;

    const juce::ValueTree tree;
    const std::shared_ptr<velmarine_utilities::TaskHandle> task;

private:
    /** True when the file exists; otherwise shows the missing-file message. */
    bool checkFileExists (const juce::File& file) const;

    bool isComplete() const;

    velmarine_utilities::LambdaTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Download)
};
