// Arbitrary MIDI byte streams, fed message by message to a MidiNoteTracker and block by block,
// as MidiBuffers, through TunerProcessor::processBlock.
//
// Input layout, read from the front until it runs out:
//   a byte below 0xF0 starts a message of (byte & 0x0F) bytes, which follow it;
//   a byte 0xF0 | (channels << 2) | action ends a block, followed by one byte b:
//     channels 0, 1, 2 give that many audio channels; 3 gives 2 channels in non-real-time mode;
//     action 0 processes the block, 1 resets the processor first, 2 processes it bypassed,
//     3 prepares the processor for a new rate first;
//     the block has (b & 0x7F) * 5 samples, except that 0x55 (a pattern mutations rarely
//     repeat) gives 70000, more than the FIFO holds; b's top bit drains the FIFO afterwards.
// Whatever is left over at the end forms one last block of 64 samples on one channel.

#include "FuzzTarget.h"
#include "MidiNoteTracker.h"
#include "TunerProcessor.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Decodes a fuzz input into messages and blocks, and compares the real code with a simple model
// after each step. LLVMFuzzerTestOneInput passes messages to Session::addMessage, which checks a
// tracker directly and queues them; Session::endBlock then sends the queue with generated audio
// through the processor. The processor is made once and shared by successive inputs, so a Session
// starts by preparing it and emptying its FIFO. The model's own tracker and sample list must be
// reset and drained in step with it.
juce::ScopedJuceInitialiser_GUI* juceLibrary = nullptr;
TunerProcessor* processor = nullptr;

// Zero-based, as in the low four bits of a status byte: 9 is the channel musicians call 10.
constexpr std::size_t drumChannel = 9;
constexpr int oversizedBlock = 70000;
constexpr int oversizedBlockCode = 0x55;
constexpr double sampleRates[] { 44100.0, 48000.0, 96000.0, 192000.0, 22050.0, 8000.0 };

bool sameState (const MidiChannelState& a, const MidiChannelState& b)
{
    return std::memcmp (a.keyDown.data(), b.keyDown.data(), sizeof (a.keyDown)) == 0
           && std::memcmp (a.soundingVelocity.data(), b.soundingVelocity.data(), sizeof (a.soundingVelocity)) == 0
           && a.sustain == b.sustain;
}

bool sameState (const MidiNoteTracker& a, const MidiNoteTracker& b)
{
    for (std::size_t channel = 0; channel < a.channels.size(); ++channel)
        if (! sameState (a.channels[channel], b.channels[channel]))
            return false;
    return true;
}

// The rules that tie a channel's arrays together, whatever messages led there.
void requireInvariants (const MidiChannelState& channel)
{
    require (channel.sustain <= 1, "the pedal flag is neither 0 nor 1");

    for (std::size_t note = 0; note < 128; ++note)
    {
        const auto velocity = channel.soundingVelocity[note];
        const auto down = channel.keyDown[note];
        require (down <= 1, "a key flag is neither 0 nor 1");
        require (velocity >= 0 && velocity <= 127, "a velocity lies outside 0..127");
        require (down == 0 || velocity >= 1, "a key is down but its note is silent");
        // With the pedal up, sounding and key down must agree both ways. With it down a released
        // note may ring on, so only the check before this one applies: a held key has a velocity
        // of at least 1.
        require (channel.sustain == 1 || (velocity != 0) == (down == 1),
                 "with the pedal up a note sounds without its key down, or the reverse");
    }
}

void requireInvariants (const MidiNoteTracker& tracker)
{
    for (const auto& channel : tracker.channels)
        requireInvariants (channel);

    require (sameState (tracker.channels[drumChannel], MidiChannelState {}), "channel 10 is not all zero");
}

