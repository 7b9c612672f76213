/*
 * Checks how the choice between C3 and C4 as the name of middle C is read from, polled from and
 * saved to a JSON settings file. The fixture works in a temporary home, and writeSettings puts
 * down exact bytes under a chosen modification time. A TunerSettings record remembers that time
 * and the last answer: pollForChange reads again when the time differs or known is false, and
 * returns true only if the answer changed. Saving goes through saveOctaveNaming, whose result must
 * remain readable under the same limits on size and brackets that read applies.
 */
#include "ScopedTemporaryHome.h"
#include "TunerSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A whole number of seconds, like the other times derived from it, so it comes back unchanged from
// a file system that stores no fractions.
const juce::Time someTime { 1700000000000 };

// Compares raw bytes rather than text, so line endings and a missing final newline count.
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// {"middleC": "C4"} padded with spaces inside the braces to exactly totalSize bytes.
std::string paddedC4Object (size_t totalSize)
{
    // The head is 16 bytes and the closing brace one more, so 16384 takes 16367 spaces. totalSize
    // must be at least 17, or the unsigned subtraction wraps.
    const std::string head = "{\"middleC\": \"C4\"";
    return head + std::string (totalSize - head.size() - 1, ' ') + "}";
}

// An object holding "middleC": "C4" and an array nested to the given depth.
std::string c4WithNestedArrays (size_t depth)
{
    // The outer brace counts as well: depth 255 makes 256 opening brackets.
    return "{\"middleC\": \"C4\", \"nested\": " + std::string (depth, '[') + std::string (depth, ']') + "}";
}

// {"pad": "ppp...", "middleC": ...} with as many p as make the system's rewrite with C4 exactly
// writtenSize bytes long: that form, and a compact one holding C3, a few bytes shorter.
const std::string paddedHead = "{\r\n  \"pad\": \"";
const std::string paddedTail = "\",\r\n  \"middleC\": \"C4\"\r\n}";

std::string writtenPaddedC4 (size_t writtenSize)
{
    // Head and tail take 13 + 24 = 37 bytes, so a size of 16384 leaves 16347 for the padding.
    return paddedHead + std::string (writtenSize - paddedHead.size() - paddedTail.size(), 'p') + paddedTail;
}

std::string compactPaddedC3 (size_t writtenSize)
{
    // The same padding in a frame of 28 bytes instead of 37 makes this file 9 bytes shorter than
    // its rewrite. For 16385 it has 16376 bytes: small enough to read, yet too big once rewritten.
    const auto padding = writtenSize - paddedHead.size() - paddedTail.size();
    return "{\"pad\": \"" + std::string (padding, 'p') + "\", \"middleC\": \"C3\"}";
}

// Every test runs in a temporary home, so the settings file is never the user's own.
class TemporaryHome : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so nothing is written or deleted if
    // the path lies outside the temporary home.
    void SetUp() override
    {
        ASSERT_TRUE (home.folder().isDirectory());
        ASSERT_TRUE (settingsFile().isAChildOf (home.folder())) << settingsFile().getFullPathName();
    }

    // Asks for the path at each call instead of storing it, since it follows HOME.
    static juce::File settingsFile() { return TunerSettings::file(); }
    static juce::File settingsFolder() { return settingsFile().getParentDirectory(); }

    // Puts exactly these bytes in the file. The old file goes first because appendData adds to
    // what is there, create makes the file exist even for empty bytes, and the time is set last
    // because writing would change it.
    void writeSettings (const std::string& bytes, juce::Time modified = someTime) const
    {
        ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
        ASSERT_TRUE (settingsFile().deleteFile());
        ASSERT_TRUE (settingsFile().create().wasOk());
        ASSERT_TRUE (settingsFile().appendData (bytes.data(), bytes.size()));
        ASSERT_TRUE (settingsFile().setLastModificationTime (modified));
    }

    // The framework builds a new fixture for each test, so no test sees another's settings.
    ScopedTemporaryHome home;
};

