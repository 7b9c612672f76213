/*
 * Makes an empty temporary folder the HOME of the process, then restores the previous state before
 * deleting the folder.
 */
#include "ScopedTemporaryHome.h"

#include <cstdlib>

ScopedTemporaryHome::ScopedTemporaryHome()
{
    // Copied, because setenv may invalidate the pointer; an unset HOME leaves the optional empty.
    if (const auto* previous = std::getenv ("HOME"))
        previousHome = previous;

    home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("TunerWindowHome", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    if (previousHome.has_value())
        setenv ("HOME", previousHome->c_str(), 1);
    else
        unsetenv ("HOME");

    home.deleteRecursively();
}

juce::File ScopedTemporaryHome::settingsFile() const
{
    return home.getChildFile (".config").getChildFile ("Vantrell").getChildFile ("Tuner Settings.json");
}