// What the tracker must hold after one message, told note by note from the three note states
// (silent, held, sustained) and the pedal.
MidiNoteTracker expectedAfter (const MidiNoteTracker& before, const std::uint8_t* bytes, int numBytes)
{
    auto after = before;

    // The length is tested first, so no byte of a shorter message is read. Such messages, data
    // bytes above 127 and the drum channel must leave the tracker as it was.
    if (numBytes != 3 || bytes[1] > 127 || bytes[2] > 127 || (bytes[0] & 0x0F) == drumChannel)
        return after;

    auto& channel = after.channels[bytes[0] & 0x0F];
    const auto kind = bytes[0] & 0xF0;
    const std::size_t note = bytes[1];
    const auto value = bytes[2];

    // Ends the notes that only the pedal kept sounding; notes whose key is still down keep their
    // velocity.
    const auto silenceReleasedNotes = [&channel]
    {
        for (std::size_t n = 0; n < 128; ++n)
            if (channel.keyDown[n] == 0)
                channel.soundingVelocity[n] = 0;
    };

    // A note-on with velocity 0 falls through to the next branch and counts as a release: 0x90 60
    // 0 acts like 0x80 60 0.
    if (kind == 0x90 && value > 0)
    {
        channel.keyDown[note] = 1;
        channel.soundingVelocity[note] = value;
    }
    else if (kind == 0x90 || kind == 0x80)
    {
        channel.keyDown[note] = 0;
        // With the pedal down the velocity stays, which turns a held note into a sustained one.
        if (channel.sustain == 0)
            channel.soundingVelocity[note] = 0;
    }
    else if (kind == 0xB0 && note == 64)
    {
        // The pedal is down from 64 upward, so 63 lifts it and ends the released notes.
        channel.sustain = value >= 64 ? 1 : 0;
        if (value < 64)
            silenceReleasedNotes();
    }
    else if (kind == 0xB0 && note == 120)
    {
        // Controller 120 silences the channel at once: held keys, sustained notes and the pedal
        // flag all go to zero.
        channel = {};
    }
    else if (kind == 0xB0 && note == 121)
    {
        // Controller 121 lifts the pedal but releases no key, so a note held at velocity 100 stays
        // at 100.
        channel.sustain = 0;
        silenceReleasedNotes();
    }
    else if (kind == 0xB0 && note >= 123)
    {
        // Controllers 123 to 127 release every key but respect the pedal: with it down, the notes
        // ring on as sustained ones.
        for (std::size_t n = 0; n < 128; ++n)
        {
            channel.keyDown[n] = 0;
            if (channel.sustain == 0)
                channel.soundingVelocity[n] = 0;
        }
    }

    return after;
}

// Each message gets a heap block of exactly its own size, so a read past its end is caught.
void trackDirectly (MidiNoteTracker& tracker, const std::vector<std::uint8_t>& message)
{
    const auto numBytes = (int) message.size();
    std::unique_ptr<std::uint8_t[]> exact (new std::uint8_t[message.size()]);
    std::copy (message.begin(), message.end(), exact.get());

    // Worked out before the call, because handleMessage changes the tracker in place.
    const auto expected = expectedAfter (tracker, exact.get(), numBytes);
    tracker.handleMessage (exact.get(), numBytes);

    // Only the message's own channel may change, and the comparison shows every other stayed.
    require (sameState (tracker, expected), "the tracker did not follow the message");
    // An empty message has no status byte and so names no channel to check.
    if (numBytes > 0)
        requireInvariants (tracker.channels[exact[0] & 0x0F]);
    require (sameState (tracker.channels[drumChannel], MidiChannelState {}), "channel 10 is not all zero");
}

struct Event
{
    int position;
    std::vector<std::uint8_t> bytes;

    bool operator== (const Event& other) const { return position == other.position && bytes == other.bytes; }
};

// Copies the bytes out, since an event of a MidiBuffer only points into the buffer's storage and
// could not show a later change.
std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto event : buffer)
        events.push_back ({ event.samplePosition, { event.data, event.data + event.numBytes } });
    return events;
}

// Silence, ordinary values, denormals, NaN and infinities; sample i of a block is entry
// i + offset of these, repeated.
const float tileValues[] { 0.0f, -0.0f, 0.5f, -0.8f, 1.0f, -1.0f, 1.0e-40f, -3.0e-39f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::max(), 0.25f };
constexpr int tilePeriod = (int) std::size (tileValues);

