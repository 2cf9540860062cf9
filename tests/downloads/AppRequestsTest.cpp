/*
 * Exercises the account client AppRequests against LocalServices, with the client's endpoints
 * pointed at those services for each test. The tests check the exact form, headers and escaping of
 * each request, and how redirects are handled. They check that answers are judged by their XML
 * document alone. They also check the limits on time and size: the request deadline, ending when
 * the running thread or job is asked to stop, the largest answer, and the internet probe check.
 * Faults set on a path change how the services answer that path.
 */
#include <services/LocalServices.h>
#include <support/JucePrinters.h>
#include <support/TestEnvironment.h>

#include <gtest/gtest.h>

namespace AppRequests = velmarine_utilities::AppRequests;
using velmarine_services::Fault;
using velmarine_services::FormFields;
using velmarine_services::LocalServices;
using velmarine_utilities::ScopedServiceEndpoints;
using velmarine_utilities::ServiceEndpoints;

namespace
{
// Both the request filter and the faults use this path.
const juce::String accountPath = ServiceEndpoints::accountServicePath;

/** The local services, with the client's endpoints pointed at them. */
class AppRequestsTest : public testing::Test
{
protected:
    // Stops the test before any request if the local services did not start.
    void SetUp() override { ASSERT_TRUE (services.isRunning()); }

    // Recorded requests to one path, in recorded order, so probes and other paths are left out.
    std::vector<velmarine_services::RecordedRequest> requestsTo (const juce::String& path) const
    {
        std::vector<velmarine_services::RecordedRequest> matching;

        for (const auto& request : services.getRequests())
            if (request.path == path)
                matching.push_back (request);

        return matching;
    }

    // Sets a fault on the account path, so the requests that follow get this body and status.
    void answerEveryRequestWith (const std::string& body, int status = 0)
    {
        velmarine_services::Fault fault;
        fault.body = body;
        fault.status = status;
        services.setFault (accountPath, fault);
    }

    const velmarine_services::CatalogueAccount& account() const { return services.getCatalogue().accounts.front(); }

