#pragma once

namespace velmarine_utilities
{
/** The panel's account login form. It first checks the stored session token; without a valid one
    it logs in with the typed e-mail and password, stores the new token and checks again; with a
    valid token it fetches the account's product list and hands the parsed document on. While
    network work is under way a wait overlay covers the form. When the form shows in the active
    window, or its window becomes active while it shows, the keyboard focus goes to its first empty
    field; a control the customer has put the focus in keeps it.

    Workers only talk to the network and parse: every step that touches the page, its editors or
    its settings runs on the message thread, and is dropped there once the page is gone or the
    requests it belongs to have been ended. The page owns the flag that ends its requests in flight;
    each request's worker job and each posted step holds a share of it. The panel creates, uses and
    destroys the page on the message thread. */
class DownloadManager::LoginPage : public juce::Component
{
public:
    LoginPage (const juce::File& settingsFile,
        std::function<void (std::unique_ptr<juce::XmlElement>)> onProductsReceived, const juce::String& defaultEmail,
        const juce::String& message, std::function<void()>& onStateChanged);
    ~LoginPage() override;

    /** Checks the stored token, logging in with the form's texts when it is not valid (message
        thread). */
    void attemptLoginAsync();

    /** Fetches the product list with the stored token (message thread). */
    void getListOfProductsAsync();

    /** Ends the requests in flight, now, whatever the service does; what they answer, then or
        later, changes nothing, and the overlay goes once their jobs have ended. The form keeps its
        texts, and attempts started afterwards run as usual (message thread). */
    void endRequestsInFlight();

    bool isCheckingToken() const noexcept { return checkingToken; }
    bool isTokenValid() const noexcept { return tokenValid; }
    bool isOverlayShown() const noexcept { return overlay.isVisible(); }

    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    /** The spinner and "Contacting Marketplace..." shown over the page while it waits. */
    class Overlay : public juce::Component
    {
    public:
        Overlay();
        void resized() override;

    private:
        SpinningWaitComponent spinner { juce::Colour::greyLevel (0.5f) };
        juce::Label label;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
    };

    /** Marks work in progress for as long as it (or a copy) lives: each one raises the page's
        wait count by one on the message thread, and lowers it again when it goes. Made on the
        message thread; copied and destroyed on any thread. */
    class ScopedWaiter
    {
    public:
        explicit ScopedWaiter (LoginPage& page);
        ScopedWaiter (const ScopedWaiter& other);
        ~ScopedWaiter();

        ScopedWaiter& operator= (const ScopedWaiter&) = delete;

    private:
        static void post (juce::Component::SafePointer<LoginPage> page, int change);

        juce::Component::SafePointer<LoginPage> page;
    };

    /** Asks the page to take the keyboard focus whenever the form may have come to show in the
        active window: when the page or a parent of it shows, hides or moves to another window, and
        when the focus moves, as it does when a window becomes active. The page answers in a message
        of its own, after the framework has finished the change. */
    class FocusRequests : private juce::ComponentMovementWatcher,
                          private juce::FocusChangeListener,
                          private juce::AsyncUpdater
    {
    public:
        explicit FocusRequests (LoginPage& page);
        ~FocusRequests() override;

        void request() { triggerAsyncUpdate(); }

    private:
        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;

        void componentMovedOrResized (bool, bool) override { }
        void componentPeerChanged() override { request(); }
        void componentVisibilityChanged() override { request(); }
        void globalFocusChanged (juce::Component*) override { request(); }
        void handleAsyncUpdate() override;

        LoginPage& page;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusRequests)
    };

    /** The page, unless it has gone or the requests the step belongs to have been ended. */
    static LoginPage* findPageFor (const juce::Component::SafePointer<LoginPage>& page, const WorkerStopFlag& stop);

    void startTokenCheck (bool afterLogin);
    void handleTokenCheck (bool valid, bool afterLogin, const ScopedWaiter& waiter);
    void handleLoginSuccess (const juce::String& email, const juce::String& token);
    void showLoginFailure (const juce::String& failureText);
    void handleProductAnswer (std::unique_ptr<juce::XmlElement> productsXml, const juce::String& answer);
    void changeWaitCount (int change);
    void takeFocusIfTheFormShows();
    void applyEditorColours();
    void notifyStateChanged();

    AuthorisationState authorisationState;
    std::function<void (std::unique_ptr<juce::XmlElement>)> onProductsReceived;
    juce::Label messageLabel;
    juce::TextEditor emailEditor;
    juce::TextEditor passwordEditor;
    juce::TextButton loginButton { "Login" };
    Overlay overlay;
    int waitCount = 0;
    std::atomic<bool> checkingToken { false };
    std::atomic<bool> tokenValid { false };
    std::function<void()>& onStateChanged;

    // Read by the product fetch's worker, which must not look at the page itself.
    std::shared_ptr<std::atomic<bool>> pageExists = std::make_shared<std::atomic<bool>> (true);

    // Asks the requests of the attempts started since the last log-out to stop; replaced at each.
    std::shared_ptr<std::atomic<bool>> requestsStop = std::make_shared<std::atomic<bool>> (false);

    FocusRequests focusRequests { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoginPage)
};
} // namespace velmarine_utilities
