#pragma once

#include "DefaultLookAndFeel.h"
#include "SecondStartChannel.h"
#include "XEventWake.h"

/** The program: one instance per user at a time, one main window. It starts the download rules,
    installs the application's look and feel, opens the window and queues its command line; a later
    start of the program by the same user hands its command line over to this instance and ends.
    Message thread only. */
class DownloadManagerApplication : public juce::JUCEApplication
{
public:
    class MainWindow;

    DownloadManagerApplication();
    ~DownloadManagerApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    /** True to the framework, whose check would share one lock among all users; initialise
        allows one instance per user. */
    bool moreThanOneInstanceAllowed() override;
    /** A start that finds another instance of the user's running sends that instance its command
        line and quits, with the exit code 1 and the reason on the standard error stream when the
        line was not acknowledged; when that instance quits before taking the line, this start
        becomes the running instance instead. */
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** How long a later start waits for the running instance to take its command line. */
    static constexpr int handOverTimeoutMs = 10000;

private:
    std::unique_ptr<MainWindow> mainWindow;
    DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<SecondStartChannel> laterStarts;
    std::unique_ptr<XEventWake> xEventWake;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadManagerApplication)
};

/** The main window: the desktop's own title bar, content 950 × 680, resizable by its border between
    800 × 600 and 3200 × 2400, centred; it shows the tooltips of its controls. Closing it quits the
    program. */
class DownloadManagerApplication::MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& title);
    ~MainWindow() override;

    void closeButtonPressed() override;

    static constexpr int minimumWidth = 800, minimumHeight = 600, maximumWidth = 3200, maximumHeight = 2400;

private:
    // Without one the framework shows no tooltip, however long the pointer rests on a control.
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
