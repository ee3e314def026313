/*
 * Checks the platform file layer against the real file system: turning names into paths, reading
 * and writing through handles, deleting, atomic replacement and wildcard listing. Many fixtures
 * are made and inspected with std::filesystem and streams, so the layer's results are compared
 * with an independent view of the disk. A plain name given to a platform call and the same name
 * given to DataPath() mean one file, in the folder named by VELMORAN_DATA_DIR. The tests that
 * compare a whole folder listing need that folder to be empty when they start.
 */
#include "platform/Files.h"

#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::DataPath;

namespace
{

void MakeFile(const fs::path& path, const std::string& contents)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller goes on. An existing file is truncated.
    std::ofstream(path, std::ios::binary) << contents;
}

std::string Contents(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string here, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    // Subfolders appear by name, their contents do not.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Files, DataFolderIsTheOverrideOrTheProgramFolderEndingInSlash)
{
    EXPECT_EQ(platform::DataFolder(), testing_support::DataFolder() + "/");

    // Kept so that the last line can put the variable back: the environment belongs to the whole
    // process, and later tests resolve plain names through it. The second expectation also shows
    // that the folder is looked up again after the variable changes, not remembered from the first
    // call.
    std::string overridden = testing_support::DataFolder();
    unsetenv("VELMORAN_DATA_DIR");
    std::string programFolder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(platform::DataFolder(), programFolder);
    setenv("VELMORAN_DATA_DIR", overridden.c_str(), 1);
}

TEST(Files, PlainNamesLieInTheDataFolderAndPathsAreTakenAsGiven)
{
    struct Case
    {
        const char* name;
        std::string want;
    };
    // A name without a separator gets the data folder in front. One separator of either kind makes
    // it a path, whose backslashes become slashes; the relative "worlds\mine.pdb" is therefore not
    // moved into the data folder.
    for (const Case& c :
         {Case{"VelmoranSave3.pdb", platform::DataFolder() + "VelmoranSave3.pdb"},
          Case{"C:\\worlds\\mine.pdb", "C:/worlds/mine.pdb"},
          Case{"/srv/worlds/mine.pdb", "/srv/worlds/mine.pdb"}, Case{"worlds\\mine.pdb", "worlds/mine.pdb"}})
        EXPECT_EQ(platform::ResolvePath(c.name), c.want) << c.name;

    platform::FileHandle* file = platform::OpenWrite("VelmoranSave3.pdb");
    ASSERT_NE(file, nullptr);
    platform::Close(file);
    EXPECT_TRUE(fs::is_regular_file(DataPath("VelmoranSave3.pdb")));

    std::string backslashed = DataPath("mine.pdb");
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    MakeFile(DataPath("mine.pdb"), "world");
    file = platform::OpenRead(backslashed);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::FileSize(file), 5u);
    platform::Close(file);
}

