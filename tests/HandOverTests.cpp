/*
 * Checks what TunerProcessor passes from its audio callback to its consumers: samples through a
 * FIFO, held notes under a sequence counter, note-on sums, a peak and some flags. The fixture's
 * tests call processBlock on the test thread and then read the published atomics directly. The
 * last test runs a producer and a consumer at once, and there the held notes may be used only
 * after the sequence check. Tests that look at the analysis reset flag clear it first, because
 * prepareToPlay raises it.
 */
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Each message gets its index as its sample position, which keeps the given order. The position
// ignores the block length, so a block of 0 samples can still carry a message at position 0.
juce::MidiBuffer midiOf (const std::vector<Bytes>& messages)
{
    juce::MidiBuffer buffer;
    int position = 0;
    for (const auto& message : messages)
        buffer.addEvent (message.data(), (int) message.size(), position++);
    return buffer;
}

// Takes everything that is ready at the time of the call. A ring buffer can hand out its content
// in two pieces, the second starting again at the front of the storage and having size 0 when
// nothing wraps. The copy must come before finishedRead, which gives the space back to the writer.
std::vector<float> drainFifo (TunerProcessor& processor)
{
    std::vector<float> samples;
    const auto ready = processor.fifo.getNumReady();
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    processor.fifo.prepareToRead (ready, start1, size1, start2, size2);
    samples.insert (samples.end(), processor.fifoBuffer.begin() + start1, processor.fifoBuffer.begin() + start1 + size1);
    samples.insert (samples.end(), processor.fifoBuffer.begin() + start2, processor.fifoBuffer.begin() + start2 + size2);
    processor.fifo.finishedRead (size1 + size2);
    return samples;
}

// Loads the notes one by one without looking at heldNotesSequence, so the result is one consistent
// publication only while no other thread is processing blocks.
std::vector<std::int32_t> heldNotes (const TunerProcessor& processor)
{
    std::vector<std::int32_t> notes;
    for (const auto& velocity : processor.heldNoteVelocity)
        notes.push_back (velocity.load());
    return notes;
}

std::vector<std::uint32_t> noteOnSums (const TunerProcessor& processor)
{
    std::vector<std::uint32_t> sums;
    for (const auto& sum : processor.midiPitchClassVelocity)
        sums.push_back (sum.load());
    return sums;
}

class HandOver : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from its own freshly
    // prepared processor.
    HandOver() { processor.prepareToPlay (48000.0, 512); }

    void process (int numChannels, int numSamples, const std::vector<Bytes>& messages = {})
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // The factor i + 1 makes the first sample non-zero, so even a block of one sample has a
        // signal. The channels differ in frequency, and the amplitude stays within 0.25.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, 0.25f * (float) std::sin (0.01 * (i + 1) * (channel + 1)));
        auto midi = midiOf (messages);
        processor.processBlock (buffer, midi);
    }

    TunerProcessor processor;
};
} // namespace

TEST_F (HandOver, BlockWithNoChannelsStillCountsAndPublishesMidi)
{
    // prepareToPlay in the fixture leaves this flag raised. Without clearing it, the check at the
    // end could not tell whether the block raised it.
    processor.analysisResetRequest.store (false);
    const auto sequenceBefore = processor.heldNotesSequence.load();
    const auto blocksBefore = processor.blockCounter.load();

    process (0, 0, { { 0x90, 60, 100 } });

    EXPECT_EQ (processor.blockCounter.load(), blocksBefore + 1);
    // One publication moves the counter by 2: it is odd while the notes are being written and even
    // again afterwards. Readers rely on that parity.
    EXPECT_EQ (processor.heldNotesSequence.load(), sequenceBefore + 2);
    EXPECT_EQ (processor.heldNoteVelocity[60].load(), 100);
    // Note 60 belongs to pitch class 60 % 12 = 0, so its velocity of 100 lands in the first sum.
    EXPECT_EQ (processor.midiPitchClassVelocity[0].load(), 100u);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
    EXPECT_FALSE (processor.analysisResetRequest.load());
    EXPECT_FALSE (processor.overflowFlag.load());
}

