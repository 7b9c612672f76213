/*
 * Checks the arithmetic that turns a note number into a pitch class and an octave, over ordinary
 * notes, negative notes and both ends of the 32-bit range.
 */
#include "NoteNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
constexpr auto highest = std::numeric_limits<std::int32_t>::max();
} // namespace

TEST (NoteNumber, PitchClassOfAnyNote)
{
    struct Case
    {
        std::int32_t note, pitchClass;
    };
    // Negative notes wrap upwards into 0 to 11: -13 gives 11, where the plain % operator would
    // give -1.
    constexpr Case cases[] {
        { 0, 0 },   { 1, 1 },     { 4, 4 },     { 11, 11 },       { 12, 0 },
        { 60, 0 },  { 61, 1 },    { 69, 9 },    { 127, 7 },       { 1200, 0 },
        { -1, 11 }, { -11, 1 },   { -12, 0 },   { -13, 11 },      { -24, 0 },
        { -12876, 0 },            { highest, 7 }, { highest - 1, 6 }, { lowest, 4 }, { lowest + 1, 5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pitchClassOf (c.note), c.pitchClass) << "note " << c.note;
}

TEST (NoteNumber, OctaveDividesTowardZero)
{
    struct Case
    {
        std::int32_t note, octave;
    };
    // The octave is note / 12 - 1 with C++ integer division, so -11 gives 0 - 1 = -1 and shares
    // its octave with note 0, while -12 gives -2.
    constexpr Case cases[] {
        { 0, -1 },  { 11, -1 },  { 12, 0 },   { 23, 0 },   { 59, 3 },
        { 60, 4 },  { 69, 4 },   { 71, 4 },   { 72, 5 },   { 127, 9 },
        { -1, -1 }, { -11, -1 }, { -12, -2 }, { -13, -2 }, { -23, -2 },
        { -24, -3 }, { -12876, -1074 }, { highest, 178956969 }, { lowest, -178956971 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (octaveOf (c.note), c.octave) << "note " << c.note;
}