TEST_F (TemporaryHome, FileLiesInVantrellUnderTheApplicationDataFolderOfTheCurrentHome)
{
    // The only place the tests spell the file's path out; the others ask TunerSettings::file().
    const juce::String pathInHome = ".config/Vantrell/Tuner Settings.json";
    EXPECT_EQ (TunerSettings::file(), home.folder().getChildFile (pathInHome));
    EXPECT_FALSE (TunerSettings::file().exists());

    // Built anew at every call: a new HOME gives a new place.
    const auto otherHome = home.folder().getChildFile ("other");
    ASSERT_EQ (setenv ("HOME", otherHome.getFullPathName().toRawUTF8(), 1), 0);
    EXPECT_EQ (TunerSettings::file(), otherHome.getChildFile (pathInHome));
}

TEST_F (TemporaryHome, NewRecordHoldsTheFileAndNothingSeen)
{
    const TunerSettings settings;
    EXPECT_EQ (settings.settingsFile, settingsFile());
    EXPECT_EQ (settings.lastModified.toMilliseconds(), 0);
    // A missing file also has time 0, so without this flag a new record would take it for one
    // already seen and skip the first read.
    EXPECT_FALSE (settings.known);
    EXPECT_EQ (settings.middleCIsC4, 0);
}

enum class Occupant
{
    nothing,
    file,
    folder
};

// isObject and middleCIsC4 are separate because an acceptable object may lack the exact value C4:
// it is still read, but counts as C3.
struct ReadCase
{
    const char* name;
    Occupant occupant;
    std::string bytes;
    bool isObject;
    bool middleCIsC4;
};

TEST_F (TemporaryHome, ReadsOnlySmallObjectsAndOnlyTheExactC4)
{
    // The limits are 16384 bytes and 256 opening brackets, each tested at the last accepted value
    // and one above. The string case holds 128 + 128 brackets, and the object's own brace makes
    // 257. The value has to be the string C4 exactly, with no trimming, case folding or conversion
    // from a number.
    const std::vector<ReadCase> cases {
        { "no file", Occupant::nothing, "", false, false },
        { "C4", Occupant::file, "{\"middleC\": \"C4\"}", true, true },
        { "C3", Occupant::file, "{\"middleC\": \"C3\"}", true, false },
        { "C4 among other keys", Occupant::file, "{\"a\": 1, \"middleC\": \"C4\", \"b\": [1, 2]}", true, true },
        { "no middleC key", Occupant::file, "{\"other\": \"C4\"}", true, false },
        { "lower-case c4", Occupant::file, "{\"middleC\": \"c4\"}", true, false },
        { "space before C4", Occupant::file, "{\"middleC\": \" C4\"}", true, false },
        { "space after C4", Occupant::file, "{\"middleC\": \"C4 \"}", true, false },
        { "the number 4", Occupant::file, "{\"middleC\": 4}", true, false },
        { "exactly 16384 bytes", Occupant::file, paddedC4Object (16384), true, true },
        { "16385 bytes", Occupant::file, paddedC4Object (16385), false, false },
        { "array at the top", Occupant::file, "[{\"middleC\": \"C4\"}]", false, false },
        { "string at the top", Occupant::file, "\"C4\"", false, false },
        { "number at the top", Occupant::file, "4", false, false },
        { "true at the top", Occupant::file, "true", false, false },
        { "null at the top", Occupant::file, "null", false, false },
        { "empty file", Occupant::file, "", false, false },
        { "unterminated object", Occupant::file, "{\"middleC\": \"C4\"", false, false },
        { "256 opening brackets", Occupant::file, c4WithNestedArrays (255), true, true },
        { "257 opening brackets", Occupant::file, c4WithNestedArrays (256), false, false },
        { "brackets inside a string count too", Occupant::file,
          "{\"middleC\": \"C4\", \"text\": \"" + std::string (128, '[') + std::string (128, '{') + "\"}", false, false },
        { "a folder in its place", Occupant::folder, "", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one home, so what the previous case left has to go first.
        settingsFolder().deleteRecursively();

        if (c.occupant == Occupant::file)
        {
            writeSettings (c.bytes);
            // Makes sure that a case named for a size really has that size on disk.
            ASSERT_EQ (settingsFile().getSize(), (juce::int64) c.bytes.size());
        }
        else if (c.occupant == Occupant::folder)
        {
            ASSERT_TRUE (settingsFile().createDirectory().wasOk());
        }

        const auto parsed = TunerSettings::read (settingsFile());
        EXPECT_EQ (parsed.isObject(), c.isObject);
        // Whatever is rejected comes back as void. An array, string or number at the top is not
        // handed on, even though it is valid JSON.
        EXPECT_EQ (parsed.isVoid(), ! c.isObject);

        EXPECT_EQ (TunerSettings::readMiddleCIsC4 (settingsFile()), c.middleCIsC4);

        // The first poll always reads, and reports a change only when it finds C4.
        TunerSettings settings;
        EXPECT_EQ (settings.pollForChange(), c.middleCIsC4);
        EXPECT_TRUE (settings.known);
        EXPECT_EQ (settings.middleCIsC4, c.middleCIsC4 ? 1 : 0);
        // A folder at the path counts as no file: the record keeps 0 although the folder has a
        // modification time of its own.
        EXPECT_EQ (settings.lastModified.toMilliseconds(),
                   c.occupant == Occupant::file ? someTime.toMilliseconds() : 0);
    }
}

TEST_F (TemporaryHome, MissingFileIsReadOnceAndAgainWhenItAppears)
{
    TunerSettings settings;
    // The read finds nothing, which means C3, the value a new record starts with, so no change is
    // reported.
    EXPECT_FALSE (settings.pollForChange());
    EXPECT_TRUE (settings.known);
    EXPECT_EQ (settings.lastModified.toMilliseconds(), 0);
    // The time is still 0 and known is now set, so there is nothing new to read.
    EXPECT_FALSE (settings.pollForChange());

    writeSettings ("{\"middleC\": \"C4\"}");
    // The time goes from 0 to someTime, and that difference alone triggers the read.
    EXPECT_TRUE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 1);
    EXPECT_EQ (settings.lastModified.toMilliseconds(), someTime.toMilliseconds());
    EXPECT_FALSE (settings.pollForChange());
}

