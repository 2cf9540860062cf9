/*
 * Tests TransientDetector end to end. Audio with clicks at chosen samples is either written to a
 * WAV or FLAC file with the framework's writers and reopened as a reader, or served directly by
 * GeneratedReader for rates, lengths and sample values no file holds. The detector takes the
 * reader together with its Options, and readNextBlock is called until it returns false. Its
 * transients, status, progress and per-stage thumbnails are then checked. The fixture owns a
 * temporary folder whose one audio file each detection overwrites; a separate test drives
 * EnvelopeFollower directly.
 */
#include "preset_browser_demo/GeneratedContent.h"
#include "support/JucePrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmarine_test;
using velmarine_utilities::TransientDetector;
using Transients = juce::Array<TransientDetector::Transient>;

namespace
{
constexpr double rate = 44100.0;

struct Click
{
    juce::int64 sample;
    float amplitude;
};

/** The sample of a click whose transient is reported at this time: one sample after the top. */
juce::int64 clickFor (double seconds)
{
    // clickFor (1.0) = 44100 - 1 = 44099. The transient is reported one sample after the click, so
    // it lands on sample 44100, exactly 1.0 s.
    return juce::roundToInt (seconds * rate) - 1;
}

juce::AudioBuffer<float> makeAudio (int channels, int numSamples, std::initializer_list<Click> clicks)
{
    juce::AudioBuffer<float> audio (channels, numSamples);
    // Zeroed first so that every sample other than a click is silence.
    audio.clear();

    for (const auto& click : clicks)
        for (int channel = 0; channel < channels; ++channel)
            audio.setSample (channel, (int) click.sample, click.amplitude);

    return audio;
}

enum class Format
{
    wav16,
    wavFloat,
    flac24
};

/** Writes the audio with the framework's writers and opens it again with its readers. */
std::unique_ptr<juce::AudioFormatReader> writeAndOpen (
    const juce::File& file, const juce::AudioBuffer<float>& audio, Format format, double sampleRate = rate)
{
    std::unique_ptr<juce::AudioFormat> writerFormat;

    if (format == Format::flac24)
        writerFormat = std::make_unique<juce::FlacAudioFormat>();
    else
        writerFormat = std::make_unique<juce::WavAudioFormat>();

    // 16-bit and 24-bit integer samples, or 32 bits for the float WAV case.
    const auto bits = format == Format::wav16 ? 16 : (format == Format::flac24 ? 24 : 32);
    // A FileOutputStream writes after whatever the file already holds, so the previous audio is
    // removed first.
    file.deleteFile();

    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (writerFormat->createWriterFor (
            stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));

        // On failure the stream is still owned here and is freed, and the caller gets no reader.
        if (writer == nullptr)
            return {};

        // Once a writer exists it owns the stream and deletes it itself.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // The writer was destroyed at the end of the block above, so the file is complete on disk
    // before a reader opens it.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

/** Serves generated audio, or a failure from a given sample on; any sample rate or length. */
class GeneratedReader : public juce::AudioFormatReader
{
public:
    // There is no input stream: samples come from the click list. The format fields are set
    // directly, so the detector sees any rate, channel count or length, including ones no file
    // could hold.
    GeneratedReader (double sampleRateToReport, unsigned int channels, juce::int64 length,
        std::initializer_list<Click> clicksToServe, juce::int64 failFrom = -1)
        : juce::AudioFormatReader (nullptr, "generated")
        , clicks (clicksToServe)
        , failFromSample (failFrom)
    {
        sampleRate = sampleRateToReport;
        numChannels = channels;
        lengthInSamples = length;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
        juce::int64 startSampleInFile, int numSamples) override
    {
        // Any read reaching past failFromSample fails. With 70000 and blocks of 32768, the reads
        // of 0-32767 and 32768-65535 succeed and the one from 65536 fails.
        if (failFromSample >= 0 && startSampleInFile + numSamples > failFromSample)
            return false;

        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destChannels[channel] == nullptr)
                continue;

            // usesFloatingPointData is set, so the int buffers are written as floats.
            auto* samples = reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer;
            std::fill (samples, samples + numSamples, 0.0f);

            // Only clicks inside this read land, each at its offset from the read's start.
            for (const auto& click : clicks)
                if (click.sample >= startSampleInFile && click.sample < startSampleInFile + numSamples)
                    samples[click.sample - startSampleInFile] = click.amplitude;
        }

        return true;
    }

private:
    std::vector<Click> clicks;
    juce::int64 failFromSample;
};