TEST_F (HandOver, BlockWithZeroSamplesLosesNothing)
{
    processor.analysisResetRequest.store (false);
    // Here there are channels but no samples, the other way a block can be empty. The note on the
    // second MIDI channel must still be published.
    process (2, 0, { { 0x91, 61, 80 } });

    EXPECT_EQ (processor.blockCounter.load(), 1);
    EXPECT_EQ (processor.heldNoteVelocity[61].load(), 80);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
    EXPECT_FALSE (processor.analysisResetRequest.load());
    EXPECT_FALSE (processor.overflowFlag.load());
}

// A block larger than the whole FIFO keeps its beginning and loses its end: of 70000 samples the
// first 65535 are stored and the last 4465 dropped. The gap asks for an analysis reset in both
// modes, while the overflow flag is raised only in real-time mode.
TEST_F (HandOver, OversizedBlockFillsTheFifoAndRaisesFlags)
{
    struct Case { bool nonRealtime; bool overflow; };
    for (const auto c : { Case { false, true }, Case { true, false } })
    {
        TunerProcessor fresh;
        fresh.setNonRealtime (c.nonRealtime);
        fresh.prepareToPlay (44100.0, 512);
        fresh.analysisResetRequest.store (false);

        juce::AudioBuffer<float> buffer (1, 70000);
        // The ramp makes each sample its own index, so the first and last values read back show
        // which part was kept. Whole numbers of this size are exact in a float.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, (float) i);
        juce::MidiBuffer midi;
        fresh.processBlock (buffer, midi);

        const auto samples = drainFifo (fresh);
        ASSERT_EQ (samples.size(), 65535u);
        EXPECT_EQ (samples.front(), 0.0f);
        EXPECT_EQ (samples.back(), 65534.0f);
        EXPECT_TRUE (fresh.analysisResetRequest.load());
        EXPECT_EQ (fresh.overflowFlag.load(), c.overflow) << "non-real-time " << c.nonRealtime;
    }
}

// 1000 + 64535 = 65535 samples fill the FIFO to the last free place, which is not an overflow. The
// single sample after that finds no room and raises both flags, which pins the boundary from both
// sides.
TEST_F (HandOver, BlockThatExactlyFillsTheFreeSpaceRaisesNothing)
{
    processor.analysisResetRequest.store (false);
    process (1, 1000);
    process (1, 64535);

    EXPECT_EQ (processor.fifo.getNumReady(), 65535);
    EXPECT_FALSE (processor.analysisResetRequest.load());
    EXPECT_FALSE (processor.overflowFlag.load());

    process (1, 1);
    EXPECT_TRUE (processor.analysisResetRequest.load());
    EXPECT_TRUE (processor.overflowFlag.load());
}

// The 40 blocks carry 120000 samples, more than the ring holds, so the write position must pass
// its end. Draining after each block keeps room free. Channel 1 holds only -1, a value that never
// occurs in the ramp on channel 0, so any mixing of channels would show.
TEST_F (HandOver, FifoHoldsChannelZeroInOrderAcrossTheWrap)
{
    std::vector<float> expected;
    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 3000);
        for (int i = 0; i < 3000; ++i)
        {
            const auto value = (float) (block * 3000 + i);
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, -1.0f);
            expected.push_back (value);
        }
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        const auto drained = drainFifo (processor);
        EXPECT_TRUE (std::equal (drained.begin(), drained.end(), expected.end() - 3000));
        ASSERT_EQ (drained.size(), 3000u);
    }
}

