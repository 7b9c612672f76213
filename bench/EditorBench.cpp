#include "MessageLoop.h"
#include "TunerEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{
// Counts the readout ticks the editor's timer runs and the paints its window receives.
struct CountingEditor : public TunerEditor
{
    using TunerEditor::TunerEditor;

    void timerCallback() override
    {
        ++ticks;
        TunerEditor::timerCallback();
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        TunerEditor::paint (g);
    }

    int ticks = 0;
    int paints = 0;
};

// Hands the processor blocks of silence at the pace of a 44.1 kHz device with 512-sample buffers.
class SilentAudioThread
{
public:
    explicit SilentAudioThread (TunerProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~SilentAudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;

        while (! stop)
        {
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (11610));
        }
    }

    TunerProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// An open window left alone with both timers running: after it has settled, every tick builds the
// state last painted, so nothing is drawn. Needs an X display.
void idleEditor (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs an X display");
        return;
    }

    TunerProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    std::unique_ptr<SilentAudioThread> audio;
    if (state.range (0) != 0)
        audio = std::make_unique<SilentAudioThread> (processor);

    CountingEditor editor (processor);
    editor.addToDesktop (0);
    editor.setTopLeftPosition (0, 0);
    editor.setVisible (true);

    // The first ticks still change the state: the input status settles, the window is exposed.
    runMessageLoopFor (1000);

    const auto seconds = 3.0;
    const auto ticksBefore = editor.ticks;
    const auto paintsBefore = editor.paints;

    for (auto _ : state)
        runMessageLoopFor ((int) (seconds * 1000.0));

    const auto measured = seconds * (double) state.iterations();
    state.counters["ticks_per_s"] = (editor.ticks - ticksBefore) / measured;
    state.counters["paints_per_s"] = (editor.paints - paintsBefore) / measured;
    state.SetLabel (audio != nullptr ? "silence arriving" : "no audio");

    editor.setVisible (false);
    editor.removeFromDesktop();
}

// One readout tick by hand, with a processor that publishes a full reading.
void readoutTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TunerProcessor processor;
    processor.stopTimer();
    processor.displayReading = buildReading ({ 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0 }, 0.0, 57, {});
    processor.keyEstimate = estimateKey ({ 3.0, 0.2, 1.0, 0.1, 2.0, 1.5, 0.1, 2.5, 0.2, 2.8, 0.1, 0.9 });
    processor.midiHoldTicks = 0;

    TunerEditor editor (processor);
    editor.stopTimer();
    // As if the window had painted what the constructor's tick built.
    editor.paintedState = editor.currentState;

    const auto changing = state.range (0) != 0;
    auto loud = false;

    for (auto _ : state)
    {
        // A meter that rises and falls makes every tick a change that asks for a repaint.
        if (changing)
            processor.inputPeak.store ((loud = ! loud) ? 0.5f : 0.0f);
        editor.timerCallback();
        benchmark::DoNotOptimize (editor.currentState);
    }

    state.SetLabel (changing ? "state changes" : "state unchanged");
}
} // namespace

BENCHMARK (idleEditor)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (readoutTick)->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond);
