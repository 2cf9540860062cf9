#pragma once

#include "engine/Downloader.h"

#include <map>

/** The downloads of this session, one row each: name, status text, a thin progress bar and
    buttons to open the file, show it in the file manager and cancel. It follows the downloader's
    task list: a new handle gets a row, which stays after the download succeeds or fails until it
    is cancelled. "Cancel All" cancels every download. Built and placed by the panel container;
    message thread only. The state and the downloader must outlive the list. */
class DownloadList : public juce::Component,
                     public juce::ListBoxModel,
                     public juce::ChangeListener,
                     private juce::ValueTree::Listener
{
public:
    DownloadList (velmarine_utilities::DownloadsState& state, Downloader& downloader);
    ~DownloadList() override;

    /** One download's row; the list reuses rows for other handles as the list changes. */
    class DownloadRow : public juce::Component
    {
    public:
        DownloadRow (DownloadList& owner, std::shared_ptr<velmarine_utilities::TaskHandle> task);
        ~DownloadRow() override;

        void lookAndFeelChanged() override;
        void resized() override;

        /** Shows another handle in this row. */
        void setTask (std::shared_ptr<velmarine_utilities::TaskHandle> newTask);

        /** Follows the row's download: its progress, bar colour and status text. */
        void update();

        /** True while the row polls its task, which it does only until the task has ended; later
            changes of the download reach it through the list. */
        bool isFollowingTask() const { return timer.isTimerRunning(); }

        DownloadList& owner;
        std::shared_ptr<velmarine_utilities::TaskHandle> task;

        double progress = -1.0;
        juce::Label nameLabel, statusLabel;
        juce::ProgressBar progressBar { progress };
        velmarine_utilities::EmptyShapeButton cancelButton, openButton, revealButton;

    private:
        /** The DOWNLOAD tree of this row's own download (see DownloadList::getDownloadOf). */
        juce::ValueTree findDownload() const;

        velmarine_utilities::LambdaTimer timer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadRow)
    };

    void lookAndFeelChanged() override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Adds rows for new handles of the task list and drops the rows of cancelled handles. */
    void updateRows();

    /** Cancels every download the products hold and every download the list shows. */
    void cancelAll();

    /** The DOWNLOAD tree of a handle's download: the one its product held, kept after the product
        has started another download or the download was cancelled, so that a row still shows and
        opens what its own download wrote. An invalid tree until one is found. */
    juce::ValueTree getDownloadOf (const std::shared_ptr<velmarine_utilities::TaskHandle>& task);

    /** The row component showing the given row, or null. */
    DownloadRow* getRow (int rowNumber) const;

    /** The handles shown, in the order they first appeared. */
    const std::vector<std::shared_ptr<velmarine_utilities::TaskHandle>>& getTasks() const { return rows; }

    juce::ListBox list;
    juce::Label emptyLabel;
    juce::TextButton cancelAllButton;

private:
    /** A download's status or error changed (its product's completion, an installation): the row
        showing it, which no longer polls once the transfer has ended, shows the change. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Runs updateRows after the current message, when the list still exists: a row's button must
        not delete its own row under its click. */
    void updateRowsLater();

    velmarine_utilities::DownloadsState& state;
    Downloader& downloader;
    std::vector<std::shared_ptr<velmarine_utilities::TaskHandle>> rows;

    /** The DOWNLOAD trees of the handles in rows, once found. */
    std::map<const velmarine_utilities::TaskHandle*, juce::ValueTree> downloads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadList)
};
