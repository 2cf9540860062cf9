#pragma once

#include "Catalogue.h"
#include "RecordedRequest.h"

namespace velmarine_services
{
/** The account web service: answers the requests of the account client (sign-in, the session
    token's life and the account's product list) and lets tests steer the sessions. Thread-safe. */
class AccountService
{
public:
    /** Product and thumbnail addresses in the product list point at baseURL. */
    AccountService (const Catalogue& catalogue, juce::String baseURL);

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

    /** What the application sends to identify itself, in the body and in the bearer header. */
    static constexpr const char* applicationCredential = "rtsg54kSP8FOINPYafixVDoV2F60ysLgGBJXFBQr";

    static constexpr const char* loginFailedText = "Incorrect email or password";

private:
    struct Session
    {
        juce::String email;
        bool expired = false;
    };

    Answer answerWithLock (const juce::String& request, const FormFields& fields);
    Answer productList (const juce::String& token);
    juce::String newToken();

    const Catalogue& catalogue;
    const juce::String baseURL;

    // The catalogue's products by id (the first of an id, as Catalogue::findProduct finds it), so
    // that a list of thousands of products is not a search through the catalogue per product.
    std::unordered_map<juce::String, const CatalogueProduct*> productsByID;

    mutable std::mutex lock;
    std::map<juce::String, Session> sessions;
    std::map<juce::String, juce::String> productListErrors;
    bool refreshNext = false;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccountService)
};
} // namespace velmarine_services
