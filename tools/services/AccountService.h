#pragma once

#include "Catalogue.h"
#include "RecordedRequest.h"
#include "SessionsFile.h"

#include <random>

namespace velmarine_services
{
/** The account web service: answers the requests of the account client (sign-in, the session
    token's life and the account's product list) and lets tests steer the sessions. Thread-safe. */
class AccountService
{
public:
    /** Product and thumbnail addresses in the product list point at baseURL. With a sessions
        file, the sessions in it are taken up (those of accounts the catalogue has), and every
        change of the sessions is written to it; without one, they live in memory only. */
    AccountService (const Catalogue& catalogue, juce::String baseURL, juce::File sessionsFile = {});

    /** One answer: HTTP status, content type and body. */
    struct Answer
    {
        int status = 200;
        juce::String contentType;
        juce::String body;
    };

    /** Answers a request from its form fields (in the order sent) and its Authorization header.
        A wrong credential, fields out of order and unknown tokens are answered with an ERROR
        document, or with "ERROR=" and a text for the product list. */
    Answer answer (const FormFields& fields, const juce::String& authorizationHeader);

    /** A new session token for the account, as "createAuthToken" would give. */
    juce::String issueToken (const juce::String& email);

    /** From now on the token is answered "expired". */
    void expireToken (const juce::String& token);

    /** The next "refreshAuthToken" of a valid token answers "refreshed" with a new token; the old
        one is then unknown. */
    void refreshOnNextRequest();

    /** The account's product list answers "ERROR=" and the text; an empty text restores the list. */
    void setProductListError (const juce::String& email, const juce::String& text);

    /** True while the token is issued, not expired and not deleted. */
    bool isTokenValid (const juce::String& token) const;

    /** What went wrong with the sessions file: why what was there was ignored, or that the latest
        change could not be written to it. Empty while all is well. */
    juce::String getSessionsFileProblem() const;

    /** The most sessions kept: issuing another forgets the oldest, so that the sessions file
        stays far below what it may hold. */
    static constexpr size_t maximumSessions = 10000;

    /** What the application sends to identify itself, in the body and in the bearer header. */
    static constexpr const char* applicationCredential = "rtsg54kSP8FOINPYafixVDoV2F60ysLgGBJXFBQr";

    static constexpr const char* loginFailedText = "Incorrect email or password";

private:
    struct Session
    {
        juce::String email;
        bool expired = false;
        juce::uint64 issued = 0; // the order of issue
    };

    Answer answerWithLock (const juce::String& request, const FormFields& fields);
    Answer productList (const juce::String& token);
    juce::String newToken();

    // Called holding the lock.
    void addSession (const juce::String& token, const juce::String& email, bool expired = false);
    void saveSessions();

    const Catalogue& catalogue;
    const juce::String baseURL;

    // The catalogue's products by id (the first of an id, as Catalogue::findProduct finds it), so
    // that a list of thousands of products is not a search through the catalogue per product.
    std::unordered_map<juce::String, const CatalogueProduct*> productsByID;

    mutable std::mutex lock;
    std::map<juce::String, Session> sessions;
    juce::uint64 sessionsIssued = 0;
    std::optional<SessionsFile> sessionsFile;
    juce::String whySessionsIgnored;
    bool sessionsUnwritten = false;
    std::map<juce::String, juce::String> productListErrors;
    bool refreshNext = false;
    std::random_device randomSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountService)
};
} // namespace velmarine_services
