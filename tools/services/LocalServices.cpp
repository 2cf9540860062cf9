#include "LocalServices.h"

#include "GeneratedContent.h"
#include "Routes.h"
#include "Thumbnails.h"

#include <fcntl.h>
#include <httplib.h>
#include <zlib.h>

namespace velmarine_services
{
namespace
{
constexpr const char* host = "127.0.0.1";
constexpr size_t chunkSize = 64 * 1024;

// Enough for stalled and throttled transfers to run beside the ordinary requests.
constexpr size_t serverThreads = 32;

// The body of an answer: its length and how to read any stretch of it.
struct Body
{
    juce::int64 length = 0;
    std::function<void (juce::int64 offset, char* dest, size_t numBytes)> read;

    static Body text (std::string bytes)
    {
        auto shared = std::make_shared<const std::string> (std::move (bytes));
        return { (juce::int64) shared->size(), [shared] (auto offset, auto* dest, auto numBytes) {
                    std::memcpy (dest, shared->data() + offset, numBytes);
                } };
    }

    static Body generated (const juce::String& fileName, juce::int64 size)
    {
        return { size, [fileName] (auto offset, auto* dest, auto numBytes) {
                    GeneratedContent::fill (fileName, offset, dest, numBytes);
                } };
    }

    static Body withWhitespaceBefore (juce::int64 whitespace, Body body)
    {
        return { whitespace + body.length,
            [whitespace, body] (auto offset, auto* dest, auto numBytes)
            {
                const auto spaces
                    = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) numBytes, whitespace - offset);
                std::memset (dest, ' ', spaces);

                if (spaces < numBytes)
                    body.read (offset + (juce::int64) spaces - whitespace, dest + spaces, numBytes - spaces);
            } };
    }

    static Body gzipBomb()
    {
        const auto& bomb = Fault::getGzipBomb();
        return { (juce::int64) bomb.getSize(), [&bomb] (auto offset, auto* dest, auto numBytes) {
                    std::memcpy (dest, static_cast<const char*> (bomb.getData()) + offset, numBytes);
                } };
    }

    static Body repeated (Body body)
    {
        if (body.length == 0)
            body = text (" ");

        return { std::numeric_limits<juce::int64>::max(),
            [body] (auto offset, auto* dest, auto numBytes)
            {
                while (numBytes > 0)
                {
                    const auto within = offset % body.length;
                    const auto part = (size_t) std::min ((juce::int64) numBytes, body.length - within);
                    body.read (within, dest, part);
                    offset += (juce::int64) part;
                    dest += part;
                    numBytes -= part;
                }
            } };
    }
};

RecordedRequest record (const httplib::Request& request)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = juce::String::fromUTF8 (request.path.data(), (int) request.path.size());
    recorded.query = juce::String (request.target).fromFirstOccurrenceOf ("?", false, false);
    recorded.body = request.body;

    // The server adds the peers' addresses as headers of its own; they were not sent.
    static const juce::StringArray addedByServer { "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT" };

    for (auto& [name, value] : request.headers)
        if (! addedByServer.contains (name))
            recorded.headers.emplace_back (name, value);

    return recorded;
}

// A loopback port that is bound but never listened on, so that connections to it are refused and
// no other server can take it meanwhile.
class RefusingPort
{
public:
    RefusingPort()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        auto length = (socklen_t) sizeof (address);

        if (handle >= 0 && ::bind (handle, (sockaddr*) &address, length) == 0
            && ::getsockname (handle, (sockaddr*) &address, &length) == 0)
            port = ntohs (address.sin_port);
    }

    ~RefusingPort()
    {
        if (handle >= 0)
            ::close (handle);
    }

    const int handle = ::socket (AF_INET, SOCK_STREAM, 0);
    int port = 0;

    JUCE_DECLARE_NON_COPYABLE (RefusingPort)
};

/** Why the loopback port cannot be bound now (an errno value), or 0 when it can: the library's
    server only says that it could not. */
