/*
 * Checks the record tables with a small sample type: lookup, unique ids, removal, and three ways
 * of storing elements. These are one record for the whole table, a head record followed by one
 * record per element, and a fixed array that only the base world stores. The storage tests save
 * into a real database from record 4000, compare the raw bytes and load them back. Along with the
 * result they check the record counter, because the next table in a database is read from wherever
 * it stands, even after a failed load.
 */
#include "engine/world/RecordTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using record_table_testing::Bytes;
using testing_support::TestWorld;

namespace
{

constexpr uint8_t kTableTag = 70;
// Has to differ from the table tag, since the damage test puts it in the table tag's place to
// provoke a mismatch.
constexpr uint8_t kElementTag = 71;

// A record with an id and a 16-bit number, so that alignment shows in its bytes.
class CSample
{
public:
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    // One method serves both directions, so the order of the calls is the stored format. The chain
    // stops at the first step that fails, which leaves m_nValue untouched when the tag or the id
    // cannot be read. The version and the flag do not matter to this type.
    void Serialize(CSerializer* pSerializer, int, bool)
    {
        if (pSerializer->Tag(kElementTag) && pSerializer->Object(m_Id))
            pSerializer->Short(m_nValue);
    }

    uint16_t m_nValue = 0;

private:
    CNamedRef m_Id;
};

using CSampleTable = CRecordTable<CSample, kTableTag>;

// The sample is allocated on the heap because the table takes it over: Remove deletes it, and a
// test must not delete a sample it has added.
CSample* NewSample(const char* pId, uint16_t nValue = 0)
{
    CSample* pSample = new CSample;
    pSample->GetId().SetName(pId);
    pSample->m_nValue = nValue;
    return pSample;
}

class RecordTable : public record_table_testing::RecordTableTest
{
protected:
    int LoadTable(CSampleTable& table, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, 124); },
                    pNext);
    }
    // Goes through the free function on the table's list instead of the table's own Load, and
    // expects one head record plus a record for each element.
    int LoadPerRecord(CSampleTable& table, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return LoadElementRecords(table.GetList(), kTableTag, pDb, nRecord, pSer, 124); },
                    pNext);
    }
};

TEST_F(RecordTable, FindByIdIsExactAndTheFirstOfEqualIdsWins)
{
    CSampleTable table;
    CSample* pFirst = NewSample("abcd_door", 1);
    table.Add(pFirst);
    table.Add(NewSample("abcd_door", 2));
    EXPECT_EQ(table.FindById("abcd_door"), pFirst);
    EXPECT_EQ(table.FindById("abcd_Door"), nullptr);
    EXPECT_EQ(table.FindById("abcd_doo"), nullptr);
    // Null simply finds nothing; unlike a bad index in GetAt it causes no halt.
    EXPECT_EQ(table.FindById(nullptr), nullptr);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(RecordTable, MakeUniqueIdTakesTheFirstFreeNumberFromTwoTo99)
{
    struct Case
    {
        // 0 means that no numbered ids are added, because the loop below stops at once when n is
        // 0.
        unsigned nTakenFrom; // candidates base2.. up to nTakenTo are taken
        unsigned nTakenTo;
        bool bBaseTaken;
        const char* pWant;
    };
    for (const Case& c :
         {Case{0, 0, false, "abcd_q2"}, Case{0, 0, true, "abcd_q2"}, Case{2, 2, true, "abcd_q3"},
          Case{3, 10, false, "abcd_q2"}, Case{2, 98, false, "abcd_q99"}, Case{2, 99, false, "abcd_q99"}})
    {
        CSampleTable table;
        if (c.bBaseTaken)
            table.Add(NewSample("abcd_q"));
        // Present in every case to show that 1 is not a candidate. Nor is the bare base id, which
        // is not returned even when it is free.
        table.Add(NewSample("abcd_q1"));
        for (unsigned n = c.nTakenFrom; n && n <= c.nTakenTo; ++n)
            table.Add(NewSample(("abcd_q" + std::to_string(n)).c_str()));
        CGameString result;
        table.MakeUniqueId("abcd_q", result);
        EXPECT_STREQ(result.GetString(), c.pWant) << c.nTakenFrom << ".." << c.nTakenTo;
    }
}

TEST_F(RecordTable, RemoveDeletesAndGetAtChecksTheIndex)
{
    CSampleTable table;
    CSample* pFirst = NewSample("abcd_a");
    CSample* pSecond = NewSample("abcd_b");
    // Add returns the new number of elements, and 0 for null, which adds nothing.
    EXPECT_EQ(table.Add(pFirst), 1);
    EXPECT_EQ(table.Add(pSecond), 2);
    EXPECT_EQ(table.Add(nullptr), 0);
    // pFirst is deleted by this call and must not be used afterwards; pSecond moves to index 0.
    table.Remove(pFirst);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0), pSecond);
    table.Remove(NewSample("abcd_c")); // not in the table: deleted all the same
    EXPECT_EQ(table.GetCount(), 1);
    testing_support::ExpectDebugHalts(1);

    // The halts counted below are one for the null and one for each bad index. With one element
    // left, 1 is already out of range.
    table.Remove(nullptr);
    EXPECT_EQ(table.GetAt(1), nullptr);
    EXPECT_EQ(table.GetAt(-1), nullptr);
    testing_support::ExpectDebugHalts(3);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
}