TEST(Files, WrittenBytesReadBackByOffsetAndInSequence)
{
    platform::FileHandle* file = platform::OpenWrite("data.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(platform::Write(file, "0123456789", 10));
    EXPECT_TRUE(platform::Write(file, "ab", 2));
    platform::Close(file);

    file = platform::OpenRead("data.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::FileSize(file), 12u);
    char buffer[8] = {};
    // Offset 8 with length 4 spans the two writes: "89" from the first and "ab" from the second.
    // The Read calls that follow still start at byte 0, so ReadAt must leave the sequential
    // position alone.
    ASSERT_TRUE(platform::ReadAt(file, 8, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "89ab");
    ASSERT_TRUE(platform::Read(file, buffer, 3));
    ASSERT_TRUE(platform::Read(file, buffer + 3, 3));
    EXPECT_EQ(std::string(buffer, 6), "012345");

    EXPECT_FALSE(platform::ReadAt(file, 12, buffer, 1)) << "at the end";
    EXPECT_FALSE(platform::ReadAt(file, 10, buffer, 4)) << "across the end";
    EXPECT_FALSE(platform::ReadAt(file, 1000, buffer, 1)) << "past the end";
    // Six of the twelve bytes have been read in sequence, and the failed ReadAt calls did not
    // change that. A request for more than the rest fails as a whole instead of returning a short
    // count.
    EXPECT_FALSE(platform::Read(file, buffer, 8)) << "only six bytes are left";
    EXPECT_FALSE(platform::Write(file, "x", 1)) << "opened for reading";
    platform::Close(file);

    file = platform::OpenWrite("data.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::FileSize(file), 0u) << "opening for writing truncates";
    platform::Close(file);
}

TEST(Files, OpenReadGivesNullForWhatIsNoReadableFile)
{
    fs::create_directory(DataPath("folder"));
    // The last name needs its explicit length of 3, because a string_view made from the bare
    // literal would end at the embedded null and hold just "a".
    for (std::string_view name : {std::string_view("VelmoranSave7.pdb"), std::string_view("folder"),
                                  std::string_view("/no/such/folder/x.pdb"), std::string_view("a\0b", 3)})
        EXPECT_EQ(platform::OpenRead(name), nullptr) << name;
    EXPECT_EQ(platform::OpenWrite("/no/such/folder/x.pdb"), nullptr);
    EXPECT_EQ(platform::OpenWrite("folder"), nullptr);
}

TEST(Files, NullHandlesGiveFailureValues)
{
    char buffer[4];
    platform::Close(nullptr);
    EXPECT_EQ(platform::FileSize(nullptr), 0u);
    EXPECT_FALSE(platform::ReadAt(nullptr, 0, buffer, 4));
    EXPECT_FALSE(platform::Read(nullptr, buffer, 4));
    EXPECT_FALSE(platform::Write(nullptr, buffer, 4));
}

TEST(Files, DeleteAndExistsTellFilesFromFolders)
{
    MakeFile(DataPath("old.pdb"), "x");
    fs::create_directory(DataPath("folder"));
    EXPECT_TRUE(platform::FileExists("old.pdb"));
    EXPECT_FALSE(platform::FileExists("folder"));
    EXPECT_FALSE(platform::FileExists("missing.pdb"));

    EXPECT_TRUE(platform::DeleteFile("old.pdb"));
    EXPECT_FALSE(platform::FileExists("old.pdb"));
    EXPECT_FALSE(platform::DeleteFile("old.pdb"));
    EXPECT_FALSE(platform::DeleteFile("folder"));
}

TEST(Files, AtomicWriteReplacesTheFileAndKeepsItsPermissions)
{
    MakeFile(DataPath("world.pdb"), "old contents");
    // Mode 0640 differs both from the 0600 that mkstemp gives a new file and from the 0644 that a
    // umask of 022 commonly leaves, so a replacement that forgot to carry the mode over would
    // show.
    fs::permissions(DataPath("world.pdb"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_TRUE(platform::WriteFileAtomic("world.pdb", "new", 3));
    EXPECT_EQ(Contents(DataPath("world.pdb")), "new");
    EXPECT_EQ(fs::status(DataPath("world.pdb")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(testing_support::DataFolder()), std::vector<std::string>{"world.pdb"});

    // Zero bytes are valid contents: the call succeeds and creates an empty file where none was.
    ASSERT_TRUE(platform::WriteFileAtomic("fresh.pdb", "", 0));
    EXPECT_TRUE(fs::is_regular_file(DataPath("fresh.pdb")));
    EXPECT_EQ(fs::file_size(DataPath("fresh.pdb")), 0u);
}

TEST(Files, FailedAtomicWriteLeavesTheOldFileAndNoTemporaryFile)
{
    MakeFile(DataPath("world.pdb"), "old contents");
    fs::create_directory(DataPath("folder.pdb"));
    MakeFile(DataPath("folder.pdb") + "/inside", "kept");
    std::string big(4096, 'n');

    EXPECT_FALSE(platform::WriteFileAtomic("folder.pdb", big.data(), big.size())) << "target is a folder";
    EXPECT_EQ(Contents(DataPath("folder.pdb") + "/inside"), "kept");
    EXPECT_FALSE(platform::WriteFileAtomic(DataPath("missing/world.pdb"), big.data(), big.size()));

    // A file-size limit makes the write itself fail halfway, which no permission bit can do for root.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    // Lowering just the soft limit lets the process raise it again without privileges. The 4096
    // bytes of the buffer run well past 100.
    tiny.rlim_cur = 100;
    // SIGXFSZ ends the process by default. While it is ignored, a write beyond the limit fails
    // with an error that WriteFileAtomic can report.
    auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is stored and checked after the limit is lifted, since the limit covers the whole
    // process, including test output redirected to a file.
    bool written = platform::WriteFileAtomic("world.pdb", big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(DataPath("world.pdb")), "old contents");
    EXPECT_EQ(FolderEntries(testing_support::DataFolder()),
              (std::vector<std::string>{"folder.pdb", "world.pdb"}));
}

TEST(Files, ListFilesMatchesWildcardsInEitherCase)
{
    for (const char* name : {"A.PDB", "b.pdb", "c.pdbx", "d.txt", "base1.pdb", "Base22.PDB"})
        MakeFile(DataPath(name), "x");
    fs::create_directory(DataPath("e.pdb"));
    fs::create_directory(DataPath("worlds"));
    MakeFile(DataPath("worlds/w.pdb"), "x");

    std::string worldsBackslashed = DataPath("worlds") + "\\*.PDB";
    std::replace(worldsBackslashed.begin(), worldsBackslashed.end(), '/', '\\');
    using Names = std::vector<std::string>;
    struct Case
    {
        std::string pattern;
        Names want;
    };
    // Names come back without their folder and in byte order, so "Base22.PDB" precedes "b.pdb". A
    // question mark stands for exactly one character, which keeps Base22 out of "base?.pdb". In
    // "*x*t" the first star takes "d.t" and the second nothing. The folder e.pdb is left out
    // although its name matches, and a missing folder gives an empty list.
    for (const Case& c :
         {Case{"*.pdb", Names{"A.PDB", "Base22.PDB", "b.pdb", "base1.pdb"}},
          Case{"?.pdb", Names{"A.PDB", "b.pdb"}}, Case{"base?.pdb", Names{"base1.pdb"}},
          Case{"BASE*.pdb", Names{"Base22.PDB", "base1.pdb"}},
          Case{"*.pdb*",
               Names{
                   "A.PDB",
                   "Base22.PDB",
                   "b.pdb",
                   "base1.pdb",
                   "c.pdbx",
               }},
          Case{"d.txt", Names{"d.txt"}}, Case{"*x*t", Names{"d.txt"}}, Case{"e.pdb", Names{}},
          Case{worldsBackslashed, Names{"w.pdb"}}, Case{DataPath("missing") + "/*.pdb", Names{}}})
        EXPECT_EQ(platform::ListFiles(c.pattern), c.want) << c.pattern;
}
