/*
 * Drives the local account service through postAccountRequest and checks both the request it
 * records and the answer it returns. Answers are XML, read as a root tag plus one attribute,
 * except product-list failures, which are plain ERROR= text. Each test gets its own LocalServices
 * from the fixture. Tests reach into the account service to issue, expire or refresh tokens and to
 * inject errors, so each branch is reached without signing in or waiting.
 */
#include "ServicesTestClient.h"

#include <gtest/gtest.h>

namespace
{
using velmarine_services::AccountService;
using velmarine_services::FormFields;
using velmarine_services::LocalServices;
using velmarine_test::postAccountRequest;

constexpr const char* customer = "customer@example.com";
constexpr const char* customerPassword = "correct horse battery staple";

// The root element's name and one attribute of an XML answer, "" when it is not XML.
std::pair<juce::String, juce::String> readAnswer (const juce::String& answer, const char* attribute)
{
    // A non-XML answer, such as "ERROR=Invalid token", yields two empty strings, so a check for
    // the tag "ERROR" fails instead of dereferencing nothing.
    if (auto xml = juce::parseXML (answer))
        return { xml->getTagName(), xml->getStringAttribute (attribute) };

    return {};
}

class AccountServiceTest : public testing::Test
{
protected:
    // Signs in as the customer over the wire; an empty string when the answer holds no token
    // attribute.
    juce::String signIn()
    {
        return readAnswer (
            postAccountRequest (services, "createAuthToken", { { "username", customer }, { "pw", customerPassword } }),
            "token")
            .second;
    }

    std::pair<juce::String, juce::String> ask (
        const juce::String& request, const juce::String& token, const char* attribute)
    {
        return readAnswer (postAccountRequest (services, request, { { "token", token } }), attribute);
    }