    LocalServices services;
    // Declared after services so that it is built from their endpoints.
    ScopedServiceEndpoints endpoints { services.getEndpoints() };
};

// getFormFields reports the credential header as a leading field, named with its colon and valued
// with a leading space, so expected fields start with it.
FormFields credentialThen (FormFields fields)
{
    fields.insert (fields.begin(), { "Authorization:", " Bearer " + AppRequests::getApplicationCredential() });
    return fields;
}

::testing::AssertionResult isSame (const AppRequests::TokenResult& actual, bool success, const juce::String& text)
{
    if (actual.success == success && actual.tokenOrError == text)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got { " << actual.success << ", \"" << actual.tokenOrError << "\" }";
}

// Runs one request on a thread that can be asked to exit.
class RequestThread final : public juce::Thread
{
public:
    explicit RequestThread (std::function<juce::String()> sendRequest)
        : juce::Thread ("account request")
        , send (std::move (sendRequest))
    {
    }

    // Gives the request three deadlines to end before stopThread gives up on it.
    ~RequestThread() override { stopThread (AppRequests::requestTimeoutMs * 3); }

    void run() override { result.set_value (send()); }

    std::promise<juce::String> result;

private:
    std::function<juce::String()> send;
};

// The request as the framework's web stream sends it, with the options the account client used
// before it had a transport of its own.
void sendThroughTheFrameworksStream (const juce::URL& url)
{
    // Uses the same deadline and credential header as the client, so the two requests can be
    // compared field by field.
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withConnectionTimeoutMs (AppRequests::requestTimeoutMs)
                             .withExtraHeaders ("Authorization: Bearer " + AppRequests::getApplicationCredential());

    // The answer is read and dropped; only what the services recorded matters.
    if (auto stream = url.createInputStream (options))
        stream->readEntireStreamAsString();
}
} // namespace

TEST (AppRequests, CredentialIsTheOneAgreedWithTheService)
{
    const auto credential = AppRequests::getApplicationCredential();
    // 40 characters, equal to the value the account service checks.
    EXPECT_EQ (credential.length(), 40);
    EXPECT_EQ (credential, velmarine_services::AccountService::applicationCredential);
}

TEST_F (AppRequestsTest, SignInSendsTheFormInOrderWithTheCredential)
{
    // An apostrophe, a plus and an at sign in the email, and &, =, %, + and doubled spaces in the
    // password, each of which a form body must escape.
    const juce::String email = "jo.o'neil+test@example.com";
    const juce::String password = "p&=%+ w  d";

    AppRequests::createAuthToken (email, password);

    const auto requests = requestsTo (accountPath);
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests.front();

    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.query, "");
    EXPECT_EQ (request.getHeader ("Authorization"), "Bearer " + AppRequests::getApplicationCredential());
    EXPECT_EQ (request.getHeader ("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ (request.getFormFields(),
        credentialThen ({ { "request", "createAuthToken" }, { "username", email }, { "pw", password } }));

    // Every character that means something in a form is escaped, "@" included.
    EXPECT_NE (
        request.body.find ("&username=jo.o%27neil%2Btest%40example.com&pw=p%26%3D%25%2B%20w%20%20d"), std::string::npos)
        << request.body;
}

TEST_F (AppRequestsTest, RequestsGoOutAsTheFrameworksStreamSentThem)
{
    // One URL built by hand with non-ASCII, reserved and newline characters, and one from
    // createRequestURL; each is sent by the client and then by the framework's stream.
    const juce::URL urls[] = {
        AppRequests::getEndpointURL()
            .withParameter ("request", "createAuthToken")
            .withParameter ("username", juce::String::fromUTF8 ("j\xc3\xb6rg+1@example.com"))
            .withParameter ("pw", "p&=%+ w ~*'()!?\n#"),
        AppRequests::createRequestURL ("refreshAuthToken", "t0k&n=1 +/"),
    };

    // Compared as the service sees them: names of headers in any letter case.
    const char* sameHeaders[] = { "Authorization", "Content-Type", "Content-Length", "User-Agent", "Accept" };

    for (const auto& url : urls)
    {
        services.clearRequests();
        AppRequests::readRequestAsString (url);
        sendThroughTheFrameworksStream (url);

        const auto requests = requestsTo (accountPath);
        // The client's request is recorded first and the framework's second, in the order they
        // were sent.
        ASSERT_EQ (requests.size(), 2u);
        const auto& ours = requests[0];
        const auto& framework = requests[1];
        SCOPED_TRACE (framework.body);

        EXPECT_EQ (ours.method, framework.method);
        EXPECT_EQ (ours.query, framework.query);
        EXPECT_EQ (ours.body, framework.body);

        for (const auto* header : sameHeaders)
        {
            // Each header must appear exactly once in the client's request, with the framework's
            // value.
            EXPECT_EQ (ours.countHeader (header), 1) << header;
            EXPECT_EQ (ours.getHeader (header), framework.getHeader (header)) << header;
        }

        EXPECT_EQ (ours.countHeader ("Expect"), 0);
    }
}

TEST_F (AppRequestsTest, RedirectsAreFollowed)
{
    const auto sameHost = services.getBaseURL();
    const auto otherHost = services.getOtherHostBaseURL();

    // A POST answered 301, 302 or 303 goes on as a GET without the form (libcurl's rule, which the
    // framework's stream followed); one answered 307 or 308 would send the form again, perhaps to
    // another host, and fails instead.
    struct Case
    {
        juce::String toBase;
        int status;
        size_t requests;
        bool credentialHeaderAfter; // libcurl keeps the header to the host it was meant for
    };

    // requests counts the first POST plus any followed GET; 1 means the redirect was refused and
    // no second request went out.
    const Case cases[] = {
        { sameHost, 301, 2, true },
        { sameHost, 302, 2, true },
        { otherHost, 303, 2, false },
        { sameHost, 307, 1, true },
        { otherHost, 308, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.toBase + " " + juce::String (c.status));
        services.clearRequests();
        auto fault = Fault::redirect (c.toBase.toStdString(), c.status);
        // Only the first request is redirected, so a followed request gets the services' ordinary
        // answer.
        fault.times = 1;
        services.setFault (accountPath, fault);

        // In every case the call fails without text: a followed GET carries no form, and a refused
        // redirect ends the request.
        EXPECT_TRUE (isSame (AppRequests::createAuthToken (account().email, account().password), false, ""));

        const auto requests = requestsTo (accountPath);
        ASSERT_EQ (requests.size(), c.requests);

        if (c.requests > 1)
        {
            // Host is the target's host and port, the text after the scheme's two slashes.
            EXPECT_EQ (requests[1].getHeader ("Host"), c.toBase.fromFirstOccurrenceOf ("//", false, false));
            EXPECT_EQ (requests[1].method, "GET");
            EXPECT_EQ (requests[1].body, "");
            EXPECT_EQ (requests[1].countHeader ("Authorization"), c.credentialHeaderAfter ? 1 : 0);
        }
    }

    // A loop ends after five redirects, as a failure.
    services.clearRequests();
    // Redirected on every request: the first request plus five followed ones make six before the
    // client fails.
    services.setFault (accountPath, Fault::redirect ({}));
    EXPECT_TRUE (isSame (AppRequests::createAuthToken (account().email, account().password), false, ""));
    EXPECT_EQ (requestsTo (accountPath).size(), 6u);
    services.clearFaults();
}

// A request ends, while the service stays silent, once whoever runs it is asked to stop: a thread
// asked to exit, or a worker job asked to stop (a log-out, the application quitting).
TEST_F (AppRequestsTest, ARequestEndsWhenItsThreadOrWorkerJobIsAskedToStop)
{
    velmarine_services::Fault silent;
    silent.delayMs = 60000;
    // A delay of a minute means the service never answers within the test.
    services.setFault (accountPath, silent);

    // The refresh reports its text with a bar appended, so empty failure text still shows as a
    // bar; the product list reports only whether it got a stream.
    const std::function<juce::String()> requests[] = {
        [] { return AppRequests::refreshAuthToken ("token").tokenOrError + "|"; },
        [] { return juce::String (AppRequests::getDownloadableProducts ("token") == nullptr ? "null" : "stream"); },
    };

    const juce::String expected[] = { "|", "null" };

    struct Started
    {
        std::future<juce::String> result;
        std::function<void()> askToStop;
    };

    // Two ways to run a request, each giving a future result and a function that asks it to stop:
    // signalling the RequestThread to exit, or setting the flag given to callFunctionOnThread.
    const std::pair<const char*, std::function<Started (std::function<juce::String()>)>> runners[] = {
        { "on a thread",
            [] (std::function<juce::String()> send)
            {
                // Shared so that the stop function keeps the thread alive after start returns; the
                // thread is stopped and destroyed with the last copy.
                auto thread = std::make_shared<RequestThread> (std::move (send));
                auto result = thread->result.get_future();
                EXPECT_TRUE (thread->startThread());
                return Started { std::move (result), [thread] { thread->signalThreadShouldExit(); } };
            } },
        { "on a worker job",
            [] (std::function<juce::String()> send)
            {
                const auto stop = std::make_shared<std::atomic<bool>> (false);
                const auto result = std::make_shared<std::promise<juce::String>>();
                velmarine_utilities::callFunctionOnThread ([send, result] { result->set_value (send()); }, stop);
                return Started { result->get_future(), [stop] { *stop = true; } };
            } },
    };

    // The framework's stream went on waiting for the silent service up to the request's deadline.
    const auto bound
        = std::chrono::milliseconds (velmarine_test::scaledForThisBuild (AppRequests::requestTimeoutMs / 4));

    for (const auto& [runnerName, start] : runners)
    {
        for (size_t i = 0; i < std::size (requests); ++i)
        {
            SCOPED_TRACE (juce::String (runnerName) + ", expecting " + expected[i]);
            services.clearRequests();
            auto started = start (requests[i]);
            // Waits until the services have recorded the request, so the stop comes while it is in
            // flight.
            ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&] { return ! requestsTo (accountPath).empty(); }));

