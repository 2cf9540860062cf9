#include "engine/FileTransfer.h"

#include "ApplicationInfo.h"

#include <curl/curl.h>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A transfer runs on libcurl's multi interface, so that waiting for data can be cut short at every
// poll: the framework's own download task neither lets the status be checked before the body is
// written nor returns from a stalled read promptly.
struct CurlTransfer
{
    CurlTransfer()
    {
        static const auto initialised = curl_global_init (CURL_GLOBAL_DEFAULT);
        juce::ignoreUnused (initialised);

        easy = curl_easy_init();
        multi = curl_multi_init();
    }

    ~CurlTransfer()
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle (multi, easy);

        if (easy != nullptr)
            curl_easy_cleanup (easy);

        if (multi != nullptr)
            curl_multi_cleanup (multi);

        curl_slist_free_all (headers);
    }

    static bool isSuccessStatus (long status) { return status >= 200 && status < 300; }

    long getStatus() const
    {
        long status = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    static size_t receive (char* data, size_t size, size_t count, void* userData)
    {
        auto& transfer = *static_cast<CurlTransfer*> (userData);
        const auto bytes = size * count;

        // Taking less than given ends the transfer with an error: an error page is never written.
        if (! isSuccessStatus (transfer.getStatus()) || ! (*transfer.write) (data, bytes))
            return 0;

        transfer.received += (juce::int64) bytes;
        return bytes;
    }

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    const std::function<bool (const void*, size_t)>* write = nullptr;
    juce::int64 received = 0;

    JUCE_DECLARE_NON_COPYABLE (CurlTransfer)
};

constexpr long receiveBufferSize = 512 * 1024;

// The bytes received at moments over the last window, one sample per poll period at most, oldest
// first, so that the speed over the whole window is known at any moment.
class SpeedWindow
{
public:
    SpeedWindow (const TransferTimeouts& timeoutsToUse, double startMs)
        : timeouts (timeoutsToUse)
    {
        samples.push_back ({ startMs, 0 });
    }

    // True once a whole window has passed with fewer bytes than the least speed asks for.
    bool isTooSlow (double nowMs, juce::int64 received)
    {
        if (nowMs - samples.back().ms >= timeouts.pollMs)
            samples.push_back ({ nowMs, received });

        const auto windowStart = nowMs - timeouts.lowSpeedWindowMs;

        while (samples.size() > 1 && samples[1].ms <= windowStart)
            samples.pop_front();

        const auto& oldest = samples.front();
        return timeouts.lowSpeedBytesPerSecond > 0 && oldest.ms <= windowStart
            && (double) (received - oldest.received) * 1000.0
            < (double) timeouts.lowSpeedBytesPerSecond * timeouts.lowSpeedWindowMs;
    }

private:
    struct Sample
    {
        double ms;
        juce::int64 received;
    };

    const TransferTimeouts& timeouts;
    std::deque<Sample> samples;
};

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
    CurlTransfer transfer;

    if (transfer.easy == nullptr || transfer.multi == nullptr)
        return false;

    transfer.write = &write;
    const auto address = url.toString (true);
    auto* easy = transfer.easy;

    curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt (easy, CURLOPT_USERAGENT, ApplicationInfo::userAgent.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) timeouts.connectMs);
    curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) timeouts.totalMs);
    curl_easy_setopt (easy, CURLOPT_BUFFERSIZE, receiveBufferSize);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, CurlTransfer::receive);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, &transfer);

    for (const auto& header : extraHeaders)
        transfer.headers = curl_slist_append (transfer.headers, header.toRawUTF8());

    curl_easy_setopt (easy, CURLOPT_HTTPHEADER, transfer.headers);

    if (curl_multi_add_handle (transfer.multi, easy) != CURLM_OK)
        return false;

    // libcurl's own low-speed limit averages over several seconds; a stall is measured here instead,
    // from the last byte received (or the start).
    auto lastReceivedAt = juce::Time::getMillisecondCounterHiRes();
    juce::int64 lastReceived = 0;
    SpeedWindow speed (timeouts, lastReceivedAt);

    for (;;)
    {
        int running = 0;

        if (curl_multi_perform (transfer.multi, &running) != CURLM_OK)
            return false;

        // An error page's length is no file's length.
        curl_off_t total = -1;

        if (CurlTransfer::isSuccessStatus (transfer.getStatus()))
            curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);

        if (! keepGoing (transfer.received, (juce::int64) total))
            return false;

        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (transfer.received != lastReceived)
        {
            lastReceived = transfer.received;
            lastReceivedAt = now;
        }
        else if (running != 0 && now - lastReceivedAt > timeouts.stallMs)
        {
            return false;
        }

        if (running != 0 && speed.isTooSlow (now, transfer.received))
            return false;

        if (running == 0)
            break;

        if (curl_multi_poll (transfer.multi, nullptr, 0, timeouts.pollMs, nullptr) != CURLM_OK)
            return false;
    }

    int messagesLeft = 0;
    auto result = CURLE_FAILED_INIT;

    while (auto* message = curl_multi_info_read (transfer.multi, &messagesLeft))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;

    return result == CURLE_OK && CurlTransfer::isSuccessStatus (transfer.getStatus());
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
