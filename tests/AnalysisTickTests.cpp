/*
 * Drives a TunerProcessor through blocks and hand-run ticks and checks its state after them.
 * Samples from processBlock wait in the FIFO until timerCallback moves them into the analysis
 * frame, which adds to the audio passage profile and feeds the stabilised reading. Notes take a
 * separate path to a MIDI reading and a MIDI profile, and a hold counter decides which side is
 * displayed. The key estimate is drawn from one of the two profiles. Order matters throughout: a
 * block must come before the tick meant to see it, and a tick with no new block counts as stalled.
 */
#include "TestSignals.h"
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using namespace testsignals;

// Most tests never call prepareToPlay, so this has to equal the rate the processor starts with.
// SameSampleRateOnlyRestartsTheFrame relies on that too, since it passes 44100 and expects no full
// reset.
constexpr double rate = 44100.0;
constexpr int samplesPerTick = 2205; // 50 ms at 44.1 kHz

// The passage profile after n analyses that each add a profile summing to 1, decayed by 0.99 each.
double passageTotalAfter (int analyses)
{
    // One analysis gives 1, two give 1.99 and three give 2.9701, so a profile's sum reveals how
    // many analyses have run without a counter in the processor.
    double total = 0.0;
    for (int i = 0; i < analyses; ++i)
        total = 1.0 + 0.99 * total;
    return total;
}

double sum (const std::array<double, 12>& profile)
{
    // The 0.0 start value fixes the accumulator type as double; an integer 0 would truncate after
    // each addition.
    return std::accumulate (profile.begin(), profile.end(), 0.0);
}

juce::MidiBuffer midiOf (const std::vector<juce::MidiMessage>& messages)
{
    juce::MidiBuffer buffer;
    // Messages get consecutive sample positions, so a note-on followed by its note-off lands at
    // samples 0 and 1 of the same block and the order in the list is the order played.
    int position = 0;
    for (const auto& message : messages)
        buffer.addEvent (message, position++);
    return buffer;
}

juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }

std::array<double, 12> profileOf (std::initializer_list<int> pitchClasses)
{
    // The braces zero the twelve entries first, so pitch classes that are not listed stay at 0.
    // For example { 9, 0, 4 } gives 1.0 at A, C and E.
    std::array<double, 12> profile {};
    for (const auto pc : pitchClasses)
        profile[(std::size_t) pc] = 1.0;
    return profile;
}

void expectEmpty (const Reading& reading)
{
    // An empty reading must be empty in its count, its mask and both names, so a half-cleared
    // reading fails here.
    EXPECT_EQ (reading.pitchClassCount, 0);
    EXPECT_EQ (reading.pitchClassMask, 0u);
    EXPECT_TRUE (reading.noteName.empty());
    EXPECT_TRUE (reading.chordName.empty());
}

void expectSameKey (const KeyEstimate& actual, const KeyEstimate& expected)
{
    // Correlation and margin are compared exactly, without a tolerance, because callers use this
    // where the profile behind the key has not changed and the estimate must come out identical.
    EXPECT_EQ (actual.valid, expected.valid);
    EXPECT_EQ (actual.best.tonic, expected.best.tonic);
    EXPECT_EQ (actual.best.minor, expected.best.minor);
    EXPECT_EQ (actual.best.correlation, expected.best.correlation);
    EXPECT_EQ (actual.second.tonic, expected.second.tonic);
    EXPECT_EQ (actual.margin, expected.margin);
}

void expectKey (const KeyEstimate& key, int tonic, bool minor)
{
    // These are EXPECT checks, so a wrong key is reported and the calling test carries on with its
    // later steps.
    EXPECT_TRUE (key.valid);
    EXPECT_EQ (key.best.tonic, tonic);
    EXPECT_EQ (key.best.minor, minor);
}

// The tests own the processor and run its tick by hand; its timer never fires without a message loop.
class AnalysisTick : public ::testing::Test
{
protected:
    // Feeds a single mono block of whatever length the samples have, which lets a test push 1
    // sample or 70000 in one call. It does not tick, so the samples stay in the FIFO until the
    // test runs tick().
    void play (const std::vector<float>& samples, const std::vector<juce::MidiMessage>& messages = {})
    {
        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
        auto midi = midiOf (messages);
        processor.processBlock (buffer, midi);
    }

