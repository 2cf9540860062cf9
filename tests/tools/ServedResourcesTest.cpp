/*
 * Checks what the local services serve and how they hold their port. This covers download rules
 * behind a bearer token, product files generated from their name and size, PNG thumbnails, the
 * probes, and request recording. fetchRules requests the rules the way the application does.
 * listeningSockets reads the Linux /proc tables to find which of this process's descriptors are
 * listening TCP sockets, so the port tests can see sockets opened and closed. The last test checks
 * that the default catalogue exercises every download rule.
 */
#include "ServicesTestClient.h"

#include <services/GeneratedContent.h>
#include <services/Thumbnails.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using velmarine_services::LocalServices;
using velmarine_test::fetch;

// GETs the rules as the application does: the bearer token in an extra header.
std::pair<int, juce::String> fetchRules (const LocalServices& services, const juce::String& headers)
{
    // The status stays 0 and the text empty when no stream opens.
    int status = 0;
    const auto stream = services.getEndpoints().downloadRules.createInputStream (
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
            .withConnectionTimeoutMs (5000)
            .withExtraHeaders (headers)
            .withStatusCode (&status));
    return { status, stream != nullptr ? stream->readEntireStreamAsString() : juce::String() };
}

/** The descriptors of this process that are TCP sockets listening for connections, as the kernel
    lists them. */
std::set<int> listeningSockets()
{
    // Socket inode numbers, as text, of every TCP socket in the listening state.
    std::set<juce::String> listening;

    for (const auto* table : { "/proc/net/tcp", "/proc/net/tcp6" })
    {
        const auto lines = juce::StringArray::fromLines (juce::File (table).loadFileAsString());

        // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode"
        for (int i = 1; i < lines.size(); ++i)
        {
            auto fields = juce::StringArray::fromTokens (lines[i], " ", "");
            fields.removeEmptyStrings();

            // Column 3 is the state and column 9 the inode.
            if (fields.size() > 9 && fields[3] == "0A")
                listening.insert (fields[9]);
        }
    }

    std::set<int> descriptors;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*",
             juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        // readlink writes no terminator, so a zeroed buffer one byte longer than the read keeps
        // the target a valid C string.
        char target[64] {};
        const auto path = entry.getFile().getFullPathName();

        // A socket descriptor links to "socket:[inode]"; the inode between the brackets is matched
        // against the listening set.
        if (readlink (path.toRawUTF8(), target, sizeof (target) - 1) > 0
            && listening.count (juce::String (target)
                                    .fromFirstOccurrenceOf ("socket:[", false, false)
                                    .upToFirstOccurrenceOf ("]", false, false))
                > 0)
            descriptors.insert (entry.getFile().getFileName().getIntValue());
    }

    return descriptors;
}

// Each test gets its own freshly started services.
class ServedResourcesTest : public testing::Test
{
protected:
    LocalServices services;
};

TEST_F (ServedResourcesTest, RulesAreServedToTheRulesTokenOnly)
{
    // With the rules token, the default rules come back as JSON.
    const auto [status, rules]
        = fetchRules (services, juce::String ("Authorization: Bearer ") + LocalServices::rulesToken);
    EXPECT_EQ (status, 200);
    const auto json = juce::JSON::parse (rules);
    EXPECT_EQ (json["run"].toString(), "deb;run;AppImage");
    EXPECT_TRUE (json["move"].isObject());

    // Replaced rules are served verbatim.
    services.setDownloadRules (R"({"run": "sh"})");
    EXPECT_EQ (fetchRules (services, juce::String ("Authorization: Bearer ") + LocalServices::rulesToken).second,
        R"({"run": "sh"})");

    // No header, a wrong bearer token, and a header without the Bearer scheme are all refused with
    // 401.
    for (auto* headers :
        { "", "Authorization: Bearer 3|wrong", "Authorization: 3|2vtKgfY7QJXUVPlevyO7i6j0NL5pag6agqhkABNXXqS6GH9P" })
        EXPECT_EQ (fetchRules (services, headers).first, 401) << headers;
}

