/*
 * Turns the processor's latest results into a display state 30 times a second and repaints only
 * when that state differs from the one last painted. The timer callback does nearly all the work:
 * it picks texts, keeps a fading copy of the previous note, and runs the level meter and the reset
 * flash. Child components lie over the drawn face to supply clicks, hover and tooltips, while
 * paint() draws the state itself. The counters advance per callback, so durations depend on the
 * timer rate.
 */
#include "TunerEditor.h"

#include "KeyEstimate.h"
#include "NoteNumber.h"
#include "TunerView/Face.h"
#include "TunerView/Layout.h"
#include "TunerView/Palette.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
constexpr int ticksPerSecond = 30;

// Ten ticks at 30 per second, so about three polls a second.
constexpr int settingsPollPeriod = 10;
constexpr int stallLimit = 6;
constexpr int stabilityTicks = 4;
constexpr int holdTicks = 18;
constexpr float fadeTicks = 45.0f;
constexpr double ambiguityMargin = 0.08;
constexpr float meterFloorDb = -60.0f;
// A full meter takes 20 ticks, about two thirds of a second, to empty.
constexpr float meterFallPerTick = 0.05f;
constexpr float flashFallPerTick = 0.1f;

// By default middle C, in octave 4, is named C3, as most hosts name it.
juce::String octaveText (std::int32_t octave, bool middleCIsC4)
{
    return juce::String (middleCIsC4 ? octave : octave - 1);
}

// The sign comes from the value before rounding and the number from its size, so -7.4 reads "-7
// CENTS".
juce::String centsText (double cents)
{
    return juce::String (cents > 0.0 ? "+" : "-") + juce::String (juce::roundToInt (std::abs (cents))) + " CENTS";
}

// A runner-up name takes precedence over the source text, so an ambiguous chord reads "ALSO ..."
// in MIDI mode too. The default case is reached with three or more classes that match no template.
juce::String chordStatusOf (const Reading& reading, bool midiMode)
{
    if (! reading.chordName.empty())
    {
        if (! reading.altChordName.empty())
            return "ALSO " + juce::String (reading.altChordName);

        return midiMode ? "MIDI CHORD" : "ESTIMATE";
    }

    switch (reading.pitchClassCount)
    {
        case 0:  return "NO INPUT";
        case 1:  return "SINGLE NOTE";
        case 2:  return "TWO NOTES";
        default: return "NO MATCH";
    }
}
} // namespace

