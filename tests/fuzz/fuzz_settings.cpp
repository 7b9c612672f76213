// Arbitrary bytes as the settings file: reading must give an object or nothing and C4 only for
// the exact text "C4"; saving either naming over the file must leave a JSON object that reads
// back with the naming asked for.

#include "FuzzTarget.h"
#include "ScopedTemporaryHome.h"
#include "TunerSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace
{
// Made in LLVMFuzzerInitialize, before the file is first asked for, and kept until the process exits.
std::optional<ScopedTemporaryHome> temporaryHome;
// Set once by LLVMFuzzerInitialize; each input then overwrites this same file.
juce::File settingsFile;

void writeFile (const std::uint8_t* data, std::size_t size)
{
    // JUCE opens an existing file for appending, so without this the bytes of the previous input
    // would stay in front of the new ones.
    settingsFile.deleteFile();
    require (settingsFile.getParentDirectory().createDirectory().wasOk(), "cannot create the settings folder");
    juce::FileOutputStream out (settingsFile);
    require (out.openedOk() && out.write (data, size), "cannot write the settings file");
    out.flush();
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

void requireReadsAsObjectOrNothing (const juce::var& value)
{
    require (value.isVoid() || value.getDynamicObject() != nullptr, "read gave something other than an object or nothing");
}

// Works out the expected answer from the parsed settings, apart from readMiddleCIsC4. A missing
// key, a number or the text "c4" all give false.
bool holdsExactlyC4 (const juce::var& settings)
{
    const auto* object = settings.getDynamicObject();
    if (object == nullptr || ! object->hasProperty ("middleC"))
        return false;

    const auto& value = object->getProperty ("middleC");
    return value.isString() && value.toString() == "C4";
}

// Parses the file with plain JSON as well as with TunerSettings, so a writer and a reader that
// share the same mistake cannot pass by agreeing with each other.
void requireSavedAs (bool wantC4)
{
    const auto text = settingsFile.loadFileAsString();
    const auto parsed = juce::JSON::parse (text);
    require (parsed.getDynamicObject() != nullptr, "the saved file is not a JSON object");

    const auto& value = parsed.getDynamicObject()->getProperty ("middleC");
    require (value.isString() && value.toString() == (wantC4 ? "C4" : "C3"), "the saved file does not hold the naming asked for");
    require (TunerSettings::readMiddleCIsC4 (settingsFile) == wantC4, "the saved naming does not read back");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    temporaryHome.emplace();
    settingsFile = TunerSettings::file();
    // writeFile deletes this file for every input, so a path outside the temporary home must stop
    // the run before the first one.
    require (settingsFile.isAChildOf (temporaryHome->folder()), "the settings file is not under the temporary HOME");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    writeFile (data, size);
    require (settingsFile.getSize() == (juce::int64) size, "the settings file does not hold the input");

    const auto settings = TunerSettings::read (settingsFile);
    requireReadsAsObjectOrNothing (settings);
    // 16384 bytes may still be read; 16385 must give nothing, even if they are valid JSON.
    if (size > 16384)
        require (settings.isVoid(), "a file over 16384 bytes was read");

    const auto isC4 = TunerSettings::readMiddleCIsC4 (settingsFile);
    require (isC4 == holdsExactlyC4 (settings), "readMiddleCIsC4 disagrees with the key \"middleC\"");

    const auto original = bytesOf (settingsFile);
    // Asks for the opposite naming with the choice switched off, so a save that ignored the switch
    // would change the file and be noticed.
    require (TunerSettings::saveOctaveNaming (settingsFile, false, ! isC4) == TunerSettings::SaveOutcome::nothingToSave,
             "a choice switched off saved something");
    require (TunerSettings::saveOctaveNaming (settingsFile, true, isC4) == TunerSettings::SaveOutcome::nothingToSave,
             "the naming already held was saved again");
    require (bytesOf (settingsFile) == original, "saving nothing changed the file");

    // This must succeed whatever the input was, including text that is not JSON and files over the
    // size limit.
    require (TunerSettings::saveOctaveNaming (settingsFile, true, ! isC4) == TunerSettings::SaveOutcome::saved,
             "saving the other naming failed");
    requireSavedAs (! isC4);

    // An input without the key has isC4 false, so it goes to "C4" and then to a written "C3", not
    // back to its original bytes.
    require (TunerSettings::saveOctaveNaming (settingsFile, true, isC4) == TunerSettings::SaveOutcome::saved,
             "saving the naming back failed");
    requireSavedAs (isC4);
    return 0;
}
