// Arbitrary bands of arbitrary floats into summariseSpectrum. A spectrum whose strongest in-band
// bin is silent or infinite gives the all-zero summary; otherwise every pitch class holds finite,
// non-negative energy of fundamentals at or above the gate, with a lowest frequency of its own
// class inside a band and at most 2100 Hz, and the dominant frequency is one of those.
//
// Input layout (a short input reads as zeros from where it ends):
//   a byte whose value mod 4 is the number of bands; a double sample rate; then per band a 16-bit
//   FFT length N (taken mod 513, keeping its sign), doubles minHz and maxHz, and floats for the
//   bins 0 to N / 2. The bins above N / 2 mirror those below, as in the spectrum of a real signal.
// Each band's magnitudes get a heap block of exactly N floats, so a read past them is caught.

#include "FuzzTarget.h"
#include "SpectrumSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int largestSize = 512;

struct Band
{
    std::unique_ptr<float[]> magnitudes;
    SpectralBand band;
};

std::vector<Band> nextBands (FuzzInput& input, int count)
{
    std::vector<Band> bands;

    for (int b = 0; b < count; ++b)
    {
        const auto size = input.next<std::int16_t>() % (largestSize + 1);
        const auto minHz = input.next<double>();
        const auto maxHz = input.next<double>();
        const auto length = (std::size_t) std::max (size, 0);

        std::unique_ptr<float[]> magnitudes (new float[length]);
        for (std::size_t k = 0; k < length; ++k)
            magnitudes[k] = k <= length / 2 ? input.next<float>() : magnitudes[length - k];

        const auto* bins = magnitudes.get();
        bands.push_back ({ std::move (magnitudes), { bins, size, minHz, maxHz } });
    }

    return bands;
}

bool isInSomeBand (const std::vector<SpectralBand>& bands, double frequency)
{
    for (const auto& band : bands)
        if (band.minHz <= frequency && frequency < band.maxHz)
            return true;
    return false;
}

// Of a positive finite frequency; where f / 440 would lose bits or underflow, the frequency is
// first scaled by an exact power of two.
std::size_t pitchClassOf (double frequency)
{
    const auto ratio = frequency / 440.0;
    const auto octaves = ratio >= std::numeric_limits<double>::min() ? std::log2 (ratio)
                                                                     : std::log2 (std::ldexp (frequency, 256) / 440.0) - 256.0;
    const auto note = (long) std::round (69.0 + 12.0 * octaves);
    return (std::size_t) (((note % 12) + 12) % 12);
}

bool isAllZero (const SpectrumSummary& s)
{
    auto zero = s.dominantFrequency == 0.0;
    for (std::size_t pc = 0; pc < 12; ++pc)
        zero = zero && s.chroma[pc] == 0.0 && s.lowestFrequency[pc] == 0.0;
    return zero;
}

void requireFundamentalFrequency (const std::vector<SpectralBand>& bands, double frequency)
{
    require (std::isfinite (frequency) && frequency > 0.0, "a fundamental frequency is not positive and finite");
    require (frequency <= 2100.0, "a fundamental lies above 2100 Hz");
    require (isInSomeBand (bands, frequency), "a fundamental lies in no band");
}

void check (const std::vector<SpectralBand>& bands, double sampleRate, const SpectrumSummary& s)
{
    // The strongest in-band bin, and the energy of every bin that could be a kept peak. No band
    // holds 0 Hz or below, whatever its limits.
    double strongest = 0.0;
    double peakEnergyBound = 0.0;

    for (const auto& band : bands)
    {
        const auto binHz = sampleRate / band.size;
        const auto half = band.size / 2;

        for (int k = 1; k < half; ++k)
        {
            const auto magnitude = (double) band.magnitudes[k] / band.size;

            if (k * binHz > 0.0 && band.minHz <= k * binHz && k * binHz < band.maxHz && magnitude > strongest)
                strongest = magnitude;

            if (k >= 2 && k <= half - 2 && magnitude > 0.0 && std::isfinite (magnitude))
                peakEnergyBound += magnitude * magnitude;
        }
    }

    if (! (strongest > 1.0e-15) || ! std::isfinite (strongest))
    {
        require (isAllZero (s), "a silent or overflowed spectrum did not give the all-zero summary");
        return;
    }

    const auto gate = 0.08 * strongest;
    double total = 0.0;

    for (std::size_t pc = 0; pc < 12; ++pc)
    {
        const auto energy = s.chroma[pc];
        const auto lowest = s.lowestFrequency[pc];

        require (std::isfinite (energy) && energy >= 0.0, "a chroma entry is negative or not finite");
        require ((energy > 0.0) == (lowest != 0.0), "a pitch class has energy without a lowest frequency, or the reverse");

        if (energy > 0.0)
        {
            require (energy >= gate * gate, "a pitch class holds less than one fundamental at the gate");
            requireFundamentalFrequency (bands, lowest);
            require (pitchClassOf (lowest) == pc, "a lowest frequency is not of its own pitch class");
        }

        total += energy;
    }

    require (total <= peakEnergyBound * (1.0 + 1.0e-9), "the chroma holds more energy than the bins could give");

    if (s.dominantFrequency == 0.0)
    {
        require (total == 0.0, "fundamentals without a dominant frequency");
        return;
    }

    requireFundamentalFrequency (bands, s.dominantFrequency);
    const auto pc = pitchClassOf (s.dominantFrequency);
    require (s.chroma[pc] > 0.0, "the dominant frequency's pitch class holds no energy");
    require (s.lowestFrequency[pc] <= s.dominantFrequency, "the dominant frequency lies below its class's lowest");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzInput input (data, size);
    const auto count = input.next<std::uint8_t>() % 4;
    const auto sampleRate = input.next<double>();
    const auto owned = nextBands (input, count);

    std::vector<SpectralBand> bands;
    for (const auto& b : owned)
        bands.push_back (b.band);

    check (bands, sampleRate, summariseSpectrum (bands, sampleRate));
    return 0;
}
