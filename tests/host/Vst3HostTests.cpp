/*
 * Loads the built VST3 bundle through JUCE's own hosting classes and checks what a host sees:
 * description, bus layouts, untouched audio and notes, saved state and editor size. The
 * description is found once for the suite, and each test makes its own instances from it. State
 * checks go through two layers, the processor's 12 bytes and the host's XML around them, which the
 * fixture's helpers wrap and unwrap. The editor tests need an X display and must run the message
 * loop between an action and its check, because the window's answers arrive as messages.
 */
#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Holds its own copy of the message, since processBlock rewrites the MIDI buffer that the event
// came from.
struct NoteEvent
{
    int position;
    juce::MidiMessage message;
};

class Vst3Host : public ::testing::Test
{
protected:
    // Runs once before the first test. Three steps up from the module file pass the architecture
    // folder and Contents and arrive at the bundle.
    static void SetUpTestSuite()
    {
        // The module sits in Tuner.vst3/Contents/<architecture>/; hosts are given the bundle.
        const auto bundle = juce::File (TUNER_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat format;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1) << "no plug-in found in " << bundle.getFullPathName();
        // A copy is kept because the array owns the descriptions it found and deletes them on
        // return.
        description = std::make_unique<juce::PluginDescription> (*found[0]);
    }

    static void TearDownTestSuite() { description.reset(); }

    // ASSERT macros need a function returning void, so a failure is only recorded here and null is
    // returned; callers must check for null before using the instance.
    static std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Builds the state as JUCE's VST3 host stores it: XML with the component's bytes as Base64
    // text under IComponent, packed into JUCE's binary form. This lets a test hand chosen
    // processor bytes to an instance through the ordinary host call.
    static juce::MemoryBlock hostStateWithComponentState (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    // The reverse of hostStateWithComponentState. If the XML or its IComponent element is missing
    // the block stays empty, which editorWidthIn turns into -1.
    static juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock component;
        if (xml != nullptr)
            if (const auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
        return component;
    }

    // Reads three little-endian 32-bit integers in order: version, reserved word, width. A block
    // under 12 bytes gives -1, which equals no width the tests expect, so a lost state fails the
    // comparison.
    static std::int32_t editorWidthIn (const juce::MemoryBlock& componentState)
    {
        if (componentState.getSize() < 12)
            return -1;
        // With false the stream reads the caller's block in place, without copying it.
        juce::MemoryInputStream stream (componentState, false);
        EXPECT_EQ (stream.readInt(), 1);
        // Skips the reserved word; without this read the width returned would be 0.
        stream.readInt();
        return stream.readInt();
    }

    // Static because SetUpTestSuite runs before any fixture object exists.
    static inline std::unique_ptr<juce::PluginDescription> description;
};

// Writes the same 12-byte layout that editorWidthIn reads. A width of 800 is 0x320, so the last
// four bytes are 20 03 00 00.
juce::MemoryBlock processorState (std::int32_t width)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    stream.writeInt (1);
    stream.writeInt (0);
    stream.writeInt (width);
    // The stream grows the block ahead of what is written; flushing trims it to 12 bytes before it
    // is returned.
    stream.flush();
    return block;
}

// Keeps only note-ons and note-offs, in buffer order, so other MIDI messages coming out of the
// plug-in do not affect the comparison.
std::vector<NoteEvent> notesOf (const juce::MidiBuffer& buffer)
{
    std::vector<NoteEvent> notes;
    for (const auto metadata : buffer)
    {
        const auto message = metadata.getMessage();
        if (message.isNoteOnOrOff())
            notes.push_back ({ metadata.samplePosition, message });
    }
    return notes;
}

// JUCE's hosting window answers each configure event of the plug-in's window with a message that
// holds a raw pointer to itself, so those answers must have run before the window goes. Under the
// sanitizers a repaint at the new size can take a few hundred milliseconds.
void destroyOnceSettled (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    runMessageLoopFor (750);
    editor.reset();
    // Gives messages posted while the editor was being destroyed a chance to run before the caller
    // goes on.
    runMessageLoopFor (50);
}
} // namespace

