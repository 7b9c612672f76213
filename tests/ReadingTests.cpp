/*
 * Checks how a reading is built from the strength of the twelve pitch classes, a dominant
 * frequency, a forced note and the lowest frequency of each class. A table of single cases covers
 * thresholds, unusable numbers and the order in which the sources of the octave are preferred.
 * Chord naming is checked against a second, slower matcher written here, which works on sets of
 * semitones instead of bit masks and is run over every set of three or more classes. Further tests
 * cover rounding at half semitones, a sweep of frequencies and the class names of arbitrary
 * integers.
 */
#include "Reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Profile = std::array<double, 12>;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Classes that are not listed stay at 0. The same helper fills both kinds of profile, strengths
// for the chroma and Hz for the lowest frequencies.
Profile profileOf (std::initializer_list<std::pair<int, double>> entries)
{
    Profile profile {};
    for (const auto& [pitchClass, value] : entries)
        profile[(size_t) pitchClass] = value;
    return profile;
}

Profile onesOn (const std::set<int>& pitchClasses)
{
    Profile profile {};
    for (const auto pitchClass : pitchClasses)
        profile[(size_t) pitchClass] = 1.0;
    return profile;
}

// Bit n stands for class n, so { 0, 4, 7 } gives 1 + 16 + 128 = 145. Adding works like OR only
// because a set holds no class twice; a repeated class would carry into the next bit.
std::uint32_t maskOf (const std::set<int>& pitchClasses)
{
    std::uint32_t mask = 0;
    for (const auto pitchClass : pitchClasses)
        mask += 1u << pitchClass;
    return mask;
}

// Cents of f from the equal-tempered pitch of the given note, worked from frequencies.
double centsFrom (double frequency, int note)
{
    // Note 69 is 440 Hz and twelve notes double the frequency. For 445 Hz against note 69 the
    // result is 1200 * log2 (445 / 440), about 19.56 cents.
    const auto tempered = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    return 1200.0 * std::log2 (frequency / tempered);
}

// One call of buildReading, with the inputs in the order of its parameters, and the reading it
// should return.
struct ReadingCase
{
    std::string name;
    // Strength of each class. A class sounds only when it is strictly above 0.08 of the maximum,
    // but may serve as the bass from 0.25 of the maximum upwards, that value included.
    Profile chroma;
    // Names the note and sets the octave only when a single class sounds; with two classes, 440.0
    // leaves the reading without a name or octave. Zero, negative, infinite and NaN values count
    // as no frequency.
    double dominantFrequency;
    // Any negative value means that no note is forced. Otherwise it supplies the octave ahead of
    // the bass: 72 with a bass of 65.4 Hz gives octave 5, not 2.
    std::int32_t forcedNote;
    // In Hz for each class; entries that are not positive and finite are passed over. With C at
    // 261.63 and G at 98.0, the bass is G in octave 2 if G is strong enough, otherwise C in octave
    // 4.
    Profile lowestFrequency;
    Reading expected;
    // The default of 0 asks for exactly equal cents. Rows whose cents come out of a logarithm set
    // a small tolerance, since the expected value is worked out along another route and may round
    // differently.
    double centsTolerance = 0.0;
};

// The arguments go into Reading by position, so their order must match the order of its members.
// Neighbours of the same type, such as the three names or chordRoot and octave, would be swapped
// without a compile error.
Reading expectedReading (std::string noteName, std::string chordName, std::string altChordName, double cents,
                         std::int32_t count, std::uint32_t mask, std::int32_t chordRoot, std::int32_t octave,
                         bool hasOctave, std::int32_t midiNote)
{
    return { std::move (noteName), std::move (chordName), std::move (altChordName), cents, count, mask,
             chordRoot, octave, hasOctave, midiNote };
}

// Expected whenever the chroma is unusable. Those rows still pass 440.0 and note 60, which shows
// that a valid frequency or forced note cannot produce a reading without a usable chroma.
const Reading empty {};

