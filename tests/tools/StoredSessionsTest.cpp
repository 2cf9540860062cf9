#include "ServicesTestClient.h"

#include "support/OtherUser.h"
#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <services/SessionsFile.h>

#include <dirent.h>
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

/** Plants a file of these bytes and this mode. */
std::function<void (const juce::File&)> writeBytes (const std::string& bytes, mode_t mode)
{
    // Not File::replaceWithData, which removes the file for no bytes.
    return [bytes, mode] (const juce::File& file)
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk() && stream.setPosition (0) && stream.truncate().wasOk());
        ASSERT_TRUE (stream.write (bytes.data(), bytes.size()));
        stream.flush();
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), mode), 0);
    };
}

/** The command, run with the variables ("NAME=value") added to its environment. */
juce::StringArray withEnvironment (const juce::StringArray& environment, const juce::StringArray& command)
{
    if (environment.isEmpty())
        return command;

    juce::StringArray withEnv { "env" };
    withEnv.addArray (environment);
    withEnv.addArray (command);
    return withEnv;
}

/** The services server on any free port, keeping its sessions in the file. */
juce::StringArray serverCommand (const juce::File& sessionsFile, const juce::StringArray& environment = {},
    const juce::String& server = VELMARINE_SERVICES_SERVER)
{
    return withEnvironment (environment, { server, "--sessions", sessionsFile.getFullPathName() });
}

/** Runs the command to its end: its exit code and its standard and error output together. */
std::pair<int, juce::String> runToEnd (const juce::StringArray& command)
{
    SpawnedProcess process (command, true);
    auto output = process.readToEnd (scaledForThisBuild (20000));
    return { process.waitForExit (scaledForThisBuild (10000)), output };
}

/** Each entry of the folder, by name, with its type and mode, owner, inode and content (a link's
    target): two equal descriptions mean nothing in it was touched. */
std::map<juce::String, juce::String> describeFolder (const juce::File& folder)
{
    std::map<juce::String, juce::String> entries;
    auto* directory = opendir (folder.getFullPathName().toRawUTF8());

    if (directory == nullptr)
        return entries;

    while (auto* entry = readdir (directory))
    {
        const juce::String name (entry->d_name);
        const auto path = folder.getChildFile (name).getFullPathName();
        struct stat info
        {
        };

        if (name == "." || name == ".." || lstat (path.toRawUTF8(), &info) != 0)
            continue;

        auto description = juce::String::toHexString ((int) info.st_mode) + " " + juce::String ((int) info.st_uid) + " "
            + juce::String ((juce::int64) info.st_ino) + " ";

        if (S_ISREG (info.st_mode))
        {
            juce::MemoryBlock bytes;
            juce::File (path).loadFileAsData (bytes);
            description << juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
        }
        else if (S_ISLNK (info.st_mode))
        {
            description << "-> " << juce::File (path).getLinkedTarget().getFullPathName();
        }

        entries[name] = description;
    }

    closedir (directory);
    return entries;
}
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
        ServerProcess first (serverCommand (sessionsFile));
        ASSERT_TRUE (first.baseURL.startsWith ("http://127.0.0.1:")) << first.baseURL;
        token = signIn (first.baseURL);
        ASSERT_TRUE (token.isNotEmpty());
        first.process.kill();
    }

    ServerProcess second (serverCommand (sessionsFile));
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

    // A catalogue without the customer's account signs none of the customer's sessions in.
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
}

