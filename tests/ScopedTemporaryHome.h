#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Points HOME at a fresh folder and unsets XDG_CONFIG_HOME for its lifetime, so the settings file
// under the application-data folder (~/.config on Linux) is never the user's own. JUCE reads both
// on every call, so TunerSettings::file() lies in the folder while this lives.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

    const juce::File& folder() const { return home; }

private:
    juce::File home;
    std::optional<std::string> previousHome;
    std::optional<std::string> previousConfigHome;
};