int whyCannotBind (int port)
{
    const int handle = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (handle < 0)
        return errno;

    // As the server binds, so that a port only lingering after an earlier server counts as free.
    int yes = 1;
    setsockopt (handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = htons ((uint16_t) port);
    const auto error = ::bind (handle, (sockaddr*) &address, sizeof (address)) == 0 ? 0 : errno;
    ::close (handle);
    return error;
}

/** The library's server, stopped without its stop(), which closes the listening socket's number
    again when the library has already closed it itself (it does when accepting fails) and the
    number may be another file's by then. Here the library alone closes the socket it listened on;
    serving is ended through a descriptor of our own for the same socket, and a port bound and then
    not served is let go at once. */
struct HttpServer : httplib::Server
{
    /** Before serve(): false when no descriptor is left to end serving with. */
    bool prepareToServe()
    {
        ender = fcntl (svr_sock_, F_DUPFD_CLOEXEC, 0);
        return ender >= 0;
    }

    /** Serves on this thread until stopServing(). */
    void serve()
    {
        listen_after_bind();
        svr_sock_ = INVALID_SOCKET;

        // Once the library has closed its descriptor, the socket would listen on through ours.
        const std::lock_guard<std::mutex> guard (enderLock);
        ::close (std::exchange (ender, -1));
    }

    /** Ends serve() soon, from another thread: accepting fails on a socket shut down, and the
        library then closes it and returns. */
    void stopServing()
    {
        const std::lock_guard<std::mutex> guard (enderLock);

        if (ender >= 0)
            ::shutdown (ender, SHUT_RDWR);
    }

    /** Lets go of a port that was bound and is not to be served. */
    void closeUnserved()
    {
        if (const auto handle = svr_sock_.exchange (INVALID_SOCKET); handle != INVALID_SOCKET)
            ::close (handle);
    }

    ~HttpServer() override
    {
        closeUnserved();

        if (ender >= 0)
            ::close (ender);
    }

private:
    std::mutex enderLock;
    int ender = -1;
};
} // namespace

struct LocalServices::Server
{
    Server (Catalogue catalogueToServe, int requestedPort, const juce::File& sessionsFile)
        : catalogue (std::move (catalogueToServe))
        , thumbnails (catalogue)
        , downloadRules (catalogue.downloadRules)
    {
        http.new_task_queue = [] { return new httplib::ThreadPool (serverThreads); };
        // One request per connection and a short wait for it, so that stopping never waits
        // for idle connections.
        http.set_keep_alive_max_count (1);
        http.set_keep_alive_timeout (1);
        // Headers and body go out in separate writes; without this each answer waits for a delayed ACK.
        http.set_tcp_nodelay (true);
        // The library's default shares the port with any server of the same user that asks for it
        // (SO_REUSEPORT), which then takes every other connection: a port already served must be
        // refused. Reusing the address only lets a restart bind while old connections linger.
        http.set_socket_options (
            [] (socket_t handle)
            {
                int yes = 1;
                setsockopt (handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
            });

        // The sessions file is checked first, and claimed only once the port is bound: a start on
        // a port another server holds must leave the file to that server.
        accounts = std::make_unique<AccountService> (catalogue, juce::String(), sessionsFile);

        if (accounts->getSessionsFileRefusal().isNotEmpty() || ! bind (requestedPort))
            return;

        const auto claimed = accounts->claimSessionsFile();

        if (! claimed || ! http.prepareToServe())
        {
            // The bound port is let go at once, not when these services go.
            bindError = claimed ? errno : 0;
            port = -1;
            http.closeUnserved();
            return;
        }

        baseURL = "http://" + juce::String (host) + ":" + juce::String (port);
        accounts->setBaseURL (baseURL);
        addRoutes();

        listener = std::thread ([this] { http.serve(); });
    }

    /** Binds the port (any free one for 0); false, with the reason in bindError, when it cannot. */
    bool bind (int requestedPort)
    {
        // The reason is learnt by binding again; a port let go meanwhile is tried again.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            port = requestedPort != 0 ? (http.bind_to_port (host, requestedPort) ? requestedPort : -1)
                                      : http.bind_to_any_port (host);

            if (port > 0)
                return true;

            if ((bindError = whyCannotBind (requestedPort)) != 0)
                return false;
        }

        bindError = unknownBindError;
        return false;
    }

