/*
 * Checks the texts, numbers and flags that a readout tick puts into the editor's display state.
 * Some tests write a reading, key estimate or counter straight into the processor and run the
 * readout alone; others play blocks and run the analysis tick first, because the readout shows
 * what the analysis last published. Ticks are run by hand, so the hold, fade, meter and poll
 * lengths can be counted exactly.
 */
#include "TestSignals.h"
#include "TunerEditorFixture.h"

#include <cmath>
#include <limits>

namespace
{
using namespace windowtest;

// An audio reading of one note, as the analysis publishes it.
Reading audioNoteReading (int midiNote, double cents)
{
    // Note 69 gives octave 69 / 12 - 1 = 4, the name "A4" and bit 9 of the mask. The octave number
    // counts note 60 as C4, whatever naming the readout's text uses.
    Reading reading;
    reading.midiNote = midiNote;
    reading.octave = midiNote / 12 - 1;
    reading.hasOctave = true;
    reading.noteName = pitchClassName (midiNote) + std::to_string (reading.octave);
    reading.cents = cents;
    reading.pitchClassCount = 1;
    reading.pitchClassMask = 1u << (midiNote % 12);
    return reading;
}

juce::MidiBuffer noteChange (int off, int on)
{
    // The off event comes one sample before the on event, so the notes do not overlap and the
    // analysis gets a change of note, not two notes.
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOff (1, off), 0);
    buffer.addEvent (juce::MidiMessage::noteOn (1, on, (juce::uint8) 90), 1);
    return buffer;
}

class Readout : public EditorFixture
{
protected:
    const TunerView::DisplayState& state() const { return editor->currentState; }

    // Publishes a reading as the analysis tick would, then runs the readout.
    const TunerView::DisplayState& show (const Reading& reading, int midiHoldTicks = 0)
    {
        // No analysis tick follows, so the readout sees exactly these values. A hold above zero
        // marks the reading as MIDI.
        processor->displayReading = reading;
        processor->midiHoldTicks = midiHoldTicks;
        readoutTick();
        return state();
    }

    // MIDI in one block, then both ticks; later ticks keep the notes held.
    void playNotes (const juce::MidiBuffer& midi, int ticks)
    {
        // The tick with the MIDI block counts as the first: five ticks are this one and four quiet
        // ones. The analysis has to run before the readout that shows its result.
        playSilence (midi);
        analysisTick();
        readoutTick();
        quietTicks (ticks - 1);
    }

    // One block whose loudest sample has this magnitude, then both ticks.
    void playPeak (float peak)
    {
        // The one loud sample is negative, so the level comes out right only if the peak is taken
        // by magnitude.
        std::vector<float> block ((std::size_t) samplesPerTick, 0.0f);
        block[100] = -peak;
        play (block);
        analysisTick();
        readoutTick();
    }
};
} // namespace

TEST_F (Readout, CentsTexts)
{
    openEditor();

    struct Case { double cents; const char* status; };
    // Less than 2 cents either way is IN TUNE, so 1.99 is and 2.0 is not. From there the text
    // rounds to the nearest integer with ties to even: 2.5 gives +2, 3.5 gives +4 and 49.5 gives
    // +50.
    constexpr Case cases[] {
        { 2.4, "+2 CENTS" }, { -2.6, "-3 CENTS" }, { 1.99, "IN TUNE" }, { -1.99, "IN TUNE" },
        { 2.0, "+2 CENTS" }, { -2.0, "-2 CENTS" }, { 2.5, "+2 CENTS" }, { 3.5, "+4 CENTS" },
        { -2.5, "-2 CENTS" }, { -3.5, "-4 CENTS" }, { 0.0, "IN TUNE" }, { 49.5, "+50 CENTS" },
        { -17.4, "-17 CENTS" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "cents " << c.cents);
        const auto& s = show (audioNoteReading (69, c.cents));
        EXPECT_EQ (s.noteStatus, c.status);
        EXPECT_EQ (s.noteName, "A");
        EXPECT_TRUE (s.audioNote);
        EXPECT_EQ (s.cents, c.cents);
    }
}

TEST_F (Readout, MidiNoteWhateverItsCents)
{
    openEditor();
    // From audio these cents would read +7 CENTS; a running MIDI hold leaves them out of the
    // status.
    const auto& s = show (audioNoteReading (69, 7.3), 40);
    EXPECT_EQ (s.noteStatus, "MIDI NOTE");
    EXPECT_FALSE (s.audioNote);
    EXPECT_TRUE (s.midiActive);
}

