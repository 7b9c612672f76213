/*
 * Feeds raw MIDI bytes to a tracker and compares the state they leave behind: which keys are down,
 * which velocities still sound and whether a channel's pedal is held. The message rules sit in one
 * table, and each row is played to its end before anything is compared. Key and velocity are
 * checked separately because a released key goes on sounding while the pedal is down. The other
 * tests cover the starting state, rejected messages and reset.
 */
#include "MidiNoteTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The expected state of one note after the whole sequence. keyDown 0 with a velocity above 0 means
// that the key is up but the pedal still holds the sound.
struct NoteExpectation
{
    // Counted from 0, like the low four bits of the status byte: 0x91 is index 1 and 0x9F is index
    // 15.
    int channelIndex;
    int note;
    std::uint8_t keyDown;
    std::int32_t velocity;
};

struct TrackerCase
{
    std::string name;
    std::vector<Bytes> messages;
    std::vector<NoteExpectation> notes;
    // Pairs of channel index and expected sustain value. An empty list means that the row makes no
    // claim about the pedal.
    std::vector<std::pair<int, std::uint8_t>> pedals;
};

void send (MidiNoteTracker& tracker, const Bytes& message)
{
    // The length goes along with the bytes, which lets rows present messages of one, two, four and
    // six bytes besides the usual three.
    tracker.handleMessage (message.data(), (int) message.size());
}

// Looks at both arrays, since a note held only by the pedal has keyDown 0 and would pass a check
// of the keys alone.
bool isAllZero (const MidiChannelState& channel)
{
    for (size_t n = 0; n < 128; ++n)
        if (channel.keyDown[n] != 0 || channel.soundingVelocity[n] != 0)
            return false;
    return channel.sustain == 0;
}

// The pedal counts as down from value 64: after 64, note 62 struck at 90 and released keeps
// velocity 90 with keyDown 0, and a following 63 brings the velocity to 0. Controller 123 lifts
// the keys but leaves velocities that the pedal holds, while 120 clears those and the pedal too.
const std::vector<TrackerCase> trackerCases {
    { "note on holds the key and its velocity", { { 0x90, 60, 100 } }, { { 0, 60, 1, 100 } }, {} },
    { "note off silences", { { 0x90, 60, 100 }, { 0x80, 60, 40 } }, { { 0, 60, 0, 0 } }, {} },
    { "velocity 0 is a note off", { { 0x90, 60, 100 }, { 0x90, 60, 0 } }, { { 0, 60, 0, 0 } }, {} },
    { "second note on replaces the velocity, one note off ends it",
      { { 0x90, 60, 100 }, { 0x90, 60, 30 } }, { { 0, 60, 1, 30 } }, {} },
    { "one note off after two note ons", { { 0x90, 60, 100 }, { 0x90, 60, 30 }, { 0x80, 60, 0 } }, { { 0, 60, 0, 0 } }, {} },
    { "pedal at 64 sustains after note off",
      { { 0xB0, 64, 64 }, { 0x90, 62, 90 }, { 0x80, 62, 0 } }, { { 0, 62, 0, 90 } }, { { 0, 1 } } },
    { "pedal at 63 releases the sustained note",
      { { 0xB0, 64, 64 }, { 0x90, 62, 90 }, { 0x80, 62, 0 }, { 0xB0, 64, 63 } }, { { 0, 62, 0, 0 } }, { { 0, 0 } } },
    { "velocity 0 note off is sustained too",
      { { 0xB0, 64, 127 }, { 0x90, 62, 90 }, { 0x90, 62, 0 } }, { { 0, 62, 0, 90 } }, { { 0, 1 } } },
    { "pedal up keeps a note whose key is down",
      { { 0xB0, 64, 100 }, { 0x90, 64, 70 }, { 0xB0, 64, 0 } }, { { 0, 64, 1, 70 } }, { { 0, 0 } } },
    { "note off after the pedal went up silences at once",
      { { 0xB0, 64, 100 }, { 0x90, 64, 70 }, { 0xB0, 64, 0 }, { 0x80, 64, 0 } }, { { 0, 64, 0, 0 } }, {} },
    { "controller 123 with the pedal down lifts keys, keeps velocities",
      { { 0xB0, 64, 127 }, { 0x90, 60, 50 }, { 0x90, 67, 60 }, { 0xB0, 123, 0 } },
      { { 0, 60, 0, 50 }, { 0, 67, 0, 60 } }, { { 0, 1 } } },
    { "pedal up after controller 123 silences everything",
      { { 0xB0, 64, 127 }, { 0x90, 60, 50 }, { 0xB0, 123, 0 }, { 0xB0, 64, 0 } }, { { 0, 60, 0, 0 } }, { { 0, 0 } } },
    { "controllers 124 to 127 with the pedal up silence everything",
      { { 0x90, 60, 50 }, { 0xB0, 124, 0 }, { 0x90, 61, 50 }, { 0xB0, 125, 0 }, { 0x90, 62, 50 }, { 0xB0, 126, 0 },
        { 0x90, 63, 50 }, { 0xB0, 127, 0 } },
      { { 0, 60, 0, 0 }, { 0, 61, 0, 0 }, { 0, 62, 0, 0 }, { 0, 63, 0, 0 } }, {} },
    { "controller 120 clears the channel even with the pedal down",
      { { 0xB0, 64, 127 }, { 0x90, 60, 50 }, { 0x90, 61, 50 }, { 0x80, 61, 0 }, { 0xB0, 120, 0 } },
      { { 0, 60, 0, 0 }, { 0, 61, 0, 0 } }, { { 0, 0 } } },
    { "controller 121 releases sustained notes and the pedal, keeps held ones",
      { { 0xB0, 64, 127 }, { 0x90, 60, 50 }, { 0x90, 61, 40 }, { 0x80, 61, 0 }, { 0xB0, 121, 0 } },
      { { 0, 60, 1, 50 }, { 0, 61, 0, 0 } }, { { 0, 0 } } },
    { "other controllers change nothing",
      { { 0xB0, 64, 127 }, { 0x90, 60, 50 }, { 0x80, 60, 0 }, { 0xB0, 7, 0 }, { 0xB0, 122, 0 } },
      { { 0, 60, 0, 50 } }, { { 0, 1 } } },
    { "channel 10 is ignored", { { 0x99, 60, 100 }, { 0xB9, 64, 127 } }, { { 9, 60, 0, 0 } }, { { 9, 0 } } },
    { "velocity byte above 127 is ignored", { { 0x90, 60, 0x80 } }, { { 0, 60, 0, 0 } }, {} },
    { "note byte above 127 is ignored", { { 0x90, 200, 90 } }, {}, {} },
    { "two-byte messages change nothing", { { 0x90, 60, 100 }, { 0xC0, 5 }, { 0xD0, 0 } }, { { 0, 60, 1, 100 } }, {} },
    { "messages of other lengths change nothing",
      { { 0x90, 60 }, { 0x90, 60, 100, 0 }, { 0xF8 }, { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 } }, { { 0, 60, 0, 0 } }, {} },
    { "pressure, pitch bend and system messages change nothing",
      { { 0xA0, 60, 100 }, { 0xE0, 0, 64 }, { 0xF2, 60, 100 }, { 0x70, 60, 100 } }, { { 0, 60, 0, 0 } }, {} },
    { "the same note on two channels", { { 0x90, 60, 100 }, { 0x91, 60, 90 }, { 0x81, 60, 0 } },
      { { 0, 60, 1, 100 }, { 1, 60, 0, 0 } }, {} },
    { "a pedal on one channel does not sustain another",
      { { 0xB1, 64, 127 }, { 0x90, 60, 100 }, { 0x80, 60, 0 } }, { { 0, 60, 0, 0 } }, { { 0, 0 }, { 1, 1 } } },
    { "channel 16 is tracked", { { 0x9F, 127, 1 } }, { { 15, 127, 1, 1 } }, {} },
};
} // namespace