// Anything under the file's name that is not a sessions file of ours, or a name in a folder that
// does not exist, is left exactly as it is: the server says which file and why, and ends with 1
// without serving.
TEST_F (StoredSessionsTest, AFileThatIsNotASessionsFileOfOursIsLeftAsItIs)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& file)> plant;
        const char* why;
        const char* path = "sessions.xml";
        bool needsRoot = false; // to give the file to another user
        bool asOtherUser = false; // run by another user when root, who may read any file
    };

    const auto planted = plantedDocument.toStdString();
    const auto linkTo = [this, planted] (bool targetExists)
    {
        return [this, planted, targetExists] (const juce::File& file)
        {
            const auto target = folder.getChildFile ("elsewhere.xml");

            if (targetExists)
                writeBytes (planted, 0600) (target);

            ASSERT_TRUE (target.createSymbolicLink (file, true));
        };
    };

    // Files as the services write them: for these sessions, or for the planted one with one thing changed.
    const auto writtenFor = [this] (const std::vector<velmarine_services::StoredSession>& sessions)
    {
        const auto file = folder.getChildFile ("written.xml");
        EXPECT_TRUE (SessionsFile (file).write (sessions));
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (file.deleteFile());
        return text;
    };
    const auto written = writtenFor ({ { plantedToken, customer } });
    const auto session = "<SESSION token=\"" + plantedToken + "\" email=\"" + customer + "\"/>";
    EXPECT_TRUE (written.contains (session)) << written;
    const auto changed = [&] (const juce::String& from, const juce::String& to)
    {
        EXPECT_TRUE (written.contains (from)) << from;
        return writeBytes (written.replace (from, to).toStdString(), 0600);
    };
    const auto asWritten = [&] (const std::vector<velmarine_services::StoredSession>& sessions)
    { return writeBytes (writtenFor (sessions).toStdString(), 0600); };

    // A document type whose entity would expand to the planted token.
    const auto entities = "<!DOCTYPE SESSIONS [<!ENTITY t \"" + plantedToken.toStdString()
        + "\">]><SESSIONS><SESSION token=\"&t;\" email=\"" + customer + "\"/></SESSIONS>";

    const Case cases[] = {
        { "a shell profile", writeBytes ("export PATH=\"$HOME/bin:$PATH\"\n", 0644), "others may read or write it" },
        { "readable by the group", writeBytes (planted, 0640), "others may read or write it" },
        { "writable by the group", writeBytes (planted, 0620), "others may read or write it" },
        { "readable by others", writeBytes (planted, 0604), "others may read or write it" },
        { "writable by others", writeBytes (planted, 0602), "others may read or write it" },
        { "a private key",
            writeBytes (
                "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n-----END OPENSSH PRIVATE KEY-----\n",
                0600),
            "it is not a sessions file" },
        { "a JSON file", writeBytes ("{ \"sessions\": [] }\n", 0600), "it is not a sessions file" },
        { "another XML document", writeBytes (plantedDocument.replace ("SESSIONS", "SETTINGS").toStdString(), 0600),
            "it is not a sessions file" },
        { "sessions beside something else",
            writeBytes ("<SESSIONS><SESSION token=\"a\" email=\"b\"/><NOTE text=\"kept\"/></SESSIONS>", 0600),
            "it is not a sessions file" },
        { "entities", writeBytes (entities, 0600), "it is not a sessions file" },
        { "an attribute on the sessions", changed ("<SESSIONS>", "<SESSIONS note=\"kept\">"),
            "it is not a sessions file" },
        { "another attribute on a session", changed (" email=", " note=\"kept\" email="), "it is not a sessions file" },
        { "an element inside a session", changed ("/>", "><NOTE text=\"kept\"/></SESSION>"),
            "it is not a sessions file" },
        { "text inside a session", changed ("/>", ">kept</SESSION>"), "it is not a sessions file" },
        { "an element after the sessions", writeBytes ((written + "<NOTE text=\"kept\"/>").toStdString(), 0600),
            "it is not a sessions file" },
        { "text after the sessions", writeBytes ((written + "kept").toStdString(), 0600), "it is not a sessions file" },
        { "a zero byte and more after the sessions",
            writeBytes (written.toStdString() + std::string ("\0<NOTE text=\"kept\"/>", 20), 0600),
            "it is not a sessions file" },
        { "a comment", changed ("</SESSIONS>", "<!-- kept --></SESSIONS>"), "it is not a sessions file" },
        { "a session without its token", changed (" token=\"" + plantedToken + "\"", ""), "it is not a sessions file" },
        { "a session with an empty token", asWritten ({ { {}, customer } }), "it is not a sessions file" },
        { "a session without its e-mail", changed (" email=\"" + juce::String (customer) + "\"", ""),
            "it is not a sessions file" },
        { "a session with an empty e-mail", asWritten ({ { plantedToken, {} } }), "it is not a sessions file" },
        { "two sessions of one token", asWritten ({ { plantedToken, customer }, { plantedToken, customer } }),
            "it is not a sessions file" },
        { "empty", writeBytes ("", 0600), "it is not a sessions file" },
        { "larger than the cap",
            writeBytes ("<SESSIONS>" + std::string (5 * 1024 * 1024, ' ') + planted.substr (10), 0600),
            "it is larger than 4 MiB" },
        { "a link to a sessions file", linkTo (true), "it is a link" },
        { "a link to nothing", linkTo (false), "it is a link" },
        { "a pipe", [] (const juce::File& file) { ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); },
            "it is not a regular file" },
        { "a folder", [] (const juce::File& file) { ASSERT_TRUE (file.createDirectory()); },
            "it is not a regular file" },
        { "in a folder that does not exist", [] (const juce::File&) {}, "its folder does not exist",
            "missing/sessions.xml" },
        { "another user's",
            [planted] (const juce::File& file)
            {
                writeBytes (planted, 0600) (file);
                ASSERT_EQ (chown (file.getFullPathName().toRawUTF8(), OtherUser::uid, OtherUser::uid), 0);
            },
            "it belongs to another user", "sessions.xml", true },
        { "unreadable", writeBytes (planted, 0200), "it cannot be opened: Permission denied", "sessions.xml", false,
            true },
    };

    SkippedRows skipped;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (skipped.skip (
                c.name, c.needsRoot && ! OtherUser::canSwitch() ? "giving a file to another user needs root" : ""))
            continue;

        // Root reads any file: the unreadable file is then another user's, and that user runs the server.
        const auto switchUser = c.asOtherUser && OtherUser::canSwitch();
        std::optional<OtherUser> otherUser;

        if (switchUser)
            otherUser.emplace();

        const auto place = switchUser ? otherUser->getSharedTemporaryFolder() : folder.getFolder();
        const auto file = place.getChildFile (c.path);
        c.plant (file);

        if (switchUser)
        {
            ASSERT_EQ (chown (file.getFullPathName().toRawUTF8(), OtherUser::uid, OtherUser::uid), 0);
        }

        const auto before = describeFolder (place);
        const auto inside = describeFolder (file);
        const juce::String server (VELMARINE_SERVICES_SERVER);
        const juce::StringArray arguments { "--port", "0", "--sessions", file.getFullPathName() };
        auto command = juce::StringArray { switchUser ? otherUser->program (juce::File (server)) : server };
        command.addArray (arguments);
        const auto [exitCode, output] = runToEnd (switchUser ? OtherUser::as (command) : command);

        EXPECT_EQ (exitCode, 1) << output;
        EXPECT_TRUE (output.contains ("The sessions file " + file.getFullPathName() + " is refused: " + c.why))
            << output;
        EXPECT_FALSE (output.contains ("http://")) << output;
        EXPECT_EQ (describeFolder (place), before);
        EXPECT_EQ (describeFolder (file), inside);

        // The same in the services a test runs in its own process.
        if (! switchUser)
        {
            LocalServices services (velmarine_services::Catalogue::getDefault(), 0, file);
            EXPECT_FALSE (services.isRunning());
            EXPECT_TRUE (services.getAccountService().getSessionsFileRefusal().contains (c.why));
            EXPECT_EQ (describeFolder (place), before);
        }

        folder.getChildFile ("elsewhere.xml").deleteFile();
        file.deleteRecursively();
    }

    if (! skipped.isEmpty())
        GTEST_SKIP() << skipped.describe();
}

