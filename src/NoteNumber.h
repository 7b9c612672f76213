#pragma once

#include <cstdint>

// MIDI note numbers of frequencies in Hz, A4 = 440 Hz being note 69.
double fractionalNoteNumber (double frequency);

// Halves go away from zero, unlike juce::roundToInt.
std::int32_t nearestNote (double fractionalNote);

// C = 0 ... B = 11 for any note number, negative ones too: note -1 is a B.
constexpr std::int32_t pitchClassOf (std::int32_t note)
{
    return ((note % 12) + 12) % 12;
}

// Middle C (note 60) starts octave 4. The division truncates toward zero, so notes -11 to 11
// all lie in octave -1.
constexpr std::int32_t octaveOf (std::int32_t note)
{
    return note / 12 - 1;
}