    void playSilence (const std::vector<juce::MidiMessage>& messages = {})
    {
        // Even a silent block counts as a block, so this keeps the stall counter at bay while
        // adding nothing to the audio passage profile.
        play (std::vector<float> ((std::size_t) samplesPerTick, 0.0f), messages);
    }

    void tick() { processor.timerCallback(); }

    // One tick's worth of the tone, then the tick.
    void playAndTick (ToneGenerator& tone, const std::vector<juce::MidiMessage>& messages = {})
    {
        // 2205 samples are slightly more than the 2048 between analyses. The first tick has too
        // few for the initial 4096, and from the second tick on there is at least one analysis per
        // tick: 4410 samples give 1, 6615 give 2.
        play (tone.next (samplesPerTick), messages);
        tick();
    }

    TunerProcessor processor;
    ToneGenerator a4 { rate, { { 440.0, 0.5 } } };
    ToneGenerator aMinorChord { rate, chordPartials ({ 57, 60, 64 }) };
    ToneGenerator cMajorChord { rate, chordPartials ({ 60, 64, 67 }) };

    // Merges the harmonics of the chord's notes into one partial list for a single generator. The
    // member initialisers above may call it although it is declared below them, because they are
    // compiled with the whole class in view.
    static std::vector<Partial> chordPartials (std::initializer_list<int> notes)
    {
        std::vector<Partial> partials;
        for (const auto note : notes)
            for (const auto& partial : harmonicPartials (noteFrequency (note), 4, 0.2, 5000.0))
                partials.push_back (partial);
        return partials;
    }
};
} // namespace

TEST_F (AnalysisTick, FramesAreAnalysedAfter4096SamplesThenEvery2048)
{
    struct Step
    {
        int samples;
        int analysesSoFar;
    };

    // The running totals are 4095, 4096, 6143, 6144, 8192 and 12288 samples. The first two pairs
    // sit one sample either side of a threshold, and the last step covers two analyses within one
    // tick, giving 5.
    const Step steps[] { { 4095, 0 }, { 1, 1 }, { 2047, 1 }, { 1, 2 }, { 2048, 3 }, { 4096, 5 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "after " << step.samples << " more samples");
        play (a4.next (step.samples));
        tick();
        EXPECT_NEAR (sum (processor.passageChromaAudio), passageTotalAfter (step.analysesSoFar), 1.0e-12);
    }

    // A changed reading is shown on its second sighting.
    EXPECT_EQ (processor.displayReading.noteName, "A4");
}

TEST_F (AnalysisTick, FirstAnalysisIsASightingOnly)
{
    // Exactly enough for one analysis: the profile already counts it, but the display waits until
    // a second analysis agrees.
    play (a4.next (4096));
    tick();
    EXPECT_NEAR (sum (processor.passageChromaAudio), 1.0, 1.0e-12);
    expectEmpty (processor.displayReading);

    play (a4.next (2048));
    tick();
    EXPECT_EQ (processor.displayReading.noteName, "A4");
}

TEST_F (AnalysisTick, SamplesOfOneRegionFillTwoFrames)
{
    play (a4.next (6144));
    tick();
    EXPECT_NEAR (sum (processor.passageChromaAudio), passageTotalAfter (2), 1.0e-12);
    // A new frame counts as 4096 full, so the first 4096 samples complete its 8192. Each analysis
    // then drops the oldest 2048, which leaves 6144 once the second has run.
    EXPECT_EQ (processor.analyser.frameFill, 8192 - 2048);
}

TEST_F (AnalysisTick, FrameTakesBothFifoRegionsInOrder)
{
    // Moves the FIFO's read and write positions close to the end of its storage; the tick empties
    // it so that the next block fits.
    play (std::vector<float> (65000, 0.0f));
    tick();

    std::vector<float> ramp (3000);
    // Every ramp value is different and above zero, so swapped regions, a lost sample or leftover
    // silence would all break the comparison below.
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.001f * (float) (i + 1);

    play (ramp); // wraps round the end of the FIFO storage
    tick();

    const auto fill = (std::size_t) processor.analyser.frameFill;
    // Guards the iterator arithmetic that follows: with fewer samples in the frame than in the
    // ramp, the start would lie before the frame's beginning.
    ASSERT_GE (fill, ramp.size());
    const std::vector<float> newest (processor.analyser.frame.begin() + (std::ptrdiff_t) (fill - ramp.size()),
                                     processor.analyser.frame.begin() + (std::ptrdiff_t) fill);
    EXPECT_EQ (newest, ramp);
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
}