TEST_F (TemporaryHome, RewriteUnderAnUnchangedTimeIsNotReadUntilForced)
{
    writeSettings ("{\"middleC\": \"C3\"}");
    TunerSettings settings;
    EXPECT_FALSE (settings.pollForChange());

    writeSettings ("{\"middleC\": \"C4\"}", someTime);
    // The price of comparing times: new content under the old time goes unnoticed.
    EXPECT_FALSE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 0);

    // Clearing the flag forces the next poll to read whatever the time says.
    settings.known = false;
    EXPECT_TRUE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 1);
}

TEST_F (TemporaryHome, NewerTimeIsReadAndAnUnchangedNamingReportsNoChange)
{
    writeSettings ("{\"middleC\": \"C4\"}");
    TunerSettings settings;
    EXPECT_TRUE (settings.pollForChange());

    const juce::Time later { someTime.toMilliseconds() + 5000 };
    writeSettings ("{\"middleC\": \"C4\", \"other\": 1}", later);
    EXPECT_FALSE (settings.pollForChange());
    // The new time shows that the file was read, although the poll above returned false because C4
    // still held.
    EXPECT_EQ (settings.lastModified.toMilliseconds(), later.toMilliseconds());

    writeSettings ("{\"middleC\": \"C3\"}", juce::Time (later.toMilliseconds() + 5000));
    EXPECT_TRUE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 0);
}

TEST_F (TemporaryHome, DeletingTheFileWhileC4HoldsFallsBackToC3)
{
    writeSettings ("{\"middleC\": \"C4\"}");
    TunerSettings settings;
    ASSERT_TRUE (settings.pollForChange());

    ASSERT_TRUE (settingsFile().deleteFile());
    // Deletion turns the time into 0, which differs from the remembered one. The read then finds
    // no file and falls back to C3.
    EXPECT_TRUE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 0);
    EXPECT_EQ (settings.lastModified.toMilliseconds(), 0);
    EXPECT_FALSE (settings.pollForChange());
}

