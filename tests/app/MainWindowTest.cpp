#include "DownloadManagerApplication.h"

#include "CommandLineQueue.h"
#include "MainContentComponent.h"
#include "XEventWake.h"
#include "downloads/DownloadManagerTestSupport.h"
#include "support/ApplicationProcess.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include "services/LocalServices.h"

#include <gtest/gtest.h>

TEST (MainWindow, OpensCentredAtTheContentSizeWithinItsLimits)
{
    // Nothing answers: the window is looked at, not signed in.
    const velmarine_utilities::ScopedServiceEndpoints endpoints (
        velmarine_utilities::ServiceEndpoints::forBaseURL ("http://127.0.0.1:9"));
    MainContentComponent::getSettingsFile().deleteFile();

    DownloadManagerApplication::MainWindow window ("Velmarine Download Manager v1.5.3");
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getName(), "Velmarine Download Manager v1.5.3");

    auto* content = dynamic_cast<MainContentComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 950);
    EXPECT_EQ (content->getHeight(), 680);

    const auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 800);
    EXPECT_EQ (limits->getMinimumHeight(), 600);
    EXPECT_EQ (limits->getMaximumWidth(), 3200);
    EXPECT_EQ (limits->getMaximumHeight(), 2400);
    EXPECT_TRUE (window.isResizable());

    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), display.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), display.getCentreY(), 1);

    // A size the customer drags to is kept within the limits.
    // The limits hold for the window with its native frame, once the window manager has told its size.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil (
        [peer]
        {
            const auto frame = peer->getFrameSizeIfPresent();
            return frame && frame->getTopAndBottom() > 0;
        }))
        << "the window manager did not tell the window's frame";
    window.setBoundsConstrained (window.getBounds().withSize (500, 400));
    const auto frame = *peer->getFrameSizeIfPresent();
    EXPECT_EQ (window.getWidth() + frame.getLeftAndRight(), 800);
    EXPECT_EQ (window.getHeight() + frame.getTopAndBottom(), 600);
    window.setBoundsConstrained (window.getBounds().withSize (4000, 3000));
    EXPECT_LE (window.getWidth(), 3200);
    EXPECT_LE (window.getHeight(), 2400);
}

namespace
{
/** The main window on the local services, made the active window of the display, as the customer
    sees it when they start the application: the test process has the display to itself. Its input
    is handled as the application handles it. */
class ActiveMainWindow : public testing::Test
{
protected:
    ActiveMainWindow() { MainContentComponent::getSettingsFile().deleteFile(); }

    ~ActiveMainWindow() override
    {
        window.reset();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        CommandLineQueue::deleteInstance();
        velmarine_test::runMessageLoopFor (20);
    }

    void storeSession()
    {
        velmarine_test::storeSession (MainContentComponent::getSettingsFile(), account().email,
            services.getAccountService().issueToken (account().email));
    }

    /** Opens the window and makes it active; false when it never became so. */
    bool openWindow()
    {
        window = std::make_unique<DownloadManagerApplication::MainWindow> ("Velmarine Download Manager v1.5.3");
        return activate (*window);
    }

    /** Has the window manager make the window the one the keyboard talks to, as a click on it
        does, and waits until the framework has handled that; false when it never did. */
    static bool activate (juce::Component& topLevel)
    {
        return velmarine_test::runXdotool ({ "windowactivate", "--sync", getWindowID (topLevel) })
            && handleTheEventsSentSoFar (topLevel) && isActive (topLevel);
    }

    /** Waits until the framework has handled every event the X server has sent it so far. Some of
        its calls read events on the way and leave them for later, so that the focus moving into a
        window may be handled only as the next keys come; but the server sends events in order, so
        once the framework has seen the pointer move, as this moves it, it has handled those before. */
    static bool handleTheEventsSentSoFar (juce::Component& topLevel)
    {
        struct Moves : juce::MouseListener
        {
            explicit Moves (juce::Component& w)
                : window (w)
            {
            }
            void mouseMove (const juce::MouseEvent& e) override
            {
                last = window.getLocalPoint (e.eventComponent, e.getPosition());
            }
            juce::Component& window;
            juce::Point<int> last;
        } moves (topLevel);

        // Two spots, so that the pointer moves at least once, wherever it was.
        const juce::Point<int> spots[] = { { 4, 4 }, { 6, 6 } };
        topLevel.addMouseListener (&moves, true);
        bool moved = true;

        for (const auto& spot : spots)
            moved = moved
                && velmarine_test::runXdotool (
                    { "mousemove", "--window", getWindowID (topLevel), juce::String (spot.x), juce::String (spot.y) });

        moved = moved && velmarine_test::runMessageLoopUntil ([&] { return moves.last == spots[1]; });
        topLevel.removeMouseListener (&moves);
        return moved;
    }

    /** The X window of a window on the screen, as the X tools name it. */
    static juce::String getWindowID (juce::Component& topLevel)
    {
        auto* peer = topLevel.getPeer();
        return peer != nullptr ? juce::String ((juce::pointer_sized_uint) peer->getNativeHandle()) : juce::String ("0");
    }