            started.askToStop();
            ASSERT_EQ (started.result.wait_for (bound), std::future_status::ready)
                << "the request ran on after it was asked to stop";
            // A stopped refresh fails with empty text, and a stopped product list returns null.
            EXPECT_EQ (started.result.get(), expected[i]);
        }
    }

    // A job asked to stop before its request sends nothing.
    services.clearRequests();
    const auto result = std::make_shared<std::promise<juce::String>>();
    // The flag is true before the job starts; the result must become ready, and no request may
    // reach the services.
    velmarine_utilities::callFunctionOnThread (
        [result, send = requests[0]] { result->set_value (send()); }, std::make_shared<std::atomic<bool>> (true));
    ASSERT_EQ (result->get_future().wait_for (bound), std::future_status::ready);
    EXPECT_TRUE (requestsTo (accountPath).empty());

    services.clearFaults();
}

TEST_F (AppRequestsTest, TokenRequestsSendTheirNameAndTheToken)
{
    struct Case
    {
        const char* requestName;
        std::function<void (const juce::String&)> send;
    };

    const Case cases[] = {
        { "refreshAuthToken", [] (auto& token) { AppRequests::refreshAuthToken (token); } },
        { "isAuthTokenValid", [] (auto& token) { AppRequests::isAuthTokenValid (token); } },
        { "deleteAuthToken", [] (auto& token) { AppRequests::deleteAuthToken (token); } },
        { "getDownloadableProducts", [] (auto& token) { AppRequests::getDownloadableProducts (token); } },
    };

    for (const auto& c : cases)
    {
        // Each request goes out once with an awkward token and once with an empty one, and both
        // must arrive unchanged in the token field.
        for (const juce::String token : { "t0k&n=1 +", "" })
        {
            services.clearRequests();
            c.send (token);

            const auto requests = requestsTo (accountPath);
            ASSERT_EQ (requests.size(), 1u) << c.requestName;
            EXPECT_EQ (requests.front().method, "POST");
            EXPECT_EQ (
                requests.front().getHeader ("Authorization"), "Bearer " + AppRequests::getApplicationCredential());
            EXPECT_EQ (
                requests.front().getFormFields(), credentialThen ({ { "request", c.requestName }, { "token", token } }))
                << c.requestName << " with \"" << token << "\"";
        }
    }
}

