/*
 * Runs a TunerProcessor through simulated minutes of hostile audio, MIDI and host calls, and
 * checks it after each block and each tick. Blocks go through deliver(), which compares the
 * processor with a TickModel, advances a simulated clock and then runs the timer callback by hand
 * when it is due, so all of it happens on one thread. Stretches of chaos alternate with clean
 * tones and chords whose readings are known. The first failure sets a flag that ends the loops.
 * Memory is measured after a warm-up and again at the end, in the same state both times.
 */
#include "ChaosAudio.h"
#include "ChaosMidi.h"
#include "ResidentSet.h"
#include "TestSignals.h"
#include "TickModel.h"
#include "TunerProcessor.h"
#include "realtime/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC announces its sanitizers with these macros, Clang through __has_feature. In a plain build
 // the name stays undefined, which the #if further down reads as 0.
 #define TUNER_SOAK_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define TUNER_SOAK_SANITIZED 1
 #endif
#endif

namespace
{
constexpr std::array<double, 6> sampleRates { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int largestBlock = 8192;
// Must not be smaller than TunerProcessor::fifoCapacity, because hugeBlock() draws a size between
// the two. The constructor allocates its buffers at this length, so no later block outgrows them.
constexpr int largestHugeBlock = 140000;
// The mean period; runDueTicks() varies each one between 45 and 55 ms.
constexpr double tickSeconds = 0.05;

// A shown note's cents from a clean steady tone: the log-parabolic peak of a Hann window is off by
// a few hundredths of a bin at most, about 2 cents in the 5.4 to 5.9 Hz bins of the bass band.
constexpr double centsTolerance = 5.0;

// Memory is measured at the same rate with the same sound before and after the soak. What operator
// new has handed out must come back to the byte. The resident set may differ by pages that the
// allocator keeps rather than hands back to the kernel: the analyser's buffers for the highest rates
// are about 1.3 MiB, and two sets are alive while one replaces the other.
constexpr std::size_t residentTolerance = 4 * 1024 * 1024;

#if TUNER_SOAK_SANITIZED
constexpr bool residentSetIsMeaningful = false; // the sanitizer keeps freed blocks in quarantine
#else
constexpr bool residentSetIsMeaningful = true;
#endif

// An unset or empty variable gives the fallback. Text that does not start with a number reads as
// 0, not as the fallback.
int environmentInt (const char* name, int fallback)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
    return value.isEmpty() ? fallback : value.getIntValue();
}

std::string describe (const Reading& reading)
{
    return "note \"" + reading.noteName + "\" chord \"" + reading.chordName + "\" classes "
           + std::to_string (reading.pitchClassCount) + " mask " + std::to_string (reading.pitchClassMask) + " cents "
           + std::to_string (reading.cents) + " octave " + std::to_string (reading.octave);
}

// What the editor relies on: every published value inside its documented range.
std::string rangeViolations (const TunerProcessor& processor)
{
    // Violations are gathered rather than stopping at the first, so one message shows everything
    // that is inconsistent in the same tick. An empty string means the state passed.
    std::string problems;
    const auto expect = [&problems] (bool ok, const char* what)
    {
        if (! ok)
            problems += std::string (what) + "; ";
    };

    const auto& reading = processor.displayReading;
    expect (reading.pitchClassCount >= 0 && reading.pitchClassCount <= 12, "pitch-class count outside 0..12");
    expect (reading.pitchClassMask < (1u << 12), "pitch-class mask beyond 12 bits");
    // Bit n stands for pitch class n, with C at 0. A C major triad sets bits 0, 4 and 7, a mask of
    // 145, and the count must then be 3.
    expect ((int) std::bitset<32> (reading.pitchClassMask).count() == reading.pitchClassCount, "mask does not match the count");
    expect (std::isfinite (reading.cents), "cents not finite");
    expect (reading.altChordName.empty() || ! reading.chordName.empty(), "runner-up chord without a chord");

    if (reading.pitchClassCount == 0)
        expect (reading.noteName.empty() && reading.chordName.empty() && reading.cents == 0.0, "empty reading with content");

    if (reading.pitchClassCount == 1)
        expect (! reading.noteName.empty(), "one pitch class without a note name");

    // A note name and several pitch classes exclude each other. A negative midiNote is accepted as
    // a note without a number; otherwise the octave follows from it, as in 69 / 12 - 1 = 4 for A4.
    if (! reading.noteName.empty())
    {
        expect (reading.pitchClassCount == 1, "note shown with several pitch classes");
        expect (std::abs (reading.cents) <= 50.0, "shown note's cents outside -50..50");

        if (reading.midiNote >= 0)
            expect (reading.midiNote <= 127 && reading.hasOctave && reading.octave == reading.midiNote / 12 - 1,
                    "note number and octave disagree");
    }

    // The range tests on chordRoot come before the shift, because shifting by a negative amount is
    // undefined. The root must be among the sounding classes, and a chord needs at least three of
    // them.
    if (! reading.chordName.empty())
        expect (reading.pitchClassCount >= 3 && reading.chordRoot >= 0 && reading.chordRoot < 12
                    && (reading.pitchClassMask & (1u << reading.chordRoot)) != 0,
                "chord without a sounding root");

    const auto& key = processor.keyEstimate;
    if (key.valid)
    {
        const auto inRange = [] (const KeyCandidate& candidate)
        {
            // A correlation cannot exceed 1 in exact arithmetic; the small allowance covers
            // rounding.
            return candidate.tonic >= 0 && candidate.tonic < 12 && std::isfinite (candidate.correlation)
                   && std::abs (candidate.correlation) <= 1.0 + 1.0e-9;
        };
        expect (inRange (key.best) && inRange (key.second), "key candidate out of range");
        expect (std::isfinite (key.margin) && key.margin >= 0.0, "key margin not finite or negative");
        expect (std::abs (key.margin - (key.best.correlation - key.second.correlation)) <= 1.0e-12,
                "key margin is not best minus runner-up");
    }
    else
    {
        expect (key.margin == 0.0, "invalid key with a margin");
    }

    const auto usable = [] (const std::array<double, 12>& profile)
    {
        return std::all_of (profile.begin(), profile.end(), [] (double energy) { return std::isfinite (energy) && energy >= 0.0; });
    };
    expect (usable (processor.passageChromaAudio), "audio passage profile not finite or negative");
    expect (usable (processor.passageChromaMidi), "MIDI passage profile not finite or negative");

    expect (processor.stalledTicks >= 0, "negative stall count");
    // Both limits are counted in ticks: at about 50 ms each, 20 ticks last one second and 40 last
    // two.
    expect (processor.overflowTicks >= 0 && processor.overflowTicks <= 20, "overflow ticks outside 0..20");
    expect (processor.midiHoldTicks >= 0 && processor.midiHoldTicks <= 40, "MIDI hold outside 0..40");

    if (! problems.empty())
        problems += "shown: " + describe (reading);

    return problems;
}

struct SoakFigures
{
    // Bypassed blocks count as chaos. Time that passes in idle() goes into neither sum, so the two
    // can add up to less than the simulated clock.
    double chaosSeconds = 0.0;
    double cleanSeconds = 0.0;
    std::int64_t blocks = 0;
    std::int64_t bypassedBlocks = 0;
    std::int64_t ticks = 0;
    std::int64_t prepares = 0;
    std::int64_t hostStops = 0;
    std::int64_t audioThreadResets = 0;
    std::int64_t analysisResets = 0;
    std::int64_t withheldStretches = 0;
    std::int64_t hugeBlocks = 0;
    std::int64_t recoveryChecks = 0;
    std::size_t allocations = 0;
};

// Drives one processor the way a host and the message thread would, with the analysis tick run by
// hand about every 50 ms of simulated time, and stops at the first thing that goes wrong.
class ProcessorSoak
{
public:
    // chaosAudio and chaosMidi keep a reference to random, and chaosAudio draws from it while
    // being constructed. That works because random and rate are declared ahead of them and are
    // therefore initialised first.
    explicit ProcessorSoak (int seedToUse)
        : seed (seedToUse), random (seedToUse), chaosAudio (random, rate), chaosMidi (random)
    {
        processor.stopTimer(); // only the hand-driven tick may run
        // Written once in full, so that the first huge block adds no resident pages.
        for (auto* audio : { &buffer, &original })
        {
            // Later setSize calls ask to avoid reallocation, so they reuse this storage for any
            // smaller block.
            audio->setSize (2, largestHugeBlock);
            for (int channel = 0; channel < 2; ++channel)
                std::fill_n (audio->getWritePointer (channel), largestHugeBlock, 0.0f);
        }
        midi.ensureSize (8192);
        prepare (rate, 2, true);
    }

