#include "TunerSettings.h"

#include <algorithm>

namespace
{
constexpr juce::int64 maximumFileSize = 16384;
const juce::Identifier middleCKey { "middleC" };

// JUCE's JSON parser recurses once per array or object it opens, and a small file packed with
// brackets exhausts the stack. Counting every bracket, inside strings too, bounds that depth
// whatever the parser makes of the text; no settings file comes anywhere near this many.
constexpr std::ptrdiff_t maximumOpeningBrackets = 256;

bool hasTooManyBrackets (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return std::count_if (bytes, bytes + text.getNumBytesAsUTF8(), [] (char c) { return c == '[' || c == '{'; })
           > maximumOpeningBrackets;
}

// The size of the file that File::replaceWithText writes for this text.
juce::int64 writtenSize (const juce::String& text)
{
    juce::MemoryOutputStream stream;
    stream.writeText (text, false, false, "\r\n");
    return (juce::int64) stream.getDataSize();
}

juce::String settingsText (const juce::var& settings)
{
    return juce::JSON::toString (settings, false, 15);
}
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

    const auto text = settingsFile.loadFileAsString();
    if (hasTooManyBrackets (text))
        return {};

    // var::isObject is true for arrays too; only a real object may be read and rewritten.
    auto parsed = juce::JSON::parse (text);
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

    const juce::var naming (wantC4 ? "C4" : "C3");
    auto settings = read (settingsFile);
    if (settings.getDynamicObject() == nullptr)
        settings = new juce::DynamicObject();

    settings.getDynamicObject()->setProperty (middleCKey, naming);

    if (settingsFile.getParentDirectory().createDirectory().failed())
        return SaveOutcome::failed;

    auto text = settingsText (settings);

    // Rewritten in the multi-line layout, other keys can push the file past the size that read
    // accepts, and the naming would not stick. They go, as from a file already over the size.
    if (writtenSize (text) > maximumFileSize)
    {
        juce::DynamicObject::Ptr onlyNaming (new juce::DynamicObject());
        onlyNaming->setProperty (middleCKey, naming);
        text = settingsText (onlyNaming.get());
    }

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
