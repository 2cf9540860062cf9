/*
 * Tests the worker helpers. callFunctionOnThread runs a function off the calling thread.
 * readInputStreamAsync reads a stream, or one made by a factory, on a worker, reports progress and
 * hands the bytes to onData. ScriptedStream plays a stream with a chosen announced length and
 * amount of data. ReadResult gathers what the callbacks report under a mutex and counts live
 * streams, so a test waits until the job has released its stream. Most tests finish by running the
 * message loop until no finished job is kept, since finished jobs are discarded there.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velmarine_test;
namespace vu = velmarine_utilities;

namespace
{
/** A stream that announces a length of its choosing, delivers a given number of bytes, and then
    either ends or throws. */
class ScriptedStream : public juce::InputStream
{
public:
    struct Script
    {
        // Returned unchanged by getTotalLength, so -1 or 0 stands for an unknown length and a
        // large value for a length the data never reaches.
        juce::int64 announcedLength = -1;
        // How many bytes read hands out before the stream is exhausted; it may be fewer than
        // announcedLength, which mimics a stream broken off early.
        juce::int64 bytesAvailable = 0;
        // When set, the first read made after all data has been handed out throws instead of
        // returning 0.
        bool throwAfterData = false;
    };

    ScriptedStream (Script s, std::atomic<int>& liveCounter)
        : script (s)
        , live (liveCounter)
    {
        // Counted for the stream's whole life, so ReadResult can wait for every stream a job made
        // to be destroyed.
        ++live;
    }

    ~ScriptedStream() override { --live; }

    juce::int64 getTotalLength() override { return script.announcedLength; }
    // Exhaustion follows the bytes actually available, not the announced length.
    bool isExhausted() override { return position >= script.bytesAvailable; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    // Returns at most numBytes, 0 once exhausted, or throws when the script says so.
    int read (void* dest, int numBytes) override
    {
        if (isExhausted() && script.throwAfterData)
            throw std::runtime_error ("connection reset");

        // Clamps the request to what is left. For example, at position 196608 of 200000, a request
        // for 65536 yields 3392.
        const auto num = (int) juce::jmin ((juce::int64) numBytes, script.bytesAvailable - position);

        for (int i = 0; i < num; ++i)
            static_cast<char*> (dest)[i] = byteAt (position + i);

        position += num;
        return num;
    }

    // Each byte depends only on its index, so content can be checked without keeping a copy; index
    // 40 gives 280 % 251 = 29.
    static char byteAt (juce::int64 index) { return (char) (index * 7 % 251); }

private:
    Script script;
    std::atomic<int>& live;
    juce::int64 position = 0;
};

// True only when the size matches and every byte equals byteAt at its index.
bool holdsScriptedBytes (const juce::MemoryBlock& block, juce::int64 expectedSize)
{
    if ((juce::int64) block.getSize() != expectedSize)
        return false;

    for (juce::int64 i = 0; i < expectedSize; ++i)
        if (block[(size_t) i] != ScriptedStream::byteAt (i))
            return false;

    return true;
}

/** What one read reported, filled in on the worker thread. */
struct ReadResult
{
    // The job lets go of its stream after onData returns; the stream must not outlive this.
    ~ReadResult()
    {
        // The stream keeps a reference to liveStreams. Destroying this object while a job still
        // holds its stream would leave that reference dangling, so wait up to 10 s, running the
        // message loop.
        runMessageLoopUntil ([this] { return liveStreams == 0; }, 10000);
    }

    juce::WaitableEvent dataArrived;
    std::atomic<int> liveStreams { 0 };
    // Guards progress and data, which the worker writes while the test thread reads them.
    std::mutex mutex;
    std::vector<float> progress;
    juce::MemoryBlock data;
    std::atomic<int> dataCalls { 0 };

