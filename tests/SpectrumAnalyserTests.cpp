/*
 * Checks how the analyser sizes itself for a sample rate, when it keeps or clears its state, and
 * how closely its transforms read a tone. The tests work on the analyser's own fields, and
 * prepare() has to come first because it makes the frame, buffers, FFTs and windows. For the tone
 * tests, fillFrameWithTone() writes the frame, and summariseFrame() windows and transforms it and
 * hands the magnitudes to summariseSpectrum(). The last two tests compare the transforms with
 * direct FFTW calls and watch the heap.
 */
#include "SpectrumAnalyser.h"
#include "SpectrumSummary.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
bool isAllZero (const std::vector<float>& samples)
{
    // An empty vector passes too, so the callers check the size as well.
    return std::all_of (samples.begin(), samples.end(), [] (float s) { return s == 0.0f; });
}

TEST (SpectrumAnalyser, HoldsNothingBeforeItIsPrepared)
{
    const SpectrumAnalyser analyser;

    EXPECT_EQ (analyser.shortSize, 0);
    EXPECT_EQ (analyser.longSize, 0);
    EXPECT_EQ (analyser.hopSize, 0);
    EXPECT_EQ (analyser.frameFill, 0);
    EXPECT_TRUE (analyser.frame.empty());
    EXPECT_TRUE (analyser.shortFftData.empty());
    EXPECT_TRUE (analyser.longFftData.empty());
    EXPECT_EQ (analyser.shortFft, nullptr);
    EXPECT_EQ (analyser.longFft, nullptr);
    EXPECT_EQ (analyser.shortWindow, nullptr);
    EXPECT_EQ (analyser.longWindow, nullptr);
}

// A normalised Hann window: zero at both ends, 2 in the middle, summing to its length.
void expectNormalisedHann (const juce::dsp::WindowingFunction<float>& window, int size)
{
    std::vector<float> ones ((size_t) size, 1.0f);
    window.multiplyWithWindowingTable (ones.data(), (size_t) size);

    EXPECT_NEAR (ones.front(), 0.0f, 1.0e-6f);
    EXPECT_NEAR (ones.back(), 0.0f, 1.0e-6f);
    // The table is symmetric, so its top falls between two entries, and scaling lifts it slightly:
    // 2 * 4096 / 4095 = 2.0005 for size 4096. The tolerance leaves room for that.
    EXPECT_NEAR (ones[(size_t) size / 2], 2.0f, 1.0e-3f);
    // Starting from 0.0 makes the sum run in double; the tolerance grows with the size, 0.04 for
    // 4096 entries.
    EXPECT_NEAR (std::accumulate (ones.begin(), ones.end(), 0.0), size, size * 1.0e-5);
}

TEST (SpectrumAnalyser, PrepareSizesByTheSampleRate)
{
    struct SizeCase
    {
        double sampleRate;
        int shortSize, longSize, hopSize;
    };

    // The rates sit on both sides of each step: 88199 still gets 4096 and 88200 gets 8192. NaN
    // fails every ordered comparison and has to end at the smallest sizes.
    const SizeCase cases[] {
        { 44100.0, 4096, 8192, 2048 },
        { 48000.0, 4096, 8192, 2048 },
        { 88199.0, 4096, 8192, 2048 },
        { 88200.0, 8192, 16384, 4096 },
        { 96000.0, 8192, 16384, 4096 },
        { 176399.0, 8192, 16384, 4096 },
        { 176400.0, 16384, 32768, 8192 },
        { 192000.0, 16384, 32768, 8192 },
        { std::numeric_limits<double>::quiet_NaN(), 4096, 8192, 2048 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        // A new analyser for each rate, since prepare() keeps the old frame when the sizes do not
        // change.
        SpectrumAnalyser analyser;
        analyser.prepare (c.sampleRate);

        EXPECT_EQ (analyser.shortSize, c.shortSize);
        EXPECT_EQ (analyser.longSize, c.longSize);
        EXPECT_EQ (analyser.hopSize, c.hopSize);
        EXPECT_EQ (analyser.frame.size(), (size_t) c.longSize);
        EXPECT_EQ (analyser.shortFftData.size(), 2 * (size_t) c.shortSize);
        EXPECT_EQ (analyser.longFftData.size(), 2 * (size_t) c.longSize);
        EXPECT_TRUE (isAllZero (analyser.frame));
        EXPECT_TRUE (isAllZero (analyser.shortFftData));
        EXPECT_TRUE (isAllZero (analyser.longFftData));
        // At 44100 Hz the fill starts at 8192 - 4096 = 4096: the first half counts as silence, and
        // one short FFT's worth of samples is still to come.
        EXPECT_EQ (analyser.frameFill, c.longSize - c.shortSize);

        ASSERT_NE (analyser.shortFft, nullptr);
        ASSERT_NE (analyser.longFft, nullptr);
        EXPECT_EQ (analyser.shortFft->getSize(), c.shortSize);
        EXPECT_EQ (analyser.longFft->getSize(), c.longSize);

        ASSERT_NE (analyser.shortWindow, nullptr);
        ASSERT_NE (analyser.longWindow, nullptr);
        expectNormalisedHann (*analyser.shortWindow, c.shortSize);
        expectNormalisedHann (*analyser.longWindow, c.longSize);
    }
}

// Starts each test from a marked state: the frame counts from 1 to 8192 and the fill is 1234. A
// restarted analyser has zeros and 4096 there, so a reset cannot pass unnoticed.
class PreparedSpectrumAnalyser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analyser.prepare (44100.0);
        std::iota (analyser.frame.begin(), analyser.frame.end(), 1.0f);
        analyser.frameFill = 1234;
    }

    SpectrumAnalyser analyser;
};