TEST_F (AnalysisTick, SilenceGateSitsAtMinus70DecibelsOnTheNewestSamples)
{
    // The gate is a mean square of 1e-7, which is 10 log10 (1e-7) = -70 dB. The cases lie 5
    // percent above and below it.
    struct GateCase
    {
        double meanSquareOverGate;
        bool analysed;
    };

    for (const auto& c : { GateCase { 1.05, true }, GateCase { 0.95, false } })
    {
        SCOPED_TRACE (c.meanSquareOverGate);
        TunerProcessor quiet;
        // A sine of amplitude A has a mean square of A * A / 2, so the factor 2 turns the wanted
        // mean square back into an amplitude.
        const auto amplitude = std::sqrt (2.0 * 1.0e-7 * c.meanSquareOverGate);
        const auto samples = tone (rate, { { 440.0, amplitude } }, 12288);

        // The gate must really fall between the two cases for the fed samples.
        const auto meanSquare = std::accumulate (samples.end() - 4096, samples.end(), 0.0,
                                                 [] (double acc, float s) { return acc + (double) s * s; })
                                / 4096.0;
        ASSERT_EQ (meanSquare >= 1.0e-7, c.analysed) << meanSquare;

        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
        juce::MidiBuffer midi;
        quiet.processBlock (buffer, midi);
        quiet.timerCallback();

        if (c.analysed)
        {
            EXPECT_EQ (quiet.displayReading.noteName, "A4");
            // 12288 samples give one analysis at 4096 and four more at steps of 2048, hence 5.
            EXPECT_NEAR (sum (quiet.passageChromaAudio), passageTotalAfter (5), 1.0e-12);
        }
        else
        {
            expectEmpty (quiet.displayReading);
            EXPECT_EQ (sum (quiet.passageChromaAudio), 0.0);
        }
    }
}

// The gate looks at the newest 4096 samples only, not at the whole 8192 frame. Once they are
// silent, the audio reading and the stabiliser are emptied at once, while the passage profile is
// neither added to nor decayed.
TEST_F (AnalysisTick, SilentNewestHalfStopsTheAnalysisWhateverTheOlderHalfHolds)
{
    play (a4.next (12288));
    tick();
    ASSERT_EQ (processor.displayReading.noteName, "A4");

    // With half the window still holding the tone, the level is far above the gate, so this hop is
    // still analysed. That is why the profile is captured after this tick and not before it.
    play (std::vector<float> (2048, 0.0f)); // newest 4096: half tone, half silence
    tick();
    const auto passageBefore = processor.passageChromaAudio;

    play (std::vector<float> (2048, 0.0f)); // newest 4096 silent, older 4096 still loud
    tick();

    EXPECT_EQ (processor.passageChromaAudio, passageBefore);
    expectEmpty (processor.audioReading);
    expectEmpty (processor.displayReading);
    expectEmpty (processor.stabiliser.current);
    EXPECT_EQ (processor.stabiliser.pendingCount, 0);
}

