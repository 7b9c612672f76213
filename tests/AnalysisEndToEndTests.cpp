/*
 * Feeds synthesised tones and MIDI passages through a TunerProcessor and checks the notes, chords
 * and keys it reports. Most tests run a whole signal at once and get back one record per tick of
 * 0.05 seconds, which they index by time. The fixture instead pushes blocks and fires the timer by
 * hand, so that it controls how many analyses have happened when it looks at the display. The
 * tolerance for cents is computed from the signal itself, from the analysis bin width and the
 * leakage between partials.
 */
#include "ProcessorRun.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace testsignals;

// Tones below this are expected to be read from the long frame of 8192 samples, the others from
// the short one of 4096.
constexpr double bassBandTopHz = 250.0;

double binWidth (double sampleRate, double frequency)
{
    const auto sizeFactor = sampleRate >= 176400.0 ? 4 : (sampleRate >= 88200.0 ? 2 : 1);
    return sampleRate / ((frequency < bassBandTopHz ? 8192 : 4096) * sizeFactor);
}

// Envelope of a normalised Hann window's spectrum x bins from its centre: 1 / (pi x (x^2 - 1)).
double hannSidelobe (double bins)
{
    const auto pi = std::acos (-1.0);
    // Needs bins above 1: at 1 the divisor is zero, and between 0 and 1 the result turns negative.
    // Three bins give about 0.0133.
    return 1.0 / (pi * bins * (bins * bins - 1.0));
}

// Log-parabolic interpolation on a Hann window errs by at most 0.01601 of a bin (at about 0.29 of a
// bin from the nearest one). Every other partial, and every partial's negative-frequency image,
// r times as strong as the tone and D bins away, leaks about r times the sidelobe envelope at D - 1
// into the three bins around the peak and moves the interpolated peak by about as much.
double centsBound (double sampleRate, const std::vector<Partial>& partials)
{
    // The first partial must be the tone whose pitch is read, and the others must lie above it,
    // because their distances are used without taking the absolute value.
    const auto& tone = partials.front();
    const auto bin = binWidth (sampleRate, tone.frequency);
    auto errorInBins = 0.0161;

    for (std::size_t k = 0; k < partials.size(); ++k)
    {
        const auto strength = partials[k].amplitude / tone.amplitude;
        if (k > 0)
            errorInBins += strength * hannSidelobe ((partials[k].frequency - tone.frequency) / bin - 1.0);
        // Runs for the tone as well: its own image lies at twice its frequency in bins, which
        // matters most for the lowest notes.
        errorInBins += strength * hannSidelobe ((partials[k].frequency + tone.frequency) / bin - 1.0);
    }

    // The error is taken downwards because the same shift in hertz is more cents below a tone than
    // above it, so the bound holds both ways. For E1 at 44.1 kHz the interpolation term alone is
    // 0.087 Hz, about 3.6 cents.
    return 1200.0 * std::log2 (tone.frequency / (tone.frequency - errorInBins * bin));
}

struct NoteCase
{
    int midiNote;
    const char* name;
    int octave;
};

// The notes cover both frame lengths and stay clear of the switch at 250 Hz: A3 raised by 45 cents
// is about 226 Hz, and C4 lowered by 45 is about 255 Hz.
const NoteCase notes[] {
    { 28, "E1", 1 }, { 33, "A1", 1 }, { 43, "G2", 2 }, { 50, "D3", 3 }, { 57, "A3", 3 }, { 60, "C4", 4 },
    { 64, "E4", 4 }, { 69, "A4", 4 }, { 76, "E5", 5 }, { 84, "C6", 6 }, { 95, "B6", 6 },
};

// Ends at 45 cents because the nearest note changes at 50, and the error of a few cents on low
// notes has to fit in between.
constexpr double detunes[] { -45.0, -30.0, -15.0, 0.0, 15.0, 30.0, 45.0 };

struct Timbre
{
    const char* name;
    int harmonics;
};

constexpr Timbre timbres[] { { "pure", 1 }, { "harmonic-rich", 12 } };

// A new processor for each signal, so that no earlier note or key carries over into the next case.
std::vector<TickRecord> playThroughProcessor (const std::vector<float>& samples, double sampleRate,
                                              const juce::MidiMessageSequence& midi = {})
{
    TunerProcessor processor;
    return runProcessor (processor, samples, sampleRate, 512, midi);
}

class TonesAtEveryRate : public ::testing::TestWithParam<double>
{
};

