/*
 * Predicts the processor's tick state from the blocks, rate changes and resets reported to it; the
 * held notes alone it reads from the processor. Between ticks blockProcessed and prepared only
 * collect. beforeTick compares what was collected, then moves the model on by one tick, and
 * afterTick compares the outcome, so each timer callback has to run between those two calls.
 */
#include "TickModel.h"

#include <algorithm>

namespace
{
constexpr int fifoLimit = TunerProcessor::fifoCapacity - 1; // one slot always stays free
constexpr std::int32_t overflowShownFor = 20;
constexpr std::int32_t midiHeldFor = 40;
constexpr std::int32_t stallEmptiesAfter = 6;

void compare (std::string& differences, const char* what, double actual, double expected)
{
    // Flags, masks and counters arrive as double, which holds every 32-bit value exactly, so no
    // tolerance is needed. A NaN equals nothing and is reported too.
    if (! (actual == expected))
        differences += std::string (what) + " is " + std::to_string (actual) + ", expected " + std::to_string (expected) + "; ";
}
} // namespace

TickModel::Sizes TickModel::sizesFor (double rate)
{
    // 48000 Hz keeps the long frame at 8192, 96000 Hz doubles it to 16384 and 192000 Hz makes it
    // 32768.
    const auto factor = rate >= 176400.0 ? 4 : rate >= 88200.0 ? 2 : 1;
    return { 4096 * factor, 8192 * factor, 2048 * factor };
}

void TickModel::prepared (double rate)
{
    // Takes effect at the next beforeTick, so of several calls between two ticks the last rate
    // counts. The reset is requested even if the rate stays the same.
    preparedRate = rate;
    resetRequested = true;
}

void TickModel::blockProcessed (const juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, bool realtime)
{
    // Counted before the return for blocks without channels: such a block still ends a stall, and
    // its MIDI still counts.
    ++blocksSinceTick;

    for (const auto event : midi)
    {
        const auto* data = event.data;
        // A note-on of velocity 0 is a note-off, and channel index 9 is left out. Note 61 at
        // velocity 100 adds 100 to entry 1.
        if (event.numBytes == 3 && (data[0] & 0xF0) == 0x90 && (data[0] & 0x0F) != 9 && data[2] != 0)
            pendingVelocity[(std::size_t) (data[1] % 12)] += data[2];
    }

    if (audio.getNumChannels() == 0)
        return;

    // With 100 places free, a block of 512 samples puts in 100 and loses 412.
    const auto written = std::min (audio.getNumSamples(), fifoLimit - fifoReady);
    fifoReady += written;

    if (written < audio.getNumSamples())
    {
        ++lossyBlocks;
        resetRequested = true;
        // An offline block that loses samples asks for the reset but leaves the flag as it was.
        overflowRaised = overflowRaised || realtime;
    }
}

void TickModel::analysisReset()
{
    // The stall and MIDI hold counters and a pending reset request are left as they are.
    midiProfile.fill (0.0);
    pendingVelocity.fill (0);
    restartFrame();
    fifoReady = 0;
    overflowRaised = false;
    overflowTicks = 0;
}