    bool failed() const noexcept { return hasFailed; }
    const SoakFigures& figures() const noexcept { return counts; }
    const TickModel& model() const noexcept { return expected; }
    const ChaosAudio& audio() const noexcept { return chaosAudio; }
    std::int64_t midiEvents() const noexcept { return chaosMidi.events(); }

    // Every rate once, so that each analyser size has been built and freed before memory is measured.
    void warmUp()
    {
        for (const auto warmUpRate : sampleRates)
        {
            prepare (warmUpRate, 2, true);
            // Measured from the current total, so each rate gets two more seconds of chaos. Blocks
            // of 0 samples add no time, and the loop simply draws again.
            const auto end = counts.chaosSeconds + 2.0;
            while (! hasFailed && counts.chaosSeconds < end)
                chaosBlock (randomBlockSize(), false);
        }
    }

    struct Memory
    {
        std::size_t residentBytes;
        std::int64_t heapBytes;
    };

    Memory settleAndMeasure()
    {
        // Both measurements must follow this same sequence, or buffers sized for another rate
        // would appear as a difference. The tone's generator is a temporary that is gone before
        // the heap is read. After a failure playClean() returns at once, so the figures are then
        // not comparable.
        prepare (44100.0, 2, true);
        playClean (1.0, tone (440.0));
        return { residentSetBytes(), allocation::liveBytes() };
    }

