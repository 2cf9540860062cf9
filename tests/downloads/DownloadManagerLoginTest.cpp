#include "downloads/DownloadManagerTestSupport.h"

#include <services/LocalServices.h>

using namespace velmarine_test;
using velmarine_services::Fault;
using velmarine_services::LocalServices;
using velmarine_utilities::DownloadManager;
using velmarine_utilities::ScopedServiceEndpoints;
using velmarine_utilities::ServiceEndpoints;
using velmarine_utilities::WarningBox;

namespace
{
const juce::String accountPath = ServiceEndpoints::accountServicePath;
const juce::String checkDetailsText = "Please check your username, password and internet connection and try again.";

/** A panel in a window on the (virtual) screen, as the customer sees it, signing in to the local
    services; every warning box shown is recorded. */
class LoginTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (services.isRunning()); }

    void TearDown() override
    {
        fixture.reset();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runMessageLoopFor (20);
    }

    void openPanel (const juce::String& settingsXml = "<SETTINGS/>")
    {
        fixture = std::make_unique<PanelFixture> (settingsXml);
        fixture->panel->addToDesktop (0);
        fixture->panel->setVisible (true);

        // The page settles (its editors take their texts) before the customer starts typing.
        runMessageLoopUntil ([&] { return fixture->stateChanges == 2; });
    }

    DownloadManager& panel() { return *fixture->panel; }

    juce::TextEditor& emailEditor() { return *findAllComponents<juce::TextEditor> (*fixture->getLoginPage()).at (0); }
    juce::TextEditor& passwordEditor()
    {
        return *findAllComponents<juce::TextEditor> (*fixture->getLoginPage()).at (1);
    }

    void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.selectAll();
        editor.insertTextAtCaret (text);
    }

    int countRequests (const juce::String& requestName) const
    {
        int count = 0;

        for (const auto& request : services.getRequests())
            for (const auto& field : request.getFormFields())
                if (field.first == "request" && field.second == requestName)
                    ++count;

        return count;
    }

    bool waitForProducts()
    {
        return runMessageLoopUntil ([&] { return fixture->getDownloadsList() != nullptr; }, 10000);
    }
    // A box follows a failed request, which may end only at the request's deadline.
    bool waitForBox()
    {
        return runMessageLoopUntil ([&] { return ! boxes.empty(); },
            velmarine_utilities::AppRequests::requestTimeoutMs + velmarine_test::scaledForThisBuild (5000));
    }

    bool waitForForm()
    {
        return runMessageLoopUntil (
            [&]
            {
                auto* page = fixture->getLoginPage();
                return page != nullptr && ! page->isOverlayShown() && emailEditor().isVisible();
            },
            10000);
    }

    // Holds back the token check's answer, so that a test can change the services in between.
    void delayNextAccountAnswer (int ms = 400)
    {
        Fault delay;
        delay.delayMs = ms;
        delay.times = 1;
        services.setFault (accountPath, delay);
    }

    // Holds back the answer to the next account request until the services' faults change next;
    // a change, this one too, lets go of the answers held back before.
    void stallNextAccountAnswer (int times = 1)
    {
        Fault stall;
        stall.stallAfterBytes = 0;
        stall.times = times;
        services.setFault (accountPath, stall);
    }

    // Far less than a request's deadline: a request ended on purpose ends at its next poll.
    bool waitForWorkerJobsToEndUntil (int jobsLeft)
    {
        return runMessageLoopUntil ([jobsLeft] { return velmarine_utilities::getNumKeptWorkerJobs() == jobsLeft; },
            velmarine_utilities::AppRequests::requestTimeoutMs / 2);
    }

    bool waitForRequest (const juce::String& requestName, int count = 1)
    {
        return runMessageLoopUntil ([&] { return countRequests (requestName) >= count; }, 10000);
    }

    // The account's token, stored as if the customer had signed in earlier.
    juce::String storedSessionSettings()
    {
        const auto token = services.getAccountService().issueToken (account().email);
        return "<SETTINGS email=\"" + account().email + "\" authToken=\"" + token + "\"/>";
    }

    // The account's products that have a download for this platform: the others are not listed.
    int countLinuxProducts() const
    {
        int count = 0;

        for (const auto& id : account().productIDs)
            for (const auto& file : services.getCatalogue().findProduct (id)->files)
                if (file.platform == "linuxURL" || file.platform == "linuxURL64")
                {
                    ++count;
                    break;
                }

        return count;
    }

    const velmarine_services::CatalogueAccount& account() const { return services.getCatalogue().accounts.front(); }

    LocalServices services;
    ScopedServiceEndpoints endpoints { services.getEndpoints() };
    std::vector<WarningBox> boxes;
    WarningBox::ScopedObserver observer { [this] (const WarningBox& box) { boxes.push_back (box); } };
    std::unique_ptr<PanelFixture> fixture;
};

