/*
 * Answers the account requests of a local service, each given as ordered form fields, with XML or
 * plain-text bodies and HTTP status codes. Sessions live in a token-keyed map and may be kept in a
 * sessions file. The constructor only checks that file. claimSessionsFile, called once the port is
 * bound, locks it, reads it again and loads its sessions, and every later change to the sessions
 * is saved. answer validates the credential, the request name and the field names without the
 * mutex, then hands over to answerWithLock. The remaining setters change behaviour for later
 * requests under the same mutex.
 */
#include "AccountService.h"

#include "Routes.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmarine_services
{
namespace
{
constexpr const char* productListRequest = "getDownloadableProducts";
constexpr const char* invalidTokenText = "Invalid token";
constexpr const char* expiredText = "Session expired";
constexpr const char* noTokenText = "No session token can be made";

// The values are the HTTP status codes sent with each answer.
enum class Status
{
    ok = 200,
    malformed = 400,
    unauthorised = 401,
    failed = 500
};

// Builds one root element with the given attributes and serialises it as the answer body.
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

// The field names that must follow "request": createAuthToken takes a username and a password, and
// every other known request takes a token.
juce::StringArray fieldNamesAfterRequest (const juce::String& request)
{
    if (request == "createAuthToken")
        return { "username", "pw" };

    return { "token" };
}

/** Fills the buffer from the kernel's random source, going on after interrupted and short reads;
    false when the source fails. */
bool fillFromKernel (unsigned char* data, size_t size)
{
    // getrandom may fill less than asked, so the pointer and the count advance by what it returned
    // until nothing is left.
    while (size > 0)
    {
        const auto got = getrandom (data, size, 0);

        if (got < 0 && errno == EINTR)
            continue;

        // Zero is treated as failure as well, which keeps the loop from spinning when nothing is
        // returned.
        if (got <= 0)
            return false;

        data += got;
        size -= (size_t) got;
    }

    return true;
}

/** A new session token, or nothing when the kernel's random source fails: sessions outlast the
    server in their file and any user of the machine can reach the loopback port, so a token must
    not be guessable, and no weaker source stands in. */
std::optional<juce::String> newToken()
{
    static constexpr const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 62 characters, since the array's terminating zero is left out of the count.
    constexpr auto count = (unsigned) std::size (characters) - 1;
    constexpr int tokenLength = 40;
    juce::String token;

    while (token.length() < tokenLength)
    {
        // 256 / 62 * 62 is 248, so only bytes below 248 are used. For example byte 200 picks
        // characters[200 % 62], which is 'O', while byte 250 is skipped. A batch of 64 bytes
        // usually gives the 40 characters needed, and another batch is drawn when it does not.
        unsigned char bytes[64];

        if (! fillFromKernel (bytes, sizeof (bytes)))
            return std::nullopt;

        // Bytes past the last whole multiple of the count are dropped, so that every character is
        // as likely as any other.
        for (const auto byte : bytes)
            if (byte < 256 / count * count && token.length() < tokenLength)
                token += characters[byte % count];
    }

    return token;
}

juce::String refusalText (const SessionsFile& file, const juce::String& why)
{
    return "The sessions file " + file.getFile().getFullPathName() + " is refused: " + why
        + ". It is left as it is; remove it, if it is the services' own, to start afresh.";
}

/** Removing the sessions file would lose every session and change nothing: what stands in the
    way is the lock file, or its folder. */
juce::String lockFileRefusalText (const SessionsFile& file, const juce::File& lockFile)
{
    const auto start = "The sessions file " + file.getFile().getFullPathName() + " is refused: its lock file "
        + lockFile.getFullPathName();
    // lstat tells a lock file that could not be made from one that exists but cannot be used, and
    // the two get different advice.
    struct stat info
    {
    };

    if (lstat (lockFile.getFullPathName().toRawUTF8(), &info) != 0)
        return start
            + " cannot be made. The sessions file is left as it is; let the services write in its folder, "
              "or give them another file.";

    return start + " cannot be used. The sessions file is left as it is; remove the lock file "
        + lockFile.getFullPathName() + ", if it is the services' own, to start afresh.";
}
} // namespace

AccountService::AccountService (const Catalogue& catalogueToServe, juce::String base, juce::File sessionsFileToUse)
    : catalogue (catalogueToServe)
    , baseURL (std::move (base))
{
    // productsByID holds pointers into catalogue.products, so that vector must not change while
    // this service is in use.
    for (const auto& product : catalogue.products)
        productsByID.emplace (product.id, &product);

    // A default File means sessions live in memory only: fileToClaim and sessionsFile stay empty,
    // and saveSessions does nothing.
    if (sessionsFileToUse == juce::File())
        return;

    // Only checked here: it is taken up, and made when missing, once the port is bound.
    const SessionsFile file (sessionsFileToUse);

    // A file refused here is never claimed, and claimSessionsFile then reports false.
    if (const auto whyRefused = file.read().whyRefused; whyRefused.isNotEmpty())
        sessionsFileRefusal = refusalText (file, whyRefused);
    else
        fileToClaim.emplace (file);
}

bool AccountService::claimSessionsFile()
{
    const std::lock_guard<std::mutex> guard (lock);

    // Without a file still to claim, the result says whether nothing was refused. That is true
    // when no file was given or it was already claimed, and false after a refusal.
    if (! fileToClaim.has_value())
        return sessionsFileRefusal.isEmpty();

    // fileToClaim is emptied first, so a second call never tries the lock again.
    const auto file = *std::exchange (fileToClaim, std::nullopt);
    // The lock file sits beside the sessions file: for sessions.xml it is .sessions.xml.lock.
    const auto lockFile = file.getFile().getSiblingFile ("." + file.getFile().getFileName() + ".lock");
    sessionsLock.emplace (lockFile);
    const auto outcome = sessionsLock->lock (0);

    if (outcome != velmarine_utilities::OwnerOnlyFileLock::Outcome::locked)
    {
        // The noted holder is read before the lock object is dropped, because reset destroys it.
        const auto holder = sessionsLock->getNotedHolder();
        sessionsLock.reset();

        // Any outcome other than locked or heldByAnother means the lock file itself is the
        // problem, not another process.
        if (outcome != velmarine_utilities::OwnerOnlyFileLock::Outcome::heldByAnother)
        {
            sessionsFileRefusal = lockFileRefusalText (file, lockFile);
            return false;
        }

        sessionsFileRefusal = "The sessions file " + file.getFile().getFullPathName()
            + " is in use by other local services"
            + (holder > 0 ? " (process " + juce::String (holder) + ")" : juce::String())
            + ": it is left as it is. Stop them, or give these services another file.";
        return false;
    }

    // So that services refused the file can name this process.
    sessionsLock->noteHolder();

    // Read again under the lock: the services that held it before may have changed it since.
    const auto stored = file.read();

    if (stored.whyRefused.isNotEmpty())
    {
        sessionsLock.reset();
        sessionsFileRefusal = refusalText (file, stored.whyRefused);
        return false;
    }

    // sessionsFile is set before sessions are added or saved, so the saveSessions below writes to
    // this file.
    sessionsFile.emplace (file);

    // All of them, also those of accounts not served now: they sign in again once their account is.
    for (const auto& session : stored.sessions)
        addSession (session.token, session.email, session.expired);

    // Nothing but a missing file is written before the first change.
    if (stored.missing)
        saveSessions();

    return true;
}

AccountService::Answer AccountService::answer (const FormFields& fields, const juce::String& authorizationHeader)
{
    const auto credential = juce::String (applicationCredential);
    // The request name is taken only from a second field named "request"; otherwise it is empty
    // and is rejected as unknown below.
    const auto request = fields.size() > 1 && fields[1].first == "request" ? fields[1].second : juce::String();

    // Both the first form field and the header must carry the credential. The field's value has a
    // leading space (" Bearer ...") while the header's does not.
    if (fields.empty() || fields[0].first != "Authorization:" || fields[0].second != " Bearer " + credential
        || authorizationHeader != "Bearer " + credential)
        return errorAnswer (request, "Unauthorised application", Status::unauthorised);

    if (! juce::StringArray {
            "createAuthToken", "isAuthTokenValid", "refreshAuthToken", "deleteAuthToken", productListRequest }
              .contains (request))
        return errorAnswer (request, "Unknown request", Status::malformed);

    // The fields after "request" must be exactly these, in this order.
    const auto expected = fieldNamesAfterRequest (request);
    // A request's fields are Authorization, request, then the expected names. createAuthToken
    // therefore needs exactly 4 fields in the order username, pw, and every other request exactly
    // 3.
    auto wellFormed = fields.size() == (size_t) expected.size() + 2;

    for (int i = 0; wellFormed && i < expected.size(); ++i)
        wellFormed = fields[(size_t) i + 2].first == expected[i];

    if (! wellFormed)
        return errorAnswer (request, "Malformed request", Status::malformed);

    // Only the session work holds the mutex; the validation above reads nothing shared.
    const std::lock_guard<std::mutex> guard (lock);
    return answerWithLock (request, fields);
}

AccountService::Answer AccountService::answerWithLock (const juce::String& request, const FormFields& fields)
{
    if (request == "createAuthToken")
    {
        auto* account = catalogue.findAccount (fields[2].second);

        // An unknown user and a wrong password get the same answer.
        if (account == nullptr || account->password != fields[3].second)
            return errorAnswer (request, loginFailedText, Status::unauthorised);

        const auto token = newToken();

        if (! token.has_value())
            return errorAnswer (request, noTokenText, Status::failed);

        addSession (*token, account->email);
        saveSessions();
        return xmlAnswer ("TOKEN", { { "token", *token } });
    }

    // Each request other than createAuthToken carries its token in the third field.
    const auto token = fields[2].second;

    if (request == productListRequest)
        return productList (token);

    const auto session = findServedSession (token);
    const auto known = session != sessions.end();

    // isAuthTokenValid never fails: an unknown, unserved or expired token simply gives "false".
    if (request == "isAuthTokenValid")
        return statusAnswer (known && ! session->second.expired ? "true" : "false");

    if (! known)
        return errorAnswer (request, invalidTokenText, Status::unauthorised);

    // Deleting works on expired sessions as well, since only a known token is required.
    if (request == "deleteAuthToken")
    {
        sessions.erase (session);
        saveSessions();
        return statusAnswer ("deleted");
    }

    if (session->second.expired)
        return statusAnswer ("expired");

    // Only refreshAuthToken reaches here. The refresh flag is cleared by the first such request,
    // so refreshOnNextRequest replaces exactly one token.
    if (! std::exchange (refreshNext, false))
        return statusAnswer ("valid");

    const auto replacement = newToken();

    if (! replacement.has_value())
        return errorAnswer (request, noTokenText, Status::failed);

    // The email is copied because erasing the entry invalidates the iterator that refers to it.
    const auto email = session->second.email;
    sessions.erase (session);
    addSession (*replacement, email);
    saveSessions();
    return xmlAnswer ("STATUS", { { "status", "refreshed" }, { "token", *replacement } });
}

AccountService::Answer AccountService::productList (const juce::String& token)
{
    const auto session = findServedSession (token);

    if (session == sessions.end())
        return errorAnswer (productListRequest, invalidTokenText, Status::unauthorised);

    if (session->second.expired)
        return errorAnswer (productListRequest, expiredText, Status::unauthorised);

    const auto email = session->second.email.toLowerCase();

    // An error set for this account is answered with status 200 and a plain-text ERROR= body,
    // after the token checks have passed.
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

        // One attribute per file, named after its platform, holding that file's download URL.
        for (auto& file : product->files)
            element->setAttribute (file.platform, Routes::fileURL (baseURL, file.name));
    }

    return { (int) Status::ok, "text/xml", root.toString() };
}