    void chaos (double audioSeconds)
    {
        // The target is in chaos seconds, so idle time in stopHost() does not shorten the stretch.
        // The last block may overshoot it.
        const auto end = counts.chaosSeconds + audioSeconds;

        while (! hasFailed && counts.chaosSeconds < end)
        {
            // Out of 1000 picks, 20 lead to something special and 980 to a plain block. At this
            // rate, rare events still fall between long runs of ordinary ones and on top of each
            // other, for instance a rate change while ticks are withheld.
            const auto pick = random.nextInt (1000);

            if (pick < 3)
                changeRate();
            else if (pick < 5)
                stopHost();
            else if (pick < 9)
                bypassStretch();
            else if (pick < 12)
                withholdTicks();
            else if (pick < 14)
                hugeBlock();
            else if (pick < 18)
                audioThreadReset();
            else if (pick < 20)
                userReset();
            else
                chaosBlock (randomBlockSize(), false);
        }
    }

    // At whatever rate the chaos left: clean tones read their note, octave and cents, MIDI chords
    // read their chord, and after a reset a cadence reads its key.
    void expectAnalysisRecovers()
    {
        ++counts.recoveryChecks;
        // Ends a tick drought that the chaos left running. ticksWereWithheld stays set, so the
        // next block restarts the schedule with a single tick.
        ticksWithheldUntil = clock;

        // A host sends these when its transport stops; the chaos may have left keys and pedals down.
        std::vector<juce::MidiMessage> allOff;
        for (int channel = 1; channel <= 16; ++channel)
        {
            // The pedal goes up first, on all 16 channels, because the garbage bytes can have
            // pressed it on any of them. A pedal still down would hold the test chords after their
            // keys are released.
            allOff.push_back (juce::MidiMessage::controllerEvent (channel, 64, 0));
            allOff.push_back (juce::MidiMessage::allSoundOff (channel));
        }

        playClean (0.05, silence(), allOff);
        // The first tone lasts 3 s because expectNote() wants midiHoldTicks back at 0: a full hold
        // of 40 ticks takes about 2 s, or 2.2 s if every period is at its longest. The second tone
        // starts without a hold and needs less.
        expectNote (testsignals::noteFrequency (69, 17.0), 3.0, "A4", 69, 17.0);
        expectNote (testsignals::noteFrequency (45, -23.0), 1.5, "A2", 45, -23.0);

        const auto noteOn = [] (int channel, int note) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 90); };
        const auto noteOff = [] (int channel, int note) { return juce::MidiMessage::noteOff (channel, note); };

        // 0.3 s covers about six ticks. Notes 60, 64 and 67 are classes 0, 4 and 7, and the lowest
        // gives octave 60 / 12 - 1 = 4.
        playClean (0.3, silence(), { noteOn (1, 60), noteOn (1, 64), noteOn (1, 67) });
        expectShown ("C", 3, (1u << 0) | (1u << 4) | (1u << 7), 4, "C major chord from MIDI");
        expectCounter (processor.midiHoldTicks == 40, "MIDI mode while the chord is held");

