namespace velmarine_utilities
{
namespace
{
using DetectorFilterSet
    = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

constexpr double highPassFrequency = 100.0;
constexpr double lowPassFrequency = 150.0;
constexpr double detectorFilterQ = 1.0;
constexpr int bandFilterMode = 1;
constexpr double releaseReferenceSampleRate = 44100.0;
constexpr float fastRelease = 0.002f;
constexpr float heldRelease = 0.00025f;
constexpr double holdSeconds = 0.05;

// Through digital silence an envelope would sink into subnormal numbers and stay there, each step
// then costing many times a normal one. Below this level it is silence: far under the threshold
// and under a thumbnail's smallest step.
constexpr float smallestEnvelope = 1.0e-8f;

// Larger samples would overflow the filters' state, which then never recovers.
constexpr float largestSample = 1.0e6f;

juce::Result checkReaderForAnalysis (const juce::AudioFormatReader* reader)
{
    if (reader == nullptr)
        return juce::Result::fail ("There is no audio to analyse.");

    if (reader->numChannels == 0)
        return juce::Result::fail ("The audio has no channels.");

    if (reader->numChannels > TransientDetector::maximumChannels)
        return juce::Result::fail (
            "The audio has " + juce::String (reader->numChannels) + " channels, more than can be analysed.");

    const auto rate = reader->sampleRate;

    if (! std::isfinite (rate) || rate <= TransientDetector::minimumSampleRate
        || rate > TransientDetector::maximumSampleRate)
        return juce::Result::fail ("The audio's sample rate (" + juce::String (rate) + " Hz) cannot be analysed.");

    return juce::Result::ok();
}

void prepareFilters (DetectorFilterSet& filters, juce::dsp::IIR::Coefficients<float>::Ptr coefficients,
    const juce::dsp::ProcessSpec& spec)
{
    filters.state = coefficients;
    filters.prepare (spec);
}

void runFilters (DetectorFilterSet& filters, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    filters.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

void TransientDetector::EnvelopeFollower::process (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto level = std::abs (samples[i]);

        if (level > envelope)
        {
            holdCounter = holdSamples;
            envelope += (level - envelope) * attack;
        }
        else if (holdCounter > 0)
        {
            --holdCounter;
        }
        else if (envelope > level)
        {
            envelope -= (envelope - level) * release;
        }

        if (envelope < smallestEnvelope)
            envelope = 0.0f;

        samples[i] = envelope;
    }
}

/** The stage thumbnails with the format manager and cache they need. */
class TransientDetector::ThumbnailStore
{
public:
    ThumbnailStore() { formatManager.registerBasicFormats(); }

    std::shared_ptr<juce::AudioThumbnail> get (int stage)
    {
        if (! juce::isPositiveAndBelow (stage, numStages))
            return {};

        while ((int) thumbnails.size() <= stage)
            thumbnails.push_back (std::make_shared<juce::AudioThumbnail> (1, formatManager, cache));

        return thumbnails[(size_t) stage];
    }

    int size() const { return (int) thumbnails.size(); }

private:
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache cache { numStages };
    std::vector<std::shared_ptr<juce::AudioThumbnail>> thumbnails;

    JUCE_DECLARE_NON_COPYABLE (ThumbnailStore)
};

/** The analysis state: the reader, the filters, followers and peak picker, and the list. */
class TransientDetector::Analyser
{
public:
    Analyser (std::unique_ptr<juce::AudioFormatReader> readerToUse, const Options& optionsToUse, ThumbnailStore& store)
        : reader (std::move (readerToUse))
        , options (optionsToUse)
        , thumbnails (store)
        , status (checkReaderForAnalysis (reader.get()))
    {
        if (status.failed())
        {
            reader.reset();
            finished = true;
            return;
        }

        length = reader->lengthInSamples;
        sampleRate = reader->sampleRate;
        numChannels = (int) reader->numChannels;

        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        prepareFilters (highPass, Coefficients::makeHighPass (sampleRate, highPassFrequency, detectorFilterQ), spec);
        prepareFilters (lowPassA, Coefficients::makeLowPass (sampleRate, lowPassFrequency, detectorFilterQ), spec);
        prepareFilters (lowPassB, Coefficients::makeLowPass (sampleRate, lowPassFrequency, detectorFilterQ), spec);

        const auto releaseScale = (float) (releaseReferenceSampleRate / sampleRate);
        fastFollower.release = fastRelease * releaseScale;
        heldFollower.release = heldRelease * releaseScale;
        heldFollower.holdSamples = juce::roundToInt (holdSeconds * sampleRate);
        startLevels.resize ((size_t) numChannels);
    }

