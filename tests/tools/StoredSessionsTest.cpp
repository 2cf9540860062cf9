#include "ServicesTestClient.h"

#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <services/SessionsFile.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmarine_test;

namespace
{
using velmarine_services::AccountService;
using velmarine_services::LocalServices;
using velmarine_services::SessionsFile;

constexpr const char* customer = "customer@example.com";

// A token for the customer, written into a sessions file as the services would write it.
const juce::String plantedToken ("PlantedToken0123456789abcdefghijklmnopqr");
const juce::String plantedDocument (
    "<SESSIONS><SESSION token=\"" + plantedToken + "\" email=\"" + customer + "\"/></SESSIONS>");

/** What the account service answers to "refreshAuthToken": the status ("valid", "expired"), or
    "ERROR " and the error text. */
juce::String checkToken (const juce::String& baseURL, const juce::String& token)
{
    const auto answer = postAccountRequest (baseURL, "refreshAuthToken", { { "token", token } });
    const auto xml = juce::parseXML (answer);

    if (xml == nullptr)
        return "no answer: " + answer;

    return xml->hasAttribute ("error") ? "ERROR " + xml->getStringAttribute ("error")
                                       : xml->getStringAttribute ("status");
}

juce::String signIn (const juce::String& baseURL)
{
    const auto answer = postAccountRequest (
        baseURL, "createAuthToken", { { "username", customer }, { "pw", "correct horse battery staple" } });
    const auto xml = juce::parseXML (answer);
    return xml != nullptr ? xml->getStringAttribute ("token") : juce::String();
}

mode_t modeOf (const juce::File& file)
{
    struct stat info
    {
    };

    return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
}

bool isOwnerOnlyRegularFile (const juce::File& file)
{
    const auto mode = modeOf (file);
    return S_ISREG (mode) && (mode & 0777) == 0600;
}

/** The services server in a process of its own, on any free port, keeping its sessions in the file. */
struct ServerProcess
{
    explicit ServerProcess (const juce::File& sessionsFile)
        : process ({ VELMARINE_SERVICES_SERVER, "--sessions", sessionsFile.getFullPathName() })
        , baseURL (process.readLine (scaledForThisBuild (20000)).value_or (juce::String()))
    {
    }

    SpawnedProcess process;
    const juce::String baseURL;
};

class StoredSessionsTest : public testing::Test
{
protected:
    const ScopedTemporaryFolder folder;
    const juce::File sessionsFile = folder.getChildFile ("sessions.xml");
};
} // namespace

// The customer signs in against one server process; a new one on the same file, after the first
// was killed without a chance to save anything, still knows the session.
TEST_F (StoredSessionsTest, ATokenIsAcceptedByTheNextServerProcess)
{
    juce::String token;

    {
        ServerProcess first (sessionsFile);
        ASSERT_TRUE (first.baseURL.startsWith ("http://127.0.0.1:")) << first.baseURL;
        token = signIn (first.baseURL);
        ASSERT_TRUE (token.isNotEmpty());
        first.process.kill();
    }

    ServerProcess second (sessionsFile);
    ASSERT_TRUE (second.baseURL.startsWith ("http://127.0.0.1:")) << second.baseURL;
    EXPECT_EQ (checkToken (second.baseURL, token), "valid");
    EXPECT_EQ (checkToken (second.baseURL, "NeverIssued"), "ERROR Invalid token");
    EXPECT_TRUE (isOwnerOnlyRegularFile (sessionsFile));
}

