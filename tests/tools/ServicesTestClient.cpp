#include "ServicesTestClient.h"

#include "support/ToolRun.h"

namespace velmarine_test
{
Fetched fetch (const juce::URL& url, int timeoutMs, const juce::String& extraHeaders)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();

    Fetched fetched;
    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (timeoutMs);

    if (extraHeaders.isNotEmpty())
        stream.withExtraHeaders (extraHeaders);
    const auto opened = stream.connect (nullptr);
    fetched.status = stream.getStatusCode();
    fetched.totalLength = stream.getTotalLength();
    fetched.headers = stream.getResponseHeaders();

    if (opened)
    {
        juce::MemoryOutputStream body (fetched.body, false);
        body.writeFromInputStream (stream, -1);
    }

    // With curl a refused connection still "connects", with an error.
    fetched.failed = ! opened || stream.isError();
    fetched.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return fetched;
}

juce::String postAccountRequest (const velmarine_services::LocalServices& services, const juce::String& request,
    const velmarine_services::FormFields& fields, int* status, const juce::String& bodyCredential,
    const juce::String& headerCredential)
{
    return postAccountRequest (services.getBaseURL(), request, fields, status, bodyCredential, headerCredential);
}

juce::String postAccountRequest (const juce::String& baseURL, const juce::String& request,
    const velmarine_services::FormFields& fields, int* status, const juce::String& bodyCredential,
    const juce::String& headerCredential)
{
    auto url = velmarine_utilities::ServiceEndpoints::forBaseURL (baseURL)
                   .accountService.withParameter ("Authorization:", " Bearer " + bodyCredential)
                   .withParameter ("request", request);

    for (auto& [name, value] : fields)
        url = url.withParameter (name, value);

    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withConnectionTimeoutMs (10000)
                             .withExtraHeaders ("Authorization: Bearer " + headerCredential)
                             .withStatusCode (status);

    const auto stream = url.createInputStream (options);
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}

std::optional<juce::StringArray> withoutPortRights()
{
    const juce::StringArray prefix { "unshare", "--user", "--net" };
    auto probe = prefix;
    probe.add ("true");
    return runTool (probe).has_value() ? std::optional (prefix) : std::nullopt;
}
} // namespace velmarine_test