// Each sum adds up the note-on velocities of one pitch class, whatever the octave or channel,
// except that channel 10 is left out. Notes 55 and 67 are both class 7 and give 10 + 20 = 30. The
// note byte 200 is not masked to 7 bits first: 200 % 12 = 8, so its velocity goes to class 8.
TEST_F (HandOver, NoteOnSumsPerPitchClass)
{
    struct Case { const char* name; std::vector<Bytes> messages; std::vector<std::uint32_t> sums; };
    const Case cases[] {
        { "channel 1 note 60", { { 0x90, 60, 100 } }, { 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "channel 2 note 61", { { 0x91, 61, 80 } }, { 0, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "channel 10 ignored", { { 0x99, 60, 100 } }, std::vector<std::uint32_t> (12, 0) },
        { "velocity 0 ignored", { { 0x90, 60, 0 } }, std::vector<std::uint32_t> (12, 0) },
        { "two note-ons of one class", { { 0x90, 55, 10 }, { 0x92, 67, 20 } }, { 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0 } },
        { "note byte above 127 counts by its class", { { 0x90, 200, 90 } }, { 0, 0, 0, 0, 0, 0, 0, 0, 90, 0, 0, 0 } },
        { "note offs, controllers and short messages ignored",
          { { 0x80, 60, 100 }, { 0xB0, 64, 127 }, { 0x90, 60 }, { 0xA0, 60, 100 } }, std::vector<std::uint32_t> (12, 0) },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case keeps the velocities of earlier cases out of the expected
        // sums. It also shows that a block is handled before any prepareToPlay.
        TunerProcessor fresh;
        auto midi = midiOf (c.messages);
        juce::AudioBuffer<float> buffer (1, 16);
        buffer.clear();
        fresh.processBlock (buffer, midi);
        EXPECT_EQ (noteOnSums (fresh), c.sums) << c.name;
    }

}

TEST_F (HandOver, HeldNotesAreSummedOverChannelsAndKeptBySustain)
{
    // Note 60 sounds on two channels, so its published value is 100 + 90 = 190. On the third
    // channel the pedal, controller 64, goes down before note 64 is struck, so the note-off that
    // follows leaves the note held at 50.
    process (1, 32, { { 0x90, 60, 100 }, { 0x91, 60, 90 }, { 0xB2, 64, 127 }, { 0x92, 64, 50 }, { 0x82, 64, 0 } });
    auto notes = heldNotes (processor);
    EXPECT_EQ (notes[60], 190);
    EXPECT_EQ (notes[64], 50);

    // Releasing note 60 on the second channel takes away only that channel's 90 and leaves 100.
    // Lifting the pedal ends note 64, whose key is already up.
    process (1, 32, { { 0x81, 60, 0 }, { 0xB2, 64, 0 } });
    notes = heldNotes (processor);
    EXPECT_EQ (notes[60], 100);
    EXPECT_EQ (notes[64], 0);
}

// reset() only raises a request, and the next block carries it out. The old note 60 must go, but
// the reset must not swallow what arrives in that same block: note 64 ends up held, and its
// velocity still counts in the sum for class 4.
TEST_F (HandOver, PendingMidiResetComesBetweenTheTwoPasses)
{
    process (1, 32, { { 0x90, 60, 100 } });
    processor.reset();
    EXPECT_TRUE (processor.midiResetRequest.load());

    process (1, 32, { { 0x90, 64, 70 } });

    EXPECT_FALSE (processor.midiResetRequest.load());
    const auto notes = heldNotes (processor);
    EXPECT_EQ (notes[60], 0);
    EXPECT_EQ (notes[64], 70);
    EXPECT_EQ (processor.midiPitchClassVelocity[4].load(), 70u);
}

// A bypassed block leaves audio, MIDI and the published values alone, but it does ask for a MIDI
// reset. Note 60 is released during the bypass and that note-off is not tracked, so without the
// reset the note would stay held after the bypass ends.
TEST_F (HandOver, BypassedBlocksPassThroughAndTouchNothing)
{
    process (1, 32, { { 0x90, 60, 100 } });
    const auto blocks = processor.blockCounter.load();
    const auto sequence = processor.heldNotesSequence.load();
    const auto ready = processor.fifo.getNumReady();
    // With the peak at zero, a bypassed block that measured its 0.5 signal would be noticed.
    processor.inputPeak.store (0.0f);

    for (int i = 0; i < 5; ++i)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int s = 0; s < 64; ++s)
        {
            buffer.setSample (0, s, 0.5f);
            buffer.setSample (1, s, -0.5f);
        }
        auto midi = midiOf ({ { 0x80, 60, 0 }, { 0x90, 62, 40 } });
        processor.processBlockBypassed (buffer, midi);

        EXPECT_EQ (buffer.getSample (0, 10), 0.5f);
        EXPECT_EQ (buffer.getSample (1, 10), -0.5f);
        EXPECT_EQ (midi.getNumEvents(), 2);
    }

    EXPECT_EQ (processor.blockCounter.load(), blocks);
    EXPECT_EQ (processor.heldNotesSequence.load(), sequence);
    // The old value stays published for now, since the reset is only pending. The empty block at
    // the end of the test carries it out and brings the note to 0.
    EXPECT_EQ (processor.heldNoteVelocity[60].load(), 100);
    EXPECT_EQ (processor.fifo.getNumReady(), ready);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (processor.midiPitchClassVelocity[2].load(), 0u);
    EXPECT_TRUE (processor.midiResetRequest.load());

    process (1, 32);
    EXPECT_EQ (processor.heldNoteVelocity[60].load(), 0);
}