// The server takes its options as "--name value" or "--name=value"; anything else, or an option
// without its value, is refused with the usage and exit code 2 before anything starts.
TEST_F (StoredSessionsTest, TheServerRefusesWhatItDoesNotKnow)
{
    const juce::StringArray refused[] = {
        { "--help" },
        { "--port" },
        { "--port", "0", "--sessions" },
        { "--port", "eighty" },
        { "--port", "0", "--generated-products", "ten" },
        { "--port=70000" },
        { "--sessions=" },
        { "--port", "0", "stray" },
        { "--verbose", "--port", "0" },
    };

    for (const auto& arguments : refused)
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));
        juce::StringArray command { VELMARINE_SERVICES_SERVER };
        command.addArray (arguments);
        const auto [exitCode, output] = runToEnd (command);

        EXPECT_EQ (exitCode, 2) << output;
        EXPECT_TRUE (output.contains ("Usage: velmarine_services_server [--port N]")) << output;
        EXPECT_FALSE (output.contains ("http://")) << output;
    }

    EXPECT_FALSE (sessionsFile.exists());

    SpawnedProcess joined ({ VELMARINE_SERVICES_SERVER, "--port=0", "--sessions=" + sessionsFile.getFullPathName() });
    EXPECT_TRUE (joined.readLine (scaledForThisBuild (20000)).value_or ("").startsWith ("http://127.0.0.1:"));
    EXPECT_TRUE (isOwnerOnlyRegularFile (sessionsFile));
}

