/*
 * Leaves audio and MIDI unchanged on their way through and listens to both to name the note, chord
 * and key. The audio thread copies its first channel into the FIFO, sums note-on velocities per
 * pitch class and publishes the held notes. Twenty times a second the timer takes all of this
 * over, cuts the samples into overlapping frames and builds an audio and a MIDI reading, then
 * picks the one to display and the profile for the key. Resets cross between the threads as atomic
 * flags, which the side that owns the data takes up at its next block or tick.
 */
#include "TunerProcessor.h"

#include "NoteNumber.h"
#include "SpectrumSummary.h"
#include "TunerEditor.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// setStateInformation ignores a state whose first integer differs from this, so changing it
// discards the editor width in states saved before.
constexpr std::int32_t stateVersion = 1;
// Counted from zero like the low four bits of a status byte, so this is MIDI channel 10, by
// convention the drums.
constexpr int drumChannelIndex = 9;

constexpr int midiHoldTicksAfterActivity = 40; // two seconds of ticks
// Six ticks at 20 Hz are 0.3 seconds without a processBlock call.
constexpr int stalledTicksBeforeEmptying = 6;
constexpr int overflowIndicatorTicks = 20;

constexpr double silentMeanSquare = 1.0e-7; // -70 dBFS RMS
// Applied per analysed frame, not per second: a frame's share falls to about 0.37 after 100 more
// frames. Each frame adds shares that total 1, so the sum of the profile settles towards 100.
constexpr double passageDecayPerAnalysis = 0.99;
constexpr double lowestBassHz = 26.0;
// The seam between the two transforms: analyseFrame reads the long one below it and the short one
// above it.
constexpr double bassBandTopHz = 250.0;
constexpr double highestTrebleHz = 5000.0;

bool hasEntryAboveZero (const std::array<double, 12>& profile)
{
    return std::any_of (profile.begin(), profile.end(), [] (double value) { return value > 0.0; });
}
} // namespace

TunerProcessor::TunerProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Must come before the timer starts: timerCallback prepares the analyser only when the rate
    // changes, and both rates begin at 44100.
    analyser.prepare (analysisSampleRate);
    startTimerHz (20);
}

TunerProcessor::~TunerProcessor()
{
    // Stopped here because the members are destroyed before the Timer base class, and a tick must
    // not find them gone.
    stopTimer();
}

const juce::String TunerProcessor::getName() const { return "Tuner"; }

void TunerProcessor::prepareToPlay (double newSampleRate, int)
{
    // Only stored here; the next tick notices the difference and rebuilds the analyser on the
    // message thread.
    sampleRate.store (newSampleRate);
    midiTracker.reset();
    // The tracker has just been reset, so a request still pending would be done twice.
    midiResetRequest.store (false);
    publishHeldNotes ({});
    analysisResetRequest.store (true);
}

void TunerProcessor::releaseResources() {}

// Brackets the writes with two increments, so the counter is odd while they are under way, for
// instance 4, then 5, then 6. The tick reads the counter before and after its own pass and drops
// what it read if it saw an odd or a changed value; neither side waits for the other.
void TunerProcessor::publishHeldNotes (const std::array<std::int32_t, 128>& velocities) noexcept
{
    // A sequentially consistent store costs a full fence on x86; only the audio thread writes
    // these values, so an entry that already holds its value needs none.
    heldNotesSequence.fetch_add (1);
    for (std::size_t note = 0; note < velocities.size(); ++note)
        if (heldNoteVelocity[note].load (std::memory_order_relaxed) != velocities[note])
            heldNoteVelocity[note].store (velocities[note]);
    heldNotesSequence.fetch_add (1);
}

void TunerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    // Note-ons are summed from the raw bytes, so a note that starts and ends between two ticks
    // still reaches the passage profile. A note-on with velocity 0 is a note-off in MIDI and is
    // left out.
    for (const auto event : midiMessages)
    {
        const auto* data = event.data;
        if (event.numBytes == 3 && (data[0] & 0xF0) == 0x90 && (data[0] & 0x0F) != drumChannelIndex && data[2] != 0)
            midiPitchClassVelocity[(std::size_t) pitchClassOf (data[1])].fetch_add (data[2]);
    }

    // Taken before this block's events, so that notes starting in this very block survive the
    // reset.
    if (midiResetRequest.exchange (false))
        midiTracker.reset();

    for (const auto event : midiMessages)
        midiTracker.handleMessage (event.data, event.numBytes);

    std::array<std::int32_t, 128> heldVelocities {};
    // Summed over the channels: one note sounding at 100 on one channel and 90 on another gives
    // 190. The tick tests only for non-zero.
    for (const auto& channel : midiTracker.channels)
        for (std::size_t note = 0; note < heldVelocities.size(); ++note)
            heldVelocities[note] += channel.soundingVelocity[note];

    publishHeldNotes (heldVelocities);
    // A sign of life for the tick, which empties the display when this stops moving.
    blockCounter.fetch_add (1);

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels > 0 && numSamples > 0)
    {
        const auto level = buffer.getMagnitude (0, 0, numSamples);
        if (level > inputPeak.load (std::memory_order_relaxed))
            inputPeak.store (level, std::memory_order_relaxed);
    }

    if (numChannels > 0)
    {
        const auto* channelData = buffer.getReadPointer (0);
        const auto copyToFifo = [this, channelData] (int start, int count, int offset)
        {
            for (int i = 0; i < count; ++i)
                fifoBuffer[(std::size_t) (start + i)] = channelData[offset + i];
        };

        // The free space can wrap round the end of the buffer. With room to spare, 1024 samples
        // from position 65000 go as 536 up to the end and 488 from position 0, the second part
        // read from offset 536.
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (numSamples, start1, size1, start2, size2);
        copyToFifo (start1, size1, 0);
        copyToFifo (start2, size2, size1);
        fifo.finishedWrite (size1 + size2);

        // A full FIFO has dropped samples, and a frame must not join audio across the gap, so the
        // tick is asked to start over. Offline rendering can outrun the timer, so there the
        // indicator stays off.
        if (size1 + size2 < numSamples)
        {
            analysisResetRequest.store (true);
            if (! isNonRealtime())
                overflowFlag.store (true);
        }
    }
}

void TunerProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Note-offs that arrive during bypass don't reach the tracker, so it starts empty at the next
    // processed block instead of holding stuck notes.
    midiResetRequest.store (true);
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

double TunerProcessor::getTailLengthSeconds() const { return 0.0; }
bool TunerProcessor::acceptsMidi() const { return true; }
bool TunerProcessor::producesMidi() const { return true; }

void TunerProcessor::reset()
{
    midiResetRequest.store (true);
}

juce::AudioProcessorEditor* TunerProcessor::createEditor() { return new TunerEditor (*this); }
bool TunerProcessor::hasEditor() const { return true; }

int TunerProcessor::getNumPrograms() { return 1; }
int TunerProcessor::getCurrentProgram() { return 0; }
void TunerProcessor::setCurrentProgram (int) {}
const juce::String TunerProcessor::getProgramName (int) { return {}; }
void TunerProcessor::changeProgramName (int, const juce::String&) {}

void TunerProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Three integers of four bytes each: version, zero and editor width. The stream replaces what
    // the block held and trims it to size when it is destroyed.
    juce::MemoryOutputStream stream (destData, false);
    stream.writeInt (stateVersion);
    stream.writeInt (0);
    stream.writeInt (editorWidth.load());
}

void TunerProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Version and second integer are the minimum. A state of exactly 8 bytes is accepted and
    // leaves the width as it is; a stored width of 2000 is limited to 1200.
    if (sizeInBytes < 8)
        return;

    juce::MemoryInputStream stream (data, (std::size_t) sizeInBytes, false);

    if (stream.readInt() != stateVersion)
        return;

    stream.readInt();

    if (stream.getNumBytesRemaining() < 4)
        return;

    editorWidth.store (juce::jlimit (minEditorWidth, maxEditorWidth, stream.readInt()));
}

bool TunerProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A missing bus counts as disabled and so fails the test below; what passes is mono to mono or
    // stereo to stereo.
    const auto mainInput = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                        : layouts.inputBuses.getReference (0);
    const auto mainOutput = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                          : layouts.outputBuses.getReference (0);

    if (mainInput != juce::AudioChannelSet::mono() && mainInput != juce::AudioChannelSet::stereo())
        return false;

    return mainOutput == mainInput;
}

