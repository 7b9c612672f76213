// Writes PNGs of typical tuner faces, for looking at the drawing: tuner_face_gallery FOLDER
#include "TunerView/Face.h"
#include "TunerView/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

namespace
{
// One picture of the gallery: the stem of its file name and the function that fills the state to
// draw. main appends the width and .png to the stem, so "empty" becomes empty-600.png and
// empty-1200.png. Stems must differ, or a later face replaces an earlier one.
struct Face
{
    const char* fileName;
    // Receives a freshly constructed DisplayState, so a face sets just the fields that should
    // differ from the defaults.
    std::function<void (TunerView::DisplayState&)> setUp;
};

// Common base for faces with live audio input. Call it first and override afterwards, since it
// writes keyAlso, which keyRunnerUp and "long-names" then replace.
void listening (TunerView::DisplayState& s)
{
    s.inputStatus = "LISTENING";
    s.inputActive = true;
    s.keyAlso = "PLAY A PASSAGE";
}

// A named function rather than a lambda because two entries share it, one adding a hovered cell
// and one using it as it stands.
void keyRunnerUp (TunerView::DisplayState& s)
{
    listening (s);
    s.noteStatus = "POLYPHONIC";
    s.chordName = "Am";
    s.chordStatus = "ESTIMATE";
    // Bit n stands for the pitch class n semitones above C. A is 9, C is 0 and E is 4, so A minor
    // gives 512 + 1 + 16 = 529. chordRoot uses the same numbering.
    s.pitchClassMask = (1 << 9) | (1 << 0) | (1 << 4);
    s.chordRoot = 9;
    s.keyName = "A minor";
    s.keyAlso = "ALSO C major";
    s.keyQualifier = "HELD";
    s.meterLevel = 0.66f;
}

const Face faces[] {
    { "empty", [] (TunerView::DisplayState& s)
      {
          s.noteStatus = "NO INPUT";
          s.chordStatus = "NO INPUT";
          s.keyAlso = "PLAY A PASSAGE";
          s.inputStatus = "WAITING";
      } },
    { "in-tune-a4", [] (TunerView::DisplayState& s)
      {
          listening (s);
          s.noteName = "A";
          // The text is one lower than the numeric octave in each entry that sets both, here "3"
          // against 4. Keep the pair in step when changing either.
          s.octaveText = "3";
          s.octave = 4;
          s.audioNote = true;
          s.cents = -0.8;
          s.noteStatus = "IN TUNE";
          s.chordStatus = "SINGLE NOTE";
          s.pitchClassMask = 1 << 9;
          // Zero would mean C in this numbering, so a negative value stands for no root.
          s.chordRoot = -1;
          s.readingHasOctave = true;
          s.readingOctave = 4;
          s.meterLevel = 0.72f;
      } },
    { "sharp-with-held", [] (TunerView::DisplayState& s)
      {
          listening (s);
          s.noteName = "F#";
          s.octaveText = "2";
          s.octave = 3;
          s.audioNote = true;
          s.cents = 17.4;
          // Status texts are typed by hand and not derived from cents, so 17.4 has to be matched
          // here as +17.
          s.noteStatus = "+17 CENTS";
          s.heldName = "E";
          s.heldOctaveText = "2";
          s.heldOctave = 3;
          s.heldFade = 1.0f;
          s.chordStatus = "SINGLE NOTE";
          s.pitchClassMask = 1 << 6;
          s.readingHasOctave = true;
          s.readingOctave = 3;
          s.meterLevel = 0.84f;
      } },
    { "chord-keyboard", [] (TunerView::DisplayState& s)
      {
          listening (s);
          s.noteStatus = "POLYPHONIC";
          s.chordName = "Cmaj7";
          s.chordStatus = "ALSO Em/C";
          // C, E, G and B: 1 + 16 + 128 + 2048 = 2193.
          s.pitchClassMask = (1 << 0) | (1 << 4) | (1 << 7) | (1 << 11);
          s.chordRoot = 0;
          s.readingHasOctave = true;
          s.readingOctave = 3;
          s.meterLevel = 0.9f;
      } },
    { "key-runner-up", [] (TunerView::DisplayState& s)
      {
          keyRunnerUp (s);
          s.hoveredCell = TunerView::aboutCell;
      } },
    // docs/face.png is this one at 1200 px: nothing under the pointer.
    { "key-runner-up-at-rest", keyRunnerUp },
    { "long-names", [] (TunerView::DisplayState& s)
      {
          listening (s);
          s.noteStatus = "POLYPHONIC";
          s.chordName = "C#m7b5";
          s.chordStatus = "ALSO E6/C#";
          // C#, E, G and B: 2 + 16 + 128 + 2048 = 2194, with the root at bit 1.
          s.pitchClassMask = (1 << 1) | (1 << 4) | (1 << 7) | (1 << 11);
          s.chordRoot = 1;
          s.keyName = "G# / Ab minor";
          s.keyAlso = "ALSO B major";
          s.keyQualifier = "AMBIGUOUS";
          s.meterLevel = 0.5f;
      } },
    { "overflow", [] (TunerView::DisplayState& s)
      {
          // This face does not start from listening(), so it sets the input fields and the keyAlso
          // prompt itself.
          s.inputStatus = "OVERFLOW";
          s.inputActive = true;
          s.overflow = true;
          s.noteName = "D";
          s.octaveText = "4";
          s.octave = 5;
          s.audioNote = true;
          s.cents = -33.0;
          s.noteStatus = "-33 CENTS";
          s.chordStatus = "SINGLE NOTE";
          s.pitchClassMask = 1 << 2;
          s.readingHasOctave = true;
          s.readingOctave = 5;
          s.keyAlso = "PLAY A PASSAGE";
          s.meterLevel = 1.0f;
          s.resetFlash = 0.6f;
      } },
    { "midi", [] (TunerView::DisplayState& s)
      {
          s.inputStatus = "MIDI IN";
          s.inputActive = true;
          s.midiActive = true;
          s.noteStatus = "POLYPHONIC";
          s.chordName = "G7";
          s.chordStatus = "MIDI CHORD";
          s.pitchClassMask = (1 << 7) | (1 << 11) | (1 << 2) | (1 << 5);
          s.chordRoot = 7;
          s.readingHasOctave = true;
          s.readingOctave = 2;
          s.keyName = "C major";
          s.keyAlso = "ALSO A minor";
          s.keyQualifier = "HELD";
          s.heldName = "G";
          s.heldOctaveText = "1";
          s.heldOctave = 2;
          s.heldFade = 0.5f;
          // The same cell is both pressed and hovered, as when a mouse button is held down over
          // it.
          s.pressedCell = TunerView::resetCell;
          s.hoveredCell = TunerView::resetCell;
      } },
};
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means the folder or a picture could not be written.
    if (argc != 2)
    {
        std::cerr << "usage: tuner_face_gallery FOLDER\n";
        return 2;
    }

