#pragma once

namespace velmarine_utilities
{
/** The library's default way to download a product: hand it to the installed download manager
    application or, when that cannot be found, offer to fetch it with the web browser. */
namespace DownloadUtils
{
/** Starts the download manager with the product's id; without one, asks (asynchronously)
    whether to download the product in the web browser. Message thread only. */
void launchDownloadInManagerOrAskToLaunchInBrowser (DownloadsState& state, const juce::ValueTree& product);

/** The download manager's argument that names the products to download. */
juce::String createProductIDArgument (const juce::StringArray& productIDs);

/** The answer to the question "Unable to Find Download Manager": its first button (result 1)
    opens the product's download in the web browser. It holds a state of its own on the same
    settings file and products, so the answer still counts when the asker's state is gone. */
class BrowserAnswer final : public juce::ModalComponentManager::Callback
{
public:
    BrowserAnswer (const DownloadsState& state, const juce::ValueTree& product);

    void modalStateFinished (int result) override;

private:
    DownloadsState state;
    juce::ValueTree product;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserAnswer)
};
} // namespace DownloadUtils
} // namespace velmarine_utilities