TEST (MidiNoteTracker, StartsAllZero)
{
    MidiNoteTracker tracker;
    for (const auto& channel : tracker.channels)
        EXPECT_TRUE (isAllZero (channel));
}

TEST (MidiNoteTracker, MessageSequences)
{
    for (const auto& testCase : trackerCases)
    {
        SCOPED_TRACE (testCase.name);
        // Each row gets a new tracker, or a pedal left down by one row would sustain notes in the
        // next.
        MidiNoteTracker tracker;

        for (const auto& message : testCase.messages)
            send (tracker, message);

        for (const auto& expected : testCase.notes)
        {
            const auto& channel = tracker.channels[(size_t) expected.channelIndex];
            EXPECT_EQ (channel.keyDown[(size_t) expected.note], expected.keyDown) << "note " << expected.note;
            EXPECT_EQ (channel.soundingVelocity[(size_t) expected.note], expected.velocity) << "note " << expected.note;
        }

        for (const auto& [channelIndex, sustain] : testCase.pedals)
            EXPECT_EQ (tracker.channels[(size_t) channelIndex].sustain, sustain) << "channel index " << channelIndex;

        // Index 9 has to stay empty whatever the row itself lists.
        EXPECT_TRUE (isAllZero (tracker.channels[9]));
    }
}

TEST (MidiNoteTracker, IgnoredMessagesLeaveEveryRecordUntouched)
{
    MidiNoteTracker tracker;
    send (tracker, { 0x90, 200, 90 });
    // A controller or note number of 200 lies outside the 7-bit data range and has no slot of its
    // own to inspect, so the whole state is examined for stray writes.
    send (tracker, { 0xB0, 200, 0 });
    send (tracker, { 0x99, 60, 100 });
    for (const auto& channel : tracker.channels)
        EXPECT_TRUE (isAllZero (channel));
}

TEST (MidiNoteTracker, ResetClearsEveryChannel)
{
    MidiNoteTracker tracker;
    for (std::uint8_t channel = 0; channel < 16; ++channel)
    {
        // The pedal goes down first so that note 61 still sounds after its note off. On a tracked
        // channel, reset then has a pedal, a held key and a pedal-held velocity to clear. The
        // casts are needed because the OR yields an int, which may not be narrowed inside braces.
        send (tracker, { (std::uint8_t) (0xB0 | channel), 64, 127 });
        send (tracker, { (std::uint8_t) (0x90 | channel), 60, 100 });
        send (tracker, { (std::uint8_t) (0x90 | channel), 61, 100 });
        send (tracker, { (std::uint8_t) (0x80 | channel), 61, 0 });
    }

    tracker.reset();

    for (const auto& channel : tracker.channels)
        EXPECT_TRUE (isAllZero (channel));
}
