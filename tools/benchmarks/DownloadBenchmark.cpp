// Downloads the same large file from the local services (run as their own process, so that only
// the downloader is measured here) through the application's Downloader and through curl, and
// prints both throughputs, their ratio and the downloader's peak memory for a small and the large
// file.

#include "engine/Downloader.h"

#include <cstdio>

namespace
{
// Settings read from the command line; with no flags, each tool downloads a 1024 MiB file twice
// into the system's temporary folder.
struct Options
{
    juce::int64 sizeMiB = 1024;
    int rounds = 2;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
};

Options parseOptions (const juce::StringArray& arguments)
{
    Options options;

    // Arguments are read as flag and value pairs, so a trailing flag with no value is ignored.
    // Sizes and rounds are clamped to at least 1, and a relative folder resolves against the
    // working directory.
    for (int i = 0; i + 1 < arguments.size(); i += 2)
    {
        if (arguments[i] == "--size-mib")
            options.sizeMiB = juce::jmax ((juce::int64) 1, arguments[i + 1].getLargeIntValue());
        else if (arguments[i] == "--rounds")
            options.rounds = juce::jmax (1, arguments[i + 1].getIntValue());
        else if (arguments[i] == "--folder")
            options.folder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[i + 1]);
    }

    return options;
}

// The services' base URL: their first line of output.
juce::String startServices (juce::ChildProcess& server)
{
    // Only the server's standard output is captured. An empty string is returned if it cannot
    // start, and main rejects that because it does not begin with "http".
    if (! server.start (juce::StringArray { VELMARINE_SERVICES_SERVER }, juce::ChildProcess::wantStdOut))
        return {};

    juce::String line;
    char character = 0;

    // Reads one byte at a time up to the first newline, or until the output ends or the read
    // fails, leaving the rest of the server's output unread.
    while (server.readProcessOutput (&character, 1) == 1 && character != '\n')
        line << character;

    return line.trim();
}

juce::int64 readStatusKiB (const char* field)
{
    // Lines look like "VmHWM:   123456 kB", and the number after the colon is returned in KiB. The
    // result is -1 when the field or the file is absent.
    const auto lines = juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith (field))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return -1;
}

// Makes the peak resident size start again from the present one.
void resetPeakMemory()
{
    // Written in place: a /proc file cannot be replaced the way ordinary files are.
    if (auto* file = std::fopen ("/proc/self/clear_refs", "w"))
    {
        // Writing this value makes the kernel reset VmHWM, the peak resident size in
        // /proc/self/status, to the current resident size.
        std::fputs ("5", file);
        std::fclose (file);
    }
}

