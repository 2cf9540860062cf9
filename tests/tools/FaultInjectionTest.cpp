/*
 * Drives the local services with injected faults and checks what an HTTP client then sees. The
 * main test walks a table of FaultCase entries. For each, it installs one fault on the "/files/"
 * prefix, clears the recorded requests, fetches the same generated file with the case's extra
 * request headers, and compares the failure flag before running the case's own check. The other
 * tests cover an endless stream, how faults are matched by prefix and counted, a stalled transfer
 * that resumes, services stopped mid-transfer, and a refused connection. Expected bodies are
 * regenerated with GeneratedContent under the same name, so a check needs no stored copy.
 */
#include "ServicesTestClient.h"

#include <services/GeneratedContent.h>

#include <gtest/gtest.h>

namespace
{
using velmarine_services::Fault;
using velmarine_services::LocalServices;
using velmarine_test::fetch;
using velmarine_test::Fetched;

// Size every fetched file is served at. At the throttled case's 40000 bytes per second it takes
// 0.5 s to arrive.
constexpr juce::int64 fileSize = 20000;

// Expected bytes of "fault.bin" from its start. A smaller size gives the prefix a cut or stalled
// transfer should have delivered, e.g. fileBytes (5000).
juce::MemoryBlock fileBytes (juce::int64 size = fileSize)
{
    return velmarine_services::GeneratedContent::get ("fault.bin", 0, (size_t) size);
}

// Chunked and close-delimited responses must not carry this header, since their end is found
// another way.
bool announcesLength (const Fetched& fetched)
{
    return fetched.headers.containsKey ("Content-Length");
}

// The length of the inflated gzip body when it is all zeros; -1 for any other byte.
juce::int64 countInflatedZeros (const juce::MemoryBlock& gzipped)
{
    // The decompressor owns and deletes the memory stream, which reads the caller's block in place
    // rather than copying it.
    juce::GZIPDecompressorInputStream inflated (
        new juce::MemoryInputStream (gzipped, false), true, juce::GZIPDecompressorInputStream::gzipFormat);
    // A zero-filled megabyte that each inflated piece is compared against.
    const juce::HeapBlock<char> zeros (1 << 20, true);
    juce::HeapBlock<char> piece (1 << 20);
    juce::int64 total = 0;

    // Stops early with -1 at the first piece holding a non-zero byte.
    for (int got; (got = inflated.read (piece, 1 << 20)) > 0; total += got)
        if (std::memcmp (piece, zeros, (size_t) got) != 0)
            return -1;

    // A read that stopped before the gzip stream's end counts as a failure, so only a fully
    // inflated body yields its length.
    return inflated.isExhausted() ? total : -1;
}

// One row of the table: a name for the trace, the fault to install, whether the fetch must report
// failure, the check run on the result, and any extra request headers.
struct FaultCase
{
    const char* name;
    Fault fault;
    bool transferFails;
    std::function<void (const Fetched&)> check;
    const char* requestHeaders = "";
};

// Starts from a default Fault and lets the lambda set only the fields a case needs, so a one-field
// fault fits inside an initializer.
Fault make (const std::function<void (Fault&)>& set)
{
    Fault fault;
    set (fault);
    return fault;
}

TEST (FaultInjection, EveryFaultIsSeenByAClient)
{
    LocalServices services;
    // Every case fetches this one URL, so request paths in the redirect checks can be compared
    // with it.
    const auto url = services.getFileURL ("fault.bin", fileSize);
    const auto& bomb = Fault::getGzipBomb();

    const FaultCase cases[] = {
        { "status", make ([] (auto& f) { f.status = 503; }), false,
            [] (auto& got)
            {
                // A status fault changes only the status; the body is still served whole.
                EXPECT_EQ (got.status, 503);
                EXPECT_EQ (got.body, fileBytes());
            } },
        { "delay", make ([] (auto& f) { f.delayMs = 400; }), false,
            [] (auto& got)
            {
                EXPECT_GE (got.seconds, 0.4);
                EXPECT_EQ (got.body, fileBytes());
            } },
        { "replaced body", make ([] (auto& f) { f.body = "<PRODUCTS><broken"; }), false,
            [] (auto& got)
            {
                EXPECT_EQ (got.getBodyText(), "<PRODUCTS><broken");
                // The replacement text is 17 characters ("<PRODUCTS>" is 10 and "<broken" is 7),
                // and the announced length follows it.
                EXPECT_EQ (got.totalLength, 17);
            } },
        { "zero length", make ([] (auto& f) { f.body = ""; }), false,
            [] (auto& got)
            {
                // An empty replacement is still a 200 response, announced as zero bytes.
                EXPECT_EQ (got.status, 200);
                EXPECT_EQ (got.headers["Content-Length"], "0");
                EXPECT_EQ (got.body.getSize(), 0u);
            } },
        { "cut short", make ([] (auto& f) { f.cutAfterBytes = 5000; }), true,
            [] (auto& got)
            {
                // The announced length stays at the full 20000 while only 5000 bytes arrive, which
                // is why this transfer must be reported as failed.
                EXPECT_EQ (got.totalLength, fileSize);
                EXPECT_EQ (got.body, fileBytes (5000));
            } },
        { "throttled", make ([] (auto& f) { f.bytesPerSecond = 40000; }), false,
            [] (auto& got)
            {
                // 20000 bytes at 40000 per second take 0.5 s; 0.45 leaves room for timer slack.
                EXPECT_GE (got.seconds, 0.45);
                EXPECT_EQ (got.body, fileBytes());
            } },
        { "chunked", make ([] (auto& f) { f.length = Fault::Length::chunked; }), false,
            [] (auto& got)
            {
                EXPECT_FALSE (announcesLength (got));
                EXPECT_TRUE (got.headers["Transfer-Encoding"].containsIgnoreCase ("chunked"));
                EXPECT_EQ (got.body, fileBytes());
            } },
        { "close-delimited", make ([] (auto& f) { f.length = Fault::Length::closeDelimited; }), false,
            [] (auto& got)
            {
                // With neither a length nor chunked framing, only the connection's close ends the
                // body.
                EXPECT_FALSE (announcesLength (got));
                EXPECT_FALSE (got.headers.containsKey ("Transfer-Encoding"));
                EXPECT_EQ (got.body, fileBytes());
            } },
        // A few bytes only: curl gives up when its average over the last seconds is too low.
        { "stalled until the client gives up", make ([] (auto& f) { f.stallAfterBytes = 50; }), true,
            [] (auto& got)
            {
                // The client gets the first 50 bytes of a 20000-byte announcement and then fails.
                EXPECT_EQ (got.totalLength, fileSize);
                EXPECT_EQ (got.body, fileBytes (50));
            } },
        { "whitespace before a trickled body", Fault::trickle (400000, 1000), false,
            [] (auto& got)
            {
                // The body is 1000 spaces followed by the whole file: 1000 + 20000 = 21000 bytes.
                // The size is asserted first so the memcmp below stays inside the body.
                EXPECT_EQ (got.totalLength, 1000 + fileSize);
                ASSERT_EQ (got.body.getSize(), (size_t) (1000 + fileSize));
                EXPECT_EQ (std::string ((const char*) got.body.getData(), 1000), std::string (1000, ' '));
                EXPECT_EQ (std::memcmp ((const char*) got.body.getData() + 1000, fileBytes().getData(), fileSize), 0);
            } },
        // One byte every 100 ms is below curl's least speed, so the client gives up after a few.
        { "drip", Fault::drip (100), true,
            [] (auto& got)
            {
                EXPECT_EQ (got.totalLength, fileSize);
                // Some bytes must have arrived but fewer than 100, and whatever arrived must be a
                // prefix of the file.
                ASSERT_GT (got.body.getSize(), 0u);
                EXPECT_LT (got.body.getSize(), 100u);
                EXPECT_EQ (got.body, fileBytes ((juce::int64) got.body.getSize()));
            } },
        { "document type", Fault::documentType ("TOKEN", "token", "x", 2, 10), false,
            [] (auto& got)
            {
                // The expected text shows the arguments at work: root name TOKEN, attribute token,
                // first entity "x", two entities, and ten references to e0 inside e1.
                const auto tenReferences = juce::String::repeatedString ("&e0;", 10);
                EXPECT_EQ (got.getBodyText(),
                    "<!DOCTYPE TOKEN [<!ENTITY e0 \"x\"><!ENTITY e1 \"" + tenReferences
                        + "\">]><TOKEN token=\"&e1;\"/>");
            } },
        { "picture", Fault::picture (20000, 1), false,
            [] (auto& got)
            {
                // The picture declares 20000 by 1 pixels yet is served in under 1000 bytes.
                const auto image = juce::ImageFileFormat::loadFrom (got.body.getData(), got.body.getSize());
                EXPECT_EQ (image.getWidth(), 20000);
                EXPECT_EQ (image.getHeight(), 1);
                EXPECT_LT (got.body.getSize(), 1000u);
            } },
        // The framework follows five redirects; the sixth fails.
        { "redirect loop", Fault::redirect (""), true,
            [&] (auto&)
            {
                // Six requests, all to the original path and query, since the redirect sends the
                // client back to where it asked.
                const auto requests = services.getRequests();
                EXPECT_EQ (requests.size(), 6u);

                for (auto& request : requests)
                    EXPECT_EQ (request.path + "?" + request.query,
                        url.toString (true).fromFirstOccurrenceOf (services.getBaseURL(), false, false));
            } },
        { "redirect to another host",
            make (
                [&] (auto& f)
                {
                    // A 307 to the other host, applied once, so the redirected request is served
                    // normally.
                    f = Fault::redirect (services.getOtherHostBaseURL().toStdString(), 307);
                    f.times = 1;
                }),
            false,
            [&] (auto& got)
            {
                EXPECT_EQ (got.body, fileBytes());
                const auto requests = services.getRequests();
                ASSERT_EQ (requests.size(), 2u);
                EXPECT_EQ (
                    requests[0].getHeader ("Host"), services.getBaseURL().fromFirstOccurrenceOf ("//", false, false));
                EXPECT_EQ (requests[1].getHeader ("Host"), "localhost:" + juce::String (services.getPort()));
            } },
        // The client reads them all, but a megabyte is more than curl takes.
        { "huge headers", Fault::hugeHeaders (1 << 20, 1000), true,
            [] (auto& got)
            {
                // The first padding header's value is 15 bytes short of the 1000 given per header.
                EXPECT_EQ (got.headers["X-Padding-0"].length(), 1000 - 15);
                // About 1 << 20 / 1000, so some 1048 padding headers, reach the client, yet no
                // body does.
                EXPECT_TRUE (got.headers.containsKey ("X-Padding-1048"));
                EXPECT_EQ (got.body.getSize(), 0u);
            } },
        { "body beyond its announced length", Fault::overrunLength(), false,
            [] (auto& got)
            {
                // The body kept is exactly the announced 20000 bytes, with no chunked framing.
                EXPECT_EQ (got.totalLength, fileSize);
                EXPECT_FALSE (got.headers.containsKey ("Transfer-Encoding"));
                EXPECT_EQ (got.body, fileBytes());
            } },
        { "gzip bomb to a client that asks for compression", Fault::compressedBomb(), false,
            [&] (auto& got)
            {
                // Asked for compression, the client receives the bomb still compressed: under 2
                // MiB, byte for byte the bomb, and inflating to gzipBombBytes zeros.
                EXPECT_EQ (got.headers["Content-Encoding"], "gzip");
                EXPECT_LT (got.body.getSize(), 2u << 20);
                EXPECT_EQ (got.body, bomb);
                EXPECT_EQ (countInflatedZeros (got.body), Fault::gzipBombBytes);
            },
            "Accept-Encoding: gzip" },
        { "gzip bomb held back from a client that does not ask", Fault::compressedBomb(), false,
            [] (auto& got)
            {
                // Without Accept-Encoding, the same fault serves the plain file.
                EXPECT_FALSE (got.headers.containsKey ("Content-Encoding"));
                EXPECT_EQ (got.body, fileBytes());
            } },
        { "gzip bomb even to a client that does not ask", Fault::compressedBomb (true), false,
            [&] (auto& got)
            {
                // Forced with true, the bomb is sent even though no compression was asked for.
                EXPECT_EQ (got.headers["Content-Encoding"], "gzip");
                EXPECT_EQ (got.body, bomb);
            } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case installs its fault on the same prefix. Clearing the requests afterwards makes
        // request counts belong to this case alone.
        services.setFault ("/files/", c.fault);
        services.clearRequests();
        // The 1000 is the client's time limit in milliseconds, matching how the 30000 in the
        // stopping test is read as 30 s.
        const auto got = fetch (url, 1000, c.requestHeaders);
        EXPECT_EQ (got.failed, c.transferFails);
        c.check (got);
    }
}

// An endless stream has no Content-Length. After five files' worth of bytes it is still not
// exhausted, and each 20000-byte stretch repeats the file.
TEST (FaultInjection, AnEndlessStreamRepeatsItsBodyWithoutAnnouncingAnEnd)
{
    LocalServices services;
    services.setFault ("/files/", Fault::endlessStream());

    // A GET, not a POST.
    juce::WebInputStream stream (services.getFileURL ("fault.bin", fileSize), false);
    ASSERT_TRUE (stream.connect (nullptr));
    EXPECT_FALSE (stream.getResponseHeaders().containsKey ("Content-Length"));

    juce::MemoryBlock read;
    // Reads exactly 5 × 20000 = 100000 bytes and no more, since the stream never ends by itself.
    EXPECT_EQ (juce::MemoryOutputStream (read, false).writeFromInputStream (stream, fileSize * 5), fileSize * 5);
    EXPECT_FALSE (stream.isExhausted());

    for (int round = 0; round < 5; ++round)
        EXPECT_EQ (std::memcmp ((const char*) read.getData() + round * fileSize, fileBytes().getData(), fileSize), 0);
}

// "/files/a" outranks "/files/" for a.bin, while b.bin falls back to "/files/". Two uses spend the
// probe fault, so its third request gets 200. Clearing one prefix exposes the shorter one again.
TEST (FaultInjection, FaultsFollowTheLongestPrefixAndTheirCount)
{
    LocalServices services;
    services.setFault ("/files/", make ([] (auto& f) { f.status = 500; }));
    services.setFault ("/files/a", make ([] (auto& f) { f.status = 404; }));
    services.setFault ("/probe/1",
        make (
            [] (auto& f)
            {
                f.status = 502;
                f.times = 2;
            }));

    EXPECT_EQ (fetch (services.getFileURL ("a.bin", 10)).status, 404);
    EXPECT_EQ (fetch (services.getFileURL ("b.bin", 10)).status, 500);

    for (int expected : { 502, 502, 200 })
        EXPECT_EQ (fetch (juce::URL (services.getBaseURL() + "/probe/1")).status, expected);

    services.clearFault ("/files/a");
    EXPECT_EQ (fetch (services.getFileURL ("a.bin", 10)).status, 500);
    services.clearFaults();
    EXPECT_EQ (fetch (services.getFileURL ("a.bin", 10)).status, 200);
}

// The fetch runs on another thread and sits stalled after 1000 bytes. After half a second it must
// still be pending; once the faults are cleared, the same transfer completes with the whole file.
TEST (FaultInjection, AStalledTransferGoesOnWhenTheFaultIsCleared)
{
    LocalServices services;
    services.setFault ("/files/", make ([] (auto& f) { f.stallAfterBytes = 1000; }));

    auto reader
        = std::async (std::launch::async, [&] { return fetch (services.getFileURL ("fault.bin", fileSize), 10000); });

    EXPECT_EQ (reader.wait_for (std::chrono::milliseconds (500)), std::future_status::timeout);
    services.clearFaults();

    ASSERT_EQ (reader.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    EXPECT_EQ (reader.get().body, fileBytes());
}

// The services live in a unique_ptr so reset can stop them mid-transfer. The reader captures only
// the URL, so it never touches the destroyed services.
TEST (FaultInjection, StoppingEndsStalledTransfersAtOnce)
{
    auto services = std::make_unique<LocalServices>();
    services->setFault ("/files/", make ([] (auto& f) { f.stallAfterBytes = 1000; }));

    auto reader = std::async (
        std::launch::async, [url = services->getFileURL ("fault.bin", fileSize)] { return fetch (url, 30000); });

    // Waits until the request has reached the services, then gives the transfer 200 ms to reach
    // its stall.
    while (services->getRequests().empty())
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    const auto started = juce::Time::getMillisecondCounterHiRes();
    services.reset();

    // Bounded waiting is the behaviour here: well under the client's 30 s.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0);
    ASSERT_EQ (reader.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    // The client keeps the 1000 bytes sent before the stall.
    EXPECT_EQ (reader.get().body, fileBytes (1000));
}

// A refused connection fails with status 0, and nothing reaches the services.
TEST (FaultInjection, ARefusedConnectionOpensNoStream)
{
    LocalServices services;
    const auto got = fetch (juce::URL (services.getRefusedBaseURL() + "/probe/1"));
    EXPECT_TRUE (got.failed);
    EXPECT_EQ (got.status, 0);
    EXPECT_TRUE (services.getRequests().empty());
}
} // namespace
