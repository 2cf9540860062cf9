/*
 * Runs the login form's flow on the message thread. A login attempt first checks the stored token.
 * An invalid token with both fields filled leads to a login on a worker, whose new token is stored
 * and checked again. A valid token leads to a product fetch, whose parsed document goes to the
 * owner's callback. Each network step carries a ScopedWaiter, whose copies raise and lower the
 * wait count that swaps the form for the overlay, and a share of the current stop flag, so results
 * posted back are dropped once the page is gone or endRequestsInFlight has replaced the flag.
 */
namespace velmarine_utilities
{
namespace
{
// Shown in both failure boxes whenever the service gives no usable text of its own.
const juce::String checkDetailsText = "Please check your username, password and internet connection and try again.";
const juce::String errorAnswerPrefix = "ERROR=";

// The service's own failure text is shown only when it is short: an answer cut off at the largest
// answer size would not fit on any screen.
constexpr int longestShownErrorAnswer = 1000;

constexpr int keyCodeReturn = 13;
} // namespace

//==============================================================================
DownloadManager::LoginPage::Overlay::Overlay()
{
    label.setText (juce::String ("Contacting Marketplace") + "...", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredTop);

    addAndMakeVisible (spinner);
    addAndMakeVisible (label);
}

void DownloadManager::LoginPage::Overlay::resized()
{
    constexpr int spinnerSize = 40;
    spinner.setBounds ((getWidth() - spinnerSize) / 2, (getHeight() - spinnerSize) / 2, spinnerSize, spinnerSize);

    // The label starts 55 pixels below the centre, clear of the 40-pixel spinner's lower edge at
    // 20 below it; for a height of 300 the label gets top 205 and height 95, and jmax keeps the
    // height from going negative on a tiny overlay.
    const auto labelTop = getHeight() / 2 + 55;
    label.setBounds (0, labelTop, getWidth(), juce::jmax (getHeight() - labelTop, 0));
}

//==============================================================================
DownloadManager::LoginPage::ScopedWaiter::ScopedWaiter (LoginPage& pageToWaitFor)
    : page (&pageToWaitFor)
{
    // The constructor runs on the message thread, but copies are made and destroyed on workers, so
    // each change is posted; a copy's +1 is always posted before its own -1, since its destructor
    // runs after its constructor.
    post (page, +1);
}

DownloadManager::LoginPage::ScopedWaiter::ScopedWaiter (const ScopedWaiter& other)
    : page (other.page)
{
    // Each copy posts its own +1, so the -1 from each copy's destructor is balanced and the
    // overlay stays up until the last copy is gone.
    post (page, +1);
}

DownloadManager::LoginPage::ScopedWaiter::~ScopedWaiter()
{
    post (page, -1);
}

void DownloadManager::LoginPage::ScopedWaiter::post (juce::Component::SafePointer<LoginPage> pageToChange, int change)
{
    // Only the message thread looks at the page: a worker merely passes the reference on.
    juce::MessageManager::callAsync (
        [pageToChange, change]
        {
            // A change arriving after the page is deleted is dropped; the count ends with the
            // page.
            if (auto* p = pageToChange.getComponent())
                p->changeWaitCount (change);
        });
}

//==============================================================================
DownloadManager::LoginPage::FocusRequests::FocusRequests (LoginPage& pageToFocus)
    : juce::ComponentMovementWatcher (&pageToFocus)
    , page (pageToFocus)
{
    // The listener is registered for exactly this object's life; the destructor removes it so the
    // desktop never calls a destroyed listener.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

DownloadManager::LoginPage::FocusRequests::~FocusRequests()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void DownloadManager::LoginPage::FocusRequests::handleAsyncUpdate()
{
    // Requests made before this message runs are coalesced by the AsyncUpdater into one focus
    // attempt.
    page.takeFocusIfTheFormShows();
}

//==============================================================================
DownloadManager::LoginPage::LoginPage (const juce::File& settingsFile,
    std::function<void (std::unique_ptr<juce::XmlElement>)> onProductsReceivedToUse, const juce::String& defaultEmail,
    const juce::String& message, std::function<void()>& onStateChangedToUse)
    : authorisationState (settingsFile)
    , onProductsReceived (std::move (onProductsReceivedToUse))
    , messageLabel ({}, "Login with your Marketplace account details to see available downloads")
    , onStateChanged (onStateChangedToUse)
{
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (emailEditor);
    addAndMakeVisible (passwordEditor);
    addAndMakeVisible (loginButton);
    addAndMakeVisible (overlay);

    applyEditorColours();

    const auto storedEmail = authorisationState.getEmail();
    // The e-mail saved at the last successful login takes precedence over the default passed in.
    emailEditor.setText (storedEmail.isNotEmpty() ? storedEmail : defaultEmail, true);
    passwordEditor.setPasswordCharacter ((juce::juce_wchar) 0x2022);

    messageLabel.setJustificationType (juce::Justification::centredBottom);
    messageLabel.setMinimumHorizontalScale (0.9f);

    if (message.isNotEmpty())
        messageLabel.setText (message, juce::dontSendNotification);

    loginButton.onClick = [this] { attemptLoginAsync(); };
    emailEditor.onReturnKey = [this] { loginButton.triggerClick(); };
    passwordEditor.onReturnKey = [this] { loginButton.triggerClick(); };

    // The count starts at 0 and jmax keeps it there (0 - 1 → 0), so this only applies the idle
    // state: it hides the overlay that addAndMakeVisible showed, shows the form, queues a focus
    // request and notifies the owner.
    changeWaitCount (-1);
}

// The product fetch's progress callback holds its own share of this flag and reads false from here
// on, without touching the page.
DownloadManager::LoginPage::~LoginPage()
{
    *pageExists = false;
}

void DownloadManager::LoginPage::attemptLoginAsync()
{
    // false marks a first attempt, so an invalid token may still lead to a login with the form's
    // texts.
    startTokenCheck (false);
}

void DownloadManager::LoginPage::endRequestsInFlight()
{
    JUCE_ASSERT_MESSAGE_THREAD

    requestsStop->store (true);
    // The old flag, shared by every pending job and posted step, is set first; the fresh one keeps
    // attempts started afterwards from being stopped with them.
    requestsStop = std::make_shared<std::atomic<bool>> (false);

    // The ended check will not report, and whatever it found no longer holds.
    checkingToken = false;
    tokenValid = false;
}

DownloadManager::LoginPage* DownloadManager::LoginPage::findPageFor (
    const juce::Component::SafePointer<LoginPage>& page, const WorkerStopFlag& stop)
{
    // The flag is tested first, so a step of an ended request is dropped even while the page still
    // exists.
    return stop->load() ? nullptr : page.getComponent();
}

void DownloadManager::LoginPage::startTokenCheck (bool afterLogin)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const ScopedWaiter waiter (*this);
    const juce::Component::SafePointer<LoginPage> safePage (this);
    // Captured now: a check ended later by endRequestsInFlight keeps this old, set flag even after
    // the page holds a new one.
    const WorkerStopFlag stop = requestsStop;

    // Set before notifying, so the owner's callback already reads isCheckingToken() as true.
    checkingToken = true;
    notifyStateChanged();

    // The callback's copy of the waiter keeps the overlay up after the local waiter ends on
    // return, until the callback and the step it posts are gone.
    authorisationState.isAuthorisationTokenValid (
        [safePage, waiter, afterLogin, stop] (bool valid)
        {
            juce::MessageManager::callAsync (
                [safePage, waiter, afterLogin, valid, stop]
                {
                    if (auto* page = findPageFor (safePage, stop))
                        page->handleTokenCheck (valid, afterLogin, waiter);
                });
        },
        stop);
}

void DownloadManager::LoginPage::handleTokenCheck (bool valid, bool afterLogin, const ScopedWaiter& waiter)
{
    checkingToken = false;
    tokenValid = valid;

    // Posted with its own SafePointer, so nothing runs if the page is deleted before the message
    // arrives.
    juce::MessageManager::callAsync (
        [safePage = juce::Component::SafePointer<LoginPage> (this)]
        {
            if (auto* page = safePage.getComponent())
                page->notifyStateChanged();
        });

    if (valid)
    {
        getListOfProductsAsync();
        return;
    }

    // The service has just handed out this token: logging in again would only go round in circles.
    if (afterLogin)
    {
        // An empty text makes showLoginFailure fall back to checkDetailsText.
        showLoginFailure ({});
        return;
    }

    const auto email = emailEditor.getText();
    const auto password = passwordEditor.getText();

    // Without both texts no login is tried and no box shows; the form returns once the waiter's
    // last copy goes.
    if (email.isEmpty() || password.isEmpty())
        return;

    const WorkerStopFlag stop = requestsStop;

    // The worker gets copies of the texts, never the editors, which only the message thread
    // touches.
    callFunctionOnThread (
        [safePage = juce::Component::SafePointer<LoginPage> (this), waiter, email, password, stop]
        {
            // On failure tokenOrError carries the service's text, which is shown as the failure;
            // on success it carries the token.
            const auto result = AppRequests::createAuthToken (email, password);

            juce::MessageManager::callAsync (
                [safePage, waiter, email, result, stop]
                {
                    auto* page = findPageFor (safePage, stop);

                    if (page == nullptr)
                        return;

                    // A token the service did not fill in cannot open a session.
                    if (result.success && result.tokenOrError.isNotEmpty())
                        page->handleLoginSuccess (email, result.tokenOrError);
                    else
                        page->showLoginFailure (result.success ? juce::String() : result.tokenOrError);
                });
        },
        stop);
}

void DownloadManager::LoginPage::handleLoginSuccess (const juce::String& email, const juce::String& token)
{
    authorisationState.setEmail (email);
    authorisationState.setAuthToken (token);
    // true here means a token that then fails the check ends in a failure box instead of another
    // login.
    startTokenCheck (true);
}

void DownloadManager::LoginPage::showLoginFailure (const juce::String& failureText)
{
    // A page that is not on screen, for example when the panel has closed, shows no box.
    if (! isShowing())
        return;

    // The service's text goes through juce::translate; an empty one gives the generic advice
    // instead.
    WarningBox { "Unable to Log In", failureText.isNotEmpty() ? juce::translate (failureText) : checkDetailsText }
        .showAsync();
}

void DownloadManager::LoginPage::getListOfProductsAsync()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto token = authorisationState.getAuthToken();
    const ScopedWaiter waiter (*this);
    const juce::Component::SafePointer<LoginPage> safePage (this);
    const WorkerStopFlag stop = requestsStop;