// The offset shifts the start by at most 12 entries, and the tile is one period of 13 longer than
// the largest block, so 70000 samples can be read from any start. The offset must not be negative.
const float* sampleTile (int offset)
{
    static const std::vector<float> tile = []
    {
        std::vector<float> repeated ((std::size_t) (oversizedBlock + tilePeriod));
        for (std::size_t i = 0; i < repeated.size(); ++i)
            repeated[i] = tileValues[i % std::size (tileValues)];
        return repeated;
    }();
    return tile.data() + offset % tilePeriod;
}

// Follows one input through the processor, keeping what the processor must show afterwards.
class Session
{
public:
    // The processor still carries what the previous input left in it. The FIFO is emptied because
    // waiting starts empty and drainAndCompare expects both to match, and the peak is cleared so
    // that it can be seen to rise again.
    Session()
    {
        processor->setNonRealtime (false);
        processor->prepareToPlay (44100.0, 512);
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        processor->fifo.prepareToRead (processor->fifo.getNumReady(), start1, size1, start2, size2);
        processor->fifo.finishedRead (size1 + size2);
        processor->inputPeak.store (0.0f);
        requireAllPublishedNotesAre (0);
    }

    // Checks the message on the direct tracker at once, then keeps it for the next block, where
    // the same bytes take the way through a MidiBuffer.
    void addMessage (std::vector<std::uint8_t> message)
    {
        trackDirectly (direct, message);
        pending.push_back (std::move (message));
    }

