/*
 * Measures how long one full repaint of the tuner face takes at two widths. The resources and a
 * crowded display state are prepared once outside the timed loop, so each iteration pays only for
 * making a graphics context and drawing into the same off-screen image.
 */
#include "TunerView/Face.h"
#include "TunerView/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
// A busy face: every column filled, the held note fading, the meter high.
TunerView::DisplayState busyState()
{
    TunerView::DisplayState state;
    state.noteName = "F#";
    state.octaveText = "2";
    state.octave = 3;
    state.audioNote = true;
    state.cents = 17.4;
    state.noteStatus = "+17 CENTS";
    state.heldName = "E";
    state.heldOctaveText = "2";
    state.heldOctave = 3;
    state.heldFade = 0.8f;
    state.chordName = "F#m7b5";
    state.chordStatus = "ALSO Am6/F#";
    // One bit per pitch class, C being bit 0: bits 6, 9, 0 and 4 are F#, A, C and E, giving 64 +
    // 512 + 1 + 16 = 593.
    state.pitchClassMask = (1 << 6) | (1 << 9) | (1 << 0) | (1 << 4);
    state.chordRoot = 6;
    state.readingHasOctave = true;
    state.readingOctave = 3;
    state.keyName = "G# / Ab minor";
    state.keyAlso = "ALSO B major";
    state.keyQualifier = "AMBIGUOUS";
    state.inputStatus = "LISTENING";
    state.inputActive = true;
    state.meterLevel = 0.86f;
    state.resetFlash = 0.4f;
    state.hoveredCell = TunerView::aboutCell;
    return state;
}

void drawFace (benchmark::State& benchState)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto width = (int) benchState.range (0);
    const auto resources = TunerView::loadResources();
    const auto state = busyState();
    // The software image type keeps the pixels in main memory, so the CPU renderer is what gets
    // timed.
    juce::Image image (juce::Image::ARGB, width, TunerView::faceHeightFor (width), true, juce::SoftwareImageType());

    for (auto _ : benchState)
    {
        juce::Graphics g (image);
        TunerView::drawAtWidth (g, width, state, resources);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
} // namespace

BENCHMARK (drawFace)->Arg (600)->Arg (1200)->Unit (benchmark::kMillisecond);