        // The pedal message stands before the notes and is added at the same position, so it is
        // down when they arrive. The lowest note, 57, gives octave 57 / 12 - 1 = 3.
        playClean (0.3, silence(), { noteOff (1, 60), noteOff (1, 64), noteOff (1, 67),
                                     juce::MidiMessage::controllerEvent (2, 64, 127),
                                     noteOn (2, 57), noteOn (2, 60), noteOn (2, 64) });
        // The keys are up but the pedal is not, so the reading must stay. Lifting the pedal in the
        // next step is what has to clear it.
        playClean (0.3, silence(), { noteOff (2, 57), noteOff (2, 60), noteOff (2, 64) });
        expectShown ("Am", 3, (1u << 9) | (1u << 0) | (1u << 4), 3, "A minor chord held by the pedal");

        playClean (0.3, silence(), { juce::MidiMessage::controllerEvent (2, 64, 0) });
        expectShown ("", 0, 0, 0, "nothing held after the pedal is lifted");
        // Some six ticks after the last note the hold must have started to fall from 40 without
        // having reached 0.
        expectCounter (processor.midiHoldTicks > 0 && processor.midiHoldTicks < 40, "MIDI mode running down");

        // Cents are compared exactly here: a note taken from MIDI has no measured pitch, so its
        // deviation must be 0 and not merely small.
        playClean (0.3, silence(), { noteOn (3, 69) });
        if (processor.displayReading.noteName != "A4" || processor.displayReading.cents != 0.0)
            fail ("MIDI note 69 shows " + describe (processor.displayReading));
        playClean (0.1, silence(), { noteOff (3, 69) });

        // Removes what the chaos and the earlier checks added to the key estimate, so the cadence
        // alone decides it. The result is checked at once, before another tick can publish a new
        // reading.
        userReset();
        if (processor.keyEstimate.valid || processor.displayReading.pitchClassCount != 0)
            fail ("resetAnalysis left a key or a reading");

        // C, F, G and C major: the chords on the first, fourth, fifth and first degrees of C
        // major. Each is held for 0.3 s and released for 0.1 s, so they do not merge into one
        // larger set of notes.
        for (const auto& chord : { std::array<int, 3> { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } })
        {
            playClean (0.3, silence(), { noteOn (1, chord[0]), noteOn (1, chord[1]), noteOn (1, chord[2]) });
            playClean (0.1, silence(), { noteOff (1, chord[0]), noteOff (1, chord[1]), noteOff (1, chord[2]) });
        }

        const auto& key = processor.keyEstimate;
        // Writing the test as a negated comparison makes a NaN margin fail too, where margin <=
        // 0.0 would let it pass.
        if (! key.valid || key.best.tonic != 0 || key.best.minor || ! (key.margin > 0.0))
            fail ("a C major cadence gives key valid " + std::to_string (key.valid) + " tonic " + std::to_string (key.best.tonic)
                  + (key.best.minor ? " minor" : " major"));
    }

    // The same checks once at each rate, in case the chaos happened not to end on one of them.
    void expectEveryRateReads()
    {
        for (const auto checkRate : sampleRates)
        {
            if (hasFailed)
                return;

            // Keeps the channel count the chaos ended with, but goes back to realtime mode.
            prepare (checkRate, layoutChannels, true);
            expectAnalysisRecovers();
        }
    }