TunerEditor::TunerEditor (TunerProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      tunerProcessor (owner)
{
    // Read before the first timerCallback() below, so that the first state already follows the
    // stored octave naming.
    settings.pollForChange();

    resources = TunerView::loadResources();

    resetCell.setTooltip ("Clear the key history and start a fresh passage");
    audioHint.setTooltip ("Lit while the Tuner is reading the audio on this track");
    midiHint.setTooltip ("Lit while the Tuner is reading MIDI notes routed into it. MIDI takes over automatically when notes arrive");
    aboutCell.setTooltip ("Octave naming, updates and support");

    aboutCell.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    aboutCell.setMouseClickGrabsKeyboardFocus (false);

    aboutCell.onClick = [this] { aboutClicked(); };
    resetCell.onClick = [this] { resetClicked(); };

    addAndMakeVisible (resetCell);
    addAndMakeVisible (audioHint);
    addAndMakeVisible (midiHint);
    addAndMakeVisible (aboutCell);

    // Taken before the limits are set: fitting the empty editor into them stores the minimum width.
    const auto width = juce::jlimit (TunerProcessor::minEditorWidth, TunerProcessor::maxEditorWidth, (int) tunerProcessor.editorWidth.load());

    setResizable (true, true);
    setResizeLimits (TunerProcessor::minEditorWidth, TunerView::faceHeightFor (TunerProcessor::minEditorWidth),
                     TunerProcessor::maxEditorWidth, TunerView::faceHeightFor (TunerProcessor::maxEditorWidth));
    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio (TunerView::aspectRatio);

    // Setting the size leads to resized(), which places the children and stores the width, so the
    // children have to be added before this.
    setSize (width, TunerView::faceHeightFor (width));

    // One tick by hand fills the state at once instead of leaving it blank until the timer first
    // fires.
    timerCallback();
    startTimerHz (ticksPerSecond);
}

TunerEditor::~TunerEditor() = default;

void TunerEditor::paint (juce::Graphics& g)
{
    // A hover or press can cause a repaint between two ticks, so the pointer state is refreshed
    // here as well.
    updatePointerStates();
    TunerView::drawAtWidth (g, getWidth(), currentState, resources);
    // Records what is on screen, for timerCallback() to compare against.
    paintedState = currentState;
}

void TunerEditor::resized()
{
    // The areas are given in face units at a width of faceWidth. One factor serves both axes
    // because the aspect ratio is fixed.
    const auto scale = (float) getWidth() / TunerView::faceWidth;

    const std::array<std::pair<juce::Component*, juce::Rectangle<float>>, 4> children { {
        { &resetCell, TunerView::resetCellArea },
        { &audioHint, TunerView::audioLampArea },
        { &midiHint, TunerView::midiLampArea },
        { &aboutCell, TunerView::aboutCellArea },
    } };

    for (const auto& [child, area] : children)
        child->setBounds (juce::roundToInt (area.getX() * scale),
                          juce::roundToInt (area.getY() * scale),
                          juce::roundToInt (area.getWidth() * scale),
                          juce::roundToInt (area.getHeight() * scale));

    // Kept in the processor, which outlives the editor, so the next editor opens at this width.
    tunerProcessor.editorWidth.store (getWidth());
}

void TunerEditor::updatePointerStates()
{
    currentState.hoveredCell = resetCell.isOver() ? TunerView::resetCell : (aboutCell.isOver() ? TunerView::aboutCell : TunerView::noCell);
    currentState.pressedCell = resetCell.isDown() ? TunerView::resetCell : (aboutCell.isDown() ? TunerView::aboutCell : TunerView::noCell);
}

void TunerEditor::resetClicked()
{
    tunerProcessor.resetAnalysis();
    // The timerCallback() call below already takes one step off, so the first flash level shown is
    // 0.9.
    resetFlash = 1.0f;
    heldNoteText.clear();
    timerCallback();
}

void TunerEditor::aboutClicked()
{
    if (optionsWindow != nullptr && optionsWindow->isVisible())
    {
        optionsWindow->toFront (true);
        return;
    }

    // A closed window is never shown again: a fresh one opens centred, without an old message.
    optionsWindow.reset (new OptionsWindow (getTopLevelComponent(),
                                            TunerView::mint,
                                            "Version " JucePlugin_VersionString,
                                            [this] { octaveNamingChanged(); }));
}

void TunerEditor::octaveNamingChanged()
{
    // Re-read at once rather than at the next poll, so the face follows the choice without delay.
    settings.known = false;
    settings.pollForChange();
    timerCallback();
}

// Rebuilds the whole display state from the processor's fields. Calls from the constructor,
// resetClicked() and octaveNamingChanged() count as ticks too, so each of them also moves the
// fades, the meter and the poll counter on by one step.
void TunerEditor::timerCallback()
{
    const auto& reading = tunerProcessor.displayReading;
    const auto key = tunerProcessor.keyEstimate;
    const auto midiHold = tunerProcessor.midiHoldTicks;
    const auto stalled = tunerProcessor.stalledTicks;
    const auto midiMode = midiHold > 0;
    auto& state = currentState;

    state.midiActive = midiMode;

    if (++settingsPollTicks >= settingsPollPeriod)
    {
        settingsPollTicks = 0;
        settings.pollForChange();
    }
    const auto c4 = settings.middleCIsC4 != 0;

    // This is the reading's own name, such as "A4", and serves to detect changes. The displayed
    // octave is worked out separately, so switching the octave naming does not look like a new
    // note.
    const juce::String name (reading.noteName);

    // With a note number, the name and octave are shown as separate texts; without one, the name
    // is a bare pitch class or empty.
    if (reading.midiNote >= 0)
    {
        state.noteName = juce::String (pitchClassName (reading.midiNote));
        state.octaveText = octaveText (reading.octave, c4);
        state.octave = reading.octave;
    }
    else
    {
        state.noteName = name;
        state.octaveText.clear();
        state.octave = 0;
    }

    // The same 440 Hz pitch gets the label that fits the chosen naming.
    state.referenceLabel = c4 ? "A4 440 Hz" : "A3 440 Hz";
    state.audioNote = ! midiMode && name.isNotEmpty();
    state.cents = reading.cents;

    // The order of the tests matters: an empty name is settled first, and MIDI notes never reach
    // the tuning texts.
    if (name.isEmpty())
        state.noteStatus = reading.pitchClassCount > 1 ? "POLYPHONIC" : "NO INPUT";
    else if (midiMode)
        state.noteStatus = "MIDI NOTE";
    else if (std::abs (reading.cents) < TunerView::inTuneCents)
        state.noteStatus = "IN TUNE";
    else
        state.noteStatus = centsText (reading.cents);

    if (name != lastNoteText)
    {
        // Only a note that lasted is worth holding. The count is 0 on the tick a note appears, so
        // reaching 4 takes five ticks in a row with the same name; brief flickers leave the held
        // note alone.
        if (lastNoteText.isNotEmpty() && stableTicks >= stabilityTicks)
        {
            heldNoteText = lastNoteText;
            heldNoteNumber = lastNoteNumber;
            heldTicks = 0;
        }

        // Updated only after the old values were copied to the held note above.
        lastNoteText = name;
        lastNoteNumber = reading.midiNote;
        stableTicks = 0;
    }
    else
    {
        ++stableTicks;
    }

    // A held note that sounds again is now the current note, so it must not also be shown as the
    // previous one.
    if (heldNoteText == name)
        heldNoteText.clear();

    auto fade = 0.0f;
    if (heldNoteText.isNotEmpty())
    {
        ++heldTicks;
        // The first 18 ticks give 1.0, tick 19 gives about 0.98, and tick 63 reaches 0, which
        // clears the held note.
        fade = heldTicks <= holdTicks ? 1.0f : 1.0f - (float) (heldTicks - holdTicks) / fadeTicks;

        if (fade <= 0.0f)
        {
            heldNoteText.clear();
            fade = 0.0f;
        }
    }

    // The octave text is rebuilt from the number on each tick, so a held note also follows a
    // change of octave naming.
    if (heldNoteText.isNotEmpty() && heldNoteNumber >= 0)
    {
        state.heldName = juce::String (pitchClassName (heldNoteNumber));
        state.heldOctave = octaveOf (heldNoteNumber);
        state.heldOctaveText = octaveText (state.heldOctave, c4);
    }
    else
    {
        state.heldName = heldNoteText;
        state.heldOctaveText.clear();
        state.heldOctave = 0;
    }
    state.heldFade = fade;

    state.pitchClassMask = (int) reading.pitchClassMask;
    state.chordRoot = reading.chordRoot;
    state.readingHasOctave = reading.hasOctave;
    state.readingOctave = reading.octave;
    state.chordName = juce::String (reading.chordName);
    state.chordStatus = chordStatusOf (reading, midiMode);

    if (key.valid)
    {
        state.keyName = juce::String (keyName (key.best));
        state.keyAlso = "ALSO " + juce::String (keyName (key.second));
        // A lead of less than 0.08 over the second key counts as ambiguous.
        state.keyQualifier = key.margin < ambiguityMargin ? "AMBIGUOUS" : "HELD";
    }
    else
    {
        state.keyName.clear();
        state.keyAlso = "PLAY A PASSAGE";
        state.keyQualifier.clear();
    }

    // An overflow is reported ahead of every other input status, even while the input is stalled.
    const auto overflow = tunerProcessor.overflowTicks;
    state.overflow = overflow > 0;
    state.inputActive = stalled < stallLimit;
    if (overflow > 0)
        state.inputStatus = "OVERFLOW";
    else if (stalled < stallLimit)
        state.inputStatus = midiMode ? "MIDI IN" : "LISTENING";
    else
        state.inputStatus = "WAITING";

    // Taken on every tick, also while stalled, so the audio thread's next raise starts from 0.
    const auto peak = tunerProcessor.inputPeak.exchange (0.0f);
    auto target = 0.0f;
    if (stalled < stallLimit)
    {
        // Zero is kept away from log10, and levels under -60 dB are raised to it. A peak of 0.1 is
        // -20 dB, which the next line maps to 40 / 60, about 0.67; a peak of 1.0 maps to 1.
        const auto db = juce::jmax (meterFloorDb, peak > 0.0f ? 20.0f * std::log10 (peak) : meterFloorDb);
        target = (db - meterFloorDb) / -meterFloorDb;

        // An infinite sample would leave the meter at infinity, where it could never fall.
        if (! std::isfinite (target))
            target = 1.0f;
    }
    // Rises at once to a louder level but falls by at most 0.05 per tick. As the target is never
    // negative, neither is the meter.
    meterLevel = juce::jmax (meterLevel - meterFallPerTick, target);
    state.meterLevel = meterLevel;

    resetFlash = juce::jmax (resetFlash - flashFallPerTick, 0.0f);
    state.resetFlash = resetFlash;

    // Refreshed before the comparison, so that a change of hover or press alone is enough to
    // trigger a repaint.
    updatePointerStates();

    // Comparing with the painted state, not the previous tick's, keeps asking for a repaint until
    // paint() has drawn the change.
    if (state != paintedState)
        repaint();
}
