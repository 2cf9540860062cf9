#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

// Presets and audio made up on the spot, for the preset browser demo and the plug-in kit benchmark.
namespace velmarine_demo
{
inline const juce::Identifier presetType ("PRESET"), nameProperty ("name"), categoryProperty ("category"),
    authorProperty ("author");

inline const juce::StringArray categories { "Bass", "Lead", "Pad", "Keys", "Pluck", "Arp", "Drums", "FX" };
inline const juce::StringArray authors { "Ana", "Bert", "Chiara", "Dev", "Elin", "Farid", "Grace", "Hugo" };

/** count presets with a name, one of the categories and one of the authors, spread unevenly. */
inline juce::ValueTree makePresets (int count)
{
    juce::ValueTree tree ("PRESETS");
    juce::Random random (count);

    for (int i = 0; i < count; ++i)
    {
        tree.appendChild (
            juce::ValueTree (presetType,
                { { nameProperty, categories[i % categories.size()] + " " + juce::String (i + 1).paddedLeft ('0', 5) },
                    { categoryProperty, categories[i % categories.size()] },
                    { authorProperty, authors[random.nextInt (authors.size())] } }),
            nullptr);
    }

    return tree;
}

/** A filter on one property: lists its values in the order they first appear and lets every
    preset through while nothing is selected. */
inline void addPropertyFilter (
    velmarine_utilities::PresetBrowser& browser, const juce::Identifier& property, juce::Colour colour)
{
    browser.addFilter (
        property.toString(), colour,
        [property] (const juce::OwnedArray<juce::ValueTree>& presets)
        {
            juce::StringArray values;

            for (auto* preset : presets)
                values.addIfNotAlreadyThere (preset->getProperty (property).toString());

            return values;
        },
        [property] (const juce::StringArray& selected, const juce::ValueTree& preset)
        { return selected.isEmpty() || selected.contains (preset.getProperty (property).toString()); });
}

inline int compareNames (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return a[nameProperty].toString().compare (b[nameProperty].toString());
}

/** A drum loop: a decaying low sine every half second, noise bursts between, quiet noise under all. */
inline juce::AudioBuffer<float> makeDrumLoop (double seconds, double sampleRate, int channels)
{
    const auto length = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> audio (channels, length);
    juce::Random random (42);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        const auto beat = std::fmod (t, 0.5);
        const auto offBeat = std::fmod (t + 0.25, 0.5);
        auto sample = 0.02f * (random.nextFloat() - 0.5f);
        sample
            += (float) (0.8 * std::exp (-beat * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * beat));
        sample += (float) (0.5 * std::exp (-offBeat * 60.0)) * (random.nextFloat() * 2.0f - 1.0f);

        for (int channel = 0; channel < channels; ++channel)
            audio.setSample (channel, i, sample);
    }

    return audio;
}

/** The audio as a 24-bit WAV file in memory, opened again with the framework's WAV reader. */
inline std::unique_ptr<juce::AudioFormatReader> makeWavReader (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::MemoryBlock data;
    juce::WavAudioFormat wav;

    {
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::MemoryOutputStream (data, false), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // The stream owns a copy, so the reader outlives this function's block.
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (data, true), true));
}
} // namespace velmarine_demo
