#include <curl/curl.h>
#include <deque>

namespace velmarine_utilities
{
namespace
{
bool isSuccessStatus (long status)
{
    return status >= 200 && status < 300;
}

// Addresses come from outside (a product list, the endpoints, a redirect): any other scheme would
// let them make the client send bytes to whatever service it can reach, or read a local file.
constexpr auto webProtocols = "http,https";

// Checked here as well as by libcurl's protocol options, so that neither alone decides: libcurl
// would also guess a scheme for an address without one.
bool isWebAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://");
}

// The easy and multi handles of one transfer and what its callbacks need.
struct CurlTransfer
{
    CurlTransfer (const WebTransfer::Request& requestToSend, const WebTransfer::Write& writeBody)
        : request (requestToSend)
        , write (writeBody)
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

    long getStatus() const
    {
        long status = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    bool writesBody() const { return request.writesBodyOfAnyStatus || isSuccessStatus (getStatus()); }

    static size_t receive (char* data, size_t size, size_t count, void* userData)
    {
        auto& transfer = *static_cast<CurlTransfer*> (userData);
        const auto bytes = size * count;

        // Taking less than given ends the transfer with an error: an unwanted error page is never written.
        if (! transfer.writesBody() || ! transfer.write (data, bytes))
            return 0;

        transfer.received += (juce::int64) bytes;
        return bytes;
    }

    static size_t sendBody (char* destination, size_t size, size_t count, void* userData)
    {
        auto& transfer = *static_cast<CurlTransfer*> (userData);
        const auto& body = *transfer.request.postBody;
        const auto bytes = std::min (size * count, body.size() - transfer.sent);
        std::memcpy (destination, body.data() + transfer.sent, bytes);
        transfer.sent += bytes;
        return bytes;
    }

    bool setOptions()
    {
        const auto& limits = request.limits;

        // A libcurl that knows no such options fails every request rather than allow every scheme.
        if (! isWebAddress (request.address) || curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, webProtocols) != CURLE_OK
            || curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, webProtocols) != CURLE_OK)
            return false;

        curl_easy_setopt (easy, CURLOPT_URL, request.address.toRawUTF8());
        curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);

        // Ending a transfer while its host name is still being looked up would otherwise wait for
        // libcurl's resolver thread to finish the lookup, for as long as the name server takes,
        // beyond the limits within which the download threads are stopped. With quick exit libcurl
        // leaves that thread behind instead; the thread frees what it holds and ends once its
        // lookup returns, so a program that runs on keeps nothing of it.
        curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, request.maximumRedirects > 0 ? 1L : 0L);
        curl_easy_setopt (easy, CURLOPT_MAXREDIRS, request.maximumRedirects);
        curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) limits.connectMs);
        curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) limits.totalMs);
        curl_easy_setopt (easy, CURLOPT_BUFFERSIZE, receiveBufferSize);
        curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, this);

        if (request.userAgent.isNotEmpty())
            curl_easy_setopt (easy, CURLOPT_USERAGENT, request.userAgent.toRawUTF8());

        // Read out once, with no way back: a redirect that would send it again (307, 308) fails
        // instead, so a form never reaches an address it was not meant for.
        if (request.postBody.has_value())
        {
            curl_easy_setopt (easy, CURLOPT_POST, 1L);
            curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) request.postBody->size());
            curl_easy_setopt (easy, CURLOPT_READFUNCTION, sendBody);
            curl_easy_setopt (easy, CURLOPT_READDATA, this);
        }
        else
        {
            curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L);
        }

        for (const auto& header : request.headers)
        {
            auto* appended = curl_slist_append (headers, header.toRawUTF8());

            if (appended == nullptr)
                return false;

            headers = appended;
        }

        curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headers);
        return curl_multi_add_handle (multi, easy) == CURLM_OK;
    }

    static constexpr long receiveBufferSize = 512 * 1024;

    const WebTransfer::Request& request;
    const WebTransfer::Write& write;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    juce::int64 received = 0;
    size_t sent = 0;

    JUCE_DECLARE_NON_COPYABLE (CurlTransfer)
};

// The bytes received at moments over the last window, one sample per poll period at most, oldest
// first, so that the speed over the whole window is known at any moment.
class SpeedWindow
{
public:
    SpeedWindow (const WebTransfer::Limits& limitsToUse, double startMs)
        : limits (limitsToUse)
    {
        samples.push_back ({ startMs, 0 });
    }

    // True once a whole window has passed with fewer bytes than the least speed asks for.
    bool isTooSlow (double nowMs, juce::int64 received)
    {
        if (nowMs - samples.back().ms >= limits.pollMs)
            samples.push_back ({ nowMs, received });

        const auto windowStart = nowMs - limits.lowSpeedWindowMs;

        while (samples.size() > 1 && samples[1].ms <= windowStart)
            samples.pop_front();

        const auto& oldest = samples.front();
        return limits.lowSpeedBytesPerSecond > 0 && oldest.ms <= windowStart
            && (double) (received - oldest.received) * 1000.0
            < (double) limits.lowSpeedBytesPerSecond * limits.lowSpeedWindowMs;
    }

private:
    struct Sample
    {
        double ms;
        juce::int64 received;
    };

    const WebTransfer::Limits& limits;
    std::deque<Sample> samples;
};

// Runs an added transfer until it ends; false when a limit or keepGoing stopped it first.
bool runToEnd (CurlTransfer& transfer, const WebTransfer::KeepGoing& keepGoing)
{
    const auto& limits = transfer.request.limits;

    // libcurl's own low-speed limit averages over several seconds; a stall is measured here instead,
    // from the last byte received (or the start).
    auto lastReceivedAt = juce::Time::getMillisecondCounterHiRes();
    juce::int64 lastReceived = 0;
    SpeedWindow speed (limits, lastReceivedAt);

    for (;;)
    {
        int running = 0;

        if (curl_multi_perform (transfer.multi, &running) != CURLM_OK)
            return false;

        // An error page's length is no body's length.
        curl_off_t total = -1;

        if (isSuccessStatus (transfer.getStatus()))
            curl_easy_getinfo (transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);

        if (! keepGoing (transfer.received, (juce::int64) total))
            return false;

        if (running == 0)
            return true;

        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (transfer.received != lastReceived)
        {
            lastReceived = transfer.received;
            lastReceivedAt = now;
        }
        else if (now - lastReceivedAt > limits.stallMs)
        {
            return false;
        }

        if (speed.isTooSlow (now, transfer.received))
            return false;

        if (curl_multi_poll (transfer.multi, nullptr, 0, limits.pollMs, nullptr) != CURLM_OK)
            return false;
    }
}
} // namespace

WebTransfer::Outcome WebTransfer::run (const Request& request, const Write& write, const KeepGoing& keepGoing)
{
    CurlTransfer transfer (request, write);

    if (transfer.easy == nullptr || transfer.multi == nullptr || ! transfer.setOptions())
        return {};

    const auto ended = runToEnd (transfer, keepGoing);
    auto result = CURLE_FAILED_INIT;
    int messagesLeft = 0;

    while (auto* message = curl_multi_info_read (transfer.multi, &messagesLeft))
        if (message->msg == CURLMSG_DONE && message->easy_handle == transfer.easy)
            result = message->data.result;

    const auto status = transfer.getStatus();
    return { ended && result == CURLE_OK && transfer.writesBody(), status };
}

juce::String WebTransfer::getLibraryUserAgent()
{
    return "curl/" + juce::String (curl_version_info (CURLVERSION_NOW)->version);
}
} // namespace velmarine_utilities
