/*
 * Tests the two stored forms of the global variables, comparing exact bytes and reading them back.
 * A world's record holds only the ids of its own globals, so their values start at zero after a
 * load; older worlds also stored values, which are read past and dropped. A saved game's record
 * holds id and value pairs for the globals of every world, and loading it fills in globals that
 * are already in the table. For both forms, a record cut short at any length must make the load
 * fail.
 */
#include "engine/world/GlobalTable.h"

#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <vector>

using record_table_testing::Bytes;
using testing_support::TestWorld;

namespace
{

class GlobalTable : public record_table_testing::RecordTableTest
{
protected:
    CGlobalTable& Globals() { return m_game.m_globals; }

    // Returns the new global so that a test can set its value; the table already holds it, so the
    // caller must not delete it.
    CGlobal* Add(const char* pId)
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        Globals().Add(pGlobal);
        return pGlobal;
    }

    int LoadGlobals(CGlobalTable& table, int nVersion)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, nVersion); });
    }

    // The saved-game record of the table's values.
    std::vector<uint8_t> SaveValues()
    {
        // The 16 is only a starting size: the record in SavedGameValuesOfEveryWorld takes 35
        // bytes. The bytes are copied out before the serializer goes away.
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(16);
        EXPECT_EQ(Globals().SaveValues(&serializer, 124), 1);
        return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
    }

    int LoadValues(const std::vector<uint8_t>& record)
    {
        CSerializer serializer(&m_game);
        serializer.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
        return Globals().LoadValues(&serializer, 124);
    }
};

// "base_day" carries another prefix than the world "abcd", so the count in the record is 1. The
// value 12 is not written either, and the loaded global is the number 0.
TEST_F(GlobalTable, AWorldStoresIdsOnly)
{
    Add("abcd_gold")->m_Value.SetInt(12);
    Add("base_day");
    const TestWorld world("abcd");
    SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                 { return Globals().Save(&world, pWriter, nRecord, pSer, 124); });
    const std::vector<uint8_t> want = Bytes{16, 0, 1, 0, 17}.Text("abcd_gold");
    EXPECT_EQ(Record(4000, want), want);

    CGlobalTable loaded;
    EXPECT_EQ(LoadGlobals(loaded, 124), 1);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_STREQ(loaded.GetAt(0)->GetId().GetName(), "abcd_gold");
    EXPECT_FALSE(loaded.GetAt(0)->m_Value.IsText());
    EXPECT_EQ(loaded.GetAt(0)->m_Value.GetInt(), 0);
}

// The first flag lies at offset 12, after 5 header bytes and the 7 bytes of "abcd_x" with its NUL,
// so three padding bytes bring the number 7 to offset 16. Both the number and the text must be
// consumed to reach what follows, yet both globals load as 0.
TEST_F(GlobalTable, OldWorldsStoreValuesThatLoadAsZero)
{
    // Version 67: each global is followed by a value, a number (flag 0, aligned 32-bit) or a text.
    const std::vector<uint8_t> record = Bytes{16, 0, 2, 0, 17}
                                            .Text("abcd_x")
                                            .Add({0, 0, 0, 0, 7, 0, 0, 0, 17})
                                            .Text("abcd_y")
                                            .Add({1})
                                            .Text("12 apples");
    OpenRecord(record);
    CGlobalTable loaded;
    EXPECT_EQ(LoadGlobals(loaded, 67), 1);
    ASSERT_EQ(loaded.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(loaded.GetAt(i)->m_Value.IsText()) << i;
        EXPECT_EQ(loaded.GetAt(i)->m_Value.GetInt(), 0) << i;
    }
    EXPECT_STREQ(loaded.GetAt(1)->GetId().GetName(), "abcd_y");

    // Cutting inside the final text must fail too, so a value that is thrown away still has to be
    // complete.
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        CGlobalTable damaged;
        EXPECT_EQ(LoadGlobals(damaged, 67), 0) << nCut;
    }
}

// These entries have no tag byte before the id, unlike those of a world. The first flag is at
// offset 13, so two padding bytes put -2 at offset 16, stored as FE FF FF FF.
TEST_F(GlobalTable, SavedGameValuesOfEveryWorld)
{
    Add("base_day")->m_Value.SetInt(-2);
    Add("abcd_name")->m_Value.SetString("Ann");
    const std::vector<uint8_t> record = SaveValues();
    const std::vector<uint8_t> want = Bytes{16, 0, 2, 0}
                                          .Text("base_day")
                                          .Add({0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})
                                          .Text("abcd_name")
                                          .Add({1})
                                          .Text("Ann");
    EXPECT_EQ(record, want);

    // Resetting keeps the globals and turns the text back into the number 0, so the values checked
    // below can only come from the record.
    Globals().ResetValues();
    EXPECT_STREQ(Globals().GetAt(0)->GetId().GetName(), "base_day");
    EXPECT_EQ(Globals().GetAt(1)->m_Value.GetInt(), 0);
    EXPECT_FALSE(Globals().GetAt(1)->m_Value.IsText());

    EXPECT_EQ(LoadValues(record), 1);
    EXPECT_EQ(Globals().GetAt(0)->m_Value.GetInt(), -2);
    EXPECT_TRUE(Globals().GetAt(1)->m_Value.IsText());
    EXPECT_STREQ(Globals().GetAt(1)->m_Value.GetString(), "Ann");
}

// The text "lost" must be read past for the entry after it to be found. "abcd_other" is not in the
// record and keeps its 5, and no global is created for "gone_x".
TEST_F(GlobalTable, AValueForAnUnknownGlobalIsDropped)
{
    CGlobal* pKnown = Add("abcd_known");
    CGlobal* pUntouched = Add("abcd_other");
    pUntouched->m_Value.SetInt(5);
    const std::vector<uint8_t> record = Bytes{16, 0, 2, 0}
                                            .Text("gone_x")
                                            .Add({1})
                                            .Text("lost")
                                            .Text("abcd_known")
                                            .Add({0, 0, 0, 0, 42, 0, 0, 0});
    EXPECT_EQ(LoadValues(record), 1);
    EXPECT_EQ(pKnown->m_Value.GetInt(), 42);
    EXPECT_EQ(pUntouched->m_Value.GetInt(), 5);
    EXPECT_EQ(Globals().GetCount(), 2);

    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        EXPECT_EQ(LoadValues(std::vector<uint8_t>(record.begin(), record.begin() + nCut)), 0) << nCut;
    }
}

TEST_F(GlobalTable, CloneCopiesIdAndValue)
{
    CGlobal* pGlobal = Add("abcd_g");
    pGlobal->m_Value.SetString("x");
    CGlobal* pCopy = pGlobal->Clone();
    EXPECT_STREQ(pCopy->GetId().GetName(), "abcd_g");
    EXPECT_EQ(pCopy->GetId().GetHash(), pGlobal->GetId().GetHash());
    EXPECT_STREQ(pCopy->m_Value.GetString(), "x");
    EXPECT_TRUE(pCopy->m_Value.IsText());
    // The copy was never added to the table, so the test has to delete it.
    delete pCopy;
}

} // namespace
