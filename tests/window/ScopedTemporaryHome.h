#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Points HOME at a fresh folder for its lifetime, so the settings file under the application-data
// folder (~/.config on Linux) is never the user's own. JUCE reads HOME on every call.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();

    const juce::File& folder() const { return home; }
    juce::File settingsFile() const;

private:
    juce::File home;
    std::optional<std::string> previousHome;
};
