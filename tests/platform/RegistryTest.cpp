/*
 * Checks the platform registry calls, which keep registry-like keys and values in .ini files below
 * a config folder. The tests write values or create keys, read them back with a default that shows
 * up when nothing is found, and in places look at the files on disk as well. No object is shared
 * between calls: the state lives in the files and in the environment variables that choose the
 * folder. Several tests expect no settings at their start, so they depend on an empty config
 * folder.
 */
#include "platform/Registry.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// A path with one part below SOFTWARE is stored as Velmoran.ini, one with two parts as
// Oskavell/VelmoranEditor.ini, so these two constants cover both layouts.
const char kGame[] = "SOFTWARE\\Velmoran";
const char kEditor[] = "SOFTWARE\\Oskavell\\VelmoranEditor";

fs::path Config()
{
    return testing_support::ConfigFolder();
}

// A write of a settings file puts a new file in place of the old one.
ino_t InodeOf(const fs::path& file)
{
    // A result of 0 stands for a file that cannot be examined, so callers must rule it out before
    // they compare two results.
    struct stat info = {};
    return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool IsEmptyFolder(const fs::path& folder)
{
    // The folder test comes first because fs::is_empty throws for a path that does not exist; a
    // missing folder gives false instead.
    return fs::is_directory(folder) && fs::is_empty(folder);
}

// Sets an environment variable for the test's length.
class ScopedEnv
{
public:
    // The name is kept as a pointer and must outlive the object; the callers here pass literals.
    // Objects for the same variable can be nested, since they are destroyed in reverse order and
    // each puts back what it found.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        // The old text is copied at once because the setenv in Set may invalidate the pointer. A
        // variable that was not set leaves m_old empty, and the destructor then unsets it again.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(m_old); }

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(Registry, ValuesRoundTripAndMissingOnesGiveTheDefault)
{
    EXPECT_EQ(platform::RegReadInt(kGame, "SoundVolume", 10), 10);
    EXPECT_EQ(platform::RegReadString(kGame, "WorldID03", "none"), "none");

    // INT32_MAX has to stay last: the text read after the loop expects "2147483647". The default
    // 77 is not among the values, so a read that fell back to it would fail.
    for (int32_t value : {0, 5, -1, INT32_MIN, INT32_MAX})
    {
        ASSERT_TRUE(platform::RegWriteInt(kGame, "SoundVolume", value));
        EXPECT_EQ(platform::RegReadInt(kGame, "SoundVolume", 77), value);
    }
    ASSERT_TRUE(platform::RegWriteString(kGame, "WorldID03", "abcdefg"));
    EXPECT_EQ(platform::RegReadString(kGame, "WorldID03", ""), "abcdefg");
    EXPECT_EQ(platform::RegReadString(kGame, "SoundVolume", ""), "2147483647");
    EXPECT_EQ(platform::RegReadString(kGame, "MusicVolume", ""), "");
}

TEST(Registry, ValuesWrittenTogetherAreStoredInOneGoAndNotRewrittenWhenUnchanged)
{
    const std::vector<platform::RegValue> values = {
        {"SoundVolume", 7}, {"WorldID00", std::string("demo")}, {"Key1", INT32_MIN}};
    ASSERT_TRUE(platform::RegWriteValues(kGame, values));
    EXPECT_EQ(platform::RegReadInt(kGame, "SoundVolume", 0), 7);
    EXPECT_EQ(platform::RegReadString(kGame, "WorldID00", ""), "demo");
    EXPECT_EQ(platform::RegReadInt(kGame, "Key1", 0), INT32_MIN);

    const fs::path file = Config() / "Velmoran.ini";
    const ino_t nWritten = InodeOf(file);
    // Without this check two failed lookups, 0 and 0, would pass for an unchanged file.
    ASSERT_NE(nWritten, 0u);
    ASSERT_TRUE(platform::RegWriteValues(kGame, values));
    EXPECT_EQ(InodeOf(file), nWritten) << "the same values again leave the file alone";

    // A write that names one value must leave the others in the file, as WorldID00 shows.
    ASSERT_TRUE(platform::RegWriteValues(kGame, {{"SoundVolume", 3}}));
    EXPECT_EQ(platform::RegReadInt(kGame, "SoundVolume", 0), 3);
    EXPECT_EQ(platform::RegReadString(kGame, "WorldID00", ""), "demo");

    // A subkey written to exists, as with single values.
    const std::string group = std::string(kEditor) + "\\Keys";
    ASSERT_TRUE(platform::RegWriteValues(group, {{"Up", 1000}}));
    EXPECT_TRUE(platform::RegKeyExists(group));
    EXPECT_EQ(platform::RegReadInt(group, "Up", 0), 1000);

    // The length 8 (3 + 1 + 4) keeps the NUL inside the name; without it the string would end
    // after "bad". The valid Zoom stands first, so names checked one by one while storing would
    // leave it behind.
    EXPECT_FALSE(platform::RegWriteValues(kGame, {{"Zoom", 1}, {std::string("bad\0name", 8), 2}}));
    EXPECT_EQ(platform::RegReadInt(kGame, "Zoom", 0), 0) << "nothing is written when a name is not valid";
}

TEST(Registry, ReadIntGivesTheDefaultForTextThatIsNoThirtyTwoBitNumber)
{
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, -2147483649 is one below INT32_MIN,
    // and the last text does not fit in 64 bits either. "12abc" must not be read as 12.
    for (const char* text : {"abc", "12abc", "", "4294967296", "-2147483649", "99999999999999999999"})
    {
        ASSERT_TRUE(platform::RegWriteString(kGame, "Key1", text));
        EXPECT_EQ(platform::RegReadInt(kGame, "Key1", -5), -5) << text;
    }
    ASSERT_TRUE(platform::RegWriteString(kGame, "Key1", "1004"));
    EXPECT_EQ(platform::RegReadInt(kGame, "Key1", -5), 1004);
}

TEST(Registry, AwkwardTextsAndValueNamesKeepTheirOwnValues)
{
    // These contain characters that commonly have a meaning in .ini files, outer spaces, a line
    // break, and bytes that are not valid UTF-8.
    const std::vector<std::string> texts = {"a,b",       "x=y",   "@Variant(1)", "\"quoted\"", " padded ",
                                            "C:\\dir\\", "semi;", "\xE9t\xE9",   "two\nlines", "#hash"};
    // Names that a careless encoding would merge stand side by side, so they get different texts:
    // "a/b" gets "a,b" and "a\b" gets "x=y". With 14 names and 10 texts the index wraps, and "a"
    // and "A" get those same two texts.
    const std::vector<std::string> names = {"a/b", "a\\b", "/lead", "lead", "trail/", "trail",   "%key",
                                            "%25", "%",    "",      "a",    "A",      "General", "\xE9"};
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(platform::RegWriteString(kEditor, names[i], texts[i % texts.size()])) << names[i];
    // Reading starts only after all writes, so a name that overwrote another one's value is found
    // out.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(platform::RegReadString(kEditor, names[i], "missing"), texts[i % texts.size()]) << names[i];
    EXPECT_EQ(platform::RegReadString(kEditor, "b", "missing"), "missing");
}

TEST(Registry, DeletedValueIsGoneButItsKeyStays)
{
    const std::string recent = std::string(kEditor) + "\\Recent";
    ASSERT_TRUE(platform::RegWriteInt(recent, "Count", 3));
    EXPECT_TRUE(platform::RegDeleteValue(recent, "Count"));
    EXPECT_EQ(platform::RegReadInt(recent, "Count", -1), -1);
    // The result tells whether there was something to delete, so the second call gives false.
    EXPECT_FALSE(platform::RegDeleteValue(recent, "Count"));
    EXPECT_TRUE(platform::RegKeyExists(recent));
    EXPECT_FALSE(platform::RegDeleteValue("SOFTWARE\\Nobody", "Count"));
}

TEST(Registry, KeysAreCreatedTestedAndDeletedWithTheirSubkeys)
{
    const std::string recent = std::string(kEditor) + "\\Recent";
    const std::string files = recent + "\\Files";
    EXPECT_FALSE(platform::RegKeyExists(kGame));
    EXPECT_FALSE(platform::RegKeyExists(recent));

    // Creating a key without values must already leave a file, or the key could not be found
    // again.
    ASSERT_TRUE(platform::RegCreateKey(kGame));
    EXPECT_TRUE(platform::RegKeyExists(kGame));
    EXPECT_TRUE(fs::is_regular_file(Config() / "Velmoran.ini"));
    ASSERT_TRUE(platform::RegCreateKey(kGame)) << "an existing key";

    ASSERT_TRUE(platform::RegCreateKey(files));
    EXPECT_TRUE(platform::RegKeyExists(files));
    EXPECT_TRUE(platform::RegKeyExists(recent)) << "the parent of a key";
    EXPECT_TRUE(platform::RegKeyExists(kEditor));
    ASSERT_TRUE(platform::RegWriteInt(files, "File1", 1));
    // Values and subkeys have separate names: deleting the subkey Recent below must leave this 7
    // readable.
    ASSERT_TRUE(platform::RegWriteInt(kEditor, "Recent", 7)) << "a value named like the subkey";

    EXPECT_TRUE(platform::RegDeleteKey(recent));
    EXPECT_FALSE(platform::RegKeyExists(recent));
    EXPECT_FALSE(platform::RegKeyExists(files));
    EXPECT_EQ(platform::RegReadInt(files, "File1", -1), -1);
    EXPECT_EQ(platform::RegReadInt(kEditor, "Recent", -1), 7);
    EXPECT_FALSE(platform::RegDeleteKey(recent)) << "already gone";

    EXPECT_TRUE(platform::RegDeleteKey(kEditor));
    EXPECT_FALSE(platform::RegKeyExists(kEditor));
    EXPECT_FALSE(fs::exists(Config() / "Oskavell" / "VelmoranEditor.ini"));
    EXPECT_EQ(platform::RegReadInt(kEditor, "Recent", -1), -1);
    EXPECT_TRUE(platform::RegKeyExists(kGame)) << "another root";
}

TEST(Registry, DeletingAValueKeepsTheSubkeyOfTheSameName)
{
    const std::string recent = std::string(kEditor) + "\\Recent";
    ASSERT_TRUE(platform::RegWriteInt(kEditor, "Recent", 7));
    ASSERT_TRUE(platform::RegWriteString(recent, "File1", "a.pdb"));

    EXPECT_TRUE(platform::RegDeleteValue(kEditor, "Recent"));
    EXPECT_EQ(platform::RegReadInt(kEditor, "Recent", -1), -1);
    EXPECT_EQ(platform::RegReadString(recent, "File1", ""), "a.pdb");
}

TEST(Registry, EachRootIsItsOwnFileInTheConfigFolderOnly)
{
    // HOME and XDG_CONFIG_HOME point to empty folders, so a write that strayed there would show in
    // the last two checks.
    const fs::path elsewhere = testing_support::DataFolder();
    ScopedEnv home("HOME", (elsewhere / "home").string());
    ScopedEnv xdg("XDG_CONFIG_HOME", (elsewhere / "xdg").string());
    fs::create_directory(elsewhere / "home");
    fs::create_directory(elsewhere / "xdg");

    ASSERT_TRUE(platform::RegWriteInt(kGame, "ViewSize", 1));
    ASSERT_TRUE(platform::RegWriteInt(kEditor, "ViewSize", 2));
    // Lower case, forward slashes and a trailing slash name the same key, so kEditor reads this 3.
    ASSERT_TRUE(platform::RegWriteInt("software/Oskavell/VelmoranEditor/", "Zoom", 3)) << "other spellings";
    EXPECT_EQ(platform::RegReadInt(kGame, "ViewSize", 0), 1);
    EXPECT_EQ(platform::RegReadInt(kEditor, "ViewSize", 0), 2);
    EXPECT_EQ(platform::RegReadInt(kEditor, "Zoom", 0), 3);
    EXPECT_EQ(platform::RegReadInt(kGame, "Zoom", 0), 0);
    ASSERT_TRUE(platform::RegWriteInt("SOFTWARE\\Oskavell", "Zoom", 4));
    EXPECT_EQ(platform::RegReadInt(kEditor, "Zoom", 0), 3) << "the organisation's file is not read";
    // With the 3 gone, the 4 stored one level up must not show through; the read gives its default
    // 0.
    ASSERT_TRUE(platform::RegDeleteValue(kEditor, "Zoom"));
    EXPECT_EQ(platform::RegReadInt(kEditor, "Zoom", 0), 0) << "nor used in place of a missing value";

    EXPECT_TRUE(fs::is_regular_file(Config() / "Velmoran.ini"));
    EXPECT_TRUE(fs::is_regular_file(Config() / "Oskavell" / "VelmoranEditor.ini"));
    EXPECT_TRUE(fs::is_regular_file(Config() / "Oskavell.ini"));
    EXPECT_TRUE(IsEmptyFolder(elsewhere / "home"));
    EXPECT_TRUE(IsEmptyFolder(elsewhere / "xdg"));
}

TEST(Registry, ConfigFolderFallsBackToXdgConfigHomeThenHome)
{
    const fs::path elsewhere = testing_support::DataFolder();
    ScopedEnv home("HOME", (elsewhere / "home").string());
    ScopedEnv xdg("XDG_CONFIG_HOME", (elsewhere / "xdg").string());
    ScopedEnv config("VELMORAN_CONFIG_DIR", std::nullopt);

    ASSERT_TRUE(platform::RegWriteInt(kGame, "ViewSize", 1));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "xdg" / "Velmoran.ini"));

    // A second object for the same variable hides the first; it is destroyed first and puts the
    // xdg path back before the original is restored. The read that follows shows that the folder
    // is looked up again after a change.
    ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(platform::RegReadInt(kGame, "ViewSize", 0), 0) << "a different folder";
    ASSERT_TRUE(platform::RegWriteInt(kGame, "ViewSize", 2));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "home" / ".config" / "Velmoran.ini"));
}

