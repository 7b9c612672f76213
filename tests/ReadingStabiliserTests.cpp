/*
 * Checks how a stream of readings is steadied before it is shown: a reading with a new signature
 * has to arrive twice in a row, while one that matches the shown signature, or an empty one, takes
 * effect at once. The inputs are real readings made by buildReading, kept as constants that the
 * step tables point to. Each table row plays its steps on one stabiliser and compares the shown
 * reading and the pending count after each step. Signatures, the starting state and reset have
 * tests of their own.
 */
#include "ReadingStabiliser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Profile = std::array<double, 12>;

Profile onesOn (std::initializer_list<int> pitchClasses)
{
    Profile profile {};
    for (const auto pitchClass : pitchClasses)
        profile[(size_t) pitchClass] = 1.0;
    return profile;
}

// A single sounding class heard at the given frequency.
Reading noteAt (int pitchClass, double frequency)
{
    // -1 and the empty profile stand for no forced note and no bass, so the octave can come only
    // from the frequency. A frequency of 0 therefore leaves the bare class name.
    return buildReading (onesOn ({ pitchClass }), frequency, -1, {});
}

double detuned (double frequency, double cents)
{
    // 1200 cents make an octave, so 3 cents above 440 Hz is about 440.76 Hz.
    return frequency * std::pow (2.0, cents / 1200.0);
}

// a4Sharp and a4Flat are the same note with different cents, so they share a signature; a3 shares
// only the pitch class and counts as a different reading.
const Reading a4Sharp = noteAt (9, detuned (440.0, 3.0));
const Reading a4Flat = noteAt (9, detuned (440.0, -5.0));
const Reading a3 = noteAt (9, 220.0);
const Reading b4 = noteAt (11, 493.88);
const Reading c5 = noteAt (0, 523.25);
const Reading bareA = noteAt (9, 0.0);
// Both chords have the mask 1 + 16 + 128 = 145 and differ only in octave: 3 from note 48, 4 from
// note 60.
const Reading cMajorFromC3 = buildReading (onesOn ({ 0, 4, 7 }), 0.0, 48, {});
const Reading cMajorFromC4 = buildReading (onesOn ({ 0, 4, 7 }), 0.0, 60, {});
const Reading empty {};

bool sameReading (const Reading& a, const Reading& b)
{
    // Cents are compared exactly, because the shown reading should equal the one passed in, with
    // nothing recomputed. A field added to Reading has to be added here too, or a difference in it
    // goes unnoticed.
    return a.noteName == b.noteName && a.chordName == b.chordName && a.altChordName == b.altChordName
        && a.cents == b.cents && a.pitchClassCount == b.pitchClassCount && a.pitchClassMask == b.pitchClassMask
        && a.chordRoot == b.chordRoot && a.octave == b.octave && a.hasOctave == b.hasOctave
        && a.midiNote == b.midiNote;
}

struct Step
{
    const Reading* input; // nullptr: reset instead of an update
    const Reading* shown;
    // Sightings of a candidate that is not shown yet. It is back at 0 as soon as the candidate is
    // shown or dropped.
    std::int32_t pendingCount;
};

struct SequenceCase
{
    std::string name;
    std::vector<Step> steps;
};

