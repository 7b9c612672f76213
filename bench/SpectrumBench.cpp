/*
 * Times the spectrum summary alone, on spectra computed once beforehand. A synthetic tone is
 * written into the analyser's frame, then windowed and transformed by hand in the analyser's own
 * buffers, and the timed loop reads the resulting magnitudes through two frequency bands. The
 * clean and the noisy run share all of this and differ only in the noise level.
 */
#include "SpectrumAnalyser.h"
#include "SpectrumSummary.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;

// The two magnitude spectra of a 110 Hz tone with 16 harmonics at 1/k, optionally over white
// noise, as one analysis at 44.1 kHz leaves them.
SpectrumAnalyser transformedTone (float noiseLevel)
{
    SpectrumAnalyser analyser;
    analyser.prepare (sampleRate);

    const auto twoPi = 2.0 * std::acos (-1.0);
    juce::Random random (42);

    // The harmonics reach 16 * 110 = 1760 Hz. Adding k to each phase staggers them, so they don't
    // all start from zero together.
    for (size_t n = 0; n < analyser.frame.size(); ++n)
    {
        double sample = 0.0;
        for (int k = 1; k <= 16; ++k)
            sample += 0.3 / k * std::sin (twoPi * 110.0 * k * (double) n / sampleRate + k);
        analyser.frame[n] = (float) sample + noiseLevel * (2.0f * random.nextFloat() - 1.0f);
    }

    const auto shortSize = (size_t) analyser.shortSize;
    // The short transform takes the newest samples, those at the end of the frame, while the long
    // one takes the whole frame.
    std::copy (analyser.frame.end() - (std::ptrdiff_t) shortSize, analyser.frame.end(), analyser.shortFftData.begin());
    std::copy (analyser.frame.begin(), analyser.frame.end(), analyser.longFftData.begin());
    analyser.shortWindow->multiplyWithWindowingTable (analyser.shortFftData.data(), shortSize);
    analyser.longWindow->multiplyWithWindowingTable (analyser.longFftData.data(), (size_t) analyser.longSize);
    // The transform works in place and overwrites the windowed samples with magnitudes, so the
    // copying and windowing must come first.
    analyser.shortFft->performFrequencyOnlyForwardTransform (analyser.shortFftData.data(), false);
    analyser.longFft->performFrequencyOnlyForwardTransform (analyser.longFftData.data(), false);
    return analyser;
}

void summariseTone (benchmark::State& state, float noiseLevel)
{
    const auto analyser = transformedTone (noiseLevel);
    // The bands point into the analyser's buffers, so it must outlive them. They meet at 250 Hz:
    // the long transform serves 110 and 220 Hz, the short one the harmonics from 330 Hz up.
    const std::vector<SpectralBand> bands { { analyser.longFftData.data(), analyser.longSize, 26.0, 250.0 },
                                            { analyser.shortFftData.data(), analyser.shortSize, 250.0, 5000.0 } };

    for (auto _ : state)
        benchmark::DoNotOptimize (summariseSpectrum (bands, sampleRate));
}

void BM_SummariseSpectrum_HarmonicTone (benchmark::State& state)
{
    summariseTone (state, 0.0f);
}

// A live input has a noise floor: white noise at -60 dBFS.
void BM_SummariseSpectrum_HarmonicToneInNoise (benchmark::State& state)
{
    summariseTone (state, 0.001f);
}
} // namespace

BENCHMARK (BM_SummariseSpectrum_HarmonicTone);
BENCHMARK (BM_SummariseSpectrum_HarmonicToneInNoise);
