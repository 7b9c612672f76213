#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The octave naming, kept in one small JSON file that every instance on the machine shares.
// The editor holds one of these and polls it; the options window writes the file.
struct TunerSettings
{
    enum class SaveOutcome
    {
        nothingToSave,
        saved,
        failed
    };

    static juce::File file();

    // The file's JSON object, or a void var for a missing, oversized, malformed or bracket-packed file.
    static juce::var read (const juce::File& settingsFile);
    static bool readMiddleCIsC4 (const juce::File& settingsFile);

    // A choice that is not on (the radio its group has just switched off), or one the file already
    // holds, writes nothing. Other keys in the file keep their values and their order.
    static SaveOutcome saveOctaveNaming (const juce::File& settingsFile, bool choiceIsOn, bool wantC4);

    // Re-reads the naming when the file's modification time has changed, or when no poll has seen
    // it yet; returns whether the naming changed.
    bool pollForChange();

    juce::File settingsFile = file();
    juce::Time lastModified;
    bool known = false;
    std::int32_t middleCIsC4 = 0;
};
