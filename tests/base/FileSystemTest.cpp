/*
 * Runs the game's file system against real files in the test data folder and pins down what
 * callers may rely on: how names become paths, what each call returns on failure, and how reads
 * past the end behave. Files are prepared or checked with the test helpers where a result should
 * not depend on the file system's own reading or writing. Handles go from an open call through
 * reads or writes to Close, while buffers returned by the reading calls belong to the caller and
 * are released with std::free.
 */
#include "engine/base/FileSystem.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testing_support::DataPath;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace
{

class FileSystem : public testing::Test
{
protected:
    void SetUp() override
    {
        // Init comes first, because the file system is taken from the game afterwards; m_pFs is
        // borrowed and is not freed here.
        m_game.Init(0);
        m_pFs = m_game.m_pFileSystem;
    }

    CGame m_game;
    CFileSystem* m_pFs = nullptr;
};

// Each byte equals its own offset, so the expected result of a read shows directly where it began.
const std::vector<uint8_t> kTenBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

} // namespace

TEST_F(FileSystem, PlainNamesLieInTheDataFolderAndOtherNamesArePaths)
{
    // The folder has to exist beforehand, since WriteAll fails rather than creating a missing one.
    std::filesystem::create_directory(DataPath("sub"));
    std::string dataFolder = testing_support::DataFolder();
    std::string backslashed = dataFolder + "\\sub\\b.bin";
    struct Case
    {
        std::string name;
        std::string path;
    };
    // A bare name goes to the data folder, a name with a folder is used as it stands, and
    // backslashes count as separators: the third case must end up in sub/b.bin.
    for (const Case& c :
         {Case{"VelmoranSave3.pdb", DataPath("VelmoranSave3.pdb")},
          Case{dataFolder + "/sub/a.bin", DataPath("sub/a.bin")}, Case{backslashed, DataPath("sub/b.bin")}})
    {
        EXPECT_EQ(m_pFs->WriteAll(c.name.c_str(), 3, "abc"), 1) << c.name;
        EXPECT_EQ(ReadFileBytes(c.path), (std::vector<uint8_t>{'a', 'b', 'c'})) << c.name;
        uint32_t nSize = 0;
        uint8_t* pData = m_pFs->ReadAll(c.name.c_str(), &nSize);
        ASSERT_NE(pData, nullptr) << c.name;
        EXPECT_EQ(nSize, 3u);
        std::free(pData);
    }
}

TEST_F(FileSystem, MissingFilesAndNullHandlesGiveFailureValues)
{
    CFileHandle* pFile = m_pFs->OpenRead("missing.pdb");
    EXPECT_EQ(pFile, nullptr);
    // Close takes the address of the handle, so both a null handle behind a valid address and a
    // null address have to be harmless.
    m_pFs->Close(&pFile);
    m_pFs->Close(nullptr);
    EXPECT_EQ(m_pFs->OpenRead(nullptr), nullptr);
    EXPECT_EQ(m_pFs->GetSize(nullptr), 0u);
    uint8_t buffer[4];
    EXPECT_FALSE(m_pFs->ReadAt(nullptr, 0, 4, buffer));
    EXPECT_EQ(m_pFs->ReadAtNew(nullptr, 0, 4), nullptr);
    EXPECT_FALSE(m_pFs->ReadWhole(nullptr, buffer));
    EXPECT_EQ(m_pFs->ReadWholeNew(nullptr), nullptr);
    EXPECT_FALSE(m_pFs->Write(nullptr, 4, buffer));
    EXPECT_EQ(m_pFs->ReadPart("missing.pdb", 0, 4), nullptr);
    // An arbitrary marker: a failed ReadAll leaves the caller's size as it was instead of setting
    // it to 0.
    uint32_t nSize = 77;
    EXPECT_EQ(m_pFs->ReadAll("missing.pdb", &nSize), nullptr);
    EXPECT_EQ(nSize, 77u);
    EXPECT_FALSE(m_pFs->DeleteFile("missing.pdb"));
}

TEST_F(FileSystem, CloseFreesTheHandleAndClearsThePointer)
{
    WriteFileBytes(DataPath("ten.bin"), kTenBytes);
    CFileHandle* pFile = m_pFs->OpenRead("ten.bin");
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(m_pFs->GetSize(pFile), 10u);
    m_pFs->Close(&pFile);
    EXPECT_EQ(pFile, nullptr);
}

