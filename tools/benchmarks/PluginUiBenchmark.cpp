// Measures the plug-in kit: the transient detector's speed as a multiple of real time on a 60 s
// stereo 44.1 kHz WAV file (decoded from memory), with and without stage thumbnails, and between
// sounds (a loop that stops, clicks) in digital silence and in quiet noise, and the
// preset browser's rebuild after a tree change for 100, 1,000 and 10,000 presets with two filters
// holding a selection and a comparator. Measure with a Release build:
//   velmarine_plugin_ui_benchmark [--rounds N]

#include "GeneratedContent.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using velmarine_utilities::PresetBrowser;
using velmarine_utilities::TransientDetector;
using namespace velmarine_demo;

namespace
{
// The vector is taken by value and sorted. With an even count the upper of the two middle values
// is used, for example index 2 of 4. Callers pass at least one value, because rounds are clamped
// to 1.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Function> double secondsToRun (Function&& function)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    function();
    return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
}

struct DetectorRun
{
    double seconds = 0.0;
    int transients = 0;
};

// Each round builds a new detector over a fresh WAV reader, so every round analyses from the first
// sample. Only the reading loop is timed, not construction, and the transient count comes from the
// last round.
DetectorRun timeDetector (const juce::AudioBuffer<float>& audio, double sampleRate, bool thumbnails, int rounds)
{
    std::vector<double> times;
    int found = 0;

    for (int round = 0; round < rounds; ++round)
    {
        TransientDetector::Options options;
        options.createThumbnails = thumbnails;
        TransientDetector detector (makeWavReader (audio, sampleRate), options);

        times.push_back (secondsToRun (
            [&]
            {
                // The empty body simply drains the reader; all the work happens in readNextBlock
                // until it reports no more data.
                while (detector.readNextBlock())
                {
                }
            }));
        found = detector.getTransients().size();
    }

    return { median (times), found };
}

void measureDetector (int rounds)
{
    constexpr double sampleRate = 44100.0, seconds = 60.0;
    const auto audio = makeDrumLoop (seconds, sampleRate, 2);

    std::printf ("Transient detector, 60 s stereo 44.1 kHz 24-bit WAV (median of %d)\n", rounds);
    std::printf ("  %-20s %12s %14s %11s\n", "thumbnails", "seconds", "x real time", "transients");

    for (const auto thumbnails : { false, true })
    {
        const auto run = timeDetector (audio, sampleRate, thumbnails, rounds);
        // The real-time multiple is audio length over analysis time, for example 60 s analysed in
        // 0.5 s gives 120.
        std::printf ("  %-20s %12.4f %14.1f %11d\n", thumbnails ? "five stages" : "off", run.seconds,
            seconds / run.seconds, run.transients);
    }
}

/** Once the sound stops, the filters ring down and the envelopes fall towards nothing: through
    digital silence they must not linger in subnormal numbers, which would make silence slower to
    analyse than quiet noise. */
void measureDetectorThroughSilence (int rounds)
{
    constexpr double sampleRate = 44100.0, seconds = 60.0;
    const auto loop = makeDrumLoop (1.0, sampleRate, 2);
    // At 44.1 kHz this is 88,200 samples, which gives 30 clicks per channel in 60 s, at sample 0,
    // 88,200 and so on.
    const auto clickInterval = (int) (2.0 * sampleRate);

    std::printf ("\nTransient detector between sounds, 60 s stereo 44.1 kHz 24-bit WAV (median of %d)\n", rounds);
    std::printf ("  %-42s %12s %14s %11s\n", "", "seconds", "x real time", "transients");

    for (const auto clicks : { false, true })
    {
        for (const auto noiseLevel : { 0.0f, 1.0e-4f })
        {
            juce::AudioBuffer<float> audio (2, (int) (seconds * sampleRate));
            // Reseeded for each configuration, so every noisy buffer gets the same noise sequence.
            juce::Random random (7);

            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            {
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (channel, i, noiseLevel * (random.nextFloat() * 2.0f - 1.0f));

                // Clicks overwrite single samples with 0.8. Otherwise the first second is replaced
                // by the loop and the remaining 59 s stay silent or noisy.
                if (clicks)
                    for (int i = 0; i < audio.getNumSamples(); i += clickInterval)
                        audio.setSample (channel, i, 0.8f);
                else
                    audio.copyFrom (channel, 0, loop, channel, 0, loop.getNumSamples());
            }

            const auto name = juce::String (clicks ? "a click every 2 s, " : "1 s of the loop, then ")
                + (noiseLevel > 0.0f ? "noise at -80 dB" : "digital silence");
            // Thumbnails are off here, so only the detector's own handling of quiet input is
            // measured.
            const auto run = timeDetector (audio, sampleRate, false, rounds);
            std::printf (
                "  %-42s %12.4f %14.1f %11d\n", name.toRawUTF8(), run.seconds, seconds / run.seconds, run.transients);
        }
    }
}

double medianRebuildMs (PresetBrowser& browser, juce::ValueTree& tree, int rounds)
{
    std::vector<double> times;

    for (int round = 0; round < rounds; ++round)
    {
        // Each round bumps the rating of a different preset, round modulo the count, so the timed
        // call handles an update left pending by a fresh tree change. The property change itself
        // is not timed.
        auto preset = tree.getChild (round % tree.getNumChildren());
        preset.setProperty ("rating", (int) preset["rating"] + 1, nullptr);
        times.push_back (secondsToRun ([&] { browser.handleUpdateNowIfNeeded(); }) * 1000.0);
    }

    return median (times);
}

void measureBrowser (int rounds)
{
    std::printf ("\nPreset browser rebuild after a tree change, two filters, sorted by name (median of %d)\n", rounds);
    std::printf ("  %-10s %16s %8s %20s %8s\n", "presets", "nothing selected", "shown", "two values selected", "shown");

    for (const auto count : { 100, 1000, 10000 })
    {
        auto tree = makePresets (count);
        PresetBrowser browser (tree);
        addPropertyFilter (browser, categoryProperty, juce::Colours::orange);
        addPropertyFilter (browser, authorProperty, juce::Colours::blue);
        browser.setPresetComparator (compareNames);
        browser.setSize (900, 600);

        const auto everything = medianRebuildMs (browser, tree, rounds);
        // Captured before any selection, to compare with the narrowed count printed after the
        // second measurement.
        const auto shownWithoutSelection = browser.getShownPresets().size();

        // Each filter among the browser's direct children restores a selection of its first two
        // values, so the second measurement rebuilds with both filters narrowing the list.
        for (auto* child : browser.getChildren())
            if (auto* filter = dynamic_cast<PresetBrowser::FilterComponent*> (child))
                filter->restoreSelection ({ filter->getValues()[0], filter->getValues()[1] });

        const auto narrowed = medianRebuildMs (browser, tree, rounds);
        std::printf ("  %-10d %13.3f ms %8d %17.3f ms %8d\n", count, everything, shownWithoutSelection, narrowed,
            browser.getShownPresets().size());
    }
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray arguments (argv + 1, argc - 1);
    const auto roundsIndex = arguments.indexOf ("--rounds");
    // The default is 5 rounds. A value of 0, or "--rounds" given last, where the missing value
    // reads as an empty string and so as 0, becomes 1.
    const auto rounds = roundsIndex >= 0 ? juce::jmax (1, arguments[roundsIndex + 1].getIntValue()) : 5;

    measureDetector (rounds);
    measureDetectorThroughSilence (rounds);
    measureBrowser (rounds);
    return 0;
}
