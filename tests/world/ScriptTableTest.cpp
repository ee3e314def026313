/*
 * Tests how the script table spreads over several records: a head record with the number of
 * scripts, then one record for each script of the saved world. The fixture adds scripts to the
 * game's table, saves them for a given world id and loads them into a separate table, while the
 * tests compare both the bytes and the number of the next free record. Older data without a kind
 * byte, damaged records, null scripts, unique ids and cloning are covered as well.
 */
#include "engine/world/ScriptTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <vector>

using record_table_testing::Bytes;
using testing_support::TestWorld;

namespace
{

class ScriptTable : public record_table_testing::RecordTableTest
{
protected:
    CScriptTable& Scripts() { return m_game.m_scripts; }

    // Without further arguments this makes a script with no code: the size passed on is 0. The
    // size is cut to 16 bits, so code must stay below 65536 bytes.
    CScript* Add(const char* pId, std::vector<uint8_t> code = {}, uint8_t nKind = kScriptKindMapObject)
    {
        CScript* pScript = new CScript;
        pScript->GetId().SetName(pId);
        pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        pScript->m_nKind = nKind;
        Scripts().Add(pScript);
        return pScript;
    }

    // Returns the number of the first record after those written. Records start at 4000, so a head
    // and two scripts give 4003.
    uint16_t SaveWorld(const char* pWorldId)
    {
        const TestWorld world(pWorldId);
        return SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                            { return Scripts().Save(&world, pWriter, nRecord, pSer, 124); });
    }

    // pNext, if given, receives the record number at which reading would go on, also when loading
    // fails.
    int LoadScripts(CScriptTable& table, int nVersion, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, nVersion); },
                    pNext);
    }
};

TEST_F(ScriptTable, EachScriptOfTheWorldIsARecordOfItsOwn)
{
    Add("abcd_never");
    // A script of another world between the two own ones; it must be neither counted nor written.
    Add("base_other", {1, 2});
    Add("abcd_door", {0x10, 0x20, 0x30}, kScriptKindItem);
    EXPECT_EQ(SaveWorld("abcd"), 4003);
    const std::vector<uint8_t> head = {39, 0, 2, 0};
    // After the id come the kind 5, a zero that brings the length from 13 to 14, and the 16-bit
    // code size 0. The next record needs no such zero: its kind byte ends at 12, so the size 3
    // follows directly.
    const std::vector<uint8_t> never = Bytes{40}.Text("abcd_never").Add({5, 0, 0, 0});
    const std::vector<uint8_t> door = Bytes{40}.Text("abcd_door").Add({1, 3, 0, 0x10, 0x20, 0x30});
    EXPECT_EQ(Record(4000, head), head);
    EXPECT_EQ(Record(4001, never), never);
    EXPECT_EQ(Record(4002, door), door);

    CScriptTable loaded;
    uint16_t nNext = 0;
    EXPECT_EQ(LoadScripts(loaded, 124, &nNext), 1);
    EXPECT_EQ(nNext, 4003);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(0)->GetCode(), nullptr);
    EXPECT_EQ(loaded.GetAt(0)->GetCodeSize(), 0);
    EXPECT_EQ(loaded.GetAt(0)->m_nKind, kScriptKindMapObject);
    const CScript* pDoor = loaded.FindById("abcd_door");
    ASSERT_NE(pDoor, nullptr);
    EXPECT_EQ(pDoor->m_nKind, kScriptKindItem);
    EXPECT_EQ(std::vector<uint8_t>(pDoor->GetCode(), pDoor->GetCode() + pDoor->GetCodeSize()),
              (std::vector<uint8_t>{0x10, 0x20, 0x30}));
}

TEST_F(ScriptTable, AWorldWithoutScriptsWritesOnlyTheTableRecord)
{
    Add("base_other");
    EXPECT_EQ(SaveWorld("abcd"), 4001);
    const std::vector<uint8_t> head = {39, 0, 0, 0};
    EXPECT_EQ(Record(4000, head), head);
    EXPECT_EQ(m_pFile->GetRecordCount(), 1);
}

// The code size follows the id directly, at offset 8. The kind then has to come out as
// kScriptKindMapObject.
TEST_F(ScriptTable, BeforeVersion52ScriptsHaveNoKindByte)
{
    const std::vector<uint8_t> script = Bytes{40}.Text("abcd_s").Add({2, 0, 7, 9});
    OpenRecords({{4000, {39, 0, 1, 0}}, {4001, script}});
    CScriptTable loaded;
    EXPECT_EQ(LoadScripts(loaded, 51), 1);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(0)->m_nKind, kScriptKindMapObject);
    ASSERT_EQ(loaded.GetAt(0)->GetCodeSize(), 2);
    EXPECT_EQ(loaded.GetAt(0)->GetCode()[1], 9);
}

// Cuts the 15-byte script record at each length from 0 to 14 while the head still promises one
// script.
TEST_F(ScriptTable, ADamagedScriptRecordFails)
{
    const std::vector<uint8_t> script = Bytes{40}.Text("abcd_s").Add({6, 0, 3, 0, 1, 2, 3});
    for (size_t nCut = 0; nCut < script.size(); ++nCut)
    {
        OpenRecords(
            {{4000, {39, 0, 1, 0}}, {4001, std::vector<uint8_t>(script.begin(), script.begin() + nCut)}});
        CScriptTable damaged;
        uint16_t nNext = 0;
        EXPECT_EQ(LoadScripts(damaged, 124, &nNext), 0) << nCut;
        // The damaged record counts as used: 4000 and 4001 are passed even though loading failed.
        EXPECT_EQ(nNext, 4002) << nCut;
        EXPECT_EQ(damaged.GetCount(), 0) << nCut;
    }
}

// The id passed in is overwritten. "abcd_s" itself is free, yet a number is added; 2 is taken, so
// the result ends in 3.
TEST_F(ScriptTable, MakeUniqueIdReplacesTheBase)
{
    Add("abcd_s2");
    CGameString id("abcd_s");
    Scripts().MakeUniqueId(id);
    EXPECT_STREQ(id.GetString(), "abcd_s3");
}

TEST_F(ScriptTable, ANullScriptIsNotAdded)
{
    EXPECT_EQ(Scripts().Add(nullptr), 0);
    EXPECT_EQ(Scripts().GetCount(), 0);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(ScriptTable, CloneCopiesTheByteCode)
{
    CScript* pScript = Add("abcd_s", {4, 5}, kScriptKindScene);
    CScript* pCopy = pScript->Clone();
    // Clearing the original's code shows that the copy has bytes of its own.
    pScript->SetCode(nullptr, 0);
    EXPECT_STREQ(pCopy->GetId().GetName(), "abcd_s");
    EXPECT_EQ(pCopy->m_nKind, kScriptKindScene);
    ASSERT_EQ(pCopy->GetCodeSize(), 2);
    EXPECT_EQ(pCopy->GetCode()[0], 4);
    // The copy was never added to a table, so the test has to delete it.
    delete pCopy;
}

} // namespace
