/*
 * Derives the focus, caret and selection colours from the accent, registers them with a fixed dark
 * palette, and draws buttons and text editors as rounded boxes with a one-pixel outline. Buttons
 * use the constants and members directly, while the editor methods look colours up by id, so a
 * colour set on one editor still takes effect there.
 */
#include "PresetDialogLookAndFeel.h"

#include "JuceCompat.h"

namespace ormid
{
namespace
{
const juce::Colour buttonFace { 0xff222729 };
const juce::Colour buttonFaceHighlighted { 0xff2a3033 };
const juce::Colour buttonFaceDown { 0xff15191b };
const juce::Colour buttonOutline { 0xff454c50 };
constexpr float cornerSize = 3.0f;
} // namespace

PresetDialogLookAndFeel::PresetDialogLookAndFeel (juce::Colour accent)
    : focusOutlineColour (accent.withMultipliedSaturation (0.75f).withMultipliedBrightness (0.72f)),
      editorFocusOutlineColour (accent.withMultipliedSaturation (0.85f).withMultipliedBrightness (0.62f)),
      caretColour (accent.brighter (0.25f)),
      highlightColour (accent.withMultipliedSaturation (0.7f).withMultipliedBrightness (0.38f))
{
    // Ids that are not set here keep their LookAndFeel_V4 values. The accent-based members are
    // ready by now because the initialiser list runs before this body.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff15191b));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffd5d8da));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff4a5053));
    setColour (juce::TextEditor::focusedOutlineColourId, editorFocusOutlineColour);
    setColour (juce::TextEditor::highlightColourId, highlightColour);
    setColour (juce::CaretComponent::caretColourId, caretColour);
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffbfc5c8));
}

void PresetDialogLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                                    juce::Button& button,
                                                    const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted,
                                                    bool shouldDrawButtonAsDown)
{
    // Half a pixel of inset puts the one-pixel outline on whole pixels and keeps it inside the
    // button, where it is not clipped.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    // Pressed is tested first because a button under the pointer is usually highlighted and
    // pressed at once.
    g.setColour (shouldDrawButtonAsDown ? buttonFaceDown
                 : shouldDrawButtonAsHighlighted ? buttonFaceHighlighted
                                                 : buttonFace);
    g.fillRoundedRectangle (bounds, cornerSize);

    // The true argument also counts focus held by a child of the button.
    g.setColour (button.hasKeyboardFocus (true) ? focusOutlineColour : buttonOutline);
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

juce::Font PresetDialogLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // The height is fixed, so a taller button does not get larger text.
    return compat::FontOptions().withHeight (12.0f).toFont();
}

void PresetDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // With false, the lookup skips parent components: it takes the editor's own colour if one is
    // set, else this look-and-feel's.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId, false));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, cornerSize);
}

void PresetDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The fill above and this outline use the same inset and corner size, so they must change
    // together or the background shows past the corners.
    const auto colourId = editor.hasKeyboardFocus (true) ? juce::TextEditor::focusedOutlineColourId
                                                         : juce::TextEditor::outlineColourId;
    g.setColour (editor.findColour (colourId, false));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, cornerSize, 1.0f);
}
} // namespace ormid