// prepareToPlay drops the held notes at once and asks the analysis to start again. It leaves alone
// what a consumer may not have read yet: samples in the FIFO, note-on sums, the peak, the block
// count and the overflow flag.
TEST_F (HandOver, PrepareToPlayClearsMidiAndRestartsTheAnalysisOnly)
{
    process (1, 100, { { 0x90, 60, 100 } });
    processor.overflowFlag.store (true);
    // Leaves a MIDI reset pending, so that the check below shows prepareToPlay settling it rather
    // than leaving it for the next block.
    processor.reset();
    processor.analysisResetRequest.store (false);
    const auto sequence = processor.heldNotesSequence.load();
    const auto peak = processor.inputPeak.load();

    processor.prepareToPlay (96000.0, 128);

    EXPECT_EQ (processor.sampleRate.load(), 96000.0);
    EXPECT_FALSE (processor.midiResetRequest.load());
    EXPECT_TRUE (processor.analysisResetRequest.load());
    // Clearing the notes is a publication like any other and moves the counter by 2, so a reader
    // that overlaps it discards its read.
    EXPECT_EQ (processor.heldNotesSequence.load(), sequence + 2);
    EXPECT_EQ (heldNotes (processor), std::vector<std::int32_t> (128, 0));
    // The tracker's own state must be empty as well as the published copy, or note 60 could come
    // back with a later publication.
    for (const auto& channel : processor.midiTracker.channels)
        EXPECT_EQ (channel.soundingVelocity[60], 0);

    EXPECT_EQ (processor.blockCounter.load(), 1);
    EXPECT_EQ (processor.fifo.getNumReady(), 100);
    EXPECT_EQ (processor.midiPitchClassVelocity[0].load(), 100u);
    EXPECT_EQ (processor.inputPeak.load(), peak);
    EXPECT_TRUE (processor.overflowFlag.load());
}