// Two timbres, 11 notes and 7 detunes make 154 runs at each sample rate.
TEST_P (TonesAtEveryRate, ReadTheNoteOctaveAndCentsWithinTheInterpolationBias)
{
    const auto sampleRate = GetParam();

    for (const auto& timbre : timbres)
    {
        for (const auto& note : notes)
        {
            for (const auto detune : detunes)
            {
                const auto frequency = noteFrequency (note.midiNote, detune);
                SCOPED_TRACE (testing::Message() << timbre.name << " " << note.name << " " << detune << " cents (" << frequency << " Hz)");

                const auto partials = harmonicPartials (frequency, timbre.harmonics, 0.5, 0.45 * sampleRate);
                const auto records = playThroughProcessor (tone (sampleRate, partials, (int) (0.4 * sampleRate)), sampleRate);
                // 0.4 seconds at 0.05 a tick. An assertion rather than an expectation, because
                // records 6 and 7 are indexed next.
                ASSERT_EQ (records.size(), 8u);

                // The last two ticks come after the frame has filled with the tone.
                for (const auto& record : { records[6], records[7] })
                {
                    const auto& reading = record.reading;
                    EXPECT_EQ (reading.noteName, note.name);
                    EXPECT_EQ (reading.midiNote, note.midiNote);
                    EXPECT_EQ (reading.pitchClassCount, 1);
                    EXPECT_TRUE (reading.hasOctave);
                    EXPECT_EQ (reading.octave, note.octave);
                    EXPECT_NEAR (reading.cents, detune, centsBound (sampleRate, partials));
                }
            }
        }
    }
}

// The cast to int drops the decimals that to_string would print; a test name may not contain a
// point.
INSTANTIATE_TEST_SUITE_P (SampleRates, TonesAtEveryRate, ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const auto& rate) { return std::to_string ((int) rate.param) + "Hz"; });

// With 4096 samples after a restart and 2048 per tick at 44.1 kHz, every tick runs exactly one analysis.
class OneAnalysisPerTick : public ::testing::Test
{
protected:
    static constexpr double rate = 44100.0;

    // One call is one tick: the block goes in first, then the timer callback runs directly on this
    // thread, so the analysis sees the new samples and no real timer is involved.
    void play (const std::vector<float>& samples)
    {
        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        processor.timerCallback();
    }

    std::string shown() const { return processor.displayReading.noteName; }

    TunerProcessor processor;
    ToneGenerator a4 { rate, harmonicPartials (440.0, 6, 0.3, 5000.0) };
    ToneGenerator c5 { rate, harmonicPartials (noteFrequency (72), 6, 0.3, 5000.0) };
};

// The changed note needs three blocks: one whose frame is still half A4, one for the first clean
// sighting and one for the second.
TEST_F (OneAnalysisPerTick, ChangedNoteIsShownOnItsSecondSighting)
{
    play (a4.next (4096));
    EXPECT_EQ (shown(), "");
    // More ticks than the second sighting needs, so that A4 is settled before the change.
    for (int i = 0; i < 4; ++i)
        play (a4.next (2048));
    ASSERT_EQ (shown(), "A4");

    // The first analysis after the change still hears A4 in the older half of its short frame.
    play (c5.next (2048));
    EXPECT_EQ (shown(), "A4");
    play (c5.next (2048));
    EXPECT_EQ (shown(), "A4") << "the first clean sighting of C5 is not shown yet";
    play (c5.next (2048));
    EXPECT_EQ (shown(), "C5");
}

TEST_F (OneAnalysisPerTick, NoteAfterSilenceIsShownOnItsSecondAnalysis)
{
    play (a4.next (4096));
    for (int i = 0; i < 4; ++i)
        play (a4.next (2048));
    ASSERT_EQ (shown(), "A4");

    // Two blocks of 2048 fill the short frame with zeros, which removes A4 from it.
    play (std::vector<float> (2048, 0.0f));
    play (std::vector<float> (2048, 0.0f));
    EXPECT_EQ (processor.displayReading.pitchClassCount, 0) << "silence clears at once";

    // This frame is half silence and half C5. With no other note in it, it already counts as the
    // first sighting, so the second block is enough here, where a direct change takes three.
    play (c5.next (2048));
    EXPECT_EQ (shown(), "");
    play (c5.next (2048));
    EXPECT_EQ (shown(), "C5");
}