private:
    using Source = std::function<void (float*, int)>;

    // Reads rate when it is called, so a tone must be made after prepare() for the rate it will be
    // played at.
    Source tone (double frequency)
    {
        // std::function needs a target that can be copied, and with a shared pointer each copy
        // uses the same generator, so successive blocks are drawn from one running tone.
        auto generator = std::make_shared<testsignals::ToneGenerator> (
            rate, testsignals::harmonicPartials (frequency, 4, 0.3, 0.45 * rate));
        return [generator] (float* samples, int count)
        {
            const auto next = generator->next (count);
            std::copy (next.begin(), next.end(), samples);
        };
    }

    static Source silence()
    {
        return [] (float* samples, int count) { std::fill (samples, samples + count, 0.0f); };
    }

    void fail (const std::string& what)
    {
        // Only the first failure is reported, since what follows is often just its consequence.
        // ADD_FAILURE does not leave the function, so callers carry on until their next look at
        // hasFailed, and the test still prints its figures.
        if (hasFailed)
            return;

        hasFailed = true;
        ADD_FAILURE() << "seed " << seed << ", " << clock << " s simulated, tick " << counts.ticks << ": " << what;
    }

    void expectCounter (bool ok, const std::string& what)
    {
        if (! ok)
            fail (what + " (midiHoldTicks " + std::to_string (processor.midiHoldTicks) + ", stalledTicks "
                  + std::to_string (processor.stalledTicks) + ")");
    }

    void expectNote (double frequency, double seconds, const std::string& name, int midiNote, double cents)
    {
        playClean (seconds, tone (frequency));

        const auto& shown = processor.displayReading;
        // Judges the reading of the last tick, after the whole tone has played; earlier readings
        // may still show what came before.
        if (shown.noteName != name || shown.midiNote != midiNote || shown.octave != midiNote / 12 - 1
            || std::abs (shown.cents - cents) > centsTolerance)
            fail ("a clean " + std::to_string (frequency) + " Hz tone at " + std::to_string (rate) + " Hz shows "
                  + describe (shown));

        expectCounter (processor.midiHoldTicks == 0 && processor.stalledTicks < 6 && processor.overflowTicks == 0,
                       "audio mode while a clean tone plays");
    }

    void expectShown (const std::string& chord, int count, std::uint32_t mask, int octave, const std::string& what)
    {
        const auto& shown = processor.displayReading;
        // With nothing sounding the octave has no meaning, so it is compared only for a count
        // above 0.
        if (shown.chordName != chord || shown.pitchClassCount != count || shown.pitchClassMask != mask
            || (count > 0 && shown.octave != octave))
            fail (what + ": shows " + describe (shown));
    }

    // 3 in 100 blocks are empty, 12 have 1 to 64 samples, 40 are a power of two and 45 have any
    // size up to 8192.
    static int randomBlockSize (juce::Random& random)
    {
        const auto pick = random.nextInt (100);
        if (pick < 3)
            return 0;
        if (pick < 15)
            return 1 + random.nextInt (64);
        if (pick < 55)
            return 1 << (4 + random.nextInt (10)); // 16 .. 8192
        return 1 + random.nextInt (largestBlock);
    }

    int randomBlockSize() { return randomBlockSize (random); }

    void prepare (double newRate, int channels, bool realtime)
    {
        // The layout is changed before prepareToPlay, and only if it differs, so that the
        // processor is prepared for the channels it will be given.
        if (channels != layoutChannels)
        {
            const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            if (! processor.setBusesLayout (layout))
                fail ("the processor refused a " + std::to_string (channels) + "-channel layout");
            layoutChannels = channels;
        }

        processor.setNonRealtime (! realtime);
        // The announced block size is drawn separately from the sizes delivered later, so blocks
        // larger than announced do occur.
        processor.prepareToPlay (newRate, randomBlockSize());
        expected.prepared (newRate);
        // deliver() turns samples into seconds with this value and the signal sources use it too,
        // so it must change together with the processor's rate.
        rate = newRate;
        chaosAudio.setSampleRate (newRate);
        ++counts.prepares;
    }

    void changeRate()
    {
        // 3 - layoutChannels swaps 1 and 2, which happens one time in four. One prepare in five is
        // for offline rendering.
        prepare (sampleRates[(std::size_t) random.nextInt ((int) sampleRates.size())],
                 random.nextInt (4) == 0 ? 3 - layoutChannels : layoutChannels,
                 random.nextInt (5) != 0);
    }

    // Runs one audio-thread call inside an allocation counting scope.
    template <typename Call>
    void audioThread (const char* what, Call&& call)
    {
        std::size_t allocations = 0;
        {
            // The count is read inside the scope and reported after it has closed, so the strings
            // built for a failure message are not counted.
            allocation::CountingScope scope;
            call();
            allocations = scope.allocations();
        }

        counts.allocations += allocations;
        if (allocations != 0)
            fail (std::string (what) + " allocated " + std::to_string (allocations) + " times");
    }

    // Hands the prepared buffer and MIDI to the processor, checks that both pass through unchanged
    // and that the FIFO holds what the model says, then runs the ticks that have come due.
    void deliver (bool bypassed, bool sourceIsClean)
    {
        const auto channels = buffer.getNumChannels();
        const auto samples = buffer.getNumSamples();

        // At least one channel is kept, so a block without channels does not turn the copy into a
        // buffer of no channels. The copies are taken here, outside the counting scope.
        original.setSize (std::max (channels, 1), samples, false, false, true);
        for (int channel = 0; channel < channels; ++channel)
            std::memcpy (original.getWritePointer (channel), buffer.getReadPointer (channel), sizeof (float) * (size_t) samples);
        originalMidi = midi.data;

        if (bypassed)
            audioThread ("processBlockBypassed", [this] { processor.processBlockBypassed (buffer, midi); });
        else
            audioThread ("processBlock", [this] { processor.processBlock (buffer, midi); });

        // The bytes are compared because NaN is unequal to itself: a float comparison would reject
        // an untouched NaN, and it would also miss a 0 that became -0.
        for (int channel = 0; channel < channels; ++channel)
            if (std::memcmp (original.getReadPointer (channel), buffer.getReadPointer (channel), sizeof (float) * (size_t) samples) != 0)
                fail ("the audio did not pass through unchanged");
        if (originalMidi != midi.data)
            fail ("the MIDI did not pass through unchanged");

        ++counts.blocks;
        if (bypassed)
        {
            ++counts.bypassedBlocks;
        }
        else
        {
            // The model is told about the block before its FIFO count is compared, and both happen
            // before any tick runs. A bypassed block is not reported to the model and its peak is
            // not noted.
            expected.blockProcessed (buffer, midi, ! processor.isNonRealtime());
            if (processor.fifo.getNumReady() != expected.fifoSamples())
                fail ("the FIFO holds " + std::to_string (processor.fifo.getNumReady()) + " samples, expected "
                      + std::to_string (expected.fifoSamples()));
            notePeak();
        }

        // Time moves on only after the block, so a tick that falls due within it runs at its end,
        // with the samples already delivered.
        clock += samples / rate;
        (sourceIsClean ? counts.cleanSeconds : counts.chaosSeconds) += samples / rate;
        runDueTicks();
    }

    // The input peak is the largest magnitude of channel 0 since the editor last took it. A block
    // holding NaN, or whose largest magnitude is sub-normal (which the audio thread may flush), can
    // only have raised it up to its largest finite magnitude.
    void notePeak()
    {
        // A block without samples, or one flagged as cleared, cannot raise the peak and leaves
        // both bounds as they are.
        if (buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0 || buffer.hasBeenCleared())
            return;

        const auto* data = buffer.getReadPointer (0);
        auto largest = 0.0f;
        auto sawNotANumber = false;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // NaN is set aside first, because a comparison with it is false whichever side it
            // stands on and the maximum would depend on the order. An infinite sample is taken as
            // an ordinary largest value.
            if (std::isnan (data[i]))
                sawNotANumber = true;
            else
                largest = std::max (largest, std::abs (data[i]));
        }

        if (sawNotANumber || largest < std::numeric_limits<float>::min())
            uncertainPeak = std::max (uncertainPeak, largest);
        else
            expectedPeak = std::max (expectedPeak, largest);
    }

    void chaosBlock (int numSamples, bool bypassed)
    {
        // One block in 200 has no channels at all, but still carries MIDI and still moves the
        // clock by its sample count.
        const auto channels = random.nextInt (200) == 0 ? 0 : layoutChannels;
        buffer.setSize (channels, numSamples, false, false, true);

        if (channels > 0)
        {
            if (random.nextInt (40) == 0)
            {
                // clear() also sets the buffer's cleared flag, which silence written sample by
                // sample would not, so the processor meets both forms.
                buffer.clear();
            }
            else
            {
                chaosAudio.fill (buffer.getWritePointer (0), numSamples);
                if (channels > 1)
                    buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
            }
        }

        midi.clear();
        chaosMidi.fill (midi, numSamples, rate);
        deliver (bypassed, false);
    }

    void playClean (double seconds, const Source& source, const std::vector<juce::MidiMessage>& firstBlockMidi = {})
    {
        // The time is rounded up to whole blocks. Since their sizes are random, the same check
        // runs with a different split of its samples each time.
        const auto end = clock + seconds;
        auto first = true;

        while (! hasFailed && clock < end)
        {
            const auto numSamples = 1 << (5 + random.nextInt (8)); // 32 .. 4096
            buffer.setSize (layoutChannels, numSamples, false, false, true);
            source (buffer.getWritePointer (0), numSamples);
            if (layoutChannels > 1)
                buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

            midi.clear();
            // The messages go in once, at position 0. Events at equal positions keep the order in
            // which they were added, and the callers count on it.
            if (first)
                for (const auto& message : firstBlockMidi)
                    midi.addEvent (message, 0);
            first = false;

            deliver (false, true);
        }
    }

    void runDueTicks()
    {
        if (clock < ticksWithheldUntil)
            return;

        // A message thread that was busy gets one tick when it is free again, not one per period missed.
        if (ticksWereWithheld)
        {
            ticksWereWithheld = false;
            nextTickAt = clock;
        }

        // Several ticks can be due after one long block: 140000 samples at 44.1 kHz last about 3.2
        // s, so some 63 ticks run in a row. After a drought nextTickAt equals clock, so the loop
        // runs exactly once.
        while (! hasFailed && clock >= nextTickAt)
        {
            tick();
            nextTickAt += tickSeconds * (0.9 + 0.2 * random.nextDouble());
        }
    }

    void tick()
    {
        // The model has to look at the processor before the callback changes it and again
        // afterwards; the two results are joined with the range check so that a failure shows all
        // three.
        const auto before = expected.beforeTick (processor);
        processor.timerCallback();
        ++counts.ticks;
        const auto after = expected.afterTick (processor);
        const auto ranges = rangeViolations (processor);

        if (! before.empty() || ! after.empty() || ! ranges.empty())
            fail (before + after + ranges);

        // The editor takes the peak with an exchange against 0.
        const auto peak = processor.inputPeak.exchange (0.0f);
        // If certain blocks reached 0.5 and one holding NaN reached 0.8, a peak from 0.5 to 0.8 is
        // accepted. The negated form also rejects a peak that is itself NaN.
        if (! (peak >= expectedPeak && peak <= std::max (expectedPeak, uncertainPeak)))
            fail ("input peak " + std::to_string (peak) + ", expected " + std::to_string (expectedPeak) + " (up to "
                  + std::to_string (uncertainPeak) + ")");
        // The exchange began a new measuring period, so both bounds start again with it.
        expectedPeak = 0.0f;
        uncertainPeak = 0.0f;
    }

    void idle (double seconds)
    {
        // No blocks arrive, so the processor sees ticks without new audio. Steps of 10 ms are
        // shorter than any tick period, so ticks come one at a time.
        for (const auto end = clock + seconds; ! hasFailed && clock < end;)
        {
            clock += 0.01;
            runDueTicks();
        }
    }

    void stopHost()
    {
        ++counts.hostStops;
        // The order is that of a transport stop: reset, then 0.1 to 1.5 s without blocks, and half
        // the time a new rate before audio resumes.
        audioThreadReset();
        idle (0.1 + 1.4 * random.nextDouble());

        if (random.nextBool())
            changeRate();
    }

    void bypassStretch()
    {
        // 0.2 to 1.5 s of bypassed blocks; deliver() adds them to the chaos seconds, which is what
        // ends the loop.
        const auto end = counts.chaosSeconds + 0.2 + 1.3 * random.nextDouble();
        while (! hasFailed && counts.chaosSeconds < end)
            chaosBlock (randomBlockSize(), true);
    }

    void withholdTicks()
    {
        ++counts.withheldStretches;
        // For 0.3 to 3 s blocks keep arriving while no tick runs, which lets samples pile up in
        // the FIFO. The flag tells runDueTicks() to drop the missed periods instead of catching
        // up.
        ticksWithheldUntil = clock + 0.3 + 2.7 * random.nextDouble();
        ticksWereWithheld = true;
    }

    void hugeBlock()
    {
        ++counts.hugeBlocks;
        // The size lies between the FIFO's capacity and largestHugeBlock, both included, so a
        // single block can fill the FIFO.
        chaosBlock (TunerProcessor::fifoCapacity + random.nextInt (largestHugeBlock - TunerProcessor::fifoCapacity + 1), false);
    }

    void audioThreadReset()
    {
        ++counts.audioThreadResets;
        // The model is not told about this call, so what it expects of the FIFO carries on
        // unchanged across a reset().
        audioThread ("reset", [this] { processor.reset(); });
    }

    void userReset()
    {
        ++counts.analysisResets;
        // Both sides are reset together; otherwise the model would go on expecting the state from
        // before.
        processor.resetAnalysis();
        expected.analysisReset();
    }

    using BusesLayout = juce::AudioProcessor::BusesLayout;

    const int seed;
    juce::Random random;
    double rate = 44100.0;
    // The constructor prepares with 2 channels and therefore makes no setBusesLayout call: this
    // value has to match the layout the processor starts with.
    int layoutChannels = 2;
    TunerProcessor processor;
    TickModel expected;
    ChaosAudio chaosAudio;
    ChaosMidi chaosMidi;
    juce::AudioBuffer<float> buffer;
    juce::AudioBuffer<float> original;
    juce::MidiBuffer midi;
    juce::Array<juce::uint8> originalMidi;
    // Simulated seconds, advanced by delivered blocks and by idle(). Tick times are kept in
    // seconds as well, so they stay valid when the rate changes.
    double clock = 0.0;
    double nextTickAt = tickSeconds;
    double ticksWithheldUntil = 0.0;
    bool ticksWereWithheld = false;
    // Lower bound of the peak since the last tick, and below it the level that blocks with an
    // uncertain peak may have raised it to.
    float expectedPeak = 0.0f;
    float uncertainPeak = 0.0f;
    bool hasFailed = false;
    SoakFigures counts;
};

