/*
 * The constructor fills, centres and shows the dialog in one go, so creating the object is enough
 * to open it.
 */
#include "OptionsWindow.h"

#include "OptionsPanel.h"
#include "TunerView/Palette.h"

OptionsWindow::OptionsWindow (juce::Component* componentToCentreAround,
                              juce::Colour accent,
                              juce::String versionText,
                              std::function<void()> onOctaveNamingChanged)
    : juce::DialogWindow ("Tuner Options", TunerView::optionsBackground, true, true, 1.0f)
{
    setUsingNativeTitleBar (true);

    auto* panel = new OptionsPanel (accent, std::move (versionText));
    panel->onOctaveNamingChanged = std::move (onOctaveNamingChanged);
    // The window deletes the panel and resizes to fit it, so getWidth() and getHeight() are final
    // when the window is centred below.
    setContentOwned (panel, true);

    setResizable (false, false);
    centreAroundComponent (componentToCentreAround, getWidth(), getHeight());
    setVisible (true);
}

void OptionsWindow::closeButtonPressed()
{
    setVisible (false);
}
