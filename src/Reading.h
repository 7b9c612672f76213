#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One analysis result: a single note with its cents, or the set of sounding pitch classes with the
// chord it forms. The empty reading (pitchClassCount 0) means nothing is sounding.
struct Reading
{
    std::string noteName;
    std::string chordName;
    std::string altChordName;
    double cents = 0.0;
    std::int32_t pitchClassCount = 0;
    std::uint32_t pitchClassMask = 0;
    std::int32_t chordRoot = -1;
    std::int32_t octave = 0;
    bool hasOctave = false;
    std::int32_t midiNote = -1;
};

// A chord shape: bit i of intervals is set for the note i semitones above the root.
struct ChordTemplate
{
    std::string_view suffix;
    std::uint32_t intervals;
};

// In order of preference: the first match names the chord, the second is its runner-up.
extern const std::array<ChordTemplate, 14> chordTemplates;

// The sharp name of the pitch class n mod 12 ("C" ... "B"); n may be any integer.
std::string pitchClassName (std::int32_t n);

// Turns a pitch-class energy profile into a note or chord. A negative forcedNote means none;
// dominantFrequency and lowestFrequency entries are used only when positive and finite.
Reading buildReading (const std::array<double, 12>& chroma,
                      double dominantFrequency,
                      std::int32_t forcedNote,
                      const std::array<double, 12>& lowestFrequency);