// The order matters: resets come before new samples are taken, both readings before the choice
// between them, and the stall check last, so that it can override what the tick has just chosen.
void TunerProcessor::timerCallback()
{
    const auto sr = sampleRate.load();

    // A rate that is not a number never compares equal, so it re-prepares on every tick.
    if (! (sr == analysisSampleRate))
    {
        analyser.prepare (sr);
        resetAnalysis();
        analysisSampleRate = sr;
    }

    // Each overflow restarts the count, so overflowTicks stays above zero for about a second after
    // the last one.
    if (overflowFlag.exchange (false))
        overflowTicks = overflowIndicatorTicks;
    else if (overflowTicks > 0)
        --overflowTicks;

    if (analysisResetRequest.exchange (false))
    {
        // Drops queued samples and the part-filled frame but, unlike resetAnalysis, keeps the
        // passage profiles and the key.
        fifo.finishedRead (fifo.getNumReady());
        analyser.restartFrame();
        stabiliser.reset();
        audioReading = {};
    }

    bool midiActivity = false;
    for (std::size_t pitchClass = 0; pitchClass < midiPitchClassVelocity.size(); ++pitchClass)
    {
        // Taking and clearing in one step loses no note-on that the audio thread adds meanwhile.
        // Unlike the audio profile, this one does not decay.
        const auto velocitySum = midiPitchClassVelocity[pitchClass].exchange (0);
        passageChromaMidi[pitchClass] += velocitySum;
        midiActivity = midiActivity || velocitySum != 0;
    }

    // Fills the frame from one FIFO region, analysing whenever it is full. The newest longSize -
    // hopSize samples then move to the front, so the next analysis needs only hopSize new ones.
    // The frame keeps its fill level between regions and ticks.
    const auto feedFrame = [this, sr] (int start, int count)
    {
        while (count > 0)
        {
            const auto chunk = std::min (count, analyser.longSize - analyser.frameFill);
            std::copy_n (fifoBuffer.begin() + start, chunk, analyser.frame.begin() + analyser.frameFill);
            analyser.frameFill += chunk;
            start += chunk;
            count -= chunk;

            if (analyser.frameFill == analyser.longSize)
            {
                analyseFrame (sr);

                const auto kept = analyser.longSize - analyser.hopSize;
                std::copy (analyser.frame.end() - kept, analyser.frame.end(), analyser.frame.begin());
                analyser.frameFill = kept;
            }
        }
    };

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
    feedFrame (start1, size1);
    feedFrame (start2, size2);
    // Released only after copying, as the audio thread may overwrite the space from here on.
    fifo.finishedRead (size1 + size2);

    const auto sequence = heldNotesSequence.load();
    std::array<double, 12> midiChroma {};
    std::int32_t lowestHeldNote = -1;

    for (std::int32_t note = 0; note < (std::int32_t) heldNoteVelocity.size(); ++note)
    {
        if (heldNoteVelocity[(std::size_t) note].load() != 0)
        {
            midiChroma[(std::size_t) pitchClassOf (note)] = 1.0;
            // Notes are visited upwards, so the first one found is the lowest.
            if (lowestHeldNote < 0)
                lowestHeldNote = note;
        }
    }

    // The audio thread was publishing if the counter was odd or moved: keep the last clean reading.
    const auto freshRead = (sequence & 1) == 0 && heldNotesSequence.load() == sequence;
    if (freshRead)
        midiReading = buildReading (midiChroma, 0.0, lowestHeldNote, {});

    bool midiMode = false;
    // After the last activity the mode outlasts the notes: the count starts at 40, and the next 39
    // quiet ticks still show MIDI before it reaches zero.
    if (midiActivity || (freshRead && lowestHeldNote >= 0))
    {
        midiHoldTicks = midiHoldTicksAfterActivity;
        midiMode = true;
    }
    else
    {
        if (midiHoldTicks > 0)
            --midiHoldTicks;
        midiMode = midiHoldTicks > 0;
    }

    displayReading = midiMode ? midiReading : audioReading;

    // MIDI decides the key while it is displayed, or when no audio has been profiled yet; an empty
    // MIDI profile is passed over.
    const auto useMidiProfile = hasEntryAboveZero (passageChromaMidi)
                                && (midiMode || ! hasEntryAboveZero (passageChromaAudio));
    keyEstimate = estimateKey (useMidiProfile ? passageChromaMidi : passageChromaAudio);

    // The stall count stops at its limit rather than wrap after years of a bypassed plug-in.
    const auto blocks = blockCounter.load();
    if (blocks != lastSeenBlockCounter)
        stalledTicks = 0;
    else if (stalledTicks < std::numeric_limits<std::int32_t>::max())
        ++stalledTicks;
    lastSeenBlockCounter = blocks;

    // Also clears the stored readings, so old notes don't return with the first new block. The
    // passage profiles and the key estimate stay.
    if (stalledTicks >= stalledTicksBeforeEmptying)
    {
        displayReading = {};
        audioReading = {};
        midiReading = {};
        midiHoldTicks = 0;
        stabiliser.reset();
    }
}

