/*
 * Drives a processor and its editor without a host. Tests feed blocks through processBlock, run
 * the two timer callbacks themselves, and send pointer events through the window's peer, which
 * exists only after showOnScreen. The processor keeps track of its active editor, so opening and
 * closing go through it and not through the editor pointer alone.
 */
#include "TunerEditorFixture.h"

namespace windowtest
{
void EditorFixture::TearDown()
{
    if (editor != nullptr)
        closeEditor();
}

void EditorFixture::writeMiddleC (const juce::String& value)
{
    const auto file = TunerSettings::file();
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("{\r\n  \"middleC\": \"" + value + "\"\r\n}", false, false, "\r\n"));
}

TunerEditor& EditorFixture::openEditor()
{
    auto* created = processor->createEditorIfNeeded();
    editor.reset (dynamic_cast<TunerEditor*> (created));
    EXPECT_NE (editor, nullptr) << "createEditor did not make a TunerEditor";
    if (editor == nullptr && created != nullptr)
    {
        // The cast gave null, so the unique_ptr does not own this object; it is taken off the
        // processor and deleted here.
        processor->editorBeingDeleted (created);
        delete created;
    }

    processor->stopTimer();
    if (editor != nullptr)
        editor->stopTimer();

    return *editor;
}

// The processor is told first, while the editor still exists; otherwise it would go on pointing at
// a deleted editor.
void EditorFixture::closeEditor()
{
    processor->editorBeingDeleted (editor.get());
    editor.reset();
}

void EditorFixture::showOnScreen()
{
    // The real pointer stays clear of the window, so only the events a test sends reach it.
    juce::Desktop::setMousePosition ({ 1590, 990 });
    editor->addToDesktop (0);
    editor->setTopLeftPosition (0, 0);
    editor->setVisible (true);
    // Raised and focused, as a window manager does with a new window: the tuner is then the
    // active application, which tooltips wait for.
    editor->toFront (true);
    runMessageLoopFor (300);
    ASSERT_NE (editor->getPeer(), nullptr);
}

void EditorFixture::mouseAt (juce::Point<float> position, bool leftButtonDown)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    sendMouseEvent (*peer, position, leftButtonDown);
}

void sendMouseEvent (juce::ComponentPeer& peer, juce::Point<float> position, bool leftButtonDown)
{
    // The global modifiers are set as well as passed on, because JUCE code may read the button
    // state from there.
    juce::ModifierKeys::currentModifiers = leftButtonDown ? juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier)
                                                          : juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                           position,
                           juce::ModifierKeys::currentModifiers,
                           juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

// The first move puts the pointer over the target before the press, and the release at the same
// point completes the click.
void EditorFixture::clickAt (juce::Point<float> position)
{
    mouseAt (position, false);
    mouseAt (position, true);
    mouseAt (position, false);
}

void EditorFixture::play (const std::vector<float>& samples, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (1, (int) samples.size());
    std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
    // processBlock takes its MIDI by non-const reference and may change it, so the caller's buffer
    // is copied.
    auto midiCopy = midi;
    processor->processBlock (buffer, midiCopy);
}

void EditorFixture::playSilence (const juce::MidiBuffer& midi)
{
    play (std::vector<float> ((std::size_t) samplesPerTick, 0.0f), midi);
}

void EditorFixture::quietTicks (int count)
{
    for (int i = 0; i < count; ++i)
    {
        playSilence();
        analysisTick();
        readoutTick();
    }
}

juce::MidiBuffer notesOn (std::initializer_list<int> notes)
{
    // Notes go one sample apart in the order given: 60, 64 and 67 land at samples 0, 1 and 2.
    juce::MidiBuffer buffer;
    int position = 0;
    for (const auto note : notes)
        buffer.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position++);
    return buffer;
}
} // namespace windowtest
