#pragma once

namespace velmarine_utilities
{
/** The library's ready-made account panel: a login page until the account's product list has
    arrived, then the products the account may download with a Logout button and a "Notify of
    minor updates" toggle. It tells its owner about every change through one callback and answers
    a small status code.

    It owns its login page, downloads state and list. Create, use and destroy it on the message
    thread; only getStatus may be asked on another thread. */
class DownloadManager : public juce::Component
{
public:
    /** What the panel shows after login; the products list is the only mode. */
    enum class Mode
    {
        downloadsList = 0
    };

    class LoginPage;
    class DownloadsList;
    struct LookAndFeelMethods;

    DownloadManager (Mode mode, const juce::File& settingsFile, const juce::String& defaultEmail,
        std::function<void()> onStateChanged, const juce::String& loginMessage);
    ~DownloadManager() override;

    /** Called on the message thread with each new downloads state right after it is made. */
    std::function<void (DownloadsState&)> onDownloadsStateCreated;

    /** Shows a fresh login page, dropping the products; does nothing while a page is shown. */
    void createAndShowLoginPage (const juce::String& message);

    /** Starts a login attempt on the page; does nothing while the products are shown. */
    void attemptLogin();

    /** Removes the stored session token and shows the login page. A page already shown keeps its
        texts, but the requests it has in flight end and nothing they answer is applied. */
    void logout();

    /** Turns a product-list document into the panel's downloads state and list (message thread;
        the list appears in a later message, unless the panel has been logged out meanwhile). */
    void createDownloadsList (std::unique_ptr<juce::XmlElement> productsXml);

    /** A new state on the panel's settings file and products, or null while there are none. */
    std::unique_ptr<DownloadsState> createDownloadsState();

    /** Records a downloaded version, on the panel's state or, without one, straight in the file. */
    void setDownloadedVersion (const juce::String& productID, const juce::String& version);

    /** Marks every available update as ignored (nothing while there are no products). */
    void ignoreAllUpdates (bool majorAndMinorOnly);

    /** 0 nothing to report, 1 checking the stored token, 2 waiting for the customer, 3 busy or
        token valid, 4 products shown with an update, 5 products shown without one. Behind 0, 2 and
        5 is an internet check that runs on a worker: each call starts one (unless one is under
        way) and answers from the latest one that finished, so it never waits for the network. */
    int getStatus();

    void setSearchText (const juce::String& text);
    void setProductFilter (std::function<bool (const juce::ValueTree&)> filter);
    void setDownloadAction (std::function<void (DownloadsState&, const juce::ValueTree&)> action);
    void setLogoutButtonText (const juce::String& text);

    /** Shows a Close button with this text while onClose is set. */
    void setCloseButton (std::function<void()> onClose, const juce::String& buttonText);

    void lookAndFeelChanged() override;
    void resized() override;

private:
    struct InternetAnswer;

    void showDownloadsList (juce::ValueTree products);
    bool isInternetAvailableAsFarAsKnown();

    Mode mode;
    juce::File settingsFile;
    juce::String defaultEmail;
    juce::String loginMessage;
    juce::LookAndFeel_V4 lookAndFeel { juce::LookAndFeel_V4::getMidnightColourScheme() };
    std::function<void()> onStateChanged;
    std::function<bool (const juce::ValueTree&)> productFilter;
    std::unique_ptr<LoginPage> loginPage;
    std::function<void (DownloadsState&, const juce::ValueTree&)> downloadAction;
    std::unique_ptr<DownloadsState> downloadsState;
    std::unique_ptr<DownloadsList> downloadsList;
    // Counts the log-outs, so that a product list handed on before one is not shown after it.
    int logOuts = 0;
    juce::TextButton logoutButton { "Logout" };
    juce::TextButton closeButton { "Close" };
    juce::ToggleButton notifyToggle { "Notify of minor updates" };

    // Shared with the check under way, which may finish after the panel has gone.
    std::shared_ptr<InternetAnswer> internetAnswer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadManager)
};
} // namespace velmarine_utilities