TEST_F (Vst3Host, DescriptionSeenByTheHost)
{
    EXPECT_EQ (description->name, "Tuner");
    EXPECT_EQ (description->manufacturerName, "Vantrell Audio");
    EXPECT_EQ (description->version, "0.5.0");
    EXPECT_EQ (description->category, "Fx");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->pluginFormatName, "VST3");

    // The MIDI abilities are asked of a live instance, not read from the description.
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_EQ (instance->getName(), "Tuner");
}

TEST_F (Vst3Host, BusLayouts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Equal mono or stereo on both sides is accepted; a change of channel count from input to
    // output must be refused.
    struct Case { const char* name; juce::AudioChannelSet input, output; bool supported; };
    const Case cases[] {
        { "mono to mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { "stereo to stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { "mono to stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.supported) << c.name;
    }
}

TEST_F (Vst3Host, AudioAndNotesLeaveAsTheyCame)
{
    // VST3 forbids blocks longer than the prepared maximum, and JUCE's wrapper writes past its
    // scratch buffers if a host sends one; longer blocks are tested on the processor itself.
    struct Case { double sampleRate; int preparedBlock; std::vector<int> blockSizes; };
    // No block is longer than its prepared size. Among them are an empty block, a single sample,
    // odd lengths and the full prepared maximum.
    const Case cases[] {
        { 44100.0, 512, { 512, 1, 100, 511 } },
        { 48000.0, 1024, { 64, 64, 13, 1024 } },
        { 96000.0, 700, { 256, 0, 255, 700 } },
        { 192000.0, 4096, { 4096, 32, 3000 } },
    };

    // The fixed seed gives the same audio and notes on every run, so a failure can be repeated.
    juce::Random random (77);

    for (const auto& c : cases)
    {
        auto instance = createInstance (c.sampleRate, c.preparedBlock);
        ASSERT_NE (instance, nullptr);
        // Buses are settled before prepareToPlay, as JUCE does not allow the layout to change
        // while an instance is prepared.
        instance->enableAllBuses();
        instance->prepareToPlay (c.sampleRate, c.preparedBlock);

        for (int round = 0; round < 25; ++round)
        {
            for (const auto blockSize : c.blockSizes)
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

                juce::MidiBuffer midi;
                // Adds up to three events. An empty block gets none, since it has no valid
                // position and nextInt needs a range above zero.
                for (int n = random.nextInt (4); n > 0 && blockSize > 0; --n)
                {
                    const auto note = 36 + random.nextInt (60);
                    const auto position = random.nextInt (blockSize);
                    const auto channel = 1 + random.nextInt (16);
                    // Note-on velocities run from 1 to 127, because a note-on with velocity 0
                    // counts as a note-off.
                    if (random.nextBool())
                        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), position);
                    else
                        midi.addEvent (juce::MidiMessage::noteOff (channel, note), position);
                }

                // processBlock works in place on both buffers, so the input must be copied before
                // the call.
                const juce::AudioBuffer<float> audioIn (buffer);
                const auto notesIn = notesOf (midi);

                instance->processBlock (buffer, midi);

                SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, block " + juce::String (blockSize));
                // Compares bytes, not values within a tolerance: even a gain of 1 that altered the
                // last bit of a sample would fail.
                for (int channel = 0; channel < 2; ++channel)
                    ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), audioIn.getReadPointer (channel),
                                            sizeof (float) * (size_t) blockSize), 0);

                const auto notesOut = notesOf (midi);
                // Stops the test on a different count, because the loop below indexes both lists
                // by the input's length.
                ASSERT_EQ (notesOut.size(), notesIn.size());
                for (size_t i = 0; i < notesIn.size(); ++i)
                {
                    EXPECT_EQ (notesOut[i].position, notesIn[i].position);
                    EXPECT_EQ (notesOut[i].message.getChannel(), notesIn[i].message.getChannel());
                    EXPECT_EQ (notesOut[i].message.getNoteNumber(), notesIn[i].message.getNoteNumber());
                    EXPECT_EQ (notesOut[i].message.isNoteOn(), notesIn[i].message.isNoteOn());
                    // Velocity is compared for note-ons only; the release velocity of a note-off
                    // is left out.
                    if (notesIn[i].message.isNoteOn())
                        EXPECT_EQ (notesOut[i].message.getVelocity(), notesIn[i].message.getVelocity());
                }
            }
        }

        instance->releaseResources();
    }
}

