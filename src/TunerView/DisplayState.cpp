/*
 * Compares two display records field by field, so that a caller can tell whether anything on the
 * face would look different. Every field of the record takes part: a new one has to be added here
 * too, or a change in it alone would go unnoticed.
 */
#include "DisplayState.h"

namespace TunerView
{
// The exact comparison of cents, fades and levels is intended, and this compiler warning would
// flag each of them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")

bool DisplayState::operator== (const DisplayState& other) const
{
    return noteName == other.noteName
        && octaveText == other.octaveText
        && octave == other.octave
        && audioNote == other.audioNote
        && cents == other.cents
        && noteStatus == other.noteStatus
        && heldName == other.heldName
        && heldOctaveText == other.heldOctaveText
        && heldOctave == other.heldOctave
        && heldFade == other.heldFade
        && chordName == other.chordName
        && chordStatus == other.chordStatus
        && pitchClassMask == other.pitchClassMask
        && chordRoot == other.chordRoot
        && readingHasOctave == other.readingHasOctave
        && readingOctave == other.readingOctave
        && keyName == other.keyName
        && keyAlso == other.keyAlso
        && keyQualifier == other.keyQualifier
        && inputStatus == other.inputStatus
        && inputActive == other.inputActive
        && overflow == other.overflow
        && midiActive == other.midiActive
        && meterLevel == other.meterLevel
        && resetFlash == other.resetFlash
        && hoveredCell == other.hoveredCell
        && pressedCell == other.pressedCell
        && referenceLabel == other.referenceLabel;
}

// Ends the exception here, so the warning applies again to code after it.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace TunerView
