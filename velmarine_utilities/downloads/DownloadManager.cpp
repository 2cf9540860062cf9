/*
 * Runs the account panel in two states: a LoginPage until it hands over the account's product XML,
 * then a DownloadsState with a DownloadsList built over it, plus Logout, Close and a notify toggle
 * bound to a stored setting. The page's product callback leads through createDownloadsList, which
 * filters the products and posts showDownloadsList as a later message. logout and
 * createAndShowLoginPage lead back by dropping the list and the state. The logOuts counter, shared
 * by these paths, stops a list posted before a logout from appearing after it. getStatus reads
 * this state under a message-manager lock and adds an internet check that runs on a worker thread.
 */
namespace velmarine_utilities
{
/** The latest answer of the internet check, and whether a check is under way. */
struct DownloadManager::InternetAnswer
{
    // Until a first check has answered, the internet counts as reachable.
    std::atomic<bool> available { true };
    // Set by the call that starts a check and cleared by the worker once available holds its
    // answer, so at most one check runs at a time.
    std::atomic<bool> checking { false };
};

// The default download action hands the product to DownloadUtils; setDownloadAction replaces it,
// and clicks read whichever action is current.
DownloadManager::DownloadManager (Mode modeToUse, const juce::File& settingsFileToUse,
    const juce::String& defaultEmailToUse, std::function<void()> onStateChangedToUse,
    const juce::String& loginMessageToUse)
    : mode (modeToUse)
    , settingsFile (settingsFileToUse)
    , defaultEmail (defaultEmailToUse)
    , loginMessage (loginMessageToUse)
    , onStateChanged (std::move (onStateChangedToUse))
    , downloadAction ([] (DownloadsState& state, const juce::ValueTree& product)
          { DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (state, product); })
    , internetAnswer (std::make_shared<InternetAnswer>())
{
    addAndMakeVisible (logoutButton);
    logoutButton.onClick = [this] { logout(); };

    // Added hidden; resized shows it only once a list exists.
    addChildComponent (notifyToggle);

    createAndShowLoginPage (loginMessage);
    notifyToggle.setLookAndFeel (&lookAndFeel);
}

DownloadManager::~DownloadManager()
{
    notifyToggle.setLookAndFeel (nullptr);
}

void DownloadManager::createAndShowLoginPage (const juce::String& message)
{
    // A page already shown keeps its message, so repeated logouts do not rebuild it.
    if (loginPage != nullptr)
        return;

    // The list goes before the state it listens to; only showDownloadsList creates them again.
    downloadsList.reset();
    downloadsState.reset();

    auto onProductsReceived = [safePanel = juce::Component::SafePointer<DownloadManager> (this)] (
                                  std::unique_ptr<juce::XmlElement> productsXml)
    {
        // The SafePointer is null once the panel is deleted, so an answer arriving after that is
        // ignored.
        if (auto* panel = safePanel.getComponent())
            if (panel->mode == Mode::downloadsList)
                panel->createDownloadsList (std::move (productsXml));
    };

    loginPage = std::make_unique<LoginPage> (
        settingsFile, std::move (onProductsReceived), defaultEmail, message, onStateChanged);
    addAndMakeVisible (*loginPage);
    resized();

    // Posted rather than called, so the owner hears of the new page only after this call returns,
    // even when it runs inside the constructor.
    juce::MessageManager::callAsync (
        [safePanel = juce::Component::SafePointer<DownloadManager> (this)]
        {
            if (auto* panel = safePanel.getComponent())
                if (panel->onStateChanged)
                    panel->onStateChanged();
        });
}

void DownloadManager::attemptLogin()
{
    if (loginPage != nullptr)
        loginPage->attemptLoginAsync();
}

void DownloadManager::logout()
{
    // Nothing of the session that ends here may come back: not an answer, nor a wait on one.
    if (loginPage != nullptr)
        loginPage->endRequestsInFlight();

    // Bumped before the page is rebuilt, so a showDownloadsList message posted earlier sees a
    // different count and does nothing.
    ++logOuts;
    AuthorisationState (settingsFile).removeAuthToken();
    createAndShowLoginPage (loginMessage);
}

void DownloadManager::createDownloadsList (std::unique_ptr<juce::XmlElement> productsXml)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (productsXml == nullptr)
        return;

    auto products = DownloadsState::createProductsTree (*productsXml);

    // Walks backwards, so removing child i shifts only children that have already been tested.
    if (productFilter)
        for (int i = products.getNumChildren(); --i >= 0;)
            if (! productFilter (products.getChild (i)))
                products.removeChild (i, nullptr);

    // The tree is captured with the current log-out count; if logout runs before the message
    // arrives, the counts differ and nothing is shown.
    juce::MessageManager::callAsync (
        [safePanel = juce::Component::SafePointer<DownloadManager> (this), products, logOutsBefore = logOuts]
        {
            if (auto* panel = safePanel.getComponent())
                if (panel->logOuts == logOutsBefore)
                    panel->showDownloadsList (products);
        });
}

void DownloadManager::showDownloadsList (juce::ValueTree products)
{
    // The list listens to the state it was built on, so it goes before that state does.
    downloadsList.reset();
    downloadsState = std::make_unique<DownloadsState> (settingsFile, products);

    // referTo binds the toggle to the stored notify-revisions property, so clicking it changes the
    // setting with no further code.
    notifyToggle.getToggleStateValue().referTo (
        downloadsState->settings->getState().getPropertyAsValue (DownloadIDs::notifyRevisions, nullptr, false));

    if (onDownloadsStateCreated)
        onDownloadsStateCreated (*downloadsState);

    // The page goes only now, after the products it delivered have become state; each switch
    // between page and list drops the other.
    loginPage.reset();

    downloadsList = std::make_unique<DownloadsList> (*this, *downloadsState);
    addAndMakeVisible (*downloadsList);
    resized();

    if (onStateChanged)
        onStateChanged();
}