TEST_F (AppRequestsTest, AnAccountSignsInRefreshesAndSignsOut)
{
    const auto signIn = AppRequests::createAuthToken (account().email, account().password);
    ASSERT_TRUE (signIn.success);
    const auto token = signIn.tokenOrError;
    EXPECT_TRUE (token.isNotEmpty());

    EXPECT_TRUE (AppRequests::isAuthTokenValid (token));
    EXPECT_TRUE (isSame (AppRequests::refreshAuthToken (token), true, token));

    // The service issues a new token on the next refresh, so the refresh answer carries a token
    // different from the one sent.
    services.getAccountService().refreshOnNextRequest();
    const auto refreshed = AppRequests::refreshAuthToken (token);
    EXPECT_TRUE (refreshed.success);
    EXPECT_NE (refreshed.tokenOrError, token);
    EXPECT_TRUE (AppRequests::isAuthTokenValid (refreshed.tokenOrError));

    services.getAccountService().expireToken (refreshed.tokenOrError);
    EXPECT_TRUE (isSame (AppRequests::refreshAuthToken (refreshed.tokenOrError), false, "Session expired"));

    const auto again = AppRequests::createAuthToken (account().email, account().password).tokenOrError;
    EXPECT_TRUE (AppRequests::deleteAuthToken (again));
    EXPECT_FALSE (AppRequests::isAuthTokenValid (again));

    const auto wrongPassword = AppRequests::createAuthToken (account().email, account().password + "x");
    EXPECT_TRUE (isSame (wrongPassword, false, velmarine_services::AccountService::loginFailedText));
}

TEST_F (AppRequestsTest, ProductListArrivesAsAnOpenStream)
{
    // Issued by the service directly, so no sign-in request comes before the list.
    const auto token = services.getAccountService().issueToken (account().email);
    auto stream = AppRequests::getDownloadableProducts (token);
    ASSERT_NE (stream, nullptr);

    const auto document = juce::parseXML (stream->readEntireStreamAsString());
    ASSERT_NE (document, nullptr);
    // One child element per product of the account.
    EXPECT_EQ (document->getNumChildElements(), account().productIDs.size());

    services.getAccountService().setProductListError (account().email, "No products & no luck");
    auto failure = AppRequests::getDownloadableProducts (token);
    ASSERT_NE (failure, nullptr);
    // An error from the service still arrives as a stream, whose text the caller must check.
    EXPECT_EQ (failure->readEntireStreamAsString(), "ERROR=No products & no luck");

    // The body of an error status is the answer all the same.
    answerEveryRequestWith ("ERROR=Service unavailable", 503);
    auto unavailable = AppRequests::getDownloadableProducts (token);
    ASSERT_NE (unavailable, nullptr);
    EXPECT_EQ (unavailable->readEntireStreamAsString(), "ERROR=Service unavailable");
}

