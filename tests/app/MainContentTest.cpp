#include "CommandLineQueue.h"
#include "MainContentComponent.h"
#include "panels/TitleBar.h"
#include "downloads/DownloadManagerTestSupport.h"
#include "engine/DownloadBehaviour.h"

#include "services/LocalServices.h"
#include "services/Routes.h"
#include "support/ApplicationProcess.h"
#include "support/FakeProgram.h"
#include "support/OtherUser.h"

#include <sys/stat.h>

using namespace velmarine_test;
using velmarine_services::LocalServices;
using velmarine_utilities::ServiceEndpoints;

/** The window's content on the signed-in account of the local services, its settings file in the
    sandboxed home folder, as the application makes it. */
class MainContentTest : public testing::Test
{
protected:
    MainContentTest()
    {
        // The rules' one fetch finds no rules, so that the built-in ones stay.
        velmarine_services::Fault noRules;
        noRules.status = 404;
        services.setFault (ServiceEndpoints::downloadRulesPath, noRules);
        EXPECT_TRUE (DownloadBehaviour::getInstance().waitForThreadToExit (20000));
        DownloadBehaviour::getInstance().setRules (DownloadBehaviour::builtInRules);

        MainContentComponent::getSettingsFile().deleteFile();
    }

    ~MainContentTest() override
    {
        if (content != nullptr && content->state != nullptr)
            for (const auto& task : content->state->downloader.taskList.getTasks())
                task->cancelled = true;

        content.reset();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        CommandLineQueue::deleteInstance();
        runMessageLoopFor (20);
    }

    const velmarine_services::CatalogueAccount& account() const { return services.getCatalogue().accounts.front(); }

    void storeSession()
    {
        velmarine_test::storeSession (MainContentComponent::getSettingsFile(), account().email,
            services.getAccountService().issueToken (account().email));
    }

    void openContent()
    {
        content = std::make_unique<MainContentComponent>();
        content->addToDesktop (0);
        content->setVisible (true);
    }

    bool waitForContainer()
    {
        return runMessageLoopUntil ([&] { return content->container != nullptr; }, 10000);
    }

    bool waitForLoginForm()
    {
        return runMessageLoopUntil (
            [&]
            {
                auto* page = findComponent<velmarine_utilities::DownloadManager::LoginPage> (content->downloadManager);
                return content->container == nullptr && page != nullptr && page->isShowing()
                    && ! page->isOverlayShown();
            },
            10000);
    }

    void signInByTyping()
    {
        auto editors = findAllComponents<juce::TextEditor> (content->downloadManager);
        ASSERT_GE (editors.size(), 2u);
        editors[0]->setText (account().email);
        editors[1]->setText (account().password);
        findButton (content->downloadManager, "Login")->triggerClick();
    }

    juce::String settingsAttribute (const juce::String& name) const
    {
        const auto xml = juce::parseXML (MainContentComponent::getSettingsFile());
        return xml != nullptr ? xml->getStringAttribute (name) : juce::String();
    }

    int countRequests (const juce::String& pathPrefix) const
    {
        int count = 0;

        for (const auto& request : services.getRequests())
            count += request.path.startsWith (pathPrefix) ? 1 : 0;

        return count;
    }

    /** Opens the title bar's account menu and chooses its item by number, with the keyboard. */
    void chooseInAccountMenu (int itemNumber)
    {
        findComponent<TitleBar> (*content->container)->showAccountMenu();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        auto* menu = juce::Component::getCurrentlyModalComponent();

        for (int i = 0; i < itemNumber; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    /** Clicks the component with the left mouse button, through the window as the desktop would:
        the click has been handled when this returns. */
    void clickWithTheMouse (juce::Component& target)
    {
        auto* peer = content->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto position = content->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();

        for (const auto modifiers : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::noModifiers })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                juce::Time::currentTimeMillis());
    }

    juce::AlertWindow* findQuestion() const
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (window->getName() == MainContentComponent::stopDownloadsTitle && window->isShowing())
                    return window;

        return nullptr;
    }

    LocalServices services;
    velmarine_utilities::ScopedServiceEndpoints endpoints { services.getEndpoints() };
    FakeProgram xdgOpen { "xdg-open" };
    std::unique_ptr<MainContentComponent> content;
};

