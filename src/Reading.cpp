/*
 * Reduces twelve pitch-class energies to a bit mask and then names what the mask holds. Classes
 * are gated against the strongest one, the octave comes from the forced note or the lowest strong
 * class, and the count of classes picks the path: one gives a note, two give only the mask and
 * octave, three or more are looked up in the chord table.
 */
#include "Reading.h"

#include "NoteNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// An absolute floor: a strongest class at or below it gives the empty reading. The two gates that
// follow are fractions of the strongest class instead.
constexpr double maximumFloor = 1.0e-12;
constexpr double setGate = 0.08;
// Stricter than setGate, so a weak class can be in the mask without setting the octave.
constexpr double bassGate = 0.25;
constexpr double centsPerSemitone = 100.0;
constexpr std::uint32_t twelveBits = 0xFFF;

constexpr std::array<std::string_view, 12> pitchClassNames {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

bool isUsableFrequency (double frequency)
{
    return frequency > 0.0 && std::isfinite (frequency);
}

// Moves a shape from root 0 to the given root, wrapping past B. With 145 (bits 0, 4, 7) and root
// 7, the left shift gives bits 7, 11 and 14, the right shift brings the wrapped one back as bit 2,
// and the mask drops bit 14: G, B, D.
std::uint32_t rotate (std::uint32_t intervals, std::uint32_t root)
{
    return ((intervals >> (12 - root)) | (intervals << root)) & twelveBits;
}
} // namespace

// For example 145 is 1 + 16 + 128, so bits 0, 4 and 7. Row order matters, since buildReading()
// keeps the first two matches.
const std::array<ChordTemplate, 14> chordTemplates { {
    { "", 145 },
    { "m", 137 },
    { "dim", 73 },
    { "aug", 273 },
    { "sus2", 133 },
    { "sus4", 161 },
    { "7", 1169 },
    { "maj7", 2193 },
    { "m7", 1161 },
    { "m7b5", 1097 },
    { "dim7", 585 },
    { "6", 657 },
    { "m6", 649 },
    { "add9", 149 },
} };

std::string pitchClassName (std::int32_t n)
{
    return std::string (pitchClassNames[(std::size_t) pitchClassOf (n)]);
}

Reading buildReading (const std::array<double, 12>& chroma,
                      double dominantFrequency,
                      std::int32_t forcedNote,
                      const std::array<double, 12>& lowestFrequency)
{
    Reading reading;

    auto maximum = -std::numeric_limits<double>::infinity();

    for (const auto energy : chroma)
    {
        // A NaN anywhere leaves the maximum undefined.
        if (std::isnan (energy))
            return reading;

        maximum = std::max (maximum, energy);
    }

    if (! std::isfinite (maximum) || maximum <= maximumFloor)
        return reading;

    std::int32_t lastClass = 0;

    for (std::int32_t pc = 0; pc < 12; ++pc)
    {
        if (chroma[(std::size_t) pc] > setGate * maximum)
        {
            ++reading.pitchClassCount;
            reading.pitchClassMask |= 1u << pc;
            lastClass = pc;
        }
    }

    // Zero stands for no bass found yet, which is unambiguous because only positive frequencies
    // pass the test below.
    double bassFrequency = 0.0;

    for (std::size_t pc = 0; pc < 12; ++pc)
    {
        const auto frequency = lowestFrequency[pc];

        if ((reading.pitchClassMask & (1u << pc)) != 0
            && chroma[pc] >= bassGate * maximum
            && isUsableFrequency (frequency)
            && (bassFrequency == 0.0 || frequency < bassFrequency))
        {
            bassFrequency = frequency;
        }
    }

    // A forced note overrides the bass estimate for the octave.
    if (forcedNote >= 0)
    {
        reading.octave = octaveOf (forcedNote);
        reading.hasOctave = true;
    }
    else if (bassFrequency > 0.0)
    {
        reading.octave = octaveOf (nearestNote (fractionalNoteNumber (bassFrequency)));
        reading.hasOctave = true;
    }

    if (reading.pitchClassCount == 1)
    {
        auto note = forcedNote;

        // A usable dominant frequency replaces the forced note and is what yields cents: a
        // fractional note of 69.1 against note 69 gives +10.
        if (isUsableFrequency (dominantFrequency))
        {
            const auto fractionalNote = fractionalNoteNumber (dominantFrequency);
            note = nearestNote (fractionalNote);
            reading.cents = (fractionalNote - note) * centsPerSemitone;
        }

        // With neither a frequency nor a forced note, only the class is known, so the name carries
        // no octave and midiNote stays -1.
        if (note < 0)
        {
            reading.noteName = pitchClassName (lastClass);
        }
        else
        {
            reading.octave = octaveOf (note);
            reading.hasOctave = true;
            reading.midiNote = note;
            reading.noteName = pitchClassName (note) + std::to_string (reading.octave);
        }

        return reading;
    }

    if (reading.pitchClassCount == 2)
        return reading;

    // Every row at every root is tried: symmetric chords and shared shapes give the runner-up.
    for (const auto& chordTemplate : chordTemplates)
    {
        for (std::uint32_t root = 0; root < 12; ++root)
        {
            // The match is exact: one extra or missing class rules a row out. Mask 657 (C, E, G,
            // A) matches "m7" at root 9 first and "6" at root 0 later, giving Am7 with C6 as
            // runner-up.
            if (rotate (chordTemplate.intervals, root) != reading.pitchClassMask)
                continue;

            auto name = pitchClassName ((std::int32_t) root) + std::string (chordTemplate.suffix);

            if (reading.chordName.empty())
            {
                reading.chordName = std::move (name);
                reading.chordRoot = (std::int32_t) root;
            }
            else if (reading.altChordName.empty())
            {
                reading.altChordName = std::move (name);
            }
        }
    }

    return reading;
}
