#pragma once

#include "MessageLoop.h"
#include "ScopedTemporaryHome.h"
#include "TunerEditor.h"
#include "TunerProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace windowtest
{
// One pointer event at a point of the window's own coordinates, delivered through its peer as the
// X11 event handler delivers it, so it finds its way down the component tree.
void sendMouseEvent (juce::ComponentPeer& peer, juce::Point<float> position, bool leftButtonDown);

// A real processor and its editor, both ticked by hand: their timers are stopped as soon as the
// editor exists, so nothing runs between the steps a test takes.
class EditorFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    // Writes the shared settings file with this "middleC" value.
    void writeMiddleC (const juce::String& value);

    // Through the processor, as a host asks for it.
    TunerEditor& openEditor();
    void closeEditor();

    // Puts the editor on the desktop as a window at the top-left corner and waits for its first paint.
    void showOnScreen();

    // One press or move as the X11 event handler delivers it to the window.
    void mouseAt (juce::Point<float> position, bool leftButtonDown);
    void clickAt (juce::Point<float> position);

    void play (const std::vector<float>& samples, const juce::MidiBuffer& midi = {});
    void playSilence (const juce::MidiBuffer& midi = {});
    void analysisTick() { processor->timerCallback(); }
    void readoutTick() { editor->timerCallback(); }

    // A block of silence, one analysis tick and one readout tick: a running tuner at rest.
    void quietTicks (int count);

    static constexpr double sampleRate = 44100.0;
    static constexpr int samplesPerTick = 2205;

    // The settings file the editor finds is the one the test wrote, and no test sees another's.
    ScopedTemporaryHome home;
    std::unique_ptr<TunerProcessor> processor = std::make_unique<TunerProcessor>();
    std::unique_ptr<TunerEditor> editor;
};

juce::MidiBuffer notesOn (std::initializer_list<int> notes);
} // namespace windowtest
