/*
 * Checks reading of .pdb databases by writing file images to the data folder and opening them with
 * a reader bound to a game. MakePdbBytes builds a valid image, and tests that need an odd or
 * damaged one patch its bytes before writing it. Open has to accept the header and entry list
 * before records can be fetched by id; a record's size comes from the distance to the next offset
 * or to the end of the file. The last tests cover the header's date conversion and default
 * encoding, which need neither a game nor a file.
 */
#include "engine/base/PdbFile.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using testing_support::DataPath;
using testing_support::MakePdbBytes;
using testing_support::PdbRecordBytes;
using testing_support::PutBigEndian32;
using testing_support::WriteFileBytes;

namespace
{

// Gives each test a fresh game and a closed reader. The game is initialised before the reader is
// bound to it, and being declared first it also outlives the reader.
class PdbFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_reader.Init(&m_game);
    }

    // Takes ownership of the block that ReadRecord returns and copies out its bytes. A null block
    // becomes DE AD, which no record in these tests contains, so a failed lookup shows up as a
    // plain mismatch.
    std::vector<uint8_t> Record(uint16_t nId)
    {
        std::unique_ptr<CMemBlock> pBlock(m_reader.ReadRecord(nId));
        if (!pBlock)
            return {0xDE, 0xAD};
        return std::vector<uint8_t>(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize());
    }

    CGame m_game;
    CPdbFile m_reader;
};

// Records of 5 and 8 bytes with ids 3999 and 4000: the 114-byte file the writer makes.
std::vector<uint8_t> TwoRecordWorld(const char* pCreator = "VrLm")
{
    // The header takes 78 bytes and two entries 16, which makes 94; two zero bytes bring the first
    // record to 96. Its 5 bytes, two zeros and one byte of alignment put the second at 104, and 8
    // bytes plus two zeros end at 114.
    return MakePdbBytes("VrLW", pCreator, {{3999, {1, 2, 3, 4, 5}}, {4000, {1, 2, 3, 4, 5, 6, 7, 8}}});
}

} // namespace

