/*
 * Checks summariseSpectrum() on magnitude spectra written bin by bin, with no transform involved.
 * HandBuiltSpectrum holds a long and a short spectrum; place() writes a peak and returns it as
 * float rounding left it, and summarise() hands both spectra over as two bands.
 * expectFundamentals() works out the expected chroma and lowest frequencies from the peaks that
 * should count and compares them with the result. Later tests write single bins to reach flat
 * tops, odd sample rates, underflow and infinity.
 */
#include "SpectrumSummary.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int longSize = 8192;
constexpr int shortSize = 4096;

enum Fft
{
    longFft,
    shortFft
};

struct PlacedPeak
{
    Fft fft;
    double frequency;
    double magnitude; // the peak bin's magnitude divided by N
};

// What place() really wrote: the magnitude is taken after rounding to float, so the expected
// chroma can be compared to within a few units in the last place.
struct CountedPeak
{
    double frequency;
    double magnitude;
};

// Pitch class by the nearest equal-tempered note, A4 = 440 Hz.
int pitchClassOf (double frequency)
{
    // A4 lies 57 semitones above C0. For 261.63 Hz the logarithm gives -9, so 48 semitones and
    // class 0, a C. Below C0 the remainder could turn negative, so the notes have to lie above it.
    const auto semitonesFromC0 = 57.0 + 12.0 * std::log (frequency / 440.0) / std::log (2.0);
    return (int) std::floor (semitonesFromC0 + 0.5) % 12;
}

// Two magnitude spectra, as the long and the short FFT leave them, built bin by bin.
class HandBuiltSpectrum
{
public:
    explicit HandBuiltSpectrum (double rate) : sampleRate (rate) {}

    // A whole-bin frequency becomes a lone bin. Otherwise the neighbours are set so that the
    // log-parabola through the three bins, with a total fall of 2 nepers, peaks at the frequency.
    CountedPeak place (const PlacedPeak& peak)
    {
        auto& bins = binsOf (peak.fft);
        const auto n = (int) bins.size();
        const auto position = peak.frequency / (sampleRate / n);
        const auto centre = (int) std::lround (position);
        const auto offset = position - centre;
        const auto centreValue = (float) (peak.magnitude * n);

        // Bins are overwritten, not added to, so peaks in one FFT must lie at least three bins
        // apart to keep their neighbours, and an off-bin peak needs a bin on either side.
        bins[(size_t) centre] = centreValue;

        if (offset != 0.0)
        {
            // For 100 Hz in the long FFT at 44100 Hz the position is 18.576, so the centre is bin
            // 19 and the offset -0.424. The left neighbour gets exp(-0.152) = 0.86 of the centre
            // and the right one exp(-1.848) = 0.16; the parabola through these logarithms peaks at
            // -0.424.
            bins[(size_t) centre - 1] = centreValue * (float) std::exp (-(1.0 + 2.0 * offset));
            bins[(size_t) centre + 1] = centreValue * (float) std::exp (-(1.0 - 2.0 * offset));
        }

        return { peak.frequency, (double) centreValue / n };
    }

    // Writes a raw value, not divided by N, for shapes place() cannot make, such as a flat top.
    void setBin (Fft fft, int bin, float value) { binsOf (fft)[(size_t) bin] = value; }

    double binHz (Fft fft) { return sampleRate / (double) binsOf (fft).size(); }

    // The bands meet at 250 Hz, which belongs to the short one. Swapping their order must not
    // change the result, though it changes the order in which the peaks are met.
    SpectrumSummary summarise (bool shortBandFirst = false) const
    {
        const SpectralBand longBand { longBins.data(), longSize, 26.0, 250.0 };
        const SpectralBand shortBand { shortBins.data(), shortSize, 250.0, 5000.0 };

        if (shortBandFirst)
            return summariseSpectrum ({ shortBand, longBand }, sampleRate);

        return summariseSpectrum ({ longBand, shortBand }, sampleRate);
    }

private:
    std::vector<float>& binsOf (Fft fft) { return fft == longFft ? longBins : shortBins; }

    double sampleRate;
    std::vector<float> longBins = std::vector<float> (longSize, 0.0f);
    std::vector<float> shortBins = std::vector<float> (shortSize, 0.0f);
};

void expectAllZero (const SpectrumSummary& summary)
{
    for (size_t pc = 0; pc < 12; ++pc)
    {
        EXPECT_EQ (summary.chroma[pc], 0.0) << "pitch class " << pc;
        EXPECT_EQ (summary.lowestFrequency[pc], 0.0) << "pitch class " << pc;
    }
    EXPECT_EQ (summary.dominantFrequency, 0.0);
}

// The frequencies are interpolated from single-precision logarithms: a millihertz is ample.
constexpr double frequencyTolerance = 1.0e-3;

