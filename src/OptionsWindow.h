#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The options dialog, opened from the editor's header. It owns its OptionsPanel; closing it,
// by the close button or by Escape, only hides it.
class OptionsWindow : public juce::DialogWindow
{
public:
    OptionsWindow (juce::Component* componentToCentreAround,
                   juce::Colour accent,
                   juce::String versionText,
                   std::function<void()> onOctaveNamingChanged);
    ~OptionsWindow() override = default;

    // DocumentWindow's own version does nothing, which would leave the close button dead.
    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsWindow)
};