double mebibytes (std::size_t bytes)
{
    return (double) bytes / (1024.0 * 1024.0);
}
} // namespace

// TUNER_SOAK_MINUTES and TUNER_SOAK_SEED give a longer or a different soak.
TEST (ProcessorSoak, TenMinutesOfAbuseLeaveTheAnalysisWorking)
{
    const auto minutes = environmentInt ("TUNER_SOAK_MINUTES", 10);
    const auto seed = environmentInt ("TUNER_SOAK_SEED", 20240611);
    const auto started = std::chrono::steady_clock::now();

    ProcessorSoak soak (seed);
    // Must come before the first measurement, or buffers that are built once and kept would look
    // like growth.
    soak.warmUp();
    const auto memoryBefore = soak.settleAndMeasure();

    // Each minute ends with a recovery check, so a failure is found close to the chaos that caused
    // it. A failed run skips straight to the report.
    for (int minute = 0; minute < minutes && ! soak.failed(); ++minute)
    {
        soak.chaos (60.0);
        if (! soak.failed())
            soak.expectAnalysisRecovers();
    }

    soak.expectEveryRateReads();

    const auto memoryAfter = soak.settleAndMeasure();
    const auto wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    const auto& figures = soak.figures();
    const auto& injected = soak.audio().counts();
    std::cout << "[ soak ] seed " << seed << ": " << figures.chaosSeconds / 60.0 << " min of abuse and "
              << figures.cleanSeconds / 60.0 << " min of clean checks simulated in " << wallSeconds << " s; "
              << figures.blocks << " blocks (" << figures.bypassedBlocks << " bypassed, " << figures.hugeBlocks << " huge), "
              << figures.ticks << " ticks, " << soak.model().analyses() << " analyses, "
              << soak.model().blocksThatLostSamples() << " blocks lost samples, " << soak.model().overflowsShown()
              << " overflows shown, " << figures.prepares << " prepares, " << figures.hostStops << " host stops, "
              << figures.audioThreadResets << " resets, " << figures.analysisResets << " analysis resets, "
              << figures.withheldStretches << " tick droughts, " << soak.midiEvents() << " MIDI events, "
              << injected.notANumber << " NaN / " << injected.infinite << " infinite / " << injected.subnormal
              << " sub-normal / " << injected.hugeFinite << " huge samples, " << figures.recoveryChecks
              << " recovery checks; resident " << mebibytes (memoryBefore.residentBytes) << " -> "
              << mebibytes (memoryAfter.residentBytes) << " MiB, live heap " << memoryBefore.heapBytes << " -> "
              << memoryAfter.heapBytes << " bytes" << std::endl;

    EXPECT_FALSE (soak.failed());
    // Each call to chaos() runs until its 60 s are reached, so a run without failures meets this
    // with the warm-up on top.
    EXPECT_GE (figures.chaosSeconds, 60.0 * minutes);
    EXPECT_EQ (figures.allocations, 0u);
    // These two show that the soak did reach the overflow paths; without them a run that never
    // filled the FIFO would pass unnoticed.
    EXPECT_GT (soak.model().blocksThatLostSamples(), 0);
    EXPECT_GT (soak.model().overflowsShown(), 0);

    EXPECT_EQ (memoryAfter.heapBytes, memoryBefore.heapBytes);
    if (residentSetIsMeaningful)
    {
        // One-sided: a smaller resident set passes. The tolerance is added to the first figure
        // because a subtraction of unsigned sizes would wrap if memory had shrunk.
        EXPECT_LE (memoryAfter.residentBytes, memoryBefore.residentBytes + residentTolerance);
    }
}
