#include <velmarine_utilities/velmarine_utilities.h>

#include "ApplicationInfo.h"
#include "MainWindow.h"

/** The download manager application: one main window. */
class DownloadManagerApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return ApplicationInfo::name; }
    const juce::String getApplicationVersion() override { return ApplicationInfo::version; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override
    {
        mainWindow = std::make_unique<MainWindow> (getApplicationName() + " v" + getApplicationVersion());
    }

    void shutdown() override { mainWindow = nullptr; }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};

START_JUCE_APPLICATION (DownloadManagerApplication)
