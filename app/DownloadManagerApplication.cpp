#include "DownloadManagerApplication.h"

#include "ApplicationInfo.h"
#include "CommandLineQueue.h"
#include "MainContentComponent.h"
#include "engine/DownloadBehaviour.h"
#include "look/DownloadManagerLookAndFeel.h"
#include "state/AppColours.h"

#include <iostream>

DownloadManagerApplication::DownloadManagerApplication() = default;
DownloadManagerApplication::~DownloadManagerApplication() = default;

const juce::String DownloadManagerApplication::getApplicationName()
{
    return ApplicationInfo::name;
}

const juce::String DownloadManagerApplication::getApplicationVersion()
{
    return ApplicationInfo::version;
}

// Only one instance per user runs, but the framework's check is not used: its lock is one file in
// /var/tmp for all users, so it either keeps other users out or, when they cannot open it, lets
// every start of theirs through. initialise checks for this user's own instance instead.
bool DownloadManagerApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void DownloadManagerApplication::initialise (const juce::String& commandLine)
{
    laterStarts = std::make_unique<SecondStartChannel> (
        SecondStartChannel::getDefaultFolder(), [this] (const juce::String& line) { anotherInstanceStarted (line); });

    if (laterStarts->anotherInstanceRuns())
    {
        // An instance that quit meanwhile leaves this start to run with its own line.
        if (const auto exitCode = laterStarts->handOverOrBecomeTheInstance (commandLine, handOverTimeoutMs))
        {
            laterStarts = nullptr;
            setApplicationReturnValue (*exitCode);
            quit();
            return;
        }
    }

    if (! laterStarts->isListening())
        std::cerr << getApplicationName() << ": later starts cannot hand their command lines to this one ("
                  << laterStarts->getProblem() << ")" << std::endl;

    xEventWake = std::make_unique<XEventWake>();
    DownloadBehaviour::getInstance();
    lookAndFeel.set (std::make_unique<DownloadManagerLookAndFeel>());
    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " v" + getApplicationVersion());
    CommandLineQueue::getInstance()->addCommandLine (commandLine);
}

void DownloadManagerApplication::shutdown()
{
    mainWindow = nullptr;
    laterStarts = nullptr;
    xEventWake = nullptr;
}

void DownloadManagerApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    CommandLineQueue::getInstance()->addCommandLine (commandLine);
}

void DownloadManagerApplication::systemRequestedQuit()
{
    quit();
}

DownloadManagerApplication::MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title, AppColours::background, juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new MainContentComponent(), true);
    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    velmarine_utilities::updateXWindowClass (*this, ApplicationInfo::name);
}

DownloadManagerApplication::MainWindow::~MainWindow() = default;

void DownloadManagerApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}
