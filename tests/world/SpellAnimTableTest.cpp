/*
 * Checks how a table of spell animations is saved to a database record and read back, how frame
 * names turn into picture indexes, and how a single animation is copied and edited. The tests fill
 * a table through Add, save or load it with the base fixture and compare raw bytes with a record
 * put together by hand. WorldRecord ties the two directions together: the save test must produce
 * its bytes and the load test must accept them. Misuse and missing pictures show up as debug
 * halts, which the tests count after the calls that raise them.
 */
#include "engine/world/SpellAnimTable.h"

#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <vector>

using record_table_testing::Bytes;

namespace
{

class SpellAnimTable : public record_table_testing::RecordTableTest
{
protected:
    CSpellAnimTable& Table() { return m_game.m_spellAnims; }

    // The table keeps the pointer itself, so a test can hold on to the result and see what a later
    // load or save does to the animation. The tests never delete an animation once it has been
    // added.
    CSpellAnim* Add(CSpellAnimTable& table, const char* pId, std::initializer_list<const char*> frames = {})
    {
        CSpellAnim* pAnim = new CSpellAnim;
        pAnim->GetId().SetName(pId);
        for (const char* pFrame : frames)
            pAnim->AddFrame(pFrame);
        table.Add(pAnim);
        return pAnim;
    }

    // The world's fire animation without palettes and a base animation to which the world adds one.
    void AddWorldRecords()
    {
        CSpellAnim* pBolt = Add(Table(), "base_bolt", {"base_b1"});
        // The empty name is entry 0 and stays out of the saved record. Only "wrld_red" has the
        // prefix that brings this "base" animation into the record of "wrld".
        pBolt->AddName("");
        pBolt->AddName("wrld_red");
        Add(Table(), "wrld_fire", {"wrld_f1", "wrld_f2"})->m_nType = kSpellAnimMoveAndTarget;
    }

