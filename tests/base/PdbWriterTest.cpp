/*
 * Checks the writing of .pdb databases: a writer bound to a game gets a header and queued records,
 * and Write turns them into a file that the tests read back byte by byte. Records come from raw
 * memory or from a serializer, and their order in the queue is their order in the file. A record
 * that cannot be queued makes the later Write fail, so no incomplete database reaches the disk.
 * Comparing two queues and deleting a database by name are covered as well.
 */
#include "engine/base/PdbWriter.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testing_support::DataPath;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace
{

// Binds a fresh writer to an initialised game for each test. A writer that was not bound cannot
// write, as one of the tests below shows.
class PdbWriter : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_writer.Init(&m_game);
    }

    CGame m_game;
    CPdbWriter m_writer;
};

// Copies the half-open range from "from" up to but not including "to"; "to" must not exceed the
// size of the file.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& file, size_t from, size_t to)
{
    return std::vector<uint8_t>(file.begin() + from, file.begin() + to);
}

} // namespace

TEST_F(PdbWriter, AlignsRecordsToFourBytesWithTwoZeroBytesAfterEach)
{
    m_writer.SetHeader("mine", "VrLW", "VrLm", false, false);
    const uint8_t first[] = {1, 2, 3, 4, 5};
    const uint8_t second[] = {1, 2, 3, 4, 5, 6, 7, 8};
    m_writer.AddRecordData(3999, first, sizeof(first));
    m_writer.AddRecordData(4000, second, sizeof(second));
    ASSERT_EQ(m_writer.Write("mine"), 1);

    std::vector<uint8_t> file = ReadFileBytes(DataPath("mine.pdb"));
    ASSERT_EQ(file.size(), 114u);
    std::vector<uint8_t> want{'m', 'i', 'n', 'e'};
    // The name field is 32 bytes long and filled up with zeros.
    want.resize(32, 0);
    want.insert(want.end(), {0x00, 0x01, 0x00, 0x01});
    // The dates depend on the clock, so they are taken from the file itself to let the whole image
    // be compared; the creation date gets its own check at the end.
    want.insert(want.end(), file.begin() + 36, file.begin() + 44); // creation and modification dates
    want.insert(want.end(), 16, 0);
    want.insert(want.end(), {'V', 'r', 'L', 'W', 'V', 'r', 'L', 'm'});
    want.insert(want.end(), 8, 0);
    want.insert(want.end(), {0x00, 0x02});
    // Each entry holds a big-endian offset and then the id: 0x60 is 96 and 0x0F9F is 3999. The
    // next record starts at 0x68, which is 104.
    want.insert(want.end(), {0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x0F, 0x9F});
    want.insert(want.end(), {0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x0F, 0xA0});
    // These two bytes lie between the entry list, which ends at 94, and the first record at 96.
    want.insert(want.end(), {0, 0});
    want.insert(want.end(), {1, 2, 3, 4, 5, 0, 0, 0});
    want.insert(want.end(), {1, 2, 3, 4, 5, 6, 7, 8, 0, 0});
    EXPECT_EQ(file, want);

    uint32_t created = testing_support::GetBigEndian32(file, 36);
    EXPECT_LE(created, CPdbHeader::Now());
    // Allows the test a minute between writing the file and reading the clock.
    EXPECT_GE(created + 60, CPdbHeader::Now());
}

TEST_F(PdbWriter, WriterWithoutRecordsWritesTheHeaderAlone)
{
    m_writer.SetHeader("empty", "VrLW", "VrLm", false, false);
    ASSERT_EQ(m_writer.Write("empty.pdb"), 1);
    std::vector<uint8_t> file = ReadFileBytes(DataPath("empty.pdb"));
    // With no entries the two zero bytes after the list are left out too, so the file ends with
    // the header. The name already has its extension and does not get a second one.
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(Bytes(file, 76, 78), (std::vector<uint8_t>{0, 0}));
}

