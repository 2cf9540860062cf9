/*
 * Both functions run one GET through WebTransfer: transferURL builds the request from the URL,
 * extra headers, user agent and limits and reports whether the run completed, and fetchURL uses it
 * to gather the body in memory.
 */
#include "engine/FileTransfer.h"

#include "ApplicationInfo.h"

bool transferURL (const juce::URL& url, const TransferTimeouts& timeouts,
    const std::function<bool (const void*, size_t)>& write, const TransferProgress& keepGoing,
    const juce::StringArray& extraHeaders)
{
    velmarine_utilities::WebTransfer::Request request;
    // The true keeps the URL's parameters in the address sent.
    request.address = url.toString (true);
    request.headers = extraHeaders;
    request.userAgent = ApplicationInfo::userAgent;
    request.limits = timeouts;

    return velmarine_utilities::WebTransfer::run (request, write, keepGoing).complete;
}

std::optional<juce::MemoryBlock> fetchURL (
    const juce::URL& url, const TransferTimeouts& timeouts, size_t maximumBytes, const juce::StringArray& extraHeaders)
{
    juce::MemoryOutputStream body;

    // A block that would take the body past maximumBytes is refused, which ends the transfer
    // unfinished: with 100 allowed and 60 held, a 50-byte block fails.
    const auto fetched = transferURL (
        url, timeouts,
        [&body, maximumBytes] (const void* data, size_t size)
        { return body.getDataSize() + size <= maximumBytes && body.write (data, size); },
        [] (juce::int64, juce::int64) { return ! juce::Thread::currentThreadShouldExit(); }, extraHeaders);

    // Also reached when the thread was asked to stop, so a partial body is never returned.
    if (! fetched)
        return std::nullopt;

    return body.getMemoryBlock();
}