TEST_F (ServedResourcesTest, ProductFilesAreTheGeneratedBytesOfTheirNameAndSize)
{
    const auto& catalogue = services.getCatalogue();
    const auto* kit = catalogue.findProduct ("CoastlineKit");
    const auto* keys = catalogue.findProduct ("SeaGlassKeys");

    // Two catalogue files are fetched by name alone; two arbitrary names, one of them empty, are
    // fetched with an explicit size.
    const std::pair<juce::URL, velmarine_services::CatalogueFile> cases[] = {
        { services.getFileURL (kit->files[0].name), kit->files[0] },
        // A space in the name, as the product list sends it and the client escapes it.
        { services.getFileURL (keys->files[0].name), keys->files[0] },
        { services.getFileURL ("anything.bin", 100001), { {}, "anything.bin", 100001 } },
        { services.getFileURL ("empty.bin", 0), { {}, "empty.bin", 0 } },
    };

    for (auto& [url, file] : cases)
    {
        SCOPED_TRACE (url.toString (true));
        const auto fetched = fetch (url);
        EXPECT_EQ (fetched.status, 200);
        EXPECT_EQ (fetched.totalLength, file.bytes);
        // Compared by hand: MemoryBlock's own comparison hands memcmp a null pointer when empty.
        const auto expected = velmarine_services::GeneratedContent::get (file.name, 0, (size_t) file.bytes);
        EXPECT_TRUE (fetched.body.getSize() == expected.getSize()
            && std::equal (expected.begin(), expected.end(), fetched.body.begin()));
    }

    // A name outside the catalogue, given without a size, is not served.
    EXPECT_EQ (fetch (services.getFileURL ("not-in-the-catalogue.bin")).status, 404);
}

TEST_F (ServedResourcesTest, GeneratedContentIsTheSameWhereverAStretchStarts)
{
    // Any stretch must equal the same bytes cut from the whole. For example, offset 7 gives 57
    // bytes matching bytes 7 to 63 of whole.
    const auto whole = velmarine_services::GeneratedContent::get ("file.bin", 0, 64);

    for (int offset : { 1, 7, 8, 13 })
        EXPECT_EQ (velmarine_services::GeneratedContent::get ("file.bin", offset, 64 - (size_t) offset),
            juce::MemoryBlock (static_cast<const char*> (whole.getData()) + offset, 64 - (size_t) offset));

    // The name changes the bytes.
    EXPECT_NE (velmarine_services::GeneratedContent::get ("other.bin", 0, 64), whole);
}

TEST_F (ServedResourcesTest, ThumbnailsArePNGPicturesOfEveryProduct)
{
    // Every product has a square thumbnail of the size Thumbnails declares, served as image/png.
    for (auto& product : services.getCatalogue().products)
    {
        const auto fetched = fetch (juce::URL (services.getBaseURL() + "/images/" + product.id + ".png"));
        EXPECT_EQ (fetched.status, 200) << product.id;
        EXPECT_EQ (fetched.headers["Content-Type"], "image/png");

        const auto image = juce::PNGImageFormat::loadFrom (fetched.body.getData(), fetched.body.getSize());
        EXPECT_EQ (image.getWidth(), velmarine_services::Thumbnails::size) << product.id;
        EXPECT_EQ (image.getHeight(), velmarine_services::Thumbnails::size) << product.id;
    }

    EXPECT_EQ (fetch (juce::URL (services.getBaseURL() + "/images/Unknown.png")).status, 404);
}

TEST_F (ServedResourcesTest, TheSixProbesAnswer)
{
    const auto probes = services.getEndpoints().internetProbes;
    ASSERT_EQ (probes.size(), 6);

    for (auto& probe : probes)
        EXPECT_EQ (fetch (juce::URL (probe)).status, 200) << probe;
}

// A second server asked for a port already served does not start: sharing it, it would take every
// other connection, and a client would meet two sets of sessions by turns.
TEST_F (ServedResourcesTest, APortAlreadyServedIsRefused)
{
    // Binding the first services' port must fail, leaving the second stopped with port 0.
    const LocalServices second (velmarine_services::Catalogue::getDefault(), services.getPort());

    EXPECT_FALSE (second.isRunning());
    EXPECT_EQ (second.getPort(), 0);
}

// Services refused their sessions file let go of the port they bound at once, not when they go: a
// program that keeps them would hold a port that takes connections and never answers.
TEST (LocalServicesPort, ServicesRefusedTheirSessionsFileLetGoOfThePortAtOnce)
{
    const velmarine_test::ScopedTemporaryFolder folder;
    const auto sessionsFile = folder.getChildFile ("sessions.xml");
    // Holding the sessions file's lock beforehand makes the new services find it in use.
    velmarine_utilities::OwnerOnlyFileLock otherServices (folder.getChildFile (".sessions.xml.lock"));
    ASSERT_EQ (otherServices.lock (0), velmarine_utilities::OwnerOnlyFileLock::Outcome::locked);
    // Taken after the lock, so the only change the services could make is a socket of their own.
    const auto before = listeningSockets();

    LocalServices refused (velmarine_services::Catalogue::getDefault(), 0, sessionsFile);

    ASSERT_FALSE (refused.isRunning());
    EXPECT_TRUE (refused.getAccountService().getSessionsFileRefusal().contains ("is in use by other local services"));
    EXPECT_EQ (listeningSockets(), before);
}