TEST_F(PdbWriter, OnlyTheLowSixteenBitsOfAnIdReachTheFile)
{
    m_writer.SetHeader("ids", "VrLW", "VrLm", false, false);
    m_writer.AddRecordData(70000, "x", 1);
    ASSERT_EQ(m_writer.Write("ids"), 1);
    std::vector<uint8_t> file = ReadFileBytes(DataPath("ids.pdb"));
    // 70000 is 0x11170, and dropping the bits above the low sixteen leaves 0x1170. The offset 0x58
    // is 78 + 8 + 2.
    EXPECT_EQ(Bytes(file, 78, 86), (std::vector<uint8_t>{0, 0, 0, 0x58, 0, 0x00, 0x11, 0x70})); // 4464
}

TEST_F(PdbWriter, SetHeaderSetsAttributesNameTypeAndCreator)
{
    struct Case
    {
        const char* name;
        const char* type;
        const char* creator;
        bool backup, bundle;
        uint16_t attributes;
    };
    // The rows show how the attributes add up: 0x0001 is set in each, the backup flag adds 0x0008
    // and the bundle flag 0x0800.
    for (const Case& c : {Case{"world", "VrLW", "VrLm", false, false, 0x0001},
                          Case{"VelmoranSave2", "VrLS", "VrLS", true, false, 0x0009},
                          Case{"Export", "VrLE", "VrLm", false, true, 0x0801}})
    {
        m_writer.SetHeader(c.name, c.type, c.creator, c.backup, c.bundle);
        const CPdbHeader& header = m_writer.GetHeader();
        EXPECT_EQ(header.m_nAttributes, c.attributes) << c.name;
        EXPECT_STREQ(header.m_szName, c.name);
        // Takes exactly four characters, so the check does not depend on a NUL after the type or
        // the creator.
        EXPECT_EQ(std::string(header.m_type, 4), c.type);
        EXPECT_EQ(std::string(header.m_creator, 4), c.creator);
    }
}

TEST_F(PdbWriter, LongNamesKeepThirtyOneCharacters)
{
    const std::string longName(40, 'n');
    m_writer.SetHeader(longName.c_str(), "VrLW", "VrLm", false, false);
    // The 32nd byte of the name field is left for the NUL.
    EXPECT_EQ(std::string(m_writer.GetHeader().m_szName), std::string(31, 'n'));
}

TEST_F(PdbWriter, QueuesWhatASerializerWrote)
{
    CSerializer serializer(&m_game);
    serializer.CreateForWrite(64);
    uint16_t value = 0x1234;
    serializer.Tag(1);
    serializer.Short(value);
    m_writer.SetHeader("ser", "VrLW", "VrLm", false, false);
    m_writer.AddRecord(4000, &serializer);
    // Rewinding overwrites the buffer while the first record is still waiting to be written, so
    // AddRecord must have taken its own copy of the bytes.
    serializer.Rewind();
    serializer.Tag(2);
    m_writer.AddRecord(4001, &serializer);
    ASSERT_EQ(m_writer.Write("ser"), 1);

    std::vector<uint8_t> file = ReadFileBytes(DataPath("ser.pdb"));
    ASSERT_EQ(file.size(), 107u);
    // The tag is one byte and the 16-bit value starts at an even offset, hence the 0x00 between
    // 0x01 and 0x34. Four bytes and two zeros are then padded to eight, which puts the second
    // record at 104; as the last one it gets its two zeros but no alignment.
    EXPECT_EQ(Bytes(file, 94, 107),
              (std::vector<uint8_t>{0, 0, 0x01, 0x00, 0x34, 0x12, 0, 0, 0, 0, 0x02, 0, 0}));
}

TEST_F(PdbWriter, WriteReplacesAnOldFileAndReportsAFailedOne)
{
    WriteFileBytes(DataPath("w.pdb"), std::vector<uint8_t>(500, 0xEE));
    m_writer.SetHeader("w", "VrLW", "VrLm", false, false);
    m_writer.AddRecordData(1, "abc", 3);
    ASSERT_EQ(m_writer.Write("w"), 1);
    // 78 + 8 + 2 + 3 + 2 = 93, so nothing of the old 500 bytes is left at the end.
    EXPECT_EQ(ReadFileBytes(DataPath("w.pdb")).size(), 93u);

    std::string intoMissingFolder = DataPath("no-such-folder/w");
    EXPECT_EQ(m_writer.Write(intoMissingFolder.c_str()), 0);
    EXPECT_EQ(m_writer.Write(nullptr), 0);

    CPdbWriter unbound;
    EXPECT_EQ(unbound.Write("w"), 0);
    // The failed attempts above must leave the good file alone.
    EXPECT_EQ(ReadFileBytes(DataPath("w.pdb")).size(), 93u);
}

