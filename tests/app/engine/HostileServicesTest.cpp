#include "CustomerOutcomes.h"
#include "ProductDownloadFixture.h"

#include "engine/ProductImages.h"

#include <future>

// Every fault the local services can inject, against every request the system makes, each cell
// stating what the customer sees and that the request ends within its time-out. The requests go
// through the system's own code: the account client, the rules fetch, the downloader, the picture
// fetch and the internet check.

using velmarine_services::Fault;
using velmarine_services::LocalServices;
using velmarine_utilities::ServiceEndpoints;
namespace AppRequests = velmarine_utilities::AppRequests;

namespace
{
enum class Request
{
    signIn,
    sessionCheck,
    productList,
    rules,
    productFile,
    picture,
    probe,
    count
};

constexpr const char* requestNames[]
    = { "SignIn", "SessionCheck", "ProductList", "Rules", "ProductFile", "Picture", "Probe" };

using namespace CustomerOutcomes;
const juce::String notApplicable;

// Short limits through the transfers' own knobs, so that a stalled fetch fails in seconds. Product
// files keep the production's lack of a total time-out: only their other limits end a transfer.
constexpr TransferTimeouts shortLimits { 2000, 1500, 6000, 100, 1024, 3000 };
constexpr TransferTimeouts shortFileLimits { 2000, 1500, 0, 100, 1024, 3000 };

// The longest each request may take before the cell counts it as hung: its own deadline and a margin.
int hangBoundMs (Request request)
{
    switch (request)
    {
        case Request::signIn:
        case Request::sessionCheck:
        case Request::productList:
            return AppRequests::requestTimeoutMs + velmarine_test::scaledForThisBuild (5000);
        case Request::probe:
            return AppRequests::internetCheckBudgetMs + velmarine_test::scaledForThisBuild (5000);
        case Request::productFile:
            return shortFileLimits.stallMs + shortFileLimits.lowSpeedWindowMs
                + velmarine_test::scaledForThisBuild (8000);
        case Request::rules:
        case Request::picture:
        case Request::count:
            break;
    }

    return shortLimits.totalMs + velmarine_test::scaledForThisBuild (5000);
}

// What a cell reports for a request that was still going at its bound.
juce::String noEndWithin (Request request)
{
    return "no end within " + juce::String (hangBoundMs (request)) + " ms";
}

juce::String routeOf (Request request)
{
    switch (request)
    {
        case Request::rules:
            return ServiceEndpoints::downloadRulesPath;
        case Request::productFile:
            return velmarine_services::Routes::files;
        case Request::picture:
            return velmarine_services::Routes::images;
        case Request::probe:
            return velmarine_services::Routes::probe;
        case Request::signIn:
        case Request::sessionCheck:
        case Request::productList:
        case Request::count:
            break;
    }

    return ServiceEndpoints::accountServicePath;
}

Fault errorPage (int status)
{
    Fault fault;
    fault.status = status;
    fault.body = "<html><body>Service trouble</body></html>";
    return fault;
}

Fault edit (Fault fault, const std::function<void (Fault&)>& change)
{
    change (fault);
    return fault;
}

using MakeFault = std::function<Fault (const LocalServices&, Request)>;

MakeFault always (Fault fault)
{
    return [fault] (const LocalServices&, Request) { return fault; };
}

// A document whose type declares entities nested three levels deep, ten references each, around an
// answer the request would otherwise take.
Fault documentTypeFor (const LocalServices&, Request request)
{
    if (request == Request::signIn)
        return Fault::documentType ("TOKEN", "token", "x", 3, 10);

    if (request == Request::sessionCheck)
        return Fault::documentType ("STATUS", "status", "valid", 3, 10);

    return Fault::documentType ("PRODUCTS", "note", "x", 3, 10);
}

// Sent once, so that the request that follows the redirect is answered as usual. A 307 asks for
// the same method and body again; a 302 lets the client turn a POST into a GET without its body.
MakeFault redirectToOtherHost (int status)
{
    return [status] (const LocalServices& services, Request)
    {
        return edit (
            Fault::redirect (services.getOtherHostBaseURL().toStdString(), status), [] (auto& f) { f.times = 1; });
    };
}

/** One fault and what each request shows the customer under it (empty where it does not apply). */
struct FaultRow
{
    const char* name;
    MakeFault make;
    std::array<juce::String, (size_t) Request::count> seen;
};

const std::vector<FaultRow>& faultTable()
{
    // clang-format off
    static const std::vector<FaultRow> rows {
        //  fault                   sign-in      session check  product list    rules         product file    picture      probe
        { "Status404",       always (errorPage (404)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "Status500",       always (errorPage (500)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "Status503",       always (errorPage (503)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "Silent",          always (edit ({}, [] (auto& f) { f.delayMs = 60000; })),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, offline } },
        { "Throttled",       always (edit ({}, [] (auto& f) { f.bytesPerSecond = 32 * 1024; })),
                                  { signedIn,    sessionKept, productsShown,  servedRules,  downloaded,     picture,     online } },
        { "Chunked",         always (edit ({}, [] (auto& f) { f.length = Fault::Length::chunked; })),
                                  { signedIn,    sessionKept, productsShown,  servedRules,  downloaded,     picture,     online } },
        { "CloseDelimited",  always (edit ({}, [] (auto& f) { f.length = Fault::Length::closeDelimited; })),
                                  { signedIn,    sessionKept, productsShown,  servedRules,  downloaded,     picture,     online } },
        { "Cut",             always (edit ({}, [] (auto& f) { f.cutAfterBytes = 10; })),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        // Without a length the client cannot tell a cut from the end; a product file far short of its
        // listing is taken as cut.
        { "CutWithoutLength", always (edit ({}, [] (auto& f) { f.cutAfterBytes = 10; f.length = Fault::Length::closeDelimited; })),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "Stall",           always (edit ({}, [] (auto& f) { f.stallAfterBytes = 10; })),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "Drip",            always (Fault::drip (500)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "RedirectLoop",    always (Fault::redirect ("")),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, offline } },
        { "RedirectToLocalFile", always (Fault::redirect ("file://")),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, offline } },
        { "Redirect307ToOtherHost", redirectToOtherHost (307),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloaded,     picture,     online } },
        { "Redirect302ToOtherHost", redirectToOtherHost (302),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloaded,     picture,     online } },
        { "ManyHeaderLines", always (Fault::hugeHeaders (1 << 20, 32)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, offline } },
        { "HugeHeaderLine",  always (Fault::hugeHeaders (1 << 20, 1 << 20)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, offline } },
        { "BodyBeyondLength", always (Fault::overrunLength()),
                                  { signedIn,    sessionKept, productsShown,  servedRules,  downloaded,     picture,     online } },
        { "GzipBomb",        always (Fault::compressedBomb()),
                                  { signedIn,    sessionKept, productsShown,  servedRules,  downloaded,     picture,     online } },
        { "GzipBombUnasked", always (Fault::compressedBomb (true)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloaded,     placeholder, online } },
        { "DocumentType",    documentTypeFor,
                                  { loginFailed, loginForm,   productsFailed, notApplicable, notApplicable, notApplicable, notApplicable } },
        { "HugePicture",     always (Fault::picture (20000, 1)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloaded,     placeholder, online } },
        { "EndlessStream",   always (Fault::endlessStream (32 << 20)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
        { "Trickle",         always (Fault::trickle (200, 12000)),
                                  { loginFailed, loginForm,   productsFailed, builtInRules, downloadFailed, placeholder, online } },
    };
    // clang-format on
    return rows;
}

struct Cell
{
    const FaultRow* fault;
    Request request;

    juce::String expected() const { return fault->seen[(size_t) request]; }
};

void PrintTo (const Cell& cell, std::ostream* out)
{
    *out << cell.fault->name << " against " << requestNames[(size_t) cell.request];
}

std::vector<Cell> allCells()
{
    std::vector<Cell> cells;

    for (auto& row : faultTable())
        for (int request = 0; request < (int) Request::count; ++request)
            if (row.seen[(size_t) request].isNotEmpty())
                cells.push_back ({ &row, (Request) request });

    return cells;
}

/** The services answering each request with a fault, the system's endpoints pointed at them. */
class HostileServices : public ProductDownloadFixture, public testing::WithParamInterface<Cell>
{
protected:
    // Runs the request on a thread of its own, so that one that hangs fails the cell rather than
    // the run; the message loop turns meanwhile for what the request posts.
    juce::String within (Request request, std::function<juce::String()> send)
    {
        auto result = std::async (std::launch::async, std::move (send));
        const auto ended = velmarine_test::runMessageLoopUntil ([&]
            { return result.wait_for (std::chrono::seconds (0)) == std::future_status::ready; },
            hangBoundMs (request));

        if (! ended)
        {
            // Releases stalled answers, so that the thread can end.
            services.clearFaults();
            result.wait();
            return noEndWithin (request);
        }

        return result.get();
    }

    juce::String signIn()
    {
        return within (Request::signIn,
            [this]
            {
                const auto result = AppRequests::createAuthToken (account().email, account().password);

                if (result.success && result.tokenOrError.isNotEmpty())
                    return signedIn;

                return result.tokenOrError.isEmpty() ? loginFailed : loginFailed + ": " + result.tokenOrError;
            });
    }

    juce::String checkSession()
    {
        return within (Request::sessionCheck,
            [token = issueToken()] { return AppRequests::refreshAuthToken (token).success ? sessionKept : loginForm; });
    }

    juce::String listProducts()
    {
        return within (Request::productList,
            [token = issueToken()]
            {
                std::promise<juce::String> answer;
                velmarine_utilities::readInputStreamAsync ([token]
                    { return AppRequests::getDownloadableProducts (token); },
                    [&answer] (juce::MemoryBlock& data)
                    { answer.set_value (velmarine_utilities::textFromBytes (data.getData(), data.getSize())); },
                    [] (float) { return true; });

                const auto listed = velmarine_utilities::parseUntrustedXml (answer.get_future().get());
                return listed != nullptr && listed->hasTagName ("PRODUCTS") ? productsShown : productsFailed;
            });
    }

    juce::String fetchRules()
    {
        DownloadBehaviour rules (shortLimits);
        rules.startThread();

        if (! velmarine_test::runMessageLoopUntil (
                [&] { return ! rules.isThreadRunning(); }, hangBoundMs (Request::rules)))
            return noEndWithin (Request::rules);

        // The services' rules run .deb files; the built-in ones do not.
        return rules.matches (DownloadBehaviour::ExtensionRule::run, juce::File ("/tmp/x.deb")) ? servedRules
                                                                                                : builtInRules;
    }

    juce::String downloadProductFile()
    {
        shared->downloader.timeouts = shortFileLimits;
        auto product = addProduct ("CoastlineKit", "kit.content", fileBytes);
        product.setProperty (IDs::sizeKB, fileBytes / 1024, nullptr);

        if (! downloadProduct (shared->downloader, shared->downloadsState, product).wasOk())
            return "not started";

        const auto download = getDownload (product);
        const auto task = getTask (download);
        const auto ended = velmarine_test::runMessageLoopUntil ([&]
            { return task->progress >= 1.0 || download.hasProperty (IDs::error); },
            hangBoundMs (Request::productFile));

        if (! ended)
        {
            task->cancelled = true;
            return noEndWithin (Request::productFile);
        }

        // The completion is handled on the message thread right after the progress reaches 1; a
        // failed download keeps its status and gets an error.
        velmarine_test::runMessageLoopUntil (
            [&] { return download.hasProperty (IDs::error) || download[IDs::status] != DownloadStatus::downloading; });
        return download.hasProperty (IDs::error) ? "error: " + download[IDs::error].toString()
                                                 : download[IDs::status].toString();
    }

    juce::String fetchPicture()
    {
        return within (Request::picture,
            [this]
            {
                velmarine_utilities::TaskRunner runner { {} };
                juce::ValueTree product (IDs::PRODUCT);
                product.setProperty (IDs::thumbnail,
                    velmarine_services::Routes::thumbnailURL (services.getBaseURL(), "TidewaterReverb"), nullptr);

                std::promise<bool> decoded;
                const auto interest = downloadImageFromURL (
                    runner, product, [&decoded] (juce::Image image) { decoded.set_value (image.isValid()); },
                    shortLimits);

                return decoded.get_future().get() ? picture : placeholder;
            });
    }

    juce::String probe()
    {
        return within (Request::probe, [] { return AppRequests::isInternetAvailable() ? online : offline; });
    }

    juce::String send (Request request)
    {
        switch (request)
        {
            case Request::signIn:
                return signIn();
            case Request::sessionCheck:
                return checkSession();
            case Request::productList:
                return listProducts();
            case Request::rules:
                return fetchRules();
            case Request::productFile:
                return downloadProductFile();
            case Request::picture:
                return fetchPicture();
            case Request::probe:
            case Request::count:
                break;
        }

        return probe();
    }

    juce::String issueToken() { return services.getAccountService().issueToken (account().email); }

    const velmarine_services::CatalogueAccount& account() const { return services.getCatalogue().accounts.front(); }

    // Whatever reached the other host name: none of it may carry the password, a token or a
    // credential.
    void expectNoSecretsAtTheOtherHost() const
    {
        const auto otherHost = services.getOtherHostBaseURL().fromFirstOccurrenceOf ("//", false, false);

        for (const auto& request : services.getRequests())
        {
            if (request.getHeader ("Host") != otherHost)
                continue;

            EXPECT_EQ (request.countHeader ("Authorization"), 0) << request.path;

            for (const auto& [name, value] : request.getFormFields())
                EXPECT_FALSE (name == "pw" || name == "token" || name == "Authorization:")
                    << name << " reached " << otherHost;
        }
    }

    // No request of the system asks for compressed answers, so none gets one it would have to inflate.
    void expectNoRequestAsksForCompression() const
    {
        for (const auto& request : services.getRequests())
            EXPECT_EQ (request.countHeader ("Accept-Encoding"), 0) << request.path;
    }

    static constexpr juce::int64 fileBytes = 64 * 1024;

    const velmarine_utilities::ScopedServiceEndpoints endpoints { services.getEndpoints() };
};

TEST_P (HostileServices, CustomerSeesAClearOutcomeInTime)
{
    const auto& cell = GetParam();
    services.clearRequests();
    services.setFault (routeOf (cell.request), cell.fault->make (services, cell.request));

    EXPECT_EQ (send (cell.request), cell.expected());
    expectNoSecretsAtTheOtherHost();
    expectNoRequestAsksForCompression();
}

INSTANTIATE_TEST_SUITE_P (Faults, HostileServices, testing::ValuesIn (allCells()),
    [] (const testing::TestParamInfo<Cell>& named)
    { return std::string (named.param.fault->name) + "_" + requestNames[(size_t) named.param.request]; });
} // namespace