struct ChordCase
{
    std::vector<int> notes;
    const char* chordName;
    const char* altChordName;
    // The octave of the lowest note, not of the named root: C#dim7 has its C sharp at 61, in
    // octave 4, but its lowest note is 52, so 3 is expected.
    int octave;
};

TEST (AnalysisEndToEnd, ChordsOfHarmonicTonesReadTheirNames)
{
    // Dm7 and F6 are the same four pitch classes, so the second name goes to altChordName; an
    // empty one means that no second name is expected.
    const ChordCase chords[] {
        { { 60, 64, 67 }, "C", "", 4 },
        { { 57, 60, 64 }, "Am", "", 3 },
        { { 62, 65, 69, 72 }, "Dm7", "F6", 4 },
        { { 55, 59, 62, 65 }, "G7", "", 3 },
        { { 60, 64, 68 }, "Caug", "Eaug", 4 },
        { { 52, 55, 58, 61 }, "C#dim7", "Edim7", 3 }, // symmetric: the two lowest roots
    };

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& chord : chords)
        {
            SCOPED_TRACE (testing::Message() << chord.chordName << " at " << sampleRate << " Hz");
            // The partials of all the notes go into one list and sound together. Overtones must
            // not count as notes: the fifth harmonic of D in Dm7 is an F sharp, yet four pitch
            // classes are expected.
            std::vector<Partial> partials;
            for (const auto note : chord.notes)
                for (const auto& partial : harmonicPartials (noteFrequency (note), 6, 0.2, 0.45 * sampleRate))
                    partials.push_back (partial);

            const auto records = playThroughProcessor (tone (sampleRate, partials, (int) (0.5 * sampleRate)), sampleRate);
            const auto& reading = records.back().reading;

            EXPECT_EQ (reading.pitchClassCount, (int) chord.notes.size());
            EXPECT_EQ (reading.chordName, chord.chordName);
            EXPECT_EQ (reading.altChordName, chord.altChordName);
            EXPECT_TRUE (reading.hasOctave);
            EXPECT_EQ (reading.octave, chord.octave);
            EXPECT_TRUE (reading.noteName.empty());
        }
    }
}

// Notes played one after another, then chords, each given as MIDI note numbers and a length in seconds.
struct Passage
{
    std::vector<std::pair<std::vector<int>, double>> steps;
};

juce::MidiMessageSequence midiOf (const Passage& passage, double start)
{
    juce::MidiMessageSequence sequence;
    auto time = start;
    for (const auto& [chordNotes, seconds] : passage.steps)
    {
        for (const auto note : chordNotes)
        {
            sequence.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 96), time);
            sequence.addEvent (juce::MidiMessage::noteOff (1, note), time + seconds - 0.01);
        }
        time += seconds;
    }
    sequence.updateMatchedPairs();
    return sequence;
}

struct KeyCase
{
    const char* what;
    Passage passage;
    // A pitch class, with 0 for C and 9 for A.
    int tonic;
    bool minor;
    std::vector<std::string> cadenceChords;
};

