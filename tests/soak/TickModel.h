#pragma once

#include "TunerProcessor.h"

#include <array>
#include <cstdint>
#include <string>

// Follows everything the soak does to the processor and works out what the tick counters, the MIDI
// passage profile, the FIFO and the analysis frame must hold, so that each tick can be checked
// against it. Single-threaded: every held-note read is clean.
class TickModel
{
public:
    void prepared (double rate);
    void blockProcessed (const juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, bool realtime);
    void analysisReset();

    // Run just before and just after TunerProcessor::timerCallback; each returns what differs, or
    // an empty text.
    std::string beforeTick (const TunerProcessor& processor);
    std::string afterTick (const TunerProcessor& processor) const;

    int fifoSamples() const noexcept { return fifoReady; }
    std::int64_t analyses() const noexcept { return analysesRun; }
    std::int64_t blocksThatLostSamples() const noexcept { return lossyBlocks; }
    std::int64_t overflowsShown() const noexcept { return overflowsTaken; }

private:
    struct Sizes
    {
        int shortSize, longSize, hopSize;
    };

    static Sizes sizesFor (double rate);
    void restartFrame() noexcept { frameFill = sizes.longSize - sizes.shortSize; }

    double preparedRate = 44100.0;
    double analysisRate = 44100.0;
    Sizes sizes = sizesFor (44100.0);
    int frameFill = sizes.longSize - sizes.shortSize;
    int fifoReady = 0;
    bool resetRequested = false;
    bool overflowRaised = false;
    std::array<std::uint32_t, 12> pendingVelocity {};
    std::array<double, 12> midiProfile {};
    int blocksSinceTick = 0;
    std::int32_t stalledTicks = 0;
    std::int32_t overflowTicks = 0;
    std::int32_t midiHoldTicks = 0;
    std::uint32_t heldClasses = 0;
    std::int64_t analysesRun = 0;
    std::int64_t lossyBlocks = 0;
    std::int64_t overflowsTaken = 0;
};