std::unique_ptr<DownloadsState> DownloadManager::createDownloadsState()
{
    if (downloadsState == nullptr)
        return nullptr;

    return std::make_unique<DownloadsState> (*downloadsState);
}

void DownloadManager::setDownloadedVersion (const juce::String& productID, const juce::String& version)
{
    // Without products shown, a temporary state over an empty DOWNLOADS tree on the same settings
    // file records the version.
    if (downloadsState != nullptr)
        downloadsState->setDownloadedVersion (productID, version);
    else
        DownloadsState (settingsFile, juce::ValueTree (DownloadIDs::DOWNLOADS))
            .setDownloadedVersion (productID, version);
}

void DownloadManager::ignoreAllUpdates (bool majorAndMinorOnly)
{
    if (downloadsState != nullptr)
        downloadsState->ignoreAllUpdates (majorAndMinorOnly);
}

int DownloadManager::getStatus()
{
    int provisionalStatus = 0;

    {
        // The lock lets another thread read loginPage and downloadsState; when lockWasGained
        // reports failure, the answer is 0.
        const auto lock = createMessageManagerLock();

        if (! lockWasGained (lock))
            return 0;

        if (downloadsState != nullptr)
        {
            // Products are checked first: an update gives 4 at once, and otherwise 5 still depends
            // on the internet check below.
            if (downloadsState->isAnyUpdateAvailable (! downloadsState->getNotifyRevisions()))
                return 4;

            provisionalStatus = 5;
        }

        if (loginPage != nullptr)
        {
            if (loginPage->isCheckingToken())
                return 1;

            if (loginPage->isOverlayShown() || loginPage->isTokenValid())
                return 3;

            provisionalStatus = 2;
        }
    }

    // The lock ends with the block above, so the check runs without it; 1, 3 and 4 return earlier,
    // while 0, 2 and 5 become 0 when the latest answer is "unreachable".
    return isInternetAvailableAsFarAsKnown() ? provisionalStatus : 0;
}

bool DownloadManager::isInternetAvailableAsFarAsKnown()
{
    // On a network that drops packets the check takes seconds: never on the caller's thread,
    // which is often the message thread.
    if (! internetAnswer->checking.exchange (true))
    {
        callFunctionOnThread (
            [answer = internetAnswer]
            {
                // available is written before checking is cleared, so the next check can start
                // only after this answer is stored.
                answer->available = AppRequests::isInternetAvailable();
                answer->checking = false;
            });
    }

    return internetAnswer->available;
}

void DownloadManager::setSearchText (const juce::String& text)
{
    if (downloadsList != nullptr)
        downloadsList->setSearchText (text);
}

void DownloadManager::setProductFilter (std::function<bool (const juce::ValueTree&)> filter)
{
    productFilter = std::move (filter);
}

void DownloadManager::setDownloadAction (std::function<void (DownloadsState&, const juce::ValueTree&)> action)
{
    downloadAction = std::move (action);
}

void DownloadManager::setLogoutButtonText (const juce::String& text)
{
    logoutButton.setButtonText (text);
}

void DownloadManager::setCloseButton (std::function<void()> onClose, const juce::String& buttonText)
{
    closeButton.onClick = std::move (onClose);
    closeButton.setButtonText (buttonText);

    if (closeButton.onClick)
        addAndMakeVisible (closeButton);
    else
        closeButton.setVisible (false);

    resized();
}

void DownloadManager::lookAndFeelChanged()
{
    notifyToggle.setLookAndFeel (&lookAndFeel);
}

void DownloadManager::resized()
{
    const auto r = getLocalBounds().reduced (8);

    // Visibility is settled first because the layout below reads it.
    logoutButton.setVisible (downloadsList != nullptr);
    closeButton.setVisible (closeButton.onClick != nullptr);
    notifyToggle.setVisible (downloadsState != nullptr && downloadsList != nullptr);

    // The login page spans the whole area, strip included, so the close button is brought in front
    // of it.
    if (closeButton.isVisible())
        closeButton.toFront (false);

    if (loginPage != nullptr)
        loginPage->setBounds (r);

    // The bottom 32 pixels, or fewer in a shorter panel, hold the buttons and the list fills the
    // rest: with r at y 8 and height 300, the strip starts at 276, and the buttons get y 284 and
    // height 24.
    const auto strip = r.withTop (r.getBottom() - juce::jmin (32, r.getHeight()));
    const auto content = r.withBottom (strip.getY());
    const auto buttonTop = strip.getY() + 8;
    const auto buttonHeight = juce::jmax (strip.getHeight() - 8, 0);

    auto widthLeft = r.getWidth();

    if (closeButton.isVisible())
    {
        const auto closeWidth = juce::jmin (100, r.getWidth());
        closeButton.setBounds (r.getRight() - closeWidth, buttonTop, closeWidth, buttonHeight);
        widthLeft -= closeWidth;
    }

    if (downloadsList != nullptr)
    {
        const auto logoutWidth = juce::jmin (100, widthLeft);
        logoutButton.setBounds (r.getX(), buttonTop, logoutWidth, buttonHeight);
        widthLeft -= logoutWidth;
        downloadsList->setBounds (content);
    }

    // The toggle takes the width between Logout and Close less 16: at width 400 with both buttons
    // that is 400 - 100 - 100 - 16 = 184 pixels.
    if (notifyToggle.isVisible())
        notifyToggle.setBounds (
            logoutButton.getRight() + 8, strip.getY() + 4, juce::jmax (widthLeft - 16, 0), buttonHeight + 8);
}
} // namespace velmarine_utilities