TransientDetector::Options optionsWith (
    double mergeTimeMs, bool normalise = false, float gain = 1.0f, bool thumbnails = false, int filterMode = 0)
{
    TransientDetector::Options options;
    options.mergeTimeMs = mergeTimeMs;
    options.normalise = normalise;
    options.gain = gain;
    options.createThumbnails = thumbnails;
    options.filterMode = filterMode;
    return options;
}

/** Reads to the end; returns the number of calls made. */
int readAll (TransientDetector& detector)
{
    // Counts the final call too, the one that returns false.
    int calls = 1;

    while (detector.readNextBlock())
        ++calls;

    return calls;
}

std::vector<double> timesOf (const Transients& transients)
{
    std::vector<double> times;

    for (const auto& transient : transients)
        times.push_back (transient.time);

    return times;
}

class TransientDetectorTest : public testing::Test
{
protected:
    Transients detect (std::initializer_list<Click> clicks, int numSamples, TransientDetector::Options options,
        Format format = Format::wavFloat)
    {
        return detectAudio (makeAudio (2, numSamples, clicks), options, format);
    }

    Transients detectAudio (
        const juce::AudioBuffer<float>& audio, TransientDetector::Options options, Format format = Format::wavFloat)
    {
        // The detector takes the reader. A null one from writeAndOpen is refused with a failed
        // status, which the check below reports.
        TransientDetector detector (writeAndOpen (audioFile, audio, format), options);
        readAll (detector);
        EXPECT_TRUE (detector.getStatus().wasOk()) << detector.getStatus().getErrorMessage();
        return detector.getTransients();
    }

    ScopedTemporaryFolder folder;
    // Every detection in a test overwrites this one file.
    juce::File audioFile { folder.getChildFile ("generated.wav") };
};
} // namespace

