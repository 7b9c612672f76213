/*
 * Puts three threads on one TunerProcessor: one processes blocks, one saves and restores state and
 * calls reset(), and one reads the held notes. The reader follows the sequence counter and skips
 * any read that overlaps a publication. Every read it does accept must show 128 equal velocities.
 * All three stop through one atomic flag, which the audio thread clears after its last block.
 */
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Every block strikes all 128 notes with one velocity, so a clean read of the published notes
// always sees 128 equal values; a torn read would mix two blocks.
juce::MidiBuffer strikeEveryNote (int velocity)
{
    juce::MidiBuffer midi;
    for (int note = 0; note < 128; ++note)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
    return midi;
}

struct HeldNotesRead
{
    bool clean = false;
    std::array<std::int32_t, 128> velocities {};
};

HeldNotesRead readHeldNotes (const TunerProcessor& processor)
{
    HeldNotesRead read;
    // An odd counter means that a publication is in progress, so the read returns at once with
    // clean still false. An even one must have the same value after the loop for the copied notes
    // to count.
    const auto before = processor.heldNotesSequence.load();
    if ((before & 1) != 0)
        return read;

    for (size_t note = 0; note < read.velocities.size(); ++note)
        read.velocities[note] = processor.heldNoteVelocity[note].load();

    read.clean = processor.heldNotesSequence.load() == before;
    return read;
}
} // namespace

TEST (HandOverThreads, ReadersNeverUseATornRead)
{
    TunerProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::vector<juce::MidiBuffer> strikes;
    // Velocity 0 would act as a note-off, so the strikes run from 1 to 127. Block 130 uses entry
    // 130 % 127 = 3, which has velocity 4.
    for (int velocity = 1; velocity <= 127; ++velocity)
        strikes.push_back (strikeEveryNote (velocity));

    std::atomic<bool> running { true };
    std::atomic<int> blocksProcessed { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; block < 20000; ++block)
        {
            buffer.clear();
            buffer.setSample (0, block % 256, 0.5f);
            processor.processBlock (buffer, strikes[(size_t) block % strikes.size()]);
            blocksProcessed.fetch_add (1);

            // Nothing else reads the FIFO in this test, so the audio thread discards its content
            // when less than two blocks of space is left. prepareToRead only supplies the sizes,
            // and no sample is copied.
            if (processor.fifo.getFreeSpace() < 512)
            {
                int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
                processor.fifo.prepareToRead (processor.fifo.getNumReady(), start1, size1, start2, size2);
                processor.fifo.finishedRead (size1 + size2);
            }
        }
        running.store (false);
    });

    std::thread host ([&]
    {
        juce::Random random (5);
        while (running.load())
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            EXPECT_EQ (state.getSize(), 12u);

            // nextInt excludes its upper limit, so the + 1 lets maxEditorWidth itself occur. The
            // three 4-byte integers written below make up the same 12 bytes that the saved state
            // has.
            const auto width = TunerProcessor::minEditorWidth + random.nextInt (TunerProcessor::maxEditorWidth - TunerProcessor::minEditorWidth + 1);
            juce::MemoryBlock newState;
            {
                juce::MemoryOutputStream stream (newState, false);
                stream.writeInt (1);
                stream.writeInt (0);
                stream.writeInt (width);
            }
            processor.setStateInformation (newState.getData(), (int) newState.getSize());
            processor.reset();
        }
    });

    int cleanReads = 0;
    int tornReads = 0;
    std::thread reader ([&]
    {
        while (running.load())
        {
            const auto read = readHeldNotes (processor);
            // A torn read is expected now and then and is not a failure; using one would be. The
            // two counters are plain ints, which is fine because the test reads them only after
            // joining this thread.
            if (! read.clean)
            {
                ++tornReads;
                continue;
            }

            ++cleanReads;
            for (const auto velocity : read.velocities)
                ASSERT_EQ (velocity, read.velocities[0]);
        }
    });

    audio.join();
    host.join();
    reader.join();

    EXPECT_EQ (blocksProcessed.load(), 20000);
    EXPECT_GT (cleanReads, 0);
    RecordProperty ("torn_reads_skipped", tornReads);
}
