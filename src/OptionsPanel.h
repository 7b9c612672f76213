#pragma once

#include "PresetDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The whole content of the options window: the version, the octave naming kept in the shared
// settings file, and the ways to the maker's downloads and support pages. The radio buttons
// follow the file once a second, so a naming chosen in another instance shows here too.
class OptionsPanel : public juce::Component,
                     public juce::Timer
{
public:
    static constexpr int panelWidth = 420;
    static constexpr int messageTop = 212;
    // The empty message label sticks out only 8 below the panel; a shown message needs its whole box.
    static constexpr int baseHeight = messageTop + 8;
    static constexpr int messageExtraHeight = 48;

    OptionsPanel (juce::Colour accent, juce::String versionText);
    ~OptionsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sets the radio of the stored naming without notification, so it never writes the file.
    void timerCallback() override;

    // The click action of both radios; the radio that the group switches off reports its click too.
    void saveOctaveNaming (juce::ToggleButton& clickedRadio);
    static void checkForUpdatesClicked();

    ormid::PresetDialogLookAndFeel lookAndFeel;
    std::function<void()> onOctaveNamingChanged;
    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::Label versionLabel;
    juce::Label octaveNamesLabel;
    juce::ToggleButton c3Radio;
    juce::ToggleButton c4Radio;
    juce::TextButton checkForUpdatesButton;
    juce::HyperlinkButton helpLink;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsPanel)
};