TEST (AnalysisEndToEnd, ScaleAndCadenceAsMidiGiveTheKeyAndSilenceKeepsIt)
{
    // The A minor passage uses 68 instead of 67, in the scale and in the E chord. With 67 its
    // scale would hold the same pitch classes as C major.
    const KeyCase cases[] {
        { "C major",
          { { { { 60 }, 0.25 }, { { 62 }, 0.25 }, { { 64 }, 0.25 }, { { 65 }, 0.25 }, { { 67 }, 0.25 }, { { 69 }, 0.25 },
              { { 71 }, 0.25 }, { { 72 }, 0.25 },
              { { 60, 64, 67 }, 0.5 }, { { 65, 69, 72 }, 0.5 }, { { 67, 71, 74, 77 }, 0.5 }, { { 60, 64, 67, 72 }, 0.5 } } },
          0, false, { "C", "F", "G7", "C" } },
        { "A minor",
          { { { { 57 }, 0.25 }, { { 59 }, 0.25 }, { { 60 }, 0.25 }, { { 62 }, 0.25 }, { { 64 }, 0.25 }, { { 65 }, 0.25 },
              { { 68 }, 0.25 }, { { 69 }, 0.25 },
              { { 57, 60, 64 }, 0.5 }, { { 62, 65, 69 }, 0.5 }, { { 64, 68, 71 }, 0.5 }, { { 57, 60, 64, 69 }, 0.5 } } },
          9, true, { "Am", "Dm", "E", "Am" } },
    };

    constexpr double sampleRate = 48000.0;
    constexpr double start = 0.1;
    // Eight scale notes of 0.25 seconds put the cadence at 2.1; its four chords end at 4.1, and
    // three seconds of silence follow.
    constexpr double cadenceStart = start + 8 * 0.25;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto passageEnd = cadenceStart + 4 * 0.5;
        // The audio is silent throughout, so the chords and the key can come from the MIDI notes
        // alone.
        const std::vector<float> silence ((std::size_t) ((passageEnd + 3.0) * sampleRate), 0.0f);
        const auto records = playThroughProcessor (silence, sampleRate, midiOf (c.passage, start));

        // Record n covers the tick that ends at (n + 1) * 0.05 seconds, so 2.4 gives record 47.
        // Rounding guards against a quotient just below a whole number, and times under one tick
        // would underflow the index.
        const auto recordAt = [&] (double seconds) { return records[(std::size_t) std::lround (seconds / 0.05) - 1]; };

        for (std::size_t chord = 0; chord < c.cadenceChords.size(); ++chord)
        {
            const auto record = recordAt (cadenceStart + 0.5 * (double) chord + 0.3);
            EXPECT_EQ (record.reading.chordName, c.cadenceChords[chord]) << "chord " << chord;
            EXPECT_GT (record.midiHoldTicks, 0);
        }

        // At 4.05 seconds the last chord still sounds, as its notes end at 4.09.
        const auto atTheEnd = recordAt (passageEnd - 0.05).key;
        EXPECT_TRUE (atTheEnd.valid);
        EXPECT_EQ (atTheEnd.best.tonic, c.tonic);
        EXPECT_EQ (atTheEnd.best.minor, c.minor);

        const auto& last = records.back();
        EXPECT_EQ (last.midiHoldTicks, 0);
        EXPECT_EQ (last.reading.pitchClassCount, 0);
        EXPECT_EQ (last.key.best.tonic, atTheEnd.best.tonic);
        EXPECT_EQ (last.key.best.minor, atTheEnd.best.minor);
        // Compared exactly, since the key has to be held unchanged through the silence, not worked
        // out again to a similar value.
        EXPECT_EQ (last.key.best.correlation, atTheEnd.best.correlation);
        EXPECT_EQ (last.key.margin, atTheEnd.margin);
    }
}

TEST (AnalysisEndToEnd, SilenceAfterAnAudioPassageEmptiesTheReadingAndKeepsTheKey)
{
    constexpr double sampleRate = 44100.0;
    std::vector<float> samples;
    // A, C and E twice, 0.3 seconds each, make 1.8 seconds of tone.
    for (int round = 0; round < 2; ++round)
        for (const auto note : { 57, 60, 64 })
            append (samples, tone (sampleRate, harmonicPartials (noteFrequency (note), 6, 0.3, 5000.0), (int) (0.3 * sampleRate)));

    const auto toneEnd = samples.size();
    samples.resize (toneEnd + (std::size_t) sampleRate, 0.0f);

    const auto records = playThroughProcessor (samples, sampleRate);
    // 1.8 seconds are 36 ticks, so this is record 35, the last one that ends within the tones.
    const auto lastToneTick = (std::size_t) ((double) toneEnd / sampleRate / 0.05) - 1;
    ASSERT_EQ (records[lastToneTick].reading.noteName, "E4");

    // The frames that still hold the end of the tone add to the passage; the first silent one ends it.
    auto silentTick = lastToneTick;
    while (silentTick < records.size() && records[silentTick].reading.pitchClassCount != 0)
        ++silentTick;
    // Allows three ticks for the tone to leave the frames. It also stops the test if no silent
    // record was found, before silentTick is used as an index.
    ASSERT_LE (silentTick, lastToneTick + 3);

    // Taken from the first empty reading instead of the last tone tick, because the ticks between
    // them may still change the key.
    const auto key = records[silentTick].key;
    ASSERT_TRUE (key.valid);
    EXPECT_EQ (key.best.tonic, 9);
    EXPECT_TRUE (key.best.minor);

    for (auto t = silentTick; t < records.size(); ++t)
    {
        EXPECT_EQ (records[t].reading.pitchClassCount, 0) << "tick " << t;
        EXPECT_EQ (records[t].key.best.correlation, key.best.correlation);
        EXPECT_EQ (records[t].key.margin, key.margin);
    }
}
} // namespace