    // The token is read here on the message thread and copied into the worker's lambda; the
    // progress callback below reads only its own share of pageExists, never the page.
    readInputStreamAsync ([token] { return AppRequests::getDownloadableProducts (token); },
        [safePage, waiter, stop] (juce::MemoryBlock& data)
        {
            const auto answer = textFromBytes (data.getData(), data.getSize());
            // Parsed on the worker; held by shared_ptr because a lambda capturing a unique_ptr
            // could not be copied into the std::function that callAsync takes.
            std::shared_ptr<juce::XmlElement> productsXml = parseUntrustedXml (answer);

            juce::MessageManager::callAsync (
                [safePage, waiter, answer, productsXml, stop]
                {
                    auto* page = findPageFor (safePage, stop);

                    if (page == nullptr)
                        return;

                    // The element is moved out of the shared one into a fresh unique_ptr for the
                    // owner's callback; nullptr means the answer did not parse.
                    page->handleProductAnswer (productsXml != nullptr
                            ? std::make_unique<juce::XmlElement> (std::move (*productsXml))
                            : nullptr,
                        answer);
                });
        },
        [exists = pageExists] (float) { return exists->load(); }, stop);
}

void DownloadManager::LoginPage::handleProductAnswer (
    std::unique_ptr<juce::XmlElement> productsXml, const juce::String& answer)
{
    if (productsXml != nullptr)
    {
        onProductsReceived (std::move (productsXml));
        return;
    }

    if (! isShowing())
        return;

    // For example, "ERROR=Account locked" (20 characters) shows "Account locked", the prefix
    // removed; an answer without the prefix or longer than 1000 characters shows checkDetailsText.
    const auto detail = answer.startsWith (errorAnswerPrefix) && answer.length() <= longestShownErrorAnswer
        ? answer.fromFirstOccurrenceOf (errorAnswerPrefix, false, false)
        : checkDetailsText;

    WarningBox { "Unable to Find Downloads", "There was a problem finding available downloads. " + detail }.showAsync();
}

