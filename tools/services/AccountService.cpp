#include "AccountService.h"

#include "Routes.h"

namespace velmarine_services
{
namespace
{
constexpr const char* productListRequest = "getDownloadableProducts";
constexpr const char* invalidTokenText = "Invalid token";
constexpr const char* expiredText = "Session expired";

enum class Status
{
    ok = 200,
    malformed = 400,
    unauthorised = 401
};

AccountService::Answer xmlAnswer (const juce::String& rootName,
    std::initializer_list<std::pair<const char*, juce::String>> attributes, Status status = Status::ok)
{
    juce::XmlElement root (rootName);

    for (auto& [name, value] : attributes)
        root.setAttribute (name, value);

    return { (int) status, "text/xml", root.toString() };
}

AccountService::Answer statusAnswer (const juce::String& status)
{
    return xmlAnswer ("STATUS", { { "status", status } });
}

// The product list fails in plain text; every other request with an ERROR document.
AccountService::Answer errorAnswer (const juce::String& request, const juce::String& text, Status status)
{
    if (request == productListRequest)
        return { (int) status, "text/plain", "ERROR=" + text };

    return xmlAnswer ("ERROR", { { "error", text } }, status);
}

juce::StringArray fieldNamesAfterRequest (const juce::String& request)
{
    if (request == "createAuthToken")
        return { "username", "pw" };

    return { "token" };
}
} // namespace

AccountService::AccountService (const Catalogue& catalogueToServe, juce::String base, juce::File sessionsFileToUse)
    : catalogue (catalogueToServe)
    , baseURL (std::move (base))
{
    for (const auto& product : catalogue.products)
        productsByID.emplace (product.id, &product);

    if (sessionsFileToUse == juce::File())
        return;

    const std::lock_guard<std::mutex> guard (lock);
    sessionsFile.emplace (sessionsFileToUse);
    auto stored = sessionsFile->read();
    whySessionsIgnored = stored.whyIgnored;

    for (const auto& session : stored.sessions)
        if (auto* account = catalogue.findAccount (session.email))
            addSession (session.token, account->email, session.expired);

    // Written once in any case: a missing file is made and one that was ignored replaced.
    saveSessions();
}

AccountService::Answer AccountService::answer (const FormFields& fields, const juce::String& authorizationHeader)
{
    const auto credential = juce::String (applicationCredential);
    const auto request = fields.size() > 1 && fields[1].first == "request" ? fields[1].second : juce::String();

    if (fields.empty() || fields[0].first != "Authorization:" || fields[0].second != " Bearer " + credential
        || authorizationHeader != "Bearer " + credential)
        return errorAnswer (request, "Unauthorised application", Status::unauthorised);

    if (! juce::StringArray {
            "createAuthToken", "isAuthTokenValid", "refreshAuthToken", "deleteAuthToken", productListRequest }
              .contains (request))
        return errorAnswer (request, "Unknown request", Status::malformed);

    // The fields after "request" must be exactly these, in this order.
    const auto expected = fieldNamesAfterRequest (request);
    auto wellFormed = fields.size() == (size_t) expected.size() + 2;

    for (int i = 0; wellFormed && i < expected.size(); ++i)
        wellFormed = fields[(size_t) i + 2].first == expected[i];

    if (! wellFormed)
        return errorAnswer (request, "Malformed request", Status::malformed);

    const std::lock_guard<std::mutex> guard (lock);
    return answerWithLock (request, fields);
}

AccountService::Answer AccountService::answerWithLock (const juce::String& request, const FormFields& fields)
{
    if (request == "createAuthToken")
    {
        auto* account = catalogue.findAccount (fields[2].second);

        if (account == nullptr || account->password != fields[3].second)
            return errorAnswer (request, loginFailedText, Status::unauthorised);

        const auto token = newToken();
        addSession (token, account->email);
        saveSessions();
        return xmlAnswer ("TOKEN", { { "token", token } });
    }

    const auto token = fields[2].second;

    if (request == productListRequest)
        return productList (token);

    const auto session = sessions.find (token);
    const auto known = session != sessions.end();

    if (request == "isAuthTokenValid")
        return statusAnswer (known && ! session->second.expired ? "true" : "false");

    if (! known)
        return errorAnswer (request, invalidTokenText, Status::unauthorised);

    if (request == "deleteAuthToken")
    {
        sessions.erase (session);
        saveSessions();
        return statusAnswer ("deleted");
    }

    if (session->second.expired)
        return statusAnswer ("expired");

    if (! std::exchange (refreshNext, false))
        return statusAnswer ("valid");

    const auto replacement = newToken();
    const auto email = session->second.email;
    sessions.erase (session);
    addSession (replacement, email);
    saveSessions();
    return xmlAnswer ("STATUS", { { "status", "refreshed" }, { "token", replacement } });
}

AccountService::Answer AccountService::productList (const juce::String& token)
{
    const auto session = sessions.find (token);

    if (session == sessions.end())
        return errorAnswer (productListRequest, invalidTokenText, Status::unauthorised);

    if (session->second.expired)
        return errorAnswer (productListRequest, expiredText, Status::unauthorised);

    const auto email = session->second.email.toLowerCase();

    if (productListErrors.count (email) > 0)
        return errorAnswer (productListRequest, productListErrors[email], Status::ok);

    auto* account = catalogue.findAccount (email);

    if (account == nullptr)
        return errorAnswer (productListRequest, invalidTokenText, Status::unauthorised);

    juce::XmlElement root ("PRODUCTS");

    // Put in from the last: the framework walks the whole list of children to add one at its end.
    for (auto i = account->productIDs.size(); --i >= 0;)
    {
        auto* product = productsByID.at (account->productIDs[i]);
        auto* element = new juce::XmlElement ("PRODUCT");
        root.prependChildElement (element);
        element->setAttribute ("id", product->id);
        element->setAttribute ("name", product->name);
        element->setAttribute ("version", product->version);
        element->setAttribute ("sizeKB", juce::String (product->sizeKB));
        element->setAttribute ("category", product->category);
        element->setAttribute ("description", product->description);
        element->setAttribute ("thumbnail", Routes::thumbnailURL (baseURL, product->id));

        for (auto& file : product->files)
            element->setAttribute (file.platform, Routes::fileURL (baseURL, file.name));
    }

    return { (int) Status::ok, "text/xml", root.toString() };
}

juce::String AccountService::issueToken (const juce::String& email)
{
    auto* account = catalogue.findAccount (email);
    jassert (account != nullptr);

    const std::lock_guard<std::mutex> guard (lock);
    const auto token = newToken();
    addSession (token, account != nullptr ? account->email : email);
    saveSessions();
    return token;
}

void AccountService::expireToken (const juce::String& token)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto session = sessions.find (token); session != sessions.end())
    {
        session->second.expired = true;
        saveSessions();
    }
}

