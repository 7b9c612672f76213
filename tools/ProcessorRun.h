#pragma once

#include "TunerProcessor.h"

#include <vector>

// What the processor publishes after one analysis tick.
struct TickRecord
{
    int tick = 0;
    double timeSeconds = 0.0; // audio played before the tick
    Reading reading;
    KeyEstimate key;
    std::int32_t midiHoldTicks = 0;
    std::int32_t stalledTicks = 0;
    std::int32_t overflowTicks = 0;
};

// Plays one channel of samples and the MIDI events (timestamps in seconds) into the processor in
// blocks of blockSize samples, running its analysis tick after every 50 ms of audio as its timer
// would in real time. Events after the last sample are not delivered. One record per tick.
std::vector<TickRecord> runProcessor (TunerProcessor& processor,
                                      const std::vector<float>& samples,
                                      double sampleRate,
                                      int blockSize,
                                      const juce::MidiMessageSequence& midi = {});