// Follows the hold counter through a whole visit to MIDI mode. A tick that reads a held note sets
// it to 40; any other tick lowers it by one, and audio returns when it reaches 0.
TEST_F (AnalysisTick, MidiModeFollowsNotesAndReturnsToAudioOnTheFortiethTick)
{
    for (int i = 0; i < 8; ++i)
        playAndTick (a4);
    ASSERT_EQ (processor.displayReading.noteName, "A4");
    ASSERT_EQ (processor.midiHoldTicks, 0);

    struct Step
    {
        const char* what;
        std::vector<juce::MidiMessage> events;
        bool tornRead;
        int hold;
        std::string shown;
    };

    // The torn step costs one count, 40 to 39, yet keeps C4 on display; the next clean read
    // restores 40. The release also gives 39, but there the read is valid and finds no notes, so
    // the display empties.
    const Step steps[] {
        { "note-on C4", { noteOn (60) }, false, 40, "C4" },
        { "C4 held", {}, false, 40, "C4" },
        { "torn read while E4 is half published", {}, true, 39, "C4" },
        { "clean read of C4 again", {}, false, 40, "C4" },
        { "C4 released", { noteOff (60) }, false, 39, "" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        play (a4.next (samplesPerTick), step.events);

        if (step.tornRead)
        {
            // An odd sequence number marks a write in progress, so the tick must reject what it
            // reads. This has to come after play(), because the block publishes its own notes and
            // would overwrite the staged state.
            processor.heldNotesSequence.fetch_add (1);
            processor.heldNoteVelocity[64].store (100);
        }

        tick();

        if (step.tornRead)
            processor.heldNotesSequence.fetch_add (1);

        EXPECT_EQ (processor.midiHoldTicks, step.hold);
        EXPECT_EQ (processor.displayReading.noteName, step.shown);
        EXPECT_EQ (processor.displayReading.pitchClassCount, step.shown.empty() ? 0 : 1);
    }

    // 38 more ticks show the empty MIDI reading; the 40th after the last held note shows audio again.
    for (int hold = 38; hold >= 1; --hold)
    {
        playAndTick (a4);
        ASSERT_EQ (processor.midiHoldTicks, hold);
        expectEmpty (processor.displayReading);
    }

    // The tone kept playing during MIDI mode, so A4 can be shown on this very tick instead of
    // being built up from nothing.
    playAndTick (a4);
    EXPECT_EQ (processor.midiHoldTicks, 0);
    EXPECT_EQ (processor.displayReading.noteName, "A4");
}

TEST_F (AnalysisTick, NoteStruckAndReleasedInOneBlockStillSwitchesToMidi)
{
    for (int i = 0; i < 8; ++i)
        playAndTick (a4);
    ASSERT_EQ (processor.displayReading.noteName, "A4");

    // The note is over before the tick can see it held, so only the velocity summed from the
    // note-on can reveal it. Note 62 is pitch class 2 (62 % 12), which receives the velocity of
    // 100.
    playAndTick (a4, { noteOn (62), noteOff (62) });

    EXPECT_EQ (processor.midiHoldTicks, 40);
    expectEmpty (processor.displayReading);
    expectEmpty (processor.midiReading);
    EXPECT_EQ (processor.passageChromaMidi[2], 100.0);

    playAndTick (a4);
    EXPECT_EQ (processor.midiHoldTicks, 39);
}

TEST_F (AnalysisTick, HeldNoteKeepsMidiModeForAMinute)
{
    playSilence ({ noteOn (57) });
    tick();

    // 20 ticks of 50 ms make a second, so this is 1200 ticks.
    for (int i = 0; i < 20 * 60; ++i)
    {
        playSilence();
        tick();
        ASSERT_EQ (processor.midiHoldTicks, 40) << "tick " << i;
    }

    EXPECT_EQ (processor.displayReading.noteName, "A3");
}

// The very first tick counts as stalled, and the counter runs on past the sixth instead of
// stopping there.
TEST_F (AnalysisTick, ProcessorThatNeverGetsABlockStallsOnItsSixthTick)
{
    for (int expected = 1; expected <= 9; ++expected)
    {
        tick();
        EXPECT_EQ (processor.stalledTicks, expected);
        expectEmpty (processor.displayReading);
        EXPECT_FALSE (processor.keyEstimate.valid);
    }
}

// A bypassed block must count as no block at all, so both variants share the same expectations.
// Stalling clears the readings but leaves the passage profile and the key, and one real block sets
// the counter back to 0.
TEST_F (AnalysisTick, FiveTicksWithoutBlocksKeepTheReadingsTheSixthEmptiesThem)
{
    for (const auto bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "no blocks");
        TunerProcessor stalling;
        ToneGenerator chord { rate, chordPartials ({ 60, 64, 67 }) };
        juce::MidiBuffer midi;

        const auto playChord = [&]
        {
            auto samples = chord.next (samplesPerTick);
            juce::AudioBuffer<float> buffer (1, samplesPerTick);
            std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
            stalling.processBlock (buffer, midi);
        };

        for (int i = 0; i < 10; ++i)
        {
            playChord();
            stalling.timerCallback();
        }

        ASSERT_EQ (stalling.displayReading.chordName, "C");
        ASSERT_EQ (stalling.stalledTicks, 0);
        ASSERT_TRUE (stalling.keyEstimate.valid);
        // Copies taken before the stall, so the checks in the loop compare with the state at that
        // moment.
        const auto key = stalling.keyEstimate;
        const auto passage = stalling.passageChromaAudio;

        for (int stalled = 1; stalled <= 8; ++stalled)
        {
            if (bypassed)
            {
                juce::AudioBuffer<float> buffer (1, samplesPerTick);
                buffer.clear();
                stalling.processBlockBypassed (buffer, midi);
            }

            stalling.timerCallback();
            EXPECT_EQ (stalling.stalledTicks, stalled);

            if (stalled < 6)
            {
                EXPECT_EQ (stalling.displayReading.chordName, "C");
                EXPECT_EQ (stalling.audioReading.chordName, "C");
            }
            else
            {
                expectEmpty (stalling.displayReading);
                expectEmpty (stalling.audioReading);
                expectEmpty (stalling.midiReading);
                expectEmpty (stalling.stabiliser.current);
                EXPECT_EQ (stalling.midiHoldTicks, 0);
            }

            expectSameKey (stalling.keyEstimate, key);
            EXPECT_EQ (stalling.passageChromaAudio, passage);
        }

        playChord();
        stalling.timerCallback();
        EXPECT_EQ (stalling.stalledTicks, 0);
    }
}