std::string TickModel::beforeTick (const TunerProcessor& processor)
{
    std::string differences;
    compare (differences, "waiting samples", processor.fifo.getNumReady(), fifoReady);
    compare (differences, "analysis reset request", processor.analysisResetRequest.load(), resetRequested);
    compare (differences, "overflow flag", processor.overflowFlag.load(), overflowRaised);
    compare (differences, "frame fill between ticks", processor.analyser.frameFill, frameFill);

    if (! (preparedRate == analysisRate))
    {
        // The sizes have to change before the reset, because restartFrame computes the fill from
        // them: at 96000 Hz it becomes 16384 - 8192 = 8192.
        sizes = sizesFor (preparedRate);
        analysisRate = preparedRate;
        analysisReset();
    }

    if (overflowRaised)
        ++overflowsTaken;
    // The tick that takes the flag sets 20, and each later tick without a new overflow takes off
    // one, down to 0.
    overflowTicks = overflowRaised ? overflowShownFor : std::max (overflowTicks - 1, 0);
    overflowRaised = false;

    if (resetRequested)
    {
        // Drops the waiting samples but, unlike a change of rate, keeps the MIDI profile.
        fifoReady = 0;
        restartFrame();
        resetRequested = false;
    }

    bool midiActivity = false;
    for (std::size_t pc = 0; pc < 12; ++pc)
    {
        midiProfile[pc] += pendingVelocity[pc];
        midiActivity = midiActivity || pendingVelocity[pc] != 0;
    }
    pendingVelocity.fill (0);

    // The frame fills with every waiting sample; each time it is full one analysis runs and the
    // frame keeps all but the oldest hop.
    const auto filled = frameFill + fifoReady;
    fifoReady = 0;
    if (filled >= sizes.longSize)
    {
        // With the sizes at 44100 Hz, a fill of 4096 and 9000 waiting samples make 13096, which is
        // 4904 too many: 1 + 4904 / 2048 = 3 analyses run, and 6144 + 808 = 6952 samples stay in
        // the frame.
        analysesRun += 1 + (filled - sizes.longSize) / sizes.hopSize;
        frameFill = sizes.longSize - sizes.hopSize + (filled - sizes.longSize) % sizes.hopSize;
    }
    else
    {
        frameFill = filled;
    }

    heldClasses = 0;
    for (int note = 0; note < 128; ++note)
        if (processor.heldNoteVelocity[(std::size_t) note].load() != 0)
            heldClasses |= 1u << (note % 12);

    const auto anyNoteHeld = std::any_of (processor.heldNoteVelocity.begin(), processor.heldNoteVelocity.end(),
                                          [] (const auto& velocity) { return velocity.load() != 0; });
    midiHoldTicks = midiActivity || anyNoteHeld ? midiHeldFor : std::max (midiHoldTicks - 1, 0);

    stalledTicks = blocksSinceTick > 0 ? 0 : stalledTicks + 1;
    blocksSinceTick = 0;
    // Comes after the hold was refilled, so the sixth tick without a block ends the hold even
    // while a note is held.
    if (stalledTicks >= stallEmptiesAfter)
        midiHoldTicks = 0;

    return differences;
}

std::string TickModel::afterTick (const TunerProcessor& processor) const
{
    std::string differences;
    compare (differences, "stalledTicks", processor.stalledTicks, stalledTicks);
    compare (differences, "overflowTicks", processor.overflowTicks, overflowTicks);
    compare (differences, "midiHoldTicks", processor.midiHoldTicks, midiHoldTicks);
    compare (differences, "analysis rate", processor.analysisSampleRate, analysisRate);
    compare (differences, "short size", processor.analyser.shortSize, sizes.shortSize);
    compare (differences, "long size", processor.analyser.longSize, sizes.longSize);
    compare (differences, "hop size", processor.analyser.hopSize, sizes.hopSize);
    compare (differences, "frame fill", processor.analyser.frameFill, frameFill);
    compare (differences, "samples left in the FIFO", processor.fifo.getNumReady(), 0);
    compare (differences, "analysis reset request", processor.analysisResetRequest.load(), false);
    compare (differences, "overflow flag", processor.overflowFlag.load(), false);

    for (std::size_t pc = 0; pc < 12; ++pc)
        compare (differences, "MIDI passage profile entry", processor.passageChromaMidi[pc], midiProfile[pc]);

    const auto& shown = processor.displayReading;
    // With no stall and no MIDI hold, the model makes no prediction about the pitch classes shown.
    if (stalledTicks >= stallEmptiesAfter)
        compare (differences, "pitch classes shown while stalled", shown.pitchClassCount, 0);
    else if (midiHoldTicks > 0)
        compare (differences, "pitch classes shown in MIDI mode", shown.pitchClassMask, heldClasses);

    return differences;
}