double secondsSince (double startMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

struct Run
{
    bool succeeded = false;
    double seconds = 0;
    juce::int64 peakKiB = -1;
};

Run downloadWithDownloader (const juce::URL& url, const juce::File& destination)
{
    // The downloader, event and flag belong to one run. The flag is atomic because the completion
    // callback writes it and this thread reads it after the wait.
    Downloader downloader;
    juce::WaitableEvent finished;
    std::atomic<bool> succeeded { false };

    // The reset comes just before the start, so the VmHWM read at the end covers this download
    // rather than earlier runs in the same process.
    resetPeakMemory();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    downloader.startDownload ("Benchmark", url, destination,
        [&] (bool success)
        {
            succeeded = success;
            finished.signal();
        });

    // Pumps the message loop in 50 ms slices between checks of the event. The time is taken after
    // the loop, so it can include the rest of the slice in which the callback signalled.
    while (! finished.wait (0))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    Run run { succeeded, secondsSince (start), readStatusKiB ("VmHWM") };
    return run;
}

Run downloadWithCurl (const juce::URL& url, const juce::File& destination)
{
    juce::ChildProcess curl;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // --fail turns HTTP errors into a non-zero exit code and --silent drops the progress meter.
    // The stream flags are 0, so curl's output is not captured.
    if (! curl.start (juce::StringArray { "curl", "--silent", "--fail", "--output", destination.getFullPathName(),
                          url.toString (true) },
            0))
        return {};

    // -1 waits with no time limit. peakKiB stays at -1 because curl's memory belongs to another
    // process.
    curl.waitForProcessToFinish (-1);
    return { curl.getExitCode() == 0, secondsSince (start) };
}

double mebibytesPerSecond (juce::int64 bytes, double seconds)
{
    // For example, 1,073,741,824 bytes in 4 s gives 1024 MiB / 4 s = 256 MiB/s.
    return (double) bytes / (1024.0 * 1024.0) / seconds;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto options = parseOptions (juce::StringArray (argv + 1, argc - 1));
    // The size is an int64, so 1024 MiB gives 1,073,741,824 bytes without overflow.
    const auto bytes = options.sizeMiB * 1024 * 1024;

    juce::ChildProcess server;
    const auto baseURL = startServices (server);

    // Catches both a server that did not start (empty line) and one whose first line is not a URL.
    if (! baseURL.startsWith ("http"))
    {
        std::fprintf (stderr, "The local services did not start (%s)\n", VELMARINE_SERVICES_SERVER);
        return 1;
    }

    const auto fileURL = [&baseURL] (juce::int64 size)
    { return juce::URL (baseURL + "/files/benchmark.bin").withParameter ("size", juce::String (size)); };

    const auto destination = options.folder.getChildFile ("velmarine-benchmark.bin");
    std::printf ("Downloading %lld MiB from %s into %s, %d rounds each\n", (long long) options.sizeMiB,
        baseURL.toRawUTF8(), options.folder.getFullPathName().toRawUTF8(), options.rounds);

    // The peak memory of a small download, to compare with the large one's.
    const auto small = downloadWithDownloader (fileURL (16 * 1024 * 1024), destination);
    // Removes the small file so that the first large download does not start with a file already
    // in place.
    destination.deleteFile();

    double bestDownloader = 0, bestCurl = 0, totalDownloader = 0, totalCurl = 0;
    juce::int64 peakKiB = 0;

    for (int round = 1; round <= options.rounds; ++round)
    {
        // Each goes first in every other round, so that neither always meets the other's leftovers
        // in the page cache.
        Run viaCurl, viaDownloader;
        bool curlComplete = false, downloaderComplete = false;

        const auto runCurl = [&]
        {
            viaCurl = downloadWithCurl (fileURL (bytes), destination);
            // A run only counts as complete if the file holds exactly the requested size, which
            // the URL's size parameter asked for.
            curlComplete = destination.getSize() == bytes;
            destination.deleteFile();
        };

        const auto runDownloader = [&]
        {
            viaDownloader = downloadWithDownloader (fileURL (bytes), destination);
            downloaderComplete = destination.getSize() == bytes;
            destination.deleteFile();
        };

        // Round 1 runs curl first, round 2 the downloader first, and so on.
        if (round % 2 == 1)
        {
            runCurl();
            runDownloader();
        }
        else
        {
            runDownloader();
            runCurl();
        }

        // Any failed or short download in any round ends the benchmark with exit code 1, without
        // printing a summary.
        if (! (viaDownloader.succeeded && downloaderComplete && viaCurl.succeeded && curlComplete))
        {
            std::fprintf (stderr, "A download failed (downloader %d, curl %d)\n", (int) viaDownloader.succeeded,
                (int) viaCurl.succeeded);
            return 1;
        }

        const auto downloaderRate = mebibytesPerSecond (bytes, viaDownloader.seconds);
        const auto curlRate = mebibytesPerSecond (bytes, viaCurl.seconds);
        bestDownloader = juce::jmax (bestDownloader, downloaderRate);
        bestCurl = juce::jmax (bestCurl, curlRate);
        totalDownloader += downloaderRate;
        totalCurl += curlRate;
        // The reported large-file peak is the highest of all rounds.
        peakKiB = juce::jmax (peakKiB, viaDownloader.peakKiB);
        std::printf ("Round %d: downloader %.1f MiB/s, curl %.1f MiB/s\n", round, downloaderRate, curlRate);
    }

    std::printf (
        "Downloader throughput: best %.1f MiB/s, mean %.1f MiB/s\n", bestDownloader, totalDownloader / options.rounds);
    std::printf ("curl throughput:       best %.1f MiB/s, mean %.1f MiB/s\n", bestCurl, totalCurl / options.rounds);
    // The mean ratio is totals over totals, which equals the ratio of the means because both
    // totals span the same number of rounds.
    std::printf (
        "Ratio downloader/curl: best %.3f, mean %.3f\n", bestDownloader / bestCurl, totalDownloader / totalCurl);
    std::printf ("Downloader peak memory (resident): %lld KiB for 16 MiB, %lld KiB for %lld MiB\n",
        (long long) small.peakKiB, (long long) peakKiB, (long long) options.sizeMiB);

    server.kill();
    return 0;
}
