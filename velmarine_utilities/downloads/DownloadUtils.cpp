/*
 * Launches the download manager as a detached process with a product-id argument. When the stored
 * path does not exist, it shows an OK/Cancel box whose callback, a BrowserAnswer holding its own
 * state and product, opens the download in the browser on the first button.
 */
namespace velmarine_utilities
{
DownloadUtils::BrowserAnswer::BrowserAnswer (const DownloadsState& askersState, const juce::ValueTree& productToOpen)
    : state (askersState)
    , product (productToOpen)
{
}

void DownloadUtils::BrowserAnswer::modalStateFinished (int result)
{
    // Result 1 is the "Download in Browser" button; Cancel or closing the box gives another value
    // and does nothing.
    if (result == 1)
        state.openDownloadInBrowser (product);
}

void DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (
    DownloadsState& state, const juce::ValueTree& product)
{
    const auto downloadManager = state.getDownloadManagerPath();

    if (downloadManager.exists())
    {
        // An argument vector, not a command line: a product id reaches the program as it is.
        launchDetached (
            { downloadManager.getFullPathName(), createProductIDArgument ({ product[DownloadIDs::id].toString() }) });
        return;
    }

    const auto message = juce::String ("Please re-install the Velmarine Download Manager from WEBSITE or click "
                                       "below to download the item using a web browser.")
                             .replace ("WEBSITE", ServiceEndpoints::websiteDomain);

    // The modal manager owns and deletes the BrowserAnswer once the box closes.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Unable to Find Download Manager",
        message, "Download in Browser", "Cancel", nullptr, new BrowserAnswer (state, product));
}

juce::String DownloadUtils::createProductIDArgument (const juce::StringArray& productIDs)
{
    // For example, { "a", "b" } gives "--productID=a b"; here a single id is passed.
    return "--productID=" + productIDs.joinIntoString (" ");
}
} // namespace velmarine_utilities