TEST_F (HandOver, PeakRules)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 3);
    buffer.setSample (0, 0, -0.8f);
    buffer.setSample (0, 1, 0.5f);
    buffer.setSample (0, 2, 0.1f);
    for (int i = 0; i < 3; ++i)
        buffer.setSample (1, i, 0.99f);

    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.inputPeak.load(), 0.8f);

    processor.inputPeak.store (0.9f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.inputPeak.load(), 0.9f);

    processor.inputPeak.exchange (0.0f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.inputPeak.load(), 0.8f);

    processor.inputPeak.store (0.0f);
    juce::AudioBuffer<float> notANumber (1, 2);
    // Comparisons with NaN are false, so a block made only of NaN must leave the peak at 0 rather
    // than store a NaN.
    notANumber.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    notANumber.setSample (0, 1, std::numeric_limits<float>::quiet_NaN());
    processor.processBlock (notANumber, midi);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);

    // Removes the samples of the earlier blocks, so that the last check sees only the silent one.
    // Silence must still reach the FIFO as four zeros, because skipping it would shift the
    // consumer's timeline.
    drainFifo (processor);
    juce::AudioBuffer<float> cleared (1, 4);
    cleared.clear();
    processor.processBlock (cleared, midi);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (drainFifo (processor), std::vector<float> (4, 0.0f));
}

// Random blocks of 0 to 2 channels, 0 to 2047 samples and up to 11 MIDI events must come out
// unchanged. The fixed seed repeats the same sequence on every run, so a failure can be
// reproduced.
TEST_F (HandOver, AudioAndMidiPassThroughBitExact)
{
    juce::Random random (1234);
    for (int block = 0; block < 200; ++block)
    {
        const auto numChannels = random.nextInt (3);
        const auto numSamples = random.nextInt (2048);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
            {
                // Random bit patterns also produce infinities, denormals and NaNs, which a
                // generator of ordinary sample values would miss. The comparison below uses memcmp
                // because a NaN is not equal to itself.
                std::uint32_t bits = (std::uint32_t) random.nextInt();
                float value;
                std::memcpy (&value, &bits, sizeof value);
                buffer.setSample (channel, i, value);
            }

        juce::MidiBuffer midi;
        for (int event = random.nextInt (12); event > 0; --event)
        {
            Bytes bytes ((size_t) (1 + random.nextInt (4)));
            for (auto& byte : bytes)
                byte = (std::uint8_t) random.nextInt (256);
            // The events are 1 to 4 random bytes, so many are not valid messages. jmax is needed
            // because nextInt wants a positive limit and the block may have 0 samples.
            midi.addEvent (bytes.data(), (int) bytes.size(), random.nextInt (juce::jmax (1, numSamples)));
        }

        const juce::AudioBuffer<float> audioBefore (buffer);
        const juce::MidiBuffer midiBefore (midi);
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), audioBefore.getReadPointer (channel),
                                    sizeof (float) * (size_t) numSamples), 0);

        ASSERT_EQ (midi.data, midiBefore.data);
        // Nobody else reads the FIFO here, so draining it stops it from filling up over the 200
        // blocks.
        drainFifo (processor);
    }
}

namespace
{
// Block b holds exactly one sounding note: note b mod 100 at velocity 1 + b mod 127. The pair
// names the block (mod 12700), so a consumer can tell a whole publication from a torn one.
constexpr int threadedBlocks = 3000;
// The run numbers its samples up to 3000 * 256 = 768000, below 2^24, so each number is exact as a
// float and can be compared with ==. With 3000 blocks, fewer than 12700, no note and velocity pair
// occurs twice.
constexpr int threadedBlockSize = 256;

// Block 250, for example, plays note 50 at velocity 1 + 123 = 124. The 1 keeps the velocity from
// ever being 0, which would turn the note-on into a note-off.
int noteOfBlock (int block) { return block % 100; }
int velocityOfBlock (int block) { return 1 + block % 127; }

// The tick's way of reading the held notes: use them only if the sequence counter was even
// before and unchanged after.
std::optional<std::vector<std::int32_t>> readHeldNotes (const TunerProcessor& processor)
{
    // The counter must be loaded before the first note and again after the last one. A block
    // published in between changes it, and the notes are then thrown away without a retry.
    const auto before = processor.heldNotesSequence.load();
    std::vector<std::int32_t> notes;
    for (const auto& velocity : processor.heldNoteVelocity)
        notes.push_back (velocity.load());
    if (before % 2 != 0 || processor.heldNotesSequence.load() != before)
        return std::nullopt;
    return notes;
}
} // namespace

