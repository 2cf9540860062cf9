#include "CustomerOutcomes.h"
#include "ProductDownloadFixture.h"

#include "engine/ProductImages.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

// Addresses come from outside: product files and pictures from the product list, the rules and the
// account service from the endpoints, and any of them from a redirect. Only http and https are
// fetched, whatever the case of the scheme; any other address fails as the caller's fetches fail,
// without a connection and without reading a local file.

using velmarine_services::Fault;
using velmarine_utilities::ScopedServiceEndpoints;
using velmarine_utilities::ServiceEndpoints;
namespace AppRequests = velmarine_utilities::AppRequests;

namespace
{
/** A plain TCP listener on a loopback port that counts the connections made to it and closes each
    at once, so that a client that connected ends soon rather than waiting for an answer. */
class CountingListener
{
public:
    CountingListener()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        if (listening < 0 || bind (listening, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || listen (listening, 16) != 0
            || getsockname (listening, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            return;

        port = ntohs (address.sin_port);
        accepting = std::thread ([this] { acceptUntilStopped(); });
    }

    ~CountingListener()
    {
        stopping = true;

        if (accepting.joinable())
            accepting.join();

        close (listening);
    }

    bool isListening() const noexcept { return port != 0; }

    int getPort() const noexcept { return port; }

    /** "scheme://127.0.0.1:port". */
    juce::String getBaseURL (const juce::String& scheme) const
    {
        return scheme + "://127.0.0.1:" + juce::String (port);
    }

    /** The connections so far, those still waiting to be accepted included. */
    int getConnections()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        acceptWaiting();
        return connections;
    }

private:
    void acceptUntilStopped()
    {
        while (! stopping)
        {
            pollfd waiting { listening, POLLIN, 0 };

            if (poll (&waiting, 1, 50) == 1)
            {
                const std::lock_guard<std::mutex> lock (mutex);
                acceptWaiting();
            }
        }
    }

    void acceptWaiting()
    {
        for (;;)
        {
            const auto peer = accept4 (listening, nullptr, nullptr, SOCK_CLOEXEC);

            if (peer < 0)
                return;

            ++connections;
            close (peer);
        }
    }

    const int listening = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int port = 0;
    std::mutex mutex;
    int connections = 0;
    std::atomic<bool> stopping { false };
    std::thread accepting;
};

enum class Caller
{
    signIn,
    productFile,
    picture,
    rules
};

using namespace CustomerOutcomes;

/** A caller's fetch as the customer meets it. */
struct CallerTraits
{
    const char* name;
    juce::String route; // where the services answer it
    juce::String fetched; // seen when the fetch succeeded
    juce::String failed; // seen when it failed
    std::string localAnswer; // an answer the caller would take from a local file
};

std::string smallPicture()
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 8, 8, true), png);
    return std::string (static_cast<const char*> (png.getData()), png.getDataSize());
}

const CallerTraits& traitsOf (Caller caller)
{
    static const CallerTraits traits[] = {
        { "SignIn", ServiceEndpoints::accountServicePath, signedIn, loginFailed, R"(<TOKEN token="from-a-file"/>)" },
        { "ProductFile", velmarine_services::Routes::files, downloaded, downloadFailed, std::string (8192, 'x') },
        { "Picture", velmarine_services::Routes::images, picture, placeholder, smallPicture() },
        { "Rules", ServiceEndpoints::downloadRulesPath, servedRules, builtInRules, R"({"run": "deb"})" },
    };

    return traits[(int) caller];
}

void PrintTo (Caller caller, std::ostream* out)
{
    *out << traitsOf (caller).name;
}

// Short limits, so that a fetch that connected after all ends in seconds.
constexpr TransferTimeouts shortLimits { 2000, 1500, 6000, 100, 1024, 3000 };
constexpr TransferTimeouts shortFileLimits { 2000, 1500, 0, 100, 1024, 3000 };
const int hangBoundMs = velmarine_test::scaledForThisBuild (20000);

