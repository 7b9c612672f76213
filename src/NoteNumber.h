#pragma once

#include <cstdint>

// MIDI note numbers of frequencies in Hz, A4 = 440 Hz being note 69.
double fractionalNoteNumber (double frequency);

// Halves go away from zero, unlike juce::roundToInt.
std::int32_t nearestNote (double fractionalNote);