TEST_F(PdbFile, RecordsReadBackWithTheBytesUpToTheNextRecord)
{
    std::vector<uint8_t> bytes = TwoRecordWorld();
    ASSERT_EQ(bytes.size(), 114u);
    WriteFileBytes(DataPath("world.pdb"), bytes);

    ASSERT_EQ(m_reader.Open("world"), 1);
    EXPECT_EQ(m_reader.GetRecordCount(), 2);
    EXPECT_TRUE(m_reader.IsType("VrLW"));
    EXPECT_FALSE(m_reader.IsType("VrLE"));
    EXPECT_TRUE(m_reader.IsCreator("VrLm"));
    // The sizes include the padding, since they come from the offsets: 104 - 96 = 8 here and 114 -
    // 104 = 10 for the next record.
    EXPECT_EQ(Record(3999), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(Record(4000), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
    EXPECT_EQ(m_reader.ReadRecord(4001), nullptr);
}

TEST_F(PdbFile, RecordTextEndsInANulThatItsSizeDoesNotCount)
{
    WriteFileBytes(DataPath("world.pdb"), MakePdbBytes("VrLW", "VrLm", {{3000, {'a', 'b', 'c', 'd'}}}));
    ASSERT_EQ(m_reader.Open("world"), 1);

    std::unique_ptr<CMemBlock> pText(m_reader.ReadRecordText(3000));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetSize(), 6u);
    EXPECT_STREQ(reinterpret_cast<const char*>(pText->GetData()), "abcd");
    // The four characters and the two zero bytes after them make the size 6, so index 6 is the
    // extra NUL that ReadRecordText puts past the counted bytes.
    EXPECT_EQ(pText->GetData()[6], 0);
    EXPECT_EQ(m_reader.ReadRecordText(3001), nullptr);
}

TEST_F(PdbFile, HeaderNumbersAreBigEndian)
{
    std::vector<uint8_t> bytes = TwoRecordWorld();
    // Offset 40 holds the modification date and 32 the attributes. The bytes of each value differ,
    // so a read in the wrong order would give another number, such as 0x0908 for the attributes.
    PutBigEndian32(bytes, 40, 0xC0FFEE01u);
    bytes[32] = 0x08;
    bytes[33] = 0x09;
    WriteFileBytes(DataPath("world.pdb"), bytes);

    ASSERT_EQ(m_reader.Open("world"), 1);
    EXPECT_EQ(m_reader.GetHeader().m_nModificationDate, 0xC0FFEE01u);
    EXPECT_EQ(m_reader.GetHeader().m_nAttributes, 0x0809);
    EXPECT_EQ(m_reader.GetHeader().m_nRecordCount, 2);
}

TEST_F(PdbFile, OpenAddsTheExtensionOnlyWhenTheNameLacksIt)
{
    struct Case
    {
        const char* name;
        const char* file;
    };
    // The last case does not end in .pdb and still opens unchanged, so finding ".pdb" inside the
    // name is enough to keep the extension from being added.
    for (const Case& c :
         {Case{"mine", "mine.pdb"}, Case{"mine.pdb", "mine.pdb"}, Case{"a.pdb.bak", "a.pdb.bak"}})
    {
        WriteFileBytes(DataPath(c.file), TwoRecordWorld());
        EXPECT_EQ(m_reader.Open(c.name), 1) << c.name;
        m_reader.Close();
        // The first two cases use the same file, so a leftover would let the second pass by
        // accident. It also makes the Open("mine") after the loop fail.
        std::filesystem::remove(DataPath(c.file));
    }
    EXPECT_EQ(m_reader.Open("mine"), 0);
    EXPECT_EQ(m_reader.Open(nullptr), 0);
}

TEST_F(PdbFile, OpenChecksTheCreatorAndOpenNameDoesNot)
{
    WriteFileBytes(DataPath("VelmoranSave1.pdb"), MakePdbBytes("VrLS", "VrLS", {{3000, {7}}}));

    // Without a second argument, Open refuses this creator. The header stays readable after the
    // refusal, as IsCreator shows, but no record can be fetched.
    EXPECT_EQ(m_reader.Open("VelmoranSave1"), 0);
    EXPECT_EQ(m_reader.ReadRecord(3000), nullptr);
    EXPECT_TRUE(m_reader.IsCreator("VrLS"));

    EXPECT_EQ(m_reader.Open("VelmoranSave1", "VrLS"), 1);
    EXPECT_EQ(Record(3000), (std::vector<uint8_t>{7, 0, 0}));

    CGameString name("VelmoranSave1");
    EXPECT_EQ(m_reader.OpenName(name), 1);
    EXPECT_EQ(Record(3000), (std::vector<uint8_t>{7, 0, 0}));

    WriteFileBytes(DataPath("x.pdb"), TwoRecordWorld());
    CGameString withExtension("x.pdb");
    // OpenName expects the name without its extension: "x.pdb" fails even though that file exists.
    EXPECT_EQ(m_reader.OpenName(withExtension), 0);
}

TEST_F(PdbFile, ReadRecordFindsTheFirstEntryWithTheLowTwoBytesOfTheUniqueId)
{
    std::vector<uint8_t> bytes = MakePdbBytes("VrLW", "VrLm", {{7, {0xA1}}, {7, {0xB2}}, {3999, {0xC3}}});
    // The third entry starts at 78 + 16, and its byte 5 is the top byte of the three-byte id. The
    // lookup ignores it: 0x0F9F is still 3999.
    bytes[78 + 16 + 5] = 0x01; // unique id 01 0F 9F
    WriteFileBytes(DataPath("w.pdb"), bytes);

    ASSERT_EQ(m_reader.Open("w"), 1);
    EXPECT_EQ(Record(7), (std::vector<uint8_t>{0xA1, 0, 0, 0}));
    EXPECT_EQ(Record(3999), (std::vector<uint8_t>{0xC3, 0, 0}));
}

TEST_F(PdbFile, EveryRecordOfTheFullestDatabaseIsFoundByItsFirstEntry)
{
    // 65,535 one-byte records (byte i for entry i) whose ids fall from 65534, each id on two entries but
    // the last: the lookup by id finds the first of the two, and ids below 32767 are missing.
    constexpr uint32_t kCount = 0xFFFF;
    // The image starts as a bare header, and the count at offset 76 is then patched to 65,535.
    // Entries and data are appended by hand without padding, so each record is exactly one byte
    // long.
    std::vector<uint8_t> bytes = MakePdbBytes("DATA", "VrLm", {});
    bytes[76] = 0xFF;
    bytes[77] = 0xFF;
    const uint32_t nRecords = kPdbHeaderSize + kPdbEntrySize * kCount;
    for (uint32_t i = 0; i < kCount; ++i)
    {
        const uint16_t nId = static_cast<uint16_t>(kCount - 1 - i / 2);
        const uint8_t entry[8] = {
            0, 0, 0, 0, 0, 0, static_cast<uint8_t>(nId >> 8), static_cast<uint8_t>(nId)};
        bytes.insert(bytes.end(), entry, entry + 8);
        // Fills in the first four bytes of the entry just appended with the offset of record i.
        PutBigEndian32(bytes, bytes.size() - 8, nRecords + i);
    }
    for (uint32_t i = 0; i < kCount; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    WriteFileBytes(DataPath("full.pdb"), bytes);
    ASSERT_EQ(m_reader.Open("full"), 1);

    for (uint32_t nId = 0; nId < kCount; ++nId)
    {
        // Inverts the id formula above: id 65534 gives entry 0 and id 32767 gives entry 65534, the
        // last. Id 32766 would give 65536, past the end, so the two-byte mark for a missing record
        // is expected.
        const uint32_t nFirst = 2 * (kCount - 1 - nId);
        const std::vector<uint8_t> want = nFirst < kCount ? std::vector<uint8_t>{static_cast<uint8_t>(nFirst)}
                                                          : std::vector<uint8_t>{0xDE, 0xAD};
        ASSERT_EQ(Record(static_cast<uint16_t>(nId)), want) << nId;
    }
    EXPECT_EQ(m_reader.ReadRecord(0xFFFF), nullptr);
}

TEST_F(PdbFile, EmptyDatabaseHasNoRecords)
{
    WriteFileBytes(DataPath("empty.pdb"), MakePdbBytes("VrLW", "VrLm", {}));
    ASSERT_EQ(m_reader.Open("empty"), 1);
    EXPECT_EQ(m_reader.GetRecordCount(), 0);
    EXPECT_EQ(m_reader.ReadRecord(0), nullptr);
    EXPECT_EQ(m_reader.ReadRecord(3999), nullptr);
}

TEST_F(PdbFile, DamagedDatabasesFailToOpen)
{
    const std::vector<uint8_t> good = TwoRecordWorld();
    auto truncated = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto withOffset = [&](int entry, uint32_t offset)
    {
        // Each variant patches a copy, so the damage of one case does not carry over to the next.
        std::vector<uint8_t> bytes = good;
        PutBigEndian32(bytes, 78 + 8 * entry, offset);
        return bytes;
    };
    auto withCount = [&](uint8_t count)
    {
        std::vector<uint8_t> bytes = good;
        bytes[77] = count;
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // In the good file the entries fill 78 to 93 and the records start at 96 and 104, with the end
    // at 114. So 115 is one past the end, 108 puts the first record behind the second, 80 points
    // into the entry list, and a cut at 100 leaves the second offset outside the file. The offset
    // 0xFFFFFFF0 would wrap around if a small size were added to it in 32 bits.
    const std::vector<Case> cases{
        {"empty file", {}},
        {"header cut short", truncated(50)},
        {"entry list cut short", truncated(90)},
        {"more entries than the file holds", withCount(200)},
        {"last entry past the end", withOffset(1, 115)},
        {"first entry past the end", withOffset(0, 0xFFFFFFF0u)},
        {"offsets out of order", withOffset(0, 108)},
        {"entry inside the entry list", withOffset(0, 80)},
        {"file cut before the last record", truncated(100)},
    };
    for (const Case& c : cases)
    {
        WriteFileBytes(DataPath("bad.pdb"), c.bytes);
        EXPECT_EQ(m_reader.Open("bad"), 0) << c.what;
        // A refused file leaves nothing behind: the count is 0 whatever the header said, and
        // lookups give null.
        EXPECT_EQ(m_reader.GetRecordCount(), 0) << c.what;
        EXPECT_EQ(m_reader.ReadRecord(3999), nullptr) << c.what;
        EXPECT_EQ(m_reader.ReadRecord(4000), nullptr) << c.what;
    }
}

TEST_F(PdbFile, RecordsOfAFileCutWhileOpenAreNull)
{
    WriteFileBytes(DataPath("world.pdb"), TwoRecordWorld());
    ASSERT_EQ(m_reader.Open("world"), 1);
    // The cut falls inside record 3999, which spans 96 to 103, and before record 4000 at 104. A
    // partly readable record gives null too, not a shortened block.
    std::filesystem::resize_file(DataPath("world.pdb"), 100);
    EXPECT_EQ(m_reader.ReadRecord(4000), nullptr);
    EXPECT_EQ(m_reader.ReadRecord(3999), nullptr);
}

TEST_F(PdbFile, OpeningAgainReplacesTheOpenDatabase)
{
    WriteFileBytes(DataPath("one.pdb"), MakePdbBytes("VrLW", "VrLm", {{1, {0x11}}}));
    WriteFileBytes(DataPath("two.pdb"), MakePdbBytes("VrLW", "VrLm", {{2, {0x22}}}));
    ASSERT_EQ(m_reader.Open("one"), 1);
    // There is no Close in between; the second Open has to drop the entries of the first file by
    // itself.
    ASSERT_EQ(m_reader.Open("two"), 1);
    EXPECT_EQ(m_reader.ReadRecord(1), nullptr);
    EXPECT_EQ(Record(2), (std::vector<uint8_t>{0x22, 0, 0}));
}

TEST_F(PdbFile, ReaderWithoutAGameOpensNothing)
{
    WriteFileBytes(DataPath("world.pdb"), TwoRecordWorld());
    CPdbFile reader;
    EXPECT_EQ(reader.Open("world"), 0);
    EXPECT_EQ(reader.ReadRecord(3999), nullptr);
}

TEST(PdbHeader, DatesCountSecondsFrom1904)
{
    EXPECT_EQ(CPdbHeader::FromUnixTime(946684800), 3029529600u); // 2000-01-01 00:00 UTC
    EXPECT_EQ(CPdbHeader::FromUnixTime(0), 2082844800u);
    // 2212122496 + 2082844800 is exactly 2^32, which leaves 0 in 32 bits.
    EXPECT_EQ(CPdbHeader::FromUnixTime(2212122496), 0u); // 2040-02-06 06:28:16 UTC wraps to 0

    // Taking the time before and after Now keeps the test valid when the clock ticks between the
    // calls.
    uint32_t before = CPdbHeader::FromUnixTime(GetTime());
    uint32_t now = CPdbHeader::Now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, CPdbHeader::FromUnixTime(GetTime()));
}

TEST(PdbHeader, DefaultsAreAnEmptyDatabaseNamedDb)
{
    CPdbHeader header;
    uint8_t bytes[kPdbHeaderSize];
    header.Encode(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "db");
    // Attributes 0, then version 1, each as a big-endian 16-bit number.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 32, bytes + 36), (std::vector<uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 60), 8), "        ");
    EXPECT_EQ(std::vector<uint8_t>(bytes + 68, bytes + 78), std::vector<uint8_t>(10, 0));
}
