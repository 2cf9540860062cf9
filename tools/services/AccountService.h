#pragma once

#include "Catalogue.h"
#include "RecordedRequest.h"
#include "SessionsFile.h"

namespace velmarine_services
{
/** The account web service: answers the requests of the account client (sign-in, the session
    token's life and the account's product list) and lets tests steer the sessions. Thread-safe. */
class AccountService
{
public:
    /** Product and thumbnail addresses in the product list point at baseURL. A sessions file is
        only checked here, and used once claimed (claimSessionsFile); without one, the sessions live
        in memory only. A file that cannot be taken as a sessions file is refused (see
        getSessionsFileRefusal) and left as it is. */
    AccountService (const Catalogue& catalogue, juce::String baseURL, juce::File sessionsFile = {});

    /** Takes the sessions file for these services alone, once they are about to serve: it locks
        the file (an flock on ".<name>.lock" beside it, held while this service lives, with this
        process's number written in it), so that two services never write their own views of it
        over each other, then takes up the sessions it holds and makes it if it is missing. From
        then on, every change of the sessions is written to it. Sessions of accounts the catalogue
        does not have stay in the file as they are but do not sign in. False, with
        getSessionsFileRefusal saying why and the file left as it is, when other services hold it
        or it was refused; true when there is no file to claim. Once. */
    bool claimSessionsFile();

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

    /** A new session token for the account, as "createAuthToken" would give; empty when the
        system's random source fails. */
    juce::String issueToken (const juce::String& email);

    /** From now on the token is answered "expired". */
    void expireToken (const juce::String& token);

    /** The next "refreshAuthToken" of a valid token answers "refreshed" with a new token; the old
        one is then unknown. */
    void refreshOnNextRequest();

    /** The account's product list answers "ERROR=" and the text; an empty text restores the list. */
    void setProductListError (const juce::String& email, const juce::String& text);

    /** Base URL of the product and thumbnail addresses, for services that know their address
        only after this service was made. Before any request. */
    void setBaseURL (const juce::String& newBaseURL);

    /** True while the token is issued, not expired, not deleted and its account served. */
    bool isTokenValid (const juce::String& token) const;

    /** Which sessions file was refused or could not be claimed, and why; empty when it is used or
        none was given. */
    juce::String getSessionsFileRefusal() const;

    /** What went wrong with the sessions file: that it was refused, or that the latest change
        could not be written to it (which is also said on standard error each time). Empty while
        all is well. */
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

    // Called holding the lock. The session of an account the catalogue does not have is kept for
    // the file but answered as unknown.
    std::map<juce::String, Session>::const_iterator findServedSession (const juce::String& token) const;

    void addSession (const juce::String& token, const juce::String& email, bool expired = false);
    void saveSessions();
    juce::String unwrittenText() const;

    const Catalogue& catalogue;
    juce::String baseURL;

    // The catalogue's products by id (the first of an id, as Catalogue::findProduct finds it), so
    // that a list of thousands of products is not a search through the catalogue per product.
    std::unordered_map<juce::String, const CatalogueProduct*> productsByID;

    mutable std::mutex lock;
    std::map<juce::String, Session> sessions;
    juce::uint64 sessionsIssued = 0;
    std::optional<SessionsFile> fileToClaim, sessionsFile;
    std::optional<velmarine_utilities::OwnerOnlyFileLock> sessionsLock;
    juce::String sessionsFileRefusal;
    bool sessionsUnwritten = false;
    std::map<juce::String, juce::String> productListErrors;
    bool refreshNext = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountService)
};
} // namespace velmarine_services