// When accepting fails, the library closes the listening socket itself; the services must not close
// that number again as they go, when it may be another file's by then.
TEST (LocalServicesPort, TheListeningSocketIsClosedOnce)
{
    // The services' sockets are whatever is listening after they start that was not listening
    // before.
    const auto before = listeningSockets();
    auto services = std::make_unique<LocalServices>();
    ASSERT_TRUE (services->isRunning());

    const auto after = listeningSockets();
    std::vector<int> added;
    std::set_difference (after.begin(), after.end(), before.begin(), before.end(), std::back_inserter (added));
    ASSERT_FALSE (added.empty());

    // Shut down, a listening socket fails the accept waiting on it.
    ASSERT_EQ (shutdown (added[0], SHUT_RDWR), 0);
    // Every new number must be closed after the failed accept; fcntl fails on a descriptor that is
    // not open.
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([&]
        { return std::all_of (added.begin(), added.end(), [] (int number) { return fcntl (number, F_GETFD) < 0; }); }))
        << "the services kept the socket after accepting failed";

    // Other files take the numbers, then the services go.
    for (const auto number : added)
    {
        // Puts another file on each freed number, so a second close by the services would hit that
        // file. If open already returned the number, no dup3 is needed.
        if (const auto otherFile = open ("/dev/null", O_RDONLY | O_CLOEXEC); otherFile != number)
        {
            ASSERT_EQ (dup3 (otherFile, number, O_CLOEXEC), number);
            close (otherFile);
        }
    }

    // Destroying the services is when a second close would happen.
    services = nullptr;

    for (const auto number : added)
    {
        // Still open means the services left the reused numbers alone. The test then closes them
        // itself.
        EXPECT_GE (fcntl (number, F_GETFD), 0) << "another file's number was closed";
        close (number);
    }
}

TEST_F (ServedResourcesTest, EveryRequestIsRecordedUntilCleared)
{
    // Requests are recorded in order, with the query kept apart from the path.
    fetch (juce::URL (services.getBaseURL() + "/nowhere?a=1&b=two"));
    fetch (services.getFileURL ("x.bin", 3));

    auto requests = services.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, "/nowhere");
    EXPECT_EQ (requests[0].query, "a=1&b=two");
    EXPECT_EQ (requests[1].path, "/files/x.bin");
    // Header lookup ignores case: "host" finds the Host header.
    EXPECT_EQ (requests[1].getHeader ("host"), "127.0.0.1:" + juce::String (services.getPort()));

    services.clearRequests();
    EXPECT_TRUE (services.getRequests().empty());
}

// The catalogue is what the application is tried against: it must keep exercising every download rule.
TEST (Catalogue, LinuxFilesExerciseEveryDownloadRule)
{
    // Sorts every Linux file by the first rule naming its extension: install_silently, then run,
    // then reveal, then a "move" entry with its destination, else "none". Every outcome must occur
    // at least once.
    const auto catalogue = velmarine_services::Catalogue::getDefault();
    const auto rules = juce::JSON::parse (catalogue.downloadRules);

    std::map<juce::String, int> filesPerRule;
    juce::int64 largest = 0;

    for (auto& product : catalogue.products)
    {
        for (auto& file : product.files)
        {
            if (! file.platform.startsWith ("linuxURL"))
                continue;

            largest = std::max (largest, file.bytes);
            // A leading "/" lets a bare name pass as a path. Dropping the dot leaves the bare
            // extension the rules list.
            const auto extension
                = juce::File::createFileWithoutCheckingPath ("/" + file.name).getFileExtension().substring (1);
            juce::String rule = "none";

            for (auto* list : { "install_silently", "run", "reveal" })
                if (rule == "none"
                    && juce::StringArray::fromTokens (rules[list].toString(), ";", {}).contains (extension))
                    rule = list;

            if (rule == "none" && rules["move"].hasProperty (extension))
                rule = "move " + rules["move"][juce::Identifier (extension)].toString();

            ++filesPerRule[rule];
        }
    }

    for (auto* rule : { "install_silently", "run", "reveal", "move $velmarine_content$", "move $downloads$", "none" })
        EXPECT_GT (filesPerRule[rule], 0) << rule;

    // At least one file is 1 GiB or more.
    EXPECT_GE (largest, (juce::int64) 1 << 30);
    EXPECT_NE (catalogue.findProduct ("DownloadManager"), nullptr);
    // The customer account owns more than half the products; the newcomer owns none.
    EXPECT_GT (catalogue.findAccount ("customer@example.com")->productIDs.size(), (int) catalogue.products.size() / 2);
    EXPECT_TRUE (catalogue.findAccount ("newcomer@example.com")->productIDs.isEmpty());
}
} // namespace