    // The callback captures this, so the ReadResult must outlive the job.
    std::function<void (juce::MemoryBlock&)> onData()
    {
        return [this] (juce::MemoryBlock& block)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                // Not copy-assigned: the framework's copy of an empty block hands memcpy a null pointer.
                data = juce::MemoryBlock (block.getData(), block.getSize());
            }

            // Counted after the copy, so a test that sees dataArrived also sees the data.
            ++dataCalls;
            dataArrived.signal();
        };
    }

    // With the default -1 the size, always 1 or more after push_back, never matches, so the read
    // is never cancelled. With 1, the first call returns false.
    std::function<bool (float)> onProgress (int cancelAtCall = -1)
    {
        return [this, cancelAtCall] (float p)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            progress.push_back (p);
            return (int) progress.size() != cancelAtCall;
        };
    }

    void read (ScriptedStream::Script script, int cancelAtCall = -1)
    {
        vu::readInputStreamAsync (
            std::make_unique<ScriptedStream> (script, liveStreams), onData(), onProgress (cancelAtCall));
    }
};

// Waits up to 10 s until the list of kept worker jobs is empty.
bool allKeptJobsDiscarded()
{
    return runMessageLoopUntil ([] { return vu::getNumKeptWorkerJobs() == 0; }, 10000);
}
} // namespace

TEST (CallFunctionOnThread, RunsOffTheCallingThread)
{
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> ranElsewhere { false };
    juce::WaitableEvent ran;

    vu::callFunctionOnThread (
        [&]
        {
            // Stored before signalling, so the test reads it only after the job has run.
            ranElsewhere = std::this_thread::get_id() != caller;
            ran.signal();
        });

    ASSERT_TRUE (ran.wait (10000));
    EXPECT_TRUE (ranElsewhere);
    EXPECT_TRUE (allKeptJobsDiscarded());
}

// Jobs are started, and the factory overload keeps its reading job's future, on worker threads
// while the message thread discards finished ones: the list of futures is shared by all of them.
TEST (CallFunctionOnThread, ManyJobsStartedFromSeveralThreadsLeaveNoFuturesBehind)
{
    // Four threads each start 40 plain jobs and 40 reads, so 320 completions are awaited below.
    constexpr int numThreads = 4;
    constexpr int jobsPerThread = 40;
    std::atomic<int> finished { 0 };

    std::vector<std::thread> starters;

    for (int t = 0; t < numThreads; ++t)
    {
        starters.emplace_back (
            [&]
            {
                for (int i = 0; i < jobsPerThread; ++i)
                {
                    vu::callFunctionOnThread ([&] { ++finished; });
                    // Uses the factory overload with no progress callback; the stream keeps its
                    // own copy of the three bytes.
                    vu::readInputStreamAsync ([] { return std::make_unique<juce::MemoryInputStream> ("abc", 3, true); },
                        [&] (juce::MemoryBlock&) { ++finished; }, {});
                }
            });
    }

    // The message loop runs while the starters are still starting jobs, so discarding overlaps
    // with starting and with reads keeping their futures.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finished == numThreads * jobsPerThread * 2; }, 20000));

    for (auto& starter : starters)
        starter.join();

    EXPECT_TRUE (allKeptJobsDiscarded());
}

TEST (ReadInputStreamAsync, NullStreamDeliversAnEmptyBlockBeforeReturningOnTheCallersThread)
{
    const auto caller = std::this_thread::get_id();
    bool called = false;

    // A null stream makes onData run before the call returns, so a plain bool is enough here.
    vu::readInputStreamAsync (std::unique_ptr<juce::InputStream>(),
        [&] (juce::MemoryBlock& block) { called = block.isEmpty() && std::this_thread::get_id() == caller; }, {});

    EXPECT_TRUE (called);
}