    // The record of AddWorldRecords saved for "wrld": the fire animation without palettes, or with entry
    // 0 once it has been saved or loaded.
    static std::vector<uint8_t> WorldRecord(bool bEntryZero = false)
    {
        Bytes bytes{48, 0, 1, 0, 49};
        bytes.Text("wrld_fire").Add({2, 2, 0}).Text("wrld_f1").Text("wrld_f2");
        // A count of 1, the empty text as a single zero, and one more zero so that the next
        // two-byte count starts at an even offset.
        if (bEntryZero)
            bytes.Add({1, 0, 0, 0});
        else
            bytes.Add({0, 0});
        // The additions: one animation of another world by its id, then the number of names added
        // to it and the names.
        return bytes.Add({1, 0}).Text("base_bolt").Add({1, 0}).Text("wrld_red").Get();
    }
};

TEST_F(SpellAnimTable, SaveWritesTheWorldsAnimationsThenItsPaletteAdditions)
{
    AddWorldRecords();
    CSpellAnim* pFire = Table().FindById("wrld_fire");
    SaveOneRecordTable(Table(), "wrld");
    EXPECT_EQ(Record(kFirst, WorldRecord()), WorldRecord());
    ASSERT_EQ(pFire->GetCount(), 1) << "saved without palettes, it now holds entry 0";
    EXPECT_STREQ(pFire->GetName(0), "");
    SaveOneRecordTable(Table(), "wrld");
    EXPECT_EQ(Record(kFirst, WorldRecord(true)), WorldRecord(true));

    // No id starts with "none", so both the animation count and the additions count are zero.
    SaveOneRecordTable(Table(), "none");
    EXPECT_EQ(Record(kFirst, 6), (std::vector<uint8_t>{48, 0, 0, 0, 0, 0}));
}

TEST_F(SpellAnimTable, LoadAppendsAndAddsTheWorldsPalettesToOtherWorldsAnimations)
{
    OpenRecord(WorldRecord());
    CSpellAnimTable loaded;
    // The record names "base_bolt" without describing it, so the animation has to be in the table
    // before the load. With entry 0 present, the new palette lands at index 1.
    CSpellAnim* pBolt = Add(loaded, "base_bolt", {"base_b1"});
    pBolt->AddName("");
    ASSERT_EQ(LoadOneRecordTable(loaded), 1);

    ASSERT_EQ(loaded.GetCount(), 2);
    CSpellAnim* pFire = loaded.GetAt(1);
    EXPECT_STREQ(pFire->GetId().GetName(), "wrld_fire");
    EXPECT_EQ(pFire->m_nType, kSpellAnimMoveAndTarget);
    ASSERT_EQ(pFire->GetFrameCount(), 2);
    EXPECT_STREQ(pFire->GetFrame(1), "wrld_f2");
    ASSERT_EQ(pFire->GetCount(), 1) << "an animation read without palettes gets entry 0";
    ASSERT_EQ(pBolt->GetCount(), 2);
    EXPECT_STREQ(pBolt->GetName(1), "wrld_red");

    // Saved again, the loaded table gives the same record but for entry 0.
    SaveOneRecordTable(loaded, "wrld");
    EXPECT_EQ(Record(kFirst, WorldRecord(true)), WorldRecord(true));
    // Saving twice shows that a table which already has entry 0 is not changed by a save.
    SaveOneRecordTable(loaded, "wrld");
    EXPECT_EQ(Record(kFirst, WorldRecord(true)), WorldRecord(true));
}

TEST_F(SpellAnimTable, OlderVersionsReadTheirOwnFields)
{
    // One animation "wrld_x" of type 1 with frame "wrld_p" and no palettes.
    auto record = [](bool bDroppedText, bool bAdditions)
    {
        Bytes bytes{48, 0, 1, 0, 49};
        bytes.Text("wrld_x").Add({1});
        if (bDroppedText)
            bytes.Text("old");
        // Two-byte counts start at even offsets. Without the extra text, 5 bytes, 7 for "wrld_x"
        // with its ending zero and 1 for the type make 13, so one zero goes in and the frame count
        // starts at 14.
        if (bytes.Get().size() % 2)
            bytes.Add({0});
        bytes.Add({1, 0}).Text("wrld_p");
        if (bytes.Get().size() % 2)
            bytes.Add({0});
        bytes.Add({0, 0});
        if (bAdditions)
            bytes.Add({0, 0});
        return bytes.Get();
    };
    struct Case
    {
        int version;
        bool droppedText;
        bool additions;
        int want;
    };
    // The pairs sit on both sides of each format change: the extra text is read from version 26
    // through 108, and the additions are required from 42 on. Version 109 with the text must fail,
    // because its letters then stand where the frame count is expected.
    for (const Case& c : {Case{109, false, true, 1}, Case{100, true, true, 1}, Case{108, true, true, 1},
                          Case{26, true, true, 1}, Case{25, false, true, 1}, Case{41, true, false, 1},
                          Case{42, true, false, 0}, Case{109, true, true, 0}})
    {
        OpenRecord(record(c.droppedText, c.additions));
        CSpellAnimTable loaded;
        EXPECT_EQ(LoadOneRecordTable(loaded, c.version), c.want) << c.version << " " << c.droppedText;
        if (c.want == 1)
        {
            ASSERT_EQ(loaded.GetCount(), 1);
            EXPECT_STREQ(loaded.GetAt(0)->GetFrame(0), "wrld_p") << c.version;
        }
    }
}

TEST_F(SpellAnimTable, DamagedOrMissingRecordsFailCleanly)
{
    const std::vector<uint8_t> whole = WorldRecord();
    // Cuts the record at each length short of the whole, so that the end of the data falls inside
    // every field once.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        OpenRecord(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        CSpellAnimTable loaded;
        EXPECT_EQ(LoadOneRecordTable(loaded), 0) << "cut at " << n;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << "picture additions of a cut record: " << DebugHaltLastMessage();
    // The record exists only under the next number, so the load finds nothing at the number it
    // starts from.
    OpenRecords({{kFirst + 1, whole}});
    CSpellAnimTable loaded;
    EXPECT_EQ(LoadOneRecordTable(loaded), 0);
}

TEST_F(SpellAnimTable, ResolveFramesGivesCatalogueIndexesAndZeroForMissingPictures)
{
    CPicture* pPicture = testing_support::AddCataloguePicture(m_game, "wrld_f1");
    ASSERT_NE(pPicture, nullptr);
    // Index 0 stands for a missing picture, so a real picture with index 0 would make the checks
    // below meaningless.
    ASSERT_NE(pPicture->m_nIndex, 0);
    CSpellAnim* pAnim = Add(Table(), "wrld_fire", {"wrld_f1", "wrld_gone", "wrld_f1"});

    for (int nPass = 1; nPass <= 2; ++nPass)
    {
        Table().ResolveFrames(&m_game.m_PictureCatalog);
        const CGameValueArray<int>& indexes = pAnim->GetFrameIndexes();
        ASSERT_EQ(indexes.GetCount(), 3) << "the indexes are made anew on every pass";
        EXPECT_EQ(*indexes.GetAt(0), pPicture->m_nIndex);
        EXPECT_EQ(*indexes.GetAt(1), 0);
        EXPECT_EQ(*indexes.GetAt(2), pPicture->m_nIndex);
        testing_support::ExpectDebugHalts(1, testing::Message() << "the missing picture is a consistency failure, pass " << nPass);
    }
}

TEST_F(SpellAnimTable, CopyFromTakesIdFramesAndTypeButNotThePalettes)
{
    CSpellAnim source;
    source.GetId().SetName("wrld_fire");
    source.AddFrame("wrld_f1");
    source.m_nType = kSpellAnimSelf;
    source.AddName("");
    source.AddName("wrld_red");
    CSpellAnim target;
    target.AddFrame("wrld_old");
    // The target has one palette and the source two, so the count of 1 below shows that the target
    // kept its own.
    target.AddName("");

    target.CopyFrom(source);
    EXPECT_STREQ(target.GetId().GetName(), "wrld_fire");
    ASSERT_EQ(target.GetFrameCount(), 1);
    EXPECT_STREQ(target.GetFrame(0), "wrld_f1");
    EXPECT_NE(target.GetFrame(0), source.GetFrame(0)) << "a copy of the text";
    EXPECT_EQ(target.m_nType, kSpellAnimSelf);
    EXPECT_EQ(target.GetCount(), 1);

    CSpellAnim* pClone = source.Clone();
    EXPECT_EQ(pClone->GetFrameCount(), 1);
    EXPECT_EQ(pClone->GetCount(), 0);
    // The clone never enters a table, so the test has to delete it.
    delete pClone;
}

TEST_F(SpellAnimTable, FrameEditing)
{
    CSpellAnim anim;
    EXPECT_EQ(anim.GetFirstPicture(), nullptr);
    CStrArray previews(4);
    anim.GetFirstPictures(previews);
    EXPECT_EQ(previews.GetCount(), 0);
    // One halt comes from each of the two calls above; the null result and the empty list are what
    // the caller gets back.
    testing_support::ExpectDebugHalts(2, testing::Message() << "an animation without frames");

    for (const char* pFrame : {"f1", "f2", "f3", "f2", "f5", "f6"})
        anim.AddFrame(pFrame);
    // Only the first match goes: f1 f2 f3 f2 f5 f6 becomes f1 f3 f2 f5 f6.
    anim.RemoveFrame("f2");
    anim.SetFrame(0, "f0");
    // Five frames are left, so index 5 is one past the end: setting it changes nothing and reading
    // it gives null, with a halt for each.
    anim.SetFrame(5, "nope");
    EXPECT_EQ(anim.GetFrame(5), nullptr);
    testing_support::ExpectDebugHalts(2);

    ASSERT_EQ(anim.GetFrameCount(), 5);
    EXPECT_STREQ(anim.GetFirstPicture(), "f0");
    previews.Add(StrDup("before"));
    anim.GetFirstPictures(previews);
    ASSERT_EQ(previews.GetCount(), 5) << "at most four first frames are appended";
    const char* const want[] = {"f0", "f3", "f2", "f5"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(previews.GetAt(i + 1), want[i]);
}

} // namespace
