#include "TunerProcessor.h"

namespace
{
constexpr std::int32_t stateVersion = 1;
constexpr int drumChannelIndex = 9;

// Stands in for the tuner face until the editor window exists.
class BlankEditor : public juce::AudioProcessorEditor
{
public:
    explicit BlankEditor (juce::AudioProcessor& owner) : juce::AudioProcessorEditor (owner)
    {
        setSize (600, 200);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
} // namespace

TunerProcessor::TunerProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    startTimerHz (20);
}

TunerProcessor::~TunerProcessor()
{
    stopTimer();
}

const juce::String TunerProcessor::getName() const { return "Tuner"; }

void TunerProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate.store (newSampleRate);
    midiTracker.reset();
    midiResetRequest.store (false);
    publishHeldNotes ({});
    analysisResetRequest.store (true);
}

void TunerProcessor::releaseResources() {}

void TunerProcessor::publishHeldNotes (const std::array<std::int32_t, 128>& velocities) noexcept
{
    // A sequentially consistent store costs a full fence on x86; only the audio thread writes
    // these values, so an entry that already holds its value needs none.
    heldNotesSequence.fetch_add (1);
    for (std::size_t note = 0; note < velocities.size(); ++note)
        if (heldNoteVelocity[note].load (std::memory_order_relaxed) != velocities[note])
            heldNoteVelocity[note].store (velocities[note]);
    heldNotesSequence.fetch_add (1);
}

void TunerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    for (const auto event : midiMessages)
    {
        const auto* data = event.data;
        if (event.numBytes == 3 && (data[0] & 0xF0) == 0x90 && (data[0] & 0x0F) != drumChannelIndex && data[2] != 0)
            midiPitchClassVelocity[(std::size_t) (data[1] % 12)].fetch_add (data[2]);
    }

    if (midiResetRequest.exchange (false))
        midiTracker.reset();

    for (const auto event : midiMessages)
        midiTracker.handleMessage (event.data, event.numBytes);

    std::array<std::int32_t, 128> heldVelocities {};
    for (const auto& channel : midiTracker.channels)
        for (std::size_t note = 0; note < heldVelocities.size(); ++note)
            heldVelocities[note] += channel.soundingVelocity[note];

    publishHeldNotes (heldVelocities);
    blockCounter.fetch_add (1);

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels > 0 && numSamples > 0)
    {
        const auto level = buffer.getMagnitude (0, 0, numSamples);
        if (level > inputPeak.load (std::memory_order_relaxed))
            inputPeak.store (level, std::memory_order_relaxed);
    }

    if (numChannels > 0)
    {
        const auto* channelData = buffer.getReadPointer (0);
        const auto copyToFifo = [this, channelData] (int start, int count, int offset)
        {
            for (int i = 0; i < count; ++i)
                fifoBuffer[(std::size_t) (start + i)] = channelData[offset + i];
        };

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (numSamples, start1, size1, start2, size2);
        copyToFifo (start1, size1, 0);
        copyToFifo (start2, size2, size1);
        fifo.finishedWrite (size1 + size2);

        if (size1 + size2 < numSamples)
        {
            analysisResetRequest.store (true);
            if (! isNonRealtime())
                overflowFlag.store (true);
        }
    }
}

void TunerProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    midiResetRequest.store (true);
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

double TunerProcessor::getTailLengthSeconds() const { return 0.0; }
bool TunerProcessor::acceptsMidi() const { return true; }
bool TunerProcessor::producesMidi() const { return true; }

void TunerProcessor::reset()
{
    midiResetRequest.store (true);
}

juce::AudioProcessorEditor* TunerProcessor::createEditor() { return new BlankEditor (*this); }
bool TunerProcessor::hasEditor() const { return true; }

int TunerProcessor::getNumPrograms() { return 1; }
int TunerProcessor::getCurrentProgram() { return 0; }
void TunerProcessor::setCurrentProgram (int) {}
const juce::String TunerProcessor::getProgramName (int) { return {}; }
void TunerProcessor::changeProgramName (int, const juce::String&) {}

void TunerProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, false);
    stream.writeInt (stateVersion);
    stream.writeInt (0);
    stream.writeInt (editorWidth.load());
}

void TunerProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes < 8)
        return;

    juce::MemoryInputStream stream (data, (std::size_t) sizeInBytes, false);

    if (stream.readInt() != stateVersion)
        return;

    stream.readInt();

    if (stream.getNumBytesRemaining() < 4)
        return;

    editorWidth.store (juce::jlimit (minEditorWidth, maxEditorWidth, stream.readInt()));
}

bool TunerProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainInput = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                        : layouts.inputBuses.getReference (0);
    const auto mainOutput = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                          : layouts.outputBuses.getReference (0);

    if (mainInput != juce::AudioChannelSet::mono() && mainInput != juce::AudioChannelSet::stereo())
        return false;

    return mainOutput == mainInput;
}

void TunerProcessor::timerCallback() {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TunerProcessor();
}