void AccountService::refreshOnNextRequest()
{
    const std::lock_guard<std::mutex> guard (lock);
    refreshNext = true;
}

void AccountService::setProductListError (const juce::String& email, const juce::String& text)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (text.isEmpty())
        productListErrors.erase (email.toLowerCase());
    else
        productListErrors[email.toLowerCase()] = text;
}

bool AccountService::isTokenValid (const juce::String& token) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto session = sessions.find (token);
    return session != sessions.end() && ! session->second.expired;
}

juce::String AccountService::getSessionsFileProblem() const
{
    const std::lock_guard<std::mutex> guard (lock);
    juce::StringArray problems;

    if (whySessionsIgnored.isNotEmpty())
        problems.add ("The sessions in " + sessionsFile->getFile().getFullPathName()
            + " were ignored: " + whySessionsIgnored + ".");

    if (sessionsUnwritten)
        problems.add ("The sessions cannot be written to " + sessionsFile->getFile().getFullPathName()
            + ": they will not outlast this run.");

    return problems.joinIntoString ("\n");
}

void AccountService::addSession (const juce::String& token, const juce::String& email, bool expired)
{
    if (sessions.size() >= maximumSessions && sessions.count (token) == 0)
        sessions.erase (std::min_element (
            sessions.begin(), sessions.end(), [] (auto& a, auto& b) { return a.second.issued < b.second.issued; }));

    sessions[token] = { email, expired, ++sessionsIssued };
}

void AccountService::saveSessions()
{
    if (! sessionsFile.has_value())
        return;

    std::vector<const std::pair<const juce::String, Session>*> inOrder;

    for (const auto& session : sessions)
        inOrder.push_back (&session);

    std::sort (inOrder.begin(), inOrder.end(), [] (auto* a, auto* b) { return a->second.issued < b->second.issued; });

    std::vector<StoredSession> stored;

    for (const auto* session : inOrder)
        stored.push_back ({ session->first, session->second.email, session->second.expired });

    sessionsUnwritten = ! sessionsFile->write (stored);
}

juce::String AccountService::newToken()
{
    static constexpr const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // From the system's random source: sessions outlast the server in their file, and any user of
    // the machine can reach the loopback port, so a token must not be guessable from the time.
    std::uniform_int_distribution<int> pick (0, (int) std::size (characters) - 2);
    juce::String token;

    for (int i = 0; i < 40; ++i)
        token += characters[pick (randomSource)];

    return token;
}
} // namespace velmarine_services
