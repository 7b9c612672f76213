#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Channel 0 for the soak: segments of chords, noise, silence and sub-normal hiss at random levels,
// with NaN, infinite, sub-normal and huge finite samples thrown into random blocks.
class ChaosAudio
{
public:
    struct Counts
    {
        std::int64_t notANumber = 0;
        std::int64_t infinite = 0;
        std::int64_t subnormal = 0;
        std::int64_t hugeFinite = 0;
    };

    ChaosAudio (juce::Random& random, double sampleRate);

    // Starts a new segment, since the partials depend on the rate.
    void setSampleRate (double newSampleRate);

    void fill (float* samples, int count);

    const Counts& counts() const noexcept { return injected; }

private:
    enum class Kind
    {
        chord,
        noise,
        silence,
        subnormalHiss
    };

    struct Partial
    {
        double re, im, stepRe, stepIm, amplitude;
    };

    void startSegment();
    void render (float* samples, int count);
    void spoil (float* samples, int count);
    float spoiltSample (int which);

    juce::Random& random;
    double sampleRate;
    Kind kind = Kind::silence;
    std::int64_t samplesLeft = 0;
    float level = 0.0f;
    std::vector<Partial> partials;
    Counts injected;
};