TEST_F (MainContentTest, AStoredTokenShowsTheProductsInNameOrderWithoutAWordOrAnInternetCheck)
{
    storeSession();
    openContent();

    EXPECT_EQ (content->getWidth(), MainContentComponent::defaultWidth);
    EXPECT_EQ (content->getHeight(), MainContentComponent::defaultHeight);
    EXPECT_EQ (MainContentComponent::getSettingsFile(),
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Velmarine/VelmarineDownloads.xml"));

    // Before the hand-over the library panel fills the content.
    EXPECT_TRUE (content->downloadManager.isVisible());
    EXPECT_EQ (content->downloadManager.getBounds(), content->getLocalBounds());

    ASSERT_TRUE (waitForContainer());
    EXPECT_FALSE (content->downloadManager.isVisible());
    EXPECT_EQ (content->container->getBounds(), content->getLocalBounds());

    juce::StringArray names;
    for (const auto& product : content->state->downloadsState.products)
        names.add (product[IDs::name].toString());

    EXPECT_EQ (names.joinIntoString ("|"),
        "Coastline Source Kit|Deep Currents Expansion|Velmarine Download Manager|Driftwood Delay|Field Recorder|"
        "Harbour Drums|Legacy Bridge|Mariner Compressor|Velmarine Mastering Suite|Orchestral Depths Library|"
        "Sea Glass Keys|Velmarine Studio|Velmarine Studio Manual|Tidewater Reverb|Wave Pack 9|wave pack 10");

    // The hand-over never asks the panel for its status, whose internet check would hold up the window.
    runMessageLoopFor (300);
    EXPECT_EQ (countRequests (velmarine_services::Routes::probe), 0);
    EXPECT_EQ (settingsAttribute ("downloaded"), "DownloadManager|1.5.3");

    content->setSize (1200, 900);
    EXPECT_EQ (content->container->getBounds(), content->getLocalBounds());
}

TEST_F (MainContentTest, LaterChangesOfThePanelBuildNothingNew)
{
    storeSession();
    openContent();
    ASSERT_TRUE (waitForContainer());

    auto* container = content->container.get();
    const auto state = content->state;

    content->downloadManager.createDownloadsList (makeProductsXml ({ { "VMOther", "Other", "1.0.0" } }));
    runMessageLoopFor (300);

    EXPECT_EQ (content->container.get(), container);
    EXPECT_EQ (content->state, state);
    EXPECT_FALSE (content->downloadManager.isVisible());
}

TEST_F (MainContentTest, LoggingOutAndSigningInAgainBuildsANewStateForTheQueue)
{
    for (const auto then :
        { MainContentComponent::AfterLogOut::showLoginForm, MainContentComponent::AfterLogOut::attemptLogin })
    {
        SCOPED_TRACE ((int) then);
        content.reset();
        storeSession();
        openContent();
        ASSERT_TRUE (waitForContainer());

        std::weak_ptr<DownloadStateAndDownloader> firstState = content->state;
        services.clearRequests();

        content->logOut (then);
        EXPECT_EQ (content->container, nullptr);
        EXPECT_EQ (settingsAttribute ("authToken"), "");
        ASSERT_TRUE (waitForLoginForm());

        // A refresh attempts a login, which ends at the form: the token went first, so its check
        // goes out with an empty token, and nothing follows it.
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                auto* page = findComponent<velmarine_utilities::DownloadManager::LoginPage> (content->downloadManager);
                return page != nullptr && ! page->isCheckingToken();
            }));
        const auto attempted = then == MainContentComponent::AfterLogOut::attemptLogin;
        EXPECT_EQ (countRequests (ServiceEndpoints::accountServicePath), attempted ? 1 : 0);

        for (const auto& request : services.getRequests())
            for (const auto& [name, value] : request.getFormFields())
                EXPECT_FALSE (name == "token" && value.isNotEmpty()) << request.body;

        // The old state lives on in the main content until the next sign-in; the queue has let go.
        EXPECT_FALSE (firstState.expired());

        MainContentComponent::getSettingsFile().replaceWithText (
            MainContentComponent::getSettingsFile().loadFileAsString().replace ("DownloadManager|1.5.3", ""));
        signInByTyping();
        ASSERT_TRUE (waitForContainer());
        EXPECT_TRUE (firstState.expired());
        EXPECT_TRUE (settingsAttribute ("downloaded").contains ("DownloadManager|1.5.3"));

        // The queue runs against the new state.
        CommandLineQueue::getInstance()->addCommandLine ("--productID=StudioManual");
        EXPECT_EQ (content->state->downloader.taskList.getTasks().size(), 1u);
    }
}

TEST_F (MainContentTest, LoggingOutWhileDownloadsRunAsksFirst)
{
    storeSession();
    openContent();
    ASSERT_TRUE (waitForContainer());

    velmarine_services::Fault stall;
    stall.stallAfterBytes = 1000;
    services.setFault (velmarine_services::Routes::files, stall);
    CommandLineQueue::getInstance()->addCommandLine ("--productID=DriftwoodDelay");
    const auto task = content->state->downloader.taskList.getTasks().at (0);

    // Keeping the downloads keeps everything as it was.
    content->logOut (MainContentComponent::AfterLogOut::showLoginForm);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findQuestion() != nullptr; }));
    EXPECT_NE (content->container, nullptr);
    EXPECT_NE (settingsAttribute ("authToken"), "");
    findButton (*findQuestion(), MainContentComponent::keepDownloadingButton)->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findQuestion() == nullptr; }));
    EXPECT_NE (content->container, nullptr);
    EXPECT_FALSE (task->cancelled);

    // Agreeing stops them and logs out.
    content->logOut (MainContentComponent::AfterLogOut::showLoginForm);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findQuestion() != nullptr; }));
    findButton (*findQuestion(), MainContentComponent::stopDownloadsButton)->triggerClick();
    ASSERT_TRUE (waitForLoginForm());
    EXPECT_TRUE (task->cancelled);
    EXPECT_EQ (settingsAttribute ("authToken"), "");
}