TEST_F (TemporaryHome, TimeMovingBackwardsIsReRead)
{
    writeSettings ("{\"middleC\": \"C4\"}");
    TunerSettings settings;
    ASSERT_TRUE (settings.pollForChange());

    const juce::Time earlier { someTime.toMilliseconds() - 60000 };
    // Times are compared for being different, not newer, so a file restored from an older copy is
    // picked up too.
    writeSettings ("{\"middleC\": \"C3\"}", earlier);
    EXPECT_TRUE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 0);
    EXPECT_EQ (settings.lastModified.toMilliseconds(), earlier.toMilliseconds());
}

// What stands on disk before the save. The last three put the wrong kind of thing where the folder
// or the file belongs.
enum class Before
{
    noHomeConfig,
    settingsFile,
    plainFileInPlaceOfTheFolder,
    busyFolderInPlaceOfTheFile,
    emptyFolderInPlaceOfTheFile
};

using Outcome = TunerSettings::SaveOutcome;

struct SaveCase
{
    const char* name;
    Before before;
    // Where this goes depends on before: the settings file, the plain file in the folder's place,
    // or inside.txt in the busy folder. The other two states ignore it.
    std::string existing;
    // With false nothing is saved, whichever naming wantC4 asks for: a radio button being switched
    // off is not a choice.
    bool choiceIsOn;
    bool wantC4;
    Outcome outcome;
    std::optional<std::string> written; // none: whatever stood there before is left as it was
};

// The exact form a save writes: CRLF line ends, two spaces of indent and no newline at the end.
const std::string onlyC4 = "{\r\n  \"middleC\": \"C4\"\r\n}";
const std::string onlyC3 = "{\r\n  \"middleC\": \"C3\"\r\n}";

