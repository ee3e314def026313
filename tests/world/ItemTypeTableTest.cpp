/*
 * Checks how the item type table is stored in database records and read back, including older
 * format versions. Builder and the record functions lay out the expected bytes by hand;
 * ReadElement and WriteElement run a single element through a serializer, while SaveTable and
 * LoadTable run the whole table through a record file. A table takes three records for pictures,
 * first-person sets and base types, then a count record and one record for each item type, so the
 * returned next record number matters as much as the contents. The last tests cover copying a type
 * and moving its ids to another world on import.
 */
#include "engine/world/ItemTypeTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using record_table_testing::Bytes;

namespace
{

// Record bytes with the serializer's alignment, counted from the start of the record.
class Builder
{
public:
    // Single bytes and texts are not aligned, so a following U16 or U32 may put zero bytes before
    // itself. The methods return the builder for chaining, and the order of the calls is the order
    // of the fields.
    Builder& U8(uint8_t n)
    {
        m_bytes.push_back(n);
        return *this;
    }
    // Numbers are written low byte first, after padding to a multiple of their own size. With 5
    // bytes present, a U16 adds one zero byte and starts at offset 6.
    Builder& U16(uint16_t n)
    {
        Align(2);
        m_bytes.push_back(static_cast<uint8_t>(n));
        m_bytes.push_back(static_cast<uint8_t>(n >> 8));
        return *this;
    }
    Builder& U32(uint32_t n)
    {
        Align(4);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    // The text is followed by one zero byte, so an empty text still takes a byte. Readers turn
    // that into a null pointer, not into an empty string.
    Builder& Text(const char* pText)
    {
        const std::string text = pText;
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    // The offset is the size of everything added so far, so one builder must hold the record from
    // its first byte. Building a part separately and joining it later would put the padding in the
    // wrong places.
    void Align(size_t n)
    {
        while (m_bytes.size() % n)
            m_bytes.push_back(0);
    }
    std::vector<uint8_t> m_bytes;
};

// An item type as a database of that format version stores it.
void AppendItemType(Builder& b, int nVersion, const char* pId = "wrld_sword")
{
    // Field order is the contract here. Optional fields sit in the middle as well as at the end,
    // so a wrong version limit shifts everything after it.
    b.U8(21).Text(pId).Text("wrld_s").Text("wrld_b").Text("Sword");
    // Versions 62 to 72 have an extra text after the name, which has to be read past: the tests
    // still expect "Sharp" as the description.
    if (nVersion >= 62 && nVersion <= 72)
        b.Text("dropped");
    b.Text("Sharp").Text("wrld_red").Text("");
    if (nVersion >= 114)
        b.Text("wrld_heal");
    // Value, weight, minimum and maximum damage, armour class, enchant storage and maximum
    // condition follow the single 0 byte. The value is a U32, so up to three zero bytes come
    // before it.
    b.U8(0).U32(300).U16(250).U16(3).U16(9).U16(4).U16(40).U16(2000);
    // Auto style, category, subtype, alignment and flags, one byte each. The outfit joins them
    // from version 64 and the random chance from version 85.
    b.U8(2).U8(1).U8(2).U8(1).U8(2);
    if (nVersion >= 64)
        b.U8(4);
    if (nVersion >= 85)
        b.U8(3);
}

std::vector<uint8_t> ItemTypeRecord(int nVersion)
{
    Builder b;
    AppendItemType(b, nVersion);
    return b.Get();
}

std::vector<uint8_t> FpsItemRecord(int nVersion)
{
    Builder b;
    // 0xFFFE is -2 as a signed 16-bit number, the horizontal base position; 3 is the vertical one.
    b.U8(57).Text("wrld_f").U8(6).Text("wrld_bow").U16(0xFFFE).U16(3);
    if (nVersion >= 4)
        b.U8(1);
    // 0xFF is the signed byte -1 for the pierce frame, and the 1 after it is the slash field.
    // Further down, 0xF6 is -10 in the same way.
    if (nVersion >= 75)
        b.U8(0xFF).U8(1);
    if (nVersion >= 77)
        b.U8(10);
    if (nVersion >= 78)
        b.U8(0xF6);
    if (nVersion >= 82)
        b.Text("wrld_pp");
    if (nVersion >= 107)
        b.Text("wrld_snd");
    // The frame names come after a count. The palette names have the same shape but exist only
    // from version 18.
    b.U16(2).Text("wrld_f1").Text("wrld_f2");
    if (nVersion >= 18)
        b.U16(1).Text("wrld_red");
    return b.Get();
}

// Reads one element from the bytes as a database of the version; false when the read failed.
template <class T> bool ReadElement(T& element, const std::vector<uint8_t>& bytes, int nVersion, CGame* pGame)
{
    CSerializer serializer(pGame);
    serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    element.Serialize(&serializer, nVersion, false);
    // Both conditions are needed. A reader that skips a field of its version may not fail at all,
    // but it leaves bytes over, and the offset then differs from the size.
    return !serializer.HasFailed() && serializer.GetOffset() == bytes.size();
}

template <class T> std::vector<uint8_t> WriteElement(T& element, CGame* pGame)
{
    CSerializer serializer(pGame);
    serializer.CreateForWrite(16);
    element.Serialize(&serializer, 124, true);
    // The bytes are copied out because they belong to the local serializer. Writing always uses
    // version 124, the one that the table tests save with too.
    return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
}

class ItemTypeTable : public record_table_testing::RecordTableTest
{
protected:
    // The table under test belongs to the fixture's game; the tests that load use a second, local
    // table so that the two can be compared.
    CItemTypeTable& Table() { return m_game.m_ItemTypeTable; }

    // The world's records of each kind, and records of "base" that a save of "wrld" passes over, except
    // the palette that "wrld" adds to the base picture.
    void AddWorldRecords(CItemTypeTable& table)
    {
        CBaseItemPicture* pBasePicture = new CBaseItemPicture;
        pBasePicture->GetId().SetName("base_q");
        // The picture belongs to "base" but the palette to "wrld", so saving "wrld" stores the
        // palette as an addition under the picture's id, without the picture itself.
        pBasePicture->AddName("wrld_red");
        table.AddBaseItemPicture(pBasePicture);
        CBaseItemPicture* pPicture = new CBaseItemPicture;
        pPicture->GetId().SetName("wrld_p");
        pPicture->m_nInventory = 0;
        table.AddBaseItemPicture(pPicture);

        CFpsItem* pFps = new CFpsItem;
        pFps->GetId().SetName("wrld_f");
        pFps->m_nKind = 5;
        pFps->m_nBaseX = -2;
        pFps->m_nBaseY = 3;
        pFps->m_nDefaultFrame = 1;
        pFps->m_nPierceFrame = -1;
        pFps->m_nSlash = 1;
        pFps->m_nSlideX = 10;
        pFps->m_nSlideY = -10;
        pFps->SetParalyzedPalette("wrld_pp");
        pFps->SetActionSound("wrld_snd");
        pFps->AddFrame(StrDup("wrld_f1"));
        pFps->AddFrame(StrDup("wrld_f2"));
        table.AddFpsItem(pFps);

        CBaseItemType* pBase = new CBaseItemType;
        pBase->GetId().SetName("wrld_b");
        pBase->SetInventoryPicture("wrld_p");
        pBase->SetFpsItem("wrld_f");
        pBase->m_nValue = 300;
        pBase->m_nWeight = 250;
        pBase->m_nEnchantStorage = 40;
        pBase->m_nMinDamage = 3;
        pBase->m_nMaxDamage = 9;
        pBase->m_nArmorClass = 0;
        pBase->m_nMaxCondition = 2000;
        pBase->m_nCategory = kItemCategoryWeapon;
        pBase->m_nSubtype = 2;
        table.AddBaseItemType(pBase);
        // Like base_x below, this record must be missing from the saved data, which shows that
        // saving goes by the world's prefix in the id.
        CBaseItemType* pOtherBase = new CBaseItemType;
        pOtherBase->GetId().SetName("base_b");
        table.AddBaseItemType(pOtherBase);

        CItemType* pOther = new CItemType;
        pOther->GetId().SetName("base_x");
        table.AddItemType(pOther);
        table.AddItemType(MakeSword());
    }

    // The type comes from new and the caller takes it over, either by adding it to a table or by
    // deleting it. Its fields match SwordRecord, so the two must be changed together.
    static CItemType* MakeSword()
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName("wrld_sword");
        pType->SetScript("wrld_s");
        pType->SetBaseType("wrld_b");
        pType->SetName("Sword");
        pType->m_nValue = 300;
        pType->m_nWeight = 250;
        pType->m_nMinDamage = 3;
        pType->m_nMaxDamage = 9;
        pType->m_nEnchantStorage = 40;
        pType->m_nMaxCondition = 2000;
        pType->m_nAutoStyle = 2;
        pType->m_nCategory = kItemCategoryWeapon;
        pType->m_nSubtype = 2;
        pType->m_nAlignment = 1;
        pType->m_nFlags = 2;
        pType->m_nOutfit = 4;
        pType->m_nRandomChance = 3;
        return pType;
    }

    static std::vector<uint8_t> PictureRecord()
    {
        // Tag 22, a padding byte and the count 1 start the record, then the element with its tag
        // 23. After "wrld_p" come the inventory byte, a padding byte, a palette count of 0 and the
        // number of additions, 1. The addition is the id "base_q", a padding byte, the count 1 and
        // the palette name.
        return Bytes{22, 0, 1, 0, 23}
            .Text("wrld_p")
            .Add({0, 0, 0, 0, 1, 0})
            .Text("base_q")
            .Add({0, 1, 0})
            .Text("wrld_red")
            .Get();
    }
    static std::vector<uint8_t> FpsRecord()
    {
        // After the id come kind 5 and the empty base animation, which leave the position at
        // offset 14, already aligned. The four closing zeros are two counts: no palettes in this
        // set, and no additions to sets of other worlds.
        return Bytes{56, 0, 1, 0, 57}
            .Text("wrld_f")
            .Add({5, 0, 0xFE, 0xFF, 3, 0, 1, 0xFF, 1, 10, 0xF6})
            .Text("wrld_pp")
            .Text("wrld_snd")
            .Add({2, 0})
            .Text("wrld_f1")
            .Text("wrld_f2")
            .Add({0, 0, 0, 0})
            .Get();
    }
    static std::vector<uint8_t> BaseTypeRecord()
    {
        // Base types have no tag byte before each element. Two zero bytes bring the value to
        // offset 28: 0x2C, 1 is 300, and 0xD0, 7 at the end is 2000. The enchant storage, 40,
        // comes before the damage here, unlike in an item type.
        return Bytes{18, 0, 1, 0}
            .Text("wrld_b")
            .Text("wrld_p")
            .Add({0})
            .Text("wrld_f")
            .Add({0, 0, 0x2C, 1, 0, 0, 0xFA, 0, 40, 0, 3, 0, 9, 0, 0, 0, 0xD0, 7, 1, 2})
            .Get();
    }
    static std::vector<uint8_t> SwordRecord()
    {
        // The eight zeros are four empty texts, one 0 byte and three bytes of padding: the texts
        // end at offset 36, the byte at 37, and the value has to start at 40.
        return Bytes{21}
            .Text("wrld_sword")
            .Text("wrld_s")
            .Text("wrld_b")
            .Text("Sword")
            .Add({0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 1, 0, 0, 0xFA, 0, 3, 0, 9, 0, 0, 0, 40, 0, 0xD0, 7})
            .Add({2, 1, 2, 1, 2, 4, 3})
            .Get();
    }

    // Returns the number of the first record after the table. The world id selects which records
    // are written, so a world that owns nothing still produces the fixed four.
    uint16_t SaveTable(CItemTypeTable& table, const char* pWorldId = "wrld")
    {
        const testing_support::TestWorld world(pWorldId);
        return SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                            { return table.Save(&world, pWriter, nRecord, pSer, 124); });
    }