TEST_F (AppRequestsTest, AnswersAreJudgedByTheirDocumentAlone)
{
    struct Case
    {
        std::string body;
        int status;
        AppRequests::TokenResult created, refreshed;
        bool valid, deleted;
    };

    const juce::String sent = "sent-token";

    // Element names match in either case, but status values only in lower case. A refresh answered
    // valid keeps the sent token, and the HTTP status does not change the verdict. Anything else,
    // empty text or text that is not XML counts as a failure.
    const Case cases[] = {
        { R"(<TOKEN token="abc"/>)", 0, { true, "abc" }, {}, false, false },
        { R"(<TOKEN/>)", 0, { true, "" }, {}, false, false },
        { R"(<token token="lower"/>)", 0, { true, "lower" }, {}, false, false },
        { R"(<ERROR error="Incorrect email or password"/>)", 0, { false, "Incorrect email or password" }, {}, false,
            false },
        { R"(<ERROR/>)", 0, {}, {}, false, false },
        { R"(<OTHER token="abc" status="true"/>)", 0, {}, {}, false, false },
        { R"(<STATUS status="valid"/>)", 0, {}, { true, sent }, false, false },
        { R"(<status status="valid"/>)", 0, {}, { true, sent }, false, false },
        { R"(<STATUS status="refreshed" token="new"/>)", 0, {}, { true, "new" }, false, false },
        { R"(<STATUS status="expired"/>)", 0, {}, { false, "Session expired" }, false, false },
        { R"(<STATUS status="true"/>)", 0, {}, {}, true, false },
        { R"(<STATUS status="deleted"/>)", 0, {}, {}, false, true },
        { R"(<STATUS status="Valid"/>)", 0, {}, {}, false, false },
        { R"(<STATUS status="REFRESHED" token="new"/>)", 0, {}, {}, false, false },
        { R"(<STATUS status="TRUE"/>)", 0, {}, {}, false, false },
        { R"(<STATUS status="Deleted"/>)", 0, {}, {}, false, false },
        { R"(<STATUS/>)", 0, {}, {}, false, false },
        { "not XML at all", 0, {}, {}, false, false },
        { "", 0, {}, {}, false, false },
        { R"(<TOKEN token="abc"/>)", 500, { true, "abc" }, {}, false, false },
        { R"(<STATUS status="true"/>)", 500, {}, {}, true, false },
        { R"(<STATUS status="valid"/>)", 404, {}, { true, sent }, false, false },
        // A document type declares entities that the parser would expand: refused before parsing.
        { *Fault::documentType ("TOKEN", "token", "abc").body, 0, {}, {}, false, false },
        { *Fault::documentType ("STATUS", "status", "valid").body, 0, {}, {}, false, false },
        { *Fault::documentType ("STATUS", "status", "true").body, 0, {}, {}, false, false },
        { *Fault::documentType ("STATUS", "status", "deleted").body, 0, {}, {}, false, false },
        { *Fault::documentType ("TOKEN", "token", "abc", 2, 10).body, 0, {}, {}, false, false },
        { *Fault::documentType ("token", "token", "abc", 3, 10).body, 0, {}, {}, false, false },
    };

    for (const auto& c : cases)
    {
        answerEveryRequestWith (c.body, c.status);
        SCOPED_TRACE (c.body + " with status " + std::to_string (c.status));

        EXPECT_TRUE (isSame (AppRequests::createAuthToken ("a@b.c", "pw"), c.created.success, c.created.tokenOrError));
        EXPECT_TRUE (isSame (AppRequests::refreshAuthToken (sent), c.refreshed.success, c.refreshed.tokenOrError));
        EXPECT_EQ (AppRequests::isAuthTokenValid (sent), c.valid);
        EXPECT_EQ (AppRequests::deleteAuthToken (sent), c.deleted);
    }
}

TEST_F (AppRequestsTest, ARefusedConnectionIsAFailureWithoutText)
{
    const ScopedServiceEndpoints refused (ServiceEndpoints::forBaseURL (services.getRefusedBaseURL()));

    EXPECT_TRUE (isSame (AppRequests::createAuthToken ("a@b.c", "pw"), false, ""));
    EXPECT_TRUE (isSame (AppRequests::refreshAuthToken ("token"), false, ""));
    EXPECT_FALSE (AppRequests::isAuthTokenValid ("token"));
    EXPECT_FALSE (AppRequests::deleteAuthToken ("token"));
    EXPECT_EQ (AppRequests::getDownloadableProducts ("token"), nullptr);
    // readRequestAsString gives empty text when no connection is made.
    EXPECT_EQ (AppRequests::readRequestAsString (AppRequests::createRequestURL ("refreshAuthToken", "token")), "");
}