/** The four callers of the transport, sending to addresses of the test's choosing, beside a
    listener that counts the connections made to it. */
class OnlyWebAddresses : public ProductDownloadFixture, public testing::WithParamInterface<Caller>
{
protected:
    OnlyWebAddresses()
    {
        // Served, so that an address the rules may use fetches them.
        services.clearFault (ServiceEndpoints::downloadRulesPath);
        shared->downloader.timeouts = shortFileLimits;
    }

    void SetUp() override { ASSERT_TRUE (listener.isListening()); }

    const CallerTraits& traits() const { return traitsOf (GetParam()); }

    /** The caller's own address at the services, under the scheme as written. */
    juce::String servicesAddress (const juce::String& scheme) const
    {
        const auto base = scheme + services.getBaseURL().fromFirstOccurrenceOf ("://", true, false);

        switch (GetParam())
        {
            case Caller::productFile:
                return services.getFileURL ("kit.content", fileBytes)
                    .toString (true)
                    .replace (services.getBaseURL(), base);
            case Caller::picture:
                return velmarine_services::Routes::thumbnailURL (base, "TidewaterReverb");
            case Caller::signIn:
            case Caller::rules:
                break;
        }

        return base + traits().route;
    }

    /** A file the caller would take as a good answer, its address under the scheme as written. */
    juce::String localFileAddress (const juce::String& scheme) const
    {
        const auto file = localFiles.getChildFile ("kit.content");
        const auto& answer = traits().localAnswer;
        EXPECT_TRUE (file.replaceWithData (answer.data(), answer.size()));
        return scheme + "://" + file.getFullPathName();
    }

    /** What the customer sees once the caller has fetched from the address. */
    juce::String fetchFrom (const juce::String& address)
    {
        switch (GetParam())
        {
            case Caller::signIn:
                return signIn (address);
            case Caller::productFile:
                return downloadProductFile (address);
            case Caller::picture:
                return fetchPicture (address);
            case Caller::rules:
                break;
        }

        return fetchRules (address);
    }

    juce::String signIn (const juce::String& address)
    {
        auto endpoints = services.getEndpoints();
        endpoints.accountService = juce::URL (address);
        const ScopedServiceEndpoints scoped (endpoints);
        const auto& account = services.getCatalogue().accounts.front();

        const auto signIn = velmarine_test::callWithDeadline (
            [email = account.email, password = account.password]
            {
                const auto result = AppRequests::createAuthToken (email, password);
                return result.success ? signedIn : loginFailed;
            },
            hangBoundMs);

        return signIn.value_or ("no end");
    }

    juce::String downloadProductFile (const juce::String& address)
    {
        juce::ValueTree product (IDs::PRODUCT);
        product.setProperty (IDs::id, "Product" + juce::String (products.getNumChildren()), nullptr);
        product.setProperty (IDs::name, "Coastline Kit", nullptr);
        product.setProperty (IDs::version, "1.0.0", nullptr);
        product.setProperty ("linuxURL64", address, nullptr);
        products.appendChild (product, nullptr);

        if (! downloadProduct (shared->downloader, shared->downloadsState, product).wasOk())
            return "not started";

        const auto download = getDownload (product);
        const auto task = getTask (download);

        if (! velmarine_test::runMessageLoopUntil (
                [&] { return task->progress >= 1.0 || download.hasProperty (IDs::error); }, hangBoundMs))
        {
            task->cancelled = true;
            return "no end";
        }

        if (download.hasProperty (IDs::error))
            return "error: " + download[IDs::error].toString();

        // The completion is handled on the message thread right after the progress reaches 1.
        velmarine_test::runMessageLoopUntil ([&] { return download[IDs::status] != DownloadStatus::downloading; });
        return download[IDs::status].toString();
    }

