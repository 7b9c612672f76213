#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ormid
{
// LookAndFeel_V4 tinted by one accent colour: dark rounded button faces and text editors whose
// focus outline, selection and caret take forms of the accent.
class PresetDialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit PresetDialogLookAndFeel (juce::Colour accent);
    ~PresetDialogLookAndFeel() override = default;

    // Every button drawn here gets the same face: the colour passed in is ignored.
    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    const juce::Colour focusOutlineColour;
    const juce::Colour editorFocusOutlineColour;
    const juce::Colour caretColour;
    const juce::Colour highlightColour;
};
} // namespace ormid