// Without blocks the published chord stays as it was, so five ticks keep renewing the hold at 40.
// The sixth stalled tick overrides the note and drops the hold straight to 0.
TEST_F (AnalysisTick, StalledTicksEndMidiModeEvenWithANoteHeld)
{
    playSilence ({ noteOn (60), noteOn (64), noteOn (67) });
    tick();
    ASSERT_EQ (processor.displayReading.chordName, "C");
    ASSERT_EQ (processor.midiHoldTicks, 40);

    for (int stalled = 1; stalled <= 8; ++stalled)
    {
        tick();
        EXPECT_EQ (processor.midiHoldTicks, stalled < 6 ? 40 : 0);
        EXPECT_EQ (processor.displayReading.chordName, stalled < 6 ? "C" : "");
        expectKey (processor.keyEstimate, 0, false); // from the MIDI profile, chosen while the note renews MIDI mode
    }
}

TEST_F (AnalysisTick, OverflowIndicatorCountsDownFromTwentyAndRestarts)
{
    // More samples than the FIFO can take in one block, so the whole block ends in an overflow.
    const std::vector<float> oversized (70000, 0.1f);
    // The tick that finds an overflow shows 20 and later ones count down. The second overflow
    // arrives at t = 5, when 15 would be due, and starts again from 20.
    const int expected[] { 20, 19, 18, 17, 16, 20, 19, 18 };

    for (int t = 0; t < 8; ++t)
    {
        if (t == 0 || t == 5)
            play (oversized);
        else
            playSilence();

        tick();
        EXPECT_EQ (processor.overflowTicks, expected[t]) << "tick " << t + 1;
        EXPECT_EQ (processor.fifo.getNumReady(), 0);
    }

    processor.resetAnalysis();
    EXPECT_EQ (processor.overflowTicks, 0);
}

// In offline rendering an overflow still empties the FIFO and restarts the frame, but the
// indicator stays off.
TEST_F (AnalysisTick, OfflineOverflowRestartsTheFrameWithoutTheIndicator)
{
    processor.setNonRealtime (true);
    // 4096 + 4000 = 8096, just 96 short of a full frame. No analysis runs, so the partial fill is
    // still there for the overflow to discard.
    play (a4.next (4000));
    tick();
    ASSERT_EQ (processor.analyser.frameFill, 4096 + 4000);

    play (std::vector<float> (70000, 0.1f));
    tick();

    EXPECT_EQ (processor.overflowTicks, 0);
    EXPECT_EQ (processor.analyser.frameFill, 4096);
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
}

