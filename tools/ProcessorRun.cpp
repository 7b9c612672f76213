/*
 * Drives a TunerProcessor offline, measuring time by samples played instead of a clock. Each pass
 * of the main loop fills one audio block, adds the MIDI events that fall inside it, processes it,
 * then runs the ticks that have come due. Ticks are called directly on the same thread, so each
 * record holds the state its own tick left behind.
 */
#include "ProcessorRun.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double tickSeconds = 0.05;

TickRecord recordTick (const TunerProcessor& processor, int tick, double timeSeconds)
{
    // The values follow the member order of TickRecord, so reordering that struct means reordering
    // them here.
    return { tick,
             timeSeconds,
             processor.displayReading,
             processor.keyEstimate,
             processor.midiHoldTicks,
             processor.stalledTicks,
             processor.overflowTicks };
}
} // namespace

std::vector<TickRecord> runProcessor (TunerProcessor& processor,
                                      const std::vector<float>& samples,
                                      double sampleRate,
                                      int blockSize,
                                      const juce::MidiMessageSequence& midi)
{
    // A block size of zero would never advance the position, and the loop below would not end.
    if (blockSize <= 0)
        return {};

    processor.prepareToPlay (sampleRate, blockSize);

    // The running timer takes the new rate before playback starts; without this tick the first
    // 50 ms of audio and MIDI would fall to the reset that a new rate brings.
    processor.timerCallback();

    std::vector<TickRecord> records;
    const auto total = (juce::int64) samples.size();
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midiBlock;
    juce::int64 position = 0;
    int nextEvent = 0;
    int ticks = 0;

    while (position < total)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 give 512 and then 488.
        const auto count = (int) std::min ((juce::int64) blockSize, total - position);
        buffer.setSize (1, count, false, false, true);
        std::copy_n (samples.begin() + position, count, buffer.getWritePointer (0));

        midiBlock.clear();
        for (; nextEvent < midi.getNumEvents(); ++nextEvent)
        {
            const auto& message = midi.getEventPointer (nextEvent)->message;
            const auto eventPosition = std::llround (message.getTimeStamp() * sampleRate);
            // Events must be in time order, because the first one beyond this block stops the scan
            // and waits for the next.
            if (eventPosition >= position + count)
                break;
            midiBlock.addEvent (message, (int) std::max ((juce::int64) 0, eventPosition - position));
        }

        processor.processBlock (buffer, midiBlock);
        position += count;

        // A block can span several ticks. At 48 kHz a tick is due every 2400 samples, so blocks of
        // 512 run the first at 2560, while one block of 4800 runs two with equal times.
        while ((double) position >= (ticks + 1) * tickSeconds * sampleRate)
        {
            processor.timerCallback();
            records.push_back (recordTick (processor, ++ticks, (double) position / sampleRate));
        }
    }

    return records;
}
