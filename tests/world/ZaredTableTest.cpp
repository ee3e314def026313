/*
 * Checks the quest table's saved form, its id numbering and the copying of its records. The
 * fixture's helpers fill the game's own table, save it through a database writer and load the
 * result into a separate table, so that what is compared has been through the stored bytes.
 * Loading reads what was last saved or opened, so a save or OpenRecord has to come first.
 */
#include "engine/world/ZaredTable.h"

#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using record_table_testing::Bytes;
using testing_support::TestWorld;

namespace
{

class ZaredTable : public record_table_testing::RecordTableTest
{
protected:
    CZaredTable& Quests() { return m_game.m_quests; }

    // The tests never delete the record returned: once added, it is left to the table. Texts left
    // out are passed on as null.
    CZared* Add(const char* pId, const char* pTitle = nullptr, const char* pDescription = nullptr)
    {
        CZared* pZared = new CZared;
        pZared->GetId().SetName(pId);
        pZared->SetTitle(pTitle);
        pZared->SetDescription(pDescription);
        Quests().Add(pZared);
        return pZared;
    }

    std::vector<uint8_t> SaveWorld(const char* pWorldId, size_t nExpectedSize)
    {
        const TestWorld world(pWorldId);
        SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                     { return Quests().Save(&world, pWriter, nRecord, pSer, 124); });
        return Record(4000, nExpectedSize);
    }

    int LoadQuests(CZaredTable& table)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, 124); });
    }
};

TEST_F(ZaredTable, AZaredWithoutTextsSavesAsMarkerIdAndTwoEmptyTexts)
{
    Add("abcd_q");
    // Five leading bytes, then the id with its closing zero (7 bytes), then one zero for each
    // missing text: 14 bytes in all.
    const std::vector<uint8_t> want = {0x08, 0x00, 0x01, 0x00, 0x09, 0x61, 0x62,
                                       0x63, 0x64, 0x5F, 0x71, 0x00, 0x00, 0x00};
    EXPECT_EQ(SaveWorld("abcd", want.size()), want);
    CZaredTable loaded;
    EXPECT_EQ(LoadQuests(loaded), 1);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_STREQ(loaded.GetAt(0)->GetId().GetName(), "abcd_q");
    EXPECT_EQ(loaded.GetAt(0)->GetTitle(), nullptr);
    EXPECT_EQ(loaded.GetAt(0)->GetDescription(), nullptr);
}

TEST_F(ZaredTable, TextsSurviveASaveAndLoad)
{
    struct Case
    {
        const char* pTitle;
        const char* pDescription;
        const char* pWantTitle;
    };
    // An empty title comes back as null, because an absent text and an empty one are stored alike.
    for (const Case& c :
         {Case{"T", "Find the ring.", "T"}, Case{"", "d", nullptr}, Case{"The ring", nullptr, "The ring"}})
    {
        // The cases share one table; without this the second pass would save two records and the
        // count of 1 would fail.
        Quests().Clear();
        Add("abcd_ring", c.pTitle, c.pDescription);
        SaveWorld("abcd", 0);
        CZaredTable loaded;
        EXPECT_EQ(LoadQuests(loaded), 1);
        ASSERT_EQ(loaded.GetCount(), 1);
        EXPECT_STREQ(loaded.GetAt(0)->GetTitle(), c.pWantTitle) << c.pTitle;
        EXPECT_STREQ(loaded.GetAt(0)->GetDescription(), c.pDescription) << c.pTitle;
    }
}

TEST_F(ZaredTable, MakeUniqueIdAppendsTheFirstFreeNumber)
{
    CGameString id;
    Quests().MakeUniqueId("abcd_q", id);
    EXPECT_STREQ(id.GetString(), "abcd_q2");
    // Numbering starts at 2 even in an empty table. With 2 to 98 taken, the next free number is
    // 99.
    for (int n = 2; n <= 98; ++n)
        Add(("abcd_q" + std::to_string(n)).c_str());
    Quests().MakeUniqueId("abcd_q", id);
    EXPECT_STREQ(id.GetString(), "abcd_q99");
}

TEST_F(ZaredTable, ACutRecordFails)
{
    const std::vector<uint8_t> record = Bytes{8, 0, 1, 0, 9}.Text("abcd_q").Text("Title").Text("Text");
    // Tries every length from nothing to one byte short; a failed load must also leave no
    // half-read record in the table.
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        CZaredTable damaged;
        EXPECT_EQ(LoadQuests(damaged), 0) << nCut;
        EXPECT_EQ(damaged.GetCount(), 0) << nCut;
    }
    OpenRecord(record);
    CZaredTable loaded;
    EXPECT_EQ(LoadQuests(loaded), 1);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_STREQ(loaded.GetAt(0)->GetDescription(), "Text");
}

TEST_F(ZaredTable, CloneCopiesEveryField)
{
    CZared* pZared = Add("abcd_q", "Title", "Text");
    CZared* pCopy = pZared->Clone();
    // Changing the source after cloning shows that the copy holds its own text.
    pZared->SetTitle("Other");
    EXPECT_STREQ(pCopy->GetId().GetName(), "abcd_q");
    EXPECT_STREQ(pCopy->GetTitle(), "Title");
    EXPECT_STREQ(pCopy->GetDescription(), "Text");
    pCopy->CopyFrom(*pCopy);
    EXPECT_STREQ(pCopy->GetTitle(), "Title") << "copying from itself keeps the texts";
    delete pCopy;
}

} // namespace