// Pitch classes used below: C 0, E 4, G 7, A 9.
const std::vector<ReadingCase> readingCases {
    { "all-zero chroma is empty", {}, 440.0, 60, {}, empty },
    { "maximum at the floor is empty", profileOf ({ { 9, 1.0e-12 } }), 440.0, 60, {}, empty },
    { "maximum just above the floor reads", profileOf ({ { 9, 2.0e-12 } }), 0.0, -1, {},
      expectedReading ("A", "", "", 0.0, 1, 1u << 9, -1, 0, false, -1) },
    { "infinite maximum is empty", profileOf ({ { 0, 1.0 }, { 4, infinity } }), 440.0, 60, {}, empty },
    { "a NaN entry is empty", profileOf ({ { 0, 1.0 }, { 4, notANumber } }), 440.0, 60, {}, empty },
    { "negative entries never sound", profileOf ({ { 0, 1.0 }, { 4, -1.0 } }), 0.0, -1, {},
      expectedReading ("C", "", "", 0.0, 1, 1, -1, 0, false, -1) },
    { "a class at exactly 0.08 of the maximum is out", profileOf ({ { 0, 1.0 }, { 4, 0.08 } }), 0.0, -1, {},
      expectedReading ("C", "", "", 0.0, 1, 1, -1, 0, false, -1) },
    { "a class just above 0.08 of the maximum is in", profileOf ({ { 0, 1.0 }, { 4, 0.0800001 } }), 0.0, -1, {},
      expectedReading ("", "", "", 0.0, 2, 17, -1, 0, false, -1) },
    { "a class at exactly 0.25 of the maximum may be the bass",
      profileOf ({ { 0, 1.0 }, { 7, 0.25 } }), 0.0, -1, profileOf ({ { 0, 261.63 }, { 7, 98.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 2, true, -1) },
    { "a class just below 0.25 of the maximum is not the bass",
      profileOf ({ { 0, 1.0 }, { 7, 0.2499999 } }), 0.0, -1, profileOf ({ { 0, 261.63 }, { 7, 98.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 4, true, -1) },
    { "a class outside the set is not the bass",
      profileOf ({ { 0, 1.0 }, { 4, 1.0 }, { 7, 0.05 } }), 0.0, -1, profileOf ({ { 0, 261.63 }, { 4, 329.63 }, { 7, 98.0 } }),
      expectedReading ("", "", "", 0.0, 2, 17, -1, 4, true, -1) },
    { "a lowest frequency of 0 is no bass",
      profileOf ({ { 0, 1.0 }, { 7, 1.0 } }), 0.0, -1, profileOf ({ { 0, 0.0 }, { 7, 196.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 3, true, -1) },
    { "a negative lowest frequency is no bass",
      profileOf ({ { 0, 1.0 }, { 7, 1.0 } }), 0.0, -1, profileOf ({ { 0, -30.0 }, { 7, 196.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 3, true, -1) },
    { "an infinite lowest frequency is no bass",
      profileOf ({ { 0, 1.0 }, { 7, 1.0 } }), 0.0, -1, profileOf ({ { 0, infinity }, { 7, 196.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 3, true, -1) },
    { "a NaN lowest frequency is no bass",
      profileOf ({ { 0, 1.0 }, { 7, 1.0 } }), 0.0, -1, profileOf ({ { 0, notANumber }, { 7, 196.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 3, true, -1) },
    { "no usable lowest frequency leaves no octave",
      profileOf ({ { 0, 1.0 }, { 7, 1.0 } }), 0.0, -1, profileOf ({ { 0, -infinity }, { 7, notANumber } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 0, false, -1) },
    { "a bass below MIDI 0 divides toward zero", onesOn ({ 0, 7 }), 0.0, -1, profileOf ({ { 7, 6.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, -1, true, -1) },
    { "a bass an octave below MIDI 0", onesOn ({ 0, 7 }), 0.0, -1, profileOf ({ { 7, 4.0 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, -2, true, -1) },
    // 1073 octaves below 8 Hz (note 0): note -12876, whose frequency divided by 440 underflows.
    { "a bass too low to divide by 440 keeps its octave", onesOn ({ 0, 7 }), 0.0, -1, profileOf ({ { 7, std::ldexp (8.0, -1073) } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, -1074, true, -1) },
    { "440 Hz is A4 in tune", profileOf ({ { 9, 3.0 } }), 440.0, -1, {},
      expectedReading ("A4", "", "", 0.0, 1, 1u << 9, -1, 4, true, 69) },
    { "445 Hz is A4 sharp", profileOf ({ { 9, 3.0 } }), 445.0, -1, {},
      expectedReading ("A4", "", "", centsFrom (445.0, 69), 1, 1u << 9, -1, 4, true, 69), 1.0e-9 },
    { "27.5 Hz is A0", profileOf ({ { 9, 3.0 } }), 27.5, -1, {},
      expectedReading ("A0", "", "", 0.0, 1, 1u << 9, -1, 0, true, 21), 1.0e-9 },
    { "8 Hz rounds to note 0, C-1", profileOf ({ { 0, 3.0 } }), 8.0, -1, {},
      expectedReading ("C-1", "", "", centsFrom (8.0, 0), 1, 1, -1, -1, true, 0), 1.0e-9 },
    { "the note beats the bass octave", profileOf ({ { 9, 3.0 } }), 440.0, -1, profileOf ({ { 9, 55.0 } }),
      expectedReading ("A4", "", "", 0.0, 1, 1u << 9, -1, 4, true, 69) },
    { "a forced MIDI note", profileOf ({ { 0, 1.0 } }), 0.0, 60, {},
      expectedReading ("C4", "", "", 0.0, 1, 1, -1, 4, true, 60) },
    { "C3 and C4 held read the lowest, C3", profileOf ({ { 0, 1.0 } }), 0.0, 48, {},
      expectedReading ("C3", "", "", 0.0, 1, 1, -1, 3, true, 48) },
    { "forced notes 0 to 11 are octave -1", profileOf ({ { 11, 1.0 } }), 0.0, 11, {},
      expectedReading ("B-1", "", "", 0.0, 1, 1u << 11, -1, -1, true, 11) },
    { "the dominant frequency beats the forced note", profileOf ({ { 0, 1.0 } }), 445.0, 60, {},
      expectedReading ("A4", "", "", centsFrom (445.0, 69), 1, 1, -1, 4, true, 69), 1.0e-9 },
    { "unusable dominant frequencies leave the forced note", profileOf ({ { 0, 1.0 } }), infinity, 60, {},
      expectedReading ("C4", "", "", 0.0, 1, 1, -1, 4, true, 60) },
    { "a negative dominant frequency is none", profileOf ({ { 7, 1.0 } }), -440.0, -1, {},
      expectedReading ("G", "", "", 0.0, 1, 1u << 7, -1, 0, false, -1) },
    { "a NaN dominant frequency is none", profileOf ({ { 7, 1.0 } }), notANumber, -1, {},
      expectedReading ("G", "", "", 0.0, 1, 1u << 7, -1, 0, false, -1) },
    { "no frequency and no forced note give the bare class", profileOf ({ { 7, 1.0 } }), 0.0, -1, {},
      expectedReading ("G", "", "", 0.0, 1, 1u << 7, -1, 0, false, -1) },
    { "any negative forced note is none", profileOf ({ { 7, 1.0 } }), 0.0, -37, {},
      expectedReading ("G", "", "", 0.0, 1, 1u << 7, -1, 0, false, -1) },
    { "the bare class keeps the bass octave", profileOf ({ { 7, 1.0 } }), 0.0, -1, profileOf ({ { 7, 196.0 } }),
      expectedReading ("G", "", "", 0.0, 1, 1u << 7, -1, 3, true, -1) },
    { "a note below MIDI 0 gives the bare class with its cents", profileOf ({ { 7, 1.0 } }), 4.0, -1, {},
      expectedReading ("G", "", "", centsFrom (4.0, -12), 1, 1u << 7, -1, 0, false, -1), 1.0e-9 },
    { "a dominant frequency too low to divide by 440 keeps its cents", profileOf ({ { 7, 1.0 } }), std::ldexp (8.0, -1073), -1, {},
      expectedReading ("G", "", "", centsFrom (8.0, 0), 1, 1u << 7, -1, 0, false, -1), 1.0e-6 },
    { "two classes carry no names", profileOf ({ { 0, 1.0 }, { 7, 0.5 } }), 440.0, -1, {},
      expectedReading ("", "", "", 0.0, 2, 129, -1, 0, false, -1) },
    { "two classes from MIDI carry the forced octave", onesOn ({ 0, 7 }), 0.0, 48, {},
      expectedReading ("", "", "", 0.0, 2, 129, -1, 3, true, -1) },
    { "the forced note beats the bass octave", onesOn ({ 0, 7 }), 0.0, 72, profileOf ({ { 0, 65.4 } }),
      expectedReading ("", "", "", 0.0, 2, 129, -1, 5, true, -1) },
    { "C E G is C", onesOn ({ 0, 4, 7 }), 0.0, -1, profileOf ({ { 0, 130.81 }, { 4, 164.81 }, { 7, 196.0 } }),
      expectedReading ("", "C", "", 0.0, 3, 145, 0, 3, true, -1) },
    { "D F A C is Dm7 with F6", onesOn ({ 2, 5, 9, 0 }), 0.0, -1, {},
      expectedReading ("", "Dm7", "F6", 0.0, 4, 549, 2, 0, false, -1) },
    { "a MIDI chord takes the lowest held note's octave", onesOn ({ 0, 4, 7 }), 0.0, 48, {},
      expectedReading ("", "C", "", 0.0, 3, 145, 0, 3, true, -1) },
    { "five classes match no chord", onesOn ({ 0, 2, 4, 7, 9 }), 0.0, -1, {},
      expectedReading ("", "", "", 0.0, 5, 661, -1, 0, false, -1) },
    { "three classes of no template", onesOn ({ 0, 1, 2 }), 0.0, -1, {},
      expectedReading ("", "", "", 0.0, 3, 7, -1, 0, false, -1) },
};

// Compares member by member instead of as a whole, so that a failure names the member that
// differs. A new member of Reading needs its own line here to be tested.
void expectReading (const Reading& actual, const Reading& expected, double centsTolerance)
{
    EXPECT_EQ (actual.noteName, expected.noteName);
    EXPECT_EQ (actual.chordName, expected.chordName);
    EXPECT_EQ (actual.altChordName, expected.altChordName);
    EXPECT_NEAR (actual.cents, expected.cents, centsTolerance);
    EXPECT_EQ (actual.pitchClassCount, expected.pitchClassCount);
    EXPECT_EQ (actual.pitchClassMask, expected.pitchClassMask);
    EXPECT_EQ (actual.chordRoot, expected.chordRoot);
    EXPECT_EQ (actual.octave, expected.octave);
    EXPECT_EQ (actual.hasOctave, expected.hasOctave);
    EXPECT_EQ (actual.midiNote, expected.midiNote);
}

// The chord shapes written as semitone lists, in order of preference.
const std::vector<std::pair<std::string, std::vector<int>>> chordShapes {
    { "", { 0, 4, 7 } },        { "m", { 0, 3, 7 } },        { "dim", { 0, 3, 6 } },     { "aug", { 0, 4, 8 } },
    { "sus2", { 0, 2, 7 } },    { "sus4", { 0, 5, 7 } },     { "7", { 0, 4, 7, 10 } },   { "maj7", { 0, 4, 7, 11 } },
    { "m7", { 0, 3, 7, 10 } },  { "m7b5", { 0, 3, 6, 10 } }, { "dim7", { 0, 3, 6, 9 } }, { "6", { 0, 4, 7, 9 } },
    { "m6", { 0, 3, 7, 9 } },   { "add9", { 0, 2, 4, 7 } },
};

// The index is the pitch class. Names use sharps only, so class 3 is D# even where a chord would
// normally be spelled with a flat.
const std::vector<std::string> sharpNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Moves a shape to a root and wraps it into one octave: { 0, 3, 7, 10 } at root 9 becomes { 0, 4,
// 7, 9 }. The result is an ordered set, so it no longer tells which class was the root, and two
// shapes with the same classes compare equal.
std::set<int> chordClasses (const std::vector<int>& semitones, int root)
{
    std::set<int> classes;
    for (const auto semitone : semitones)
        classes.insert ((semitone + root) % 12);
    return classes;
}

struct ChordMatch
{
    std::string name;
    int root;
};

// Every shape at every root whose classes are exactly the given set, in order of preference.
std::vector<ChordMatch> matchesFor (const std::set<int>& classes)
{
    std::vector<ChordMatch> matches;
    // The shape loop has to be the outer one: an earlier shape then wins at any root, and the
    // lower root decides only within one shape. For { 0, 4, 7, 9 } this puts Am7 before C6,
    // although C is the lower root.
    for (const auto& [suffix, semitones] : chordShapes)
        for (int root = 0; root < 12; ++root)
            if (chordClasses (semitones, root) == classes)
                matches.push_back ({ sharpNames[(size_t) root] + suffix, root });
    return matches;
}

// Meant for sets of three or more classes. A single class would fail here, because its reading
// carries a note name and this expects none.
void expectChordNames (const std::set<int>& classes)
{
    const auto matches = matchesFor (classes);
    // No frequency, forced note or bass is given, so the names can depend on nothing but the set
    // of classes.
    const auto reading = buildReading (onesOn (classes), 0.0, -1, {});

    EXPECT_EQ (reading.pitchClassCount, (std::int32_t) classes.size());
    EXPECT_EQ (reading.pitchClassMask, maskOf (classes));
    EXPECT_TRUE (reading.noteName.empty());
    EXPECT_EQ (reading.chordName, matches.empty() ? "" : matches[0].name);
    EXPECT_EQ (reading.chordRoot, matches.empty() ? -1 : matches[0].root);
    // Only the first two matches are kept in a reading. Caug also matches Eaug and G#aug, and the
    // last of these is dropped.
    EXPECT_EQ (reading.altChordName, matches.size() < 2 ? "" : matches[1].name);
}
} // namespace

TEST (BuildReading, Cases)
{
    for (const auto& testCase : readingCases)
    {
        SCOPED_TRACE (testCase.name);
        const auto reading = buildReading (testCase.chroma, testCase.dominantFrequency, testCase.forcedNote,
                                           testCase.lowestFrequency);
        expectReading (reading, testCase.expected, testCase.centsTolerance);
    }
}

// The frequency nearest f whose fractional note number is exactly the given half.
double frequencyAtHalf (double half)
{
    // The direct formula may miss the half by a rounding error, so it is only the starting point
    // of the search below.
    auto frequency = 440.0 * std::pow (2.0, (half - 69.0) / 12.0);

    for (int step = 0; step < 4096; ++step)
    {
        // The search needs an exact hit on this expression. The same formula with its operations
        // in another order could round differently and end on another frequency.
        const auto fractionalNote = 12.0 * std::log2 (frequency / 440.0) + 69.0;
        if (fractionalNote == half)
            return frequency;
        // Moves to the next representable double, up if the note came out too low and down if it
        // came out too high.
        frequency = std::nextafter (frequency, fractionalNote < half ? infinity : 0.0);
    }

    // 0.0 means that no frequency was found within the step limit; the loop over the half cases
    // asserts against it before using the value.
    return 0.0;
}

TEST (BuildReading, HalvesRoundAwayFromZero)
{
    struct HalfCase
    {
        double half;
        const char* noteName;
        std::int32_t midiNote;
        double cents;
    };

    // 60.5 rounds up to 61, which leaves (60.5 - 61) * 100 = -50 cents. -0.5 rounds away from zero
    // to -1, which leaves +50 cents; as that note is below 0, the name falls back to the class of
    // the chroma, C, with no octave.
    constexpr HalfCase cases[] {
        { 60.5, "C#4", 61, -50.0 },
        { 59.5, "C4", 60, -50.0 },
        { -0.5, "C", -1, 50.0 },
    };

    for (const auto& halfCase : cases)
    {
        SCOPED_TRACE (halfCase.half);
        const auto frequency = frequencyAtHalf (halfCase.half);
        ASSERT_GT (frequency, 0.0);

        const auto reading = buildReading (profileOf ({ { 0, 1.0 } }), frequency, -1, {});
        EXPECT_EQ (reading.noteName, halfCase.noteName);
        EXPECT_EQ (reading.midiNote, halfCase.midiNote);
        // Exact equality is possible here because the distance to the rounded note is exactly half
        // a semitone.
        EXPECT_EQ (reading.cents, halfCase.cents);
    }

    // B3 and C4 meet at 59.5: a bass there lies in octave 4.
    const auto chord = buildReading (onesOn ({ 0, 4, 7 }), 0.0, -1, profileOf ({ { 0, frequencyAtHalf (59.5) } }));
    EXPECT_EQ (chord.octave, 4);
    EXPECT_TRUE (chord.hasOctave);
}

TEST (BuildReading, CentsStayWithinHalfASemitone)
{
    // Each step is about 23.6 cents, so every semitone is sampled about four times and the samples
    // fall at changing distances from its centre. Starting at 20 Hz, near note 15, keeps all notes
    // above 0, which the % and / in the name check below rely on.
    for (double frequency = 20.0; frequency < 5000.0; frequency *= 1.0137)
    {
        const auto reading = buildReading (profileOf ({ { 0, 1.0 } }), frequency, -1, {});
        SCOPED_TRACE (frequency);
        EXPECT_GE (reading.cents, -50.0);
        EXPECT_LE (reading.cents, 50.0);
        EXPECT_NEAR (reading.cents, centsFrom (frequency, reading.midiNote), 1.0e-9);
        EXPECT_EQ (reading.noteName, sharpNames[(size_t) (reading.midiNote % 12)] + std::to_string (reading.midiNote / 12 - 1));
    }
}

TEST (ChordTable, EveryTemplateAtEveryRoot)
{
    // An assertion that stops the test, because the loop below indexes both tables with the same
    // row number. The order of the rows must agree as well, since it decides which name is
    // preferred.
    ASSERT_EQ (chordTemplates.size(), chordShapes.size());

    for (size_t row = 0; row < chordShapes.size(); ++row)
    {
        const auto& [suffix, semitones] = chordShapes[row];
        EXPECT_EQ (chordTemplates[row].suffix, suffix);
        // A template holds its intervals as a mask relative to the root, which is the mask of the
        // shape placed at root 0: the major shape gives 145.
        EXPECT_EQ (chordTemplates[row].intervals, maskOf (chordClasses (semitones, 0)));

        for (int root = 0; root < 12; ++root)
        {
            SCOPED_TRACE (sharpNames[(size_t) root] + suffix);
            const auto classes = chordClasses (semitones, root);
            const auto reading = buildReading (onesOn (classes), 0.0, -1, {});
            const auto ownName = sharpNames[(size_t) root] + suffix;
            // Holds at least the shape itself at this root, so there is a first match to look at
            // below.
            const auto matches = matchesFor (classes);

            expectChordNames (classes);

            // Where no earlier row or lower root claims the set, the shape names itself.
            if (matches[0].name == ownName)
                EXPECT_EQ (reading.chordRoot, root);
            else
                EXPECT_TRUE (reading.altChordName == ownName || matches.size() > 2);
        }
    }
}

// Here the expected names are written out instead of being derived from chordShapes. A wrong order
// of preference made in both chordShapes and chordTemplates would pass the comparisons between
// them, but fail here.
TEST (ChordTable, SharedShapesKeepTheTwoFirstNames)
{
    struct Overlap
    {
        std::set<int> classes;
        const char* chordName;
        std::int32_t chordRoot;
        const char* altChordName;
    };

    // In { 0, 3, 6, 10 }, m7b5 fits at root 0 and m6 at root 3, as 3 + { 0, 3, 7, 9 } wraps to {
    // 3, 6, 10, 0 }. The m7b5 row comes first and gives the chord name, and D#m6 becomes the
    // alternative.
    const std::vector<Overlap> overlaps {
        { { 0, 4, 7, 9 }, "Am7", 9, "C6" },
        { { 0, 2, 7 }, "Csus2", 0, "Gsus4" },
        { { 0, 3, 6, 10 }, "Cm7b5", 0, "D#m6" },
        { { 0, 4, 8 }, "Caug", 0, "Eaug" },
        { { 0, 3, 6, 9 }, "Cdim7", 0, "D#dim7" },
        { { 2, 5, 9, 0 }, "Dm7", 2, "F6" },
        { { 0, 4, 7 }, "C", 0, "" },
    };

    for (const auto& overlap : overlaps)
    {
        SCOPED_TRACE (overlap.chordName);
        const auto reading = buildReading (onesOn (overlap.classes), 0.0, -1, {});
        EXPECT_EQ (reading.chordName, overlap.chordName);
        EXPECT_EQ (reading.chordRoot, overlap.chordRoot);
        EXPECT_EQ (reading.altChordName, overlap.altChordName);
    }
}

TEST (ChordTable, EverySetOfThreeOrMoreClasses)
{
    // Twelve classes give 2^12 = 4096 possible sets, so the loop can visit all of them, including
    // the many that match no shape and must come back without a chord name.
    for (std::uint32_t mask = 0; mask < 4096; ++mask)
    {
        std::set<int> classes;
        for (int pc = 0; pc < 12; ++pc)
            if ((mask >> pc) & 1u)
                classes.insert (pc);

        // The smallest shapes have three classes. Smaller sets are covered by the table of
        // readings, where a single class has a note name.
        if (classes.size() < 3)
            continue;

        SCOPED_TRACE (mask);
        expectChordNames (classes);
    }
}

TEST (PitchClassName, AnyInteger)
{
    // Integers outside 0 to 11 wrap in both directions, so -13 and -1 are both B. The two ends of
    // the 32-bit range are included because a method that first shifts or negates the number could
    // overflow there.
    const std::vector<std::pair<std::int32_t, std::string>> cases {
        { 0, "C" },   { 1, "C#" },   { 2, "D" },    { 3, "D#" },   { 4, "E" },    { 5, "F" },
        { 6, "F#" },  { 7, "G" },    { 8, "G#" },   { 9, "A" },    { 10, "A#" },  { 11, "B" },
        { -1, "B" },  { -13, "B" },  { 12, "C" },   { -12, "C" },  { 61, "C#" },  { -11, "C#" },
        { 127, "G" }, { 1200, "C" }, { std::numeric_limits<std::int32_t>::max(), "G" },
        { std::numeric_limits<std::int32_t>::min(), "E" },
    };

    for (const auto& [n, name] : cases)
        EXPECT_EQ (pitchClassName (n), name) << "n = " << n;
}