    /** Whether the window is the active one, for the X server and, having handled the news, for
        the framework, whose keyboard focus is then somewhere in the window. */
    static bool isActive (juce::Component& topLevel)
    {
        auto* peer = topLevel.getPeer();
        return peer != nullptr && peer->isFocused() && topLevel.hasKeyboardFocus (true);
    }

    MainContentComponent& content() { return *dynamic_cast<MainContentComponent*> (window->getContentComponent()); }

    bool waitForContainer()
    {
        return velmarine_test::runMessageLoopUntil ([&] { return content().container != nullptr; });
    }

    velmarine_utilities::DownloadManager::LoginPage* findLoginPage()
    {
        return velmarine_test::findComponent<velmarine_utilities::DownloadManager::LoginPage> (
            content().downloadManager);
    }

    /** Waits until the form waits for the customer, any sign-in attempt over. */
    bool waitForLoginForm()
    {
        return velmarine_test::runMessageLoopUntil (
            [&]
            {
                auto* page = findLoginPage();
                return content().container == nullptr && page != nullptr && page->isShowing()
                    && ! page->isOverlayShown() && ! page->isCheckingToken();
            });
    }

    const velmarine_services::CatalogueAccount& account() const { return services.getCatalogue().accounts.front(); }

    velmarine_services::LocalServices services;
    velmarine_utilities::ScopedServiceEndpoints endpoints { services.getEndpoints() };
    XEventWake xEventWake;
    std::unique_ptr<DownloadManagerApplication::MainWindow> window;
};

juce::String describeFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr)
        return "nothing";

    if (auto* editor = dynamic_cast<juce::TextEditor*> (focused))
        return "the field showing \"" + editor->getText() + "\"";

    return "\"" + focused->getName() + "\"";
}

juce::TooltipWindow* findShownTooltip()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* tooltip = dynamic_cast<juce::TooltipWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (tooltip->isShowing())
                return tooltip;

    return nullptr;
}

