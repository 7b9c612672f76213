/*
 * Checks that DisplayState behaves as a plain value that can be compared and copied. The tests pin
 * the defaults, then change one field at a time to show that == and != both notice it, and finally
 * cover not-a-number and assignment. Comparison is exact, with no tolerance for small numbers, so
 * code that keeps a copy of a record can use != to learn that something changed.
 */
#include "TunerView/DisplayState.h"
#include "TunerView/Layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using TunerView::DisplayState;

TEST (TunerViewDisplayState, DefaultShowsNothing)
{
    const DisplayState state;

    // Pointers let one loop check these texts in place. referenceLabel is left out because it has
    // a default text of its own.
    for (const auto* text : { &state.noteName, &state.octaveText, &state.noteStatus, &state.heldName, &state.heldOctaveText,
                              &state.chordName, &state.chordStatus, &state.keyName, &state.keyAlso, &state.keyQualifier,
                              &state.inputStatus })
        EXPECT_TRUE (text->isEmpty());

    EXPECT_EQ (state.referenceLabel, "A3 440 Hz");
    // -1 means no root, because 0 is a real pitch class: the table in the next test sets chordRoot
    // to 0 and expects a difference.
    EXPECT_EQ (state.chordRoot, -1);
    EXPECT_EQ (state.hoveredCell, TunerView::noCell);
    EXPECT_EQ (state.pressedCell, TunerView::noCell);
    EXPECT_EQ (state.octave, 0);
    EXPECT_EQ (state.heldOctave, 0);
    EXPECT_EQ (state.pitchClassMask, 0);
    EXPECT_EQ (state.readingOctave, 0);
    EXPECT_EQ (state.cents, 0.0);
    EXPECT_EQ (state.heldFade, 0.0f);
    EXPECT_EQ (state.meterLevel, 0.0f);
    EXPECT_EQ (state.resetFlash, 0.0f);
    EXPECT_FALSE (state.audioNote || state.readingHasOctave || state.inputActive || state.overflow || state.midiActive);

    EXPECT_TRUE (state == DisplayState());
    EXPECT_FALSE (state != DisplayState());
}

TEST (TunerViewDisplayState, AnyChangeOfAnyFieldMakesRecordsDiffer)
{
    struct Change
    {
        const char* field;
        std::function<void (DisplayState&)> apply;
    };
    // Tiny values such as 1.0e-12 cents or a fade of 0.0001 would slip through a comparison with a
    // tolerance. The last row changes only the letter case, so texts must compare
    // case-sensitively. A field that has no row here goes unchecked without any test failing, so a
    // new field needs a new row.
    const Change changes[] {
        { "noteName", [] (DisplayState& s) { s.noteName = "A"; } },
        { "octaveText", [] (DisplayState& s) { s.octaveText = "3"; } },
        { "octave", [] (DisplayState& s) { s.octave = 4; } },
        { "audioNote", [] (DisplayState& s) { s.audioNote = true; } },
        { "cents", [] (DisplayState& s) { s.cents = 1.0e-12; } },
        { "noteStatus", [] (DisplayState& s) { s.noteStatus = "IN TUNE"; } },
        { "heldName", [] (DisplayState& s) { s.heldName = "E"; } },
        { "heldOctaveText", [] (DisplayState& s) { s.heldOctaveText = "2"; } },
        { "heldOctave", [] (DisplayState& s) { s.heldOctave = -1; } },
        { "heldFade", [] (DisplayState& s) { s.heldFade = 0.0001f; } },
        { "chordName", [] (DisplayState& s) { s.chordName = "Am"; } },
        { "chordStatus", [] (DisplayState& s) { s.chordStatus = "ESTIMATE"; } },
        { "pitchClassMask", [] (DisplayState& s) { s.pitchClassMask = 1; } },
        { "chordRoot", [] (DisplayState& s) { s.chordRoot = 0; } },
        { "readingHasOctave", [] (DisplayState& s) { s.readingHasOctave = true; } },
        { "readingOctave", [] (DisplayState& s) { s.readingOctave = 3; } },
        { "keyName", [] (DisplayState& s) { s.keyName = "C major"; } },
        { "keyAlso", [] (DisplayState& s) { s.keyAlso = "PLAY A PASSAGE"; } },
        { "keyQualifier", [] (DisplayState& s) { s.keyQualifier = "HELD"; } },
        { "inputStatus", [] (DisplayState& s) { s.inputStatus = "WAITING"; } },
        { "inputActive", [] (DisplayState& s) { s.inputActive = true; } },
        { "overflow", [] (DisplayState& s) { s.overflow = true; } },
        { "midiActive", [] (DisplayState& s) { s.midiActive = true; } },
        { "meterLevel", [] (DisplayState& s) { s.meterLevel = 0.0001f; } },
        { "resetFlash", [] (DisplayState& s) { s.resetFlash = 0.9f; } },
        { "hoveredCell", [] (DisplayState& s) { s.hoveredCell = TunerView::resetCell; } },
        { "pressedCell", [] (DisplayState& s) { s.pressedCell = TunerView::aboutCell; } },
        { "referenceLabel", [] (DisplayState& s) { s.referenceLabel = "A4 440 Hz"; } },
        { "case of a text", [] (DisplayState& s) { s.referenceLabel = "a3 440 hz"; } },
    };

    for (const auto& change : changes)
    {
        // A fresh record for each row keeps the difference to a single field; changes that piled
        // up would hide a field that the comparison misses.
        DisplayState changed;
        change.apply (changed);
        EXPECT_FALSE (changed == DisplayState()) << change.field;
        EXPECT_FALSE (DisplayState() == changed) << change.field;
        EXPECT_TRUE (changed != DisplayState()) << change.field;

        // The copy must carry the changed field along, and this also rules out an == that is
        // simply false for changed records.
        const auto copy = changed;
        EXPECT_TRUE (copy == changed) << change.field;
    }
}

// Floating-point rules make NaN unequal to itself, so a record holding one differs even from its
// own exact copy.
TEST (TunerViewDisplayState, ANotANumberNeverEqualsItself)
{
    DisplayState state;
    state.cents = std::numeric_limits<double>::quiet_NaN();
    const auto copy = state;
    EXPECT_FALSE (copy == state);

    DisplayState level;
    level.meterLevel = std::numeric_limits<float>::quiet_NaN();
    // Comparing an object with itself rules out a shortcut that calls two records equal because
    // they share an address.
    EXPECT_TRUE (level != level);
}

TEST (TunerViewDisplayState, AssignmentCopiesEveryField)
{
    DisplayState source;
    source.noteName = "C#";
    source.cents = -12.25;
    source.pitchClassMask = 0xfff;
    source.keyQualifier = "AMBIGUOUS";
    source.pressedCell = TunerView::resetCell;
    source.referenceLabel = "A4 440 Hz";

    DisplayState painted;
    // The records must differ beforehand, or the equality after the assignment would prove
    // nothing.
    EXPECT_TRUE (painted != source);
    painted = source;
    EXPECT_TRUE (painted == source);

    // The copy has to own its text: a later change to the source must not reach it.
    source.noteName = "D";
    EXPECT_EQ (painted.noteName, "C#");
}
