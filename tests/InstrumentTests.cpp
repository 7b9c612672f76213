/*
 * Plays real instrument sounds through the tuner and checks the note names it shows, octave
 * included. For each instrument it writes a MIDI file, has fluidsynth render it to a WAV file,
 * reads the left channel back and feeds it to runProcessor. The records that come back are matched
 * to the notes by time, so the file writer and the check share onsetOf and noteSeconds. A
 * temporary folder per test holds both files.
 */
#include "ProcessorRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const juce::File fluidsynth ("/usr/bin/fluidsynth");
const juce::File soundFont ("/usr/share/sounds/sf2/TimGM6mb.sf2");

constexpr double renderRate = 48000.0;
constexpr double noteSeconds = 1.2;
// Notes start every 2 seconds and last 1.2, which leaves 0.8 seconds for the sound to die away
// before the next one.
constexpr double noteSpacing = 2.0;
constexpr double firstNoteAt = 0.5;

// The name is the text the tuner must show, with middle C, note 60, as C4. The octave is midiNote
// / 12 - 1, so note 28 gives 2 - 1 = 1 and is E1.
struct PlayedNote
{
    int midiNote;
    const char* name;
};

struct Instrument
{
    const char* name;
    int program; // General MIDI, counted from 0
    std::vector<PlayedNote> notes;
};

const Instrument instruments[] {
    { "acoustic grand piano", 0, { { 48, "C3" }, { 60, "C4" }, { 69, "A4" }, { 79, "G5" } } },
    { "nylon guitar", 24, { { 40, "E2" }, { 52, "E3" }, { 57, "A3" }, { 64, "E4" } } },
    { "fingered bass", 33, { { 28, "E1" }, { 33, "A1" }, { 40, "E2" }, { 45, "A2" } } },
    { "string ensemble", 48, { { 43, "G2" }, { 55, "G3" }, { 62, "D4" }, { 74, "D5" } } },
    { "flute", 73, { { 72, "C5" }, { 76, "E5" }, { 81, "A5" }, { 84, "C6" } } },
    { "clarinet", 71, { { 50, "D3" }, { 57, "A3" }, { 65, "F4" }, { 70, "A#4" } } },
};

double onsetOf (std::size_t noteIndex)
{
    return firstNoteAt + noteSpacing * (double) noteIndex;
}

void writeMidiFile (const Instrument& instrument, const juce::File& file)
{
    constexpr int ticksPerSecond = 960 * 2; // 960 per quarter note at the default 120 beats per minute
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::programChange (1, instrument.program), 0.0);

    for (std::size_t i = 0; i < instrument.notes.size(); ++i)
    {
        // Times in the track are in ticks. The first note starts at 0.5 * 1920 = 960 and ends 1.2
        // * 1920 = 2304 ticks later, at 3264.
        const auto start = onsetOf (i) * ticksPerSecond;
        track.addEvent (juce::MidiMessage::noteOn (1, instrument.notes[i].midiNote, (juce::uint8) 100), start);
        track.addEvent (juce::MidiMessage::noteOff (1, instrument.notes[i].midiNote), start + noteSeconds * ticksPerSecond);
    }

    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);

    // FileOutputStream appends to a file that already exists, so an old one has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (midi.writeTo (stream));
}

bool render (const juce::File& midiFile, const juce::File& wavFile)
{
    juce::ChildProcess process;
    const juce::StringArray command { fluidsynth.getFullPathName(), "-ni", "-F", wavFile.getFullPathName(), "-r", "48000",
                                      soundFont.getFullPathName(), midiFile.getFullPathName() };

    // The order matters: the exit code means something only once the process has finished. A
    // failed start, a run of more than 60 seconds, a non-zero exit code or a missing WAV file all
    // give false.
    return process.start (command, juce::ChildProcess::wantStdErr) && process.waitForProcessToFinish (60000)
           && process.getExitCode() == 0 && wavFile.existsAsFile();
}

std::vector<float> readLeftChannel (const juce::File& wavFile, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wavFile));
    // On failure sampleRate is left as it was. The caller starts it at 0, so its rate check fails
    // before the empty result is used.
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

class RenderedInstruments : public ::testing::TestWithParam<Instrument>
{
protected:
    void SetUp() override
    {
        // A missing program or sound font fails the test instead of skipping it.
        ASSERT_TRUE (fluidsynth.existsAsFile()) << "fluidsynth is not installed";
        ASSERT_TRUE (soundFont.existsAsFile()) << "timgm6mb-soundfont is not installed";
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The random identifier gives each test its own folder, so tests running at the same time do
    // not overwrite each other's files.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("tuner-instruments-" + juce::Uuid().toString());
};

TEST_P (RenderedInstruments, AreNamedWithTheRightOctave)
{
    const auto& instrument = GetParam();
    const auto midiFile = folder.getChildFile ("notes.mid");
    const auto wavFile = folder.getChildFile ("notes.wav");

    writeMidiFile (instrument, midiFile);
    ASSERT_TRUE (render (midiFile, wavFile));

    double sampleRate = 0.0;
    const auto samples = readLeftChannel (wavFile, sampleRate);
    ASSERT_EQ (sampleRate, renderRate);
    // For four notes, onsetOf (4) is 8.5 seconds, or 408000 samples. The recording must therefore
    // reach well past the last release at 7.7 seconds.
    ASSERT_GT (samples.size(), (std::size_t) (onsetOf (instrument.notes.size()) * renderRate));

    TunerProcessor processor;
    const auto records = runProcessor (processor, samples, sampleRate, 512);

    for (std::size_t i = 0; i < instrument.notes.size(); ++i)
    {
        const auto& note = instrument.notes[i];
        SCOPED_TRACE (note.name);

        // From the attack's end to the release: the ticks that hear the note sustained.
        std::map<std::string, int> shown;
        int ticks = 0;
        for (const auto& record : records)
        {
            // For the first note the window runs from 0.75 to 1.7 seconds.
            if (record.timeSeconds >= onsetOf (i) + 0.25 && record.timeSeconds <= onsetOf (i) + noteSeconds)
            {
                ++shown[record.reading.noteName];
                ++ticks;
            }
        }

        std::string sequence;
        // Lists each name shown with its count for the failure message, with "-" standing for
        // ticks that showed no name.
        for (const auto& [name, count] : shown)
            sequence += (name.empty() ? "-" : name) + " x" + std::to_string (count) + "  ";

        // With no ticks the next check would pass as 0 >= 0, so a minimum is required first.
        ASSERT_GT (ticks, 10);
        // Three quarters of the ticks must show the right name, rounded down: 11 ticks need 33 / 4
        // = 8. Looking up a name that was never shown gives 0.
        EXPECT_GE (shown[note.name], ticks * 3 / 4) << sequence;
    }
}

INSTANTIATE_TEST_SUITE_P (GeneralMidi, RenderedInstruments, ::testing::ValuesIn (instruments),
                          [] (const auto& instrument)
                          {
                              // GoogleTest allows only letters, digits and underscores in these
                              // names, so the spaces have to be replaced.
                              return juce::String (instrument.param.name).replaceCharacter (' ', '_').toStdString();
                          });
} // namespace
