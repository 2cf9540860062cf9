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

/** An answer on its way in. It ends, and counts as failed, when it grows beyond the largest answer
    or when the request's time is up: a watchman thread then cancels the connection, so that a
    read waiting on a silent or trickling server returns at once. Read on one thread. */
class AnswerStream final : public juce::InputStream
{
public:
    explicit AnswerStream (const juce::URL& url)
        : web (url, true)
    {
        web.withExtraHeaders ("Authorization: " + getBearerText());
        web.withConnectionTimeout (AppRequests::requestTimeoutMs);
    }

    ~AnswerStream() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        wakeUp.notify_all();
        watchman.join();
    }

    bool connect() { return web.connect (nullptr) && ! hasFailed(); }

    /** True when the answer broke off, took too long or was too long. */
    bool hasFailed()
    {
        // Under the lock that the watchman holds while it cancels: the framework's stream does not
        // guard its error state against a cancel from another thread.
        const std::lock_guard<std::mutex> lock (mutex);
        return timeIsUp || tooLong || web.isError();
    }

    juce::int64 getTotalLength() override { return web.getTotalLength(); }

    bool isExhausted() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return timeIsUp || tooLong || web.isExhausted();
    }

    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int maximumBytes) override
    {
        if (hasFailed())
            return 0;

        // At the largest size, one byte more is asked for: an answer of exactly that size is fine.
        const auto allowed = AppRequests::maximumAnswerBytes - position;
        const auto got
            = web.read (destination, (int) juce::jlimit ((juce::int64) 1, (juce::int64) maximumBytes, allowed));

        if (allowed > 0)
        {
            position += juce::jmax (0, got);
        }
        else if (got > 0)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            tooLong = true;
        }

        return hasFailed() ? 0 : got;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! wakeUp.wait_for (
                lock, std::chrono::milliseconds (AppRequests::requestTimeoutMs), [this] { return finished; }))
        {
            timeIsUp = true;
            web.cancel();
        }
    }

    juce::WebInputStream web;
    juce::int64 position = 0;
    std::mutex mutex;
    std::condition_variable wakeUp;
    bool finished = false, timeIsUp = false, tooLong = false; // guarded by mutex
    std::thread watchman { [this] { watch(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnswerStream)
};

// Null when the request could not be sent. Only web addresses are asked: a file address would
// otherwise be read as if it were the service's answer.
std::unique_ptr<AnswerStream> openAnswer (const juce::URL& url)
{
    if (url.isLocalFile())
        return {};

    auto stream = std::make_unique<AnswerStream> (url);

    if (! stream->connect())
        return {};

    return stream;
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
    return openAnswer (url);
}

juce::String AppRequests::readRequestAsString (const juce::URL& url)
{
    const auto stream = openAnswer (url);

    if (stream == nullptr)
        return {};

    juce::MemoryOutputStream bytes;
    bytes.writeFromInputStream (*stream, -1);
    return stream->hasFailed() ? juce::String() : textFromBytes (bytes.getData(), bytes.getDataSize());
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
