#pragma once

#include "panels/DownloadManagerContainer.h"

/** The main window's content. It shows the library's sign-in panel until that panel holds the
    account's products, then hands over: it builds the shared download state, sorts the products by
    name, shows the panel container in the panel's place and gives the state to the command-line
    queue. Logging out deletes the container and shows the sign-in panel again.

    Owns the VIEW tree every panel shares, the panel and the container. Message thread only. */
class MainContentComponent : public juce::Component
{
public:
    MainContentComponent();
    ~MainContentComponent() override;

    /** What follows a log-out. */
    enum class AfterLogOut
    {
        showLoginForm, // "Log Out"
        attemptLogin // "Refresh products"
    };

    /** Removes the stored token, shows the login page and deletes the container. While downloads
        run or wait the customer is asked first, and the downloads are stopped when they agree. */
    void logOut (AfterLogOut then);

    /** True while the shared state has downloads running or waiting. */
    bool hasActiveDownloads() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The settings file of the signed-in account, in the user application-data folder. */
    static juce::File getSettingsFile();

    /** The size the window opens at. */
    static constexpr int defaultWidth = 950, defaultHeight = 680;

    /** The question asked before downloads are stopped by a log-out, and its buttons. */
    static constexpr const char* stopDownloadsTitle = "Downloads are running";
    static constexpr const char* stopDownloadsMessage
        = "Logging out stops the downloads that are running or waiting. Log out anyway?";
    static constexpr const char* stopDownloadsButton = "Stop Downloads";
    static constexpr const char* keepDownloadingButton = "Keep Downloading";

    juce::ValueTree viewState { IDs::VIEW };
    std::shared_ptr<DownloadStateAndDownloader> state;
    std::unique_ptr<DownloadManagerContainer> container;
    velmarine_utilities::DownloadManager downloadManager;

private:
    void stateChanged();
    // What the window shows, when the start-up trace is on: painted, the content is on screen.
    void traceScreen() const;
    void performLogOut (AfterLogOut then);

    JUCE_DECLARE_WEAK_REFERENCEABLE (MainContentComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
