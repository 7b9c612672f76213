#pragma once

#include "KeyEstimate.h"
#include "MidiNoteTracker.h"
#include "Reading.h"
#include "ReadingStabiliser.h"
#include "SpectrumAnalyser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

// The plug-in's processor. The audio thread only hands samples and MIDI state over through the
// FIFO and the atomics below; all analysis runs on the message thread from the processor's timer.
// Members are public and in their fixed order: the editor reads the published results directly.
class TunerProcessor : public juce::AudioProcessor,
                       public juce::Timer
{
public:
    static constexpr int fifoCapacity = 65536;
    static constexpr int defaultEditorWidth = 600;
    static constexpr int minEditorWidth = 450;
    static constexpr int maxEditorWidth = 1200;

    TunerProcessor();
    ~TunerProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The analysis tick, on the message thread.
    void timerCallback() override;

    // Forgets the passage, the key, every reading and everything the audio thread handed over but
    // the tick has not taken yet. Message thread only.
    void resetAnalysis();

    KeyEstimate keyEstimate;
    Reading displayReading;
    std::atomic<std::int32_t> editorWidth { defaultEditorWidth };
    juce::AbstractFifo fifo { fifoCapacity };
    std::array<float, fifoCapacity> fifoBuffer {};
    SpectrumAnalyser analyser;
    ReadingStabiliser stabiliser;
    std::array<std::atomic<std::uint32_t>, 12> midiPitchClassVelocity {};
    MidiNoteTracker midiTracker;
    std::array<std::atomic<std::int32_t>, 128> heldNoteVelocity {};
    std::atomic<std::int32_t> blockCounter { 0 };
    std::atomic<std::int32_t> heldNotesSequence { 0 };
    std::int32_t lastSeenBlockCounter = 0;
    std::int32_t stalledTicks = 0;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> overflowFlag { false };
    std::atomic<bool> analysisResetRequest { false };
    std::atomic<bool> midiResetRequest { false };
    std::int32_t overflowTicks = 0;
    std::atomic<float> inputPeak { 0.0f };
    std::array<double, 12> passageChromaAudio {};
    std::array<double, 12> passageChromaMidi {};
    Reading audioReading;
    Reading midiReading;
    std::int32_t midiHoldTicks = 0;
    double analysisSampleRate = 44100.0;

private:
    void publishHeldNotes (const std::array<std::int32_t, 128>& velocities) noexcept;

    // One analysis of the full frame: note or chord from both transforms, stabilised, and folded
    // into the audio passage profile.
    void analyseFrame (double frameSampleRate);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerProcessor)
};
