/*
 * Checks how the table of NPC faces is saved, loaded, searched and cloned. Faces go into the table
 * of the fixture's game, one record is written for a chosen world, and a separate table reads it
 * back. Hand-written bytes pin the format, so a save and a load that are wrong in the same way
 * still fail.
 */
#include "engine/world/NpcFaceTable.h"

#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using record_table_testing::Bytes;
using testing_support::TestWorld;

class NpcFaceTable : public record_table_testing::RecordTableTest
{
protected:
    CNpcFace* AddFace(const char* pId, uint8_t bPlayerFace)
    {
        CNpcFace* pFace = new CNpcFace;
        pFace->GetId().SetName(pId);
        pFace->m_bPlayerFace = bPlayerFace;
        m_game.m_npcFaces.Add(pFace);
        return pFace;
    }

    // The result is 1 on success and 0 on failure. The caller picks nVersion, since the record
    // bytes carry no version of their own.
    int LoadFaces(CNpcFaceTable& table, int nVersion)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, nVersion); });
    }
};

TEST_F(NpcFaceTable, SavesOnlyTheWorldsFacesAndLoadsThemBack)
{
    AddFace("base_old", 1);
    AddFace("abcd_ann", 1);
    AddFace("abcd_bob", 0);
    const TestWorld world("abcd");
    const uint16_t nNext =
        SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                     { return m_game.m_npcFaces.Save(&world, pWriter, nRecord, pSer, 124); });
    EXPECT_EQ(nNext, kFirst + 1);
    // 37 opens the table, then a zero byte and the count 2 with its low byte first. Each face
    // follows as 38, its id and one flag byte; base_old is neither counted nor written.
    const std::vector<uint8_t> want =
        Bytes{37, 0, 2, 0, 38}.Text("abcd_ann").Add({1, 38}).Text("abcd_bob").Add({0});
    EXPECT_EQ(Record(kFirst, want), want);

    CNpcFaceTable loaded;
    ASSERT_EQ(LoadFaces(loaded, 124), 1);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_STREQ(loaded.GetAt(0)->GetId().GetName(), "abcd_ann");
    EXPECT_EQ(loaded.GetAt(0)->m_bPlayerFace, 1);
    EXPECT_EQ(loaded.GetAt(1)->m_bPlayerFace, 0);
}

TEST_F(NpcFaceTable, OldFacesHaveNoPlayerFlagAndACutRecordFails)
{
    struct Case
    {
        int nVersion;
        std::vector<uint8_t> record;
        uint8_t nWantFlag;
    };
    // Version 10 ends after the id and the flag reads as 0; version 11 adds the flag byte.
    const Case cases[] = {
        {10, Bytes{37, 0, 1, 0, 38}.Text("abcd_x"), 0},
        {11, Bytes{37, 0, 1, 0, 38}.Text("abcd_x").Add({1}), 1},
    };
    for (const Case& c : cases)
    {
        OpenRecord(c.record);
        CNpcFaceTable loaded;
        ASSERT_EQ(LoadFaces(loaded, c.nVersion), 1) << c.nVersion;
        ASSERT_EQ(loaded.GetCount(), 1);
        EXPECT_STREQ(loaded.GetAt(0)->GetId().GetName(), "abcd_x");
        EXPECT_EQ(loaded.GetAt(0)->m_bPlayerFace, c.nWantFlag) << c.nVersion;

        // Stops one short of the full size, so each proper prefix, the empty record included, must
        // fail.
        for (size_t nCut = 0; nCut < c.record.size(); ++nCut)
        {
            OpenRecord(std::vector<uint8_t>(c.record.begin(), c.record.begin() + nCut));
            CNpcFaceTable damaged;
            EXPECT_EQ(LoadFaces(damaged, c.nVersion), 0) << c.nVersion << " cut " << nCut;
        }
    }
}

TEST_F(NpcFaceTable, FindByIdIsExactAndTheFirstWins)
{
    CNpcFace* pFirst = AddFace("abcd_Face", 0);
    AddFace("abcd_Face", 1);
    EXPECT_EQ(m_game.m_npcFaces.FindById("abcd_Face"), pFirst);
    EXPECT_EQ(m_game.m_npcFaces.FindById("abcd_face"), nullptr);
    EXPECT_EQ(m_game.m_npcFaces.FindById(nullptr), nullptr);

    // The caller owns the clone and deletes it.
    CNpcFace* pCopy = pFirst->Clone();
    EXPECT_STREQ(pCopy->GetId().GetName(), "abcd_Face");
    EXPECT_EQ(pCopy->GetId().GetHash(), pFirst->GetId().GetHash());
    delete pCopy;
}

} // namespace