    // Builds the block, applies the action, runs the processor and then compares both buffers with
    // copies taken before. The seed picks the sample pattern and, for action 3, the rate.
    void endBlock (int numChannels, bool nonRealtime, int action, int numSamples, bool drain, int seed)
    {
        juce::MidiBuffer midi;
        int position = 0;
        // Rising positions keep the events in the order they were added. They do not depend on the
        // block's length, so events can lie at or past its end, even in a block of 0 samples.
        for (const auto& message : pending)
            if (! message.empty())
                midi.addEvent (message.data(), (int) message.size(), position++);
        pending.clear();

        juce::AudioBuffer<float> audio (numChannels, numSamples);
        // Channel 1 starts one entry later in the pattern than channel 0, so taking the wrong
        // channel shows up in the FIFO comparison.
        for (int channel = 0; channel < numChannels; ++channel)
            audio.copyFrom (channel, 0, sampleTile (channel + seed), numSamples);

        processor->setNonRealtime (nonRealtime);

        if (action == 1)
        {
            processor->reset();
            // The model, like the processor, does not clear its tracker here; process does so
            // before the next block's events.
            resetPending = true;
        }
        else if (action == 3)
        {
            // The seed wraps over the six rates: seed 7 gives entry 1, 48000 Hz.
            processor->prepareToPlay (sampleRates[(std::size_t) seed % std::size (sampleRates)], numSamples);
            // Preparing clears the tracker at once, so no reset stays pending. The list of waiting
            // samples is left alone, as samples already in the FIFO must survive the new rate.
            viaBuffer.reset();
            resetPending = false;
            require (! processor->midiResetRequest.load(), "a prepared processor still has a MIDI reset pending");
            require (processor->analysisResetRequest.load(), "preparing did not ask for an analysis reset");
            requireAllPublishedNotesAre (0);
        }

        const juce::AudioBuffer<float> audioIn (audio);
        // Read back from the buffer and not taken from the queue, because addEvent works out a
        // message's length from its bytes and may store fewer than it was given.
        const auto eventsIn = eventsOf (midi);

        if (action == 2)
            processBypassed (audio, midi);
        else
            process (audio, midi, eventsIn);

        // Comparing bytes and not floats lets NaN equal itself and tells -0 from 0.
        for (int channel = 0; channel < numChannels && numSamples > 0; ++channel)
            require (std::memcmp (audio.getReadPointer (channel), audioIn.getReadPointer (channel),
                                  sizeof (float) * (std::size_t) numSamples) == 0,
                     "the audio left changed");
        require (eventsOf (midi) == eventsIn, "the MIDI left changed");

        if (drain)
            drainAndCompare();
    }

private:
    // Predicts the outcome from the state before the call, runs the block, then compares what the
    // processor published with the prediction.
    void process (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, const std::vector<Event>& events)
    {
        // The sums keep growing from block to block, so the expected value starts from the current
        // one. A note-on for note 64 with velocity 90 adds 90 to class 4; note-offs subtract
        // nothing.
        std::array<std::uint32_t, 12> expectedSums {};
        for (std::size_t pc = 0; pc < 12; ++pc)
            expectedSums[pc] = processor->midiPitchClassVelocity[pc].load();

        for (const auto& event : events)
        {
            const auto& b = event.bytes;
            if (b.size() == 3 && (b[0] & 0xF0) == 0x90 && (b[0] & 0x0F) != drumChannel && b[2] != 0)
                expectedSums[b[1] % 12] += b[2];
        }

        // A reset asked for earlier takes effect before this block's events, so notes that start
        // in this block survive it.
        if (resetPending)
            viaBuffer.reset();
        resetPending = false;

        for (const auto& event : events)
            viaBuffer.handleMessage (event.bytes.data(), (int) event.bytes.size());

        const auto blocksBefore = processor->blockCounter.load();
        const auto sequenceBefore = processor->heldNotesSequence.load();
        const auto peakBefore = processor->inputPeak.load();
        // Both flags are cleared first, so that what is set afterwards comes from this block
        // alone.
        processor->analysisResetRequest.store (false);
        processor->overflowFlag.store (false);

        const auto numChannels = audio.getNumChannels();
        const auto numSamples = audio.getNumSamples();
        // Has to be read before the call, which uses up the space.
        const auto freeBefore = processor->fifo.getFreeSpace();

        const auto* firstChannel = numChannels > 0 ? audio.getReadPointer (0) : nullptr;
        float largest = 0.0f;
        bool anyNaN = false;
        for (int i = 0; firstChannel != nullptr && i < numSamples; ++i)
        {
            anyNaN = anyNaN || std::isnan (firstChannel[i]);
            largest = std::isnan (firstChannel[i]) ? largest : std::max (largest, std::abs (firstChannel[i]));
        }

        processor->processBlock (audio, midi);

        const auto& tracker = processor->midiTracker;
        requireInvariants (tracker);
        require (sameState (tracker, viaBuffer), "the processor's tracker missed or repeated events");

        for (std::size_t note = 0; note < 128; ++note)
        {
            std::int32_t sum = 0;
            // A note can sound on several channels: velocities 100 and 50 publish as 150.
            for (const auto& channel : tracker.channels)
                sum += channel.soundingVelocity[note];
            require (processor->heldNoteVelocity[note].load() == sum, "a published held note is not the sum over the channels");
        }

        for (std::size_t pc = 0; pc < 12; ++pc)
            require (processor->midiPitchClassVelocity[pc].load() == expectedSums[pc], "a note-on sum is wrong");

        require (processor->blockCounter.load() == blocksBefore + 1, "the block was not counted once");
        // The counter moves by two for one publication and must end even, which leaves the odd
        // value in between to mark an update in progress.
        require (processor->heldNotesSequence.load() == sequenceBefore + 2, "the held notes were not published once");
        require (processor->heldNotesSequence.load() % 2 == 0, "the sequence counter was left odd");

        const auto peak = processor->inputPeak.load();
        require (! std::isnan (peak), "a NaN level was stored as the peak");
        require (peak >= peakBefore, "the peak went down");
        // A block with a NaN sample has no well-defined level, so only the two checks before this
        // apply to it.
        if (numChannels > 0 && numSamples > 0 && ! anyNaN)
            require (peak >= largest, "the peak is below the block's level");

        // The FIFO takes the front of the block as far as it fits. With 40000 places free, a block
        // of 70000 writes 40000 and loses the rest. Without channels nothing is written and
        // nothing counts as lost.
        const auto written = numChannels > 0 ? std::min (numSamples, freeBefore) : 0;
        const auto lost = numChannels > 0 && written < numSamples;
        require (processor->fifo.getFreeSpace() == freeBefore - written, "the FIFO took the wrong number of samples");
        require (processor->analysisResetRequest.load() == lost, "lost samples and the analysis reset request disagree");
        // Lost samples ask for an analysis reset in either mode, but raise the overflow flag only
        // in real time.
        require (processor->overflowFlag.load() == (lost && ! processor->isNonRealtime()), "lost samples and the overflow flag disagree");

        if (written > 0)
            waiting.insert (waiting.end(), firstChannel, firstChannel + written);
    }