    ~Server()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            stopping = true;
        }

        changed.notify_all();
        http.stopServing();

        if (listener.joinable())
            listener.join();
    }

    void addRoutes()
    {
        using velmarine_utilities::ServiceEndpoints;

        http.Post (ServiceEndpoints::accountServicePath,
            [this] (const httplib::Request& request, httplib::Response& response)
            {
                const auto answer = accounts->answer (
                    RecordedRequest::parseForm (request.body), request.get_header_value ("Authorization"));
                send (request, response, answer.status, answer.contentType.toStdString(),
                    Body::text (answer.body.toStdString()));
            });

        http.Get (ServiceEndpoints::downloadRulesPath,
            [this] (const httplib::Request& request, httplib::Response& response)
            {
                if (request.get_header_value ("Authorization") != "Bearer " + std::string (rulesToken))
                    return send (request, response, 401, "text/plain", Body::text ("Unauthorised"));

                send (request, response, 200, "application/json", Body::text (getDownloadRules().toStdString()));
            });

        http.Get (Routes::identity,
            [this] (const httplib::Request& request, httplib::Response& response)
            { send (request, response, 200, "text/plain", Body::text (Routes::identityText)); });

        http.Get (std::string (Routes::files) + "(.+)",
            [this] (const httplib::Request& request, httplib::Response& response)
            {
                const auto name = juce::String::fromUTF8 (request.matches[1].str().c_str());
                auto size = catalogue.findFileSize (name);

                if (request.has_param ("size"))
                    size = juce::String (request.get_param_value ("size")).getLargeIntValue();

                if (! size.has_value() || *size < 0)
                    return notFound (request, response);

                send (request, response, 200, "application/octet-stream", Body::generated (name, *size));
            });

        http.Get (std::string (Routes::images) + R"(([^/]+)\.png)",
            [this] (const httplib::Request& request, httplib::Response& response)
            {
                auto* png = thumbnails.find (juce::String::fromUTF8 (request.matches[1].str().c_str()));

                if (png == nullptr)
                    return notFound (request, response);

                send (request, response, 200, "image/png",
                    Body::text (std::string (static_cast<const char*> (png->getData()), png->getSize())));
            });

        http.Get (std::string (Routes::probe) + "[1-6]",
            [this] (const httplib::Request& request, httplib::Response& response)
            { send (request, response, 200, "text/plain", Body::text ("OK")); });

        // Last, so that every other request is recorded too.
        const auto anyOther
            = [this] (const httplib::Request& request, httplib::Response& response) { notFound (request, response); };
        http.Get (".*", anyOther);
        http.Post (".*", anyOther);
    }

    void notFound (const httplib::Request& request, httplib::Response& response)
    {
        send (request, response, 404, "text/plain", Body::text ("Not found"));
    }

    // Every answer goes out here: the request is recorded, then the route's fault, if any, spoils
    // the answer.
    void send (const httplib::Request& request, httplib::Response& response, int status, const std::string& contentType,
        Body body)
    {
        auto [fault, faultsInForce] = takeFault (record (request));

        if (fault.delayMs > 0)
            waitUntil (std::chrono::steady_clock::now() + std::chrono::milliseconds (fault.delayMs));

        response.status = fault.status != 0 ? fault.status : fault.redirectBase.has_value() ? 302 : status;

        if (fault.redirectBase.has_value())
            response.set_header ("Location", *fault.redirectBase + request.target);

        addPaddingHeaders (response, fault);

        if (fault.body.has_value())
            body = Body::text (*fault.body);

        if (fault.gzipBomb && (fault.evenUnasked || acceptsGzip (request)))
        {
            response.set_header ("Content-Encoding", "gzip");
            body = Body::gzipBomb();
        }

        if (fault.whitespaceBefore > 0)
            body = Body::withWhitespaceBefore (fault.whitespaceBefore, std::move (body));

        if (fault.overrunsLength)
            response.set_header ("Content-Length", std::to_string (body.length));

        if (fault.endless || fault.overrunsLength)
            body = Body::repeated (std::move (body));

        const auto streamed = fault.cutAfterBytes || fault.stallAfterBytes || fault.bytesPerSecond > 0
            || fault.dripIntervalMs > 0 || fault.endless || fault.overrunsLength;

        if (fault.length == Fault::Length::announced && body.length == 0 && ! streamed)
            return response.set_content ("", contentType);

        // The overrun's own Content-Length must not be replaced by the server's.
        const auto length = fault.overrunsLength                        ? Fault::Length::closeDelimited
            : fault.endless && fault.length == Fault::Length::announced ? Fault::Length::chunked
                                                                        : fault.length;
        auto transfer = std::make_shared<Transfer> (*this, std::move (body), std::move (fault), faultsInForce);

        if (length == Fault::Length::announced)
            return response.set_content_provider ((size_t) transfer->body.length, contentType,
                [transfer] (size_t offset, size_t, httplib::DataSink& sink)
                { return transfer->sendFrom ((juce::int64) offset, sink); });

        const auto provider = [transfer] (size_t offset, httplib::DataSink& sink)
        {
            if ((juce::int64) offset < transfer->body.length)
                return transfer->sendFrom ((juce::int64) offset, sink);

            sink.done();
            return true;
        };

        if (length == Fault::Length::chunked)
            response.set_chunked_content_provider (contentType, provider);
        else
            response.set_content_provider (contentType, provider);
    }

    static bool acceptsGzip (const httplib::Request& request)
    {
        return juce::String (request.get_header_value ("Accept-Encoding")).containsIgnoreCase ("gzip");
    }

    static void addPaddingHeaders (httplib::Response& response, const Fault& fault)
    {
        for (int line = 0; line < fault.paddingHeaderLines; ++line)
        {
            // "X-Padding-<n>: " and the closing CRLF count towards the line's bytes.
            const auto name = "X-Padding-" + std::to_string (line);
            const auto valueBytes = std::max (1, fault.paddingHeaderLineBytes - (int) name.size() - 4);
            response.set_header (name, std::string ((size_t) valueBytes, 'p'));
        }
    }

    // One answer's body on its way out, spoilt by its fault's streaming fields.
    struct Transfer
    {
        Transfer (Server& s, Body b, Fault f, uint64_t generation)
            : server (s)
            , body (std::move (b))
            , fault (std::move (f))
            , faultsAtStart (generation)
        {
        }

        // Sends the next stretch from offset on; false closes the connection.
        bool sendFrom (juce::int64 offset, httplib::DataSink& sink)
        {
            auto numBytes = std::min ((juce::int64) chunkSize, body.length - offset);

            if (fault.cutAfterBytes.has_value())
            {
                if (offset >= *fault.cutAfterBytes)
                    return false;

                numBytes = std::min (numBytes, *fault.cutAfterBytes - offset);
            }

            if (fault.stallAfterBytes.has_value())
            {
                if (offset >= *fault.stallAfterBytes)
                {
                    if (! server.waitWhileStalled (faultsAtStart, sink))
                        return false;

                    fault.stallAfterBytes.reset();
                }
                else
                {
                    numBytes = std::min (numBytes, *fault.stallAfterBytes - offset);
                }
            }

            if (fault.dripIntervalMs > 0)
            {
                numBytes = std::min (numBytes, (juce::int64) 1);

                if (! server.waitUntil (started + std::chrono::milliseconds (offset * fault.dripIntervalMs)))
                    return false;
            }
            else if (fault.bytesPerSecond > 0)
            {
                // Small slices at a steady pace, so that the rate holds over any stretch of time.
                numBytes = std::min (numBytes, std::max ((juce::int64) 1, fault.bytesPerSecond / 20));
                const auto due
                    = started + std::chrono::microseconds ((offset + numBytes) * 1000000 / fault.bytesPerSecond);

                if (! server.waitUntil (due))
                    return false;
            }

            buffer.resize ((size_t) numBytes);
            body.read (offset, buffer.data(), buffer.size());
            return sink.write (buffer.data(), buffer.size());
        }

        Server& server;
        Body body;
        Fault fault;
        const uint64_t faultsAtStart;
        const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        std::vector<char> buffer;
    };

    // The fault for the request, and which faults were in force.
    std::pair<Fault, uint64_t> takeFault (RecordedRequest recorded)
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto match = faults.end();

        for (auto candidate = faults.begin(); candidate != faults.end(); ++candidate)
            if (recorded.path.startsWith (candidate->first)
                && (match == faults.end() || candidate->first.length() > match->first.length()))
                match = candidate;

        requests.push_back (std::move (recorded));

        if (match == faults.end())
            return { {}, faultGeneration };

        const auto fault = match->second;

        if (match->second.times > 0 && --match->second.times == 0)
            faults.erase (match);

        return { fault, faultGeneration };
    }

    // False when the server stops first.
    bool waitUntil (std::chrono::steady_clock::time_point due)
    {
        std::unique_lock<std::mutex> guard (lock);
        return ! changed.wait_until (guard, due, [this] { return stopping; });
    }

    // Waits until the faults change; false when the server stops or the client has gone first.
    bool waitWhileStalled (uint64_t generation, httplib::DataSink& sink)
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> guard (lock);

                if (changed.wait_for (guard, std::chrono::milliseconds (50),
                        [&] { return stopping || faultGeneration != generation; }))
                    return ! stopping;
            }

            if (! sink.is_writable())
                return false;
        }
    }

    void changeFaults (const std::function<void()>& change)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            change();
            ++faultGeneration;
        }

        changed.notify_all();
    }

    juce::String getDownloadRules()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return downloadRules;
    }

    const Catalogue catalogue;
    const Thumbnails thumbnails;
    std::unique_ptr<AccountService> accounts;
    int port = 0;
    int bindError = 0;
    juce::String baseURL;
    const RefusingPort refusingPort;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    uint64_t faultGeneration = 0;
    std::map<juce::String, Fault> faults;
    juce::String downloadRules;
    std::vector<RecordedRequest> requests;

    HttpServer http;
    std::thread listener;
};