TEST_F (MainContentTest, TheTitleBarsRefreshAndLogOutEndAtTheLoginForm)
{
    // The log-out deletes the title bar, so it must not happen inside the bar's own click: the
    // click returns with the bar and its button whole, and the login form follows.
    const auto clickRefresh = [this]
    {
        auto* bar = findComponent<TitleBar> (*content->container);
        auto* refresh = findAllComponents<juce::Button> (*bar).at (0);
        ASSERT_EQ (refresh->getTooltip(), "Refresh products");
        clickWithTheMouse (*refresh);
    };

    // The menu posts its chosen item's action itself, so that one never runs inside the bar.
    const auto chooseLogOutInTheAccountMenu = [this] { chooseInAccountMenu (2); };

    for (const auto& action :
        { std::function<void()> (clickRefresh), std::function<void()> (chooseLogOutInTheAccountMenu) })
    {
        content.reset();
        CommandLineQueue::deleteInstance(); // lets go of the settings the last run changed
        storeSession();
        openContent();
        ASSERT_TRUE (waitForContainer());
        const juce::Component::SafePointer<TitleBar> bar (findComponent<TitleBar> (*content->container));
        ASSERT_NE (bar, nullptr);

        action();
        EXPECT_NE (bar, nullptr);
        EXPECT_NE (content->container, nullptr);

        ASSERT_TRUE (waitForLoginForm());
        EXPECT_EQ (bar, nullptr);
        EXPECT_EQ (settingsAttribute ("authToken"), "");
        EXPECT_EQ (settingsAttribute ("email"), account().email);
    }
}

TEST_F (MainContentTest, ACommandLineAfterLogOutWaitsForTheNextSignIn)
{
    storeSession();
    openContent();
    ASSERT_TRUE (waitForContainer());
    const auto signedOut = content->state;

    content->logOut (MainContentComponent::AfterLogOut::showLoginForm);
    ASSERT_TRUE (waitForLoginForm());

    // Two ticks of the queue's timer pass without a download for the account signed out.
    CommandLineQueue::getInstance()->addCommandLine ("--productID=StudioManual");
    runMessageLoopFor (600);
    EXPECT_TRUE (signedOut->downloader.taskList.getTasks().empty());
    EXPECT_FALSE (signedOut->downloadsState.getProduct ("StudioManual").getChildWithName (IDs::DOWNLOAD).isValid());

    // The next sign-in runs it, once.
    services.clearRequests();
    signInByTyping();
    ASSERT_TRUE (waitForContainer());
    const auto product = content->state->downloadsState.getProduct ("StudioManual");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return product.getChildWithName (IDs::DOWNLOAD).isValid(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return countRequests (velmarine_services::Routes::files) > 0; }));
    runMessageLoopFor (600);
    EXPECT_EQ (countRequests (velmarine_services::Routes::files), 1);
    EXPECT_TRUE (signedOut->downloader.taskList.getTasks().empty());
}

TEST_F (MainContentTest, LoggingOutAfterADownloadFailedAsksNothing)
{
    storeSession();
    openContent();
    ASSERT_TRUE (waitForContainer());

    velmarine_services::Fault missing;
    missing.status = 404;
    services.setFault (velmarine_services::Routes::files, missing);
    CommandLineQueue::getInstance()->addCommandLine ("--productID=DriftwoodDelay");
    const auto product = content->state->downloadsState.getProduct ("DriftwoodDelay");
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return product.getChildWithName (IDs::DOWNLOAD).hasProperty (IDs::error); }));

    // Its row stays, but nothing of it runs or waits: its handle leaves the task list.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return content->state->downloader.taskList.getTasks().empty(); }));
    EXPECT_FALSE (content->hasActiveDownloads());

    content->logOut (MainContentComponent::AfterLogOut::attemptLogin);
    EXPECT_EQ (content->container, nullptr);
    ASSERT_TRUE (waitForLoginForm());
    EXPECT_EQ (findQuestion(), nullptr);
}

TEST_F (MainContentTest, SettingsFromTheAccountMenuShowTheOverlay)
{
    storeSession();
    openContent();
    ASSERT_TRUE (waitForContainer());

    chooseInAccountMenu (1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (bool) content->viewState[IDs::settingsVisible]; }));
}

// A settings folder and file the user cannot write (restored from a backup, say) are made writable
// by the start. Root may write anyway, so the check runs as "nobody", in a run of its own.
TEST_F (MainContentTest, StartUpMakesAReadOnlySettingsFolderAndFileWritable)
{
    if (OtherUser::ranThisTestAsTheOtherUser())
        return;

    const auto file = MainContentComponent::getSettingsFile();
    const auto folder = file.getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<SETTINGS/>"));
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0400), 0);
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0500), 0);

    content = std::make_unique<MainContentComponent>();

    const auto modeOf = [] (const juce::File& f)
    {
        struct stat info;
        return stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0u;
    };

    EXPECT_EQ (modeOf (folder), 0700u);
    EXPECT_EQ (modeOf (file), 0600u);
}