// The dominant frequency is passed in, as one case turns on which of two equal peaks wins. Squared
// magnitudes add up within a class: 247 Hz at 0.25 and 254 Hz at 0.5 are both B, giving 0.0625 +
// 0.25 = 0.3125 with 247 Hz as the lowest.
void expectFundamentals (const SpectrumSummary& summary, const std::vector<CountedPeak>& fundamentals, double dominant)
{
    std::array<double, 12> chroma {};
    std::array<double, 12> lowest {};

    for (const auto& peak : fundamentals)
    {
        const auto pc = (size_t) pitchClassOf (peak.frequency);
        chroma[pc] += peak.magnitude * peak.magnitude;
        // Zero stands for a class without a peak, which is also what the summary must hold there.
        if (lowest[pc] == 0.0 || peak.frequency < lowest[pc])
            lowest[pc] = peak.frequency;
    }

    for (size_t pc = 0; pc < 12; ++pc)
    {
        EXPECT_DOUBLE_EQ (summary.chroma[pc], chroma[pc]) << "pitch class " << pc;
        EXPECT_NEAR (summary.lowestFrequency[pc], lowest[pc], frequencyTolerance) << "pitch class " << pc;
    }
    EXPECT_NEAR (summary.dominantFrequency, dominant, frequencyTolerance);
}

// Every peak is placed, but only those marked as fundamentals may show in the summary; the others
// can still set the maximum or be recognised as harmonics.
struct CasePeak
{
    PlacedPeak peak;
    bool isFundamental;
};

struct SummaryCase
{
    std::string name;
    double sampleRate;
    std::vector<CasePeak> peaks;
    double dominant;
    bool shortBandFirst = false;
};

// At 16384 Hz the bins are 2 Hz (long FFT) and 4 Hz (short FFT) wide; at 16000 Hz 250 Hz is a whole
// bin of both. A weak probe at 6.25 % of the strong bin shows whether that bin set the maximum.
const std::vector<SummaryCase> summaryCases {
    { "26 Hz is in the bass band", 16384.0,
      { { { longFft, 26.0, 0.5 }, true }, { { shortFft, 440.0, 0.03125 }, false } }, 26.0 },
    { "24 Hz is below every band", 16384.0,
      { { { longFft, 24.0, 0.5 }, false }, { { shortFft, 440.0, 0.03125 }, true } }, 440.0 },
    { "a bin at 26 Hz sets the maximum though its peak lies below", 16384.0,
      { { { longFft, 25.8, 0.5 }, false }, { { shortFft, 440.0, 0.03125 }, false } }, 0.0 },
    { "250 Hz is not in the bass band", 16000.0,
      { { { longFft, 250.0, 0.5 }, false }, { { shortFft, 440.0, 0.03125 }, true } }, 440.0 },
    { "250 Hz counts from the short FFT", 16000.0,
      { { { shortFft, 250.0, 0.5 }, true }, { { shortFft, 440.0, 0.03125 }, false } }, 250.0 },
    { "250 Hz in both FFTs counts once, from the short one", 16000.0,
      { { { longFft, 250.0, 0.25 }, false }, { { shortFft, 250.0, 0.5 }, true } }, 250.0 },
    { "5000 Hz is above every band", 16384.0,
      { { { shortFft, 5000.0, 0.5 }, false }, { { shortFft, 440.0, 0.03125 }, true } }, 440.0 },
    { "4996 Hz sets the maximum but is no fundamental", 16384.0,
      { { { shortFft, 4996.0, 0.5 }, false }, { { shortFft, 440.0, 0.03125 }, false } }, 0.0 },
    { "a fundamental at exactly 2100 Hz counts", 16384.0, { { { shortFft, 2100.0, 0.5 }, true } }, 2100.0 },
    { "a fundamental at 2104 Hz does not", 16384.0, { { { shortFft, 2104.0, 0.5 }, false } }, 0.0 },
    { "203 Hz is the second harmonic of 100 Hz", 44100.0,
      { { { longFft, 100.0, 0.25 }, true }, { { longFft, 203.0, 0.5 }, false } }, 100.0 },
    { "204 Hz is no harmonic of 100 Hz", 44100.0,
      { { { longFft, 100.0, 0.25 }, true }, { { longFft, 204.0, 0.5 }, true } }, 204.0 },
    { "406 Hz is a harmonic of 200 Hz within the short FFT's bin tolerance", 44100.0,
      { { { longFft, 200.0, 0.25 }, true }, { { shortFft, 406.0, 0.5 }, false } }, 200.0 },
    { "the harmonic test runs on the peaks sorted by frequency", 44100.0,
      { { { longFft, 200.0, 0.25 }, true }, { { shortFft, 406.0, 0.5 }, false } }, 200.0, true },
    { "408 Hz is no harmonic of 200 Hz", 44100.0,
      { { { longFft, 200.0, 0.25 }, true }, { { shortFft, 408.0, 0.5 }, true } }, 408.0 },
    { "1920 Hz is the 32nd harmonic of 60 Hz", 44100.0,
      { { { longFft, 60.0, 0.25 }, true }, { { shortFft, 1920.0, 0.5 }, false } }, 60.0 },
    { "1980 Hz, 33 times 60 Hz, is a fundamental", 44100.0,
      { { { longFft, 60.0, 0.25 }, true }, { { shortFft, 1980.0, 0.5 }, true } }, 1980.0 },
    { "neither 2200 Hz nor its harmonic 4400 Hz contributes", 44100.0,
      { { { shortFft, 1800.0, 0.125 }, true }, { { shortFft, 2200.0, 0.5 }, false }, { { shortFft, 4400.0, 0.25 }, false } }, 1800.0 },
    { "a harmonic of a harmonic is a harmonic", 44100.0,
      { { { longFft, 100.0, 0.25 }, true }, { { longFft, 203.0, 0.25 }, false }, { { shortFft, 2030.0, 0.5 }, false } }, 100.0 },
    { "of two equal greatest fundamentals the lower is dominant", 44100.0,
      { { { longFft, 110.0, 0.5 }, true }, { { shortFft, 277.18, 0.5 }, true } }, 110.0, true },
    { "one pitch class from both FFTs keeps the lower frequency", 44100.0,
      { { { longFft, 247.0, 0.25 }, true }, { { shortFft, 254.0, 0.5 }, true } }, 254.0, true },
    { "a magnitude of 1e-16 is silence", 44100.0, { { { shortFft, 440.0, 1.0e-16 }, false } }, 0.0 },
    { "a magnitude of 1e-14 is not", 44100.0, { { { shortFft, 440.0, 1.0e-14 }, true } }, 440.0 },
};