    bool readNextBlock()
    {
        if (finished)
            return false;

        const auto start = position.load();
        const auto n = (int) juce::jlimit<juce::int64> (0, blockSize, length - start);

        if (n > 0)
        {
            juce::AudioBuffer<float> buffer (numChannels, n);

            if (! reader->read (buffer.getArrayOfWritePointers(), numChannels, start, n))
            {
                status
                    = juce::Result::fail ("The audio could not be read from sample " + juce::String (start) + " on.");
                finish();
                return false;
            }

            analyse (buffer, start);
            position.store (start + n);
        }

        if (position.load() < length)
            return true;

        finish();
        return false;
    }

    double getProgress() const
    {
        if (length <= 0)
            return 1.0;

        return juce::jlimit (0.0, 1.0, (double) position.load() / (double) length);
    }

    const juce::Result& getStatus() const { return status; }
    const juce::Array<Transient>& getTransients() const { return transients; }

private:
    void analyse (juce::AudioBuffer<float>& buffer, juce::int64 start)
    {
        // The filters ring down into subnormal numbers once the sound stops; the framework snaps
        // their state only at the end of a block, and only on some processors.
        const juce::ScopedNoDenormals noDenormals;
        const auto n = buffer.getNumSamples();
        buffer.applyGain (options.gain);
        sanitise (buffer);
        measureFromStartLevels (buffer, start);

        runFilters (highPass, buffer);

        if (options.filterMode == bandFilterMode)
        {
            runFilters (lowPassA, buffer);
            runFilters (lowPassB, buffer);
        }

        combineChannels (buffer);
        auto* samples = buffer.getWritePointer (0);
        addToThumbnail (0, buffer, start);

        juce::FloatVectorOperations::abs (samples, samples, n);
        addToThumbnail (1, buffer, start);

        fastFollower.process (samples, n);
        addToThumbnail (2, buffer, start);

        heldFollower.process (samples, n);
        addToThumbnail (3, buffer, start);

        pickPeaks (samples, n);
        addToThumbnail (4, buffer, start);

        for (int i = 0; i < n; ++i)
            if (samples[i] > threshold)
                transients.add ({ (double) (start + i) / sampleRate, (double) samples[i] });
    }

    /** Non-finite samples (or gain) become silence instead of poisoning the filters for good. */
    static void sanitise (juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i]
                    = std::isfinite (samples[i]) ? juce::jlimit (-largestSample, largestSample, samples[i]) : 0.0f;
        }
    }

    /** The filters start from rest, so a file that starts away from zero (a DC offset) would be a
        step at time 0, reported as a transient. Measuring each channel from its first sample starts
        the high-pass filter as if the file had always held that level: being linear, and passing
        no steady level, it then gives what it would give from that steady state, and so does all
        that follows it. A hit that starts on the first sample still shows where it falls away. */
    void measureFromStartLevels (juce::AudioBuffer<float>& buffer, juce::int64 start)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& level = startLevels[(size_t) channel];

            if (start == 0)
                level = buffer.getSample (channel, 0);