void DownloadManager::LoginPage::changeWaitCount (int change)
{
    const auto overlayWasVisible = overlay.isVisible();
    // Clamped at zero, so an extra -1, as from the constructor, cannot leave a negative count that
    // would hide the form at the next +1.
    waitCount = juce::jmax (waitCount + change, 0);
    const auto waiting = waitCount > 0;

    for (auto* control :
        std::initializer_list<juce::Component*> { &messageLabel, &emailEditor, &passwordEditor, &loginButton })
        control->setVisible (! waiting);

    overlay.setVisible (waiting);
    repaint();

    // Whenever waiting ends, the form's first empty field may get the keyboard focus back.
    if (! waiting)
        focusRequests.request();

    // The owner is told only when the overlay flips; a second concurrent waiter taking the count
    // from 1 to 2 does not notify.
    if (overlay.isVisible() != overlayWasVisible)
        notifyStateChanged();
}

void DownloadManager::LoginPage::takeFocusIfTheFormShows()
{
    // Not while waiting, off screen or behind a modal box: the field would be hidden or the box
    // would lose its keys.
    if (waitCount > 0 || ! isShowing() || isCurrentlyBlockedByAnotherModalComponent())
        return;

    // Never from where the customer has put it: only from the window or a parent of the page, which
    // hold it while nothing inside does. Until the framework has seen its window become active, no
    // component holds it, and the framework would give it to the window after this.
    if (auto* focused = getCurrentlyFocusedComponent(); focused == nullptr || ! focused->isParentOf (this))
        return;

    // Asked last, as it asks the X server: when another program's window has just become active,
    // taking the focus would take it from that window.
    if (auto* peer = getPeer(); peer == nullptr || ! peer->isFocused())
        return;

    // The e-mail field comes first; with both fields filled, the focus is left where it is.
    if (emailEditor.isEmpty())
        emailEditor.grabKeyboardFocus();
    else if (passwordEditor.isEmpty())
        passwordEditor.grabKeyboardFocus();
}