// The probe's 6.25 % lies under the gate of 8 %, so it vanishes when the strong bin sets the
// maximum and survives when that bin is outside its band: beside 26 Hz the 440 Hz probe goes,
// beside 24 Hz it stays.
TEST (SummariseSpectrum, PeaksBandsAndHarmonics)
{
    for (const auto& c : summaryCases)
    {
        SCOPED_TRACE (c.name);
        HandBuiltSpectrum spectrum (c.sampleRate);
        std::vector<CountedPeak> fundamentals;

        for (const auto& p : c.peaks)
        {
            const auto placed = spectrum.place (p.peak);
            if (p.isFundamental)
                fundamentals.push_back (placed);
        }

        expectFundamentals (spectrum.summarise (c.shortBandFirst), fundamentals, c.dominant);
    }
}

TEST (SummariseSpectrum, PitchClassesOfTheNearestNote)
{
    struct PitchCase
    {
        Fft fft;
        double frequency;
        size_t pitchClass;
    };

    constexpr PitchCase cases[] {
        { shortFft, 440.0, 9 },
        { shortFft, 261.63, 0 },
        { longFft, 27.5, 9 },
        { longFft, 246.94, 11 },
        { shortFft, 2093.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        HandBuiltSpectrum spectrum (44100.0);
        spectrum.place ({ c.fft, c.frequency, 0.25 });
        const auto summary = spectrum.summarise();

        for (size_t pc = 0; pc < 12; ++pc)
        {
            // A magnitude of 0.25 comes through float unchanged, so its square can be compared
            // exactly.
            EXPECT_EQ (summary.chroma[pc], pc == c.pitchClass ? 0.0625 : 0.0) << "pitch class " << pc;
            EXPECT_NEAR (summary.lowestFrequency[pc], pc == c.pitchClass ? c.frequency : 0.0, frequencyTolerance);
        }
        EXPECT_NEAR (summary.dominantFrequency, c.frequency, frequencyTolerance);
    }
}

TEST (SummariseSpectrum, GateKeepsExactlyEightPercent)
{
    // 12.5 and 1 are exact in float, and 0.08 x 12.5 rounds to exactly 1 in double.
    ASSERT_EQ (0.08 * (12.5 / shortSize), 1.0 / shortSize);

    struct GateCase
    {
        float weakBin;
        bool survives;
    };

    // The second value is the largest float below 1, the smallest possible step under the gate.
    // 440 Hz is no multiple of 300 Hz, so the weak peak cannot be dropped as a harmonic instead.
    const GateCase cases[] { { 1.0f, true }, { std::nextafter (1.0f, 0.0f), false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.weakBin);
        HandBuiltSpectrum spectrum (44100.0);
        const auto strong = spectrum.place ({ shortFft, 300.0, 12.5 / shortSize });
        // Dividing by 4096, a power of two, is exact, so place() restores the very value given
        // here.
        const auto weak = spectrum.place ({ shortFft, 440.0, (double) c.weakBin / shortSize });

        std::vector<CountedPeak> fundamentals { strong };
        if (c.survives)
            fundamentals.push_back (weak);

        expectFundamentals (spectrum.summarise(), fundamentals, 300.0);
    }
}

TEST (SummariseSpectrum, OfTwoEqualTopBinsOnlyTheLeftIsAPeak)
{
    HandBuiltSpectrum spectrum (44100.0);
    spectrum.setBin (shortFft, 39, 0.5f);
    // Bins 40 and 41 are equal and their parabolas share the same top, so taking both as peaks
    // would find one tone twice. The expected magnitude is that of one bin.
    spectrum.setBin (shortFft, 40, 1.0f);
    spectrum.setBin (shortFft, 41, 1.0f);
    spectrum.setBin (shortFft, 42, 0.5f);

    // The flat top puts the peak half a bin right of bin 40: 436.05 Hz, pitch class A.
    const auto frequency = 40.5 * spectrum.binHz (shortFft);
    expectFundamentals (spectrum.summarise(), { { frequency, 1.0 / shortSize } }, frequency);
}

TEST (SummariseSpectrum, SilentSpectraGiveTheEmptySummary)
{
    SCOPED_TRACE ("all bins zero");
    expectAllZero (HandBuiltSpectrum (44100.0).summarise());
    // No bands at all, so there is not even a bin to take a maximum from.
    expectAllZero (summariseSpectrum ({}, 44100.0));
}

TEST (SummariseSpectrum, NoFundamentalAtOrBelowZeroHertz)
{
    struct RateCase
    {
        const char* name;
        double sampleRate;
        // Each row's band is chosen to hold bin 20 at its rate, for instance -625 Hz between -5000
        // and -26 Hz. The band limits thus never exclude the bin, and its frequency alone decides
        // whether it counts.
        double minHz;
        double maxHz;
        bool counts;
    };

    // Bin 20 of 256 is 625 Hz at 8000 Hz, 0 Hz at a rate of 0 and -625 Hz at -8000 Hz.
    constexpr RateCase cases[] {
        { "a positive rate", 8000.0, 26.0, 5000.0, true },
        { "a rate of 0 puts every bin at 0 Hz", 0.0, -1.0, 1.0, false },
        { "a negative rate puts the bins below 0 Hz", -8000.0, -5000.0, -26.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> bins (256, 0.0f);
        bins[19] = 10.0f;
        // Equal neighbours keep the peak on the bin itself: 20 * 8000 / 256 = 625 Hz.
        bins[20] = 30.0f;
        bins[21] = 10.0f;
        const auto summary = summariseSpectrum ({ { bins.data(), 256, c.minHz, c.maxHz } }, c.sampleRate);

        if (c.counts)
            expectFundamentals (summary, { { 625.0, 30.0 / 256 } }, 625.0);
        else
            expectAllZero (summary);
    }
}

TEST (SummariseSpectrum, AFundamentalTooLowToDivideKeepsItsPitchClass)
{
    // Bins of 2^-1072 Hz: bin 10 lies 1072 octaves below 10 Hz, whose nearest note is 3 (D#-1), and
    // divided by 440 it underflows.
    std::vector<float> bins (64, 0.0f);
    // The zero neighbours keep the peak on bin 10, so its frequency can be compared exactly. The
    // magnitude is 100 / 64 = 1.5625.
    bins[10] = 100.0f;
    // This subnormal double is exact, 40 times the smallest one of 2^-1074. A 440th of it is less
    // than half that smallest step and becomes 0, whose logarithm would be minus infinity.
    const auto frequency = std::ldexp (10.0, -1072);
    const auto summary = summariseSpectrum ({ { bins.data(), 64, 0.0, 1.0 } }, std::ldexp (64.0, -1072));

    for (size_t pc = 0; pc < 12; ++pc)
    {
        EXPECT_EQ (summary.chroma[pc], pc == 3 ? 1.5625 * 1.5625 : 0.0) << "pitch class " << pc;
        EXPECT_EQ (summary.lowestFrequency[pc], pc == 3 ? frequency : 0.0) << "pitch class " << pc;
    }
    EXPECT_EQ (summary.dominantFrequency, frequency);
}

TEST (SummariseSpectrum, AnOverflowedSpectrumGivesTheEmptySummary)
{
    HandBuiltSpectrum spectrum (44100.0);
    spectrum.place ({ longFft, 110.0, 0.25 });
    // With an infinite maximum, 8 % of it is infinite too, so the finite 110 Hz peak, which would
    // otherwise count, must not show in the summary.
    spectrum.setBin (shortFft, 100, std::numeric_limits<float>::infinity());

    expectAllZero (spectrum.summarise());
}
} // namespace
