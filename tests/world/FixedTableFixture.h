#pragma once
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixed_table_testing
{

// Bytes of a record built piece by piece: texts with their NUL, and single bytes.
class RecordBytes
{
public:
    RecordBytes& Text(const char* pText)
    {
        const std::string text = pText;
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return *this;
    }
    RecordBytes& Bytes(std::initializer_list<uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A game after Init, with the saving and loading of one fixed table record through a real database.
class FixedTableTest : public testing::Test
{
protected:
    static constexpr uint16_t kRecord = 4020;

    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
    }

    // The record that the table's Save queues for the world; the counter goes up by one.
    template <class TTable> std::vector<uint8_t> SaveRecord(TTable& table, const char* pWorldId)
    {
        const testing_support::TestWorld world(pWorldId);
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(64);
        CPdbWriter writer;
        writer.Init(&m_game);
        uint16_t nRecord = kRecord;
        EXPECT_EQ(table.Save(&world, &writer, nRecord, &serializer, 124), 1);
        EXPECT_EQ(nRecord, kRecord + 1);
        return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
    }

    // Loads the table from a database holding the bytes as its record; the bytes after the record in the
    // file are 0xFF, so that a cut record cannot borrow zeros from them. The counter goes up by one.
    template <class TTable>
    int LoadRecord(TTable& table, const std::vector<uint8_t>& record, int nVersion = 124)
    {
        const std::string path = testing_support::DataPath("table.pdb");
        std::vector<uint8_t> bytes = testing_support::MakePdbBytes("VrLW", "VrLm", {{kRecord, record}});
        const size_t nEnd = testing_support::GetBigEndian32(bytes, kPdbHeaderSize) + record.size();
        for (size_t i = nEnd; i < bytes.size(); ++i)
            bytes[i] = 0xFF;
        EXPECT_TRUE(testing_support::WriteFileBytes(path, bytes));
        CPdbFile file;
        file.Init(&m_game);
        EXPECT_EQ(file.Open(path.c_str()), 1);
        CSerializer serializer(&m_game);
        uint16_t nRecord = kRecord;
        const int nResult = table.Load(&file, nRecord, &serializer, nVersion);
        EXPECT_EQ(nRecord, kRecord + 1);
        return nResult;
    }

    // Load of a database without the record.
    template <class TTable> int LoadMissingRecord(TTable& table)
    {
        const std::string path = testing_support::DataPath("other.pdb");
        EXPECT_TRUE(testing_support::WriteFileBytes(
            path, testing_support::MakePdbBytes("VrLW", "VrLm", {{kRecord + 1, {1, 0, 0, 0}}})));
        CPdbFile file;
        file.Init(&m_game);
        EXPECT_EQ(file.Open(path.c_str()), 1);
        CSerializer serializer(&m_game);
        uint16_t nRecord = kRecord;
        const int nResult = table.Load(&file, nRecord, &serializer, 124);
        EXPECT_EQ(nRecord, kRecord + 1);
        return nResult;
    }

    CGame m_game;
};

} // namespace fixed_table_testing
