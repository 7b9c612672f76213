#include "TunerSettings.h"

namespace
{
constexpr juce::int64 maximumFileSize = 16384;
const juce::Identifier middleCKey { "middleC" };
} // namespace

juce::File TunerSettings::file()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Vantrell")
        .getChildFile ("Tuner Settings.json");
}

juce::var TunerSettings::read (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile() || settingsFile.getSize() > maximumFileSize)
        return {};

    // var::isObject is true for arrays too; only a real object may be read and rewritten.
    auto parsed = juce::JSON::parse (settingsFile.loadFileAsString());
    return parsed.getDynamicObject() != nullptr ? parsed : juce::var();
}

bool TunerSettings::readMiddleCIsC4 (const juce::File& settingsFile)
{
    return read (settingsFile)[middleCKey].toString() == "C4";
}

TunerSettings::SaveOutcome TunerSettings::saveOctaveNaming (const juce::File& settingsFile, bool choiceIsOn, bool wantC4)
{
    if (! choiceIsOn || wantC4 == readMiddleCIsC4 (settingsFile))
        return SaveOutcome::nothingToSave;

    auto settings = read (settingsFile);
    if (settings.getDynamicObject() == nullptr)
        settings = new juce::DynamicObject();

    settings.getDynamicObject()->setProperty (middleCKey, wantC4 ? "C4" : "C3");

    if (settingsFile.getParentDirectory().createDirectory().failed())
        return SaveOutcome::failed;

    const auto text = juce::JSON::toString (settings, false, 15);
    return settingsFile.replaceWithText (text, false, false, "\r\n") ? SaveOutcome::saved : SaveOutcome::failed;
}

bool TunerSettings::pollForChange()
{
    const auto modified = settingsFile.existsAsFile() ? settingsFile.getLastModificationTime() : juce::Time();

    if (known && modified.toMilliseconds() == lastModified.toMilliseconds())
        return false;

    const auto wasC4 = middleCIsC4;
    known = true;
    lastModified = modified;
    middleCIsC4 = readMiddleCIsC4 (settingsFile) ? 1 : 0;
    return middleCIsC4 != wasC4;
}