TEST_F (AnalysisTick, KeyComesFromTheProfileTheTableChooses)
{
    // Pitch classes counted from C = 0; the E of the A minor triad appears as the plain 4 below.
    constexpr int f = 5, a = 9, c = 0;

    struct Row
    {
        const char* what;
        bool midiNotes;
        bool midiModeOn;
        bool audioProfile;
        bool valid;
        int tonic;
        bool minor;
    };

    // The MIDI profile decides the key while MIDI mode is on, or when the audio profile is empty.
    // Otherwise the audio profile decides, and with neither the key is invalid.
    const Row rows[] {
        { "no MIDI profile, no audio profile", false, false, false, false, 0, false },
        { "no MIDI profile, audio A C E", false, false, true, true, a, true },
        { "MIDI F A C in MIDI mode, audio A C E", true, true, true, true, f, false },
        { "MIDI F A C in MIDI mode, no audio profile", true, true, false, true, f, false },
        { "MIDI F A C after MIDI mode, audio A C E", true, false, true, true, a, true },
        { "MIDI F A C after MIDI mode, no audio profile", true, false, false, true, f, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        TunerProcessor choosing;
        juce::AudioBuffer<float> silence (1, samplesPerTick);
        silence.clear();

        // Written straight into the processor; the silent blocks below stay under the gate and so
        // leave it unchanged.
        if (row.audioProfile)
            choosing.passageChromaAudio = profileOf ({ a, c, 4 });

        // The notes are released within the block, so they fill the MIDI profile without being
        // held and the hold can run out.
        auto midi = row.midiNotes ? midiOf ({ noteOn (65), noteOn (69), noteOn (72), noteOff (65), noteOff (69), noteOff (72) })
                                  : juce::MidiBuffer();
        choosing.processBlock (silence, midi);
        choosing.timerCallback();

        // The first tick set the hold to 40, so 40 more bring it to 0. Each needs its own block,
        // or the sixth would count as stalled and end MIDI mode early.
        for (int t = 0; ! row.midiModeOn && t < 40; ++t)
        {
            juce::MidiBuffer none;
            choosing.processBlock (silence, none);
            choosing.timerCallback();
        }

        EXPECT_EQ (choosing.midiHoldTicks > 0, row.midiModeOn && row.midiNotes);
        EXPECT_EQ (choosing.keyEstimate.valid, row.valid);
        if (row.valid)
            expectKey (choosing.keyEstimate, row.tonic, row.minor);
    }
}

// MIDI mode alone is not enough for the MIDI profile to be chosen; it must also hold something.
TEST_F (AnalysisTick, MidiModeWithAnEmptyMidiProfileUsesTheAudioProfile)
{
    playSilence ({ noteOn (65) });
    tick();
    processor.resetAnalysis(); // the note stays published until the next block
    processor.passageChromaAudio = profileOf ({ 9, 0, 4 });

    // No block comes between the reset and this tick, so the published F renews the hold at 40
    // while the MIDI profile stays at zero. The A C E profile then gives A minor.
    tick();

    EXPECT_EQ (processor.midiHoldTicks, 40);
    expectKey (processor.keyEstimate, 9, true);
}

namespace
{
// An A minor passage from audio, a F major one from MIDI shown in MIDI mode, and audio waiting in the FIFO.
void buildPassages (TunerProcessor& processor, ToneGenerator& aMinorChord)
{
    juce::MidiBuffer none;
    const auto playChord = [&] (juce::MidiBuffer& midi)
    {
        auto samples = aMinorChord.next (samplesPerTick);
        juce::AudioBuffer<float> buffer (1, samplesPerTick);
        std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
        processor.processBlock (buffer, midi);
    };

    // Ten ticks are 22050 samples, enough for several analyses and a stable Am reading.
    for (int i = 0; i < 10; ++i)
    {
        playChord (none);
        processor.timerCallback();
    }

    auto fMajor = midiOf ({ noteOn (65), noteOn (69), noteOn (72), noteOff (65), noteOff (69), noteOff (72) });
    playChord (fMajor);
    processor.timerCallback();
    // No tick follows, so 2205 samples are left in the FIFO for the caller to see dropped.
    playChord (none);
}
} // namespace

// Preparing again at an unchanged rate discards what belongs to the running signal, that is the
// frame, the waiting samples and the audio reading. Both passage profiles and the key survive.
TEST_F (AnalysisTick, SameSampleRateOnlyRestartsTheFrame)
{
    buildPassages (processor, aMinorChord);
    ASSERT_EQ (processor.audioReading.chordName, "Am");
    expectKey (processor.keyEstimate, 5, false);
    ASSERT_GT (processor.fifo.getNumReady(), 0);

    const auto audioPassage = processor.passageChromaAudio;
    const auto midiPassage = processor.passageChromaMidi;
    const auto key = processor.keyEstimate;

    processor.prepareToPlay (44100.0, 512);
    tick();

    EXPECT_EQ (processor.passageChromaAudio, audioPassage);
    EXPECT_EQ (processor.passageChromaMidi, midiPassage);
    expectSameKey (processor.keyEstimate, key);
    expectEmpty (processor.audioReading);
    expectEmpty (processor.stabiliser.current);
    // Exactly 4096 shows that the 2205 waiting samples were thrown away and not moved into the new
    // frame.
    EXPECT_EQ (processor.analyser.frameFill, 4096);
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
    // The F major notes are no longer held, so this tick just lowers the hold from 40.
    EXPECT_EQ (processor.midiHoldTicks, 39);
    EXPECT_EQ (processor.analysisSampleRate, 44100.0);
    EXPECT_FALSE (processor.midiResetRequest.load());
}

// Loads every kind of pending state first, so that anything the rate change fails to clear shows
// up below.
TEST_F (AnalysisTick, NewSampleRateClearsEverything)
{
    buildPassages (processor, aMinorChord);
    play (std::vector<float> (70000, 0.1f)); // an overflow waiting to be taken
    processor.overflowTicks = 7;
    playSilence ({ noteOn (67) });           // a note-on sum not yet taken

    processor.prepareToPlay (48000.0, 512);
    tick();

    EXPECT_EQ (processor.analysisSampleRate, 48000.0);
    EXPECT_EQ (sum (processor.passageChromaAudio), 0.0);
    EXPECT_EQ (sum (processor.passageChromaMidi), 0.0);
    EXPECT_FALSE (processor.keyEstimate.valid);
    expectEmpty (processor.displayReading);
    expectEmpty (processor.audioReading);
    expectEmpty (processor.midiReading);
    // The hold is not part of the reset: it goes on counting from 40, even though note 67 was
    // struck just before.
    EXPECT_EQ (processor.midiHoldTicks, 39);
    EXPECT_EQ (processor.overflowTicks, 0);
    EXPECT_FALSE (processor.overflowFlag.load());
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
    EXPECT_EQ (processor.analyser.frameFill, 8192 - 4096);
    for (const auto& velocitySum : processor.midiPitchClassVelocity)
        EXPECT_EQ (velocitySum.load(), 0u);

    // The tick only requests the MIDI reset; the next processed block carries it out and clears
    // the request.
    EXPECT_TRUE (processor.midiResetRequest.load());
    playSilence();
    EXPECT_FALSE (processor.midiResetRequest.load());
}

// NaN compares unequal even to itself, so the rate looks changed on every tick. The profile is
// refilled in each round to show that the reset happens again and not just once.
TEST_F (AnalysisTick, SampleRateThatIsNotANumberResetsOnEveryTick)
{
    processor.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 512);

    for (int t = 0; t < 3; ++t)
    {
        processor.passageChromaAudio = profileOf ({ 0, 4, 7 });
        playSilence();
        tick();
        EXPECT_EQ (sum (processor.passageChromaAudio), 0.0);
        EXPECT_FALSE (processor.keyEstimate.valid);
        EXPECT_TRUE (std::isnan (processor.analysisSampleRate));
    }
}

