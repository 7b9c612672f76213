#pragma once

#include "OptionsWindow.h"
#include "TunerProcessor.h"
#include "TunerSettings.h"
#include "TunerView/DisplayState.h"
#include "TunerView/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The window content for one processor: the scaled face, four transparent children over its
// interactive spots, and the 30 Hz readout that repaints only when something shown has changed.
// Members are public and in their fixed order, like the processor's, so they can be inspected.
class TunerEditor : public juce::AudioProcessorEditor,
                    public juce::Timer
{
public:
    // A clickable spot of the face; the face draws it from the display state's pointer fields.
    struct Cell : public juce::Button
    {
        explicit Cell (const juce::String& buttonName) : juce::Button (buttonName) {}

        void paintButton (juce::Graphics&, bool, bool) override {}
    };

    // Carries only a tooltip over a lamp of the face.
    struct Hint : public juce::Component,
                  public juce::SettableTooltipClient
    {
    };

    explicit TunerEditor (TunerProcessor& owner);
    ~TunerEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The readout tick: turns what the processor has published into currentState.
    void timerCallback() override;

    void updatePointerStates();

    TunerProcessor& tunerProcessor;
    TunerView::Resources resources;
    TunerView::DisplayState currentState;
    TunerView::DisplayState paintedState;
    juce::String lastNoteText;
    juce::String heldNoteText;
    int lastNoteNumber = -1;
    int heldNoteNumber = -1;
    int stableTicks = 0;
    int heldTicks = 0;
    TunerSettings settings;
    int settingsPollTicks = 0;
    float meterLevel = 0.0f;
    float resetFlash = 0.0f;
    Cell resetCell { "Reset analysis" };
    Hint audioHint;
    Hint midiHint;
    Cell aboutCell { "Tuner options" };
    // Kept after the user closes it, so the panel's handler never outlives this editor.
    std::unique_ptr<OptionsWindow> optionsWindow;
    juce::TooltipWindow tooltipWindow { this, 700 };

private:
    void resetClicked();
    void aboutClicked();
    void octaveNamingChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerEditor)
};