// Sightings must be consecutive. With A4 shown, the inputs B4, C5, B4 each leave the count at 1
// and A4 on display, because a different candidate starts the count again; only the next B4 is a
// second sighting in a row and replaces A4.
const std::vector<SequenceCase> sequenceCases {
    { "a new reading needs two sightings",
      { { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 } } },
    { "the shown note follows its cents at once",
      { { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 }, { &a4Flat, &a4Flat, 0 } } },
    { "another octave is another note",
      { { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 }, { &a3, &a4Sharp, 1 }, { &a3, &a3, 0 } } },
    { "a changing candidate starts again",
      { { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 }, { &b4, &a4Sharp, 1 }, { &c5, &a4Sharp, 1 },
        { &b4, &a4Sharp, 1 }, { &b4, &b4, 0 } } },
    { "the shown reading drops the candidate",
      { { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 }, { &b4, &a4Sharp, 1 }, { &a4Flat, &a4Flat, 0 },
        { &b4, &a4Flat, 1 } } },
    { "an empty reading clears at once",
      { { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 }, { &empty, &empty, 0 }, { &a4Sharp, &empty, 1 },
        { &a4Sharp, &a4Sharp, 0 } } },
    { "an empty reading drops a candidate",
      { { &a4Sharp, &empty, 1 }, { &empty, &empty, 0 }, { &a4Sharp, &empty, 1 } } },
    { "the same chord with another bass octave replaces it at once",
      { { &cMajorFromC3, &empty, 1 }, { &cMajorFromC3, &cMajorFromC3, 0 }, { &cMajorFromC4, &cMajorFromC4, 0 } } },
    { "a bare class name is not the note with its octave",
      { { &bareA, &empty, 1 }, { &bareA, &bareA, 0 }, { &a4Sharp, &bareA, 1 }, { &bareA, &bareA, 0 } } },
    { "reset between equal readings",
      { { &a4Sharp, &empty, 1 }, { nullptr, &empty, 0 }, { &a4Sharp, &empty, 1 }, { &a4Sharp, &a4Sharp, 0 },
        { nullptr, &empty, 0 }, { &a4Sharp, &empty, 1 } } },
};
} // namespace

TEST (ReadingSignature, NoteElseMask)
{
    const std::vector<std::pair<const Reading*, std::string>> cases {
        { &a4Sharp, "note:A4" },
        { &a3, "note:A3" },
        { &bareA, "note:A" },
        { &cMajorFromC3, "mask:145" },
        { &cMajorFromC4, "mask:145" },
        { &empty, "mask:0" },
    };

    for (const auto& [reading, signature] : cases)
        EXPECT_EQ (readingSignature (*reading), signature);

    // 129 is 1 + 128 for C and G; 2193 is 1 + 16 + 128 + 2048 for C, E, G and B. Sets with and
    // without a chord name are both identified by their mask.
    EXPECT_EQ (readingSignature (buildReading (onesOn ({ 0, 7 }), 0.0, -1, {})), "mask:129");
    EXPECT_EQ (readingSignature (buildReading (onesOn ({ 0, 4, 7, 11 }), 0.0, -1, {})), "mask:2193");
}

TEST (ReadingStabiliser, StartsEmpty)
{
    ReadingStabiliser stabiliser;
    EXPECT_TRUE (sameReading (stabiliser.current, empty));
    EXPECT_EQ (stabiliser.pendingCount, 0);
    EXPECT_TRUE (stabiliser.pendingSignature.empty());
}

TEST (ReadingStabiliser, Sequences)
{
    for (const auto& testCase : sequenceCases)
    {
        SCOPED_TRACE (testCase.name);
        ReadingStabiliser stabiliser;

        for (size_t i = 0; i < testCase.steps.size(); ++i)
        {
            SCOPED_TRACE ("step " + std::to_string (i + 1));
            const auto& step = testCase.steps[i];

            if (step.input == nullptr)
            {
                stabiliser.reset();
            }
            else
            {
                const auto& shown = stabiliser.update (*step.input);
                // The addresses are compared because update has to return the member itself, not a
                // copy.
                EXPECT_EQ (&shown, &stabiliser.current);
            }

            EXPECT_TRUE (sameReading (stabiliser.current, *step.shown))
                << "shows " << readingSignature (stabiliser.current) << ", expected " << readingSignature (*step.shown);
            EXPECT_EQ (stabiliser.pendingCount, step.pendingCount);
        }
    }
}

TEST (ReadingStabiliser, ResetEmptiesTheCandidate)
{
    ReadingStabiliser stabiliser;
    stabiliser.update (a4Sharp);
    stabiliser.update (a4Sharp);
    // A4 is on display by now, and B4 becomes a candidate with one sighting, so reset has both a
    // shown reading and a pending signature to clear.
    stabiliser.update (b4);
    stabiliser.reset();

    EXPECT_TRUE (sameReading (stabiliser.current, empty));
    EXPECT_TRUE (stabiliser.pendingSignature.empty());
    EXPECT_EQ (stabiliser.pendingCount, 0);
}
