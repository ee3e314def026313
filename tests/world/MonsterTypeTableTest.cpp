/*
 * Checks how the table of base types and monster types is stored, and how its records are copied,
 * looked up and moved to another world. The expected records are spelt out byte by byte: base
 * types in record kFirst, monster types in the one after it. Tests compare them with what Save
 * wrote or feed them to Load, which reads the records that OpenRecords or the latest Save left.
 * The version given to Load decides which fields it expects, so builders for older records leave
 * out or add fields to match.
 */
#include "engine/world/MonsterTypeTable.h"

#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <vector>

using record_table_testing::Bytes;

namespace
{

// Zero bytes up to the next even offset of the record.
Bytes& Align(Bytes& bytes)
{
    // The padding depends on the whole length so far, so the text before an aligned field must
    // already be in place. A record of 23 bytes gains one zero, one of 24 gains none.
    if (bytes.Get().size() % 2)
        bytes.Add({0});
    return bytes;
}

// The default stat hints of a base type, little-endian.
const std::initializer_list<uint8_t> kDefaultHints = {0x2C, 1, 0x58, 2, 0xC8, 0, 0xD0, 7, 0x10, 0x27,
                                                      0xC8, 0, 0x2C, 1, 0x2C, 1, 0x2C, 1, 0x2C, 1};
// Stats 1 to 10, little-endian.
const std::initializer_list<uint8_t> kStats = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0};

class MonsterTypeTable : public record_table_testing::RecordTableTest
{
protected:
    CMonsterTypeTable& Table() { return m_game.m_MonsterTypeTable; }

    static CBaseMonsterType* AddBase(CMonsterTypeTable& table, const char* pId,
                                     std::initializer_list<const char*> palettes = {""})
    {
        // The default palette list holds one empty name, so a base made without a list still has a
        // name 0; passing {} gives a base with no palettes at all.
        CBaseMonsterType* pBase = new CBaseMonsterType;
        pBase->GetId().SetName(pId);
        pBase->SetSlotCount(kMonsterFrameSlots);
        for (const char* pName : palettes)
            pBase->AddName(pName);
        table.AddBaseMonsterType(pBase);
        return pBase;
    }

    static CMonsterType* AddMonster(CMonsterTypeTable& table, const char* pId, const char* pBaseId)
    {
        // Links the type to its base by id alone. Nothing is copied from the base here, so the
        // size marks of the two can differ until something brings them into line.
        CMonsterType* pType = new CMonsterType;
        pType->GetId().SetName(pId);
        pType->SetBaseTypeId(pBaseId);
        table.AddMonsterType(pType);
        return pType;
    }

    // The orc base of "wrld" (wide, one sound, palettes "" and "wrld_red") and its grunt, which carries
    // one item entry of a random type and is not yet marked wide.
    void AddWorldRecords()
    {
        CBaseMonsterType* pOrc = AddBase(Table(), "wrld_orc", {"", "wrld_red"});
        pOrc->SetName("Orc");
        pOrc->SetPlural("Orcs");
        pOrc->SetPictureSlot(0, "wrld_p1");
        pOrc->SetAttackSound("wrld_s1");
        // Set on the base alone; the save test relies on the grunt not having it yet.
        pOrc->m_nWide = 1;
        CMonsterType* pGrunt = AddMonster(Table(), "wrld_grunt", "wrld_orc");
        pGrunt->SetName("Grunt");
        pGrunt->SetPaletteId("wrld_red");
        CItemEntry* pEntry = new CItemEntry;
        pEntry->m_nCount = 2;
        pEntry->m_nAutoStyle = 3;
        pEntry->m_nChance = 50;
        pEntry->m_nCondition = 80;
        pGrunt->AddItemEntry(pEntry);
        // Each stat gets its position plus one, matching kStats, so a stat read from the wrong
        // place shows a wrong number.
        for (int i = 0; i < kMonsterStatCount; ++i)
            pGrunt->m_nStats[i] = static_cast<uint16_t>(i + 1);
        pGrunt->m_nKind = 2;
        pGrunt->m_nLevel = 3;
        pGrunt->m_nFlags = 5;
        pGrunt->m_nAttackKind = 2;
        pGrunt->m_nStealGuard = 40;
    }