TEST (ReadInputStreamAsync, KnownLengthReportsFractionAfterEachStep)
{
    ReadResult result;
    result.read ({ 200000, 200000 });

    ASSERT_TRUE (result.dataArrived.wait (10000));
    EXPECT_TRUE (holdsScriptedBytes (result.data, 200000));

    // Progress after each step: 65536, 131072 and 196608 bytes of 200000, then 1 once the last
    // 3392 bytes are read.
    const std::vector<float> expected { 65536.0f / 200000.0f, 131072.0f / 200000.0f, 196608.0f / 200000.0f, 1.0f };
    EXPECT_EQ (result.progress, expected);
    EXPECT_TRUE (allKeptJobsDiscarded());
}

TEST (ReadInputStreamAsync, UnknownOrZeroLengthReportsIndeterminateProgressUntilTheStreamEnds)
{
    // Both an unknown (-1) and a zero announced length should give indeterminate progress (-1) on
    // every call.
    for (const juce::int64 announced : { (juce::int64) -1, (juce::int64) 0 })
    {
        ReadResult result;
        result.read ({ announced, 150000 });

        ASSERT_TRUE (result.dataArrived.wait (10000)) << announced;
        EXPECT_TRUE (holdsScriptedBytes (result.data, 150000)) << announced;
        ASSERT_FALSE (result.progress.empty());
        EXPECT_TRUE (std::all_of (result.progress.begin(), result.progress.end(), [] (float p) { return p == -1.0f; }));
    }
}

TEST (ReadInputStreamAsync, StreamBrokenOffBeforeItsLengthDeliversWhatArrived)
{
    ReadResult result;
    // 200000 bytes are announced but read returns 0 after 70000; the bytes that did arrive must
    // still be delivered.
    result.read ({ 200000, 70000 });

    ASSERT_TRUE (result.dataArrived.wait (10000));
    EXPECT_TRUE (holdsScriptedBytes (result.data, 70000));
}

TEST (ReadInputStreamAsync, CancelFromTheFirstProgressCallStopsWithoutData)
{
    ReadResult result;
    result.read ({ 200000, 200000 }, 1);

    // No onData is expected, so the end of the job is detected by its stream being destroyed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return result.liveStreams == 0; }));
    EXPECT_TRUE (allKeptJobsDiscarded());
    EXPECT_EQ (result.progress.size(), 1u);
    EXPECT_EQ (result.dataCalls.load(), 0);
}

// A server that announces a huge length must not make the reader reserve it up front, and a read
// that fails part-way still ends with onData, so that nobody waits for it forever.
TEST (ReadInputStreamAsync, FailuresStillDeliverWhatWasRead)
{
    const struct
    {
        const char* name;
        ScriptedStream::Script script;
        juce::int64 expectedBytes;
    } cases[] = {
        { "announces a petabyte", { (juce::int64) 1 << 50, 1000 }, 1000 },
        { "throws after its data", { 300000, 100000, true }, 100000 },
        { "throws, length unknown", { -1, 100000, true }, 100000 },
    };

    // Cases: a length of 2^50 with 1000 real bytes, a known length and an unknown one with a throw
    // after 100000 bytes. All must end in onData with exactly the bytes read.
    for (const auto& c : cases)
    {
        ReadResult result;
        result.read (c.script);

        ASSERT_TRUE (result.dataArrived.wait (10000)) << c.name;
        EXPECT_TRUE (holdsScriptedBytes (result.data, c.expectedBytes)) << c.name;
    }
}

TEST (ReadInputStreamAsync, StreamFactoryRunsOnAWorkerThread)
{
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> createdElsewhere { false };
    ReadResult result;

    vu::readInputStreamAsync (
        [&]() -> std::unique_ptr<juce::InputStream>
        {
            // Recorded inside the factory, which the job calls on its worker.
            createdElsewhere = std::this_thread::get_id() != caller;
            return std::make_unique<ScriptedStream> (ScriptedStream::Script { 5000, 5000 }, result.liveStreams);
        },
        result.onData(), result.onProgress());

    ASSERT_TRUE (result.dataArrived.wait (10000));
    EXPECT_TRUE (createdElsewhere);
    EXPECT_TRUE (holdsScriptedBytes (result.data, 5000));
}