TEST_F(RecordTable, SaveWritesOnlyTheWorldsRecordsAndLoadAppends)
{
    CSampleTable table;
    table.Add(NewSample("base_a", 1));
    table.Add(NewSample("abcd_b", 0x1234));
    // The world filter looks for the id prefix with its "_", so this sample and base_a are skipped
    // and two of the four are written.
    table.Add(NewSample("abcd", 3)); // no "_": belongs to no world
    table.Add(NewSample("abcd_c", 5));
    const TestWorld world("abcd");
    const uint16_t nNext = SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                                        { return table.Save(&world, pWriter, nRecord, pSer, 124); });
    EXPECT_EQ(nNext, 4001);
    // The tag at offset 0 is followed by a padding byte, so that the 16-bit count starts at the
    // even offset 2. Element tag and id take 1 + 7 bytes, which puts the first number at offset
    // 12, already even, so it needs no padding. Numbers are stored low byte first: 0x1234 becomes
    // 0x34, 0x12.
    const std::vector<uint8_t> want = Bytes{kTableTag, 0, 2, 0, kElementTag}
                                          .Text("abcd_b")
                                          .Add({0x34, 0x12, kElementTag})
                                          .Text("abcd_c")
                                          .Add({5, 0});
    EXPECT_EQ(Record(4000, want), want);

    CSampleTable loaded;
    loaded.Add(NewSample("base_a", 1));
    uint16_t nAfter = 0;
    EXPECT_EQ(LoadTable(loaded, &nAfter), 1);
    EXPECT_EQ(nAfter, 4001);
    // Loading neither clears the table nor merges equal ids: 1 + 2 + 2 gives 5 elements, with the
    // copies of abcd_c at indexes 2 and 4.
    EXPECT_EQ(LoadTable(loaded), 1);
    ASSERT_EQ(loaded.GetCount(), 5);
    EXPECT_STREQ(loaded.GetAt(1)->GetId().GetName(), "abcd_b");
    EXPECT_EQ(loaded.GetAt(1)->m_nValue, 0x1234);
    EXPECT_EQ(loaded.FindById("abcd_c"), loaded.GetAt(2)) << "the first copy wins";
    EXPECT_EQ(loaded.GetAt(4)->m_nValue, 5);
}