// Every change of a session is in the file at once and outlasts the services: expired stays
// expired, deleted and replaced stay unknown, and an e-mail the catalogue does not have is not taken up.
TEST_F (StoredSessionsTest, EverySessionComesBackAsItWasLeft)
{
    // Each token in the file as it stands, and whether it has expired.
    const auto stored = [this]
    {
        std::map<juce::String, bool> tokens;

        for (const auto& session : SessionsFile (sessionsFile).read().sessions)
            tokens[session.token] = session.expired;

        return tokens;
    };

    juce::String valid, expired, deleted, replaced, replacement;

    {
        LocalServices services (velmarine_services::Catalogue::getDefault(), 0, sessionsFile);
        auto& accounts = services.getAccountService();
        valid = signIn (services.getBaseURL());
        expired = accounts.issueToken (customer);
        deleted = accounts.issueToken (customer);
        replaced = accounts.issueToken (customer);
        EXPECT_EQ (stored(),
            (std::map<juce::String, bool> {
                { valid, false }, { expired, false }, { deleted, false }, { replaced, false } }));

        accounts.expireToken (expired);
        EXPECT_TRUE (stored()[expired]);

        postAccountRequest (services, "deleteAuthToken", { { "token", deleted } });
        EXPECT_EQ (stored().count (deleted), 0u);

        accounts.refreshOnNextRequest();
        replacement = juce::parseXML (postAccountRequest (services, "refreshAuthToken", { { "token", replaced } }))
                          ->getStringAttribute ("token");
        ASSERT_TRUE (replacement.isNotEmpty());
        EXPECT_EQ (stored().count (replaced), 0u);
        EXPECT_EQ (stored().count (replacement), 1u);
        EXPECT_TRUE (accounts.getSessionsFileProblem().isEmpty()) << accounts.getSessionsFileProblem();
    }

    const LocalServices services (velmarine_services::Catalogue::getDefault(), 0, sessionsFile);

    const std::pair<juce::String, juce::String> expectations[] = {
        { valid, "valid" },
        { expired, "expired" },
        { deleted, "ERROR Invalid token" },
        { replaced, "ERROR Invalid token" },
        { replacement, "valid" },
    };

    for (const auto& [token, answer] : expectations)
        EXPECT_EQ (checkToken (services.getBaseURL(), token), answer) << token;

    // A catalogue without the customer's account takes none of the customer's sessions up.
    auto withoutCustomer = services.getCatalogue();
    withoutCustomer.accounts.erase (std::remove_if (withoutCustomer.accounts.begin(), withoutCustomer.accounts.end(),
                                        [] (auto& account) { return account.email == customer; }),
        withoutCustomer.accounts.end());
    const auto copy = folder.getChildFile ("copy.xml");
    ASSERT_TRUE (sessionsFile.copyFileTo (copy));
    ASSERT_EQ (chmod (copy.getFullPathName().toRawUTF8(), 0600), 0);
    LocalServices fromCopy (withoutCustomer, 0, copy);
    EXPECT_TRUE (fromCopy.getAccountService().getSessionsFileProblem().isEmpty())
        << fromCopy.getAccountService().getSessionsFileProblem();
    EXPECT_EQ (checkToken (fromCopy.getBaseURL(), valid), "ERROR Invalid token");
    EXPECT_EQ (checkToken (fromCopy.getBaseURL(), valid), "ERROR Invalid token");
}

