#pragma once

namespace velmarine_utilities
{
/** One HTTP request run to its end on the calling thread through libcurl. It waits on the socket
    itself, so it adds no pause of its own to a request (the framework's web stream sleeps 100 ms
    before every request has a socket), and it asks its caller whether to go on at every poll, so a
    cancel takes effect within one poll period, also while looking up the host, connecting or
    stalled. The account client and the downloads both send their requests through it. Any thread
    may run transfers, each its own; nothing is shared between them. */
namespace WebTransfer
{
/** How long a transfer may take. */
struct Limits
{
    /** How long connecting may take. */
    int connectMs = 20000;

    /** How long a transfer may go without receiving a byte. */
    int stallMs = 30000;

    /** How long the whole transfer may take; 0 for no limit. */
    int totalMs = 0;

    /** How often the transfer reports its progress and asks whether to carry on. */
    int pollMs = 100;

    /** The least average speed over lowSpeedWindowMs, in bytes a second: a transfer that stays
        slower is stalled too, though a byte arrives now and then. 0 for no least speed. */
    int lowSpeedBytesPerSecond = 1024;

    /** The stretch of time over which the speed is averaged. */
    int lowSpeedWindowMs = 30000;
};

/** What is sent. */
struct Request
{
    /** The whole address, query included. Only http and https addresses are fetched, in any
        letter case, and only redirects to them followed: any other fails before a connection. */
    juce::String address;

    /** Header lines sent as they are; an empty value ("Expect:") keeps libcurl from sending its own. */
    juce::StringArray headers;

    /** Sent as the User-Agent header; none when empty. */
    juce::String userAgent;

    /** The body of a POST; a GET when there is none. It is sent once: a redirect that would send
        it again (307, 308) ends the transfer as a failure. */
    std::optional<std::string> postBody;

    /** When true the body of an HTTP error status is written like any other; when false it never
        reaches write and the transfer fails. */
    bool writesBodyOfAnyStatus = false;

    /** Redirects followed (as libcurl follows them: a POST answered 301, 302 or 303 goes on as a GET). */
    long maximumRedirects = 5;

    Limits limits;
};

/** How a transfer ended. */
struct Outcome
{
    /** The whole body arrived and every block was written; with an HTTP error status only if the
        request writes the body of any status. */
    bool complete = false;

    /** The HTTP status of the last answer; 0 when none arrived. */
    long status = 0;
};

/** Takes one block of the body as it arrives; the transfer fails when it returns false. */
using Write = std::function<bool (const void* data, size_t size)>;

/** Asked at every poll and whenever data arrives, with the body bytes written so far and the
    announced length of a 2xx answer (-1 while unknown); the transfer stops when it returns false. */
using KeepGoing = std::function<bool (juce::int64 received, juce::int64 total)>;

/** Sends the request and hands the body to write, block by block, until it ends, fails, runs out
    of time or keepGoing says stop. Blocks the calling thread meanwhile; once keepGoing says stop
    it returns without waiting for a lookup of the host name still under way, whose thread ends
    by itself when the lookup does. */
Outcome run (const Request& request, const Write& write, const KeepGoing& keepGoing);

/** "curl/" and the version of the libcurl in use: what the framework's web stream names itself. */
juce::String getLibraryUserAgent();
} // namespace WebTransfer
} // namespace velmarine_utilities