juce::AlertWindow* findShownAlertWindow (const juce::String& title)
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (window->getName() == title && window->isShowing())
                return window;

    return nullptr;
}
} // namespace

TEST_F (LoginTest, TypingTheAccountDetailsAndLoggingInShowsTheAccountsProducts)
{
    enum class Submit
    {
        returnInEmail,
        returnInPassword,
        returnOnPage,
        loginButton
    };

    for (auto submit : { Submit::returnInEmail, Submit::returnInPassword, Submit::returnOnPage, Submit::loginButton })
    {
        SCOPED_TRACE ((int) submit);
        services.clearRequests();
        openPanel();

        type (emailEditor(), account().email);
        type (passwordEditor(), account().password);

        const juce::KeyPress returnKey (juce::KeyPress::returnKey);

        if (submit == Submit::loginButton)
            findButton (panel(), "Login")->triggerClick();
        else if (submit == Submit::returnOnPage)
            fixture->getLoginPage()->keyPressed (returnKey);
        else
            (submit == Submit::returnInEmail ? emailEditor() : passwordEditor()).keyPressed (returnKey);

        ASSERT_TRUE (waitForProducts());

        EXPECT_EQ (countRequests ("createAuthToken"), 1);
        EXPECT_EQ (fixture->readSettingsAttribute ("email"), account().email);
        EXPECT_TRUE (services.getAccountService().isTokenValid (fixture->readSettingsAttribute ("authToken")));

        auto state = panel().createDownloadsState();
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->products.getNumChildren(), countLinuxProducts());
        EXPECT_TRUE (findButton (panel(), "Logout")->isVisible());
        EXPECT_TRUE (boxes.empty());
    }
}

TEST_F (LoginTest, AStoredValidTokenShowsTheProductsWithoutTyping)
{
    openPanel (storedSessionSettings());
    passwordEditor().setText ({});
    panel().attemptLogin();

    ASSERT_TRUE (waitForProducts());
    EXPECT_EQ (countRequests ("createAuthToken"), 0);
    EXPECT_EQ (countRequests ("getDownloadableProducts"), 1);
    EXPECT_TRUE (boxes.empty());
}

TEST_F (LoginTest, AWrongPasswordShowsTheServicesTextAndKeepsTheForm)
{
    openPanel();
    type (emailEditor(), account().email);
    type (passwordEditor(), "wrong password");
    findButton (panel(), "Login")->triggerClick();

    ASSERT_TRUE (waitForBox());
    EXPECT_EQ (boxes.front().title, "Unable to Log In");
    EXPECT_EQ (boxes.front().message, velmarine_services::AccountService::loginFailedText);
    EXPECT_NE (findShownAlertWindow ("Unable to Log In"), nullptr);

    ASSERT_TRUE (waitForForm());
    EXPECT_EQ (passwordEditor().getText(), "wrong password");
    EXPECT_EQ (fixture->readSettingsAttribute ("authToken"), "");
    EXPECT_EQ (boxes.size(), 1u);
}

