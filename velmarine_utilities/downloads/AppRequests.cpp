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

bool isStatusAnswer (const juce::String& requestName, const juce::String& token, const char* expectedStatus)
{
    const auto text = AppRequests::readRequestAsString (AppRequests::createRequestURL (requestName, token));
    return getStatus (juce::parseXML (text).get()) == expectedStatus;
}
} // namespace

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
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withConnectionTimeoutMs (requestTimeoutMs)
                             .withExtraHeaders ("Authorization: " + getBearerText());

    auto stream = url.createInputStream (options);

    if (dynamic_cast<juce::WebInputStream*> (stream.get()) == nullptr)
        return {};

    return stream;
}

juce::String AppRequests::readRequestAsString (const juce::URL& url)
{
    if (auto stream = openRequestStream (url))
        return stream->readEntireStreamAsString();

    return {};
}

std::unique_ptr<juce::XmlElement> AppRequests::readRequestAsXml (const juce::URL& url)
{
    return juce::parseXML (readRequestAsString (url));
}

AppRequests::TokenResult AppRequests::createAuthToken (const juce::String& email, const juce::String& password)
{
    const auto url = getEndpointURL()
                         .withParameter ("request", "createAuthToken")
                         .withParameter ("username", email)
                         .withParameter ("pw", password);

    const auto answer = readRequestAsXml (url);

    if (answer == nullptr)
        return {};

    if (isAnswer (*answer, Answer::token))
        return { true, answer->getStringAttribute (Answer::tokenAttribute) };

    if (isAnswer (*answer, Answer::error))
        return { false, answer->getStringAttribute (Answer::errorAttribute) };

    return {};
}

bool AppRequests::isAuthTokenValid (const juce::String& token)
{
    return isStatusAnswer ("isAuthTokenValid", token, Answer::statusTrue);
}

AppRequests::TokenResult AppRequests::refreshAuthToken (const juce::String& token)
{
    const auto answer = readRequestAsXml (createRequestURL ("refreshAuthToken", token));
    const auto status = getStatus (answer.get());

    if (status == Answer::statusValid)
        return { true, token };

    if (status == Answer::statusRefreshed)
        return { true, answer->getStringAttribute (Answer::tokenAttribute) };

    if (status == Answer::statusExpired)
        return { false, sessionExpiredText };

    return {};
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
