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

bool DownloadManagerApplication::moreThanOneInstanceAllowed()
{
    return false;
}

void DownloadManagerApplication::handOverToRunningInstance()
{
    const auto sent = SecondStartChannel::sendToRunningInstance (
        SecondStartChannel::getDefaultFolder(), getCommandLineParameters(), handOverTimeoutMs);

    if (sent.failed())
    {
        std::cerr << getApplicationName() << " is already running, but this start's command line could not be "
                  << "handed to it: " << sent.getErrorMessage() << std::endl;
        setApplicationReturnValue (1);
    }
}

void DownloadManagerApplication::initialise (const juce::String& commandLine)
{
    initialised = true;
    DownloadBehaviour::getInstance();
    lookAndFeel.set (std::make_unique<DownloadManagerLookAndFeel>());

    laterStarts = std::make_unique<SecondStartChannel> (
        SecondStartChannel::getDefaultFolder(), [this] (const juce::String& line) { anotherInstanceStarted (line); });

    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " v" + getApplicationVersion());
    CommandLineQueue::getInstance()->addCommandLine (commandLine);
}

void DownloadManagerApplication::shutdown()
{
    if (! initialised)
        handOverToRunningInstance();

    laterStarts = nullptr;
    mainWindow = nullptr;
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