void DownloadManager::LoginPage::notifyStateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

void DownloadManager::LoginPage::applyEditorColours()
{
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    // Full contrast for typed text and half for the hints, both derived from whatever background
    // the current look and feel gives.
    const auto textColour = background.contrasting (1.0f);
    const auto hintColour = background.contrasting (0.5f);

    for (auto* editor : { &emailEditor, &passwordEditor })
    {
        editor->setColour (juce::TextEditor::textColourId, textColour);
        // Recolours text already typed too, not only text typed after this call.
        editor->applyColourToAllText (textColour);
    }

    emailEditor.setTextToShowWhenEmpty ("Email Address", hintColour);
    passwordEditor.setTextToShowWhenEmpty ("Password", hintColour);
}

void DownloadManager::LoginPage::lookAndFeelChanged()
{
    // A new look and feel may bring a new editor background, so the colours are derived again.
    applyEditorColours();
}

bool DownloadManager::LoginPage::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they pass on to the parent.
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    attemptLoginAsync();
    return true;
}

void DownloadManager::LoginPage::resized()
{
    const juce::Font editorFont (juce::Font::getDefaultTypefaceForFont (
        juce::Font (juce::Font::getDefaultSansSerifFontName(), juce::Font::getDefaultStyle(), 14.0f)));

    for (auto* editor : { &emailEditor, &passwordEditor })
        editor->applyFontToAllText (editorFont.withHeight (14.0f));

    auto area = getLocalBounds().reduced (4);
    overlay.setBounds (area);

    // For bounds of 808 × 408, area is (4, 4, 800, 400): the column is 450 wide at x = 179, the
    // 100-high block starts at y = 154, the button sits at (549, 230, 80, 24), the password editor
    // at y = 202 and the e-mail editor at y = 174, each 24 high.
    const auto columnWidth = juce::jmin (area.getWidth(), 450);
    const auto columnX = area.getX() + (area.getWidth() - columnWidth) / 2;

    const auto blockHeight = juce::jmin (area.getHeight(), 100);
    auto block
        = juce::Rectangle<int> (columnX, area.getY() + (area.getHeight() - blockHeight) / 2, columnWidth, blockHeight);

    auto buttonRow = block.removeFromBottom (juce::jmin (area.getHeight(), 24));
    const auto buttonWidth = juce::jmin (area.getWidth(), 80);
    loginButton.setBounds (columnX + columnWidth - buttonWidth, buttonRow.getY(), buttonWidth, buttonRow.getHeight());

    const auto passwordRow = block.removeFromBottom (juce::jmin (block.getHeight(), 28));
    // Each editor is 4 pixels shorter than its row, leaving a gap below it; jmax keeps the height
    // non-negative on a tiny page.
    passwordEditor.setBounds (passwordRow.withHeight (juce::jmax (passwordRow.getHeight() - 4, 0)));

    const auto emailRow = block.removeFromBottom (juce::jmin (block.getHeight(), 28));
    emailEditor.setBounds (emailRow.withHeight (juce::jmax (emailRow.getHeight() - 4, 0)));

    const auto labelWidth = juce::jmax (getWidth() - 8, 0);
    // The label spans the page's width less 8, centred on the column, so with the example above it
    // sits at x = 4 with height 174 - 8 = 166, filling the space above the e-mail editor.
    messageLabel.setBounds (
        columnX + (columnWidth - labelWidth) / 2, 4, labelWidth, juce::jmax (emailRow.getY() - 8, 0));
}
} // namespace velmarine_utilities