TEST (ReadInputStreamAsync, StreamFactoryThatFailsDeliversAnEmptyBlock)
{
    for (const bool throws : { false, true })
    {
        ReadResult result;

        vu::readInputStreamAsync (
            [throws]() -> std::unique_ptr<juce::InputStream>
            {
                if (throws)
                    throw std::runtime_error ("no route to host");

                // An empty pointer must end like a throwing factory: an empty block reaches
                // onData.
                return {};
            },
            result.onData(), result.onProgress());

        ASSERT_TRUE (result.dataArrived.wait (10000)) << throws;
        EXPECT_TRUE (result.data.isEmpty());
    }

    EXPECT_TRUE (allKeptJobsDiscarded());
}

// A job learns that it is asked to stop from the flag it was started with, and from that one only:
// jobs started with another flag or none go on, and a thread that runs no job is never asked.
TEST (WorkerJobs, AreAskedToStopThroughTheFlagTheyWereStartedWith)
{
    const auto stop = std::make_shared<std::atomic<bool>> (false);
    // Manual reset, so once signalled it stays set and every polling job sees it.
    juce::WaitableEvent letGo (true);

    struct Job
    {
        const char* name;
        vu::WorkerStopFlag flag;
        bool expectedToBeAsked;
        // Set only by the job that saw the stop request.
        std::atomic<bool> asked { false };
        std::atomic<bool> ended { false };
    };

    Job jobs[] = {
        { "started with the flag", stop, true },
        { "started with another flag", std::make_shared<std::atomic<bool>> (false), false },
        { "started without a flag", nullptr, false },
    };

    for (auto& job : jobs)
        vu::callFunctionOnThread (
            [&job, &letGo]
            {
                // Polls every 5 ms until let go or asked to stop.
                while (! letGo.wait (5))
                {
                    if (vu::isWorkerJobAskedToStop())
                    {
                        job.asked = true;
                        break;
                    }
                }

                job.ended = true;
            },
            job.flag);

    *stop = true;
    // Checked on the test thread after the flag is set; this thread runs no job.
    EXPECT_FALSE (vu::isWorkerJobAskedToStop()) << "a thread that runs no job";
    // Only the first job should end by itself; the others keep polling until letGo.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return jobs[0].ended.load(); }, 10000));

    letGo.signal();
    // Letting go ends the remaining jobs; only then is each job's asked flag read.
    ASSERT_TRUE (allKeptJobsDiscarded());

    for (const auto& job : jobs)
        EXPECT_EQ (job.asked.load(), job.expectedToBeAsked) << job.name;
}

// A read whose job is asked to stop, while its stream opens or while it reads, ends as a cancelled
// one: nothing is delivered, whatever the stream held.
TEST (ReadInputStreamAsync, AReadAskedToStopDeliversNothing)
{
    for (const bool whileReading : { false, true })
    {
        SCOPED_TRACE (whileReading ? "asked while it reads" : "asked while its stream opens");
        const auto stop = std::make_shared<std::atomic<bool>> (false);
        ReadResult result;

        vu::readInputStreamAsync (
            [&result, stop, whileReading]() -> std::unique_ptr<juce::InputStream>
            {
                *stop = ! whileReading;
                return std::make_unique<ScriptedStream> (ScriptedStream::Script { 200000, 200000 }, result.liveStreams);
            },
            result.onData(),
            [stop, whileReading, onProgress = result.onProgress()] (float fraction)
            {
                *stop = whileReading;
                return onProgress (fraction);
            },
            stop);

        ASSERT_TRUE (allKeptJobsDiscarded());
        EXPECT_EQ (result.dataCalls.load(), 0);
        // One progress entry when stopped while reading, none when stopped while the stream opens.
        EXPECT_EQ (result.progress.size(), whileReading ? 1u : 0u) << "the read went on after it was asked to stop";
    }
}
