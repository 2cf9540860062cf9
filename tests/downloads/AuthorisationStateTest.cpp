/*
 * Tests AuthorisationState against the local account service, with a settings file in a temporary
 * folder. Each test builds a state on that file, drives its asynchronous token check, and inspects
 * what the state and the file hold and which requests the service recorded. checkToken turns the
 * callback-based check into a returned value by running the message loop until the callback writes
 * its outcome. refreshedTokensSent reads back the token field of every refreshAuthToken request.
 * Members are built in declaration order, so the services exist before their endpoints are
 * installed and before the file path is formed.
 */
#include <services/LocalServices.h>
#include <support/JucePrinters.h>
#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

using namespace velmarine_utilities;

namespace
{
/** A session on a settings file of its own, checked against the local services. */
class AuthorisationStateTest : public testing::Test
{
protected:
    // Every test depends on the local services answering, so a failed start stops the test before
    // any state is built.
    void SetUp() override { ASSERT_TRUE (services.isRunning()); }

    // Runs the token check and waits for its answer; also says whether the answer came on the
    // message thread.
    std::optional<bool> checkToken (AuthorisationState& state, bool* calledOnMessageThread = nullptr)
    {
        // Shared pointers keep the outcome alive if the callback fires after the wait gave up and
        // this frame returned; -1 means no answer yet, 0 invalid, 1 valid.
        auto outcome = std::make_shared<std::atomic<int>> (-1);
        auto onMessageThread = std::make_shared<std::atomic<bool>> (false);

        state.isAuthorisationTokenValid (
            [outcome, onMessageThread] (bool valid)
            {
                *onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                *outcome = valid ? 1 : 0;
            });

        // A timeout gives an empty optional, so a check that never answers is told apart from a
        // false answer.
        if (! velmarine_test::runMessageLoopUntil ([&] { return *outcome >= 0; }, 15000))
            return {};

        if (calledOnMessageThread != nullptr)
            *calledOnMessageThread = *onMessageThread;

        return *outcome == 1;
    }

    juce::StringArray refreshedTokensSent() const
    {
        juce::StringArray tokens;

        for (const auto& request : services.getRequests())
        {
            const auto fields = request.getFormFields();

            // Only requests with exactly three form fields whose second is refreshAuthToken count;
            // the third value is the token sent, so an empty token still adds an entry "".
            if (fields.size() == 3 && fields[1].second == "refreshAuthToken")
                tokens.add (fields[2].second);
        }

        return tokens;
    }

    // The first catalogue account is the one every test issues tokens for.
    const velmarine_services::CatalogueAccount& account() const { return services.getCatalogue().accounts.front(); }

    velmarine_services::LocalServices services;
    ScopedServiceEndpoints endpoints { services.getEndpoints() };
    velmarine_test::ScopedTemporaryFolder folder;
    const juce::File settingsFile = folder.getChildFile ("Velmarine/VelmarineDownloads.xml");
};
} // namespace

TEST_F (AuthorisationStateTest, SessionPropertiesLiveInTheSettingsFile)
{
    AuthorisationState state (settingsFile);
    EXPECT_EQ (state.getEmail(), "");
    EXPECT_EQ (state.getAuthToken(), "");

    state.setEmail ("jo@example.com");
    state.setAuthToken ("token-1");
    // A second state built on the same file reads the token back, so setAuthToken has reached the
    // file.
    EXPECT_EQ (AuthorisationState (settingsFile).getAuthToken(), "token-1");

    state.removeAuthToken();
    EXPECT_EQ (state.getAuthToken(), "");

    const auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);
    // The attribute itself is gone rather than left empty, while the email stays.
    EXPECT_FALSE (xml->hasAttribute ("authToken"));
    EXPECT_EQ (xml->getStringAttribute ("email"), "jo@example.com");
}