    static std::vector<uint8_t> BaseRecord()
    {
        // 28 opens the record, the next two bytes count the base types, low byte first, and 29
        // opens the one entry.
        Bytes bytes{28, 0, 1, 0, 29};
        bytes.Text("wrld_orc").Text("Orc").Text("Orcs");
        // Seven slots: the first holds a picture, and each of the other six is an empty string of
        // one zero byte.
        Align(bytes).Add({7, 0}).Text("wrld_p1").Add({0, 0, 0, 0, 0, 0});
        // An empty paralysed palette, the attack sound, then empty hurt, die and ambient sounds.
        bytes.Add({0}).Text("wrld_s1").Add({0, 0, 0});
        // After the hints come kind 1, bottom correction 0, altitude 1, wide 1 and tall 0.
        bytes.Add(kDefaultHints).Add({1, 0, 1, 1, 0});
        // Two palette names, the first empty. The pair after them is attack mode 1 and an empty
        // throw item.
        Align(bytes).Add({2, 0, 0}).Text("wrld_red");
        bytes.Add({1, 0});
        // The closing count covers palettes added to base types of other worlds. It stands once
        // per record, not once per base type.
        return Align(bytes).Add({0, 0}).Get();
    }

    // The grunt, written wide or not.
    static std::vector<uint8_t> MonsterRecord(uint8_t nWide)
    {
        Bytes bytes{30, 0, 1, 0, 31};
        // The last zero is the empty NPC type id.
        bytes.Text("wrld_grunt").Text("wrld_orc").Text("Grunt").Text("wrld_red").Add({0});
        // An empty list, then a list with one item entry, whose final bytes are count 2, style 3,
        // chance 50 and condition 80.
        Align(bytes).Add({0, 0, 1, 0, 24, 0, 0, 0, 2, 3, 50, 80});
        // Kind 2, level 3, flags 5, attack kind 2, an empty missile palette, steal guard 40, then
        // wide and tall.
        return bytes.Add(kStats).Add({2, 3, 5, 2, 0, 40, nWide, 0}).Get();
    }

    uint16_t Save(CMonsterTypeTable& table, const char* pWorldId)
    {
        // The world's id selects what is written: "wrld" takes the records whose ids start with it
        // and leaves "base_rat" out.
        const testing_support::TestWorld world(pWorldId);
        return SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                            { return table.Save(&world, pWriter, nRecord, pSer, 124); });
    }

    int LoadTable(CMonsterTypeTable& table, int nVersion = 124)
    {
        uint16_t nNext = 0;
        const int nResult = Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                                 { return table.Load(pDb, nRecord, pSer, nVersion); },
                                 &nNext);
        // Checked for failed loads too, so Load has to move the counter past both records even
        // when the first one is cut short.
        EXPECT_EQ(nNext, kFirst + 2) << "the counter passes both records";
        return nResult;
    }
};

