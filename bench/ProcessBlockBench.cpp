/*
 * Times the audio callback with and without MIDI over a range of block sizes, next to a bare
 * memory copy of the same number of floats as a yardstick. The input is built before the loop and
 * handed over again in each iteration. Both benchmarks report samples as items, so their rates can
 * be compared directly.
 */
#include "TunerProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
juce::MidiBuffer eightEvents (int blockSize)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        // Spreads the events evenly: a block of 32 puts them at samples 0, 4, 8 up to 28. Even
        // steps start notes 60, 62, 64 and 66, and the odd step after each ends it, as i = 3
        // releases 60 + 3 - 1 = 62.
        const auto position = (i * blockSize) / 8;
        if (i % 2 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), position);
        else
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + i - 1), position);
    }
    return midi;
}

juce::AudioBuffer<float> sineBlock (int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    // Both channels get the same sine of about 479 Hz at 48 kHz (0.0627 * 48000 / 2 pi).
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, 0.5f * (float) std::sin (0.0627 * i));
    return buffer;
}

void processBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto withMidi = state.range (1) != 0;

    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<TunerProcessor>();
    processor->prepareToPlay (48000.0, blockSize);

    auto buffer = sineBlock (blockSize);
    auto midi = withMidi ? eightEvents (blockSize) : juce::MidiBuffer();

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);

        // The analysis timer would drain the FIFO; emptying it costs two index stores.
        if (processor->fifo.getFreeSpace() < blockSize)
            processor->fifo.reset();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void copyBlock (benchmark::State& state)
{
    const auto blockSize = (size_t) state.range (0);
    std::vector<float> source (blockSize, 0.25f), destination (blockSize);

    for (auto _ : state)
    {
        std::memcpy (destination.data(), source.data(), blockSize * sizeof (float));
        // Together with the clobber below, this makes the compiler treat the copied floats as
        // read, so it can't drop the copy.
        benchmark::DoNotOptimize (destination.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * (std::int64_t) blockSize);
}
} // namespace

BENCHMARK (processBlock)->ArgsProduct ({ { 32, 64, 512, 4096 }, { 0, 1 } })->ArgNames ({ "block", "midi" });
BENCHMARK (copyBlock)->Arg (32)->Arg (64)->Arg (512)->Arg (4096)->ArgName ("block");