TEST_F (AuthorisationStateTest, TokenCheckAsksTheServiceOnAWorkerThread)
{
    AuthorisationState state (settingsFile);
    bool onMessageThread = true;

    // With nothing stored, the check still sends a refresh request and answers false off the
    // message thread.
    EXPECT_EQ (checkToken (state, &onMessageThread), false) << "no token at all";
    EXPECT_FALSE (onMessageThread);
    EXPECT_EQ (refreshedTokensSent(), juce::StringArray ({ "" })) << "an empty token is still sent";

    const auto token = services.getAccountService().issueToken (account().email);
    state.setAuthToken (token);
    EXPECT_EQ (checkToken (state), true);
    EXPECT_EQ (state.getAuthToken(), token);

    // Expiring the token on the service makes the next check fail, yet the stored token is kept.
    services.getAccountService().expireToken (token);
    EXPECT_EQ (checkToken (state), false);
    EXPECT_EQ (state.getAuthToken(), token) << "a failed check does not end the session";
}

TEST_F (AuthorisationStateTest, ARefreshedTokenIsStoredBeforeTheAnswerArrives)
{
    AuthorisationState state (settingsFile);
    const auto token = services.getAccountService().issueToken (account().email);
    state.setAuthToken (token);
    // The next check is answered with a new token, which must be in the state and the file by the
    // time the callback runs.
    services.getAccountService().refreshOnNextRequest();

    EXPECT_EQ (checkToken (state), true);

    const auto replacement = state.getAuthToken();
    EXPECT_NE (replacement, token);
    EXPECT_TRUE (services.getAccountService().isTokenValid (replacement));
    EXPECT_EQ (AuthorisationState (settingsFile).getAuthToken(), replacement) << "the file holds it too";

    // The product list that follows is fetched with the token the service knows.
    auto products = AppRequests::getDownloadableProducts (state.getAuthToken());
    ASSERT_NE (products, nullptr);
    EXPECT_NE (juce::parseXML (products->readEntireStreamAsString()), nullptr);
}

TEST_F (AuthorisationStateTest, ALogOutDuringTheCheckWinsOverTheRefresh)
{
    AuthorisationState state (settingsFile);
    state.setAuthToken (services.getAccountService().issueToken (account().email));
    services.getAccountService().refreshOnNextRequest();

    velmarine_services::Fault slow;
    slow.delayMs = 300;
    // The 300 ms delay keeps the check in flight while removeAuthToken runs, so the refreshed
    // token that arrives later must not bring the session back.
    services.setFault (ServiceEndpoints::accountServicePath, slow);

    auto answered = std::make_shared<std::atomic<bool>> (false);
    state.isAuthorisationTokenValid ([answered] (bool) { *answered = true; });
    state.removeAuthToken();

    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return answered->load(); }, 15000));
    EXPECT_EQ (state.getAuthToken(), "");
    EXPECT_FALSE (juce::parseXML (settingsFile)->hasAttribute ("authToken"));
}

TEST_F (AuthorisationStateTest, ARefreshStillReachesTheFileWhenTheStateIsGone)
{
    auto state = std::make_unique<AuthorisationState> (settingsFile);
    const auto token = services.getAccountService().issueToken (account().email);
    state->setAuthToken (token);
    services.getAccountService().refreshOnNextRequest();

    auto answered = std::make_shared<std::atomic<bool>> (false);
    state->isAuthorisationTokenValid ([answered] (bool) { *answered = true; });
    // The state is destroyed while its check is pending; the refreshed token must still be written
    // to the file, read back through a fresh state.
    state.reset();

    EXPECT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return answered->load(); }, 15000));
    const auto stored = AuthorisationState (settingsFile).getAuthToken();
    EXPECT_NE (stored, token);
    EXPECT_TRUE (services.getAccountService().isTokenValid (stored));
}

TEST_F (AuthorisationStateTest, StatesOnOneFileMeetThroughIt)
{
    AuthorisationState first (settingsFile);
    // second is a copy of first on the same file.
    AuthorisationState second (first);

    // Objects on one file in one process share its settings: no waiting for a file watcher.
    first.setAuthToken ("shared-token");
    EXPECT_EQ (second.getAuthToken(), "shared-token");
    EXPECT_EQ (juce::parseXML (settingsFile)->getStringAttribute ("authToken"), "shared-token");

    second.removeAuthToken();
    EXPECT_EQ (first.getAuthToken(), juce::String());
    EXPECT_FALSE (juce::parseXML (settingsFile)->hasAttribute ("authToken"));
}
