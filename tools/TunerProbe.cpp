// Runs a WAV file (and optionally a MIDI file) through the real processor and prints what it
// publishes after every analysis tick, one CSV row per tick. A development aid.

#include "ProcessorRun.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <optional>

namespace
{
constexpr int defaultBlockSize = 512;
// Used just when the WAV argument is "-"; otherwise the file supplies the rate.
constexpr double silenceSampleRate = 48000.0;

void printUsage()
{
    std::cerr << "usage: tuner-probe FILE.wav [--block N] [--midi FILE.mid]\n"
                 "       FILE.wav may be - to play the MIDI file against silence at 48 kHz\n";
}

struct Options
{
    juce::String wavPath;
    juce::String midiPath;
    int blockSize = defaultBlockSize;
};

// Returns nothing for any argument it cannot place, and main then prints the usage. When an option
// is repeated, the last value wins.
std::optional<Options> parseOptions (int argc, char* argv[])
{
    Options options;
    bool haveWav = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        // If the option is the last argument, its value is missing and the test fails. It then
        // reaches the final branch, since names starting with "--" are not accepted as a WAV path.
        if (argument == "--block" && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            options.blockSize = value.getIntValue();
            // getIntValue stops at the first non-digit and would read "512x" as 512, so the
            // characters are checked as well. Zero is refused because runProcessor returns no
            // records for it.
            if (! value.containsOnly ("0123456789") || options.blockSize <= 0)
                return std::nullopt;
        }
        else if (argument == "--midi" && i + 1 < argc)
        {
            options.midiPath = argv[++i];
        }
        else if (! haveWav && (argument == "-" || ! argument.startsWith ("--")))
        {
            options.wavPath = argument;
            haveWav = true;
        }
        else
        {
            return std::nullopt;
        }
    }

    // With "-" the length of the silence comes from the MIDI file, so one has to be given.
    if (! haveWav || (options.wavPath == "-" && options.midiPath.isEmpty()))
        return std::nullopt;

    return options;
}

// Loads the whole file into memory and keeps channel 0; further channels are dropped, not mixed
// in. The outputs are meaningful just when it returns true.
bool readFirstChannel (const juce::File& file, std::vector<float>& samples, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    // AudioBuffer sizes are int, so a longer file is refused before the cast below could cut its
    // length.
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples > std::numeric_limits<int>::max())
        return false;

    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, length);
    if (! reader->read (&buffer, 0, length, 0, true, true))
        return false;

    samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
    sampleRate = reader->sampleRate;
    return sampleRate > 0.0;
}

// Merges all tracks into one sequence with times in seconds, as runProcessor expects.
bool readMidi (const juce::File& file, juce::MidiMessageSequence& sequence)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;

    if (! stream.openedOk() || ! midiFile.readFrom (stream))
        return false;

    // Converted before merging, while the MidiFile still has its tempo events and time format to
    // work from.
    midiFile.convertTimestampTicksToSeconds();
    // addSequence keeps the merged events sorted by time, which the event scan in runProcessor
    // relies on.
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        sequence.addSequence (*midiFile.getTrack (track), 0.0);

    // The merged events are copies, so the links between note-ons and note-offs are built again.
    sequence.updateMatchedPairs();
    return true;
}

// Fixed four decimals, so 0.053333 prints as 0.0533 and columns stay comparable between runs.
// snprintf cuts off anything beyond the buffer.
std::string decimals (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.4f", value);
    return text;
}

void printRecord (const TickRecord& record)
{
    const auto& reading = record.reading;
    const auto& key = record.key;

    // The field order has to match the header line printed in main. Both key names are left blank
    // while the estimate is invalid, but the margin is still printed, so check key_valid before
    // using it.
    std::cout << record.tick << ',' << decimals (record.timeSeconds) << ','
              << reading.noteName << ',' << reading.midiNote << ',' << decimals (reading.cents) << ','
              << reading.chordName << ',' << reading.altChordName << ',' << reading.pitchClassMask << ','
              << reading.octave << ',' << (reading.hasOctave ? 1 : 0) << ','
              << (key.valid ? keyName (key.best) : std::string()) << ','
              << (key.valid ? keyName (key.second) : std::string()) << ','
              << decimals (key.margin) << ',' << (key.valid ? 1 : 0) << ','
              << record.midiHoldTicks << ',' << record.stalledTicks << ',' << record.overflowTicks << '\n';
}
} // namespace

int main (int argc, char* argv[])
{
    const auto options = parseOptions (argc, argv);
    if (! options)
    {
        printUsage();
        return 2;
    }

    // The processor owns a timer; it never fires here, the ticks are run by hand.
    const juce::ScopedJuceInitialiser_GUI juce;

    // Stays empty without --midi, and the processor then gets audio alone.
    juce::MidiMessageSequence midi;
    if (options->midiPath.isNotEmpty()
        && ! readMidi (juce::File::getCurrentWorkingDirectory().getChildFile (options->midiPath), midi))
    {
        std::cerr << "tuner-probe: cannot read the MIDI file " << options->midiPath << '\n';
        return 1;
    }

    std::vector<float> samples;
    double sampleRate = silenceSampleRate;

    if (options->wavPath == "-")
    {
        // The extra sample puts the last event inside the audio. If it falls at 2 s, its position
        // is 96000 at 48 kHz; 96001 samples include that position, while 96000 would end just
        // before it.
        samples.assign ((std::size_t) std::ceil (midi.getEndTime() * sampleRate) + 1, 0.0f);
    }
    else if (! readFirstChannel (juce::File::getCurrentWorkingDirectory().getChildFile (options->wavPath), samples, sampleRate))
    {
        std::cerr << "tuner-probe: cannot read the audio file " << options->wavPath << '\n';
        return 1;
    }

    // Created after the JUCE initialiser, and therefore destroyed before it.
    TunerProcessor processor;
    const auto records = runProcessor (processor, samples, sampleRate, options->blockSize, midi);

    // Printed after the run, so a file that cannot be read leaves standard output empty.
    std::cout << "tick,time_s,note,midi_note,cents,chord,alt_chord,mask,octave,has_octave,"
                 "key,key_second,key_margin,key_valid,midi_hold,stalled,overflow\n";
    for (const auto& record : records)
        printRecord (record);

    return 0;
}
