#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The limits of one file transfer. */
struct TransferTimeouts
{
    /** How long connecting may take. */
    int connectMs = 20000;

    /** How long a transfer may go without receiving a byte. */
    int stallMs = 30000;

    /** How often the transfer reports its progress and asks whether to carry on. */
    int pollMs = 100;
};

/** Downloads a URL into a file with a plain GET, on the calling thread, straight to disk.

    Every TransferTimeouts::pollMs (and whenever data arrives) it reports the bytes received and
    the total length (-1 while unknown) to keepGoing, and stops when that returns false, so a
    cancel takes effect within one poll period, also while connecting or stalled. Redirects are
    followed. Returns true only when the whole body arrived with a 2xx status and was written; on
    an HTTP error status nothing of the body is written. */
bool transferURLToFile (const juce::URL& url, const juce::File& target, const TransferTimeouts& timeouts,
    const std::function<bool (juce::int64 received, juce::int64 total)>& keepGoing);