TEST_F(RecordTable, AWorldWithoutRecordsWritesCountZero)
{
    CSampleTable table;
    table.Add(NewSample("base_a"));
    const TestWorld world("wxyz");
    SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                 { return table.Save(&world, pWriter, nRecord, pSer, 124); });
    // The record is written even when nothing matches, so a table takes up one record number in
    // any world.
    const std::vector<uint8_t> want = {kTableTag, 0, 0, 0};
    EXPECT_EQ(Record(4000, want), want);
}

TEST_F(RecordTable, DamagedOrMissingRecordsFailAndKeepWhatWasRead)
{
    const std::vector<uint8_t> record = Bytes{kTableTag, 0, 2, 0, kElementTag}
                                            .Text("abcd_b")
                                            .Add({0x34, 0x12, kElementTag})
                                            .Text("abcd_c")
                                            .Add({5, 0});
    const size_t nSecondEnds = record.size();
    // Head, element tag, "abcd_b" with its NUL, and the number: 14 bytes. A cut at 13 keeps
    // nothing, while cuts from 14 to 23 keep the first element and drop the unfinished second one.
    const size_t nFirstEnds = 4 + 1 + 7 + 2;
    for (size_t nCut = 0; nCut < nSecondEnds; ++nCut)
    {
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        CSampleTable table;
        uint16_t nNext = 0;
        EXPECT_EQ(LoadTable(table, &nNext), 0) << nCut;
        // The counter moves on although the load failed, so the tables after this one are still
        // found.
        EXPECT_EQ(nNext, 4001) << nCut;
        EXPECT_EQ(table.GetCount(), nCut >= nFirstEnds ? 1 : 0) << nCut;
    }

    std::vector<uint8_t> wrongTag = record;
    wrongTag[0] = kElementTag;
    OpenRecord(wrongTag);
    CSampleTable table;
    EXPECT_EQ(LoadTable(table), 0);
    // The count also covers the cut records above: running out of bytes fails without a halt, a
    // wrong tag does not.
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong table tag");
    EXPECT_EQ(table.GetCount(), 0);

    // The valid record at 4001 must not be taken in place of the absent 4000.
    OpenRecords({{4001, record}});
    uint16_t nNext = 0;
    EXPECT_EQ(LoadTable(table, &nNext), 0) << "no record 4000";
    EXPECT_EQ(nNext, 4001);
}

TEST_F(RecordTable, OneRecordPerElement)
{
    CSampleTable table;
    table.Add(NewSample("abcd_a", 1));
    table.Add(NewSample("base_b", 2));
    table.Add(NewSample("abcd_c", 3));
    const TestWorld world("abcd");
    const uint16_t nNext = SaveDatabase(
        [&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
        { return SaveElementRecords(table.GetList(), kTableTag, &world, pWriter, nRecord, pSer, 124); });
    // One head record and two elements: 4000 + 1 + 2. The base_b sample gets no record and leaves
    // no gap in the numbers.
    EXPECT_EQ(nNext, 4003);
    // The head holds just the tag and the count. The loader needs that count to know how many
    // records to read and to pass.
    const std::vector<uint8_t> head = {kTableTag, 0, 2, 0};
    const std::vector<uint8_t> first = Bytes{kElementTag}.Text("abcd_a").Add({1, 0});
    const std::vector<uint8_t> second = Bytes{kElementTag}.Text("abcd_c").Add({3, 0});
    EXPECT_EQ(Record(4000, head), head);
    EXPECT_EQ(Record(4001, first), first);
    EXPECT_EQ(Record(4002, second), second);

    CSampleTable loaded;
    uint16_t nAfter = 0;
    EXPECT_EQ(LoadPerRecord(loaded, &nAfter), 1);
    EXPECT_EQ(nAfter, 4003);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(1)->m_nValue, 3);

    // A damaged element record fails; the counter still passes every record the table counts.
    for (size_t nCut = 0; nCut < first.size(); ++nCut)
    {
        // The cut record is placed last in the file, where OpenRecords ends the data exactly at
        // its end, so nothing follows that could complete it. Its id stays 4001, because records
        // are looked up by id and not by position.
        OpenRecords({{4000, head},
                     {4002, second},
                     {4001, std::vector<uint8_t>(first.begin(), first.begin() + nCut)}});
        CSampleTable damaged;
        EXPECT_EQ(LoadPerRecord(damaged, &nAfter), 0) << nCut;
        EXPECT_EQ(nAfter, 4003) << nCut;
        // The intact element in record 4002 is not kept either: reading stops at the first damaged
        // one, and only the counter goes on.
        EXPECT_EQ(damaged.GetCount(), 0) << nCut;
    }
    // Here the first element is good and record 4002 does not exist; the load fails and the
    // counter still ends at 4003.
    OpenRecords({{4000, head}, {4001, first}});
    CSampleTable missing;
    EXPECT_EQ(LoadPerRecord(missing, &nAfter), 0);
    EXPECT_EQ(nAfter, 4003);
}

