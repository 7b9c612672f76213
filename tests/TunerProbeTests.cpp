/*
 * Runs the probe program as a child process and checks its exit code and the comma-separated rows
 * it prints. Tests that need input write a WAV or MIDI file into a temporary folder of their own
 * and pass its path through runProbe. Rows are then read by column index, so a changed column
 * order has to be followed both in the header string and in the indices.
 */
#include "TestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace
{
using namespace testsignals;

// Seventeen names, so the indices run from 0 to 16: 4 is cents, 7 is mask, 12 is key_margin and 15
// is stalled.
const juce::String header = "tick,time_s,note,midi_note,cents,chord,alt_chord,mask,octave,has_octave,"
                            "key,key_second,key_margin,key_valid,midi_hold,stalled,overflow";

struct ProbeRun
{
    // Stays -1 when the process cannot be started, which matches none of the codes expected below
    // (0, 1 and 2).
    int exitCode = -1;
    juce::StringArray lines;
};

ProbeRun runProbe (const juce::StringArray& arguments)
{
    juce::StringArray command { TUNER_PROBE };
    command.addArray (arguments);

    juce::ChildProcess process;
    ProbeRun run;
    // Captures standard output alone, so nothing written to standard error can be counted as a
    // row.
    if (process.start (command, juce::ChildProcess::wantStdOut))
    {
        // Reading until the output ends comes before the wait: a child blocked on a full pipe
        // would otherwise not finish.
        run.lines.addLines (process.readAllProcessOutput());
        run.lines.removeEmptyStrings();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
    }
    return run;
}

juce::StringArray columnsOf (const juce::String& line)
{
    // Empty fields are kept as empty strings, so a row without a chord still has its later columns
    // at the same index.
    return juce::StringArray::fromTokens (line, ",", "");
}

class TunerProbe : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeWav (const std::vector<float>& samples, double sampleRate)
    {
        const auto file = folder.getChildFile ("tone.wav");
        juce::WavAudioFormat wav;
        // The writer takes over the stream and completes the WAV file when it is destroyed, so the
        // file is ready for the probe once this method has returned.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 24, {}, 0));
        EXPECT_NE (writer, nullptr);
        const float* channels[] { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
        return file;
    }

    // The random name keeps tests that run at the same time out of each other's folder.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("tuner-probe-" + juce::Uuid().toString());
};

TEST_F (TunerProbe, PrintsOneRowPerFiftyMillisecondsOfAudio)
{
    constexpr double rate = 48000.0;
    // One second, 48000 samples, gives 48000 / 2400 = 20 rows, and the header makes 21 lines.
    const auto file = writeWav (tone (rate, { { noteFrequency (69, 10.0), 0.5 } }, 48000), rate);

    for (const auto blockSize : { 512, 1024 })
    {
        SCOPED_TRACE (blockSize);
        // The 512 pass leaves the option out, so the times checked below also pin down the default
        // block size.
        const auto run = blockSize == 512 ? runProbe ({ file.getFullPathName() })
                                          : runProbe ({ file.getFullPathName(), "--block", juce::String (blockSize) });
        ASSERT_EQ (run.exitCode, 0);
        ASSERT_EQ (run.lines.size(), 21);
        EXPECT_EQ (run.lines[0], header);

        for (int tick = 1; tick <= 20; ++tick)
        {
            const auto columns = columnsOf (run.lines[tick]);
            ASSERT_EQ (columns.size(), 17) << run.lines[tick];
            EXPECT_EQ (columns[0].getIntValue(), tick);

            // The tick follows the block that completes each 2400 samples; the last block is short.
            const auto blocks = (2400 * tick + blockSize - 1) / blockSize;
            // Tick 1 needs 5 blocks of 512 (2560 samples, 0.0533 s) but 3 blocks of 1024 (3072
            // samples, 0.0640 s). At tick 20 the rounded-up 48128 samples are cut to the 48000
            // that exist. The tolerance leaves room for a time rounded to four decimals.
            EXPECT_NEAR (columns[1].getDoubleValue(), std::min (blocks * blockSize, 48000) / rate, 0.00005);
            EXPECT_EQ (columns[15], "0") << "stalled";
        }

        const auto last = columnsOf (run.lines[20]);
        EXPECT_EQ (last[2], "A4");
        EXPECT_EQ (last[3], "69");
        EXPECT_TRUE (std::regex_match (last[4].toStdString(), std::regex ("-?[0-9]+\\.[0-9]{4}"))) << last[4];
        EXPECT_NEAR (last[4].getDoubleValue(), 10.0, 0.75);
        EXPECT_EQ (last[5], "");
        // One bit per pitch class, counted from C: 69 % 12 = 9, and 1 << 9 = 512.
        EXPECT_EQ (last[7], "512");
        EXPECT_EQ (last[8], "4");
        EXPECT_EQ (last[9], "1");
        EXPECT_EQ (last[10], "");
        EXPECT_EQ (last[12], "0.0000");
        EXPECT_EQ (last[13], "0");
        EXPECT_EQ (last[14], "0");
        EXPECT_EQ (last[16], "0");
    }
}

TEST_F (TunerProbe, PlaysMidiAgainstSilence)
{
    juce::MidiMessageSequence track;
    for (const auto note : { 60, 64, 67 })
    {
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 960.0);
        track.addEvent (juce::MidiMessage::noteOff (1, note), 2880.0);
    }
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960); // 120 beats per minute: 0.5 s to 1.5 s
    midi.addTrack (track);
    const auto file = folder.getChildFile ("chord.mid");
    {
        // The inner scope closes the stream, and so flushes it, before the probe opens the file.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (midi.writeTo (stream));
    }

    const auto run = runProbe ({ "-", "--midi", file.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0);
    ASSERT_EQ (run.lines[0], header);
    // Thirty rows of 50 ms reach 1.5 s, the moment of the note-offs, so the last row shows the
    // release.
    ASSERT_EQ (run.lines.size(), 1 + 30);

    const auto held = columnsOf (run.lines[20]); // one second in
    EXPECT_EQ (held[5], "C");
    // Bits 0, 4 and 7 stand for C, E and G.
    EXPECT_EQ (held[7], juce::String (1 + 16 + 128));
    EXPECT_EQ (held[8], "4");
    EXPECT_EQ (held[10], "C major");
    EXPECT_EQ (held[11], "E minor");
    EXPECT_NEAR (held[12].getDoubleValue(), 0.0735, 0.0001);
    EXPECT_EQ (held[13], "1");
    EXPECT_EQ (held[14], "40");

    const auto released = columnsOf (run.lines[30]);
    EXPECT_EQ (released[5], "");
    EXPECT_EQ (released[10], "C major");
    // The hold reads 40 while the notes sound and has to be lower once they end, whereas the key
    // outlasts the chord.
    EXPECT_LT (released[14].getIntValue(), 40);
}

TEST_F (TunerProbe, RefusesBadArguments)
{
    // Code 2 means unusable arguments, code 1 a named file that is missing. No test creates a.wav,
    // so getting 2 for it shows that a bad option is reported ahead of a missing file.
    EXPECT_EQ (runProbe ({}).exitCode, 2);
    EXPECT_EQ (runProbe ({ "-" }).exitCode, 2);
    EXPECT_EQ (runProbe ({ "a.wav", "--block", "0" }).exitCode, 2);
    EXPECT_EQ (runProbe ({ "a.wav", "--block", "12x" }).exitCode, 2);
    EXPECT_EQ (runProbe ({ "a.wav", "--loud" }).exitCode, 2);
    EXPECT_EQ (runProbe ({ folder.getChildFile ("missing.wav").getFullPathName() }).exitCode, 1);
    EXPECT_EQ (runProbe ({ "-", "--midi", folder.getChildFile ("missing.mid").getFullPathName() }).exitCode, 1);
}
} // namespace
