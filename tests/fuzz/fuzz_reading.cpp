// Arbitrary doubles into buildReading; every reading must be well formed and say what its
// arguments call for: the sounding set, the octave, the note with its cents and the chord names
// from the tables below.
//
// Input layout, one call per record of 204 bytes (a short last record reads as zeros):
//   12 doubles chroma, 1 double dominant frequency, a 32-bit forced note, 12 doubles lowest frequency,
// all taken as raw bytes.

#include "FuzzTarget.h"
#include "Reading.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Profile = std::array<double, 12>;

// Works out from the arguments what a reading must say, using tables and formulas of its own, and
// compares that with what buildReading returned. LLVMFuzzerTestOneInput cuts the input into
// records, and check first tests rules that hold for any reading, then the set, octave and note
// when the chroma has no NaN, and last the chord names.
const std::array<std::string, 12> sharpNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

struct Shape
{
    std::string suffix;
    std::vector<int> semitones;
};

// The order of the rows decides which name comes first. The classes C, E, G and A are both Am7 and
// C6; the m7 row stands before the 6 row, so Am7 is the chord name and C6 the alternative.
const std::vector<Shape> shapesByPreference {
    { "", { 0, 4, 7 } },         { "m", { 0, 3, 7 } },        { "dim", { 0, 3, 6 } },
    { "aug", { 0, 4, 8 } },      { "sus2", { 0, 2, 7 } },     { "sus4", { 0, 5, 7 } },
    { "7", { 0, 4, 7, 10 } },    { "maj7", { 0, 4, 7, 11 } }, { "m7", { 0, 3, 7, 10 } },
    { "m7b5", { 0, 3, 6, 10 } }, { "dim7", { 0, 3, 6, 9 } },  { "6", { 0, 4, 7, 9 } },
    { "m6", { 0, 3, 7, 9 } },    { "add9", { 0, 2, 4, 7 } },
};

struct Arguments
{
    Profile chroma;
    double dominantFrequency;
    std::int32_t forcedNote;
    Profile lowestFrequency;
};

Profile nextProfile (FuzzInput& input)
{
    Profile profile;
    for (auto& value : profile)
        value = input.next<double>();
    return profile;
}

// The sign test matters because -0.0 == 0.0 holds, yet the empty reading must have a positive
// zero.
bool isEmpty (const Reading& r)
{
    return r.noteName.empty() && r.chordName.empty() && r.altChordName.empty() && r.cents == 0.0
           && ! std::signbit (r.cents) && r.pitchClassCount == 0 && r.pitchClassMask == 0 && r.chordRoot == -1
           && r.octave == 0 && ! r.hasOctave && r.midiNote == -1;
}

// NaN fails the first comparison, so it is refused along with zero, negative values and infinity.
bool isUsable (double frequency)
{
    return frequency > 0.0 && frequency <= std::numeric_limits<double>::max();
}

// The nearest note, halves away from zero, of a positive finite frequency. Where f / 440 would
// lose bits or underflow, the frequency is first scaled by an exact power of two.
int noteOf (double frequency)
{
    const auto ratio = frequency / 440.0;
    // Subtracting 256 octaves undoes the scaling by 2 to the power 256. In the ordinary case,
    // 261.63 Hz lies about 0.75 octaves below 440 Hz, which gives 69 - 9 = 60.
    const auto octaves = ratio >= std::numeric_limits<double>::min() ? std::log2 (ratio)
                                                                     : std::log2 (std::ldexp (frequency, 256) / 440.0) - 256.0;
    return (int) std::round (69.0 + 12.0 * octaves);
}

int octaveOf (int note)
{
    // Note 60 gives octave 4, and note 0 gives -1.
    return note / 12 - 1;
}

// The first two chord names of a set of pitch classes, template row first, root upward second.
std::array<std::string, 2> chordNamesOf (std::uint32_t mask, int& firstRoot)
{
    std::array<std::string, 2> names;
    std::size_t found = 0;
    firstRoot = -1;

    for (const auto& shape : shapesByPreference)
    {
        for (int root = 0; root < 12; ++root)
        {
            // The shape is moved to the root and wrapped at 12. Symmetric shapes match on several
            // roots: classes 0, 4 and 8 give Caug, then Eaug, and the third match is dropped. A
            // set without any match leaves both names empty and the root at -1.
            std::uint32_t shapeMask = 0;
            for (const auto semitone : shape.semitones)
                shapeMask |= 1u << ((root + semitone) % 12);

            if (shapeMask != mask || found == names.size())
                continue;

            if (found == 0)
                firstRoot = root;
            names[found++] = sharpNames[(std::size_t) root] + shape.suffix;
        }
    }

    return names;
}

