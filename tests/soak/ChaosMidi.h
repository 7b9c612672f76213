#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

// MIDI for the soak, in stretches: silence, a player on a few channels (drum channel included)
// striking and releasing chords with the sustain pedal and the odd all-notes-off, or arbitrary bytes.
class ChaosMidi
{
public:
    explicit ChaosMidi (juce::Random& random);

    // Adds the events of the next numSamples samples; a block of 0 samples gets those due at its start.
    void fill (juce::MidiBuffer& midi, int numSamples, double sampleRate);

    std::int64_t events() const noexcept { return added; }

private:
    enum class Mode
    {
        quiet,
        player,
        garbage
    };

    struct HeldKey
    {
        int channel, note;
    };

    void startStretch();
    void playerAction (juce::MidiBuffer& midi, int position);
    void garbageEvent (juce::MidiBuffer& midi, int position);
    void add (juce::MidiBuffer& midi, const juce::MidiMessage& message, int position);

    juce::Random& random;
    Mode mode = Mode::quiet;
    double stretchLeft = 0.0;
    double untilNextEvent = 0.0;
    std::vector<HeldKey> heldKeys;
    std::int64_t added = 0;
};