// The sessions of an account this start's catalogue does not have stay in the file as they were,
// through changes of other sessions, and sign in again once the account is served again; meanwhile
// they are unknown to every request, and deleting one deletes nothing.
TEST_F (StoredSessionsTest, SessionsOfAnAccountNotServedWaitInTheFile)
{
    const auto withGenerated = []
    {
        auto catalogue = velmarine_services::Catalogue::getDefault();
        catalogue.addGeneratedAccount (velmarine_services::Catalogue::generatedAccountEmail, "many products", 3);
        return catalogue;
    };

    const auto ofGeneratedAccount = [this]
    {
        std::vector<juce::String> lines;

        for (const auto& session : SessionsFile (sessionsFile).read().sessions)
            if (session.email.equalsIgnoreCase (velmarine_services::Catalogue::generatedAccountEmail))
                lines.push_back (session.token + " " + session.email + (session.expired ? " expired" : ""));

        return lines;
    };

    juce::String valid, expired;

    {
        LocalServices services (withGenerated(), 0, sessionsFile);
        valid = services.getAccountService().issueToken (velmarine_services::Catalogue::generatedAccountEmail);
        expired = services.getAccountService().issueToken (velmarine_services::Catalogue::generatedAccountEmail);
        services.getAccountService().expireToken (expired);
    }

    const auto stored = ofGeneratedAccount();
    ASSERT_EQ (stored.size(), 2u);

    {
        LocalServices services (velmarine_services::Catalogue::getDefault(), 0, sessionsFile);
        ASSERT_TRUE (services.isRunning());
        EXPECT_FALSE (services.getAccountService().isTokenValid (valid));
        EXPECT_EQ (checkToken (services.getBaseURL(), valid), "ERROR Invalid token");
        EXPECT_EQ (checkToken (services.getBaseURL(), expired), "ERROR Invalid token");
        EXPECT_TRUE (postAccountRequest (services, "isAuthTokenValid", { { "token", valid } }).contains ("\"false\""));
        EXPECT_EQ (
            postAccountRequest (services, "getDownloadableProducts", { { "token", valid } }), "ERROR=Invalid token");
        EXPECT_TRUE (
            postAccountRequest (services, "deleteAuthToken", { { "token", valid } }).contains ("Invalid token"));

        // Changes of the served sessions write the file again.
        const auto token = signIn (services.getBaseURL());
        postAccountRequest (services, "deleteAuthToken", { { "token", token } });
        EXPECT_EQ (ofGeneratedAccount(), stored);
    }

    const LocalServices services (withGenerated(), 0, sessionsFile);
    EXPECT_EQ (checkToken (services.getBaseURL(), valid), "valid");
    EXPECT_EQ (checkToken (services.getBaseURL(), expired), "expired");
}