TEST_F (LoginTest, AnExpiredTokenWithoutAPasswordReturnsToTheFormSilently)
{
    const auto settings = storedSessionSettings();
    openPanel (settings);
    services.getAccountService().expireToken (fixture->readSettingsAttribute ("authToken"));
    passwordEditor().setText ({});

    panel().attemptLogin();
    EXPECT_EQ (panel().getStatus(), 1);
    ASSERT_TRUE (waitForRequest ("refreshAuthToken"));
    ASSERT_TRUE (waitForForm());

    runMessageLoopFor (200);
    EXPECT_EQ (countRequests ("createAuthToken"), 0);
    EXPECT_TRUE (boxes.empty());
    EXPECT_EQ (panel().getStatus(), 2);
}

TEST_F (LoginTest, AProductListErrorShowsUnableToFindDownloadsWithTheServicesText)
{
    openPanel (storedSessionSettings());
    services.getAccountService().setProductListError (account().email, "Locked");
    panel().attemptLogin();

    ASSERT_TRUE (waitForBox());
    EXPECT_EQ (boxes.front().title, "Unable to Find Downloads");
    EXPECT_EQ (boxes.front().message, "There was a problem finding available downloads. Locked");
    EXPECT_NE (findShownAlertWindow ("Unable to Find Downloads"), nullptr);
    EXPECT_TRUE (waitForForm());
    EXPECT_EQ (fixture->getDownloadsList(), nullptr);
}

// Also an answer that declares a document type (its entities are not expanded) and one that never
// ends (cut off at the largest answer, and far too long to show).
TEST_F (LoginTest, AnEmptyOrNonXmlProductListShowsTheDefaultText)
{
    auto endlessError = Fault::endlessStream();
    endlessError.body = "ERROR=Locked ";

    std::vector<Fault> answers { endlessError, Fault::documentType ("PRODUCTS", "note", "empty") };

    for (const std::string text : { "", "Service unavailable", "ERROR: no product list" })
    {
        answers.emplace_back();
        answers.back().body = text;
    }

    for (auto spoiled : answers)
    {
        SCOPED_TRACE (spoiled.body->substr (0, 40));
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        boxes.clear();
        openPanel (storedSessionSettings());

        delayNextAccountAnswer();
        panel().attemptLogin();
        ASSERT_TRUE (waitForRequest ("refreshAuthToken"));

        spoiled.times = 1;
        services.setFault (accountPath, spoiled);

        ASSERT_TRUE (waitForBox());
        EXPECT_EQ (boxes.front().title, "Unable to Find Downloads");
        EXPECT_EQ (boxes.front().message, "There was a problem finding available downloads. " + checkDetailsText);
        EXPECT_TRUE (waitForForm());
        services.clearRequests();
    }
}

// A login that cannot open a session fails once with the default text, instead of logging in
// again and again: a token answer without a token, or a token that fails its check right after
// the login (no STATUS answer: every check fails).
TEST_F (LoginTest, ALoginThatOpensNoSessionIsReportedOnce)
{
    const struct
    {
        const char* tokenAnswer;
        int tokenChecks;
        const char* storedToken;
    } cases[] = {
        { R"(<TOKEN token=""/>)", 1, "" },
        { R"(<TOKEN token="T-rejected"/>)", 2, "T-rejected" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tokenAnswer);
        boxes.clear();
        services.clearRequests();
        openPanel();

        Fault answer;
        answer.body = c.tokenAnswer;
        services.setFault (accountPath, answer);

        type (emailEditor(), account().email);
        type (passwordEditor(), account().password);
        findButton (panel(), "Login")->triggerClick();

        ASSERT_TRUE (waitForBox());
        ASSERT_TRUE (waitForForm());
        runMessageLoopFor (500);

        EXPECT_EQ (countRequests ("createAuthToken"), 1);
        EXPECT_EQ (countRequests ("refreshAuthToken"), c.tokenChecks);
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes.front().title, "Unable to Log In");
        EXPECT_EQ (boxes.front().message, checkDetailsText);
        EXPECT_EQ (fixture->readSettingsAttribute ("authToken"), c.storedToken);
    }
}