// Works on a full frame of longSize samples, of which the newest shortSize also go through a
// transform of their own.
void TunerProcessor::analyseFrame (double frameSampleRate)
{
    const auto shortSize = analyser.shortSize;
    const auto longSize = analyser.longSize;
    const auto newest = analyser.frame.end() - shortSize;

    double sumOfSquares = 0.0;
    for (auto sample = newest; sample != analyser.frame.end(); ++sample)
        sumOfSquares += (double) *sample * (double) *sample;

    // Only the newest samples decide, so a note that has just stopped clears the reading at once.
    if (sumOfSquares / shortSize < silentMeanSquare)
    {
        stabiliser.reset();
        audioReading = stabiliser.current;
        return;
    }

    // The transforms work in place and need room beyond their input, so both buffers are refilled
    // and their remainder zeroed each time.
    std::copy (newest, analyser.frame.end(), analyser.shortFftData.begin());
    std::fill (analyser.shortFftData.begin() + shortSize, analyser.shortFftData.end(), 0.0f);
    std::copy (analyser.frame.begin(), analyser.frame.end(), analyser.longFftData.begin());
    std::fill (analyser.longFftData.begin() + longSize, analyser.longFftData.end(), 0.0f);

    analyser.shortWindow->multiplyWithWindowingTable (analyser.shortFftData.data(), (std::size_t) shortSize);
    analyser.longWindow->multiplyWithWindowingTable (analyser.longFftData.data(), (std::size_t) longSize);

    analyser.shortFft->performFrequencyOnlyForwardTransform (analyser.shortFftData.data(), false);
    analyser.longFft->performFrequencyOnlyForwardTransform (analyser.longFftData.data(), false);

    // Low notes need the finer bins of the long transform: at 26 Hz a semitone is only about 1.5
    // Hz wide.
    const std::vector<SpectralBand> bands { { analyser.longFftData.data(), longSize, lowestBassHz, bassBandTopHz },
                                            { analyser.shortFftData.data(), shortSize, bassBandTopHz, highestTrebleHz } };
    const auto summary = summariseSpectrum (bands, frameSampleRate);

    audioReading = stabiliser.update (buildReading (summary.chroma, summary.dominantFrequency, -1, summary.lowestFrequency));

    double total = 0.0;
    for (const auto energy : summary.chroma)
        total += energy;

    // Dividing by the total gives loud and quiet frames equal weight. A pitch class with half the
    // energy and a previous value of 10 becomes 0.5 + 9.9 = 10.4. Silent frames have returned
    // earlier, so silence does not fade the profile.
    if (total > 0.0)
        for (std::size_t pitchClass = 0; pitchClass < passageChromaAudio.size(); ++pitchClass)
            passageChromaAudio[pitchClass] = summary.chroma[pitchClass] / total
                                             + passageDecayPerAnalysis * passageChromaAudio[pitchClass];
}

void TunerProcessor::resetAnalysis()
{
    passageChromaAudio.fill (0.0);
    passageChromaMidi.fill (0.0);
    analyser.restartFrame();
    stabiliser.reset();
    keyEstimate = {};
    displayReading = {};
    audioReading = {};
    midiReading = {};

    for (auto& velocitySum : midiPitchClassVelocity)
        velocitySum.exchange (0);

    fifo.finishedRead (fifo.getNumReady());
    overflowFlag.exchange (false);
    overflowTicks = 0;
    // The tracker belongs to the audio thread, so it is only asked to reset.
    midiResetRequest.exchange (true);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TunerProcessor();
}