// Only a server that serves writes the sessions file, and only one at a time: a start on the port
// another server serves leaves the file as it is (as every second run command does), and a server
// on another port is refused the file while the first uses it, so that neither writes its own view
// over the other's.
TEST_F (StoredSessionsTest, OnlyTheServerThatServesWritesTheFile)
{
    ServerProcess first (serverCommand (sessionsFile));
    ASSERT_TRUE (first.baseURL.startsWith ("http://127.0.0.1:")) << first.output;
    std::vector<juce::String> tokens { signIn (first.baseURL) };
    const auto pid = juce::String (first.process.getProcessID());

    const struct
    {
        const char* name;
        juce::String port;
        int exitCode;
        juce::String said;
    } starts[] = {
        { "on the port the first serves", juce::String (first.getPort()), 3,
            "Cannot listen on port " + juce::String (first.getPort()) + ": another program holds it" },
        { "on another port", "0", 1,
            "The sessions file " + sessionsFile.getFullPathName() + " is in use by other local services (process " + pid
                + ")" },
    };

    for (const auto& start : starts)
    {
        SCOPED_TRACE (start.name);
        const auto before = describeFolder (folder.getFolder())["sessions.xml"];
        ASSERT_TRUE (before.isNotEmpty());
        juce::StringArray command { VELMARINE_SERVICES_SERVER, "--port", start.port, "--sessions",
            sessionsFile.getFullPathName() };
        const auto [exitCode, output] = runToEnd (command);

        EXPECT_EQ (exitCode, start.exitCode) << output;
        EXPECT_TRUE (output.contains (start.said)) << output;
        EXPECT_FALSE (output.contains ("http://")) << output;
        EXPECT_EQ (describeFolder (folder.getFolder())["sessions.xml"], before) << "the file was written";

        tokens.push_back (signIn (first.baseURL));
    }

    std::vector<juce::String> stored;

    for (const auto& session : SessionsFile (sessionsFile).read().sessions)
        stored.push_back (session.token);

    EXPECT_EQ (stored, tokens);
}