TEST_F (LoginTest, OverlappingAttemptsKeepTheOverlayUpUntilBothEndAndShowOneList)
{
    openPanel (storedSessionSettings());

    // Both token checks, then both product lists, are held back until both have come, so that the
    // attempts overlap however a busy machine runs them: the first list shown ends the page, and
    // with it an attempt still behind.
    stallNextAccountAnswer (2);
    panel().attemptLogin();
    panel().attemptLogin();
    ASSERT_TRUE (waitForRequest ("refreshAuthToken", 2));
    stallNextAccountAnswer (2);
    ASSERT_TRUE (waitForRequest ("getDownloadableProducts", 2));
    ASSERT_NE (fixture->getLoginPage(), nullptr);
    EXPECT_TRUE (fixture->getLoginPage()->isOverlayShown());

    services.clearFaults();
    ASSERT_TRUE (waitForProducts());
    runMessageLoopFor (300);

    EXPECT_EQ (fixture->getLoginPage(), nullptr);
    ASSERT_NE (fixture->getDownloadsList(), nullptr);
    EXPECT_EQ (fixture->getDownloadsList()->getListBox().getModel(), fixture->getDownloadsList());
    EXPECT_TRUE (boxes.empty());
}

TEST_F (LoginTest, StatusFollowsThePageAndTheProducts)
{
    openPanel (storedSessionSettings());
    runMessageLoopFor (50);
    EXPECT_EQ (panel().getStatus(), 2);

    delayNextAccountAnswer();
    panel().attemptLogin();
    EXPECT_EQ (panel().getStatus(), 1);
    ASSERT_TRUE (waitForProducts());

    // All products are new; only a revision of one would not count without the toggle.
    EXPECT_EQ (panel().getStatus(), 4);
    panel().ignoreAllUpdates (false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel().getStatus() == 5; }));

    auto withoutInternet = services.getEndpoints();
    withoutInternet.internetProbes = juce::StringArray (services.getRefusedBaseURL() + "/probe/1");
    const ScopedServiceEndpoints noInternet (withoutInternet);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return panel().getStatus() == 0; }, 10000));
}

TEST_F (LoginTest, RevisionsCountForTheStatusOnlyWhenTheCustomerAskedForThem)
{
    openPanel (R"(<SETTINGS downloaded="A|1.0.0"/>)");
    ASSERT_NE (fixture->showProducts (makeProductsXml ({ { "A", "A", "1.0.1" } })), nullptr);
    EXPECT_EQ (panel().getStatus(), 5);

    findButton (panel(), "Notify of minor updates")->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (panel().getStatus(), 4);
}

// The status is asked on the message thread at every change of the panel: it answers from the
// latest internet check, which runs on a worker, and never waits for the network itself.
TEST_F (LoginTest, StatusAnswersFromTheLatestInternetCheckWithoutWaitingForIt)
{
    openPanel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel().getStatus() == 2; }, 10000));

    // Probes that never answer: a check on this thread would find no internet within its budget.
    Fault silent;
    silent.delayMs = 120000;
    services.setFault ("/probe/", silent);
    EXPECT_EQ (panel().getStatus(), 2) << "the status waited for a check";
    services.clearFaults();

    auto withoutInternet = services.getEndpoints();
    withoutInternet.internetProbes = juce::StringArray (services.getRefusedBaseURL() + "/probe/1");

    {
        const ScopedServiceEndpoints noInternet (withoutInternet);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return panel().getStatus() == 0; }, 20000))
            << "the status never learnt that the internet is unreachable";
    }

    EXPECT_TRUE (runMessageLoopUntil ([&] { return panel().getStatus() == 2; }, 20000));
}