// Gives an account a session directly, outside any request; it returns an empty string when the
// random source fails. The account's own spelling of the email is stored when the account is
// found.
juce::String AccountService::issueToken (const juce::String& email)
{
    auto* account = catalogue.findAccount (email);
    jassert (account != nullptr);

    const std::lock_guard<std::mutex> guard (lock);
    const auto token = newToken();

    if (! token.has_value())
        return {};

    addSession (*token, account != nullptr ? account->email : email);
    saveSessions();
    return *token;
}

// Marks the session expired but keeps it, so later requests answer "expired" or "Session expired".
// An unknown token is ignored.
void AccountService::expireToken (const juce::String& token)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto session = sessions.find (token); session != sessions.end())
    {
        session->second.expired = true;
        saveSessions();
    }
}

// Sets a one-shot flag that the next refreshAuthToken on a live session consumes.
void AccountService::refreshOnNextRequest()
{
    const std::lock_guard<std::mutex> guard (lock);
    refreshNext = true;
}

// Keys are lowercased to match the lookup in productList; an empty text removes the error.
void AccountService::setProductListError (const juce::String& email, const juce::String& text)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (text.isEmpty())
        productListErrors.erase (email.toLowerCase());
    else
        productListErrors[email.toLowerCase()] = text;
}

void AccountService::setBaseURL (const juce::String& newBaseURL)
{
    const std::lock_guard<std::mutex> guard (lock);
    baseURL = newBaseURL;
}

