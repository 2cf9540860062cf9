#pragma once

namespace velmarine_utilities
{
/** Finds the transients of an audio file: where the envelope of its filtered signal peaks above
    a fixed threshold. The owner pulls the analysis forward one block per readNextBlock call, from
    any one thread, and reads the list at the end; while it reads, the detector can fill one audio
    thumbnail per processing stage (0 the filtered signal, 1 its absolute value, 2 the fast
    envelope, 3 the held envelope, 4 the picked peaks). The filtered channels are combined into one
    signal by taking, at each sample, the sample of the loudest channel: channels in opposite
    phase do not cancel, and a hit in one channel of many is found as in mono. The filters start
    as if the file had always held its first sample, so an offset it starts with is not a
    transient.

    Only getProgress may be called from another thread while readNextBlock runs; once the five
    thumbnails exist, getThumbnail may too. Holders of a thumbnail release it before the detector
    is destroyed. */
class TransientDetector
{
public:
    struct Options
    {
        int filterMode = 0; ///< 1: the band 100-150 Hz; anything else: everything above 100 Hz
        double mergeTimeMs = 50.0; ///< transients this close after a transient are merged into it
        float gain = 1.0f; ///< applied to every sample read, before filtering
        bool normalise = false; ///< divide every level by the largest at the end
        bool createThumbnails = false; ///< fill the stage thumbnails while reading
    };

    struct Transient
    {
        double time = 0.0; ///< seconds from the start of the file
        double level = 0.0;
    };

    /** Follows the level of a signal: jumps up by attack, holds, then falls by release, to exactly 0
        once it is below 1e-8 (so that silence leaves no subnormal numbers behind). */
    struct EnvelopeFollower
    {
        void process (float* samples, int numSamples) noexcept;

        float envelope = 0.0f;
        float attack = 1.0f;
        float release = 0.0f;
        int holdSamples = 0;
        int holdCounter = 0;
    };

    static constexpr int numStages = 5;
    static constexpr int blockSize = 32768;
    static constexpr double threshold = 0.05;

    /** Sample rates outside (minimumSampleRate, maximumSampleRate] and more than maximumChannels
        channels are refused: the filters are unstable at or below 300 Hz, and the rest cannot be
        audio worth allocating for. */
    static constexpr double minimumSampleRate = 300.0;
    static constexpr double maximumSampleRate = 1536000.0;
    static constexpr unsigned int maximumChannels = 64;

    /** Takes over the reader. A reader that cannot be analysed (null, without channels, or with a
        sample rate outside the range above) leaves the detector finished, with getStatus saying why. */
    TransientDetector (std::unique_ptr<juce::AudioFormatReader> reader, Options options);
    ~TransientDetector();

    /** Analyses the next block; false once everything is read (the list is then final) or the
        analysis stopped on an error (see getStatus). */
    bool readNextBlock();

    /** From 0 to 1; 1 when there is nothing to read. Callable from any thread. */
    double getProgress() const;

    /** ok, or why the reader was refused or the analysis stopped. */
    juce::Result getStatus() const;

    /** The transients in time order; merged and normalised once readNextBlock has returned false. */
    juce::Array<Transient> getTransients() const;

    int getNumThumbnails() const;

    /** The thumbnail of stage 0 to 4, made on demand with every missing one before it; null for
        any other stage. */
    std::shared_ptr<juce::AudioThumbnail> getThumbnail (int stage);

    /** Groups transients that follow a group's first by at most windowSeconds into one, with the
        first one's time and the group's largest level. */
    static juce::Array<Transient> mergeTransients (const juce::Array<Transient>& transients, double windowSeconds);

    /** Divides every level by the largest; levels that are all 0 stay 0. */
    static juce::Array<Transient> normaliseTransients (const juce::Array<Transient>& transients);

private:
    class ThumbnailStore;
    class Analyser;

    std::unique_ptr<ThumbnailStore> thumbnailStore;
    std::unique_ptr<Analyser> analyser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransientDetector)
};
} // namespace velmarine_utilities
