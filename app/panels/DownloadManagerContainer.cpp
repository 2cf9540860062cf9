#include "panels/DownloadManagerContainer.h"

#include "panels/SettingsPanel.h"

using velmarine_utilities::ValueSourceWithDefault;

namespace
{
// The VIEW tree with the stored hidden products in place, so that each panel is built once, with
// them, rather than built and then rebuilt when they arrive.
juce::ValueTree withStoredHiddenProducts (juce::ValueTree view, velmarine_utilities::DownloadsState& downloadsState)
{
    view.setProperty (IDs::hiddenProductIDs, downloadsState.settings->getProperty (IDs::hiddenProductIDs), nullptr);
    return view;
}
} // namespace

DownloadManagerContainer::DownloadManagerContainer (
    std::shared_ptr<DownloadStateAndDownloader> sharedState, const juce::ValueTree& view)
    : state (std::move (sharedState))
    , downloadsState (state->downloadsState)
    , downloader (state->downloader)
    , viewState (withStoredHiddenProducts (view, downloadsState))
    , titleBar (downloadsState, viewState)
    , leftSidePanel (downloadsState, viewState)
    , productsList (viewState, downloadsState, downloader)
    , downloadList (downloadsState, downloader)
{
    auto settingsPanel = std::make_unique<SettingsPanel> (downloadsState.settings->getState(), viewState);
    settingsPanel->setSize (settingsWidth, settingsHeight);
    settingsOverlay = std::make_unique<ComponentOverlay> (std::move (settingsPanel));

    // Other programs start the download manager from the path recorded here.
    downloadsState.setDownloadManagerPath (
        juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());

    addAndMakeVisible (titleBar);
    addAndMakeVisible (leftSidePanel);
    addAndMakeVisible (productsList);
    addAndMakeVisible (downloadList);
    addAndMakeVisible (*settingsOverlay);
    settingsOverlay->setAlwaysOnTop (true);

    settingsVisibleCallback.onValueChanged
        = [this] (juce::Value& value) { settingsOverlay->setVisible ((bool) value.getValue()); };
    settingsVisibleCallback.value.referTo (
        juce::Value (new ValueSourceWithDefault (viewState, IDs::settingsVisible, nullptr, false)));
    settingsVisibleCallback.onValueChanged (settingsVisibleCallback.value);

    // Watched before the callback is set, so that the settings are not written back at once.
    hiddenProductIDsCallback.value.referTo (viewState.getPropertyAsValue (IDs::hiddenProductIDs, nullptr, true));

    // Written at once, not on a later message: a container deleted right after a change (log-out,
    // quit) would otherwise lose it.
    hiddenProductIDsCallback.onValueChanged = [this] (juce::Value& value)
    { downloadsState.settings->setProperty (IDs::hiddenProductIDs, value.getValue()); };
}

DownloadManagerContainer::~DownloadManagerContainer() = default;

DownloadManagerContainer::Layout DownloadManagerContainer::getLayout (juce::Rectangle<int> bounds)
{
    Layout layout;
    auto area = bounds;
    layout.titleBar = area.removeFromTop (titleBarHeight);
    layout.leftSidePanel = area.removeFromLeft (leftSidePanelWidth);
    const auto downloadListWidth
        = juce::jmax (minimumDownloadListWidth, juce::roundToInt ((float) bounds.getWidth() * downloadListProportion));
    layout.downloadList = area.removeFromRight (juce::jmin (downloadListWidth, area.getWidth()));
    layout.productsList = area;
    return layout;
}

void DownloadManagerContainer::resized()
{
    settingsOverlay->setBounds (getLocalBounds());

    const auto layout = getLayout (getLocalBounds());
    titleBar.setBounds (layout.titleBar);
    leftSidePanel.setBounds (layout.leftSidePanel);
    downloadList.setBounds (layout.downloadList);
    productsList.setBounds (layout.productsList);
}
