/*
 * Follows raw MIDI messages to know which notes sound on each channel. A key being down and a note
 * sounding are kept apart, because the sustain pedal lets a note sound on after its key is up.
 * Lifting the pedal then silences the notes whose keys are no longer down.
 */
#include "MidiNoteTracker.h"

namespace
{
// Counted from 0, so this is MIDI channel 10, the General MIDI drum channel.
constexpr int drumChannelIndex = 9;

constexpr std::uint8_t sustainPedal = 64;
constexpr std::uint8_t allSoundOff = 120;
constexpr std::uint8_t resetAllControllers = 121;
constexpr std::uint8_t firstAllNotesOffController = 123;
constexpr std::uint8_t lastAllNotesOffController = 127;
} // namespace

void MidiNoteTracker::reset() noexcept
{
    channels = {};
}

void MidiNoteTracker::releaseUnheldNotes (MidiChannelState& channel) noexcept
{
    for (std::size_t note = 0; note < channel.keyDown.size(); ++note)
        if (channel.keyDown[note] == 0)
            channel.soundingVelocity[note] = 0;
}

void MidiNoteTracker::handleMessage (const std::uint8_t* data, int numBytes) noexcept
{
    // The notes and controllers handled here all have three bytes, so shorter and longer messages
    // are dropped before the data is read.
    if (numBytes != 3)
        return;

    const auto status = data[0];
    const auto note = data[1];
    const auto value = data[2];

    // Both arrays hold 128 entries, so this check keeps the note index in range.
    if (note > 127 || value > 127)
        return;

    const auto channelIndex = status & 0x0F;

    if (channelIndex == drumChannelIndex)
        return;

    auto& channel = channels[(std::size_t) channelIndex];

    switch (status & 0xF0)
    {
        case 0x90:
            if (value != 0)
            {
                channel.keyDown[note] = 1;
                channel.soundingVelocity[note] = value;
                return;
            }
            // A note-on with velocity 0 is a note-off by the MIDI standard.
            [[fallthrough]];

        case 0x80:
            channel.keyDown[note] = 0;
            // With the pedal down the velocity stays: note 60 struck at 100 and released still
            // sounds at 100 until the pedal lifts.
            if (channel.sustain == 0)
                channel.soundingVelocity[note] = 0;
            return;

        case 0xB0:
            if (note == sustainPedal)
            {
                channel.sustain = value >= 64 ? 1 : 0;
                if (channel.sustain == 0)
                    releaseUnheldNotes (channel);
            }
            else if (note == allSoundOff)
            {
                // Clears the pedal and the keys too, so nothing is left to sustain.
                channel = {};
            }
            else if (note == resetAllControllers)
            {
                channel.sustain = 0;
                releaseUnheldNotes (channel);
            }
            else if (note >= firstAllNotesOffController && note <= lastAllNotesOffController)
            {
                // Releases every key, but a held pedal keeps the notes sounding, as with single
                // note-offs.
                channel.keyDown = {};
                if (channel.sustain == 0)
                    channel.soundingVelocity = {};
            }
            return;

        default:
            return;
    }
}
