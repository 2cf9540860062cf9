namespace velmarine_utilities
{
namespace
{
namespace Answer
{
constexpr auto token = "TOKEN";
constexpr auto error = "ERROR";
constexpr auto status = "STATUS";

constexpr auto tokenAttribute = "token";
constexpr auto errorAttribute = "error";
constexpr auto statusAttribute = "status";

constexpr auto statusTrue = "true";
constexpr auto statusValid = "valid";
constexpr auto statusRefreshed = "refreshed";
constexpr auto statusExpired = "expired";
constexpr auto statusDeleted = "deleted";
} // namespace Answer

constexpr auto sessionExpiredText = "Session expired";

// Root names match in any letter case. XmlElement::hasTagName does so too, but asserts on it.
bool isAnswer (const juce::XmlElement& answer, const char* rootName)
{
    return answer.getTagName().equalsIgnoreCase (rootName);
}

juce::String getBearerText()
{
    return "Bearer " + AppRequests::getApplicationCredential();
}

// The status of a "STATUS" answer; empty for any other answer.
juce::String getStatus (const juce::XmlElement* answer)
{
    if (answer == nullptr || ! isAnswer (*answer, Answer::status))
        return {};

    return answer->getStringAttribute (Answer::statusAttribute);
}

/** An answer as it arrived: whole, or cut short at the request's deadline, at maximumAnswerBytes
    or because nobody wants it any more. */
struct ReceivedAnswer
{
    bool arrived = false; // the service answered at all, whatever its status
    bool whole = false;
    juce::MemoryBlock body;
};

// A log-out or the application quitting leaves nobody waiting for the answer: a worker job asked to
// stop sends nothing more and ends a request under way at its next poll.
bool isRequestUnwanted()
{
    return juce::Thread::currentThreadShouldExit() || isWorkerJobAskedToStop();
}

// Sent through our own transport: the framework's web stream sleeps 100 ms in every request. It
// fetches web addresses only, so a file address is never read as the service's answer.
// The status is not examined; the body is judged by its content.
ReceivedAnswer fetchAnswer (const juce::URL& url)
{
    if (isRequestUnwanted())
        return {};

    WebTransfer::Request request;
    request.address = url.toString (false);
    // The parameters form-encoded in the order they were added, as the framework encodes them.
    request.postBody = url.toString (true).fromFirstOccurrenceOf ("?", false, false).toStdString();
    request.headers
        = { "Authorization: " + getBearerText(), "Content-Type: application/x-www-form-urlencoded", "Expect:" };
    request.userAgent = WebTransfer::getLibraryUserAgent();
    request.writesBodyOfAnyStatus = true;
    request.limits.connectMs = AppRequests::requestTimeoutMs;
    request.limits.stallMs = AppRequests::requestTimeoutMs;
    request.limits.totalMs = AppRequests::requestTimeoutMs;
    request.limits.lowSpeedBytesPerSecond = 0; // the deadline bounds a slow answer

    ReceivedAnswer answer;

    {
        // Straight into the answer's block, which the stream returned later takes over: a product
        // list of megabytes is not copied on its way.
        juce::MemoryOutputStream body (answer.body, false);

        // At the largest size the rest is refused: an answer of exactly that size is whole.
        const auto write = [&body] (const void* data, size_t size)
        {
            const auto room = (size_t) AppRequests::maximumAnswerBytes - body.getDataSize();
            body.write (data, juce::jmin (size, room));
            return size <= room;
        };

        const auto outcome
            = WebTransfer::run (request, write, [] (juce::int64, juce::int64) { return ! isRequestUnwanted(); });

        answer.arrived = outcome.status != 0;
        answer.whole = outcome.complete;
    }

    return answer;
}

bool isStatusAnswer (const juce::String& requestName, const juce::String& token, const char* expectedStatus)
{
    const auto text = AppRequests::readRequestAsString (AppRequests::createRequestURL (requestName, token));
    return AppRequests::readStatusAnswer (text) == expectedStatus;
}
} // namespace

AppRequests::TokenResult AppRequests::readTokenAnswer (const juce::String& text)
{
    const auto answer = parseUntrustedXml (text);

    if (answer == nullptr)
        return {};

    if (isAnswer (*answer, Answer::token))
        return { true, answer->getStringAttribute (Answer::tokenAttribute) };

    if (isAnswer (*answer, Answer::error))
        return { false, answer->getStringAttribute (Answer::errorAttribute) };

    return {};
}

AppRequests::TokenResult AppRequests::readRefreshAnswer (const juce::String& text, const juce::String& token)
{
    const auto answer = parseUntrustedXml (text);
    const auto status = getStatus (answer.get());

    if (status == Answer::statusValid)
        return { true, token };

    if (status == Answer::statusRefreshed)
        return { true, answer->getStringAttribute (Answer::tokenAttribute) };

    if (status == Answer::statusExpired)
        return { false, sessionExpiredText };

    return {};
}

juce::String AppRequests::readStatusAnswer (const juce::String& text)
{
    return getStatus (parseUntrustedXml (text).get());
}

juce::URL AppRequests::getEndpointURL()
{
    return ServiceEndpoints::current().accountService.withParameter ("Authorization:", " " + getBearerText());
}

juce::URL AppRequests::createRequestURL (const juce::String& requestName, const juce::String& token)
{
    return getEndpointURL().withParameter ("request", requestName).withParameter ("token", token);
}

std::unique_ptr<juce::InputStream> AppRequests::openRequestStream (const juce::URL& url)
{
    auto answer = fetchAnswer (url);

    if (! answer.arrived)
        return {};

    return std::make_unique<juce::MemoryInputStream> (std::move (answer.body));
}

juce::String AppRequests::readRequestAsString (const juce::URL& url)
{
    const auto answer = fetchAnswer (url);
    return answer.whole ? textFromBytes (answer.body.getData(), answer.body.getSize()) : juce::String();
}

std::unique_ptr<juce::XmlElement> AppRequests::readRequestAsXml (const juce::URL& url)
{
    return parseUntrustedXml (readRequestAsString (url));
}

AppRequests::TokenResult AppRequests::createAuthToken (const juce::String& email, const juce::String& password)
{
    const auto url = getEndpointURL()
                         .withParameter ("request", "createAuthToken")
                         .withParameter ("username", email)
                         .withParameter ("pw", password);

    return readTokenAnswer (readRequestAsString (url));
}

bool AppRequests::isAuthTokenValid (const juce::String& token)
{
    return isStatusAnswer ("isAuthTokenValid", token, Answer::statusTrue);
}

AppRequests::TokenResult AppRequests::refreshAuthToken (const juce::String& token)
{
    return readRefreshAnswer (readRequestAsString (createRequestURL ("refreshAuthToken", token)), token);
}

bool AppRequests::deleteAuthToken (const juce::String& token)
{
    return isStatusAnswer ("deleteAuthToken", token, Answer::statusDeleted);
}

std::unique_ptr<juce::InputStream> AppRequests::getDownloadableProducts (const juce::String& token)
{
    return openRequestStream (createRequestURL ("getDownloadableProducts", token));
}

namespace
{
bool opensWithin (const juce::URL& url, int timeoutMs)
{
    const auto options
        = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs (timeoutMs);

    return url.createInputStream (options) != nullptr;
}
} // namespace

bool AppRequests::isURLReachable (const juce::URL& url)
{
    return opensWithin (url, probeTimeoutMs);
}

bool AppRequests::isInternetAvailable()
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) internetCheckBudgetMs;

    for (const auto& probe : ServiceEndpoints::current().internetProbes)
    {
        const auto remaining = (int) (deadline - juce::Time::getMillisecondCounter());

        if (remaining <= 0)
            break;

        if (opensWithin (juce::URL (probe), juce::jmin (probeTimeoutMs, remaining)))
            return true;
    }

    return false;
}
} // namespace velmarine_utilities