TEST(Registry, KeyPathsThatNameNoKeyFail)
{
    // The first three paths have nothing below SOFTWARE, and those with ".." could lead out of the
    // config folder. The length 18 keeps the NUL in the last one, which would otherwise shrink to
    // SOFTWARE\Vel.
    for (std::string_view path :
         {std::string_view(""), std::string_view("SOFTWARE"), std::string_view("\\\\"),
          std::string_view("SOFTWARE\\.."), std::string_view("SOFTWARE\\Oskavell\\..\\x"),
          std::string_view("SOFTWARE\\Vel\0moran", 18)})
    {
        EXPECT_FALSE(platform::RegWriteInt(path, "Key1", 1)) << path;
        EXPECT_FALSE(platform::RegCreateKey(path)) << path;
        EXPECT_FALSE(platform::RegKeyExists(path)) << path;
        EXPECT_FALSE(platform::RegDeleteKey(path)) << path;
        EXPECT_EQ(platform::RegReadInt(path, "Key1", 9), 9) << path;
    }
    EXPECT_TRUE(IsEmptyFolder(Config()));
}

TEST(Registry, WritesReportFailureWhenTheFileCannotBeWritten)
{
    // A folder cannot be created below a regular file, whatever the user's rights, so this fails
    // even for root, where a read-only folder might not.
    const fs::path blocker = Config() / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    ScopedEnv config("VELMORAN_CONFIG_DIR", (blocker / "config").string());

    EXPECT_FALSE(platform::RegWriteInt(kGame, "Key1", 1));
    EXPECT_FALSE(platform::RegWriteString(kEditor, "LastFolder", "/srv"));
    EXPECT_FALSE(platform::RegCreateKey(kGame));
    EXPECT_FALSE(platform::RegCreateKey(std::string(kEditor) + "\\Recent"));
    EXPECT_EQ(platform::RegReadInt(kGame, "Key1", 4), 4);
}