TEST_F (TemporaryHome, SavingTheNamingWritesOnlyWhenItChanges)
{
    // A save is skipped if the file already reads as the wanted naming. A malformed file reads as
    // C3, so choosing C3 leaves it alone while choosing C4 replaces it. Other keys survive if the
    // old file is a readable object and the rewritten text fits in 16384 bytes: the 16375-byte
    // file grows to exactly that and keeps its padding, while the 16376-byte one would reach 16385
    // and is cut down to middleC.
    const std::vector<SaveCase> cases {
        { "no file and C3 chosen: the default already holds", Before::noHomeConfig, "", true, false, Outcome::nothingToSave, {} },
        { "file holds C4 and C4 chosen", Before::settingsFile, "{\"middleC\": \"C4\"}", true, true, Outcome::nothingToSave, {} },
        { "file holds C3 and C3 chosen", Before::settingsFile, "{\"middleC\": \"C3\", \"x\": 1}", true, false, Outcome::nothingToSave, {} },
        { "radio switched off, C4", Before::noHomeConfig, "", false, true, Outcome::nothingToSave, {} },
        { "radio switched off, C3 over C4", Before::settingsFile, "{\"middleC\": \"C4\"}", false, false, Outcome::nothingToSave, {} },
        { "malformed file and C3 chosen: reads as C3 already", Before::settingsFile, "{\"middleC\":", true, false, Outcome::nothingToSave, {} },
        { "no folder yet: created", Before::noHomeConfig, "", true, true, Outcome::saved, onlyC4 },
        { "C4 back to C3", Before::settingsFile, "{\"middleC\":\"C4\"}", true, false, Outcome::saved, onlyC3 },
        { "lower-case c4 replaced in place", Before::settingsFile, "{\"middleC\": \"c4\"}", true, true, Outcome::saved, onlyC4 },
        { "other keys keep their values and order", Before::settingsFile,
          "{\"alpha\": 1, \"middleC\": \"C3\", \"beta\": \"x\", \"gamma\": true}", true, true, Outcome::saved,
          "{\r\n  \"alpha\": 1,\r\n  \"middleC\": \"C4\",\r\n  \"beta\": \"x\",\r\n  \"gamma\": true\r\n}" },
        { "a new key goes after the others", Before::settingsFile, "{\"zeta\": \"z\", \"alpha\": 2}", true, true, Outcome::saved,
          "{\r\n  \"zeta\": \"z\",\r\n  \"alpha\": 2,\r\n  \"middleC\": \"C4\"\r\n}" },
        { "malformed file replaced", Before::settingsFile, "{\"alpha\": 1, \"middleC\":", true, true, Outcome::saved, onlyC4 },
        { "oversized file replaced", Before::settingsFile, "{\"pad\": \"" + std::string (16385, 'p') + "\"}", true, true, Outcome::saved, onlyC4 },
        { "rewritten form of exactly 16384 bytes keeps the other keys", Before::settingsFile, compactPaddedC3 (16384), true, true,
          Outcome::saved, writtenPaddedC4 (16384) },
        { "other keys that would push the rewritten file past 16384 bytes go", Before::settingsFile, compactPaddedC3 (16385),
          true, true, Outcome::saved, onlyC4 },
        { "array replaced", Before::settingsFile, "[\"alpha\", 1]", true, true, Outcome::saved, onlyC4 },
        { "an empty folder in the file's place is replaced", Before::emptyFolderInPlaceOfTheFile, "", true, true, Outcome::saved, onlyC4 },
        { "folder cannot be created: a plain file stands there", Before::plainFileInPlaceOfTheFolder, "not a folder", true, true, Outcome::failed, {} },
        { "file cannot be replaced: a folder with contents stands there", Before::busyFolderInPlaceOfTheFile, "kept", true, true, Outcome::failed, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the whole .config folder and not just the settings folder, because one case
        // needs it absent and another puts a plain file inside it.
        home.folder().getChildFile (".config").deleteRecursively();

        switch (c.before)
        {
            case Before::noHomeConfig:
                break;
            case Before::settingsFile:
                writeSettings (c.existing);
                break;
            case Before::plainFileInPlaceOfTheFolder:
                // Creates the parent only, so that the settings folder's own name is free for a
                // plain file.
                ASSERT_TRUE (settingsFolder().getParentDirectory().createDirectory().wasOk());
                ASSERT_TRUE (settingsFolder().replaceWithText (c.existing));
                break;
            case Before::busyFolderInPlaceOfTheFile:
                // Creating inside.txt also creates its parent folders, which turns the settings
                // file's path into a folder that is not empty.
                ASSERT_TRUE (settingsFile().getChildFile ("inside.txt").create().wasOk());
                ASSERT_TRUE (settingsFile().getChildFile ("inside.txt").replaceWithText (c.existing));
                break;
            case Before::emptyFolderInPlaceOfTheFile:
                ASSERT_TRUE (settingsFile().createDirectory().wasOk());
                break;
        }

        EXPECT_EQ (TunerSettings::saveOctaveNaming (settingsFile(), c.choiceIsOn, c.wantC4), c.outcome);

        if (c.written.has_value())
        {
            ASSERT_TRUE (settingsFile().existsAsFile());
            EXPECT_EQ (bytesOf (settingsFile()), *c.written);
            EXPECT_EQ (TunerSettings::readMiddleCIsC4 (settingsFile()), c.wantC4);
            // Replaced whole: no temporary file is left beside it.
            EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
            // This count includes hidden files, which the one above skips, so a leftover with a
            // hidden name would show as well.
            EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
            continue;
        }

        switch (c.before)
        {
            case Before::noHomeConfig:
                // A save with nothing to do must not leave an empty folder behind.
                EXPECT_FALSE (home.folder().getChildFile (".config").exists());
                break;
            case Before::settingsFile:
                EXPECT_EQ (bytesOf (settingsFile()), c.existing);
                // The bytes alone would not reveal a rewrite with identical content. The unchanged
                // time does.
                EXPECT_EQ (settingsFile().getLastModificationTime().toMilliseconds(), someTime.toMilliseconds());
                break;
            case Before::plainFileInPlaceOfTheFolder:
                EXPECT_TRUE (settingsFolder().existsAsFile());
                EXPECT_EQ (bytesOf (settingsFolder()), c.existing);
                break;
            case Before::busyFolderInPlaceOfTheFile:
                EXPECT_TRUE (settingsFile().isDirectory());
                EXPECT_EQ (bytesOf (settingsFile().getChildFile ("inside.txt")), c.existing);
                // The failed attempt must not leave a temporary file next to the folder.
                EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
                break;
            // The one case that starts this way is written and has left the loop body above.
            case Before::emptyFolderInPlaceOfTheFile:
                break;
        }
    }
}

// Without the bracket limit these files exhausted the stack inside JUCE's JSON parser.
TEST_F (TemporaryHome, FilesPackedWithBracketsReadAsMalformedAndAreReplacedWhole)
{
    const auto prefix = std::string ("{\"middleC\": \"C4\", \"a\": ");
    // None of these exceeds 16384 bytes, so the bracket limit has to reject them, not the size
    // limit. The prefix is 23 bytes, which leaves 16361 brackets in the first. The second is
    // balanced JSON of 16024 bytes and holds C4, yet it must still read as malformed.
    const std::vector<std::string> packed {
        prefix + std::string (16384 - prefix.size(), '['),
        prefix + std::string (8000, '[') + std::string (8000, ']') + "}",
        std::string (16384, '{'),
    };

    for (const auto& bytes : packed)
    {
        writeSettings (bytes);
        ASSERT_EQ (settingsFile().getSize(), (juce::int64) bytes.size());
        EXPECT_TRUE (TunerSettings::read (settingsFile()).isVoid());
        EXPECT_FALSE (TunerSettings::readMiddleCIsC4 (settingsFile()));

        // As the file reads as C3, asking for C4 leads to a write, and nothing of the old content
        // is carried over.
        EXPECT_EQ (TunerSettings::saveOctaveNaming (settingsFile(), true, true), Outcome::saved);
        EXPECT_EQ (bytesOf (settingsFile()), onlyC4);
    }
}

// A compact file well under the limit whose rewrite, one array element per line, is not.
TEST_F (TemporaryHome, SavedNamingStaysReadableWhenTheRewriteWouldGrowPastTheLimit)
{
    std::string existing = "{\"middleC\": \"C3\", \"list\": [1";
    // Gives 4001 elements in 8030 bytes. In the rewrite each one needs its digit, a line end and,
    // except for the last, a comma. With just two spaces of indent that is already about 24000
    // bytes.
    for (int i = 0; i < 4000; ++i)
        existing += ",1";
    existing += "]}";
    ASSERT_LT (existing.size(), 16384u);
    writeSettings (existing);
    // The old file is acceptable as it stands, so losing the list below comes from the size of the
    // rewrite.
    ASSERT_TRUE (TunerSettings::read (settingsFile()).isObject());

    EXPECT_EQ (TunerSettings::saveOctaveNaming (settingsFile(), true, true), Outcome::saved);
    EXPECT_EQ (bytesOf (settingsFile()), onlyC4);
    EXPECT_TRUE (TunerSettings::readMiddleCIsC4 (settingsFile()));
}

TEST_F (TemporaryHome, SavedNamingReachesAPollingRecord)
{
    TunerSettings settings;
    // Lets the record see the missing file first, so the later change is measured against a known
    // C3.
    ASSERT_FALSE (settings.pollForChange());

    ASSERT_EQ (TunerSettings::saveOctaveNaming (TunerSettings::file(), true, true), Outcome::saved);
    // Clearing the flag after a save makes the poll independent of the clock: a file saved within
    // the same time step as the last one seen would otherwise be missed.
    settings.known = false;
    EXPECT_TRUE (settings.pollForChange());
    EXPECT_EQ (settings.middleCIsC4, 1);
}
} // namespace