    LocalServices services;
};

TEST_F (AccountServiceTest, EveryRequestArrivesAsTheApplicationSendsIt)
{
    // Issued directly, so the only request recorded in each round is the one under test.
    const auto token = services.getAccountService().issueToken (customer);
    const FormFields login { { "username", customer }, { "pw", customerPassword } };
    const FormFields withToken { { "token", token } };

    const std::pair<const char*, FormFields> requests[] = {
        { "createAuthToken", login },
        { "isAuthTokenValid", withToken },
        { "refreshAuthToken", withToken },
        { "getDownloadableProducts", withToken },
        { "deleteAuthToken", withToken },
    };

    for (auto& [request, fields] : requests)
    {
        SCOPED_TRACE (request);
        // Emptied before each post, so recorded[0] is the request just sent and a size of one
        // rules out a retry or an extra request.
        services.clearRequests();
        postAccountRequest (services, request, fields);

        const auto recorded = services.getRequests();
        ASSERT_EQ (recorded.size(), 1u);
        EXPECT_EQ (recorded[0].method, "POST");
        EXPECT_EQ (recorded[0].path, "/api/apprequests.php");
        EXPECT_EQ (recorded[0].query, "");
        // Exactly one Authorization header, besides its value being right.
        EXPECT_EQ (recorded[0].countHeader ("Authorization"), 1);
        EXPECT_EQ (
            recorded[0].getHeader ("Authorization"), juce::String ("Bearer ") + AccountService::applicationCredential);
        EXPECT_EQ (recorded[0].getHeader ("Content-Type"), "application/x-www-form-urlencoded");

        // The credential also travels in the body, as a field named "Authorization:" whose value
        // starts with a space, followed by the request name and then the request's own fields in
        // order; the comparison is of the whole ordered sequence.
        FormFields expected { { "Authorization:", juce::String (" Bearer ") + AccountService::applicationCredential },
            { "request", request } };
        expected.insert (expected.end(), fields.begin(), fields.end());
        EXPECT_EQ (recorded[0].getFormFields(), expected);
    }

    // The bytes on the wire, once: form encoding with the colon and the spaces escaped.
    services.clearRequests();
    // On the wire the colon becomes %3A, each space %20 and the @ %40.
    postAccountRequest (services, "createAuthToken", login);
    EXPECT_EQ (services.getRequests().at (0).body,
        "Authorization%3A=%20Bearer%20rtha54aES4WHYNKQtdgmQFbF8J16cpQhNIYXGTAr&request=createAuthToken"
        "&username=customer%40example.com&pw=correct%20horse%20battery%20staple");
}

TEST_F (AccountServiceTest, SignInIssuesATokenForTheRightPasswordOnly)
{
    int status = 0;
    // The username differs in case from the stored address and still signs in with status 200.
    const auto token = readAnswer (postAccountRequest (services, "createAuthToken",
                                       { { "username", "Customer@Example.com" }, { "pw", customerPassword } }, &status),
        "token");
    EXPECT_EQ (token.first, "TOKEN");
    EXPECT_EQ (status, 200);
    EXPECT_TRUE (services.getAccountService().isTokenValid (token.second));

    // A wrong password and an unknown user get the same text and status 401, so the answer does
    // not say which was wrong.
    for (auto& [email, password] :
        { std::pair { customer, "wrong" }, std::pair { "nobody@example.com", customerPassword } })
    {
        const auto answer = readAnswer (
            postAccountRequest (services, "createAuthToken", { { "username", email }, { "pw", password } }, &status),
            "error");
        EXPECT_EQ (answer.first, "ERROR") << email;
        EXPECT_EQ (answer.second, AccountService::loginFailedText) << email;
        EXPECT_EQ (status, 401);
    }
}

TEST_F (AccountServiceTest, TokensLiveExpireRefreshAndAreDeleted)
{
    auto& accounts = services.getAccountService();
    const auto token = signIn();

    EXPECT_EQ (ask ("isAuthTokenValid", token, "status").second, "true");
    EXPECT_EQ (ask ("refreshAuthToken", token, "status").second, "valid");

    // Only the next refresh issues a replacement: it answers "refreshed", the old token stops
    // being valid and is refused, and a second refresh of the replacement is just "valid".
    accounts.refreshOnNextRequest();
    const auto refreshed = juce::parseXML (postAccountRequest (services, "refreshAuthToken", { { "token", token } }));
    ASSERT_NE (refreshed, nullptr);
    EXPECT_EQ (refreshed->getStringAttribute ("status"), "refreshed");
    const auto replacement = refreshed->getStringAttribute ("token");
    EXPECT_NE (replacement, token);
    EXPECT_TRUE (accounts.isTokenValid (replacement));
    EXPECT_FALSE (accounts.isTokenValid (token));
    EXPECT_EQ (ask ("refreshAuthToken", token, "error").first, "ERROR");
    EXPECT_EQ (ask ("refreshAuthToken", replacement, "status").second, "valid") << "only the next refresh is refreshed";

    // An expired token reads "expired" on refresh and "false" on the validity check, yet can still
    // be deleted.
    accounts.expireToken (replacement);
    EXPECT_EQ (ask ("refreshAuthToken", replacement, "status").second, "expired");
    EXPECT_EQ (ask ("isAuthTokenValid", replacement, "status").second, "false");

    EXPECT_EQ (ask ("deleteAuthToken", replacement, "status").second, "deleted");
    EXPECT_FALSE (accounts.isTokenValid (replacement));
    EXPECT_EQ (ask ("refreshAuthToken", replacement, "error").first, "ERROR");
    // A token never issued is not an error for this request, just "false".
    EXPECT_EQ (ask ("isAuthTokenValid", "never-issued", "status").second, "false");
}

TEST_F (AccountServiceTest, ProductListIsTheAccountsProductsWithAddressesBackHere)
{
    const auto answer = postAccountRequest (services, "getDownloadableProducts", { { "token", signIn() } });
    const auto products = juce::parseXML (answer);
    ASSERT_NE (products, nullptr) << answer;
    EXPECT_EQ (products->getTagName(), "PRODUCTS");

    const auto& catalogue = services.getCatalogue();
    // The list must follow the account's productIDs in order, one PRODUCT element each.
    const auto owned = catalogue.findAccount (customer)->productIDs;
    ASSERT_EQ (products->getNumChildElements(), owned.size());

    for (int i = 0; i < owned.size(); ++i)
    {
        auto* element = products->getChildElement (i);
        auto* product = catalogue.findProduct (owned[i]);
        SCOPED_TRACE (product->id);
        EXPECT_EQ (element->getTagName(), "PRODUCT");
        EXPECT_EQ (element->getStringAttribute ("id"), product->id);
        EXPECT_EQ (element->getStringAttribute ("name"), product->name);
        EXPECT_EQ (element->getStringAttribute ("version"), product->version);
        EXPECT_EQ (element->getStringAttribute ("sizeKB"), juce::String (product->sizeKB));
        EXPECT_EQ (element->getStringAttribute ("category"), product->category);
        EXPECT_EQ (element->getStringAttribute ("description"), product->description);
        EXPECT_EQ (
            element->getStringAttribute ("thumbnail"), services.getBaseURL() + "/images/" + product->id + ".png");

        for (auto& file : product->files)
            EXPECT_EQ (element->getStringAttribute (file.platform), services.getBaseURL() + "/files/" + file.name);
    }
}

TEST_F (AccountServiceTest, ProductListFailuresArePlainErrorTexts)
{
    auto& accounts = services.getAccountService();
    // An unknown token gets plain text, not XML.
    EXPECT_EQ (postAccountRequest (services, "getDownloadableProducts", { { "token", "never-issued" } }),
        "ERROR=Invalid token");

    const auto newcomer = accounts.issueToken ("newcomer@example.com");
    // A signed-in address with no products gets an empty list, not an error.
    EXPECT_EQ (juce::parseXML (postAccountRequest (services, "getDownloadableProducts", { { "token", newcomer } }))
                   ->getNumChildElements(),
        0);

    const auto token = accounts.issueToken (customer);
    // The injected text comes back after "ERROR="; an empty text clears it, and the list is XML
    // again.
    accounts.setProductListError (customer, "Store closed for maintenance");
    EXPECT_EQ (postAccountRequest (services, "getDownloadableProducts", { { "token", token } }),
        "ERROR=Store closed for maintenance");

    accounts.setProductListError (customer, {});
    EXPECT_NE (
        juce::parseXML (postAccountRequest (services, "getDownloadableProducts", { { "token", token } })), nullptr);

    // An expired token says "Session expired", unlike the "Invalid token" of one never issued.
    accounts.expireToken (token);
    EXPECT_EQ (
        postAccountRequest (services, "getDownloadableProducts", { { "token", token } }), "ERROR=Session expired");
}

TEST_F (AccountServiceTest, RequestsWithoutTheCredentialOrOutOfOrderAreRefused)
{
    const auto credential = juce::String (AccountService::applicationCredential);
    const auto token = services.getAccountService().issueToken (customer);

    struct Case
    {
        const char* name;
        juce::String bodyCredential, headerCredential;
        FormFields fields;
        int status;
    };

    // A wrong credential in the body, the header or both gets 401; an extra or a missing field
    // gets 400, so the field set must be exact. The first case's credential is the application's
    // cut short by its last character.
    const Case cases[] = {
        { "wrong credential", "rtha54aES4WHYNKQtdgmQFbF8J16cpQhNIYXGTA", "rtha54aES4WHYNKQtdgmQFbF8J16cpQhNIYXGTA",
            { { "token", token } }, 401 },
        { "wrong header only", credential, "nonsense", { { "token", token } }, 401 },
        { "wrong body only", "nonsense", credential, { { "token", token } }, 401 },
        { "extra field", credential, credential, { { "token", token }, { "pw", "x" } }, 400 },
        { "missing token", credential, credential, {}, 400 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int status = 0;
        const auto answer = postAccountRequest (
            services, "isAuthTokenValid", c.fields, &status, c.bodyCredential, c.headerCredential);
        EXPECT_EQ (readAnswer (answer, "error").first, "ERROR");
        EXPECT_EQ (status, c.status);
    }

    // The right fields in the wrong order.
    int status = 0;
    // Even with every field right, a swapped order is refused with 400.
    const auto swapped = postAccountRequest (
        services, "createAuthToken", { { "pw", customerPassword }, { "username", customer } }, &status);
    EXPECT_EQ (readAnswer (swapped, "error").first, "ERROR");
    EXPECT_EQ (status, 400);
}
} // namespace