TEST_F(RecordTable, AWorldWithoutElementsWritesOnlyTheTableRecord)
{
    CSampleTable table;
    table.Add(NewSample("base_b", 2));
    const TestWorld world("abcd");
    const uint16_t nNext = SaveDatabase(
        [&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
        { return SaveElementRecords(table.GetList(), kTableTag, &world, pWriter, nRecord, pSer, 124); });
    EXPECT_EQ(nNext, 4001);
    const std::vector<uint8_t> head = {kTableTag, 0, 0, 0};
    EXPECT_EQ(Record(4000, head), head);
    // No stray element record may follow the head, or the tables saved next would be shifted.
    EXPECT_EQ(m_pFile->GetRecordCount(), 1);
}

TEST_F(RecordTable, FixedEntriesAreStoredOnlyByTheBaseWorld)
{
    CSample entries[2];
    entries[0].m_nValue = 7;
    entries[1].m_nValue = 8;
    entries[0].GetId().SetName("base_x");
    entries[1].GetId().SetName("base_y");
    struct Case
    {
        const char* pWorld;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"base", Bytes{kTableTag, 0, 2, 0, kElementTag}
                     .Text("base_x")
                     .Add({7, 0, kElementTag})
                     .Text("base_y")
                     .Add({8, 0})},
        {"bres", {kTableTag, 0, 0, 0}},
        {"abcd", {kTableTag, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const TestWorld world(c.pWorld);
        SaveDatabase(
            [&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
            { return SaveFixedEntries(entries, 2, kTableTag, &world, pWriter, nRecord, pSer, 124); });
        EXPECT_EQ(Record(4000, c.want), c.want) << c.pWorld;
    }

    // A count of 0 leaves the entries; any other count reads all of them.
    CSample loaded[2];
    // A value that differs from the stored 7, so an unwanted read would show.
    loaded[0].m_nValue = 1;
    auto load = [&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
    { return LoadFixedEntries(loaded, 2, kTableTag, pDb, nRecord, pSer, 124); };
    OpenRecord({kTableTag, 0, 0, 0});
    EXPECT_EQ(Load(load), 1);
    EXPECT_EQ(loaded[0].m_nValue, 1);
    std::vector<uint8_t> record = cases[0].want;
    // Offset 2 is the low byte of the count, which turns 2 into 9. The load still reads exactly
    // two entries, since the number passed by the caller decides and not the stored one.
    record[2] = 9;
    OpenRecord(record);
    EXPECT_EQ(Load(load), 1);
    EXPECT_EQ(loaded[0].m_nValue, 7);
    EXPECT_STREQ(loaded[1].GetId().GetName(), "base_y");
    EXPECT_EQ(loaded[1].m_nValue, 8);
    // Starting at 4 keeps the head whole, so each cut falls inside the entries; a shorter record
    // would test the head instead.
    for (size_t nCut = 4; nCut < record.size(); ++nCut)
    {
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        EXPECT_EQ(Load(load), 0) << nCut;
    }
}

} // namespace