    int LoadTable(CItemTypeTable& table, int nVersion, uint16_t* pNext)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, nVersion); },
                    pNext);
    }

    // The records as stored, padding included.
    std::vector<std::vector<uint8_t>> SavedRecords(int nCount)
    {
        std::vector<std::vector<uint8_t>> records;
        for (int i = 0; i < nCount; ++i)
        {
            // ReadRecord hands over a block that must be deleted, hence the unique_ptr. A missing
            // record becomes an empty vector, so the comparison reports it instead of reading
            // through null.
            std::unique_ptr<CMemBlock> pBlock(m_pFile->ReadRecord(static_cast<uint16_t>(kFirst + i)));
            records.push_back(
                pBlock ? std::vector<uint8_t>(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize())
                       : std::vector<uint8_t>{});
        }
        return records;
    }
};

TEST_F(ItemTypeTable, SaveWritesFourRecordsThenOneRecordPerItemType)
{
    AddWorldRecords(Table());
    // One sword gives one record after the fixed four. Records kept under "base" add none.
    EXPECT_EQ(SaveTable(Table()), kFirst + 5);
    EXPECT_EQ(Record(kFirst, PictureRecord()), PictureRecord());
    EXPECT_EQ(Record(kFirst + 1, FpsRecord()), FpsRecord());
    EXPECT_EQ(Record(kFirst + 2, BaseTypeRecord()), BaseTypeRecord());
    EXPECT_EQ(Record(kFirst + 3, 4), (std::vector<uint8_t>{20, 0, 1, 0}));
    EXPECT_EQ(Record(kFirst + 4, SwordRecord()), SwordRecord());
    EXPECT_EQ(DebugHaltCount(), 0);

    EXPECT_EQ(SaveTable(Table(), "none"), kFirst + 4) << "a world without records writes four empty records";
    EXPECT_EQ(Record(kFirst, 6), (std::vector<uint8_t>{22, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Record(kFirst + 1, 6), (std::vector<uint8_t>{56, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Record(kFirst + 2, 4), (std::vector<uint8_t>{18, 0, 0, 0}));
    EXPECT_EQ(Record(kFirst + 3, 4), (std::vector<uint8_t>{20, 0, 0, 0}));
}

TEST_F(ItemTypeTable, LoadAppendsEveryRecordAndSavesTheSameBytesAgain)
{
    AddWorldRecords(Table());
    // The wand is there for its effect list, so that loading and saving an item type is tested
    // with effects as well as without.
    CEffectList* pEffects = new CEffectList;
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = kEffectCastSpell;
    pEffect->m_nMagnitudeBase = 7;
    pEffects->Add(pEffect);
    pEffects->m_nPriceValue = 120;
    CItemType* pWand = MakeSword();
    pWand->GetId().SetName("wrld_wand");
    pWand->m_pEffects = pEffects;
    Table().AddItemType(pWand);
    ASSERT_EQ(SaveTable(Table()), kFirst + 6);
    // Taken before anything else is saved, because the second save has to be compared with these
    // bytes.
    const std::vector<std::vector<uint8_t>> saved = SavedRecords(6);

    CItemTypeTable loaded;
    loaded.SetGame(&m_game);
    CBaseItemPicture* pBasePicture = new CBaseItemPicture;
    pBasePicture->GetId().SetName("base_q");
    // The base picture must be in the table before loading, as an addition names only the id of
    // the picture it extends.
    loaded.AddBaseItemPicture(pBasePicture);
    uint16_t nNext = 0;
    ASSERT_EQ(LoadTable(loaded, 124, &nNext), 1);
    EXPECT_EQ(nNext, kFirst + 6);
    ASSERT_EQ(loaded.GetBaseItemPictureCount(), 2);
    // The palette was not on this object before the load, so it can only have come from the
    // addition stored with "wrld".
    EXPECT_TRUE(pBasePicture->HasName("wrld_red")) << "the world's palette joins the base picture";
    EXPECT_EQ(loaded.GetBaseItemPictureAt(1)->m_nInventory, 0);
    const CFpsItem* pFps = loaded.FindFpsItem("wrld_f");
    ASSERT_NE(pFps, nullptr);
    // Stored as an empty text and read back as null.
    EXPECT_EQ(pFps->GetBaseAnimation(), nullptr);
    EXPECT_EQ(pFps->m_nSlideY, -10);
    ASSERT_EQ(pFps->GetFrameCount(), 2);
    EXPECT_STREQ(pFps->GetFrameName(1), "wrld_f2");
    const CBaseItemType* pBase = loaded.FindBaseItemType("wrld_b");
    ASSERT_NE(pBase, nullptr);
    EXPECT_EQ(pBase->GetDroppedPicture(), nullptr);
    EXPECT_EQ(pBase->m_nMaxCondition, 2000);
    ASSERT_EQ(loaded.GetItemTypeCount(), 2);
    const CItemType* pLoadedWand = loaded.GetItemTypeAt(1);
    // The type gets its game from the table, so SetGame has to be called before loading.
    EXPECT_EQ(pLoadedWand->m_pGame, &m_game) << "the table's game owns a loaded type";
    ASSERT_NE(pLoadedWand->m_pEffects, nullptr);
    EXPECT_EQ(pLoadedWand->m_pEffects->m_nPriceValue, 120);
    ASSERT_EQ(pLoadedWand->m_pEffects->GetCount(), 1);
    EXPECT_EQ(pLoadedWand->m_pEffects->GetAt(0)->m_nMagnitudeBase, 7);
    EXPECT_EQ(loaded.GetItemTypeAt(0)->m_pEffects, nullptr);

    // Loading keeps the order of the types and drops nothing that is saved, so a second save must
    // give identical records, padding included.
    ASSERT_EQ(SaveTable(loaded), kFirst + 6);
    EXPECT_EQ(SavedRecords(6), saved);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(ItemTypeTable, Version47KeepsEveryItemTypeInTheCountRecord)
{
    Builder items;
    // The count record starts as in later versions, with tag 20, a padding byte and the count 2,
    // but here the types themselves follow in the same record.
    items.U8(20).U8(0).U16(2);
    AppendItemType(items, 47);
    // The second type's fields are aligned from the start of the record, not from the type's start.
    EXPECT_NE(items.Size() % 4, 0u);
    AppendItemType(items, 47, "wrld_xword");
    OpenRecords({{kFirst, {22, 0, 0, 0, 0, 0}},
                 {kFirst + 1, {56, 0, 0, 0, 0, 0}},
                 {kFirst + 2, {18, 0, 0, 0}},
                 {kFirst + 3, items.Get()},
                 {kFirst + 4, {99, 0, 0, 0}}});

    CItemTypeTable loaded;
    uint16_t nNext = 0;
    ASSERT_EQ(LoadTable(loaded, 47, &nNext), 1);
    // The record with tag 99 stands for whatever table comes next. Reading one record per type, as
    // for newer versions, would consume it.
    EXPECT_EQ(nNext, kFirst + 4) << "the next table's record is not taken";
    ASSERT_EQ(loaded.GetItemTypeCount(), 2);
    EXPECT_STREQ(loaded.GetItemTypeAt(1)->GetId().GetName(), "wrld_xword");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(loaded.GetItemTypeAt(i)->m_nValue, 300u);
        EXPECT_EQ(loaded.GetItemTypeAt(i)->m_nMaxCondition, 2000);
        EXPECT_EQ(loaded.GetItemTypeAt(i)->m_nFlags, 2);
        // Version 47 stores neither the outfit nor the random chance, so they keep 0 and 1.
        EXPECT_EQ(loaded.GetItemTypeAt(i)->m_nOutfit, 0);
        EXPECT_EQ(loaded.GetItemTypeAt(i)->m_nRandomChance, 1);
    }

    EXPECT_EQ(SaveTable(loaded), kFirst + 6) << "saved again, each type has a record of its own";
    EXPECT_EQ(Record(kFirst + 3, 4), (std::vector<uint8_t>{20, 0, 2, 0}));
    CItemType reread;
    // ReadElement demands the exact length, so stored padding at the end has to be dropped first.
    // The last field is a random chance of 1, so dropping zeros cannot take away a real value.
    EXPECT_TRUE(ReadElement(reread, Record(kFirst + 5, 0), 124, &m_game)) << "a record ends with a non-zero";
    EXPECT_STREQ(reread.GetId().GetName(), "wrld_xword");
    EXPECT_EQ(reread.m_nRandomChance, 1);
}

TEST_F(ItemTypeTable, ItemTypeFieldsFollowTheFormatVersion)
{
    struct Case
    {
        int nVersion;
        bool bPotionSpell;
        uint8_t nOutfit;
        uint8_t nRandomChance;
    };
    // The versions lie on both sides of each change: 64 brings the outfit, 85 the random chance
    // and 114 the potion spell, while 72 and 73 enclose the end of the extra text.
    for (const Case& c :
         {Case{47, false, 0, 1}, Case{62, false, 0, 1}, Case{63, false, 0, 1}, Case{64, false, 4, 1},
          Case{72, false, 4, 1}, Case{73, false, 4, 1}, Case{84, false, 4, 1}, Case{85, false, 4, 3},
          Case{113, false, 4, 3}, Case{114, true, 4, 3}})
    {
        SCOPED_TRACE(c.nVersion);
        CItemType type;
        ASSERT_TRUE(ReadElement(type, ItemTypeRecord(c.nVersion), c.nVersion, &m_game));
        EXPECT_STREQ(type.GetName(), "Sword");
        // The description follows directly after the extra text of versions 62 to 72. If that text
        // were not read past, "dropped" would turn up here.
        EXPECT_STREQ(type.GetDescription(), "Sharp");
        EXPECT_STREQ(type.GetInventoryPalette(), "wrld_red");
        EXPECT_EQ(type.GetFpsPalette(), nullptr);
        EXPECT_EQ(type.GetPotionSpell() != nullptr, c.bPotionSpell);
        EXPECT_EQ(type.m_nArmorClass, 4);
        EXPECT_EQ(type.m_nEnchantStorage, 40);
        EXPECT_EQ(type.m_nAutoStyle, 2);
        EXPECT_EQ(type.m_nAlignment, 1);
        EXPECT_EQ(type.m_nOutfit, c.nOutfit);
        EXPECT_EQ(type.m_nRandomChance, c.nRandomChance);
    }
    CItemType type;
    ASSERT_TRUE(ReadElement(type, ItemTypeRecord(124), 124, &m_game));
    // For the current version reading and writing must be exact opposites, byte for byte.
    EXPECT_EQ(WriteElement(type, &m_game), ItemTypeRecord(124));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(ItemTypeTable, FirstPersonSetFieldsFollowTheFormatVersion)
{
    struct Case
    {
        int nVersion;
        uint8_t nDefaultFrame;
        int8_t nPierceFrame;
        int8_t nSlideX;
        int8_t nSlideY;
        bool bParalyzedPalette;
        bool bActionSound;
        int nPalettes;
    };
    // Each version from 4 on that adds a field has a case: 4 the default frame, 18 the palettes,
    // 75 the pierce frame and slash, 77 and 78 the two slides, 82 the palette and 107 the sound.
    for (const Case& c : {Case{3, 0, 0, 0, 0, false, false, 0}, Case{4, 1, 0, 0, 0, false, false, 0},
                          Case{17, 1, 0, 0, 0, false, false, 0}, Case{18, 1, 0, 0, 0, false, false, 1},
                          Case{75, 1, -1, 0, 0, false, false, 1}, Case{77, 1, -1, 10, 0, false, false, 1},
                          Case{78, 1, -1, 10, -10, false, false, 1}, Case{82, 1, -1, 10, -10, true, false, 1},
                          Case{107, 1, -1, 10, -10, true, true, 1}})
    {
        SCOPED_TRACE(c.nVersion);
        CFpsItem item;
        ASSERT_TRUE(ReadElement(item, FpsItemRecord(c.nVersion), c.nVersion, &m_game));
        EXPECT_STREQ(item.GetId().GetName(), "wrld_f");
        EXPECT_EQ(item.m_nKind, 6);
        EXPECT_STREQ(item.GetBaseAnimation(), "wrld_bow");
        EXPECT_EQ(item.m_nBaseX, -2);
        EXPECT_EQ(item.m_nBaseY, 3);
        EXPECT_EQ(item.m_nDefaultFrame, c.nDefaultFrame);
        EXPECT_EQ(item.m_nPierceFrame, c.nPierceFrame);
        EXPECT_EQ(item.m_nSlash, c.nVersion >= 75 ? 1 : 0);
        EXPECT_EQ(item.m_nSlideX, c.nSlideX);
        EXPECT_EQ(item.m_nSlideY, c.nSlideY);
        EXPECT_EQ(item.GetParalyzedPalette() != nullptr, c.bParalyzedPalette);
        EXPECT_EQ(item.GetActionSound() != nullptr, c.bActionSound);
        // The frames come after all the optional fields but the palettes, so two frames in every
        // version show that the fields before them were read at the right length.
        EXPECT_EQ(item.GetFrameCount(), 2);
        EXPECT_EQ(item.GetCount(), c.nPalettes);
    }
    CFpsItem item;
    ASSERT_TRUE(ReadElement(item, FpsItemRecord(124), 124, &m_game));
    EXPECT_EQ(WriteElement(item, &m_game), FpsItemRecord(124));
}

TEST_F(ItemTypeTable, DroppedPicturesOfVersions45And46CarryOneMoreByte)
{
    struct Case
    {
        int nVersion;
        uint8_t nInventory;
        bool bExtra;
    };
    // The extra byte exists only when the version is 45 or 46 and the inventory byte is 0. The
    // other cases change one of these conditions at a time.
    for (const Case& c : {Case{44, 0, false}, Case{45, 0, true}, Case{46, 0, true}, Case{45, 1, false},
                          Case{46, 1, false}, Case{47, 0, false}})
    {
        // Packs both values into one number for the failure message: 450 is version 45 with
        // inventory 0.
        SCOPED_TRACE(c.nVersion * 10 + c.nInventory);
        Builder b;
        b.U8(23).Text("wrld_p").U8(c.nInventory);
        if (c.bExtra)
            b.U8(0x55);
        b.U16(1).Text("wrld_red");
        CBaseItemPicture picture;
        ASSERT_TRUE(ReadElement(picture, b.Get(), c.nVersion, &m_game));
        EXPECT_EQ(picture.m_nInventory, c.nInventory);
        ASSERT_EQ(picture.GetCount(), 1);
        EXPECT_STREQ(picture.GetName(0), "wrld_red");
    }
}

TEST_F(ItemTypeTable, BaseItemTypeDefaultsAndMaxConditionFromVersion29)
{
    const CBaseItemType fresh;
    // A fresh base type starts as usable armour with non-zero values, not as a blank record.
    // Version 28 below depends on one of these defaults.
    EXPECT_EQ(fresh.m_nCategory, kItemCategoryHeavyArmor);
    EXPECT_EQ(fresh.m_nSubtype, 3);
    EXPECT_EQ(fresh.m_nValue, 100u);
    EXPECT_EQ(fresh.m_nWeight, 10);
    EXPECT_EQ(fresh.m_nArmorClass, 5);
    EXPECT_EQ(fresh.m_nMinDamage, 5);
    EXPECT_EQ(fresh.m_nMaxDamage, 10);
    EXPECT_EQ(fresh.m_nEnchantStorage, 100);
    EXPECT_EQ(fresh.m_nMaxCondition, 1000);

    for (int nVersion : {28, 29})
    {
        SCOPED_TRACE(nVersion);
        Builder b;
        b.Text("wrld_b").Text("").Text("wrld_d").Text("").U32(7).U16(1).U16(2).U16(3).U16(4).U16(5);
        if (nVersion >= 29)
            b.U16(2000);
        b.U8(9).U8(4);
        CBaseItemType type;
        ASSERT_TRUE(ReadElement(type, b.Get(), nVersion, &m_game));
        EXPECT_EQ(type.GetInventoryPicture(), nullptr);
        EXPECT_STREQ(type.GetDroppedPicture(), "wrld_d");
        EXPECT_EQ(type.m_nArmorClass, 5);
        // Version 28 has no such field, so the reader must leave the constructor's 1000 in place.
        EXPECT_EQ(type.m_nMaxCondition, nVersion >= 29 ? 2000 : 1000);
        EXPECT_EQ(type.m_nCategory, 9);
        EXPECT_EQ(type.m_nSubtype, 4);
    }
}

TEST_F(ItemTypeTable, CutRecordsFailWithoutTakingTheFollowingRecords)
{
    AddWorldRecords(Table());
    ASSERT_EQ(SaveTable(Table()), kFirst + 5);
    const std::vector<std::vector<uint8_t>> saved = {
        PictureRecord(), FpsRecord(), BaseTypeRecord(), {20, 0, 1, 0}, SwordRecord()};
    // The cut record ends the file, so nothing can stand in for its missing bytes.
    for (size_t nRecord = 0; nRecord < saved.size(); ++nRecord)
    {
        // Tries each length from one byte to one short of the whole, so a cut can fall inside a
        // number, a text, a count or padding. Each must end in a failed load, not in a half-read
        // element.
        for (size_t nLength = 1; nLength < saved[nRecord].size(); ++nLength)
        {
            SCOPED_TRACE(std::to_string(nRecord) + ":" + std::to_string(nLength));
            std::vector<testing_support::PdbRecordBytes> records;
            // The records before the cut one are complete, so what the table holds afterwards
            // shows how far the load got.
            for (size_t i = 0; i <= nRecord; ++i)
            {
                std::vector<uint8_t> bytes = saved[i];
                if (i == nRecord)
                    bytes.resize(nLength);
                records.push_back({static_cast<uint16_t>(kFirst + i), bytes});
            }
            OpenRecords(records);
            CItemTypeTable loaded;
            uint16_t nNext = 0;
            EXPECT_EQ(LoadTable(loaded, 124, &nNext), 0);
            // The count record is complete only when the sword's record is the one cut. Then one
            // item record counts as taken; in the other cases no items are known and the number
            // stops after the fixed four.
            EXPECT_EQ(nNext, nRecord == 4 ? kFirst + 5 : kFirst + 4);
            EXPECT_EQ(loaded.GetItemTypeCount(), 0);
            // The base types are record 2, so one is kept only if a later record is cut. A base
            // type that was read halfway is not added.
            EXPECT_EQ(loaded.GetBaseItemTypeCount(), nRecord > 2 ? 1 : 0);
            if (nRecord > 1)
            {
                EXPECT_EQ(loaded.GetFpsItemCount(), 1);
            }
        }
    }
    // Additions for types that a cut record lost are read and dropped.
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    // Only the pictures are present. The load fails but keeps the picture it read, and the record
    // number still moves past all four places.
    OpenRecords({{kFirst, saved[0]}});
    CItemTypeTable loaded;
    uint16_t nNext = 0;
    EXPECT_EQ(LoadTable(loaded, 124, &nNext), 0) << "missing records";
    EXPECT_EQ(nNext, kFirst + 4);
    EXPECT_EQ(loaded.GetBaseItemPictureCount(), 1);
    EXPECT_EQ(DebugHaltCount(), 0) << "additions for a type of a missing record: " << DebugHaltLastMessage();
}

TEST_F(ItemTypeTable, CopyAndCloneGiveAnIndependentType)
{
    CItemType* pSword = MakeSword();
    pSword->SetOwner(&m_game);
    pSword->SetPotionSpell("wrld_heal");
    pSword->m_nReferenceIndex = 5;
    pSword->m_pEffects = new CEffectList;
    pSword->m_pEffects->Add(new CEffect);
    CItemType* pCopy = pSword->Clone();
    // The original is deleted before the copy is looked at, so any text or effect list still
    // shared between the two would already be gone.
    delete pSword;
    EXPECT_EQ(pCopy->m_pGame, &m_game);
    EXPECT_STREQ(pCopy->GetId().GetName(), "wrld_sword");
    EXPECT_STREQ(pCopy->GetPotionSpell(), "wrld_heal");
    EXPECT_EQ(pCopy->m_nReferenceIndex, 5);
    EXPECT_EQ(pCopy->m_nRandomChance, 3);
    ASSERT_NE(pCopy->m_pEffects, nullptr);
    EXPECT_EQ(pCopy->m_pEffects->GetCount(), 1);

    CItemType plain;
    // Copying from a type without effects and script must also clear what the target had. The old
    // list has to be let go, not left in place.
    pCopy->CopyFrom(plain);
    EXPECT_EQ(pCopy->m_pEffects, nullptr);
    EXPECT_EQ(pCopy->GetScript(), nullptr);
    EXPECT_EQ(pCopy->m_nMaxCondition, 1000);
    delete pCopy;

    CItemEntry entry;
    entry.SetItemType("wrld_sword");
    entry.m_nCondition = 40;
    CItemEntry* pEntry = entry.Clone();
    EXPECT_STREQ(pEntry->GetItemType(), "wrld_sword");
    EXPECT_EQ(pEntry->m_nCondition, 40);
    delete pEntry;
}

TEST_F(ItemTypeTable, ImportMovesTheIdsAnItemTypeHolds)
{
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("wxyz");
    // Import moves ids to the current world, so it has to be set before the package visits
    // anything.
    m_game.m_pCurrentWorld = pWorld;
    CBaseItemType* pBase = new CBaseItemType;
    pBase->GetId().SetName("abcd_b");
    pBase->SetFpsItem("abcd_f");
    // The type reaches its first-person set, the owner of the palette abcd_blue, through this base
    // type, so the base type must be in the table.
    Table().AddBaseItemType(pBase);
    CItemType type;
    type.SetOwner(&m_game);
    type.SetScript("abcd_s");
    type.SetBaseType("abcd_b");
    type.SetInventoryPalette("abcd_red");
    type.SetFpsPalette("abcd_blue");
    type.SetPotionSpell("base_heal");

    CExportPackage package(&m_game, CExportPackage::kModeImport);
    type.VisitDependencies(&package);
    // Only the world prefix changes and the rest of the id stays. Ids of "base", such as the
    // potion spell, are common to all worlds and are not moved.
    EXPECT_STREQ(type.GetScript(), "wxyz_s");
    EXPECT_STREQ(type.GetBaseType(), "wxyz_b");
    EXPECT_STREQ(type.GetInventoryPalette(), "wxyz_red");
    EXPECT_STREQ(type.GetFpsPalette(), "wxyz_blue");
    EXPECT_STREQ(type.GetPotionSpell(), "base_heal");
    EXPECT_STREQ(pBase->GetFpsItem(), "abcd_f") << "owners stay";
    EXPECT_EQ(DebugHaltCount(), 0);

    CItemType orphan;
    orphan.SetOwner(&m_game);
    orphan.SetBaseType("abcd_none");
    orphan.SetFpsPalette("abcd_blue");
    // A base type that names nothing leaves the palette without its owner; its id moves all the same.
    orphan.VisitDependencies(&package);
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_STREQ(orphan.GetFpsPalette(), "wxyz_blue");

    CItemEntry entry;
    entry.SetItemType("abcd_sword");
    entry.VisitDependencies(&package);
    EXPECT_STREQ(entry.GetItemType(), "wxyz_sword");
    CItemEntry empty;
    // An entry without an item type has no id to move; it must stay null and not turn into a bare
    // prefix.
    empty.VisitDependencies(&package);
    EXPECT_EQ(empty.GetItemType(), nullptr);
}

} // namespace
