/*
 * Runs processBlock on one thread and timerCallback on another, and checks that a tick never takes
 * its MIDI reading from a half-published block. The audio thread switches between two chords that
 * share no pitch class, and the test thread compares each tick's mask with the two whole chords.
 * An atomic flag, cleared after the last block, ends the tick loop before the join.
 */
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Releases every note of one set of pitch classes and strikes every note of the other, over the
// whole keyboard, so that the published notes are always one whole set or the other.
juce::MidiBuffer switchChord (std::initializer_list<int> from, std::initializer_list<int> to)
{
    juce::MidiBuffer midi;
    for (int note = 0; note < 128; ++note)
    {
        for (const auto pc : from)
            if (note % 12 == pc)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        for (const auto pc : to)
            if (note % 12 == pc)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
    }
    return midi;
}
} // namespace

TEST (AnalysisTickThreads, TickNeverBuildsTheMidiReadingFromAHalfPublishedBlock)
{
    TunerProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    processor.timerCallback();

    const auto toCMajor = switchChord ({ 2, 5, 9 }, { 0, 4, 7 });
    const auto toDMinor = switchChord ({ 0, 4, 7 }, { 2, 5, 9 });
    // Bit n stands for pitch class n, so C major is 1 + 16 + 128 = 145 and D minor 4 + 32 + 512 =
    // 548. Bits from both chords at once match neither value.
    constexpr std::uint32_t cMajor = (1u << 0) | (1u << 4) | (1u << 7);
    constexpr std::uint32_t dMinor = (1u << 2) | (1u << 5) | (1u << 9);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (1, 64);
        buffer.clear();
        for (int block = 0; block < 100000; ++block)
        {
            auto midi = block % 2 == 0 ? toCMajor : toDMinor;
            processor.processBlock (buffer, midi);
        }
        running.store (false);
    });

    int ticks = 0;
    int chordsShown = 0;
    while (running.load())
    {
        processor.timerCallback();
        ++ticks;

        const auto mask = processor.midiReading.pitchClassMask;
        ASSERT_TRUE (mask == 0 || mask == cMajor || mask == dMinor) << "tick " << ticks << ", mask " << mask;
        // A mask of 0 passes the check above, so these ticks are counted to prove that chords were
        // really seen.
        chordsShown += mask != 0 ? 1 : 0;
    }

    audio.join();
    EXPECT_GT (chordsShown, 100);
    RecordProperty ("ticks", ticks);
}