TEST_F(FileSystem, ReadsStopAtTheEndOfTheFile)
{
    WriteFileBytes(DataPath("ten.bin"), kTenBytes);
    CFileHandle* pFile = m_pFs->OpenRead("ten.bin");
    ASSERT_NE(pFile, nullptr);

    uint8_t buffer[4] = {};
    // 6 + 4 = 10 ends exactly at the end of the file and succeeds; 8 + 4 = 12 runs past it, and
    // ReadAt reports failure.
    EXPECT_TRUE(m_pFs->ReadAt(pFile, 6, 4, buffer));
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{6, 7, 8, 9}));
    EXPECT_FALSE(m_pFs->ReadAt(pFile, 8, 4, buffer));

    struct Case
    {
        uint32_t offset, n;
        std::vector<uint8_t> want;
    };
    // Unlike ReadAt, ReadAtNew accepts a read past the end and fills the rest with zeros: offset 8
    // with length 4 gives 8, 9, 0, 0. An offset at or far beyond the end still gives a buffer of
    // the full length, all zeros, not null.
    for (const Case& c : {Case{8, 4, {8, 9, 0, 0}}, Case{10, 2, {0, 0}}, Case{0xFFFFFFF0u, 3, {0, 0, 0}}})
    {
        uint8_t* pData = m_pFs->ReadAtNew(pFile, c.offset, c.n);
        ASSERT_NE(pData, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(pData, pData + c.n), c.want) << c.offset;
        std::free(pData);
    }
    m_pFs->Close(&pFile);

    // ReadPart pads in the same way: of the 5 bytes from offset 7, three exist and two are zeros.
    uint8_t* pPart = m_pFs->ReadPart("ten.bin", 7, 5);
    ASSERT_NE(pPart, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pPart, pPart + 5), (std::vector<uint8_t>{7, 8, 9, 0, 0}));
    std::free(pPart);
}

TEST_F(FileSystem, WritesAndReadsWholeFiles)
{
    CFileHandle* pFile = m_pFs->OpenWrite("out.bin");
    ASSERT_NE(pFile, nullptr);
    EXPECT_TRUE(m_pFs->Write(pFile, 4, "abcd"));
    // The second write continues where the first ended, which the joined text read back below
    // confirms.
    EXPECT_TRUE(m_pFs->Write(pFile, 2, "ef"));
    m_pFs->Close(&pFile);

    pFile = m_pFs->OpenRead("out.bin");
    ASSERT_NE(pFile, nullptr);
    uint8_t* pData = m_pFs->ReadWholeNew(pFile);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), 6), "abcdef");
    std::free(pData);
    m_pFs->Close(&pFile);

    EXPECT_TRUE(m_pFs->DeleteFile("out.bin"));
    EXPECT_FALSE(std::filesystem::exists(DataPath("out.bin")));
}

TEST_F(FileSystem, WriteAllReplacesTheFileOrReportsFailure)
{
    WriteFileBytes(DataPath("f.bin"), kTenBytes);
    // The file held ten bytes before; exactly two may remain, so the old tail must be cut off.
    EXPECT_EQ(m_pFs->WriteAll("f.bin", 2, "xy"), 1);
    EXPECT_EQ(ReadFileBytes(DataPath("f.bin")), (std::vector<uint8_t>{'x', 'y'}));

    std::string intoMissingFolder = DataPath("no-such-folder/f.bin");
    EXPECT_EQ(m_pFs->WriteAll(intoMissingFolder.c_str(), 2, "xy"), 0);
    EXPECT_EQ(m_pFs->WriteAll(nullptr, 2, "xy"), 0);
}

TEST_F(FileSystem, SearchesListMatchingNamesWithoutFolder)
{
    // Created out of order and with one other extension, so the search has to return a.pdb before
    // b.pdb and skip c.txt.
    for (const char* pName : {"b.pdb", "a.pdb", "c.txt"})
        WriteFileBytes(DataPath(pName), kTenBytes);

    // The old text shows that the search overwrites the name on a match and empties it when
    // nothing is left.
    CGameString name("stale");
    ASSERT_EQ(m_pFs->FindFirst("*.pdb", name), 1);
    EXPECT_STREQ(name.GetString(), "a.pdb");
    ASSERT_EQ(m_pFs->FindNext(name), 1);
    EXPECT_STREQ(name.GetString(), "b.pdb");
    EXPECT_EQ(m_pFs->FindNext(name), 0);
    EXPECT_STREQ(name.GetString(), "");
    m_pFs->FindClose();

    // After FindClose there is no search to continue, so FindNext gives 0 and clears the name.
    name.Assign("stale");
    EXPECT_EQ(m_pFs->FindNext(name), 0);
    EXPECT_STREQ(name.GetString(), "");
    name.Assign("stale");
    EXPECT_EQ(m_pFs->FindFirst("*.wav", name), 0);
    EXPECT_STREQ(name.GetString(), "");
    // A FindFirst without a match leaves no search open either, and needs no FindClose.
    EXPECT_EQ(m_pFs->FindNext(name), 0);
}
