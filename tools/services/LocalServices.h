#pragma once

#include "AccountService.h"
#include "Catalogue.h"
#include "RecordedRequest.h"

namespace velmarine_services
{
/** What a route does wrong on purpose, so that tests can see how a client copes. The fields
    combine: a delay, then the status, then the body sent as the streaming fields say. */
struct Fault
{
    /** How the end of the body is told. */
    enum class Length
    {
        announced, // Content-Length
        chunked, // chunked transfer encoding, no Content-Length
        closeDelimited // no Content-Length: the body ends when the connection closes
    };

    int status = 0; // replaces the route's status when not 0
    int delayMs = 0; // waited before anything is sent
    std::optional<std::string> body; // replaces the route's body ("" for a zero length)
    juce::int64 bytesPerSecond = 0; // throughput of the body; 0 for full speed
    std::optional<juce::int64> cutAfterBytes; // the connection closes after this much of the body
    std::optional<juce::int64> stallAfterBytes; // then nothing until the faults change or the server stops
    Length length = Length::announced;
    int times = -1; // how many requests it spoils; negative: every request until cleared
    juce::int64 whitespaceBefore = 0; // spaces sent ahead of the body
    bool endless = false; // the body starts again at its end, for ever; its length is never announced
    int dripIntervalMs = 0; // one byte of the body per interval; 0 for full speed

    /** A redirect: the answer carries a Location header naming the request's own path and query
        under this base URL (its status is 302 unless status says otherwise). An empty base names
        the very address that was asked, so that a client that follows goes round in a loop. */
    std::optional<std::string> redirectBase;

    /** Header lines of padding ahead of the body, each of this many bytes, none of them about the
        body: a client has to read past them all to reach it. */
    int paddingHeaderLines = 0;
    int paddingHeaderLineBytes = 0;

    /** The Content-Length announces the route's body, but the body goes on after it, starting
        again, until the client closes the connection: a client must stop at the announced end. */
    bool overrunsLength = false;

    /** Content-Encoding gzip: a body of gzipBombBytes zeros in place of the route's body, sent
        compressed to about a thousandth of that. Only to a request whose Accept-Encoding names
        gzip, unless evenUnasked; other requests get the route's answer as it is. */
    bool gzipBomb = false;
    bool evenUnasked = false;

    /** What a gzip bomb inflates to. */
    static constexpr juce::int64 gzipBombBytes = (juce::int64) 1 << 30;

    /** An answer whose document type declares entities nested levels deep, each level referring
        referencesPerLevel times to the one below, the innermost holding value; the root element
        carries the outermost entity as its attribute. One level of one reference is a harmless
        document that a parser which expands entities reads as root attribute="value". */
    static Fault documentType (const std::string& root, const std::string& attribute, const std::string& value,
        int levels = 1, int referencesPerLevel = 1);

    /** The route's answer behind whitespace, all of it sent at bytesPerSecond. */
    static Fault trickle (juce::int64 bytesPerSecond, juce::int64 whitespaceBytes);

    /** The route's answer repeated without end, at full speed unless bytesPerSecond says. */
    static Fault endlessStream (juce::int64 bytesPerSecond = 0);

    /** The route's answer one byte per interval. */
    static Fault drip (int intervalMs);

    /** A PNG picture of that many pixels in place of the route's answer; it compresses to little. */
    static Fault picture (int width, int height);

    /** A redirect to the same path under another base URL; an empty base for a loop. */
    static Fault redirect (const std::string& toBaseURL, int status = 302);

    /** About totalBytes of header lines of lineBytes each ahead of the route's answer. */
    static Fault hugeHeaders (juce::int64 totalBytes, int lineBytes);

    /** The route's answer with its length announced, then more of it without end. */
    static Fault overrunLength();

    /** gzipBomb, to requests that ask for compression or, with evenUnasked, to every request. */
    static Fault compressedBomb (bool sendEvenUnasked = false);

    /** The gzip bomb's bytes, made once on first use. */
    static const juce::MemoryBlock& getGzipBomb();
};

/** Velmarine's web services and file servers, played on a loopback port for the application and
    its tests: the account web service, the download rules, product files of any size, product
    pictures and the internet probes. It serves on threads of its own from construction until it
    is destroyed; tests can inject faults per route and read every request that arrived. */
class LocalServices
{
public:
    /** Serves the catalogue on 127.0.0.1 at the port, or at a free port when port is 0. The
        account service keeps its sessions in the sessions file when one is given (see
        AccountService), in memory only otherwise. Nothing is served when the account service
        refuses the file, when the port cannot be bound, or when other services hold the file; the
        file is claimed only once the port is bound. */
    explicit LocalServices (Catalogue catalogue = Catalogue::getDefault(), int port = 0, juce::File sessionsFile = {});
    ~LocalServices();

    /** False when the sessions file was refused or is held by other services
        (AccountService::getSessionsFileRefusal says why) or the port could not be bound. */
    bool isRunning() const noexcept;

    /** Why the port could not be bound (an errno value: EADDRINUSE when another program holds
        it; unknownBindError when binding failed but the port could be bound a moment later), or 0. */
    int getBindError() const noexcept;

    static constexpr int unknownBindError = -1;

    int getPort() const noexcept;

    /** "http://127.0.0.1:" and the port. */
    juce::String getBaseURL() const;

    /** The account service, the rules and the probes of these services. */
    velmarine_utilities::ServiceEndpoints getEndpoints() const;

    /** A base URL on a loopback port where nothing listens: every connection is refused. */
    juce::String getRefusedBaseURL() const;

    /** These same services under another host name ("localhost" in place of the address): a
        client that compares host names takes it for another host, and what it sends there is
        recorded like any request. */
    juce::String getOtherHostBaseURL() const;

    /** The address of a product file; with a size, a file of that name and size whether the
        catalogue has it or not. */
    juce::URL getFileURL (const juce::String& fileName, juce::int64 size = -1) const;

    const Catalogue& getCatalogue() const noexcept;

    /** The sessions, for tests to steer. */
    AccountService& getAccountService() noexcept;

    /** Replaces the download rules document that is served (the catalogue's at first). */
    void setDownloadRules (const juce::String& json);

    /** Spoils the requests whose path starts with pathOrPrefix; the longest matching prefix wins.
        Any change of the faults releases the stalled transfers. */
    void setFault (const juce::String& pathOrPrefix, const Fault& fault);
    void clearFault (const juce::String& pathOrPrefix);
    void clearFaults();

    /** Every request so far, oldest first, recorded when it arrived. */
    std::vector<RecordedRequest> getRequests() const;
    void clearRequests();

    /** The token that the download rules request must carry as its bearer. */
    static constexpr const char* rulesToken = "3|2vtKgfY7QJXUVPlevyO7i6j0NL5pag6agqhkABNXXqS6GH9P";

private:
    struct Server;
    std::unique_ptr<Server> server;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalServices)
};
} // namespace velmarine_services