// The audio thread and a consumer thread run at once, as in a host; under ThreadSanitizer this
// also shows the hand-over has no data race.
TEST (HandOverAcrossThreads, ConsumerSeesEverySampleInOrderAndOnlyWholePublications)
{
    TunerProcessor processor;
    processor.prepareToPlay (48000.0, threadedBlockSize);
    std::atomic<bool> audioDone { false };

    std::thread audioThread ([&processor, &audioDone]
    {
        juce::AudioBuffer<float> buffer (1, threadedBlockSize);
        for (int block = 0; block < threadedBlocks; ++block)
        {
            // A host never waits, but this test keeps the FIFO from overflowing so that every
            // sample must arrive.
            while (processor.fifo.getFreeSpace() < threadedBlockSize)
                std::this_thread::yield();

            for (int i = 0; i < threadedBlockSize; ++i)
                buffer.setSample (0, i, (float) (block * threadedBlockSize + i));

            juce::MidiBuffer midi;
            // The previous block's note ends at position 0 and the new one starts at position 1,
            // so exactly one note is held once the block has been processed. Block 0 has no
            // earlier note to end.
            if (block > 0)
                midi.addEvent (juce::MidiMessage::noteOff (1, noteOfBlock (block - 1)), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, noteOfBlock (block), (juce::uint8) velocityOfBlock (block)), 1);
            processor.processBlock (buffer, midi);
        }
        audioDone.store (true);
    });

    int nextSample = 0;
    int lastBlockSeen = -1;
    int wholeReads = 0;
    bool mismatch = false;

    // One round of the consumer: drain the FIFO, then try one read of the held notes. Problems are
    // only recorded in mismatch, and the checks follow after the join.
    const auto consume = [&]
    {
        for (const auto sample : drainFifo (processor))
        {
            // The samples are consecutive numbers, so one that is lost, repeated or out of order
            // breaks the match with nextSample.
            if (sample != (float) nextSample)
                mismatch = true;
            ++nextSample;
        }

        if (const auto notes = readHeldNotes (processor))
        {
            ++wholeReads;
            std::vector<int> sounding;
            for (int note = 0; note < 128; ++note)
                if ((*notes)[(size_t) note] != 0)
                    sounding.push_back (note);

            // Before the first block nothing sounds yet.
            if (sounding.empty() && lastBlockSeen < 0)
                return;

            // Two notes, or none once a block has been seen, mean that the read mixed two
            // publications.
            if (sounding.size() != 1)
            {
                mismatch = true;
                return;
            }

            // The block this publication came from, the first one at or after the last seen.
            const auto velocity = (*notes)[(size_t) sounding[0]];
            // The search starts at the last block seen, not after it, because the same publication
            // can be read twice. It never looks back, so an older publication finds no match, runs
            // on to 3000 and counts as a mismatch. jmax turns the initial -1 into block 0.
            auto block = juce::jmax (0, lastBlockSeen);
            while (block < threadedBlocks && (noteOfBlock (block) != sounding[0] || velocityOfBlock (block) != velocity))
                ++block;
            if (block == threadedBlocks)
                mismatch = true;
            lastBlockSeen = block;
        }
    };

    while (! audioDone.load())
        consume();
    audioThread.join();
    // Collects what was published after the loop's last round. The audio thread has ended, so this
    // read cannot be torn, which is why the last block seen must be exactly 2999.
    consume();

    EXPECT_FALSE (mismatch);
    EXPECT_EQ (nextSample, threadedBlocks * threadedBlockSize);
    EXPECT_EQ (lastBlockSeen, threadedBlocks - 1);
    EXPECT_GT (wholeReads, 0);
    EXPECT_FALSE (processor.overflowFlag.load());
}