//==============================================================================
Fault Fault::documentType (
    const std::string& root, const std::string& attribute, const std::string& value, int levels, int referencesPerLevel)
{
    std::string declarations = "<!ENTITY e0 \"" + value + "\">";

    for (int level = 1; level < levels; ++level)
    {
        std::string references;

        for (int i = 0; i < referencesPerLevel; ++i)
            references += "&e" + std::to_string (level - 1) + ";";

        declarations += "<!ENTITY e" + std::to_string (level) + " \"" + references + "\">";
    }

    Fault fault;
    fault.body = "<!DOCTYPE " + root + " [" + declarations + "]><" + root + " " + attribute + "=\"&e"
        + std::to_string (levels - 1) + ";\"/>";
    return fault;
}

Fault Fault::trickle (juce::int64 bytesPerSecond, juce::int64 whitespaceBytes)
{
    Fault fault;
    fault.bytesPerSecond = bytesPerSecond;
    fault.whitespaceBefore = whitespaceBytes;
    return fault;
}

Fault Fault::endlessStream (juce::int64 bytesPerSecond)
{
    Fault fault;
    fault.endless = true;
    fault.bytesPerSecond = bytesPerSecond;
    return fault;
}

Fault Fault::drip (int intervalMs)
{
    Fault fault;
    fault.dripIntervalMs = intervalMs;
    return fault;
}