TEST_F (Vst3Host, StateTravelsThroughTheHost)
{
    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    // An instance that was never given a state reports the default width of 600.
    EXPECT_EQ (editorWidthIn (componentStateOf (*first)), 600);

    const auto state = hostStateWithComponentState (processorState (800));
    first->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (editorWidthIn (componentStateOf (*first)), 800);

    // The second instance gets the host's block exactly as the first one saved it, so this covers
    // the whole save and restore path and not just the test's own wrapping.
    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (editorWidthIn (componentStateOf (*second)), 800);
}

TEST_F (Vst3Host, EditorOpensAtTheStoredWidthAndFollowsTheHost)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs an X display";

    // The editor opens at the width / 3 rounded to the nearest pixel: 266.67 gives 267. Once the
    // view is attached, JUCE's VST3 size check fits a window wider than 3:1 to its height, so
    // 451 by 150 becomes 450 by 150, and the editor stores that width.
    struct Case { std::int32_t stored; int width, height, shownWidth, shownHeight; };
    // Only a height rounded down makes the window wider than 3:1: 451 / 3 = 150.33 gives 150, and
    // 451 / 150 is 3.007. Heights rounded up, such as 500 / 3 = 166.67 to 167, give 2.994 and keep
    // their width.
    constexpr Case cases[] {
        { 800, 800, 267, 800, 267 }, { 451, 451, 150, 450, 150 }, { 500, 500, 167, 500, 167 },
        { 1200, 1200, 400, 1200, 400 }, { 600, 600, 200, 600, 200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "stored width " << c.stored);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        const auto state = hostStateWithComponentState (processorState (c.stored));
        // The state goes in before the editor is made, because the width at opening is what is
        // being tested.
        instance->setStateInformation (state.getData(), (int) state.getSize());

        ASSERT_TRUE (instance->hasEditor());
        // The caller owns the editor. It is declared after the instance so that an early return
        // from a failed ASSERT still destroys it first.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Not yet on screen, so the size is still the unfitted one, 451 by 150 in the second case.
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);

        // On screen the plug-in's view is attached to the host's window and keeps its size.
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        runMessageLoopFor (300);
        EXPECT_EQ (editor->getWidth(), c.shownWidth);
        EXPECT_EQ (editor->getHeight(), c.shownHeight);
        // The stored width follows the window: the case that began at 451 must now save 450.
        EXPECT_EQ (editorWidthIn (componentStateOf (*instance)), c.shownWidth);

        destroyOnceSettled (editor);
    }
}

TEST_F (Vst3Host, HostResizesTheEditorAndTheStateKeepsItsWidth)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    runMessageLoopFor (300);
    ASSERT_EQ (editor->getWidth(), 600);

    // Exactly 3:1, so the size check has nothing to adjust and both numbers must come back
    // unchanged.
    editor->setSize (900, 300);
    runMessageLoopFor (100);
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 300);
    EXPECT_EQ (editorWidthIn (componentStateOf (*instance)), 900);

    // The next editor opens where this one was left.
    destroyOnceSettled (editor);
    // createEditorIfNeeded hands back an editor that is still active, so the old one must be gone
    // for this to test a new one.
    editor.reset (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 300);
    // This editor was never put on the desktop, so there are no window answers to wait for.
    editor.reset();
}