TEST_F (Readout, BareClassNameIsInTuneWithoutOctave)
{
    openEditor();

    Reading bare;
    bare.noteName = "A";
    bare.pitchClassCount = 1;
    bare.pitchClassMask = 1u << 9;
    // The first of five ticks on this name. The loop below adds the other four, which makes the
    // note long enough to be held when D replaces it.
    const auto& s = show (bare);
    EXPECT_EQ (s.noteName, "A");
    EXPECT_EQ (s.octaveText, "");
    EXPECT_EQ (s.octave, 0);
    EXPECT_EQ (s.noteStatus, "IN TUNE");
    EXPECT_TRUE (s.audioNote);

    // Held later, it keeps its bare name.
    for (int i = 0; i < 4; ++i)
        show (bare);
    const auto& afterChange = show (audioNoteReading (62, 0.0));
    EXPECT_EQ (afterChange.heldName, "A");
    EXPECT_EQ (afterChange.heldOctaveText, "");
    EXPECT_EQ (afterChange.heldOctave, 0);
}

TEST_F (Readout, OctaveNamingOfMiddleC)
{
    // With C3, or without a file, note 60 reads octave 3 and the 440 Hz reference is A3; with C4
    // they are 4 and A4. Lower-case "c4" is not accepted and gives the C3 naming. The octave
    // number stays 4 throughout.
    struct Case { const char* stored; const char* octave; const char* label; };
    constexpr Case cases[] {
        { nullptr, "3", "A3 440 Hz" }, { "C3", "3", "A3 440 Hz" }, { "C4", "4", "A4 440 Hz" },
        { "c4", "3", "A3 440 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "no settings file");
        TunerSettings::file().deleteFile();
        if (c.stored != nullptr)
            writeMiddleC (c.stored);

        processor = std::make_unique<TunerProcessor>();
        openEditor();

        // MIDI note 60, held for five ticks: the current note.
        playNotes (notesOn ({ 60 }), 5);
        EXPECT_EQ (state().noteName, "C");
        EXPECT_EQ (state().octaveText, c.octave);
        EXPECT_EQ (state().octave, 4);
        EXPECT_EQ (state().referenceLabel, c.label);
        EXPECT_EQ (state().noteStatus, "MIDI NOTE");
        EXPECT_EQ (state().inputStatus, "MIDI IN");

        // Then D: note 60 is the held note.
        playNotes (noteChange (60, 62), 1);
        EXPECT_EQ (state().noteName, "D");
        EXPECT_EQ (state().heldName, "C");
        EXPECT_EQ (state().heldOctaveText, c.octave);
        EXPECT_EQ (state().heldOctave, 4);

        // The next case replaces the processor, and the editor has to be gone before the processor
        // it belongs to.
        closeEditor();
    }
}

TEST_F (Readout, LowestNotesOctaveTexts)
{
    openEditor();

    // MIDI note 5 is in octave -1: "-2" under the C3 naming, for the current and the held note.
    playNotes (notesOn ({ 5 }), 5);
    EXPECT_EQ (state().noteName, "F");
    EXPECT_EQ (state().octaveText, "-2");
    EXPECT_EQ (state().octave, -1);

    playNotes (noteChange (5, 0), 1);
    EXPECT_EQ (state().noteName, "C");
    EXPECT_EQ (state().octaveText, "-2");
    EXPECT_EQ (state().heldName, "F");
    EXPECT_EQ (state().heldOctaveText, "-2");
    EXPECT_EQ (state().heldOctave, -1);
}

TEST_F (Readout, NoteNeedsFiveTicksToBeHeld)
{
    // Four ticks are one too few and five are enough, so the middle cases mark the limit.
    struct Case { int ticks; const char* held; };
    constexpr Case cases[] { { 1, "" }, { 4, "" }, { 5, "E" }, { 12, "E" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "E read on " << c.ticks << " ticks");
        processor = std::make_unique<TunerProcessor>();
        openEditor();

        playNotes (notesOn ({ 64 }), c.ticks);
        playNotes (noteChange (64, 67), 1);
        EXPECT_EQ (state().noteName, "G");
        EXPECT_EQ (state().heldName, c.held);
        EXPECT_EQ (state().heldFade, *c.held != 0 ? 1.0f : 0.0f);

        closeEditor();
    }
}

TEST_F (Readout, HeldNoteHoldsThenFadesThenGoes)
{
    openEditor();
    playNotes (notesOn ({ 64 }), 5);

    // The tick of the change is the held note's first.
    playNotes (noteChange (64, 67), 1);
    // Ticks 1 to 18 show the held note in full and 19 to 62 fade it. Tick 63 finds the place
    // empty, and 64 shows that it stays so.
    for (int heldTick = 1; heldTick <= 64; ++heldTick)
    {
        SCOPED_TRACE (testing::Message() << "held tick " << heldTick);
        // The note change above has already run held tick 1.
        if (heldTick > 1)
            quietTicks (1);

        if (heldTick <= 18)
        {
            EXPECT_EQ (state().heldFade, 1.0f);
            EXPECT_EQ (state().heldName, "E");
        }
        else if (heldTick < 63)
        {
            // 44/45 on the 19th tick down to 1/45 on the 62nd.
            EXPECT_NEAR (state().heldFade, (63.0 - heldTick) / 45.0, 1.0e-6);
            EXPECT_EQ (state().heldName, "E");
        }
        else
        {
            EXPECT_EQ (state().heldFade, 0.0f);
            EXPECT_EQ (state().heldName, "");
            EXPECT_EQ (state().heldOctaveText, "");
        }
    }
}

TEST_F (Readout, HeldNoteThatSoundsAgainLeavesTheHeldPlace)
{
    openEditor();
    playNotes (notesOn ({ 64 }), 5);
    playNotes (noteChange (64, 67), 1);
    ASSERT_EQ (state().heldName, "E");

    // E becomes the current note again and has to leave the held place at once, without a fade, or
    // it would show twice.
    playNotes (noteChange (67, 64), 1);
    EXPECT_EQ (state().noteName, "E");
    EXPECT_EQ (state().heldName, "");
    EXPECT_EQ (state().heldFade, 0.0f);

    // G was read only once, so it is not held either.
    quietTicks (3);
    EXPECT_EQ (state().heldName, "");
}

TEST_F (Readout, KeyTexts)
{
    openEditor();

    struct Case { bool valid; int tonic; bool minor; int secondTonic; bool secondMinor; double margin;
                  const char* name; const char* also; const char* qualifier; };
    // Tonics are pitch classes: 9 is A, 0 is C, and black keys such as 1 show both spellings. A
    // margin of 0.08 is enough for HELD, 0.0799 is not. Without a valid estimate the qualifier is
    // empty.
    constexpr Case cases[] {
        { true, 9, true, 0, false, 0.08, "A minor", "ALSO C major", "HELD" },
        { true, 9, true, 0, false, 0.0799, "A minor", "ALSO C major", "AMBIGUOUS" },
        { true, 1, false, 10, true, 0.3, "C# / Db major", "ALSO A# / Bb minor", "HELD" },
        { true, 8, false, 3, false, 0.0, "G# / Ab major", "ALSO D# / Eb major", "AMBIGUOUS" },
        { false, 0, false, 0, false, 0.0, "", "PLAY A PASSAGE", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The runner-up gets 0.9 less the margin, so the estimate agrees with itself: 0.9, 0.82
        // and 0.08 in the first case.
        processor->keyEstimate = { c.valid, { c.tonic, c.minor, 0.9 }, { c.secondTonic, c.secondMinor, 0.9 - c.margin }, c.margin };
        readoutTick();
        EXPECT_EQ (state().keyName, c.name);
        EXPECT_EQ (state().keyAlso, c.also);
        EXPECT_EQ (state().keyQualifier, c.qualifier);
    }
}

TEST_F (Readout, KeyOfAMidiPassage)
{
    openEditor();
    playNotes (notesOn ({ 57, 60, 64 }), 1);
    ASSERT_TRUE (processor->keyEstimate.valid);
    EXPECT_EQ (state().keyName, juce::String (keyName (processor->keyEstimate.best)));
    EXPECT_TRUE (state().keyAlso.startsWith ("ALSO "));
    EXPECT_TRUE (state().keyQualifier == "HELD" || state().keyQualifier == "AMBIGUOUS");
}

TEST_F (Readout, ChordStatusesFromPublishedReadings)
{
    openEditor();

    struct Case { const char* chord; const char* alt; int count; int midiHold; const char* status; const char* noteStatus; };
    // With a chord name, an alternative comes first, then MIDI CHORD while the hold runs, then
    // ESTIMATE, so Am7 with C6 reads ALSO C6 even at hold 12. Without a name the class count
    // decides, and from three up it is NO MATCH.
    constexpr Case cases[] {
        { "C", "", 3, 0, "ESTIMATE", "POLYPHONIC" },
        { "C", "", 3, 40, "MIDI CHORD", "POLYPHONIC" },
        { "Am7", "C6", 4, 0, "ALSO C6", "POLYPHONIC" },
        { "Am7", "C6", 4, 12, "ALSO C6", "POLYPHONIC" },
        { "", "", 0, 0, "NO INPUT", "NO INPUT" },
        { "", "", 1, 0, "SINGLE NOTE", "NO INPUT" },
        { "", "", 2, 0, "TWO NOTES", "POLYPHONIC" },
        { "", "", 3, 0, "NO MATCH", "POLYPHONIC" },
        { "", "", 5, 40, "NO MATCH", "POLYPHONIC" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.chord << " / " << c.alt << ", " << c.count << " classes, hold " << c.midiHold);
        // noteName stays empty, so the note status rests on the count, and a single class reads
        // SINGLE NOTE beside a note status of NO INPUT.
        Reading reading;
        reading.chordName = c.chord;
        reading.altChordName = c.alt;
        reading.pitchClassCount = c.count;
        const auto& s = show (reading, c.midiHold);
        EXPECT_EQ (s.chordName, c.chord);
        EXPECT_EQ (s.chordStatus, c.status);
        EXPECT_EQ (s.noteStatus, c.noteStatus);
    }
}

TEST_F (Readout, ChordsPlayedOverMidi)
{
    struct Case { std::initializer_list<int> notes; const char* chord; const char* status; const char* noteStatus;
                  int mask; int root; int octave; };
    // The mask has one bit per pitch class: C, E and G are bits 0, 4 and 7, so 1 + 16 + 128 =
    // 0x091, and A adds 0x200. The root is 9 for Am7 although C is the lowest note played, and -1
    // when no chord is named.
    const Case cases[] {
        { { 60, 64, 67 }, "C", "MIDI CHORD", "POLYPHONIC", 0x091, 0, 4 },
        { { 60, 64, 67, 69 }, "Am7", "ALSO C6", "POLYPHONIC", 0x291, 9, 4 },
        { { 48, 55 }, "", "TWO NOTES", "POLYPHONIC", 0x081, -1, 3 },
        { { 60, 61, 62 }, "", "NO MATCH", "POLYPHONIC", 0x007, -1, 4 },
        { { 62 }, "", "SINGLE NOTE", "MIDI NOTE", 0x004, -1, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        processor = std::make_unique<TunerProcessor>();
        openEditor();
        playNotes (notesOn (c.notes), 2);
        EXPECT_EQ (state().chordName, c.chord);
        EXPECT_EQ (state().chordStatus, c.status);
        EXPECT_EQ (state().noteStatus, c.noteStatus);
        EXPECT_EQ (state().pitchClassMask, c.mask);
        EXPECT_EQ (state().chordRoot, c.root);
        EXPECT_TRUE (state().readingHasOctave);
        EXPECT_EQ (state().readingOctave, c.octave);
        EXPECT_TRUE (state().midiActive);
        closeEditor();
    }
}

TEST_F (Readout, AudioToneAndChord)
{
    using namespace testsignals;
    openEditor();

    // A4 with a few harmonics, in tune.
    ToneGenerator a4 (sampleRate, harmonicPartials (440.0, 4, 0.4, 5000.0));
    // Twelve blocks of 2205 samples are 0.6 seconds of tone. The state is checked only after the
    // last, when the reading has had time to settle.
    for (int i = 0; i < 12; ++i)
    {
        play (a4.next (samplesPerTick));
        analysisTick();
        readoutTick();
    }
    EXPECT_EQ (state().noteName, "A");
    EXPECT_EQ (state().octaveText, "3");
    EXPECT_EQ (state().octave, 4);
    EXPECT_TRUE (state().audioNote);
    EXPECT_EQ (state().noteStatus, "IN TUNE");
    EXPECT_EQ (state().chordStatus, "SINGLE NOTE");
    EXPECT_EQ (state().inputStatus, "LISTENING");
    EXPECT_FALSE (state().midiActive);
    EXPECT_GT (state().meterLevel, 0.8f);

    // 30 cents sharp.
    ToneGenerator sharp (sampleRate, harmonicPartials (noteFrequency (69, 30.0), 4, 0.4, 5000.0));
    // Nothing is reset between the tones, so these blocks also have to move the reading away from
    // the one before.
    for (int i = 0; i < 12; ++i)
    {
        play (sharp.next (samplesPerTick));
        analysisTick();
        readoutTick();
    }
    EXPECT_EQ (state().noteName, "A");
    EXPECT_EQ (state().noteStatus, "+30 CENTS");

    // A C major triad is an estimate from audio.
    std::vector<Partial> triad;
    for (const auto note : { 60, 64, 67 })
        for (const auto& partial : harmonicPartials (noteFrequency (note), 4, 0.2, 5000.0))
            triad.push_back (partial);
    ToneGenerator chord (sampleRate, triad);
    for (int i = 0; i < 12; ++i)
    {
        play (chord.next (samplesPerTick));
        analysisTick();
        readoutTick();
    }
    EXPECT_EQ (state().chordName, "C");
    EXPECT_EQ (state().chordStatus, "ESTIMATE");
    EXPECT_EQ (state().noteStatus, "POLYPHONIC");
    EXPECT_EQ (state().noteName, "");
}

TEST_F (Readout, InputStatuses)
{
    openEditor();

    struct Case { int overflow, stalled, midiHold; const char* status; bool active, overflowFlag; };
    // OVERFLOW comes before WAITING and WAITING before MIDI IN, with LISTENING for the rest. Five
    // stalled ticks still count as running, six do not. The active flag follows the stall alone,
    // so an overflow can be active or not, and the MIDI flag follows the hold alone.
    constexpr Case cases[] {
        { 0, 0, 0, "LISTENING", true, false },
        { 0, 5, 0, "LISTENING", true, false },
        { 0, 0, 40, "MIDI IN", true, false },
        { 0, 6, 0, "WAITING", false, false },
        { 0, 60, 1, "WAITING", false, false },
        { 1, 0, 0, "OVERFLOW", true, true },
        { 20, 6, 0, "OVERFLOW", false, true },
        { 20, 0, 40, "OVERFLOW", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        processor->overflowTicks = c.overflow;
        processor->stalledTicks = c.stalled;
        processor->midiHoldTicks = c.midiHold;
        readoutTick();
        EXPECT_EQ (state().inputStatus, c.status);
        EXPECT_EQ (state().inputActive, c.active);
        EXPECT_EQ (state().overflow, c.overflowFlag);
        EXPECT_EQ (state().midiActive, c.midiHold > 0);
    }
}

TEST_F (Readout, OverflowWhileStalledThenWaiting)
{
    openEditor();

    // More than the FIFO holds in one block, then no audio at all.
    play (std::vector<float> (70000, 0.01f));
    // The first tick still sees the block; the seventh is the sixth without one.
    for (int tick = 1; tick <= 7; ++tick)
    {
        analysisTick();
        readoutTick();
    }
    // Tick 1 takes the block and ticks 2 to 7 find none. The text now comes from the overflow and
    // the active flag from the stall.
    ASSERT_EQ (processor->stalledTicks, 6);
    EXPECT_EQ (state().inputStatus, "OVERFLOW");
    EXPECT_FALSE (state().inputActive);
    EXPECT_TRUE (state().overflow);

    // The overflow shows for 20 ticks from the one that took it.
    for (int tick = 8; tick <= 20; ++tick)
    {
        analysisTick();
        readoutTick();
    }
    EXPECT_EQ (state().inputStatus, "OVERFLOW");

    // Tick 21: the overflow has run out and the stall beneath it shows.
    analysisTick();
    readoutTick();
    EXPECT_EQ (processor->overflowTicks, 0);
    EXPECT_EQ (state().inputStatus, "WAITING");
    EXPECT_FALSE (state().overflow);
    EXPECT_EQ (state().noteStatus, "NO INPUT");
    EXPECT_EQ (state().chordStatus, "NO INPUT");
}

TEST_F (Readout, MeterTargets)
{
    struct Case { float peak; double level; };
    // The level is 1 + log10 (peak) / 3 with a floor at 0: 0.1 gives 1 - 1/3, 0.001 just reaches 0
    // and 2.0 goes above 1, to about 1.1. A peak of 0 has no finite logarithm and must land on the
    // floor too.
    const Case cases[] {
        { 1.0f, 1.0 }, { 0.1f, 2.0 / 3.0 }, { 0.001f, 0.0 }, { 2.0f, 1.0 + std::log10 (2.0) / 3.0 },
        { 0.0f, 0.0 }, { 1.0e-5f, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "peak " << c.peak);
        // A meter kept from the case before would still be falling: after 1.0, a peak of 0.1 would
        // read 0.95.
        processor = std::make_unique<TunerProcessor>();
        openEditor();
        playPeak (c.peak);
        EXPECT_NEAR (state().meterLevel, c.level, 1.0e-5);
        // The readout takes the peak and leaves zero, so a peak counts for one tick.
        EXPECT_EQ (processor->inputPeak.load(), 0.0f);
        closeEditor();
    }
}

TEST_F (Readout, MeterFallsOverTwentyTicks)
{
    openEditor();
    playPeak (1.0f);
    ASSERT_EQ (state().meterLevel, 1.0f);

    // The fall is 0.05 a tick: 0.95 on the first, 0.05 on the 19th and 0 on the 20th. The 21st
    // shows that it stops there.
    for (int tick = 1; tick <= 21; ++tick)
    {
        SCOPED_TRACE (testing::Message() << "silent tick " << tick);
        quietTicks (1);
        if (tick < 20)
            EXPECT_NEAR (state().meterLevel, 1.0 - 0.05 * tick, 1.0e-5);
        else
            EXPECT_EQ (state().meterLevel, 0.0f);
    }

    // A louder block lifts it at once; a quieter one only slows the fall.
    playPeak (0.1f);
    EXPECT_NEAR (state().meterLevel, 2.0 / 3.0, 1.0e-5);
    // Alone, 0.01 would give 1 - 2/3 = 1/3. One step of the fall leaves about 0.617, which is
    // higher and so is what shows.
    playPeak (0.01f);
    EXPECT_NEAR (state().meterLevel, 2.0 / 3.0 - 0.05, 1.0e-5);
}

TEST_F (Readout, InfiniteSampleFillsTheMeterWhichThenFalls)
{
    openEditor();
    // Unlike the finite peak of 2.0, this one is brought to exactly 1. Left infinite, the level
    // could not fall, since infinity less 0.05 is still infinity.
    playPeak (std::numeric_limits<float>::infinity());
    EXPECT_EQ (state().meterLevel, 1.0f);

    quietTicks (10);
    EXPECT_NEAR (state().meterLevel, 0.5, 1.0e-5);
    quietTicks (10);
    EXPECT_EQ (state().meterLevel, 0.0f);
}

TEST_F (Readout, PeakIsTakenWhileStalled)
{
    openEditor();
    for (int tick = 0; tick < 6; ++tick)
        analysisTick();
    ASSERT_EQ (processor->stalledTicks, 6);

    // A block arrives, but the analysis has not seen it yet.
    play (std::vector<float> (512, 0.5f));
    // stalledTicks is still 6, so the meter stays at 0 where a peak of 0.5 would read about 0.9.
    // The peak is taken all the same and cannot turn up on a later tick.
    readoutTick();
    EXPECT_EQ (state().meterLevel, 0.0f);
    EXPECT_EQ (processor->inputPeak.load(), 0.0f);
    EXPECT_EQ (state().inputStatus, "WAITING");
}

TEST_F (Readout, SettingsArePolledOnEveryTenthTick)
{
    writeMiddleC ("C3");
    openEditor();
    processor->displayReading = audioNoteReading (60, 0.0);

    // The constructor's tick was the first; the poll comes on the tenth.
    writeMiddleC ("C4");
    // Two writes in quick succession could carry the same modification time; ten seconds ahead
    // sets the second apart.
    TunerSettings::file().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10.0));

    for (int tick = 2; tick <= 9; ++tick)
    {
        readoutTick();
        SCOPED_TRACE (testing::Message() << "tick " << tick);
        EXPECT_EQ (state().referenceLabel, "A3 440 Hz");
        EXPECT_EQ (state().octaveText, "3");
    }

    // The tenth tick polls, applies the new naming to both texts at once and starts the count
    // again.
    readoutTick();
    EXPECT_EQ (state().referenceLabel, "A4 440 Hz");
    EXPECT_EQ (state().octaveText, "4");
    EXPECT_EQ (editor->settingsPollTicks, 0);
}