// 100000 samples in blocks of 32768 give progress 0.32768, 0.65536, 0.98304 and then 1.0. The call
// that reaches the end already returns false, and a later call keeps progress at 1.0. A file of
// exactly one block ends on the first call.
TEST_F (TransientDetectorTest, ReadsInBlocksOf32768SamplesAndEndsAtTheLength)
{
    const struct
    {
        Format format;
        int length;
        std::vector<double> progressAfterEachCall;
    } cases[] = {
        { Format::wav16, 100000, { 0.32768, 0.65536, 0.98304, 1.0, 1.0 } },
        { Format::flac24, 100000, { 0.32768, 0.65536, 0.98304, 1.0, 1.0 } },
        { Format::wavFloat, 32768, { 1.0, 1.0 } },
        { Format::wavFloat, 0, { 1.0, 1.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        const auto file = folder.getChildFile (c.format == Format::flac24 ? "blocks.flac" : "blocks.wav");
        TransientDetector detector (writeAndOpen (file, makeAudio (2, c.length, {}), c.format), {});
        ASSERT_TRUE (detector.getStatus().wasOk());

        // The progress of a file with no samples is not checked before reading.
        if (c.length > 0)
        {
            EXPECT_EQ (detector.getProgress(), 0.0);
        }

        for (size_t call = 0; call < c.progressAfterEachCall.size(); ++call)
        {
            const auto more = detector.readNextBlock();
            // With n entries, only the calls before the last two report more to read.
            EXPECT_EQ (more, call + 2 < c.progressAfterEachCall.size()) << "call " << call;
            EXPECT_DOUBLE_EQ (detector.getProgress(), c.progressAfterEachCall[call]) << "call " << call;
        }

        EXPECT_TRUE (detector.getTransients().isEmpty());
    }
}

TEST_F (TransientDetectorTest, ATransientIsReportedOneSampleAfterTheTopOfTheHeldEnvelope)
{
    // Block boundaries leave no trace: the second click sits on the first sample of the third block.
    const auto transients = detect ({ { clickFor (1.0), 0.8f }, { 65536, 0.8f } }, 100000, optionsWith (0.0));

    // The second click, at sample 65536, is reported at 65537 / 44100 s, one sample later, with
    // the same level as the first.
    ASSERT_EQ (transients.size(), 2);
    EXPECT_EQ (transients[0].time, 1.0);
    EXPECT_EQ (transients[1].time, 65537 / rate);
    EXPECT_NEAR (transients[0].level, transients[1].level, 1.0e-3);
    EXPECT_NEAR (transients[0].level, 0.8, 0.02);
}

TEST_F (TransientDetectorTest, OnlyLevelsAboveTheThresholdAreTransients)
{
    // The level one full-scale click gives at unit gain. Scaling the gain by target / unitLevel
    // puts the click's level at the target, so the threshold lies between 0.0499 and 0.0501.
    const auto unitLevel = detect ({ { 1000, 1.0f } }, 10000, optionsWith (0.0)).getFirst().level;

    const struct
    {
        double targetLevel;
        int expectedCount;
    } cases[] = { { 0.0499, 0 }, { 0.0501, 1 }, { 0.5, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.targetLevel);
        const auto transients
            = detect ({ { 1000, 1.0f } }, 10000, optionsWith (0.0, false, (float) (c.targetLevel / unitLevel)));
        ASSERT_EQ (transients.size(), c.expectedCount);

        if (c.expectedCount > 0)
        {
            // The reported level follows the gain linearly, to within 1e-5.
            EXPECT_NEAR (transients[0].level, c.targetLevel, 1.0e-5);
        }
    }
}

// A group's time is that of its first transient and its level that of its loudest. In "exactly at
// the limit", 1.5 s lies 500 ms after 1.0 s and joins it. 2.0 s is 1000 ms after the group's
// first, so it starts a new group, though it is only 500 ms after 1.5 s.
TEST_F (TransientDetectorTest, TransientsWithinTheMergeWindowJoinTheFirstOfTheirGroup)
{
    const struct
    {
        const char* name;
        std::initializer_list<Click> clicks;
        double mergeTimeMs;
        std::vector<double> expectedTimes;
        int loudestClickOfFirstGroup;
    } cases[] = {
        { "no merging", { { clickFor (1.0), 0.3f }, { clickFor (1.02), 0.6f }, { clickFor (1.1), 0.9f } }, 0.0,
            { 1.0, 1.02, 1.1 }, 0 },
        { "50 ms", { { clickFor (1.0), 0.3f }, { clickFor (1.02), 0.6f }, { clickFor (1.1), 0.9f } }, 50.0,
            { 1.0, 1.1 }, 1 },
        { "exactly at the limit", { { clickFor (1.0), 0.3f }, { clickFor (1.5), 0.4f }, { clickFor (2.0), 0.5f } },
            500.0, { 1.0, 2.0 }, 1 },
        { "last two in one group", { { clickFor (0.5), 0.2f }, { clickFor (1.0), 0.3f }, { clickFor (1.01), 0.6f } },
            50.0, { 0.5, 1.0 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto transients = detect (c.clicks, 100000, optionsWith (c.mergeTimeMs));
        const auto separate = detect (c.clicks, 100000, optionsWith (0.0));

        EXPECT_EQ (timesOf (transients), c.expectedTimes);
        ASSERT_EQ (separate.size(), (int) c.clicks.size());
        // The merged level equals, exactly, the level the loudest member of the first group has
        // when detected alone.
        EXPECT_EQ (transients[0].level, separate[c.loudestClickOfFirstGroup].level);
    }
}

// 0.2, 0.4 and 0.1 divided by the largest, 0.4, give 0.5, 1.0 and 0.25.
TEST_F (TransientDetectorTest, NormalisingDividesByTheLargestLevel)
{
    const auto transients = detect ({ { clickFor (0.5), 0.2f }, { clickFor (1.0), 0.4f }, { clickFor (1.5), 0.1f } },
        80000, optionsWith (0.0, true));

    ASSERT_EQ (transients.size(), 3);
    EXPECT_NEAR (transients[0].level, 0.5, 1.0e-3);
    EXPECT_EQ (transients[1].level, 1.0);
    EXPECT_NEAR (transients[2].level, 0.25, 1.0e-3);

    // normaliseTransients on its own: an all-zero list stays all zero, and an empty list stays
    // empty.
    const struct
    {
        std::vector<double> levels, expected;
    } lists[] = {
        { { 0.2, 0.4, 0.1 }, { 0.5, 1.0, 0.25 } },
        { { 0.0, 0.0 }, { 0.0, 0.0 } },
        { {}, {} },
    };

    for (const auto& list : lists)
    {
        Transients input;

        for (auto level : list.levels)
            input.add ({ (double) input.size(), level });

        std::vector<double> normalised;

        for (const auto& transient : TransientDetector::normaliseTransients (input))
            normalised.push_back (transient.level);

        EXPECT_EQ (normalised, list.expected);
    }
}

// Modes 2 and -1 give the same time and level as mode 0. Mode 1 finds the click after 1.0 s, with
// a gain of 100 to lift what the band passes over the threshold.
TEST_F (TransientDetectorTest, FilterModesOtherThanOneKeepOnlyTheHighPass)
{
    const std::initializer_list<Click> clicks { { clickFor (1.0), 0.8f } };
    const auto highPass = detect (clicks, 60000, optionsWith (0.0, false, 1.0f, false, 0));

    for (const auto mode : { 2, -1 })
    {
        const auto same = detect (clicks, 60000, optionsWith (0.0, false, 1.0f, false, mode));
        ASSERT_EQ (same.size(), 1);
        EXPECT_EQ (same[0].time, highPass[0].time);
        EXPECT_EQ (same[0].level, highPass[0].level);
    }

    // The 100-150 Hz band keeps a small part of a click, later.
    const auto band = detect ({ { clickFor (1.0), 1.0f } }, 60000, optionsWith (100.0, false, 100.0f, false, 1));
    ASSERT_EQ (band.size(), 1);
    EXPECT_GT (band[0].time, 1.0);
}

TEST_F (TransientDetectorTest, ThumbnailsShowEveryStageWhenAskedFor)
{
    const auto audio = makeAudio (2, 100000, { { clickFor (1.0), 0.8f } });

    {
        TransientDetector detector (
            writeAndOpen (audioFile, audio, Format::wavFloat), optionsWith (0.0, false, 1.0f, true));
        // No thumbnails exist before the first block is read; the first read makes one for each of
        // the five stages.
        EXPECT_EQ (detector.getNumThumbnails(), 0);
        detector.readNextBlock();
        EXPECT_EQ (detector.getNumThumbnails(), 5);
        readAll (detector);

        for (int stage = 0; stage < TransientDetector::numStages; ++stage)
        {
            auto thumbnail = detector.getThumbnail (stage);
            EXPECT_EQ (thumbnail->getNumChannels(), 1);
            // Each stage's thumbnail holds one channel, covers the whole file and shows the click.
            EXPECT_EQ (thumbnail->getNumSamplesFinished(), 100000) << stage;
            EXPECT_GT (thumbnail->getApproximatePeak(), 0.3f) << stage;
        }
    }

    // Silence from a gain of 0; thumbnails off until asked for, then empty.
    const struct
    {
        float gain;
        bool thumbnails;
        int numThumbnailsAfterReading;
    } cases[] = { { 0.0f, true, 5 }, { 1.0f, false, 0 } };

    // A gain of 0 still makes the five thumbnails but finds no transient. With thumbnails off,
    // none is made and the click is found.
    for (const auto& c : cases)
    {
        TransientDetector detector (
            writeAndOpen (audioFile, audio, Format::wavFloat), optionsWith (0.0, false, c.gain, c.thumbnails));
        readAll (detector);
        EXPECT_EQ (detector.getNumThumbnails(), c.numThumbnailsAfterReading);
        EXPECT_EQ (detector.getTransients().size(), c.gain > 0.0f ? 1 : 0);

        if (c.thumbnails)
        {
            // A thumbnail stores levels in steps of 1/127 and shows silence one step high.
            EXPECT_LE (detector.getThumbnail (3)->getApproximatePeak(), 1.0f / 127.0f);
        }
    }
}

TEST_F (TransientDetectorTest, OnlyTheFiveStagesHaveThumbnails)
{
    TransientDetector detector (writeAndOpen (audioFile, makeAudio (1, 1000, {}), Format::wavFloat), {});

    // Nearest first, stopping at the first index that makes anything: without the bound a far
    // index would make thumbnails until memory runs out, so it is asked only once every nearer one
    // has made nothing.
    for (const auto stage : { TransientDetector::numStages, -1, 6, 1 << 30, std::numeric_limits<int>::max() })
    {
        ASSERT_EQ (detector.getThumbnail (stage), nullptr) << stage;
        ASSERT_EQ (detector.getNumThumbnails(), 0) << stage;
    }

    // Asking for stage 2 makes the thumbnails of stages 0 to 2, three in all.
    EXPECT_NE (detector.getThumbnail (2), nullptr);
    EXPECT_EQ (detector.getNumThumbnails(), 3);
    readAll (detector);
    // The thumbnail made before reading stays empty through the reading.
    EXPECT_EQ (detector.getThumbnail (2)->getNumSamplesFinished(), 0);
    // Asking again returns the same thumbnail, and asking for stage 4 brings the count to all
    // five.
    EXPECT_EQ (detector.getThumbnail (4), detector.getThumbnail (4));
    EXPECT_EQ (detector.getNumThumbnails(), 5);
}

// Every case below is refused with a failed status and a message, except the negative length,
// which is accepted with nothing to read. Each one then reads nothing, reports progress 1.0 and
// finds no transient.
TEST_F (TransientDetectorTest, ReadersThatCannotBeAnalysedAreRefusedOrFinishAtOnce)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct
    {
        const char* name;
        std::unique_ptr<juce::AudioFormatReader> reader;
        bool refused;
    } cases[] = {
        { "no reader", nullptr, true },
        { "no channels", std::make_unique<GeneratedReader> (rate, 0u, 1000, std::initializer_list<Click> {}), true },
        { "sample rate 0", std::make_unique<GeneratedReader> (0.0, 2u, 1000, std::initializer_list<Click> {}), true },
        { "sample rate 300", std::make_unique<GeneratedReader> (300.0, 2u, 1000, std::initializer_list<Click> {}),
            true },
        { "sample rate NaN", std::make_unique<GeneratedReader> (nan, 2u, 1000, std::initializer_list<Click> {}), true },
        { "sample rate 1 GHz", std::make_unique<GeneratedReader> (1.0e9, 2u, 1000, std::initializer_list<Click> {}),
            true },
        { "a thousand channels", std::make_unique<GeneratedReader> (rate, 1000u, 1000, std::initializer_list<Click> {}),
            true },
        { "negative length", std::make_unique<GeneratedReader> (rate, 2u, -5, std::initializer_list<Click> {}), false },
    };

    // Taken by reference so that the reader can be moved out of the case into the detector.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransientDetector detector (std::move (c.reader), {});

        EXPECT_EQ (detector.getStatus().failed(), c.refused);
        EXPECT_EQ (detector.getStatus().getErrorMessage().isNotEmpty(), c.refused);
        EXPECT_FALSE (detector.readNextBlock());
        EXPECT_FALSE (detector.readNextBlock());
        EXPECT_EQ (detector.getProgress(), 1.0);
        EXPECT_TRUE (detector.getTransients().isEmpty());
    }

    // Just above the limit the filters are stable and a click is found.
    TransientDetector lowRate (
        std::make_unique<GeneratedReader> (400.0, 1u, 4000, std::initializer_list<Click> { { 999, 0.8f } }),
        optionsWith (0.0));
    // At 400 Hz the click at sample 999 is reported one sample later, at 1000 / 400 = 2.5 s.
    readAll (lowRate);
    EXPECT_TRUE (lowRate.getStatus().wasOk());
    ASSERT_EQ (lowRate.getTransients().size(), 1);
    EXPECT_NEAR (lowRate.getTransients()[0].time, 2.5, 0.01);
}

TEST_F (TransientDetectorTest, AFailedReadStopsTheAnalysisAndIsReported)
{
    // Reads fail from sample 70000 on. The first two blocks, 0-65535, succeed, and the third,
    // starting at 65536 and named in the error, fails. The click at 0.5 s is found, the one at 3.0
    // s is never reached, and progress stays below 1.
    TransientDetector detector (
        std::make_unique<GeneratedReader> (rate, 2u, 200000,
            std::initializer_list<Click> { { clickFor (0.5), 0.8f }, { clickFor (3.0), 0.8f } }, 70000),
        optionsWith (0.0));

    EXPECT_TRUE (detector.readNextBlock());
    EXPECT_TRUE (detector.readNextBlock());
    EXPECT_FALSE (detector.readNextBlock());
    EXPECT_FALSE (detector.readNextBlock());

    EXPECT_TRUE (detector.getStatus().failed());
    EXPECT_TRUE (detector.getStatus().getErrorMessage().contains ("65536"));
    EXPECT_EQ (timesOf (detector.getTransients()), std::vector<double> { 0.5 });
    EXPECT_LT (detector.getProgress(), 1.0);
}

TEST_F (TransientDetectorTest, NonFiniteSamplesAndGainDoNotPoisonTheAnalysis)
{
    // The framework's filters clear a NaN state at the end of each block, but an infinite sample
    // first in its block would leave the envelope infinite, and then NaN, for good; a huge one
    // would hold it up for seconds. They come from a reader: the WAV writer keeps samples in range.
    const auto infinity = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // All the bad samples come before the click at sample 176399 (4.0 s), so the final transient
    // shows whether the analysis recovered from them.
    const std::initializer_list<Click> samples { { 25000, infinity }, { 26000, -infinity }, { 40000, 3.0e38f },
        { 70000, nan }, { 70001, nan }, { clickFor (4.0), 0.8f } };

    TransientDetector detector (std::make_unique<GeneratedReader> (rate, 1u, 180000, samples), optionsWith (0.0));
    readAll (detector);
    const auto transients = detector.getTransients();

    ASSERT_FALSE (transients.isEmpty());
    EXPECT_EQ (transients.getLast().time, 4.0);

    // No level may be infinite or NaN.
    for (const auto& transient : transients)
        EXPECT_TRUE (std::isfinite (transient.level));

    // With a NaN or infinite gain and normalising on, nothing is reported.
    for (const auto gain : { nan, infinity })
    {
        TransientDetector silenced (
            std::make_unique<GeneratedReader> (rate, 1u, 180000, samples), optionsWith (0.0, true, gain));
        readAll (silenced);
        EXPECT_TRUE (silenced.getTransients().isEmpty());
    }
}

// The follower is fed a unit impulse and then 64 blocks of 32768 silent samples, 2,097,152 in all.
// No output may be subnormal, and the envelope must end exactly at zero. The hold lengths of 2205
// and 9600 samples are each 50 ms at their rate, and the 192 kHz release is the 44.1 kHz one
// scaled by 44100 / 192000.
TEST (TransientDetectorEnvelopeFollowerTest, ReachesExactlyZeroThroughDigitalSilenceWithoutSubnormals)
{
    // The detector's two followers at 44.1 kHz, and the held one at 192 kHz, where it falls slowest.
    const struct
    {
        const char* name;
        float release;
        int holdSamples;
    } cases[] = {
        { "fast", 0.002f, 0 },
        { "held", 0.00025f, 2205 },
        { "held at 192 kHz", (float) (0.00025 * 44100.0 / 192000.0), 9600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransientDetector::EnvelopeFollower follower;
        follower.release = c.release;
        follower.holdSamples = c.holdSamples;

        std::vector<float> block (32768, 0.0f);
        block[0] = 1.0f;
        int subnormals = 0;

        // Long enough for the slowest to fall from 1 to below the smallest normal float.
        for (int i = 0; i < 64; ++i)
        {
            // process writes its output over the block. The block is then checked for subnormals
            // and refilled with silence as the next input.
            follower.process (block.data(), (int) block.size());

            for (auto sample : block)
                subnormals += std::fpclassify (sample) == FP_SUBNORMAL ? 1 : 0;

            std::fill (block.begin(), block.end(), 0.0f);
        }

        EXPECT_EQ (subnormals, 0);
        EXPECT_EQ (follower.envelope, 0.0f);
    }
}

// Covers equal and unequal offsets, an offset in only one channel, and filter mode 1, whose gain
// of 100 would magnify any step the offset left.
TEST_F (TransientDetectorTest, AnOffsetFromTheFirstSampleOnIsNotATransient)
{
    // The filters start as if the file had always held its first sample, so only the click counts.
    const struct
    {
        const char* name;
        float left, right;
        int filterMode;
        float gain;
    } cases[] = {
        { "the same offset in both channels", 0.3f, 0.3f, 0, 1.0f },
        { "a different offset in each channel", 0.6f, -0.25f, 0, 1.0f },
        { "an offset in one channel", 0.0f, -0.8f, 0, 1.0f },
        { "an offset through the low band", 0.3f, 0.3f, 1, 100.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto options = optionsWith (100.0, false, c.gain, false, c.filterMode);
        auto audio = makeAudio (2, 100000, { { clickFor (1.0), 0.5f } });
        const auto withoutOffset = detectAudio (audio, options);
        ASSERT_EQ (withoutOffset.size(), 1);

        juce::FloatVectorOperations::add (audio.getWritePointer (0), c.left, audio.getNumSamples());
        juce::FloatVectorOperations::add (audio.getWritePointer (1), c.right, audio.getNumSamples());
        // The same click with the offset added must give the same times and a level within 1e-4.
        const auto withOffset = detectAudio (audio, options);

        EXPECT_EQ (timesOf (withOffset), timesOf (withoutOffset));
        ASSERT_FALSE (withOffset.isEmpty());
        EXPECT_NEAR (withOffset[0].level, withoutOffset[0].level, 1.0e-4);
    }
}

TEST_F (TransientDetectorTest, ChannelsInOppositePhaseOrAHitInOneChannelAreFoundAsInMono)
{
    // Quiet enough that a hit divided among six channels would fall under the threshold.
    constexpr double seconds = 3.0;

    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        auto loop = velmarine_demo::makeDrumLoop (seconds, sampleRate, 1);
        loop.applyGain (0.2f);
        const auto length = loop.getNumSamples();

        TransientDetector mono (writeAndOpen (audioFile, loop, Format::wavFloat, sampleRate), optionsWith (50.0));
        readAll (mono);
        const auto expected = mono.getTransients();
        ASSERT_EQ (expected.size(), (int) (seconds / 0.25)) << sampleRate;

        const struct
        {
            const char* name;
            std::vector<float> channelGains;
        } layouts[] = {
            { "in phase", { 1.0f, 1.0f } },
            { "the right channel inverted", { 1.0f, -1.0f } },
            { "the left channel inverted", { -1.0f, 1.0f } },
            { "in one channel of six", { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f } },
            { "inverted in one channel of six", { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f } },
        };

        for (const auto& layout : layouts)
        {
            SCOPED_TRACE (juce::String (layout.name) + " at " + juce::String (sampleRate) + " Hz");
            juce::AudioBuffer<float> audio ((int) layout.channelGains.size(), length);

            // Channel c gets the mono loop times channelGains[c], so a gain of 0 leaves the
            // channel silent and -1 inverts it.
            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                audio.copyFrom (channel, 0, loop.getReadPointer (0), length, layout.channelGains[(size_t) channel]);

            TransientDetector detector (
                writeAndOpen (audioFile, audio, Format::wavFloat, sampleRate), optionsWith (50.0));
            readAll (detector);
            const auto found = detector.getTransients();

            EXPECT_EQ (timesOf (found), timesOf (expected));

            for (int i = 0; i < juce::jmin (found.size(), expected.size()); ++i)
                EXPECT_EQ (found[i].level, expected[i].level) << i;
        }
    }
}
