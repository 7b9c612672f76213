/*
 * Builds the options panel in code and keeps its radio buttons in step with the settings file. A
 * click goes to the file first and then to the owner's callback, while the timer carries the
 * stored value back to the buttons. The panel has a fixed layout and grows only when a failed save
 * needs room for its message.
 */
#include "OptionsPanel.h"

#include "JuceCompat.h"
#include "MakerWebsite.h"
#include "TunerSettings.h"
#include "TunerView/Palette.h"

namespace
{
const juce::Colour divider { 0xff343a3d };
const juce::Colour headingText { 0xffd5d8da };
const juce::Colour secondaryText { 0xffa8afb2 };
const juce::Colour controlText { 0xffbfc5c8 };
constexpr int octaveRadioGroup = 1;

juce::Font fontOfHeight (float height)
{
    return compat::FontOptions().withHeight (height).toFont();
}
} // namespace

OptionsPanel::OptionsPanel (juce::Colour accent, juce::String versionText)
    : lookAndFeel (accent)
{
    // The component keeps only a pointer to this member, so the destructor has to clear it again.
    setLookAndFeel (&lookAndFeel);

    // Shared defaults for all labels; the lines below override them where a label differs, so they
    // must stay after this loop.
    for (auto* label : { &titleLabel, &messageLabel, &versionLabel, &octaveNamesLabel })
    {
        addAndMakeVisible (*label);
        label->setColour (juce::Label::textColourId, headingText);
        label->setFont (fontOfHeight (13.0f));
    }

    titleLabel.setText ("Options", juce::dontSendNotification);
    titleLabel.setFont (fontOfHeight (20.0f));
    versionLabel.setText (versionText, juce::dontSendNotification);
    versionLabel.setFont (fontOfHeight (12.0f));
    versionLabel.setJustificationType (juce::Justification::centredRight);
    versionLabel.setColour (juce::Label::textColourId, secondaryText);
    messageLabel.setColour (juce::Label::textColourId, accent);

    addAndMakeVisible (checkForUpdatesButton);
    checkForUpdatesButton.setButtonText ("Check for updates");
    // The handler is static and needs no panel, so a plain function pointer will do.
    checkForUpdatesButton.onClick = &OptionsPanel::checkForUpdatesClicked;
    checkForUpdatesButton.setTooltip ("Open the website downloads page for the latest plugin versions");

    addAndMakeVisible (helpLink);
    helpLink.setButtonText ("Help & support");
    helpLink.setURL (MakerWebsite::supportPage());
    // The false keeps the font at 12 instead of scaling it to the height of the button.
    helpLink.setFont (fontOfHeight (12.0f), false, juce::Justification::centredRight);
    helpLink.setColour (juce::HyperlinkButton::textColourId, controlText);

    octaveNamesLabel.setText ("Octave names", juce::dontSendNotification);
    octaveNamesLabel.setColour (juce::Label::textColourId, secondaryText);

    c3Radio.setButtonText ("Middle C = C3   (Logic, Live, Cubase, Pro Tools)");
    c4Radio.setButtonText ("Middle C = C4   (scientific, hardware tuners)");
    for (auto* radio : { &c3Radio, &c4Radio })
    {
        addAndMakeVisible (*radio);
        // The common group id makes JUCE switch one radio off when the other goes on.
        radio->setRadioGroupId (octaveRadioGroup);
        radio->setColour (juce::ToggleButton::textColourId, controlText);
        radio->setColour (juce::ToggleButton::tickColourId, accent);
        // Capturing raw pointers works because the radios are members and live as long as the
        // panel that owns their handlers.
        radio->onClick = [this, radio] { saveOctaveNaming (*radio); };
    }
    c3Radio.setTooltip ("MIDI note 60 is C3, as most DAWs name it. The default.");
    c4Radio.setTooltip ("MIDI note 60 is C4 (scientific pitch notation), as most hardware tuners name it.");

    // Changing the size from zero calls resized(), which places the children. The starting height
    // is 212 + 8 = 220.
    setSize (panelWidth, baseHeight);

    // Reads the file once right away; otherwise neither radio would be selected until the first
    // tick a second later.
    timerCallback();
    startTimer (1000);
}

OptionsPanel::~OptionsPanel()
{
    stopTimer();
    // Needed before the members go: the Component base is destroyed after the look-and-feel and
    // would still point to it.
    setLookAndFeel (nullptr);
}

void OptionsPanel::paint (juce::Graphics& g)
{
    g.fillAll (TunerView::optionsBackground);
    g.setColour (divider);
    // The divider lies between the second radio, which ends at 94 + 24 = 118, and the update
    // button, which starts at 144.
    g.fillRect (22, 130, getWidth() - 44, 1);
}

void OptionsPanel::resized()
{
    // Right-hand items are placed from the width: at 420 the version label runs from 258 to 398,
    // which leaves the same margin of 22 as on the left.
    const auto w = getWidth();
    titleLabel.setBounds (22, 12, w - 44, 32);
    versionLabel.setBounds (w - 162, 12, 140, 32);
    octaveNamesLabel.setBounds (22, 48, w - 44, 20);
    c3Radio.setBounds (22, 70, w - 44, 24);
    c4Radio.setBounds (22, 94, w - 44, 24);
    checkForUpdatesButton.setBounds (24, 144, 190, 30);
    helpLink.setBounds (w - 166, 180, 142, 24);
    messageLabel.setBounds (22, messageTop, w - 44, 44);
}

void OptionsPanel::timerCallback()
{
    // Reads the file anew at each tick instead of keeping a copy, so changes made elsewhere are
    // picked up.
    const auto isC4 = TunerSettings::readMiddleCIsC4 (TunerSettings::file());
    (isC4 ? c4Radio : c3Radio).setToggleState (true, juce::dontSendNotification);
}

void OptionsPanel::saveOctaveNaming (juce::ToggleButton& clickedRadio)
{
    // One click can arrive here twice, once from each radio. The toggle state tells the newly
    // selected one from the one switched off, and the last argument says which naming the radio
    // stands for.
    const auto outcome = TunerSettings::saveOctaveNaming (TunerSettings::file(),
                                                          clickedRadio.getToggleState(),
                                                          &clickedRadio == &c4Radio);
    if (outcome == TunerSettings::SaveOutcome::nothingToSave)
        return;

    if (outcome == TunerSettings::SaveOutcome::failed)
    {
        messageLabel.setText ("Could not save the octave naming.", juce::dontSendNotification);
        // Grows to 220 + 48 = 268, enough for the message box, which ends at 212 + 44 = 256. The
        // height is computed from the base, so repeated failures don't add up.
        setSize (getWidth(), baseHeight + messageExtraHeight);
        // The window grows with the panel only after the panel's own repaint, which the old,
        // smaller window clipped; paint the grown panel whole.
        repaint();
    }

    // Reached after a failed save as well as a successful one; only nothingToSave returns earlier.
    // The callback is optional, and calling an empty std::function would throw.
    if (onOctaveNamingChanged != nullptr)
        onOctaveNamingChanged();
}

void OptionsPanel::checkForUpdatesClicked()
{
    MakerWebsite::downloadsPage().launchInDefaultBrowser();
}
