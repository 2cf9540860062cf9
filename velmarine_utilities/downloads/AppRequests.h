#pragma once

namespace velmarine_utilities
{
/** The client of Velmarine's account service: blocking calls that each send one request and turn
    the answer into a plain result, and the internet-availability check. Nothing here keeps state,
    caches, retries or starts a thread; callers run these on worker threads (any thread may call
    them). A request ends early, as a failed one, when its thread is asked to exit or its worker
    job is asked to stop (isWorkerJobAskedToStop: a log-out, the application quitting); a job
    asked to stop before a request sends nothing. */
namespace AppRequests
{
/** The outcome of a request that grants or confirms a session token. */
struct TokenResult
{
    bool success = false;
    juce::String tokenOrError; // the token on success; the service's error text or "" on failure
};

/** How long a request may take, from connecting to the last byte of the answer: a server that
    answers a few bytes a second must not hold the caller for ever. */
constexpr int requestTimeoutMs = 10000;

/** The most an answer may hold; a longer one is a failure. The product list of a large account
    takes a few megabytes. */
constexpr juce::int64 maximumAnswerBytes = 8 * 1024 * 1024;

/** How long one internet probe may wait; without a limit a silent host would hang the check. */
constexpr int probeTimeoutMs = 3000;

/** How long the whole internet check may take: six silent probes cost seconds, not six full
    time-outs, so that a lost connection is soon noticed. */
constexpr int internetCheckBudgetMs = 5000;

/** The text that identifies this application (not the user) to the account service. */
juce::String getApplicationCredential();

/** The account service's address with the "Authorization:" parameter every request carries first. */
juce::URL getEndpointURL();

/** The endpoint with the request's name and the session token. */
juce::URL createRequestURL (const juce::String& requestName, const juce::String& token);

/** Sends the request as a form POST with the credential header and returns the answer, whatever
    its HTTP status, once it has arrived; null when none arrived. The answer is cut short when the
    request's time is up, when it grows beyond maximumAnswerBytes or when the request ends early,
    so whoever reads it judges what it got by its content. */
std::unique_ptr<juce::InputStream> openRequestStream (const juce::URL& url);

/** The whole answer as text; empty when the request failed, took longer than requestTimeoutMs,
    the answer was longer than maximumAnswerBytes or the request ended early. */
juce::String readRequestAsString (const juce::URL& url);

/** The answer parsed as XML; null when the request failed, the answer is not XML or it holds a
    document type declaration. */
std::unique_ptr<juce::XmlElement> readRequestAsXml (const juce::URL& url);

/** What a "createAuthToken" answer says: the token, or the service's error text. */
TokenResult readTokenAnswer (const juce::String& answerText);

/** What a "refreshAuthToken" answer says about the token that was sent. */
TokenResult readRefreshAnswer (const juce::String& answerText, const juce::String& token);

/** The status a "STATUS" answer gives; empty for any other answer. */
juce::String readStatusAnswer (const juce::String& answerText);

TokenResult createAuthToken (const juce::String& email, const juce::String& password);
bool isAuthTokenValid (const juce::String& token);
TokenResult refreshAuthToken (const juce::String& token);
bool deleteAuthToken (const juce::String& token);

/** The unread answer holding the account's product list, or null. Like every answer it ends at
    the request's deadline or at maximumAnswerBytes, cut short. */
std::unique_ptr<juce::InputStream> getDownloadableProducts (const juce::String& token);

/** True when a stream to the URL opens. */
bool isURLReachable (const juce::URL& url);

/** True as soon as one of the internet probes answers, trying them in order. */
bool isInternetAvailable();
} // namespace AppRequests
} // namespace velmarine_utilities