TEST_F (AppRequestsTest, AServerThatNeverAnswersFailsAfterTheTimeOut)
{
    velmarine_services::Fault silent;
    silent.delayMs = 60000;
    services.setFault (accountPath, silent);

    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (isSame (AppRequests::refreshAuthToken ("token"), false, ""));
    const auto elapsed = juce::Time::getMillisecondCounter() - started;

    // Bounded waiting is the behaviour here: about the ten seconds, and not for ever.
    EXPECT_GE (elapsed, (juce::uint32) AppRequests::requestTimeoutMs - 1000);
    // With a ten-second deadline, this accepts 9000 up to just under 30000 milliseconds.
    EXPECT_LT (elapsed, (juce::uint32) AppRequests::requestTimeoutMs * 3);
    services.clearFaults();
}

TEST_F (AppRequestsTest, ATricklingAnswerEndsAtTheRequestDeadline)
{
    auto& accounts = services.getAccountService();
    // Each token is issued when its lambda is built, before the trickle fault is set, so only the
    // requests under test trickle.
    const auto signIn = [&] { return accounts.issueToken (account().email); };

    // Answers the service would give, each taking a minute: whitespace at 200 bytes a second first.
    const std::function<juce::String()> requests[] = {
        [&] { return AppRequests::createAuthToken (account().email, account().password).tokenOrError; },
        [&, token = signIn()] { return AppRequests::refreshAuthToken (token).tokenOrError; },
        [&, token = signIn()] { return juce::String ((int) AppRequests::isAuthTokenValid (token)); },
        [&, token = signIn()] { return juce::String ((int) AppRequests::deleteAuthToken (token)); },
        [&, token = signIn()]
        {
            auto stream = AppRequests::getDownloadableProducts (token);
            return stream != nullptr ? stream->readEntireStreamAsString().trim() : juce::String();
        },
    };

    // Every answer on the account path trickles in from here on.
    services.setFault (accountPath, Fault::trickle (200, 12000));

    // All at once, so that the test waits for one deadline only.
    std::vector<std::future<juce::String>> running;

    // std::launch::async starts each request on its own thread at once, so all five deadlines run
    // together.
    for (auto& request : requests)
        running.push_back (std::async (std::launch::async, request));

    for (auto& result : running)
    {
        // Only catches a hang: each request ends at its deadline, well before this.
        ASSERT_EQ (result.wait_for (std::chrono::seconds (45)), std::future_status::ready);
        const auto reported = result.get();
        // At a deadline, calls give empty text, or 0 for the two yes-or-no calls.
        EXPECT_TRUE (reported.isEmpty() || reported == "0") << reported;
    }
}

TEST_F (AppRequestsTest, AnEndlessAnswerStopsAtTheLargestAnswer)
{
    // Fast enough to pass the largest answer in a few seconds, slow enough to stay bounded when
    // nothing stops reading.
    auto endless = Fault::endlessStream (4 * 1024 * 1024);
    // The sign-in fails even with a token document in the body, because the answer does not end
    // within the largest size.
    endless.body = R"(<TOKEN token="again"/>)";
    services.setFault (accountPath, endless);

    EXPECT_TRUE (isSame (AppRequests::createAuthToken ("a@b.c", "pw"), false, ""));

    // Read in the product list reader's steps: the framework's web stream moves all it holds on
    // past every read, which small steps make slow enough in an instrumented build to meet the
    // request's deadline before the largest answer.
    auto stream = AppRequests::getDownloadableProducts ("token");
    ASSERT_NE (stream, nullptr);
    juce::MemoryOutputStream answer;
    juce::HeapBlock<char> step (65536);

    // Reads in steps of 65536 bytes until read returns 0.
    for (int got; (got = stream->read (step, 65536)) > 0;)
        answer.write (step, (size_t) got);

    // The stream stops after exactly maximumAnswerBytes and then reports that it is exhausted.
    EXPECT_EQ ((juce::int64) answer.getDataSize(), AppRequests::maximumAnswerBytes);
    EXPECT_TRUE (stream->isExhausted());
}