    // Declared before the resources and images so that it is destroyed after them, keeping JUCE
    // initialised for as long as they exist.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; an absolute path is used as
    // given.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // A folder that already exists counts as success, so the tool can be run repeatedly on the
    // same one.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto resources = TunerView::loadResources();

    for (const auto& face : faces)
    {
        // A new state for each face keeps fields set by one from showing up in the next. Both
        // widths draw the same state.
        TunerView::DisplayState state;
        face.setUp (state);

        for (const auto width : { 600, 1200 })
        {
            // The image starts cleared to transparent, and its height follows from the width. The
            // software type keeps the pixels in ordinary memory on every platform.
            juce::Image image (juce::Image::ARGB, width, TunerView::faceHeightFor (width), true, juce::SoftwareImageType());
            {
                // The inner scope ends the Graphics context before the image is encoded, so all
                // drawing is finished by then.
                juce::Graphics g (image);
                TunerView::drawAtWidth (g, width, state, resources);
            }

            const auto file = folder.getChildFile (juce::String (face.fileName) + "-" + juce::String (width) + ".png");
            // FileOutputStream appends to an existing file. Without the delete, a second run would
            // leave the old PNG at the front and its data would still be what viewers show.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            // The open check comes first, so nothing is encoded into a stream that failed.
            // Pictures written before a failure stay in the folder.
            if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
        }
    }

    return 0;
}
