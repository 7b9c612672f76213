#pragma once

#include "Layout.h"

#include <juce_core/juce_core.h>

namespace TunerView
{
// A sounding note less than this many cents off its tempered pitch, either way, reads as in tune.
inline constexpr double inTuneCents = 2.0;

// Everything the face shows at one moment. A default-built record shows nothing.
struct DisplayState
{
    juce::String noteName;
    juce::String octaveText;
    int octave = 0;
    bool audioNote = false;
    double cents = 0.0;
    juce::String noteStatus;
    juce::String heldName;
    juce::String heldOctaveText;
    int heldOctave = 0;
    float heldFade = 0.0f;
    juce::String chordName;
    juce::String chordStatus;
    int pitchClassMask = 0;
    int chordRoot = -1;
    bool readingHasOctave = false;
    int readingOctave = 0;
    juce::String keyName;
    juce::String keyAlso;
    juce::String keyQualifier;
    juce::String inputStatus;
    bool inputActive = false;
    bool overflow = false;
    bool midiActive = false;
    float meterLevel = 0.0f;
    float resetFlash = 0.0f;
    int hoveredCell = noCell;
    int pressedCell = noCell;
    juce::String referenceLabel { "A3 440 Hz" };

    // Exact: any change of a number, however small, counts, and a NaN never equals anything.
    bool operator== (const DisplayState& other) const;
    bool operator!= (const DisplayState& other) const { return ! operator== (other); }
};
} // namespace TunerView