// Workers only talk to the network and parse: the product filter (a panel member), the hand-over
// of the product list and the owner's callbacks all run on the message thread.
TEST_F (LoginTest, TheProductListIsHandedOverOnTheMessageThread)
{
    openPanel (storedSessionSettings());

    std::atomic<int> callsOffTheMessageThread { 0 };
    std::atomic<int> filterCalls { 0 };
    const auto noteThread = [&]
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++callsOffTheMessageThread;
    };

    panel().setProductFilter (
        [&] (const juce::ValueTree&)
        {
            ++filterCalls;
            noteThread();
            return true;
        });
    panel().onDownloadsStateCreated = [&] (velmarine_utilities::DownloadsState&) { noteThread(); };

    panel().attemptLogin();
    ASSERT_TRUE (waitForProducts());

    EXPECT_GT (filterCalls.load(), 0);
    EXPECT_EQ (callsOffTheMessageThread.load(), 0);
}

// Destroying the panel while a check or a fetch is under way: the late answers find nothing to
// touch (checked by AddressSanitizer and ThreadSanitizer in build/asan and build/tsan).
TEST_F (LoginTest, DestroyingThePanelDuringATokenCheckDropsItsResult)
{
    openPanel (storedSessionSettings());
    delayNextAccountAnswer (300);
    panel().attemptLogin();
    ASSERT_TRUE (waitForRequest ("refreshAuthToken"));

    fixture.reset();
    runMessageLoopFor (800);

    EXPECT_EQ (countRequests ("getDownloadableProducts"), 0);
    EXPECT_TRUE (boxes.empty());
}

TEST_F (LoginTest, DestroyingThePanelDuringAProductFetchStopsTheRead)
{
    openPanel (storedSessionSettings());
    delayNextAccountAnswer();
    panel().attemptLogin();
    ASSERT_TRUE (waitForRequest ("refreshAuthToken"));

    Fault stalled;
    stalled.stallAfterBytes = 64;
    stalled.times = 1;
    services.setFault (accountPath, stalled);
    ASSERT_TRUE (waitForRequest ("getDownloadableProducts"));

    int statesCreated = 0;
    panel().onDownloadsStateCreated = [&] (velmarine_utilities::DownloadsState&) { ++statesCreated; };
    runMessageLoopFor (100);
    fixture.reset();

    services.clearFaults(); // releases the stalled answer
    runMessageLoopFor (800);
    EXPECT_EQ (statesCreated, 0);
    EXPECT_TRUE (boxes.empty());
}