// These rates all lie below 88200 Hz and ask for the same sizes, so prepare() must leave the
// gathered audio alone. The FFT and window are recognised by their addresses.
TEST_F (PreparedSpectrumAnalyser, KeepsTheFrameWhenTheSizesStayTheSame)
{
    const auto frameBefore = analyser.frame;
    const auto* shortFftBefore = analyser.shortFft.get();
    const auto* longWindowBefore = analyser.longWindow.get();

    for (const auto rate : { 48000.0, 88199.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        analyser.prepare (rate);

        EXPECT_EQ (analyser.frame, frameBefore);
        EXPECT_EQ (analyser.frameFill, 1234);
        EXPECT_EQ (analyser.hopSize, 2048);
        EXPECT_EQ (analyser.shortFft.get(), shortFftBefore);
        EXPECT_EQ (analyser.longWindow.get(), longWindowBefore);
    }
}

TEST_F (PreparedSpectrumAnalyser, RebuildsAndRestartsWhenTheSizesChange)
{
    analyser.prepare (88200.0);

    EXPECT_EQ (analyser.frame.size(), 16384u);
    EXPECT_TRUE (isAllZero (analyser.frame));
    EXPECT_EQ (analyser.frameFill, 16384 - 8192);

    // A new mark, because the first change has already replaced 1234 with 8192; without a reset on
    // the way down, 99 would remain.
    analyser.frameFill = 99;
    analyser.prepare (44100.0);

    EXPECT_EQ (analyser.frame.size(), 8192u);
    EXPECT_TRUE (isAllZero (analyser.frame));
    EXPECT_EQ (analyser.frameFill, 8192 - 4096);
    EXPECT_EQ (analyser.longFft->getSize(), 8192);
}

TEST_F (PreparedSpectrumAnalyser, RestartFrameZeroesTheFrameAndKeepsTheSizes)
{
    const auto* longFftBefore = analyser.longFft.get();
    analyser.restartFrame();

    EXPECT_EQ (analyser.frame.size(), 8192u);
    EXPECT_TRUE (isAllZero (analyser.frame));
    EXPECT_EQ (analyser.frameFill, 8192 - 4096);
    EXPECT_EQ (analyser.hopSize, 2048);
    EXPECT_EQ (analyser.longFft.get(), longFftBefore);
}

// Shared by summariseFrame() and interpolationBias(), so that the tolerance is taken from the same
// FFT that reads the tone.
constexpr double bassBandTopHz = 250.0;

// Steady state: the whole frame holds the tone, harmonic k at amplitude 0.5 / k.
void fillFrameWithTone (SpectrumAnalyser& analyser, double sampleRate, double fundamental, int numHarmonics)
{
    const auto twoPi = 2.0 * std::acos (-1.0);

    for (size_t n = 0; n < analyser.frame.size(); ++n)
    {
        double sample = 0.0;
        for (int k = 1; k <= numHarmonics; ++k)
            sample += 0.5 / k * std::sin (twoPi * k * fundamental * (double) n / sampleRate + 0.3 * k);
        analyser.frame[n] = (float) sample;
    }
}

// The two windowed transforms of the frame and their summary, on the analyser's own buffers.
SpectrumSummary summariseFrame (SpectrumAnalyser& analyser, double sampleRate)
{
    const auto shortSize = (size_t) analyser.shortSize;
    const auto longSize = (size_t) analyser.longSize;

    std::fill (analyser.shortFftData.begin(), analyser.shortFftData.end(), 0.0f);
    // The short FFT sees the newest samples, the last 4096 of 8192 at 44100 Hz, while the long one
    // takes the whole frame.
    std::copy (analyser.frame.end() - (std::ptrdiff_t) shortSize, analyser.frame.end(), analyser.shortFftData.begin());
    std::fill (analyser.longFftData.begin(), analyser.longFftData.end(), 0.0f);
    std::copy (analyser.frame.begin(), analyser.frame.end(), analyser.longFftData.begin());

    // The windows have to be applied before the transforms, which overwrite the samples with
    // magnitudes.
    analyser.shortWindow->multiplyWithWindowingTable (analyser.shortFftData.data(), shortSize);
    analyser.longWindow->multiplyWithWindowingTable (analyser.longFftData.data(), longSize);
    analyser.shortFft->performFrequencyOnlyForwardTransform (analyser.shortFftData.data(), false);
    analyser.longFft->performFrequencyOnlyForwardTransform (analyser.longFftData.data(), false);

    return summariseSpectrum ({ { analyser.longFftData.data(), analyser.longSize, 26.0, bassBandTopHz },
                                { analyser.shortFftData.data(), analyser.shortSize, bassBandTopHz, 5000.0 } },
                              sampleRate);
}

// Log-parabolic interpolation on a Hann window's main lobe errs by at most 0.01601 of a bin,
// about 0.29 of a bin away from the nearest one.
double interpolationBias (const SpectrumAnalyser& analyser, double sampleRate, double frequency)
{
    // Slightly above the bound, to leave room for rounding. At 44100 Hz it allows 0.0161 * 44100 /
    // 8192 = 0.087 Hz in the bass and 0.173 Hz above it.
    constexpr double worstBiasInBins = 0.0161;
    const auto fftSize = frequency < bassBandTopHz ? analyser.longSize : analyser.shortSize;
    return worstBiasInBins * sampleRate / fftSize;
}

struct ToneCase
{
    double sampleRate;
    double frequency;
};

// Musical notes across both bands and the four rate classes, and frequencies at the offsets from
// a bin where the interpolation errs most (about 0.29 of a bin) and least (on a bin, half way).
const ToneCase sineCases[] {
    { 44100.0, 41.2 },
    { 44100.0, 55.0 },
    { 44100.0, 100.0 },
    { 44100.0, 20.29 * 44100.0 / 8192.0 },
    { 44100.0, 40.71 * 44100.0 / 8192.0 },
    { 44100.0, 30.5 * 44100.0 / 8192.0 },
    { 44100.0, 246.94 },
    { 44100.0, 261.63 },
    { 44100.0, 440.0 },
    { 44100.0, 40.29 * 44100.0 / 4096.0 },
    { 44100.0, 60.71 * 44100.0 / 4096.0 },
    { 44100.0, 100.0 * 44100.0 / 4096.0 },
    { 44100.0, 1975.53 },
    { 48000.0, 82.41 },
    { 48000.0, 329.63 },
    { 48000.0, 30.29 * 48000.0 / 4096.0 },
    { 96000.0, 110.0 },
    { 96000.0, 659.26 },
    { 192000.0, 73.42 },
    { 192000.0, 1046.5 },
    { 192000.0, 50.29 * 192000.0 / 16384.0 },
};

TEST (SpectrumAnalyserTransforms, SineIsReadWithinTheInterpolationBias)
{
    for (const auto& c : sineCases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, tone " << c.frequency << " Hz");
        SpectrumAnalyser analyser;
        // Has to come before the fill, which loops over the frame's size and would write nothing
        // into an empty one.
        analyser.prepare (c.sampleRate);
        fillFrameWithTone (analyser, c.sampleRate, c.frequency, 1);

        const auto summary = summariseFrame (analyser, c.sampleRate);

        EXPECT_NEAR (summary.dominantFrequency, c.frequency, interpolationBias (analyser, c.sampleRate, c.frequency));
    }
}

// The nearest note written as C0 = 0, so that a tone's class can be checked apart from the code.
size_t pitchClassOfTone (double frequency)
{
    // For 440 Hz the ratio is 26.9 and its log2 4.75, so 57 semitones, which leave 9, an A. The
    // tone must not lie below C0: the cast comes before the remainder, so a negative count would
    // give the wrong class.
    return (size_t) std::lround (std::log2 (frequency / 16.351597831287414) * 12.0) % 12;
}

// A harmonic that slips through shows in another pitch class: the third of 41.2 Hz is 123.6 Hz, a
// B and not an E. Octaves share the tone's own class, where the lowest frequency still has to be
// the fundamental.
TEST (SpectrumAnalyserTransforms, HarmonicRichToneLeavesOnlyItsFundamental)
{
    const ToneCase toneCases[] { { 44100.0, 41.2 }, { 44100.0, 110.0 }, { 48000.0, 196.0 }, { 44100.0, 440.0 }, { 96000.0, 293.66 } };

    for (const auto& c : toneCases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, tone " << c.frequency << " Hz");
        SpectrumAnalyser analyser;
        analyser.prepare (c.sampleRate);
        fillFrameWithTone (analyser, c.sampleRate, c.frequency, 12);

        const auto summary = summariseFrame (analyser, c.sampleRate);
        const auto pitchClass = pitchClassOfTone (c.frequency);

        EXPECT_NEAR (summary.dominantFrequency, c.frequency, interpolationBias (analyser, c.sampleRate, c.frequency));
        EXPECT_NEAR (summary.lowestFrequency[pitchClass], c.frequency, interpolationBias (analyser, c.sampleRate, c.frequency));

        for (size_t pc = 0; pc < 12; ++pc)
        {
            if (pc != pitchClass)
            {
                EXPECT_EQ (summary.chroma[pc], 0.0) << "pitch class " << pc;
            }
        }

        EXPECT_GT (summary.chroma[pitchClass], 0.0);
    }
}
} // namespace