TEST_F(PdbWriter, RecordThatCannotBeQueuedFailsTheWrite)
{
    m_writer.SetHeader("lost", "VrLW", "VrLm", false, false);
    // Null data with a size of 4 cannot be copied. The halt reports it at once, and the writer
    // remembers the failure until Write, which then creates no file.
    m_writer.AddRecordData(1, nullptr, 4);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(m_writer.Write("lost"), 0);
    EXPECT_FALSE(std::filesystem::exists(DataPath("lost.pdb")));
}

TEST_F(PdbWriter, RecordThatOverranItsBufferFailsTheWrite)
{
    uint8_t buffer[2];
    CSerializer serializer(&m_game);
    serializer.AttachForWrite(buffer, sizeof(buffer));
    uint32_t nValue = 7;
    // Four bytes do not fit into the two-byte buffer, so the serializer is already in a failed
    // state when it reaches AddRecord.
    serializer.Long(nValue);
    m_writer.SetHeader("cut", "VrLW", "VrLm", false, false);
    m_writer.AddRecord(4000, &serializer);
    testing_support::ExpectDebugHalts(1);
    // The damaged record is not counted, and Write still fails instead of producing a database
    // without it.
    EXPECT_EQ(m_writer.GetHeader().m_nRecordCount, 0);
    EXPECT_EQ(m_writer.Write("cut"), 0);
    EXPECT_FALSE(std::filesystem::exists(DataPath("cut.pdb")));
}

TEST_F(PdbWriter, SameRecordsNeedsTheSameIdsBytesAndOrder)
{
    struct Record
    {
        uint32_t nId;
        std::string bytes;
    };
    using Records = std::vector<Record>;
    struct Case
    {
        const char* pWhat;
        Records other;
        bool bSame;
    };
    // The empty second record matters: zero bytes are a valid record, and its id still has to
    // match.
    const Records mine = {{1, "abc"}, {2, ""}, {3, "xyz"}};
    const Case cases[] = {
        {"the same", mine, true},
        {"another id", {{1, "abc"}, {4, ""}, {3, "xyz"}}, false},
        {"another byte", {{1, "abc"}, {2, ""}, {3, "xyw"}}, false},
        {"a longer record", {{1, "abcd"}, {2, ""}, {3, "xyz"}}, false},
        {"another order", {{2, ""}, {1, "abc"}, {3, "xyz"}}, false},
        {"one record less", {{1, "abc"}, {2, ""}}, false},
        {"none", {}, false},
    };
    auto fill = [this](CPdbWriter& writer, const Records& records)
    {
        writer.Init(&m_game);
        for (const Record& record : records)
            writer.AddRecordData(record.nId, record.bytes.data(), static_cast<uint32_t>(record.bytes.size()));
    };
    CPdbWriter first;
    fill(first, mine);
    for (const Case& c : cases)
    {
        // A new writer for each case keeps the records of the previous one out of the comparison.
        CPdbWriter second;
        fill(second, c.other);
        EXPECT_EQ(first.SameRecords(second), c.bSame) << c.pWhat;
        // Comparing both ways catches a check that walks just one queue: a shorter queue that
        // matches the start of a longer one must not count as the same.
        EXPECT_EQ(second.SameRecords(first), c.bSame) << c.pWhat;
    }
}

TEST_F(PdbWriter, DeleteDatabaseAddsTheExtensionWhenMissing)
{
    for (const char* pFile : {"VelmoranSave2.pdb", "old.pdb.bak"})
        WriteFileBytes(DataPath(pFile), {1});

    EXPECT_TRUE(m_writer.DeleteDatabase("VelmoranSave2"));
    EXPECT_FALSE(std::filesystem::exists(DataPath("VelmoranSave2.pdb")));
    // This name contains ".pdb" without ending in it and is used as it stands.
    EXPECT_TRUE(m_writer.DeleteDatabase(CGameString("old.pdb.bak")));
    EXPECT_FALSE(std::filesystem::exists(DataPath("old.pdb.bak")));
    // The file is already gone, so the second attempt reports false.
    EXPECT_FALSE(m_writer.DeleteDatabase("VelmoranSave2"));
}
