#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Puts a stand-in for xdg-open first on the PATH for its lifetime. JUCE opens web pages on Linux by
// running xdg-open; the stand-in only writes down the address, so no browser is ever started.
class BrowserRecorder
{
public:
    BrowserRecorder();
    ~BrowserRecorder();

    // The addresses asked for so far, after waiting until at least `count` have arrived.
    juce::StringArray openedAddresses (int count = 0, int timeoutMilliseconds = 3000) const;

private:
    juce::File folder;
    juce::File log;
    std::optional<std::string> previousPath;
};