// Whatever is under the file's name, the services start, trust nothing of it, say why it was
// ignored, and keep their sessions in a sound file from then on.
TEST_F (StoredSessionsTest, AnythingButASessionsFileOfOursIsIgnored)
{
    const auto elsewhere = folder.getChildFile ("elsewhere.xml");

    struct Case
    {
        const char* name;
        std::function<void()> plant;
        const char* why;
        bool writable = true;
    };

    const auto writeBytes = [this] (const std::string& bytes, mode_t mode)
    {
        return [this, bytes, mode]
        {
            ASSERT_TRUE (sessionsFile.replaceWithData (bytes.data(), bytes.size()));
            ASSERT_EQ (chmod (sessionsFile.getFullPathName().toRawUTF8(), mode), 0);
        };
    };

    const auto planted = plantedDocument.toStdString();

    // A document type whose entity would expand to the planted token.
    const auto entities = "<!DOCTYPE SESSIONS [<!ENTITY t \"" + plantedToken.toStdString()
        + "\">]><SESSIONS><SESSION token=\"&t;\" email=\"" + customer + "\"/></SESSIONS>";

    const Case cases[] = {
        { "not XML", writeBytes ("\x01\xff garbage", 0600), "it is not a sessions file" },
        { "another document", writeBytes (plantedDocument.replace ("SESSIONS", "SETTINGS").toStdString(), 0600),
            "it is not a sessions file" },
        { "entities", writeBytes (entities, 0600), "it is not a sessions file" },
        { "larger than the cap",
            writeBytes ("<SESSIONS>" + std::string (5 * 1024 * 1024, ' ') + planted.substr (10), 0600),
            "it is larger than 4 MiB" },
        { "readable by others", writeBytes (planted, 0644), "others may read or write it" },
        { "a link to a sessions file",
            [&]
            {
                ASSERT_TRUE (elsewhere.replaceWithText (plantedDocument, false, false, "\n"));
                ASSERT_EQ (chmod (elsewhere.getFullPathName().toRawUTF8(), 0600), 0);
                ASSERT_TRUE (elsewhere.createSymbolicLink (sessionsFile, true));
            },
            "it is a link" },
        { "a pipe", [&] { ASSERT_EQ (mkfifo (sessionsFile.getFullPathName().toRawUTF8(), 0600), 0); },
            "it is not a regular file" },
        { "a folder", [&] { ASSERT_TRUE (sessionsFile.createDirectory()); }, "it is not a regular file", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.plant();

        LocalServices services (velmarine_services::Catalogue::getDefault(), 0, sessionsFile);
        ASSERT_TRUE (services.isRunning());
        auto& accounts = services.getAccountService();
        EXPECT_FALSE (accounts.isTokenValid (plantedToken));
        EXPECT_TRUE (accounts.getSessionsFileProblem().contains (c.why)) << accounts.getSessionsFileProblem();

        const auto token = signIn (services.getBaseURL());
        EXPECT_EQ (checkToken (services.getBaseURL(), token), "valid");

        if (c.writable)
        {
            EXPECT_TRUE (isOwnerOnlyRegularFile (sessionsFile));
            const auto stored = SessionsFile (sessionsFile).read();
            ASSERT_EQ (stored.sessions.size(), 1u);
            EXPECT_EQ (stored.sessions[0].token, token);
        }
        else
        {
            EXPECT_TRUE (accounts.getSessionsFileProblem().contains ("cannot be written"));
        }

        if (elsewhere.exists())
        {
            EXPECT_EQ (elsewhere.loadFileAsString(), plantedDocument) << "the file a link named was written through";
        }

        sessionsFile.deleteRecursively();
        elsewhere.deleteFile();
    }
}

// The service keeps the newest sessions only, so that its file never grows past what may be read.
TEST_F (StoredSessionsTest, TheNewestSessionsAreKeptAndFitTheFile)
{
    LocalServices services;
    auto& accounts = services.getAccountService();
    const auto first = accounts.issueToken (customer);
    const auto second = accounts.issueToken (customer);

    for (size_t i = 2; i < AccountService::maximumSessions; ++i)
        accounts.issueToken (customer);

    EXPECT_TRUE (accounts.isTokenValid (first));
    const auto newest = accounts.issueToken (customer);
    EXPECT_FALSE (accounts.isTokenValid (first));
    EXPECT_TRUE (accounts.isTokenValid (second));
    EXPECT_TRUE (accounts.isTokenValid (newest));

    // As many sessions as are kept, of the longest e-mail the catalogue has, are read back whole.
    juce::String longestEmail;

    for (const auto& account : services.getCatalogue().accounts)
        if (account.email.length() > longestEmail.length())
            longestEmail = account.email;

    std::vector<velmarine_services::StoredSession> sessions (
        AccountService::maximumSessions, { juce::String::repeatedString ("T", 40), longestEmail, true });
    ASSERT_TRUE (SessionsFile (sessionsFile).write (sessions));
    EXPECT_EQ (SessionsFile (sessionsFile).read().sessions.size(), AccountService::maximumSessions);
}