TEST_F(MonsterTypeTable, SaveWritesTheWorldsBaseTypesAndMonsterTypesInTwoRecords)
{
    AddWorldRecords();
    // Belongs to another world, so neither this base nor its monster may appear in the records or
    // their counts.
    AddBase(Table(), "base_rat");
    AddMonster(Table(), "base_rat1", "base_rat");
    CMonsterType* pGrunt = Table().FindMonsterType("wrld_grunt");

    EXPECT_EQ(Save(Table(), "wrld"), kFirst + 2);
    EXPECT_EQ(Record(kFirst, BaseRecord()), BaseRecord());
    EXPECT_EQ(Record(kFirst + 1, MonsterRecord(0)), MonsterRecord(0)) << "written as it was";
    EXPECT_EQ(pGrunt->m_nWide, 1) << "then taken from the base type";
    EXPECT_EQ(pGrunt->m_pGame, &m_game);
    // The first save wrote wide as 0 and then updated the type in memory, so the second save
    // writes 1.
    Save(Table(), "wrld");
    EXPECT_EQ(Record(kFirst + 1, MonsterRecord(1)), MonsterRecord(1));

    // No id starts with "none", so both counts are 0. The base record is two bytes longer because
    // it still ends with the count for other worlds' palettes.
    Save(Table(), "none");
    EXPECT_EQ(Record(kFirst, 6), (std::vector<uint8_t>{28, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Record(kFirst + 1, 4), (std::vector<uint8_t>{30, 0, 0, 0}));
}

TEST_F(MonsterTypeTable, LoadAppendsBothListsAndSavesTheSameBytes)
{
    OpenRecords({{kFirst, BaseRecord()}, {kFirst + 1, MonsterRecord(1)}});
    // Already in the table before the load, so the loaded orc must land at index 1 instead of
    // replacing it.
    AddBase(Table(), "base_rat");
    ASSERT_EQ(LoadTable(Table()), 1);

    ASSERT_EQ(Table().GetBaseMonsterTypeCount(), 2);
    CBaseMonsterType* pOrc = Table().GetBaseMonsterTypeAt(1);
    EXPECT_STREQ(pOrc->GetId().GetName(), "wrld_orc");
    EXPECT_STREQ(pOrc->GetPlural(), "Orcs");
    ASSERT_EQ(pOrc->GetSlotCount(), 7);
    EXPECT_STREQ(pOrc->GetFirstPicture(), "wrld_p1");
    EXPECT_EQ(pOrc->CountFrames(), 1);
    EXPECT_STREQ(pOrc->GetAttackSound(), "wrld_s1");
    // An empty string in the record comes back as a null pointer, not as "".
    EXPECT_EQ(pOrc->GetHurtSound(), nullptr);
    EXPECT_EQ(pOrc->m_nWide, 1);
    ASSERT_EQ(pOrc->GetCount(), 2);
    EXPECT_STREQ(pOrc->GetName(1), "wrld_red");

    ASSERT_EQ(Table().GetMonsterTypeCount(), 1);
    CMonsterType* pGrunt = Table().GetMonsterTypeAt(0);
    EXPECT_EQ(pGrunt->m_pGame, &m_game);
    EXPECT_STREQ(pGrunt->GetPaletteId(), "wrld_red");
    EXPECT_EQ(pGrunt->GetNpcTypeId(), nullptr);
    // The values follow from kStats: armour class is the third stat and reads 3, maximum hit
    // points are the fourth and read 4.
    EXPECT_EQ(pGrunt->GetArmorClass(), 3);
    EXPECT_EQ(pGrunt->GetMaxHp(), 4);
    EXPECT_EQ(pGrunt->m_nStats[kStatPersonality], 10);
    EXPECT_EQ(pGrunt->m_nStealGuard, 40);
    ASSERT_EQ(pGrunt->GetItemEntryCount(), 1);
    EXPECT_EQ(pGrunt->GetItemEntry(0)->m_nChance, 50);
    EXPECT_EQ(pGrunt->GetItemEntry(0)->m_nCondition, 80);

    Save(Table(), "wrld");
    EXPECT_EQ(Record(kFirst, BaseRecord()), BaseRecord());
    EXPECT_EQ(Record(kFirst + 1, MonsterRecord(1)), MonsterRecord(1));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MonsterTypeTable, EffectsSurviveTheRoundTripAndNameTheKnownSpells)
{
    AddWorldRecords();
    CMonsterType* pGrunt = Table().FindMonsterType("wrld_grunt");
    // One effect of each mode, both with a spell-like name, so KnowsSpell has to look at the mode
    // and kind and not just at the name.
    for (uint8_t nMode : {kEffectModeOnHit, kEffectModeCastSpell})
    {
        CEffect* pEffect = new CEffect;
        pEffect->m_nMode = nMode;
        pEffect->m_nKind = nMode == kEffectModeCastSpell ? kEffectCastSpell : kEffectDamageBase;
        pEffect->SetArgument(nMode == kEffectModeCastSpell ? "wrld_zap" : "wrld_hit");
        pEffect->m_nMagnitudeBase = 7;
        pGrunt->AddEffect(pEffect);
    }
    // Saved twice because the first save writes the grunt before it becomes wide. The second gives
    // the settled bytes, which the reloaded table must reproduce at the end.
    Save(Table(), "wrld");
    Save(Table(), "wrld");
    const std::vector<uint8_t> types = Record(kFirst + 1, 0);

    CMonsterTypeTable loaded;
    ASSERT_EQ(LoadTable(loaded), 1);
    ASSERT_EQ(loaded.GetMonsterTypeCount(), 1);
    CMonsterType* pLoaded = loaded.GetMonsterTypeAt(0);
    ASSERT_EQ(pLoaded->GetEffectCount(), 2);
    EXPECT_EQ(pLoaded->GetEffect(1)->m_nMagnitudeBase, 7);

    // These spells are in no table; a matching id is enough for KnowsSpell.
    CSpell zap;
    zap.GetId().SetName("wrld_zap");
    CSpell hit;
    hit.GetId().SetName("wrld_hit");
    EXPECT_TRUE(pLoaded->KnowsSpell(&zap));
    EXPECT_FALSE(pLoaded->KnowsSpell(&hit)) << "only cast-spell entries";
    EXPECT_FALSE(pLoaded->KnowsSpell(nullptr));

    Save(loaded, "wrld");
    EXPECT_EQ(Record(kFirst + 1, 0), types);
}

TEST_F(MonsterTypeTable, OlderMonsterTypeRecordsReadTheirOwnFields)
{
    auto record = [](int v)
    {
        Bytes bytes{30, 0, 1, 0, 31};
        bytes.Text("wrld_m").Text("wrld_b").Text("M").Text("wrld_pal");
        // Text that versions before 94 carry in this place. Its value is not checked, but unless
        // it is read past, the fields after it are read from the wrong place.
        if (v < 94)
            bytes.Text("old");
        if (v > 20)
            bytes.Text("wrld_npc");
        // Three more texts, found from version 22 to 104. Version 21 has the NPC id but not these,
        // so the two limits are tested apart.
        if (v >= 22 && v <= 104)
            bytes.Text("x").Text("y").Text("z");
        Align(bytes).Add({0, 0, 0, 0}).Add(kStats).Add({3, 4, 1});
        if (v > 78)
            bytes.Add({3});
        if (v >= 80)
            bytes.Text("wrld_miss");
        if (v > 87)
            bytes.Add({40});
        if (v > 95)
            bytes.Add({1});
        if (v > 96)
            bytes.Add({1});
        return bytes.Get();
    };
    // Values on both sides of each limit, such as 93 and 94 or 104 and 105, so a comparison that
    // is off by one fails.
    for (int v : {124, 105, 104, 97, 96, 95, 94, 93, 88, 87, 80, 79, 78, 22, 21, 20})
    {
        OpenRecords({{kFirst, {28, 0, 0, 0, 0, 0}}, {kFirst + 1, record(v)}});
        CMonsterTypeTable loaded;
        ASSERT_EQ(LoadTable(loaded, v), 1) << v;
        ASSERT_EQ(loaded.GetMonsterTypeCount(), 1) << v;
        const CMonsterType* pType = loaded.GetMonsterTypeAt(0);
        EXPECT_STREQ(pType->GetPaletteId(), "wrld_pal") << v;
        EXPECT_STREQ(pType->GetNpcTypeId(), v > 20 ? "wrld_npc" : nullptr) << v;
        EXPECT_TRUE(pType->IsUndead()) << v;
        // A missing attack kind becomes 1, not 0. Version 79 tells two neighbouring limits apart:
        // it has the attack kind 3 but no missile palette yet.
        EXPECT_EQ(pType->m_nAttackKind, v > 78 ? 3 : 1) << v;
        EXPECT_STREQ(pType->GetMissilePaletteId(), v >= 80 ? "wrld_miss" : nullptr) << v;
        EXPECT_EQ(pType->m_nStealGuard, v > 87 ? 40 : 0) << v;
        EXPECT_EQ(pType->m_nWide, v > 95 ? 1 : 0) << v;
        EXPECT_EQ(pType->m_nTall, v > 96 ? 1 : 0) << v;
    }
}

TEST_F(MonsterTypeTable, OlderBaseTypeRecordsReadTheirOwnFields)
{
    auto record = [](int v)
    {
        Bytes bytes{28, 0, 1, 0, 29};
        bytes.Text("wrld_b").Text("B").Text("Bs");
        // A count of 7 followed by seven empty picture names.
        Align(bytes).Add({7, 0, 0, 0, 0, 0, 0, 0, 0});
        if (v > 15)
            bytes.Text("wrld_para");
        if (v > 21)
            bytes.Text("wrld_a").Text("wrld_h");
        // The die sound sits between the hurt and ambient sounds. If version 104 were read as
        // having it, "wrld_amb" would be taken for the die sound.
        if (v > 104)
            bytes.Text("wrld_d");
        if (v > 21)
            bytes.Text("wrld_amb");
        Align(bytes).Add(kStats).Add({2});
        if (v > 44)
            bytes.Add({5});
        if (v > 45)
            bytes.Add({7});
        if (v > 94)
            bytes.Add({1});
        if (v > 96)
            bytes.Add({1});
        Align(bytes).Add({1, 0, 0});
        if (v > 78)
            bytes.Add({3});
        if (v >= 80)
            bytes.Text("wrld_fps");
        // Versions below 42 end before the closing palette count, so version 41 must load without
        // it.
        if (v >= 42)
            Align(bytes).Add({0, 0});
        return bytes.Get();
    };
    for (int v : {124, 105, 104, 97, 96, 95, 94, 80, 79, 78, 46, 45, 44, 42, 41, 22, 21, 16, 15})
    {
        OpenRecords({{kFirst, record(v)}, {kFirst + 1, {30, 0, 0, 0}}});
        CMonsterTypeTable loaded;
        ASSERT_EQ(LoadTable(loaded, v), 1) << v;
        ASSERT_EQ(loaded.GetBaseMonsterTypeCount(), 1) << v;
        const CBaseMonsterType* pBase = loaded.GetBaseMonsterTypeAt(0);
        EXPECT_STREQ(pBase->GetParalysedPalette(), v > 15 ? "wrld_para" : nullptr) << v;
        EXPECT_STREQ(pBase->GetHurtSound(), v > 21 ? "wrld_h" : nullptr) << v;
        EXPECT_STREQ(pBase->GetDieSound(), v > 104 ? "wrld_d" : nullptr) << v;
        EXPECT_STREQ(pBase->GetAmbientSound(), v > 21 ? "wrld_amb" : nullptr) << v;
        // The last hint is 10 just when all the texts before the hints were read in the right
        // number.
        EXPECT_EQ(pBase->m_nStatHints[kStatPersonality], 10) << v;
        EXPECT_EQ(pBase->m_nKind, 2) << v;
        EXPECT_EQ(pBase->m_nBottomCorrection, v > 44 ? 5 : 0) << v;
        // A missing altitude becomes 1, while a missing bottom correction becomes 0.
        EXPECT_EQ(pBase->m_nAltitude, v > 45 ? 7 : 1) << v;
        EXPECT_EQ(pBase->m_nWide, v > 94 ? 1 : 0) << v;
        EXPECT_EQ(pBase->m_nTall, v > 96 ? 1 : 0) << v;
        EXPECT_EQ(pBase->m_nAttackMode, v > 78 ? 3 : 1) << v;
        EXPECT_STREQ(pBase->GetThrowItem(), v >= 80 ? "wrld_fps" : nullptr) << v;
    }
}

TEST_F(MonsterTypeTable, SlotCountComesFromTheRecordAndFromTheKindWhenWriting)
{
    // A city NPC base stored with 7 slots reads 7; written, it has the 10 of its kind.
    Bytes bytes{28, 0, 1, 0, 29};
    bytes.Text("wrld_c").Add({0, 0});
    // Slot 0 holds "wrld_f", slots 1 to 5 are empty and slot 6 holds "wrld_face". The next five
    // zeros are the empty paralysed palette and four sounds.
    Align(bytes).Add({7, 0}).Text("wrld_f").Add({0, 0, 0, 0, 0}).Text("wrld_face");
    bytes.Add({0, 0, 0, 0, 0});
    Align(bytes).Add(kDefaultHints).Add({4, 0, 1, 0, 0});
    // No palettes, attack mode 1, an empty throw item and the closing count. These four bytes keep
    // the length even, so the count needs no padding.
    Align(bytes).Add({0, 0, 1, 0}).Add({0, 0});
    OpenRecords({{kFirst, bytes.Get()}, {kFirst + 1, {30, 0, 0, 0}}});
    ASSERT_EQ(LoadTable(Table()), 1);
    CBaseMonsterType* pBase = Table().GetBaseMonsterTypeAt(0);
    ASSERT_EQ(pBase->GetSlotCount(), 7);
    EXPECT_STREQ(pBase->GetPictureSlot(6), "wrld_face");
    EXPECT_EQ(pBase->CountFrames(), 2);

    Save(Table(), "wrld");
    CMonsterTypeTable loaded;
    ASSERT_EQ(LoadTable(loaded), 1);
    ASSERT_EQ(loaded.GetBaseMonsterTypeAt(0)->GetSlotCount(), 10);
    // The picture stays in slot 6 while slots 7 to 9 are added empty, so it no longer stands where
    // the face is looked up.
    EXPECT_STREQ(loaded.GetBaseMonsterTypeAt(0)->GetPictureSlot(6), "wrld_face");
    EXPECT_EQ(loaded.GetBaseMonsterTypeAt(0)->GetFacePicture(), nullptr) << "a city NPC's face is slot 9";
}

TEST_F(MonsterTypeTable, EmptyPaletteNamesAfterTheFirstAreDropped)
{
    Bytes bytes{28, 0, 1, 0, 29};
    bytes.Text("wrld_b").Add({0, 0});
    // The twelve zeros after the count are seven empty pictures and five empty names.
    Align(bytes).Add({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Align(bytes).Add(kDefaultHints).Add({1, 0, 1, 0, 0});
    // Five names are stored: "", "wrld_a", "", "" and "wrld_b". The first is kept although it is
    // empty, and the two in the middle go, which leaves 3.
    Align(bytes).Add({5, 0, 0}).Text("wrld_a").Add({0, 0}).Text("wrld_b").Add({1, 0});
    Align(bytes).Add({0, 0});
    OpenRecords({{kFirst, bytes.Get()}, {kFirst + 1, {30, 0, 0, 0}}});
    ASSERT_EQ(LoadTable(Table()), 1);
    const CBaseMonsterType* pBase = Table().GetBaseMonsterTypeAt(0);
    ASSERT_EQ(pBase->GetCount(), 3);
    EXPECT_TRUE(pBase->GetName(0) == nullptr || pBase->GetName(0)[0] == 0);
    EXPECT_STREQ(pBase->GetName(1), "wrld_a");
    EXPECT_STREQ(pBase->GetName(2), "wrld_b");

    // Writing stores the names as they are, then drops the empty ones.
    CBaseMonsterType* pOther = AddBase(Table(), "wrld_o", {"wrld_x", "", "wrld_y"});
    Save(Table(), "wrld");
    EXPECT_EQ(pOther->GetCount(), 2);
    CMonsterTypeTable loaded;
    ASSERT_EQ(LoadTable(loaded), 1);
    // The record still holds three names for "wrld_o", and loading drops the empty one, so
    // "wrld_y" moves from index 2 to 1.
    EXPECT_STREQ(loaded.GetBaseMonsterTypeAt(1)->GetName(1), "wrld_y");
}

TEST_F(MonsterTypeTable, AWorldStoresThePalettesItAddsToBaseTypesOfOtherWorlds)
{
    // Of the three palettes, just "wrld_green" belongs to the saved world; the base type and its
    // other names are left out.
    AddBase(Table(), "base_orc", {"", "base_blue", "wrld_green"});
    Save(Table(), "wrld");
    // No base types of its own, then one list of added palettes, headed by the id of the base type
    // it extends.
    Bytes expected{28, 0, 0, 0, 1, 0};
    expected.Text("base_orc");
    Align(expected).Add({1, 0}).Text("wrld_green");
    EXPECT_EQ(Record(kFirst, expected), expected.Get());

    CMonsterTypeTable loaded;
    // The base type must already be in the table, since the record holds no more than its id and
    // the extra name. "wrld_green" is then added after the empty name 0.
    CBaseMonsterType* pOrc = AddBase(loaded, "base_orc");
    ASSERT_EQ(LoadTable(loaded), 1);
    ASSERT_EQ(pOrc->GetCount(), 2);
    EXPECT_STREQ(pOrc->GetName(1), "wrld_green");
}

TEST_F(MonsterTypeTable, DamagedOrMissingRecordsFailCleanly)
{
    AddWorldRecords();
    Save(Table(), "wrld");
    const std::vector<uint8_t> base = BaseRecord();
    const std::vector<uint8_t> types = MonsterRecord(0);
    // Cuts the record at every length from 0 to one byte short. The other record stays whole, so a
    // failure can come from nowhere else.
    for (size_t n = 0; n < base.size(); ++n)
    {
        OpenRecords({{kFirst, std::vector<uint8_t>(base.begin(), base.begin() + n)}, {kFirst + 1, types}});
        CMonsterTypeTable loaded;
        EXPECT_EQ(LoadTable(loaded), 0) << "base record cut at " << n;
    }
    testing_support::ExpectDebugHalts(3, testing::Message() << "base record cuts that end before a tag");
    for (size_t n = 0; n < types.size(); ++n)
    {
        OpenRecords({{kFirst, base}, {kFirst + 1, std::vector<uint8_t>(types.begin(), types.begin() + n)}});
        CMonsterTypeTable loaded;
        EXPECT_EQ(LoadTable(loaded), 0) << "type record cut at " << n;
    }
    // Here the second record is absent. The load fails, yet the base type read before that stays
    // in the table: a failed load does not undo what it has added.
    OpenRecords({{kFirst, base}});
    CMonsterTypeTable loaded;
    EXPECT_EQ(LoadTable(loaded), 0);
    EXPECT_EQ(loaded.GetBaseMonsterTypeCount(), 1);
}

TEST_F(MonsterTypeTable, CopyCloneAndSetBaseType)
{
    AddWorldRecords();
    CMonsterType* pGrunt = Table().FindMonsterType("wrld_grunt");
    pGrunt->SetOwner(&m_game);
    pGrunt->SetNpcTypeId("wrld_npc");
    // Set to a value other than 0, so the clone's 0 shows that the index was left behind.
    pGrunt->m_nPaletteIndex = 9;
    CEffect* pEffect = new CEffect;
    pEffect->SetArgument("wrld_zap");
    pGrunt->AddEffect(pEffect);

    CMonsterType* pClone = pGrunt->Clone();
    EXPECT_EQ(pClone->m_pGame, &m_game);
    EXPECT_STREQ(pClone->GetId().GetName(), "wrld_grunt");
    EXPECT_STREQ(pClone->GetNpcTypeId(), "wrld_npc");
    // Compares addresses: the clone needs its own copy of the text, or deleting one type would
    // leave the other with a dangling pointer. The same holds for the effect and item entry below.
    EXPECT_NE(pClone->GetNpcTypeId(), pGrunt->GetNpcTypeId());
    EXPECT_EQ(pClone->m_nPaletteIndex, 0) << "runtime indexes are not copied";
    EXPECT_EQ(pClone->m_nStealGuard, 40);
    ASSERT_EQ(pClone->GetEffectCount(), 1);
    EXPECT_NE(pClone->GetEffect(0), pEffect);
    ASSERT_EQ(pClone->GetItemEntryCount(), 1);
    EXPECT_NE(pClone->GetItemEntry(0), pGrunt->GetItemEntry(0));
    // The clone was not added to the table, so the test deletes it.
    delete pClone;

    CBaseMonsterType* pNpc = AddBase(Table(), "wrld_npc", {"wrld_skin", "wrld_other"});
    pNpc->m_nKind = kMonsterKindCityNpc;
    pNpc->m_nAttackMode = 4;
    // Hints are in hundredths and are cut, not rounded: 2099 gives 20 hit points, where rounding
    // would give 21.
    pNpc->m_nStatHints[kStatHitPoints] = 2099;
    pNpc->m_nTall = 1;
    // Changing the base starts the type afresh: it takes the first palette, the attack mode and
    // the tall mark from the base, sets level 1 and clears the steal guard of 40.
    pGrunt->SetBaseType(pNpc);
    EXPECT_STREQ(pGrunt->GetBaseTypeId(), "wrld_npc");
    EXPECT_STREQ(pGrunt->GetPaletteId(), "wrld_skin");
    EXPECT_EQ(pGrunt->m_nLevel, 1);
    EXPECT_EQ(pGrunt->GetMaxHp(), 20);
    // From the default hint of 300, divided by 100.
    EXPECT_EQ(pGrunt->m_nStats[kStatMinDamage], 3);
    // The old flags of 5 are replaced, not merged: 5 | 8 would be 13.
    EXPECT_EQ(pGrunt->m_nFlags, 8);
    EXPECT_EQ(pGrunt->m_nAttackKind, 4);
    EXPECT_EQ(pGrunt->m_nStealGuard, 0);
    EXPECT_EQ(pGrunt->m_nTall, 1);
    // With no palette to take, the type loses "wrld_skin" instead of keeping a name the new base
    // does not have.
    pGrunt->SetBaseType(AddBase(Table(), "wrld_bare", {}));
    EXPECT_EQ(pGrunt->GetPaletteId(), nullptr);
    EXPECT_EQ(pGrunt->m_nFlags, 12);
}

TEST_F(MonsterTypeTable, LookupsUniqueIdsAndPaletteUse)
{
    AddWorldRecords();
    AddMonster(Table(), "wrld_grunt2", "wrld_orc")->SetPaletteId("wrld_red");
    // Ids are compared with regard to case, so "WRLD_grunt" is another id.
    EXPECT_EQ(Table().FindMonsterType("WRLD_grunt"), nullptr);
    EXPECT_EQ(Table().FindMonsterType(nullptr), nullptr);
    EXPECT_NE(Table().FindBaseMonsterType("wrld_orc"), nullptr);
    EXPECT_EQ(Table().CountPaletteUse("wrld_red"), 2);
    EXPECT_EQ(Table().CountPaletteUse(nullptr), 0);
    CGameString id;
    // "wrld_grunt" and "wrld_grunt2" are taken, so the result ends in 3. Numbering starts at 2,
    // and the number freed by the removal below is given out again.
    Table().MakeUniqueId("wrld_grunt", id);
    EXPECT_STREQ(id.GetString(), "wrld_grunt3");
    Table().RemoveMonsterType(Table().FindMonsterType("wrld_grunt2"));
    Table().MakeUniqueId("wrld_grunt", id);
    EXPECT_STREQ(id.GetString(), "wrld_grunt2");
}

TEST_F(MonsterTypeTable, ImportMovesEveryIdTheTypeHolds)
{
    AddWorldRecords();
    CMonsterType* pGrunt = Table().FindMonsterType("wrld_grunt");
    pGrunt->SetNpcTypeId("wrld_npc");
    pGrunt->SetMissilePaletteId("wrld_miss");
    pGrunt->GetItemEntry(0)->SetItemType("wrld_sword");
    CEffect* pEffect = new CEffect;
    // Mode and kind mark the argument as a spell id, which is why it is expected to move with the
    // others.
    pEffect->m_nMode = kEffectModeCastSpell;
    pEffect->m_nKind = kEffectCastSpell;
    pEffect->SetArgument("wrld_zap");
    pGrunt->AddEffect(pEffect);
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("abcd");
    // The import takes the new prefix from the current world, so this must be set before the
    // visit.
    m_game.m_pCurrentWorld = pWorld;

    CExportPackage importing(&m_game, CExportPackage::kModeImport);
    // The visit rewrites the ids in place, swapping the world prefix and keeping the rest:
    // "wrld_orc" becomes "abcd_orc".
    pGrunt->VisitDependencies(&importing);
    EXPECT_STREQ(pGrunt->GetBaseTypeId(), "abcd_orc");
    EXPECT_STREQ(pGrunt->GetPaletteId(), "abcd_red");
    EXPECT_STREQ(pGrunt->GetNpcTypeId(), "abcd_npc");
    EXPECT_STREQ(pGrunt->GetEffect(0)->GetArgument(), "abcd_zap");
    EXPECT_STREQ(pGrunt->GetItemEntry(0)->GetItemType(), "abcd_sword");
    EXPECT_STREQ(pGrunt->GetMissilePaletteId(), "abcd_miss")
        << "not carried by an export, moved all the same";
}

} // namespace
