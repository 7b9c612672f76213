#include "SpectrumSummary.h"

#include "NoteNumber.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double silentMagnitude = 1.0e-15;
constexpr double relativeGate = 0.08;
constexpr float logFloor = 1.0e-20f;
constexpr double flatCurvature = 1.0e-12;
constexpr double highestHarmonic = 32.0;
constexpr double harmonicPitchTolerance = 0.0145; // about 25 cents
constexpr double harmonicBinTolerance = 0.65;
constexpr double highestFundamentalHz = 2100.0;

// Whatever a band's limits, 0 Hz and below hold no fundamental: a sample rate of 0 or below puts
// every bin there.
bool isInBand (const SpectralBand& band, double frequency)
{
    return frequency > 0.0 && band.minHz <= frequency && frequency < band.maxHz;
}

double strongestInBandBin (const SpectralBand& band, double binHz)
{
    double strongest = 0.0;
    const auto half = band.size / 2;

    for (int k = 1; k < half; ++k)
        if (isInBand (band, k * binHz))
            strongest = std::max (strongest, (double) band.magnitudes[k] / band.size);

    return strongest;
}

// Log-parabolic interpolation of each local maximum; of two equal top bins the left one is the peak.
// Peaks under the gate would be dropped anyway, so they are neither interpolated nor kept.
void appendPeaks (const SpectralBand& band, double binHz, double gate, std::vector<SpectralPeak>& peaks)
{
    const auto* m = band.magnitudes;
    const auto half = band.size / 2;

    for (int i = 2; i <= half - 2; ++i)
    {
        if (! (m[i - 1] < m[i] && m[i + 1] <= m[i]))
            continue;

        const auto magnitude = (double) m[i] / band.size;
        if (magnitude < gate)
            continue;

        const auto a = (double) std::log (std::max (m[i - 1], logFloor));
        const auto b = (double) std::log (std::max (m[i], logFloor));
        const auto c = (double) std::log (std::max (m[i + 1], logFloor));
        const auto d = (a - 2.0 * b) + c;
        const auto offset = std::abs (d) > flatCurvature ? std::clamp (0.5 * (a - c) / d, -0.5, 0.5) : 0.0;
        const auto frequency = (i + offset) * binHz;

        if (isInBand (band, frequency))
            peaks.push_back ({ frequency, magnitude, binHz });
    }
}

// Every lower peak is a candidate fundamental, also one above 2100 Hz or one that is a harmonic itself.
bool isHarmonicOfLowerPeak (const std::vector<SpectralPeak>& sortedPeaks, std::size_t index)
{
    const auto& peak = sortedPeaks[index];

    for (std::size_t j = 0; j < index; ++j)
    {
        const auto lower = sortedPeaks[j].frequency;
        const auto ratio = std::round (peak.frequency / lower);

        if (ratio >= 2.0 && ratio <= highestHarmonic
            && std::abs (peak.frequency - ratio * lower)
                   <= std::max (harmonicPitchTolerance * ratio * lower, harmonicBinTolerance * peak.binHz))
            return true;
    }

    return false;
}
} // namespace

SpectrumSummary summariseSpectrum (const std::vector<SpectralBand>& bands, double sampleRate)
{
    double maxMagnitude = 0.0;

    for (const auto& band : bands)
        maxMagnitude = std::max (maxMagnitude, strongestInBandBin (band, sampleRate / band.size));

    // An overflowed transform would put infinite energies into the chroma.
    if (maxMagnitude <= silentMagnitude || ! std::isfinite (maxMagnitude))
        return {};

    const auto gate = relativeGate * maxMagnitude;
    std::vector<SpectralPeak> peaks;

    for (const auto& band : bands)
        appendPeaks (band, sampleRate / band.size, gate, peaks);

    std::sort (peaks.begin(), peaks.end(), [] (const SpectralPeak& x, const SpectralPeak& y) { return x.frequency < y.frequency; });

    SpectrumSummary summary;
    double bestMagnitude = 0.0;

    for (std::size_t i = 0; i < peaks.size(); ++i)
    {
        const auto& peak = peaks[i];

        if (isHarmonicOfLowerPeak (peaks, i) || peak.frequency > highestFundamentalHz)
            continue;

        const auto pitchClass = (std::size_t) pitchClassOf (nearestNote (fractionalNoteNumber (peak.frequency)));
        summary.chroma[pitchClass] += peak.magnitude * peak.magnitude;

        auto& lowest = summary.lowestFrequency[pitchClass];
        if (lowest == 0.0 || lowest > peak.frequency)
            lowest = peak.frequency;

        if (peak.magnitude > bestMagnitude)
        {
            bestMagnitude = peak.magnitude;
            summary.dominantFrequency = peak.frequency;
        }
    }

    return summary;
}
