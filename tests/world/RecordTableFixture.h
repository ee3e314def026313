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

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace record_table_testing
{

// Bytes of a record built piece by piece: texts with their NUL, and single bytes.
class Bytes
{
public:
    Bytes(std::initializer_list<uint8_t> bytes = {}) : m_bytes(bytes) {}
    Bytes& Text(const char* pText)
    {
        const std::string text = pText;
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return *this;
    }
    Bytes& Add(std::initializer_list<uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    operator const std::vector<uint8_t>&() const { return m_bytes; }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A game after Init, saving tables through a real CPdbWriter into a database of the data folder and
// loading them back through a real CPdbFile.
class RecordTableTest : public testing::Test
{
protected:
    static constexpr uint16_t kFirst = 4000;

    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
    }

    // Runs save(writer, record counter, serializer) from record 4000, writes the database and opens it.
    // The counter after the save is returned.
    template <class TSave> uint16_t SaveDatabase(TSave save, int nExpectedResult = 1)
    {
        CPdbWriter writer;
        writer.Init(&m_game);
        writer.SetHeader("tables", "VrLW", "VrLm", false, false);
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(64);
        uint16_t nRecord = kFirst;
        EXPECT_EQ(save(&writer, nRecord, &serializer), nExpectedResult);
        const std::string path = testing_support::DataPath("tables.pdb");
        EXPECT_EQ(writer.Write(path.c_str()), 1);
        Open(path);
        return nRecord;
    }

    // Opens a database of the records. A record is read up to the next one, so the bytes between a
    // record's end and the next record are 0xFF and the file ends with the last record: a cut record
    // cannot borrow zeros from what follows it.
    void OpenRecords(const std::vector<testing_support::PdbRecordBytes>& records)
    {
        std::vector<uint8_t> bytes = testing_support::MakePdbBytes("VrLW", "VrLm", records);
        for (size_t i = 0; i < records.size(); ++i)
        {
            const size_t nEnd = testing_support::GetBigEndian32(bytes, kPdbHeaderSize + kPdbEntrySize * i) +
                                records[i].bytes.size();
            if (i + 1 == records.size())
            {
                bytes.resize(nEnd);
                break;
            }
            const size_t nNext =
                testing_support::GetBigEndian32(bytes, kPdbHeaderSize + kPdbEntrySize * (i + 1));
            for (size_t n = nEnd; n < nNext; ++n)
                bytes[n] = 0xFF;
        }
        const std::string path = testing_support::DataPath("records.pdb");
        EXPECT_TRUE(testing_support::WriteFileBytes(path, bytes));
        Open(path);
    }

    void OpenRecord(const std::vector<uint8_t>& record) { OpenRecords({{kFirst, record}}); }

    // Runs load(database, record counter, serializer) from record 4000; the counter afterwards goes to
    // pNext when given.
    template <class TLoad> int Load(TLoad load, uint16_t* pNext = nullptr)
    {
        CSerializer serializer(&m_game);
        uint16_t nRecord = kFirst;
        const int nResult = load(m_pFile.get(), nRecord, &serializer);
        if (pNext)
            *pNext = nRecord;
        return nResult;
    }

    // Saves the table for the world into a database and opens it; the table takes one record.
    template <class TTable> void SaveOneRecordTable(TTable& table, const char* pWorldId)
    {
        const testing_support::TestWorld world(pWorldId);
        const uint16_t nNext = SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                                            { return table.Save(&world, pWriter, nRecord, pSer, 124); });
        EXPECT_EQ(nNext, kFirst + 1);
    }

    // Loads the table from the open database as a world of that version; the table takes one record.
    template <class TTable> int LoadOneRecordTable(TTable& table, int nVersion = 124)
    {
        uint16_t nNext = 0;
        const int nResult = Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                                 { return table.Load(pDb, nRecord, pSer, nVersion); },
                                 &nNext);
        EXPECT_EQ(nNext, kFirst + 1);
        return nResult;
    }

    // The record's bytes in the open database, without the zero padding that follows it in the file.
    std::vector<uint8_t> Record(uint16_t nId, size_t nExpectedSize)
    {
        std::unique_ptr<CMemBlock> pBlock(m_pFile->ReadRecord(nId));
        if (!pBlock)
            return {};
        std::vector<uint8_t> bytes(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize());
        while (bytes.size() > nExpectedSize && bytes.back() == 0)
            bytes.pop_back();
        return bytes;
    }
    std::vector<uint8_t> Record(uint16_t nId, const std::vector<uint8_t>& expected)
    {
        return Record(nId, expected.size());
    }

    CGame m_game;
    std::unique_ptr<CPdbFile> m_pFile;

private:
    void Open(const std::string& path)
    {
        m_pFile = std::make_unique<CPdbFile>();
        m_pFile->Init(&m_game);
        EXPECT_EQ(m_pFile->Open(path.c_str()), 1);
    }
};

} // namespace record_table_testing
