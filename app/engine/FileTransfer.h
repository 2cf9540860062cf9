#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The limits of one file transfer. */
using TransferTimeouts = velmarine_utilities::WebTransfer::Limits;

/** Asked while a transfer runs, with the bytes received and the total length (-1 while unknown);
    the transfer stops when it returns false. */
using TransferProgress = velmarine_utilities::WebTransfer::KeepGoing;

/** Fetches a URL with a GET (with the extra header lines, if any) on the calling thread and hands
    the body to write, block by block, as it arrives.

    Every TransferTimeouts::pollMs (and whenever data arrives) it asks keepGoing, so a cancel takes
    effect within one poll period, also while connecting or stalled. Redirects are followed.
    Returns true only when the whole body arrived with a 2xx status and every block was written;
    the body of an HTTP error status never reaches write. */
bool transferURL (const juce::URL& url, const TransferTimeouts& timeouts,
    const std::function<bool (const void* data, size_t size)>& write, const TransferProgress& keepGoing,
    const juce::StringArray& extraHeaders = {});

/** transferURL into memory, on a thread that may be asked to stop (it ends when
    juce::Thread::currentThreadShouldExit() says so). Nothing when the fetch failed or the body
    would exceed maximumBytes. */
std::optional<juce::MemoryBlock> fetchURL (const juce::URL& url, const TransferTimeouts& timeouts, size_t maximumBytes,
    const juce::StringArray& extraHeaders = {});