bool AccountService::isTokenValid (const juce::String& token) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto session = findServedSession (token);
    return session != sessions.end() && ! session->second.expired;
}

juce::String AccountService::getSessionsFileRefusal() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return sessionsFileRefusal;
}

// A failed save takes precedence over a refusal in what is reported.
juce::String AccountService::getSessionsFileProblem() const
{
    const std::lock_guard<std::mutex> guard (lock);

    if (sessionsUnwritten)
        return unwrittenText();

    return sessionsFileRefusal;
}

// A session whose email no longer matches an account in the catalogue is treated as unknown but
// kept, so it serves again once that account is served.
std::map<juce::String, AccountService::Session>::const_iterator AccountService::findServedSession (
    const juce::String& token) const
{
    const auto session = sessions.find (token);

    if (session == sessions.end() || catalogue.findAccount (session->second.email) == nullptr)
        return sessions.end();

    return session;
}

// When the map is full and the token is new, the session with the smallest issued number is
// evicted first. Every call gives the session a fresh, larger issued number, so a reused token
// counts as the newest.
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

    // Sessions are saved in issue order. claimSessionsFile adds them back in file order, which
    // gives them rising issued numbers again, so eviction still removes the oldest after a
    // restart.
    std::sort (inOrder.begin(), inOrder.end(), [] (auto* a, auto* b) { return a->second.issued < b->second.issued; });

    std::vector<StoredSession> stored;

    for (const auto* session : inOrder)
        stored.push_back ({ session->first, session->second.email, session->second.expired });

    // The flag is cleared again by the next successful write.
    sessionsUnwritten = ! sessionsFile->write (stored);

    // Every time: a change acknowledged now is lost when the services end.
    if (sessionsUnwritten)
        std::fprintf (stderr, "%s\n", unwrittenText().toRawUTF8());
}

// sessionsFile is dereferenced unchecked. It is called only once sessionsUnwritten is true, and
// that flag is set only after a write to an existing sessionsFile.
juce::String AccountService::unwrittenText() const
{
    return "The sessions cannot be written to " + sessionsFile->getFile().getFullPathName()
        + ": the latest change will not outlast this run.";
}
} // namespace velmarine_services