// A lock file that cannot be used refuses the sessions file, and the refusal says to remove the lock
// file, by its name: removing the sessions file would lose every session and change nothing. Both are
// left as they are.
TEST_F (StoredSessionsTest, ALockFileThatCannotBeUsedIsNamedInTheRefusal)
{
    const auto lockFile = folder.getChildFile (".sessions.xml.lock");
    const auto elsewhere = folder.getChildFile ("elsewhere");

    const struct
    {
        const char* name;
        std::function<bool()> plant;
    } cases[] = {
        { "a folder", [&] { return lockFile.createDirectory().wasOk(); } },
        { "a link", [&] { return elsewhere.create().wasOk() && elsewhere.createSymbolicLink (lockFile, true); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (SessionsFile (sessionsFile).write ({ { plantedToken, customer } }));
        ASSERT_TRUE (c.plant());
        const auto before = describeFolder (folder.getFolder());

        const auto [exitCode, output] = runToEnd (serverCommand (sessionsFile));

        EXPECT_EQ (exitCode, 1) << output;
        EXPECT_TRUE (output.contains ("The sessions file " + sessionsFile.getFullPathName()
            + " is refused: its lock file " + lockFile.getFullPathName()
            + " cannot be used. The sessions file is left as it "
              "is; remove the lock file "
            + lockFile.getFullPathName() + ", if it is the services' own, to start afresh."))
            << output;
        EXPECT_FALSE (output.contains ("http://")) << output;
        EXPECT_EQ (describeFolder (folder.getFolder()), before);

        ASSERT_TRUE (lockFile.deleteRecursively() && elsewhere.deleteRecursively());
    }
}

// In a folder the services may not write in, the lock file cannot be made: the refusal says so, and
// does not send the customer to remove anything.
TEST_F (StoredSessionsTest, ALockFileThatCannotBeMadeIsSaidSo)
{
    // Root may write anywhere.
    if (OtherUser::ranThisTestAsTheOtherUser())
        return;

    ASSERT_TRUE (SessionsFile (sessionsFile).write ({ { plantedToken, customer } }));
    ASSERT_EQ (chmod (folder.getFolder().getFullPathName().toRawUTF8(), 0500), 0);

    LocalServices services (velmarine_services::Catalogue::getDefault(), 0, sessionsFile);
    const auto refusal = services.getAccountService().getSessionsFileRefusal();

    EXPECT_FALSE (services.isRunning());
    EXPECT_EQ (refusal,
        "The sessions file " + sessionsFile.getFullPathName() + " is refused: its lock file "
            + folder.getChildFile (".sessions.xml.lock").getFullPathName()
            + " cannot be made. The sessions file is left as it is; let the services write in its folder, or "
              "give them another file.");
    ASSERT_EQ (chmod (folder.getFolder().getFullPathName().toRawUTF8(), 0700), 0);
}

// The server ends with 3 only when another program holds the port, so that a caller knows to ask
// who it is; any other reason it cannot listen, or that it cannot learn the reason, is said, and
// ends it with 1.
TEST_F (StoredSessionsTest, TheServerSaysWhyItCannotListen)
{
    ServerProcess holder ({ VELMARINE_SERVICES_SERVER, "--port", "0" });
    ASSERT_TRUE (holder.baseURL.startsWith ("http://127.0.0.1:")) << holder.output;
    const auto held = juce::String (holder.getPort());
    const juce::String server (VELMARINE_SERVICES_SERVER);

    const auto prefix = withoutPortRights();
    auto withoutRights = prefix.value_or (juce::StringArray());
    withoutRights.addArray ({ server, "--port", "1023" });

    const struct
    {
        const char* name;
        juce::StringArray command;
        int exitCode;
        juce::String said;
        juce::String whyNotRunHere = {};
    } cases[] = {
        { "a port another program holds", { server, "--port", held }, 3,
            "Cannot listen on port " + held + ": another program holds it" },
        { "a port it may not take", withoutRights, 1, "Cannot listen on port 1023: Permission denied",
            prefix ? "" : noUserNamespaces },
        { "a port it cannot listen on, though it can bind it",
            { "env", "VELMARINE_LISTEN=fail", VELMARINE_WATCHED_SERVICES_SERVER, "--port", "0" }, 1,
            "Cannot listen on any port: the reason is not known" },
    };

    SkippedRows skipped;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (skipped.skip (c.name, c.whyNotRunHere))
            continue;

        const auto [exitCode, output] = runToEnd (c.command);

        EXPECT_EQ (exitCode, c.exitCode) << output;
        EXPECT_TRUE (output.contains (c.said)) << output;
        EXPECT_FALSE (output.contains ("http://")) << output;
    }

    if (! skipped.isEmpty())
        GTEST_SKIP() << skipped.describe();
}

// Every save that fails says so on standard error, each time; the session still serves this run.
TEST_F (StoredSessionsTest, EveryFailedSaveIsSaid)
{
    const auto inner = folder.getChildFile ("inner");
    ASSERT_TRUE (inner.createDirectory());
    ServerProcess server (serverCommand (inner.getChildFile ("sessions.xml")));
    ASSERT_TRUE (server.baseURL.startsWith ("http://127.0.0.1:")) << server.output;

    // Nothing can be written beside the file once its folder is gone.
    ASSERT_TRUE (inner.deleteRecursively());
    const auto first = signIn (server.baseURL);
    const auto second = signIn (server.baseURL);
    EXPECT_EQ (checkToken (server.baseURL, first), "valid");
    EXPECT_EQ (checkToken (server.baseURL, second), "valid");

    const auto output = server.killAndReadOutput();
    const auto line = "The sessions cannot be written to " + inner.getChildFile ("sessions.xml").getFullPathName();
    int count = 0;

    for (const auto& each : juce::StringArray::fromLines (output))
        count += each.startsWith (line) ? 1 : 0;

    EXPECT_EQ (count, 2) << output;
}

// A sign-in is acknowledged only once the file that holds it is on disk: renamed into place, and
// then its folder flushed, without which a power cut may bring the old file back.
TEST_F (StoredSessionsTest, AnAcknowledgedSignInIsOnDisk)
{
    const auto log = folder.getChildFile ("calls.log");
    ServerProcess server (serverCommand (
        sessionsFile, { "VELMARINE_CALLS_LOG=" + log.getFullPathName() }, VELMARINE_WATCHED_SERVICES_SERVER));
    ASSERT_TRUE (server.baseURL.startsWith ("http://127.0.0.1:")) << server.output;
    ASSERT_TRUE (log.deleteFile());

    ASSERT_TRUE (signIn (server.baseURL).isNotEmpty());

    const auto calls = juce::StringArray::fromLines (log.loadFileAsString().trim());
    const auto renamed = calls.indexOf ("rename " + sessionsFile.getFullPathName());
    char* folderPath = realpath (folder.getFolder().getFullPathName().toRawUTF8(), nullptr);
    ASSERT_NE (folderPath, nullptr);
    const juce::String flushed ("fsync-folder " + juce::String (folderPath));
    free (folderPath);
    ASSERT_GE (renamed, 0) << calls.joinIntoString ("\n");
    EXPECT_GT (calls.indexOf (flushed, false, renamed), renamed) << calls.joinIntoString ("\n");
}

// Tokens come from the kernel's random source, read whole however it is interrupted or cut short,
// and every character is as likely as any other; when it fails, no token is made from anything
// weaker: the sign-in fails and nothing is stored.
TEST_F (StoredSessionsTest, TokensComeFromTheKernelsRandomSource)
{
    {
        ServerProcess server (
            serverCommand (sessionsFile, { "VELMARINE_GETRANDOM=fail" }, VELMARINE_WATCHED_SERVICES_SERVER));
        ASSERT_TRUE (server.baseURL.startsWith ("http://127.0.0.1:")) << server.output;
        int status = 0;
        const auto answer = postAccountRequest (server.baseURL, "createAuthToken",
            { { "username", customer }, { "pw", "correct horse battery staple" } }, &status);

        EXPECT_EQ (status, 500) << answer;
        EXPECT_TRUE (answer.contains ("No session token can be made")) << answer;
        EXPECT_TRUE (SessionsFile (sessionsFile).read().sessions.empty());
    }

    // With known bytes, each token takes 64 of them and one character from each byte below 248,
    // the largest multiple of the 62 characters; the bytes 248 to 255 would make the first six
    // characters likelier than the others, so they are dropped.
    const struct
    {
        const char* name;
        juce::StringArray environment;
        std::vector<juce::String> tokens;
    } sources[] = {
        { "the kernel's, interrupted and a few bytes at a time", { "VELMARINE_GETRANDOM=halting" }, {} },
        { "counting from 0, interrupted and a few bytes at a time",
            { "VELMARINE_GETRANDOM=halting", "VELMARINE_GETRANDOM_FROM=0" },
            { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "CDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop",
                "EFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqr" } },
        { "counting from 240", { "VELMARINE_GETRANDOM_FROM=240" },
            { "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", "wxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                "yz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZab" } },
    };

    for (const auto& source : sources)
    {
        SCOPED_TRACE (source.name);
        ASSERT_TRUE (! sessionsFile.exists() || sessionsFile.deleteFile());
        ServerProcess server (serverCommand (sessionsFile, source.environment, VELMARINE_WATCHED_SERVICES_SERVER));
        ASSERT_TRUE (server.baseURL.startsWith ("http://127.0.0.1:")) << server.output;
        std::vector<juce::String> tokens;

        for (int i = 0; i < 3; ++i)
        {
            const auto token = signIn (server.baseURL);
            EXPECT_EQ (token.length(), 40) << token;
            EXPECT_TRUE (token.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"))
                << token;
            EXPECT_EQ (checkToken (server.baseURL, token), "valid");
            tokens.push_back (token);
        }

        if (source.tokens.empty())
            EXPECT_EQ (std::set<juce::String> (tokens.begin(), tokens.end()).size(), tokens.size());
        else
            EXPECT_EQ (tokens, source.tokens);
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

    std::vector<velmarine_services::StoredSession> sessions;

    for (size_t i = 0; i < AccountService::maximumSessions; ++i)
        sessions.push_back ({ juce::String ((juce::int64) i).paddedLeft ('T', 40), longestEmail, true });

    ASSERT_TRUE (SessionsFile (sessionsFile).write (sessions));
    EXPECT_EQ (SessionsFile (sessionsFile).read().sessions.size(), AccountService::maximumSessions);
}