// A log-out ends the requests in flight whatever the service does: no worker is left waiting for
// the silent service, the page keeps its texts and shows its form again, and nothing the requests
// answer is applied (no token stored, no alert, no product list), also when the answer has
// already reached the page, waiting for the message thread, as the customer logs out, and when the
// page has already handed the product list on to the panel, which shows it in a later message: a
// host of the library may log out in between.
TEST_F (LoginTest, ALogOutEndsTheRequestsInFlightAndNothingTheyAnswerIsApplied)
{
    enum class LogOut
    {
        whileHeldBack,
        whenAnswered,
        betweenHandOnAndShowing
    };

    const struct
    {
        const char* name;
        bool typed; // a typed sign-in; otherwise a stored session, whose product list is asked for
        const char* heldBack;
        LogOut logOut;
    } cases[] = {
        { "a typed sign-in's login", true, "createAuthToken", LogOut::whileHeldBack },
        { "a typed sign-in's login, answered", true, "createAuthToken", LogOut::whenAnswered },
        { "a stored session's product list", false, "getDownloadableProducts", LogOut::whileHeldBack },
        { "a stored session's product list, answered", false, "getDownloadableProducts", LogOut::whenAnswered },
        { "logged out between the hand-on and the showing", false, "getDownloadableProducts",
            LogOut::betweenHandOnAndShowing },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        boxes.clear();
        services.clearFaults();
        openPanel (c.typed ? juce::String ("<SETTINGS/>") : storedSessionSettings());
        int statesCreated = 0;
        panel().onDownloadsStateCreated = [&] (velmarine_utilities::DownloadsState&) { ++statesCreated; };
        bool loggedOut = false;

        if (c.typed)
        {
            type (emailEditor(), account().email);
            type (passwordEditor(), account().password);
        }

        // The token check is held back until it has come, then the request that follows it.
        stallNextAccountAnswer();
        services.clearRequests();
        panel().attemptLogin();
        ASSERT_TRUE (waitForRequest ("refreshAuthToken"));
        stallNextAccountAnswer();
        ASSERT_TRUE (waitForRequest (c.heldBack));
        auto* page = fixture->getLoginPage();

        if (c.logOut == LogOut::whenAnswered)
        {
            // The message thread is held meanwhile: the answer waits for it.
            services.clearFaults();
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;

            while (velmarine_utilities::getNumRunningWorkerJobs() > 0 && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (5);

            ASSERT_EQ (velmarine_utilities::getNumRunningWorkerJobs(), 0);
        }

        if (c.logOut == LogOut::betweenHandOnAndShowing)
        {
            // The filter runs as the list is handed on; what it posts comes before the showing.
            panel().setProductFilter (
                [&loggedOut, safePanel = juce::Component::SafePointer<DownloadManager> (&panel()), posted = false] (
                    const juce::ValueTree&) mutable
                {
                    if (! std::exchange (posted, true))
                        juce::MessageManager::callAsync (
                            [&loggedOut, safePanel]
                            {
                                if (safePanel != nullptr)
                                    safePanel->logout();

                                loggedOut = true;
                            });

                    return true;
                });

            services.clearFaults();
            ASSERT_TRUE (runMessageLoopUntil ([&] { return loggedOut; }, 10000));
        }
        else
        {
            panel().logout();
        }

        EXPECT_TRUE (waitForWorkerJobsToEndUntil (0)) << "a request ran on after the log-out";

        services.clearFaults();
        ASSERT_TRUE (waitForForm()) << (fixture->getDownloadsList() != nullptr ? "the products were shown" : "");
        runMessageLoopFor (300);

        EXPECT_EQ (fixture->getLoginPage(), page);
        EXPECT_EQ (passwordEditor().getText(), c.typed ? account().password : juce::String());
        EXPECT_FALSE (page->isCheckingToken());
        EXPECT_EQ (fixture->readSettingsAttribute ("authToken"), "");
        EXPECT_TRUE (boxes.empty()) << boxes.front().title;
        EXPECT_EQ (statesCreated, 0);
        EXPECT_EQ (fixture->getDownloadsList(), nullptr);
    }
}

// "Refresh products" logs out and at once attempts a login again: the log-out ends the requests of
// the attempt before it, never those of the attempt after it, which signs in.
TEST_F (LoginTest, AnAttemptRightAfterALogOutIsNotEndedByIt)
{
    openPanel();
    type (emailEditor(), account().email);
    type (passwordEditor(), account().password);

    // The token check is held back until it has come; then the login and the next attempt's check.
    stallNextAccountAnswer();
    panel().attemptLogin();
    ASSERT_TRUE (waitForRequest ("refreshAuthToken"));
    stallNextAccountAnswer (2);
    ASSERT_TRUE (waitForRequest ("createAuthToken"));

    panel().logout();
    panel().attemptLogin();
    ASSERT_TRUE (waitForRequest ("refreshAuthToken", 2)) << "the attempt after the log-out sent nothing";
    EXPECT_TRUE (waitForWorkerJobsToEndUntil (1)) << "the login before the log-out ran on";

    services.clearFaults();
    ASSERT_TRUE (waitForProducts()) << "the attempt after the log-out was ended too";
    EXPECT_EQ (countRequests ("createAuthToken"), 2);
    EXPECT_TRUE (services.getAccountService().isTokenValid (fixture->readSettingsAttribute ("authToken")));
    EXPECT_TRUE (boxes.empty());
}