            if (level != 0.0f)
                juce::FloatVectorOperations::add (buffer.getWritePointer (channel), -level, buffer.getNumSamples());
        }
    }

    /** Channel 0 takes, at each sample, the sample of the loudest channel, sign and all. Adding the
        channels would let opposite ones cancel (one channel inverted hides everything), and
        dividing by their number would shrink a hit in one channel of many below the threshold:
        content in phase, in opposite phase or in one channel alone gives the same as in mono. */
    void combineChannels (juce::AudioBuffer<float>& buffer) const noexcept
    {
        auto* combined = buffer.getWritePointer (0);

        for (int channel = 1; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            // A selection on every sample, not a branch: channels taking turns at being loudest
            // would defeat its prediction.
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                combined[i] = std::abs (samples[i]) > std::abs (combined[i]) ? samples[i] : combined[i];
        }
    }

    /** Keeps a sample only where the one before it was a peak. */
    void pickPeaks (float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto current = samples[i];

            if (! (last > beforeLast && last >= current))
                samples[i] = 0.0f;

            beforeLast = last;
            last = current;
        }
    }

    void addToThumbnail (int stage, const juce::AudioBuffer<float>& block, juce::int64 start)
    {
        if (! options.createThumbnails)
            return;

        auto thumbnail = thumbnails.get (stage);

        if (start == 0)
            thumbnail->reset (1, sampleRate, 0);

        thumbnail->addBlock (start, block, 0, block.getNumSamples());
    }

    void finish()
    {
        finished = true;
        transients = mergeTransients (transients, options.mergeTimeMs / 1000.0);

        if (options.normalise)
            transients = normaliseTransients (transients);
    }

    std::unique_ptr<juce::AudioFormatReader> reader;
    const Options options;
    ThumbnailStore& thumbnails;
    juce::Result status;
    juce::int64 length = 0;
    double sampleRate = 0.0;
    int numChannels = 0;
    std::atomic<juce::int64> position { 0 };
    bool finished = false;
    std::vector<float> startLevels;
    DetectorFilterSet highPass, lowPassA, lowPassB;
    EnvelopeFollower fastFollower, heldFollower;
    float last = 0.0f, beforeLast = 0.0f;
    juce::Array<Transient> transients;

    JUCE_DECLARE_NON_COPYABLE (Analyser)
};

TransientDetector::TransientDetector (std::unique_ptr<juce::AudioFormatReader> reader, Options options)
    : thumbnailStore (std::make_unique<ThumbnailStore>())
    , analyser (std::make_unique<Analyser> (std::move (reader), options, *thumbnailStore))
{
}

TransientDetector::~TransientDetector()
{
    analyser.reset();
    thumbnailStore.reset();
}

bool TransientDetector::readNextBlock()
{
    return analyser->readNextBlock();
}

double TransientDetector::getProgress() const
{
    return analyser->getProgress();
}

juce::Result TransientDetector::getStatus() const
{
    return analyser->getStatus();
}

juce::Array<TransientDetector::Transient> TransientDetector::getTransients() const
{
    return analyser->getTransients();
}

int TransientDetector::getNumThumbnails() const
{
    return thumbnailStore->size();
}

std::shared_ptr<juce::AudioThumbnail> TransientDetector::getThumbnail (int stage)
{
    return thumbnailStore->get (stage);
}

juce::Array<TransientDetector::Transient> TransientDetector::mergeTransients (
    const juce::Array<Transient>& transients, double windowSeconds)
{
    juce::Array<Transient> merged;

    for (int i = 0; i < transients.size();)
    {
        auto group = transients.getReference (i);
        const auto limit = group.time + windowSeconds;

        for (++i; i < transients.size() && transients.getReference (i).time <= limit; ++i)
            group.level = juce::jmax (group.level, transients.getReference (i).level);

        merged.add (group);
    }

    return merged;
}

juce::Array<TransientDetector::Transient> TransientDetector::normaliseTransients (
    const juce::Array<Transient>& transients)
{
    double largest = 0.0;

    for (const auto& transient : transients)
        largest = juce::jmax (largest, transient.level);

    auto normalised = transients;

    if (largest > 0.0)
        for (auto& transient : normalised)
            transient.level /= largest;

    return normalised;
}
} // namespace velmarine_utilities