Fault Fault::picture (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);

    Fault fault;
    fault.body = std::string (static_cast<const char*> (png.getData()), png.getDataSize());
    return fault;
}

Fault Fault::redirect (const std::string& toBaseURL, int status)
{
    Fault fault;
    fault.redirectBase = toBaseURL;
    fault.status = status;
    return fault;
}

Fault Fault::hugeHeaders (juce::int64 totalBytes, int lineBytes)
{
    Fault fault;
    fault.paddingHeaderLines = (int) ((totalBytes + lineBytes - 1) / lineBytes);
    fault.paddingHeaderLineBytes = lineBytes;
    return fault;
}

Fault Fault::overrunLength()
{
    Fault fault;
    fault.overrunsLength = true;
    return fault;
}

Fault Fault::compressedBomb (bool sendEvenUnasked)
{
    Fault fault;
    fault.gzipBomb = true;
    fault.evenUnasked = sendEvenUnasked;
    return fault;
}

const juce::MemoryBlock& Fault::getGzipBomb()
{
    // After a full flush the compressor starts afresh, so every megabyte of zeros compresses to the
    // same bytes: one megabyte is compressed and its bytes repeated, with the trailer (the zeros'
    // checksum and length) written here. The inflated body is never made.
    static const juce::MemoryBlock bomb = []
    {
        constexpr uInt pieceBytes = 1 << 20;
        const std::vector<Bytef> zeros (pieceBytes);
        std::vector<Bytef> out (pieceBytes);
        z_stream stream {};
        deflateInit2 (&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);

        const auto compress = [&] (uInt numBytes, int flush)
        {
            stream.next_in = const_cast<Bytef*> (zeros.data());
            stream.avail_in = numBytes;
            stream.next_out = out.data();
            stream.avail_out = (uInt) out.size();
            deflate (&stream, flush);
            return std::vector<Bytef> (out.data(), stream.next_out);
        };

        const auto headerAndPiece = compress (pieceBytes, Z_FULL_FLUSH);
        const auto piece = compress (pieceBytes, Z_FULL_FLUSH);
        auto finish = compress (0, Z_FINISH);
        deflateEnd (&stream);

        const auto pieceCRC = crc32 (0, zeros.data(), pieceBytes);
        uLong crc = 0;
        juce::MemoryOutputStream gzip;
        gzip.write (headerAndPiece.data(), headerAndPiece.size());

        for (juce::int64 written = 0; written < gzipBombBytes; written += pieceBytes)
        {
            if (written > 0)
                gzip.write (piece.data(), piece.size());

            crc = crc32_combine (crc, pieceCRC, pieceBytes);
        }

        // The last eight bytes are the checksum and the length modulo 2^32, both little-endian.
        finish.resize (finish.size() - 8);
        gzip.write (finish.data(), finish.size());
        gzip.writeInt ((int) (juce::uint32) crc);
        gzip.writeInt ((int) (juce::uint32) gzipBombBytes);
        return gzip.getMemoryBlock();
    }();

    return bomb;
}