    juce::String fetchPicture (const juce::String& address)
    {
        velmarine_utilities::TaskRunner runner { {} };
        juce::ValueTree product (IDs::PRODUCT);
        product.setProperty (IDs::id, "TidewaterReverb", nullptr);
        product.setProperty (IDs::thumbnail, address, nullptr);

        auto decoded = std::make_shared<std::promise<bool>>();
        auto isPicture = decoded->get_future();
        const auto interest = downloadImageFromURL (
            runner, product, [decoded] (juce::Image image) { decoded->set_value (image.isValid()); }, shortLimits);

        if (isPicture.wait_for (std::chrono::milliseconds (hangBoundMs)) != std::future_status::ready)
            return "no end";

        return isPicture.get() ? picture : placeholder;
    }

    juce::String fetchRules (const juce::String& address)
    {
        auto endpoints = services.getEndpoints();
        endpoints.downloadRules = juce::URL (address);
        const ScopedServiceEndpoints scoped (endpoints);

        DownloadBehaviour rules (shortLimits);
        rules.startThread();

        if (! velmarine_test::runMessageLoopUntil ([&] { return ! rules.isThreadRunning(); }, hangBoundMs))
            return "no end";

        // The served rules run .deb files; the built-in ones do not.
        return rules.matches (DownloadBehaviour::ExtensionRule::run, juce::File ("/x/app.deb")) ? servedRules
                                                                                                : builtInRules;
    }

    static constexpr juce::int64 fileBytes = 64 * 1024;

    CountingListener listener;
    velmarine_test::ScopedTemporaryFolder localFiles;
};

TEST_P (OnlyWebAddresses, OtherSchemesFailWithoutConnecting)
{
    // An address at the listener, under the scheme.
    const auto atListener = [this] (const juce::String& scheme) { return listener.getBaseURL (scheme) + "/_hello"; };

    struct Case
    {
        juce::String address;
        bool fetched;
        int connections;
    };

    // The first two show that a web address is still fetched and that the listener counts what
    // reaches it (it answers nothing, so that fetch fails).
    const Case cases[] = {
        { servicesAddress ("HTTP"), true, 0 },
        { atListener ("http"), false, 1 },
        { atListener ("gopher"), false, 0 },
        { atListener ("GOPHER"), false, 0 },
        { atListener ("dict"), false, 0 },
        { atListener ("rtsp"), false, 0 },
        { atListener ("telnet"), false, 0 },
        { atListener ("smtp"), false, 0 },
        { atListener ("imap"), false, 0 },
        { atListener ("ftp"), false, 0 },
        { atListener ("FTP"), false, 0 },
        // No scheme at all: libcurl would guess one.
        { "127.0.0.1:" + juce::String (listener.getPort()) + "/_hello", false, 0 },
        { localFileAddress ("file"), false, 0 },
        { localFileAddress ("FILE"), false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        const auto before = listener.getConnections();

        EXPECT_EQ (fetchFrom (c.address), c.fetched ? traits().fetched : traits().failed);
        EXPECT_EQ (listener.getConnections() - before, c.connections);
    }
}

TEST_P (OnlyWebAddresses, RedirectsToOtherSchemesFailWithoutConnecting)
{
    struct Case
    {
        juce::String scheme;
        int connections;
    };

    // The first shows that the redirect reaches the listener when its scheme is allowed.
    const Case cases[] = {
        { "http", 1 },
        { "gopher", 0 },
        { "GOPHER", 0 },
        { "dict", 0 },
        { "telnet", 0 },
        { "imap", 0 },
        { "ftp", 0 },
        { "FTP", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scheme);
        services.setFault (traits().route, Fault::redirect (listener.getBaseURL (c.scheme).toStdString()));
        const auto before = listener.getConnections();

        EXPECT_EQ (fetchFrom (servicesAddress ("http")), traits().failed);
        EXPECT_EQ (listener.getConnections() - before, c.connections);
    }
}

INSTANTIATE_TEST_SUITE_P (Callers, OnlyWebAddresses,
    testing::Values (Caller::signIn, Caller::productFile, Caller::picture, Caller::rules),
    [] (const testing::TestParamInfo<Caller>& named) { return std::string (traitsOf (named.param).name); });
} // namespace
