#include "engine/FileTransfer.h"

#include "ApplicationInfo.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
bool writeAll (int descriptor, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}
} // namespace

bool transferURL (const juce::URL& url, const TransferTimeouts& timeouts,
    const std::function<bool (const void*, size_t)>& write, const TransferProgress& keepGoing,
    const juce::StringArray& extraHeaders)
{
    velmarine_utilities::WebTransfer::Request request;
    request.address = url.toString (true);
    request.headers = extraHeaders;
    request.userAgent = ApplicationInfo::userAgent;
    request.limits = timeouts;

    return velmarine_utilities::WebTransfer::run (request, write, keepGoing).complete;
}

bool transferURLToFile (
    const juce::URL& url, const juce::File& target, const TransferTimeouts& timeouts, const TransferProgress& keepGoing)
{
    // Written with plain system calls: the framework's file stream forces every byte to disk when
    // it closes, which halves the speed of a large download and buys nothing here.
    const int descriptor = open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return false;

    const auto transferred = transferURL (
        url, timeouts, [descriptor] (const void* data, size_t size) { return writeAll (descriptor, data, size); },
        keepGoing);

    return close (descriptor) == 0 && transferred;
}

std::optional<juce::MemoryBlock> fetchURL (
    const juce::URL& url, const TransferTimeouts& timeouts, size_t maximumBytes, const juce::StringArray& extraHeaders)
{
    juce::MemoryOutputStream body;

    const auto fetched = transferURL (
        url, timeouts,
        [&body, maximumBytes] (const void* data, size_t size)
        { return body.getDataSize() + size <= maximumBytes && body.write (data, size); },
        [] (juce::int64, juce::int64) { return ! juce::Thread::currentThreadShouldExit(); }, extraHeaders);

    if (! fetched)
        return std::nullopt;

    return body.getMemoryBlock();
}