namespace
{
// FFTW planned as JUCE plans it (in place, unaligned, estimated) gives the same bits; JUCE's own
// engine, which it would pick without a word if FFTW were not built in, rounds differently.
TEST (SpectrumAnalyser, TransformsRunOnFftw)
{
    for (const auto sampleRate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        SpectrumAnalyser analyser;
        analyser.prepare (sampleRate);

        for (auto* fft : { analyser.shortFft.get(), analyser.longFft.get() })
        {
            const auto size = fft->getSize();
            SCOPED_TRACE (size);

            // Seeded with the size, so that every run transforms the same noise.
            juce::Random random (size);
            std::vector<float> viaJuce (2 * (size_t) size);
            std::generate_n (viaJuce.begin(), size, [&] { return 2.0f * random.nextFloat() - 1.0f; });
            auto viaFftw = viaJuce;

            // In place: the size / 2 + 1 complex bins are written over the real input and take
            // size + 2 of the 2 * size floats.
            auto* bins = reinterpret_cast<fftwf_complex*> (viaFftw.data());
            // FFTW_ESTIMATE plans without touching the array, so the noise can be in it already.
            auto* plan = fftwf_plan_dft_r2c_1d (size, viaFftw.data(), bins, FFTW_ESTIMATE | FFTW_UNALIGNED);
            ASSERT_NE (plan, nullptr);
            fftwf_execute (plan);
            fftwf_destroy_plan (plan);

            fft->performRealOnlyForwardTransform (viaJuce.data(), true);

            const auto binsEnd = viaJuce.begin() + size + 2;
            // An inner product with "not equal" in place of the multiplication counts the floats
            // that differ.
            const auto differing = std::inner_product (viaJuce.begin(), binsEnd, viaFftw.begin(), 0,
                                                       std::plus<>(), std::not_equal_to<>());
            EXPECT_EQ (differing, 0);
        }
    }
}

// FFTW's planner keeps what it learns for the life of the process, and each FFT holds plans of its
// own: a host that opens and closes the plug-in again and again must not lose memory each time.
TEST (SpectrumAnalyser, BuildingAndDroppingAnalysersKeepsTheHeapFlat)
{
    const auto heapInUse = []
    {
        const auto heap = mallinfo2();
        // Large blocks, such as the 262144 bytes of the biggest FFT buffer, may be mapped apart
        // from the heap and are then counted in hblkhd, so both are added. The signed type lets
        // the difference go below zero.
        return (std::int64_t) (heap.uordblks + heap.hblkhd);
    };

    constexpr std::array<double, 3> sampleRates { 44100.0, 96000.0, 192000.0 };
    const auto buildAndDrop = [&]
    {
        for (const auto sampleRate : sampleRates)
        {
            SpectrumAnalyser analyser;
            analyser.prepare (sampleRate);
        }
    };

    // The first round is not measured, since it pays for what the planner keeps for good.
    buildAndDrop();
    const auto before = heapInUse();

    for (int round = 0; round < 8; ++round)
        buildAndDrop();

    // Covers all 24 analysers built since the first reading. A single lost buffer of 4096 floats
    // is already 16384 bytes and fails the test.
    EXPECT_LT (heapInUse() - before, 16 * 1024);
}
} // namespace