int countOf (std::uint32_t mask)
{
    int count = 0;
    // Each round clears the lowest set bit, so the rounds count the bits.
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

void requireOctave (const Reading& r, bool expected, int octave)
{
    require (r.hasOctave == expected, "the reading has an octave when it should not, or lacks one");
    require (r.octave == (expected ? octave : 0), "the octave is not the one of the forced note or the bass");
}

void check (const Arguments& a, const Reading& r)
{
    require (r.pitchClassMask <= 0xFFF, "a mask bit above pitch class 11 is set");
    require (r.pitchClassCount == countOf (r.pitchClassMask), "the count is not the number of mask bits");
    require (r.chordRoot >= -1 && r.chordRoot <= 11, "the chord root is outside -1..11");
    require (std::isfinite (r.cents) && r.cents >= -50.0 && r.cents <= 50.0, "the cents lie outside -50..+50");
    require (r.midiNote >= -1, "the MIDI note is below -1");
    require (r.hasOctave || r.octave == 0, "an octave is set without hasOctave");

    if (r.pitchClassCount == 0)
        require (isEmpty (r), "a reading without pitch classes is not the empty reading");

    bool anyNaN = false;
    // Starting from minus infinity gives an entirely negative chroma its true maximum, which the
    // threshold below then rejects.
    auto maximum = -std::numeric_limits<double>::infinity();
    for (const auto energy : a.chroma)
    {
        anyNaN = anyNaN || std::isnan (energy);
        maximum = energy > maximum ? energy : maximum;
    }

    // What a NaN entry does is the code's choice; the reading must still be well formed.
    if (! anyNaN)
    {
        if (! std::isfinite (maximum) || maximum <= 1.0e-12)
        {
            require (isEmpty (r), "an unusable maximum did not give the empty reading");
            return;
        }

        // The comparison is strict: with a maximum of 1.0, an energy of 0.08 stays out and 0.09 is
        // in.
        std::uint32_t mask = 0;
        for (std::size_t pc = 0; pc < 12; ++pc)
            if (a.chroma[pc] > 0.08 * maximum)
                mask |= 1u << pc;
        require (r.pitchClassMask == mask, "the mask is not the set of classes above 8 % of the maximum");

        // The bass is the lowest usable frequency among classes with at least a quarter of the
        // maximum. With a maximum of 1.0, a class at 0.10 sounds but cannot supply the bass. Zero
        // stands for none found yet, as usable frequencies are positive.
        double bass = 0.0;
        for (std::size_t pc = 0; pc < 12; ++pc)
        {
            const auto frequency = a.lowestFrequency[pc];
            if (((mask >> pc) & 1u) != 0 && a.chroma[pc] >= 0.25 * maximum && isUsable (frequency) && (bass == 0.0 || frequency < bass))
                bass = frequency;
        }

        // A forced note decides the octave before the bass does.
        const auto hasSetOctave = a.forcedNote >= 0 || bass > 0.0;
        const auto setOctave = a.forcedNote >= 0 ? octaveOf (a.forcedNote) : (bass > 0.0 ? octaveOf (noteOf (bass)) : 0);

        if (r.pitchClassCount == 1)
        {
            // For a single class the order is the other way round: a usable dominant frequency
            // wins over the forced note. 440 Hz gives note 69 and the name A4, even with a forced
            // note of 60.
            const auto note = isUsable (a.dominantFrequency) ? noteOf (a.dominantFrequency) : a.forcedNote;
            int lastClass = 0;
            // Ends only because the mask has exactly one bit here, which the count and mask checks
            // above have established.
            while ((mask >> lastClass) != 1u)
                ++lastClass;

            // A frequency far below the MIDI range, or no frequency and no forced note, leaves no
            // note number, so the name falls back to the sounding class without an octave.
            if (note < 0)
            {
                require (r.midiNote == -1, "a negative note has a MIDI number");
                require (r.noteName == sharpNames[(std::size_t) lastClass], "the bare note name is not the sounding class");
                requireOctave (r, hasSetOctave, setOctave);
            }
            else
            {
                require (r.midiNote == note, "the MIDI note is not the one of the frequency or the forced note");
                requireOctave (r, true, octaveOf (note));
                require (r.noteName == sharpNames[(std::size_t) (note % 12)] + std::to_string (octaveOf (note)),
                         "the note name is not the class name with its octave");
            }

            if (! isUsable (a.dominantFrequency))
                require (r.cents == 0.0, "cents without a usable dominant frequency");
        }
        else
        {
            requireOctave (r, hasSetOctave, setOctave);
        }
    }

    // From here on the checks rely on the reading's own mask and count, so they also cover a
    // chroma with NaN entries.
    if (r.pitchClassCount != 1)
    {
        require (r.noteName.empty(), "a note name without exactly one class");
        require (r.midiNote == -1, "a MIDI note without exactly one class");
        require (r.cents == 0.0, "cents without exactly one class");
    }

    int root = -1;
    // One or two classes must get no chord name and a root of -1.
    const auto names = r.pitchClassCount >= 3 ? chordNamesOf (r.pitchClassMask, root) : std::array<std::string, 2> {};
    require (r.chordName == names[0] && r.altChordName == names[1], "the chord names are not the first two template matches");
    require (r.chordRoot == root, "the chord root is not the root of the first match");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    FuzzInput input (data, size);

    // The body runs before the test, so an empty input still checks one record of zeros, which
    // must give the empty reading.
    do
    {
        Arguments a;
        a.chroma = nextProfile (input);
        a.dominantFrequency = input.next<double>();
        a.forcedNote = input.next<std::int32_t>();
        a.lowestFrequency = nextProfile (input);

        check (a, buildReading (a.chroma, a.dominantFrequency, a.forcedNote, a.lowestFrequency));
    } while (input.hasMore());

    return 0;
}