//==============================================================================
LocalServices::LocalServices (Catalogue catalogue, int port, juce::File sessionsFile)
    : server (std::make_unique<Server> (std::move (catalogue), port, sessionsFile))
{
}

LocalServices::~LocalServices() = default;

bool LocalServices::isRunning() const noexcept
{
    return server->port > 0;
}

int LocalServices::getBindError() const noexcept
{
    return server->bindError;
}

int LocalServices::getPort() const noexcept
{
    return std::max (0, server->port);
}

juce::String LocalServices::getBaseURL() const
{
    return server->baseURL;
}

velmarine_utilities::ServiceEndpoints LocalServices::getEndpoints() const
{
    return velmarine_utilities::ServiceEndpoints::forBaseURL (getBaseURL());
}

juce::String LocalServices::getRefusedBaseURL() const
{
    return "http://" + juce::String (host) + ":" + juce::String (server->refusingPort.port);
}

juce::String LocalServices::getOtherHostBaseURL() const
{
    return "http://localhost:" + juce::String (getPort());
}

juce::URL LocalServices::getFileURL (const juce::String& fileName, juce::int64 size) const
{
    juce::URL url (getBaseURL() + Routes::files + juce::URL::addEscapeChars (fileName, false));
    return size >= 0 ? url.withParameter ("size", juce::String (size)) : url;
}

const Catalogue& LocalServices::getCatalogue() const noexcept
{
    return server->catalogue;
}

AccountService& LocalServices::getAccountService() noexcept
{
    return *server->accounts;
}

void LocalServices::setDownloadRules (const juce::String& json)
{
    const std::lock_guard<std::mutex> guard (server->lock);
    server->downloadRules = json;
}

void LocalServices::setFault (const juce::String& pathOrPrefix, const Fault& fault)
{
    server->changeFaults ([&] { server->faults[pathOrPrefix] = fault; });
}

void LocalServices::clearFault (const juce::String& pathOrPrefix)
{
    server->changeFaults ([&] { server->faults.erase (pathOrPrefix); });
}

void LocalServices::clearFaults()
{
    server->changeFaults ([&] { server->faults.clear(); });
}

std::vector<RecordedRequest> LocalServices::getRequests() const
{
    const std::lock_guard<std::mutex> guard (server->lock);
    return server->requests;
}

void LocalServices::clearRequests()
{
    const std::lock_guard<std::mutex> guard (server->lock);
    server->requests.clear();
}
} // namespace velmarine_services
