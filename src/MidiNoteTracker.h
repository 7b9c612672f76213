#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The state of one MIDI channel: which keys are down, which notes sound and how loud, the pedal.
struct MidiChannelState
{
    std::array<std::uint8_t, 128> keyDown {};
    std::array<std::int32_t, 128> soundingVelocity {};
    std::uint8_t sustain = 0;
};

// Which notes sound on each of the 16 MIDI channels. Owned by the audio thread: no heap, no locks.
class MidiNoteTracker
{
public:
    MidiNoteTracker() noexcept = default;

    void reset() noexcept;
    void handleMessage (const std::uint8_t* data, int numBytes) noexcept;

    std::array<MidiChannelState, 16> channels {};

private:
    static void releaseUnheldNotes (MidiChannelState& channel) noexcept;
};
