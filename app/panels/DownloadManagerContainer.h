#pragma once

#include "panels/ComponentOverlay.h"
#include "panels/DownloadList.h"
#include "panels/LeftSidePanel.h"
#include "panels/ProductsList.h"
#include "panels/TitleBar.h"
#include "state/DownloadStateAndDownloader.h"
#include "state/Identifiers.h"

/** The signed-in view: the title bar across the top, the side panel at the left, the download list
    at the right, the product list between them, and the settings panel in an overlay over all of
    them while the VIEW tree's settingsVisible is true. The hidden products are read from the
    settings file when it is built and every change is written back.

    Built by the main content at each sign-in, deleted at each log-out; keeps the shared download
    state alive while it lives. Message thread only. */
class DownloadManagerContainer : public juce::Component
{
public:
    DownloadManagerContainer (std::shared_ptr<DownloadStateAndDownloader> state, const juce::ValueTree& viewState);
    ~DownloadManagerContainer() override;

    void resized() override;

    /** Where each panel goes in a container of this size. */
    struct Layout
    {
        juce::Rectangle<int> titleBar, leftSidePanel, productsList, downloadList;
    };

    static Layout getLayout (juce::Rectangle<int> bounds);

    static constexpr int titleBarHeight = 40;
    static constexpr int leftSidePanelWidth = 170;
    static constexpr int minimumDownloadListWidth = 160;
    static constexpr float downloadListProportion = 0.2f;

    /** The settings panel's size in the overlay. */
    static constexpr int settingsWidth = 400, settingsHeight = 300;

    ComponentOverlay& getSettingsOverlay() const noexcept { return *settingsOverlay; }

private:
    std::shared_ptr<DownloadStateAndDownloader> state;
    velmarine_utilities::DownloadsState& downloadsState;
    Downloader& downloader;
    juce::ValueTree viewState;
    TitleBar titleBar;
    LeftSidePanel leftSidePanel;
    ProductsList productsList;
    DownloadList downloadList;
    std::unique_ptr<ComponentOverlay> settingsOverlay;
    velmarine_utilities::ValueChangedCallback settingsVisibleCallback;
    velmarine_utilities::ValueChangedCallback hiddenProductIDsCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadManagerContainer)
};
