#include "TunerProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;

// A second of a 110 Hz tone with 16 harmonics at 1/k over white noise at -60 dBFS, as a live
// input gives, played round and round in blocks.
class LiveInput
{
public:
    LiveInput()
    {
        const auto twoPi = 2.0 * std::acos (-1.0);
        juce::Random random (42);

        for (std::size_t n = 0; n < recording.size(); ++n)
        {
            double sample = 0.0;
            for (int k = 1; k <= 16; ++k)
                sample += 0.3 / k * std::sin (twoPi * 110.0 * k * (double) n / sampleRate + k);
            recording[n] = (float) sample + 0.001f * (2.0f * random.nextFloat() - 1.0f);
        }
    }

    juce::AudioBuffer<float>& next (int count)
    {
        block.setSize (1, count, false, false, true);
        for (int i = 0; i < count; ++i, position = (position + 1) % recording.size())
            block.setSample (0, i, recording[position]);
        return block;
    }

private:
    std::vector<float> recording = std::vector<float> ((std::size_t) sampleRate);
    juce::AudioBuffer<float> block { 1, 0 };
    std::size_t position = 0;
};

// Times the audio block (a copy of its samples, about a microsecond) and the tick that takes it.
void runTicks (benchmark::State& state, int samplesPerTick)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<TunerProcessor>();
    LiveInput input;
    juce::MidiBuffer midi;

    // Fill the frame first: from a restart the first analysis needs 4096 samples.
    processor->processBlock (input.next (8192), midi);
    processor->timerCallback();

    for (auto _ : state)
    {
        processor->processBlock (input.next (samplesPerTick), midi);
        processor->timerCallback();
        benchmark::DoNotOptimize (processor->displayReading);
    }

    state.SetLabel (processor->displayReading.noteName);
}

// One tick that drains 50 ms of audio (2205 samples: one analysis, now and then two).
void BM_AnalysisTick_Drains2205Samples (benchmark::State& state)
{
    runTicks (state, 2205);
}

// One tick that runs exactly one analysis (two FFTs, peaks, reading, key). Target: at most 1 % of
// the 46.4 ms hop between two analyses, 464 us.
void BM_AnalysisTick_OneAnalysis (benchmark::State& state)
{
    runTicks (state, 2048);
}

// A tick with nothing new: the MIDI read, the key estimate and the counters.
void BM_AnalysisTick_NoNewSamples (benchmark::State& state)
{
    runTicks (state, 0);
}
} // namespace

BENCHMARK (BM_AnalysisTick_Drains2205Samples)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalysisTick_OneAnalysis)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalysisTick_NoNewSamples)->Unit (benchmark::kMicrosecond);
