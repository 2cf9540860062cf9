#pragma once

#include "panels/Download.h"

/** The strip a product row shows while its product has a DOWNLOAD child: the status text, a thin
    progress bar coloured by status, a cancel button and, once the transfer is complete, buttons
    to open the file and to show it in the file manager. Made and owned by the product row;
    message thread only. */
class DownloadProgressComponent : public juce::Component
{
public:
    explicit DownloadProgressComponent (const juce::ValueTree& download);
    ~DownloadProgressComponent() override;

    /** Shows the download as it stands now: the buttons, the bar's colour and the status text.
        Runs twice a second while the task runs; the product row calls it when the download's
        status changes afterwards. */
    void update();

    /** True while the strip polls its task, which it does only until the task has ended. */
    bool isFollowingTask() const { return timer.isTimerRunning(); }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    Download download;

    juce::ProgressBar progressBar { download.progress };
    velmarine_utilities::EmptyShapeButton cancelButton, openButton, revealButton;

private:
    velmarine_utilities::LambdaTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadProgressComponent)
};