/** Whether the tooltip shows this text: it looks exactly as its look and feel draws the text. */
bool showsText (juce::TooltipWindow& tooltip, const juce::String& text)
{
    const auto shown = tooltip.createComponentSnapshot (tooltip.getLocalBounds());
    juce::Image expected (shown.getFormat(), shown.getWidth(), shown.getHeight(), true);

    {
        juce::Graphics g (expected);
        tooltip.getLookAndFeel().drawTooltip (g, text, shown.getWidth(), shown.getHeight());
    }

    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (shown.getPixelAt (x, y) != expected.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST_F (ActiveMainWindow, ShowsTheTooltipOfTheButtonThePointerRestsOn)
{
    storeSession();
    ASSERT_TRUE (openWindow());
    ASSERT_TRUE (waitForContainer());

    juce::Button* refresh = nullptr;

    for (auto* button : velmarine_test::findAllComponents<juce::Button> (*content().container))
        if (button->getTooltip() == "Refresh products")
            refresh = button;

    ASSERT_NE (refresh, nullptr);

    // Placed in the window as it is now, wherever the window manager has put the window.
    const auto pointer = window->getLocalPoint (refresh, refresh->getLocalBounds().getCentre());
    ASSERT_TRUE (velmarine_test::runXdotool (
        { "mousemove", "--window", getWindowID (*window), juce::String (pointer.x), juce::String (pointer.y) }));

    ASSERT_TRUE (velmarine_test::runMessageLoopUntil (
        [&]
        {
            auto* tooltip = findShownTooltip();
            return tooltip != nullptr && showsText (*tooltip, "Refresh products");
        }))
        << (findShownTooltip() != nullptr ? "a tooltip showed another text" : "no tooltip showed");

    auto* tooltip = findShownTooltip();
    EXPECT_TRUE (tooltip->getScreenBounds().expanded (32).contains (refresh->getScreenBounds().getCentre()));
    velmarine_test::writeArtefact (
        tooltip->createComponentSnapshot (tooltip->getLocalBounds()), "main-window/refresh-products-tooltip.png");
}

// The customer types into the form without clicking it first: it takes the focus as it shows in
// the active window, or as its window becomes active while it shows, but never from another
// program's window, nor from the field the customer has clicked.
TEST_F (ActiveMainWindow, TheLoginFormHasTheKeyboardFocusInItsFirstEmptyField)
{
    enum class Then
    {
        nothing,
        logOut,
        refreshProducts,
        logOutWhileAnotherProgramIsActive,
        logOutWhileTheHostShowsAModalComponent,
        logOutClickTheEmailAndLeaveTheWindowAndComeBack
    };

    const struct
    {
        const char* name;
        bool storedSession;
        Then then;
        int focusedField; // 0 the e-mail, 1 the password
    } cases[] = {
        { "a first start", false, Then::nothing, 0 },
        { "Log Out", true, Then::logOut, 1 },
        { "Refresh products", true, Then::refreshProducts, 1 },
        { "Log Out while another program is active", true, Then::logOutWhileAnotherProgramIsActive, 1 },
        { "Log Out while the host shows a modal component, gone before another program and back", true,
            Then::logOutWhileTheHostShowsAModalComponent, 1 },
        { "the e-mail clicked after Log Out, another program and back", true,
            Then::logOutClickTheEmailAndLeaveTheWindowAndComeBack, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.reset();
        CommandLineQueue::deleteInstance(); // lets go of the settings the last case changed
        MainContentComponent::getSettingsFile().deleteFile();

        if (c.storedSession)
            storeSession();

        ASSERT_TRUE (openWindow());
        std::unique_ptr<velmarine_test::SpawnedProcess> otherProgram;
        std::unique_ptr<juce::Component> hostsModalComponent;

        // Another program's window in the screen's corner, away from the main window, made active.
        const auto activateAnotherProgram = [&]
        {
            const juce::String title ("Another program");
            otherProgram = std::make_unique<velmarine_test::SpawnedProcess> (
                juce::StringArray { "xlogo", "-geometry", "200x100+0+0", "-title", title }, true);
            const auto found = velmarine_test::runXdotool ({ "search", "--sync", "--name", "^" + title + "$" });

            return found.has_value()
                && velmarine_test::runXdotool (
                    { "windowactivate", "--sync", juce::StringArray::fromLines (found->trim())[0] })
                && handleTheEventsSentSoFar (*window) && ! window->hasKeyboardFocus (true);
        };

        if (c.then != Then::nothing)
        {
            ASSERT_TRUE (waitForContainer());

            if (c.then == Then::logOutWhileAnotherProgramIsActive)
            {
                ASSERT_TRUE (activateAnotherProgram()) << "is xlogo installed?";
            }

            if (c.then == Then::logOutWhileTheHostShowsAModalComponent)
            {
                // Left without the keyboard focus, which stays with the window, so that only the
                // modal state keeps the form from it: a modal component holding the focus would keep
                // it anyway, as the form takes it from nothing but the window or a parent of the page.
                hostsModalComponent = std::make_unique<juce::Component>();
                hostsModalComponent->setBounds (0, 0, 200, 100);
                content().addAndMakeVisible (*hostsModalComponent);
                hostsModalComponent->enterModalState (false);
            }

            content().logOut (c.then == Then::refreshProducts ? MainContentComponent::AfterLogOut::attemptLogin
                                                              : MainContentComponent::AfterLogOut::showLoginForm);
        }

        ASSERT_TRUE (waitForLoginForm());
        const auto fields = velmarine_test::findAllComponents<juce::TextEditor> (*findLoginPage());
        ASSERT_EQ (fields.size(), 2u);
        auto* field = fields[(size_t) c.focusedField];

        if (c.then == Then::logOutWhileAnotherProgramIsActive)
        {
            // The form's turn has come and gone (it is posted as the form shows): the other program
            // keeps the keyboard.
            bool formsTurnHasPassed = false;
            juce::MessageManager::callAsync ([&] { formsTurnHasPassed = true; });
            ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return formsTurnHasPassed; }));
            EXPECT_FALSE (window->getPeer()->isFocused()) << "the form took the keyboard from another program";
            EXPECT_FALSE (field->hasKeyboardFocus (false));
            ASSERT_TRUE (activate (*window));
        }

        if (c.then == Then::logOutWhileTheHostShowsAModalComponent)
        {
            // The form's turn has come and gone under the modal component, the window active.
            bool formsTurnHasPassed = false;
            juce::MessageManager::callAsync ([&] { formsTurnHasPassed = true; });
            ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return formsTurnHasPassed; }));
            ASSERT_TRUE (isActive (*window)) << "the window lost the keyboard to " << describeFocus();
            EXPECT_FALSE (findLoginPage()->hasKeyboardFocus (true))
                << "the form took the keyboard from under the host's modal component: " << describeFocus();
            hostsModalComponent.reset();
            ASSERT_TRUE (activateAnotherProgram()) << "is xlogo installed?";
            ASSERT_TRUE (activate (*window));
        }

        if (c.then == Then::logOutClickTheEmailAndLeaveTheWindowAndComeBack)
        {
            ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return fields[1]->hasKeyboardFocus (false); }));
            const auto email = window->getLocalPoint (field, field->getLocalBounds().getCentre());
            ASSERT_TRUE (velmarine_test::runXdotool ({ "mousemove", "--window", getWindowID (*window),
                juce::String (email.x), juce::String (email.y), "click", "1" }));
            ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return field->hasKeyboardFocus (false); }))
                << "the click's field lost the keyboard to " << describeFocus();
            ASSERT_TRUE (activateAnotherProgram()) << "is xlogo installed?";
            ASSERT_TRUE (activate (*window));
        }

        ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return field->hasKeyboardFocus (false); }))
            << "the keyboard focus is in " << describeFocus();

        const auto textBefore = field->getText();
        ASSERT_TRUE (velmarine_test::runXdotool ({ "type", "--delay", "1", "xyz" }));
        EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return field->getText() == textBefore + "xyz"; }))
            << "the keys went to " << describeFocus();
    }
}