TEST_F (AnalysisTick, ResetWithANoteHeldForgetsItFromTheNextBlock)
{
    playSilence ({ noteOn (60), noteOn (64), noteOn (67) });
    tick();
    ASSERT_EQ (processor.displayReading.chordName, "C");
    expectKey (processor.keyEstimate, 0, false);

    // Leaves samples waiting in the FIFO, so that the check for 0 after the reset means something.
    play (std::vector<float> (1000, 0.1f));
    processor.overflowTicks = 12;
    processor.resetAnalysis();

    EXPECT_FALSE (processor.keyEstimate.valid);
    expectEmpty (processor.displayReading);
    expectEmpty (processor.midiReading);
    EXPECT_EQ (sum (processor.passageChromaMidi), 0.0);
    EXPECT_EQ (processor.fifo.getNumReady(), 0);
    EXPECT_EQ (processor.overflowTicks, 0);
    EXPECT_EQ (processor.midiHoldTicks, 40); // the hold runs out by itself

    playSilence(); // clears the tracker: the three keys are still down but no longer count
    // A block follows each tick to avoid a stall, which would end the hold on the sixth tick
    // instead of letting it count down.
    for (int hold = 39; hold >= 1; --hold)
    {
        tick();
        ASSERT_EQ (processor.midiHoldTicks, hold);
        expectEmpty (processor.displayReading);
        ASSERT_FALSE (processor.keyEstimate.valid);
        playSilence();
    }

    tick();
    EXPECT_EQ (processor.midiHoldTicks, 0);

    // Were the old C, E and G still counted, six notes would be held and the name would not be a
    // plain Dm.
    playSilence ({ noteOn (62), noteOn (65), noteOn (69) });
    tick();
    EXPECT_EQ (processor.displayReading.chordName, "Dm");
    expectKey (processor.keyEstimate, 2, true);
}