TEST_F (AppRequestsTest, AnAnswerOfTheLargestSizeIsWholeAndOneByteMoreIsRefused)
{
    const std::string document = R"(<TOKEN token="large"/>)";

    for (const auto extra : { 0, 1 })
    {
        SCOPED_TRACE (extra);
        const auto size = (size_t) AppRequests::maximumAnswerBytes + (size_t) extra;
        // The token document padded with spaces to exactly the limit, or one byte past it.
        answerEveryRequestWith (document + std::string (size - document.size(), ' '));

        // At the limit the token large is parsed; one byte over, the sign-in fails without text.
        EXPECT_TRUE (isSame (AppRequests::createAuthToken ("a@b.c", "pw"), extra == 0, extra == 0 ? "large" : ""));

        auto stream = AppRequests::getDownloadableProducts ("token");
        ASSERT_NE (stream, nullptr);
        // In both cases the product stream gives exactly maximumAnswerBytes, so the longer answer
        // is cut to the limit.
        EXPECT_EQ (stream->readEntireStreamAsString().length(), AppRequests::maximumAnswerBytes);
    }
}

TEST_F (AppRequestsTest, InternetCheckStopsAtTheFirstProbeThatAnswers)
{
    // The first probe answers, so the services record only one request.
    EXPECT_TRUE (AppRequests::isInternetAvailable());

    const auto probes = ServiceEndpoints::current().internetProbes;
    ASSERT_EQ (probes.size(), 6);

    const auto requests = services.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests.front().method, "GET");
    // The recorded path has a leading slash that getSubPath lacks, hence substring (1).
    EXPECT_EQ (juce::URL (probes[0]).getSubPath(), requests.front().path.substring (1));
    EXPECT_TRUE (AppRequests::isURLReachable (juce::URL (probes[5])));
}

TEST_F (AppRequestsTest, InternetCheckFailsOnlyAfterEveryProbe)
{
    auto probes = services.getEndpoints();
    const auto refused = ServiceEndpoints::forBaseURL (services.getRefusedBaseURL()).internetProbes;
    // Five probes point at the refused base and only the sixth at the services, so a true result
    // shows the check went on past refused probes.
    probes.internetProbes = refused;
    probes.internetProbes.set (5, services.getEndpoints().internetProbes[5]);
    const ScopedServiceEndpoints lastProbeAnswers (probes);

    EXPECT_TRUE (AppRequests::isInternetAvailable());
    EXPECT_EQ (services.getRequests().size(), 1u) << "the five refused probes were tried first";

    probes.internetProbes = refused;
    const ScopedServiceEndpoints noneAnswers (probes);
    EXPECT_FALSE (AppRequests::isInternetAvailable());
}

TEST_F (AppRequestsTest, ASilentProbeCannotHangTheInternetCheck)
{
    velmarine_services::Fault silent;
    silent.delayMs = 60000;
    // The first probe's path with the leading slash the services record.
    const auto firstProbe = "/" + juce::URL (services.getEndpoints().internetProbes[0]).getSubPath();
    services.setFault (firstProbe, silent);

    // Run on a thread of its own, so that a check that hangs fails the test instead of the run.
    std::atomic<int> outcome { -1 };
    // outcome stays -1 until the check returns.
    auto check = std::async (std::launch::async, [&] { outcome = AppRequests::isInternetAvailable() ? 1 : 0; });
    const auto finished
        = check.wait_for (std::chrono::milliseconds (AppRequests::probeTimeoutMs * 4)) == std::future_status::ready;
    services.clearFaults();
    // Waits without a limit, so outcome is read only after the check has returned.
    check.wait();

    EXPECT_TRUE (finished) << "the first probe held the check beyond its time-out";
    EXPECT_EQ (outcome, 1);

    juce::StringArray paths;

    for (const auto& request : services.getRequests())
        paths.add (request.path);

    const auto secondProbe = "/" + juce::URL (services.getEndpoints().internetProbes[1]).getSubPath();
    // Exactly the first probe and then the second: the check moved on once the first timed out,
    // and it stopped at the second.
    EXPECT_EQ (paths, juce::StringArray (firstProbe, secondProbe));
}