    // A bypassed block must leave the counters and the FIFO untouched. Its events reach neither
    // the processor's tracker nor the model, and both start from a cleared state at the next
    // processed block.
    void processBypassed (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        const auto blocksBefore = processor->blockCounter.load();
        const auto sequenceBefore = processor->heldNotesSequence.load();
        const auto readyBefore = processor->fifo.getNumReady();

        processor->processBlockBypassed (audio, midi);
        resetPending = true;

        require (processor->midiResetRequest.load(), "bypassing did not ask for a MIDI reset");
        require (processor->blockCounter.load() == blocksBefore, "a bypassed block was counted");
        require (processor->heldNotesSequence.load() == sequenceBefore, "a bypassed block published held notes");
        require (processor->fifo.getNumReady() == readyBefore, "a bypassed block reached the FIFO");
    }

    void drainAndCompare()
    {
        const auto ready = processor->fifo.getNumReady();
        require ((std::size_t) ready == waiting.size(), "the FIFO holds a different number of samples than were written");

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        // The FIFO is a ring, so the samples may come in two runs; the second continues the
        // waiting list at size1.
        processor->fifo.prepareToRead (ready, start1, size1, start2, size2);
        const auto sameBits = [] (const float* a, const float* b, int count)
        {
            // A count of zero is settled first, as the pointers may then be null, which memcmp
            // does not allow.
            return count == 0 || std::memcmp (a, b, sizeof (float) * (std::size_t) count) == 0;
        };
        const auto* fifoSamples = processor->fifoBuffer.data();
        require (sameBits (fifoSamples + start1, waiting.data(), size1)
                     && sameBits (fifoSamples + start2, waiting.data() + size1, size2),
                 "the FIFO samples are not bit-exact copies of channel 0");
        // The FIFO and the list are emptied together, or the next size comparison would fail.
        processor->fifo.finishedRead (size1 + size2);
        waiting.clear();
    }

    void requireAllPublishedNotesAre (std::int32_t value) const
    {
        for (const auto& velocity : processor->heldNoteVelocity)
            require (velocity.load() == value, "a published held note is not zero after preparing");
    }

    // direct sees every message and is not reset during a session. viaBuffer sees only the events
    // of processed blocks and follows the processor's resets.
    MidiNoteTracker direct, viaBuffer;
    bool resetPending = false;
    std::vector<std::vector<std::uint8_t>> pending;
    std::vector<float> waiting;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // JUCE has to be initialised before the processor is built. Neither object is deleted, so both
    // last for the whole run.
    juceLibrary = new juce::ScopedJuceInitialiser_GUI();
    processor = new TunerProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Session session;
    std::size_t at = 0;

    while (at < size)
    {
        const auto header = data[at++];

        if (header < 0xF0)
        {
            // The header only gives the length and is not part of the message: 0x93 takes the next
            // 3 bytes, or fewer if the input ends first.
            const auto length = std::min ((std::size_t) (header & 0x0F), size - at);
            session.addMessage ({ data + at, data + at + length });
            at += length;
            continue;
        }

        const auto blockByte = at < size ? data[at++] : 0;
        const auto channelCode = (header >> 2) & 0x03;
        // For example, 0xF5 followed by 0x8A is a block on one channel after a reset, with 10 * 5
        // = 50 samples, and the FIFO is drained afterwards.
        session.endBlock (std::min (channelCode, 2), channelCode == 3, header & 0x03,
                          (blockByte & 0x7F) == oversizedBlockCode ? oversizedBlock : (blockByte & 0x7F) * 5,
                          (blockByte & 0x80) != 0, blockByte);
    }

    // Runs even for an empty input, and drains, so that the FIFO contents are compared at least
    // once per input.
    session.endBlock (1, false, 0, 64, true, 0);
    return 0;
}
