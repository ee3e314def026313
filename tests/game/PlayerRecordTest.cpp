/*
 * Checks how a player is written to a save record and read back, including the byte layout of
 * older format versions. The tests fill m_player, turn it into a byte vector with Save and hand
 * those bytes to Load, usually on a second CPlayer tied to the same game. Both directions share
 * one m_saveManager, whose reference tables let stored indexes stand for game records, so a test
 * has to save before it loads. Several tests change the bytes, the player or the game's tables in
 * between, which pins down what Load drops, what it pulls into range and what makes it fail.
 */
#include "engine/base/Serializer.h"
#include "engine/game/SaveManager.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/ZaredTable.h"
#include "tests/game/PlayerFixture.h"
#include "tests/support/DebugHalts.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// GoogleTest builds a new fixture object for each test, so the game's tables, m_player and the
// reference tables start afresh and no test depends on what another one registered.
class PlayerRecord : public testing_support::PlayerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below use m_game and m_player, which it
        // provides.
        PlayerFixture::SetUp();
        m_saveManager.Init(&m_game);
        // The tables are begun before any test body runs, so Save and Load can be called without
        // further preparation.
        m_saveManager.BeginRefTables();
        // The lengths of these two strings are part of the layout tests: "Ann" takes 4 bytes with
        // its terminator, and a longer name or face would shift every fixed offset that lies
        // behind them.
        m_player.m_name.Assign("Ann");
        m_player.m_face.Assign("f");
    }

    // Hands the new type to the game's table and returns the same pointer, which tests later
    // compare with what Load resolved.
    CItemType* AddItemType(const char* pId)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    CSpell* AddSpell(const char* pId)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        m_game.m_spells.Add(pSpell);
        return pSpell;
    }

    void AddZared(const char* pId)
    {
        CZared* pZared = new CZared;
        pZared->GetId().SetName(pId);
        m_game.m_quests.Add(pZared);
    }

    // Adds an entry without looking for an existing one, so two calls with the same id leave a
    // duplicate in the list. The entry holds the id as text rather than a pointer to the game's
    // record.
    static void GiveZared(CPlayer& player, const char* pId, uint8_t nState)
    {
        CPlayerZared* pZared = new CPlayerZared;
        pZared->SetName(pId);
        pZared->m_nState = nState;
        player.m_quests.Add(pZared);
    }

    // Places an entry straight into one effect list, with a fixed duration of 9. The list number
    // goes into the entry as well as choosing the list, and the two must agree, because the
    // entry's own number is what ends up in the record.
    static CPlayerEffect* GiveEffect(CPlayer& player, int8_t nSourceKind, const void* pSource, int nList,
                                     int nMagnitude, const char* pText = nullptr)
    {
        CPlayerEffect* pEffect = new CPlayerEffect;
        pEffect->m_nSourceKind = nSourceKind;
        pEffect->m_pSource = pSource;
        pEffect->m_nList = static_cast<uint8_t>(nList);
        pEffect->m_nMagnitude = static_cast<int16_t>(nMagnitude);
        pEffect->m_nDuration = 9;
        // A key of 4 for the skill list gives the round trip a nonzero value to find again; the
        // other lists get 0.
        pEffect->m_nKey = nList == kEffectListFortifySkill ? 4 : 0;
        pEffect->SetText(pText);
        player.GetEffectList(nList)->Add(pEffect);
        return pEffect;
    }

    // Returns a copy of the written bytes, since the serializer and its buffer end with this call.
    Bytes Save(CPlayer& player, int nVersion = 124)
    {
        CSerializer ser(&m_game);
        // 64 is a starting size and no limit: the version 124 record in the layout test is already
        // longer than 69 bytes.
        ser.CreateForWrite(64);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // so cannot stand in a function that returns Bytes. After a failed save the caller still
        // receives whatever was written.
        EXPECT_TRUE(player.Save(&ser, nVersion, &m_saveManager));
        return Bytes(ser.GetData(), ser.GetData() + ser.GetSize());
    }

    // Callers may pass Save's result directly: the temporary bound to the const reference lives
    // until the whole call has finished. The version must match the one used for saving, as it
    // decides which fields are expected.
    bool Load(CPlayer& player, const Bytes& record, int nVersion = 124)
    {
        CSerializer ser(&m_game);
        ser.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
        return player.Load(&ser, nVersion, &m_saveManager);
    }

    // The reference tables written and read back, so that indexes resolve against the game's records as
    // they are now.
    void RereadRefTables()
    {
        // Call this after the save and after removing records from the game. A failed ASSERT in
        // here leaves this helper but not the calling test, which would then carry on with
        // incomplete tables.
        CSerializer out(&m_game);
        out.CreateForWrite(64);
        ASSERT_TRUE(m_saveManager.WriteRefTables(&out, 124));
        const Bytes tables(out.GetData(), out.GetData() + out.GetSize());
        // The old tables are emptied between writing and reading, so what Load uses afterwards
        // comes from the reread bytes and not from entries left over from the save.
        m_saveManager.ClearRefTables();
        CSerializer in(&m_game);
        in.AttachForRead(tables.data(), static_cast<uint32_t>(tables.size()));
        ASSERT_TRUE(m_saveManager.ReadRefTables(&in, 124));
    }

    // Gives each quest as "id:state" in list order, for example "mine_a:1", so one comparison
    // covers the count, the order and the states.
    std::vector<std::string> QuestIds(const CPlayer& player)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < player.m_quests.GetCount(); ++i)
            ids.push_back(player.m_quests.GetAt(i)->GetName() + std::string(":") +
                          std::to_string(player.m_quests.GetAt(i)->m_nState));
        return ids;
    }

    // Save and Load must use the same instance, as the indexes in a record have meaning only with
    // the tables collected while it was written.
    CSaveManager m_saveManager;
};

TEST_F(PlayerRecord, BeginsWithTagsFlagsTotalXpAndTheName)
{
    m_player.m_bWorldTravel = 1;
    m_player.m_bVerified = 1;
    // Four different bytes make the order visible: the value is stored low byte first, as 4, 3, 2,
    // 1.
    m_player.m_nTotalXp = 0x01020304;
    const Bytes record = Save(m_player);
    // Stops the test on a short record, since the range taken below would otherwise run past its
    // end.
    ASSERT_GE(record.size(), 12u);
    // Two tag bytes, two flags, four bytes of total xp and the name with its terminator add up to
    // 12.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 12),
              (Bytes{50, 89, 1, 1, 4, 3, 2, 1, 'A', 'n', 'n', 0}));
}

// Older records: the flags from 123, the total xp from 124, the potions count from 115, attribute and
// skill values as u16 from 116 and hp and mana each with a dropped u16 below 87.
TEST_F(PlayerRecord, OlderVersionsPlaceTheFieldsByTheirGates)
{
    struct Case
    {
        int version;
        // Offset of the name: 2 tag bytes, plus 2 flags from version 123, plus 4 bytes of xp from
        // 124, hence 2, 4 and 8.
        size_t nameAt;
        // Offset of the byte 90 that comes right before the attribute values. It moves with each
        // field added or widened ahead of it.
        size_t attributesTagAt;
        bool flagsKept;
    };
    m_player.m_bWorldTravel = 1;
    m_player.m_bVerified = 1;
    m_player.m_nTotalXp = 5000;
    m_player.m_nPermanentPotions = 1;
    for (int i = 1; i <= 5; ++i)
        m_player.m_attributeBase[i] = static_cast<uint16_t>(20 + i);
    m_player.m_nAttributePoints = 3;
    m_player.m_skillBase[20] = 44;
    // 300 does not fit in one byte, so its return in each version shows that the use counts are
    // wide even where the skill values are narrow. The attribute and skill values above stay below
    // 256 and survive the one-byte form.
    m_player.m_skillUses[20] = 300;
    m_player.m_nHp = 77;
    m_player.m_nMana = 66;
    // The tag's offset follows the gates. From 124 to 123 it falls by 4 for the xp. From 123 to
    // 122 it falls by 4 while the name moves by 2, so two more bytes behind the name belong to
    // version 123 as well. From 115 to 114 it falls by 1 for the potions count, and at 86 it rises
    // by 4 for the two dropped u16 values. 116 and 115 agree because the widened values come after
    // the tag.
    for (const Case& c :
         {Case{124, 8, 57, true}, Case{123, 4, 53, true}, Case{122, 2, 49, false}, Case{116, 2, 49, false},
          Case{115, 2, 49, false}, Case{114, 2, 48, false}, Case{86, 2, 52, false}})
    {
        const Bytes record = Save(m_player, c.version);
        // Covers the reads below, which reach at most 8 bytes past the tag's offset.
        ASSERT_GT(record.size(), c.attributesTagAt + 12) << c.version;
        // Reads up to the terminator inside the record, so a misplaced name shows up as a
        // different string.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[c.nameAt])), "Ann") << c.version;
        EXPECT_EQ(record[c.attributesTagAt], 90) << c.version;
        if (c.version >= 116)
        {
            // Two bytes per value, low byte first: 21, 22 and the low half of 23.
            EXPECT_EQ(Bytes(record.begin() + c.attributesTagAt + 1, record.begin() + c.attributesTagAt + 6),
                      (Bytes{21, 0, 22, 0, 23}))
                << c.version;
        }
        else
        {
            // Five one-byte attributes are followed by the attribute points, 3, which take two
            // bytes in this version too.
            EXPECT_EQ(Bytes(record.begin() + c.attributesTagAt + 1, record.begin() + c.attributesTagAt + 8),
                      (Bytes{21, 22, 23, 24, 25, 3, 0}))
                << c.version;
        }
        if (c.version < 87)
        {
            // With the name at 2 to 5, hp starts at 10. Each of the two values fills four bytes,
            // its own u16 and then a zero u16 that loading discards.
            EXPECT_EQ(Bytes(record.begin() + 10, record.begin() + 18), (Bytes{77, 0, 0, 0, 66, 0, 0, 0}));
        }

        CPlayer loaded;
        loaded.Init(&m_game);
        // These presets reveal what Load does with fields the version lacks: a missing total xp
        // leaves the 123 in place, while missing flags are reset to 0.
        loaded.m_nTotalXp = 123;
        loaded.m_bWorldTravel = 1;
        loaded.m_bVerified = 1;
        ASSERT_TRUE(Load(loaded, record, c.version)) << c.version;
        EXPECT_STREQ(loaded.GetName(), "Ann") << c.version;
        EXPECT_EQ(loaded.m_bWorldTravel, c.flagsKept ? 1 : 0) << c.version;
        EXPECT_EQ(loaded.m_bVerified, c.flagsKept ? 1 : 0) << c.version;
        EXPECT_EQ(loaded.m_nTotalXp, c.version >= 124 ? 5000 : 123) << c.version;
        // Below 115 the count is not in the record, and the fresh player stays at 0.
        EXPECT_EQ(loaded.m_nPermanentPotions, c.version >= 115 ? 1 : 0) << c.version;
        EXPECT_EQ(loaded.m_attributeBase[5], 25) << c.version;
        EXPECT_EQ(loaded.m_skillBase[20], 44) << c.version;
        EXPECT_EQ(loaded.m_skillUses[20], 300) << c.version;
        EXPECT_EQ(loaded.m_nHp, 77) << c.version;
        EXPECT_EQ(loaded.m_nMana, 66) << c.version;
    }
}

// Fills the player with distinct values, saves, loads into a second player and compares field by
// field. Pointers to types, spells, abilities and diseases must come back as the very same game
// records, while items and marks are the loaded player's own objects.
TEST_F(PlayerRecord, RoundTripKeepsFieldsListsAndTimedEffects)
{
    CItemType* pSword = AddItemType("mine_sword");
    CItemType* pPotion = AddItemType("mine_potion");
    AddItemType("mine_book");
    CSpell* pBolt = AddSpell("mine_bolt");
    CSpell* pWard = AddSpell("mine_ward");
    AddZared("mine_quest");
    CAbility* pAbility = new CAbility;
    pAbility->GetId().SetName("mine_sight");
    m_game.m_abilities.Add(pAbility);
    CDisease* pDisease = new CDisease;
    pDisease->GetId().SetName("mine_fever");
    m_game.m_diseases.Add(pDisease);

    m_player.m_nTotalXp = 2500;
    m_player.m_nXp = 2400;
    m_player.m_nLevel = 5;
    m_player.m_nNextThreshold = 4000;
    m_player.m_nGold = 1234;
    m_player.m_nFame = -7;
    m_player.m_nCrime = 12;
    m_player.m_nRace = 3;
    m_player.m_nGender = 0;
    m_player.m_skillAllowance[7] = 2;
    m_player.m_primarySkills[0] = 9;
    m_player.GetSpellList(3)->Add(pBolt);
    m_player.GetSpellList(7)->Add(pWard);
    GiveZared(m_player, "mine_quest", kZaredSolved);
    // The potion goes in first, so it is item 0 and the sword is item 1, which the equipment link
    // below relies on.
    for (CItemType* pType : {pPotion, pSword})
    {
        CItem* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = 50;
        m_player.m_backpack.AddItem(pItem);
    }
    // An equipment slot points at an item that stays in the backpack; it does not hold a separate
    // one.
    m_player.m_pEquipment[kSlotMainHand] = m_player.m_backpack.GetItem(1);
    m_player.m_abilities.Add(pAbility);
    m_player.m_diseases.Add(pDisease);
    // The list holds plain character pointers, so it is given a heap copy instead of the literal.
    m_player.m_booksRead.Add(StrDup("mine_book"));
    CMarkedPosition* pMark = new CMarkedPosition;
    pMark->m_worldId.Assign("mine");
    pMark->m_mapId.Assign("mine_cave");
    pMark->m_mapName.Assign("Cave");
    pMark->m_nX = 4;
    pMark->m_nY = 5;
    pMark->m_nFacing = 2;
    m_player.m_markedPositions.Add(pMark);
    // Five kinds of source, one entry each. Those from a spell, an item and the "other" kind are
    // stored with the record; those from equipment and abilities are lasting and are left out.
    GiveEffect(m_player, kEffectSourceSpell, pWard, kEffectListResistSpell, 30, "mine_bolt");
    GiveEffect(m_player, kEffectSourceItem, pPotion, kEffectListFortifySkill, 5);
    GiveEffect(m_player, kEffectSourceOther, nullptr, kEffectListPoison, 3);
    GiveEffect(m_player, kEffectSourceEquipment, pSword, kEffectListFortifyHp, 10);
    GiveEffect(m_player, kEffectSourceAbility, pAbility, kEffectListFeather, 1);
    const Bytes record = Save(m_player);

    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, record));
    EXPECT_STREQ(loaded.GetName(), "Ann");
    EXPECT_STREQ(loaded.m_face.GetString(), "f");
    EXPECT_EQ(loaded.m_nTotalXp, 2500);
    EXPECT_EQ(loaded.m_nXp, 2400);
    EXPECT_EQ(loaded.m_nLevel, 5);
    EXPECT_EQ(loaded.m_nNextThreshold, 4000);
    EXPECT_EQ(loaded.m_nGold, 1234u);
    EXPECT_EQ(loaded.m_nFame, -7);
    EXPECT_EQ(loaded.m_nCrime, 12u);
    EXPECT_EQ(loaded.m_nRace, 3);
    EXPECT_EQ(loaded.m_nGender, 0);
    EXPECT_EQ(loaded.m_skillAllowance[7], 2);
    EXPECT_EQ(loaded.m_primarySkills[0], 9);
    EXPECT_EQ(loaded.m_nHp, m_player.m_nHp);
    ASSERT_EQ(loaded.GetSpellList(3)->GetCount(), 1);
    // Compared by address: the stored index has to lead back to the game's spell, not to a copy of
    // it.
    EXPECT_EQ(loaded.GetSpellList(3)->GetAt(0), pBolt);
    ASSERT_EQ(loaded.GetSpellList(7)->GetCount(), 1);
    EXPECT_EQ(loaded.GetSpellList(7)->GetAt(0), pWard);
    // The state after the colon is kZaredSolved, which is 1.
    EXPECT_EQ(QuestIds(loaded), std::vector<std::string>{"mine_quest:1"});
    ASSERT_EQ(loaded.m_backpack.GetItemCount(), 2);
    EXPECT_EQ(loaded.m_backpack.GetItem(0)->m_pType, pPotion);
    // The slot has to point into the loaded player's own backpack. A link to the saved player's
    // sword would have the right type and still be wrong.
    EXPECT_EQ(loaded.m_pEquipment[kSlotMainHand], loaded.m_backpack.GetItem(1));
    EXPECT_EQ(loaded.m_pEquipment[kSlotOffHand], nullptr);
    ASSERT_EQ(loaded.m_abilities.GetCount(), 1);
    EXPECT_EQ(loaded.m_abilities.GetAt(0), pAbility);
    ASSERT_EQ(loaded.m_diseases.GetCount(), 1);
    EXPECT_EQ(loaded.m_diseases.GetAt(0), pDisease);
    ASSERT_EQ(loaded.m_booksRead.GetCount(), 1);
    EXPECT_STREQ(loaded.m_booksRead.GetAt(0), "mine_book");
    ASSERT_EQ(loaded.m_markedPositions.GetCount(), 1);
    const CMarkedPosition& mark = *loaded.m_markedPositions.GetAt(0);
    EXPECT_STREQ(mark.m_worldId.GetString(), "mine");
    // The world name was not assigned above, and an unset one reads back as "-".
    EXPECT_STREQ(mark.m_worldName.GetString(), "-");
    EXPECT_STREQ(mark.m_mapName.GetString(), "Cave");
    // Packs three small numbers into one check: 4 + 10 * 5 + 100 * 2 = 254. Each stays below 10,
    // so a swapped pair changes the sum.
    EXPECT_EQ(mark.m_nX + 10 * mark.m_nY + 100 * mark.m_nFacing, 254);

    ASSERT_EQ(loaded.GetEffectList(kEffectListResistSpell)->GetCount(), 1);
    const CPlayerEffect& spellEffect = *loaded.GetEffectList(kEffectListResistSpell)->GetAt(0);
    EXPECT_EQ(spellEffect.m_pSource, pWard);
    EXPECT_EQ(spellEffect.m_nSourceKind, kEffectSourceSpell);
    EXPECT_STREQ(spellEffect.GetText(), "mine_bolt");
    EXPECT_EQ(spellEffect.m_nMagnitude, 30);
    EXPECT_EQ(spellEffect.m_nDuration, 9);
    ASSERT_EQ(loaded.GetEffectList(kEffectListFortifySkill)->GetCount(), 1);
    EXPECT_EQ(loaded.GetEffectList(kEffectListFortifySkill)->GetAt(0)->m_pSource, pPotion);
    EXPECT_EQ(loaded.GetEffectList(kEffectListFortifySkill)->GetAt(0)->m_nKey, 4);
    ASSERT_EQ(loaded.GetEffectList(kEffectListPoison)->GetCount(), 1);
    // An effect without a source record is kept with a null source. That differs from one whose
    // record has since vanished, which is dropped.
    EXPECT_EQ(loaded.GetEffectList(kEffectListPoison)->GetAt(0)->m_pSource, nullptr);
    // Lasting entries are rebuilt from their sources, which give none here.
    EXPECT_EQ(loaded.GetEffectList(kEffectListFortifyHp)->GetCount(), 0);
    EXPECT_EQ(loaded.GetEffectList(kEffectListFeather)->GetCount(), 0);

    // Saving the loaded player must give identical bytes, which also covers fields not compared
    // above. It holds although the two lasting entries are absent now, because the first record
    // did not contain them either.
    EXPECT_EQ(Save(loaded), record);
}

// A load into a running game replaces the lists instead of adding to them.
TEST_F(PlayerRecord, LoadingTwiceGivesNoDuplicates)
{
    CItemType* pPotion = AddItemType("mine_potion");
    AddZared("mine_quest");
    GiveZared(m_player, "mine_quest", kZaredOpen);
    CItem* pItem = new CItem;
    pItem->m_pType = pPotion;
    m_player.m_backpack.AddItem(pItem);
    m_player.m_booksRead.Add(StrDup("mine_potion"));
    GiveEffect(m_player, kEffectSourceOther, nullptr, kEffectListPoison, 3);
    m_player.m_markedPositions.Add(new CMarkedPosition);
    const Bytes record = Save(m_player);

    // m_player still holds everything it saved, so even the first load meets filled lists and has
    // to clear them; the second repeats this on lists that Load itself built.
    ASSERT_TRUE(Load(m_player, record));
    ASSERT_TRUE(Load(m_player, record));
    EXPECT_EQ(m_player.m_quests.GetCount(), 1);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 1);
    EXPECT_EQ(m_player.m_booksRead.GetCount(), 1);
    EXPECT_EQ(m_player.GetEffectList(kEffectListPoison)->GetCount(), 1);
    EXPECT_EQ(m_player.m_markedPositions.GetCount(), 1);
}

// The first entry for an id wins, whatever its state: the later open entries for mine_a and mine_b
// do not replace solved and failed.
TEST_F(PlayerRecord, RepeatedAndUnknownZaredsAreDropped)
{
    AddZared("mine_a");
    AddZared("mine_b");
    AddZared("mine_gone");
    GiveZared(m_player, "mine_a", kZaredSolved);
    GiveZared(m_player, "mine_b", kZaredFailed);
    GiveZared(m_player, "mine_a", kZaredOpen);
    GiveZared(m_player, "mine_gone", kZaredOpen);
    GiveZared(m_player, "mine_b", kZaredOpen);
    const Bytes record = Save(m_player);
    // Removed after the save, so the record still names it. No reread of the reference tables is
    // needed here, unlike for spells and item types: Load notices the missing quest by itself.
    m_game.m_quests.Remove(m_game.m_quests.FindById("mine_gone"));

    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, record));
    EXPECT_EQ(QuestIds(loaded), (std::vector<std::string>{"mine_a:1", "mine_b:2"}));
}

// Both slots are stored with the same item, and loading links the main hand and leaves the off
// hand empty, so one item cannot end up worn twice.
TEST_F(PlayerRecord, TwoSlotsNamingOneStackLinkOnlyTheFirst)
{
    CItemType* pType = AddItemType("mine_dagger");
    // Three items of one type remain three separate entries, so index 2 exists and cannot be
    // mistaken for a default of 0.
    for (int i = 0; i < 3; ++i)
    {
        CItem* pItem = new CItem;
        pItem->m_pType = pType;
        m_player.m_backpack.AddItem(pItem);
    }
    m_player.m_pEquipment[kSlotMainHand] = m_player.m_backpack.GetItem(2);
    m_player.m_pEquipment[kSlotOffHand] = m_player.m_backpack.GetItem(2);

    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, Save(m_player)));
    ASSERT_EQ(loaded.m_backpack.GetItemCount(), 3);
    EXPECT_EQ(loaded.m_pEquipment[kSlotMainHand], loaded.m_backpack.GetItem(2));
    EXPECT_EQ(loaded.m_pEquipment[kSlotOffHand], nullptr);
}

TEST_F(PlayerRecord, SpellsAndTimedEffectsWhoseRecordsAreGoneAreSkipped)
{
    CSpell* pKept = AddSpell("mine_kept");
    CSpell* pGone = AddSpell("mine_gone");
    CItemType* pKeptType = AddItemType("mine_kept");
    CItemType* pGoneType = AddItemType("mine_gone");
    // The entry that will vanish stands before the one that stays, here and in the mana effects.
    // Load must step over it fully and go on reading at the right place.
    m_player.GetSpellList(1)->Add(pGone);
    m_player.GetSpellList(1)->Add(pKept);
    GiveEffect(m_player, kEffectSourceItem, pGoneType, kEffectListFortifyMana, 1);
    GiveEffect(m_player, kEffectSourceItem, pKeptType, kEffectListFortifyMana, 2);
    GiveEffect(m_player, kEffectSourceSpell, pGone, kEffectListFortifyAc, 3);
    const Bytes record = Save(m_player);
    m_game.m_spells.Remove(pGone);
    m_game.m_ItemTypeTable.RemoveItemType(pGoneType);
    // Has to follow the removals. Only when the tables are read again do the indexes of the
    // removed spell and type stop resolving.
    RereadRefTables();

    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, record));
    ASSERT_EQ(loaded.GetSpellList(1)->GetCount(), 1);
    EXPECT_EQ(loaded.GetSpellList(1)->GetAt(0), pKept);
    ASSERT_EQ(loaded.GetEffectList(kEffectListFortifyMana)->GetCount(), 1);
    // Magnitude 2 identifies the survivor as the entry from mine_kept; the dropped one had 1.
    EXPECT_EQ(loaded.GetEffectList(kEffectListFortifyMana)->GetAt(0)->m_nMagnitude, 2);
    EXPECT_EQ(loaded.GetEffectList(kEffectListFortifyAc)->GetCount(), 0);
}

// The record keeps the 0, and it is loading that raises it to 1, so a loaded player does not start
// with no hp.
TEST_F(PlayerRecord, StoredZeroHpLoadsAsOne)
{
    m_player.m_nHp = 0;
    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, Save(m_player)));
    EXPECT_EQ(loaded.m_nHp, 1);
}

// Counters that a damaged save stores out of range load within it, so that play reads and changes them
// as it would any others.
TEST_F(PlayerRecord, CountersOutOfRangeLoadWithinTheirRanges)
{
    // Above the largest signed 32-bit value, 2147483647, so reading it as signed would turn it
    // negative and miss the upper limit. Loading brings it down to kPlayerMaxGold.
    m_player.m_nGold = 4000000000u;
    m_player.m_nXp = -50;
    m_player.m_nRestorableXp = -900;
    // Fits in 16 bits but lies far above the cap of 100. Negative fame is valid, as the round trip
    // with -7 shows, unlike negative xp, which becomes 0.
    m_player.m_nFame = 30000;
    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, Save(m_player)));
    EXPECT_EQ(loaded.GetGold(), kPlayerMaxGold);
    EXPECT_EQ(loaded.m_nXp, 0);
    EXPECT_EQ(loaded.m_nRestorableXp, 0);
    EXPECT_EQ(loaded.GetFame(), 100);

    // The script command must report the limited amount too, not the stored 4000000000. The caller
    // owns the result value and deletes it.
    CScriptValue* pResult = nullptr;
    loaded.ExecuteCommand(kCmdGetGold, nullptr, nullptr, nullptr, &pResult);
    ASSERT_NE(pResult, nullptr);
    EXPECT_STREQ(pResult->GetString(), "1000000000");
    delete pResult;
}

TEST_F(PlayerRecord, ChangedTotalXpClearsOnlyTheVerifiedFlag)
{
    m_player.m_bVerified = 1;
    m_player.m_bWorldTravel = 1;
    m_player.m_nTotalXp = 900;
    Bytes record = Save(m_player);
    CPlayer loaded;
    loaded.Init(&m_game);
    ASSERT_TRUE(Load(loaded, record));
    // The untouched record keeps the flag, so the loss further down comes from the changed byte
    // alone.
    EXPECT_EQ(loaded.m_bVerified, 1);

    // Byte 4 is the low byte of the total xp, behind two tags and two flags. 900 is 0x0384, so the
    // record now claims 0x03FF, or 1023. The load still succeeds and gives up just the verified
    // flag.
    record[4] = 0xFF;
    ASSERT_TRUE(Load(loaded, record));
    EXPECT_EQ(loaded.m_bVerified, 0);
    EXPECT_EQ(loaded.m_bWorldTravel, 1);
    EXPECT_STREQ(loaded.GetName(), "Ann");
}

// The player gets a quest, an item, a mark and an effect with text, so that the cuts below also
// fall inside these lists and not just among the plain fields.
TEST_F(PlayerRecord, ShortOrDamagedRecordsFail)
{
    CItemType* pPotion = AddItemType("mine_potion");
    AddZared("mine_quest");
    GiveZared(m_player, "mine_quest", kZaredOpen);
    CItem* pItem = new CItem;
    pItem->m_pType = pPotion;
    m_player.m_backpack.AddItem(pItem);
    m_player.m_markedPositions.Add(new CMarkedPosition);
    GiveEffect(m_player, kEffectSourceOther, nullptr, kEffectListPoison, 3, "venom");
    const Bytes record = Save(m_player);
    // Tries each proper prefix, from the empty record to one byte short. All must fail, so no
    // trailing part of a record is optional.
    for (size_t n = 0; n < record.size(); ++n)
    {
        CPlayer loaded;
        loaded.Init(&m_game);
        EXPECT_FALSE(Load(loaded, Bytes(record.begin(), record.begin() + n))) << n;
    }

    Bytes badTag = record;
    // Byte 1 is the second tag. A wrong one fails the load and also raises one debug halt, which
    // has to be accounted for here.
    badTag[1] = 'X';
    CPlayer loaded;
    loaded.Init(&m_game);
    EXPECT_FALSE(Load(loaded, badTag));
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong tag");

    // Numbers that index tables: an effect list, the level, the race and skill numbers.
    const std::vector<std::function<void(CPlayer&)>> damages = {
        [](CPlayer& player) { player.GetEffectList(kEffectListPoison)->GetAt(0)->m_nList = 30; },
        [](CPlayer& player) { player.m_nLevel = 100; },
        [](CPlayer& player) { player.m_nLevel = 0; },
        [](CPlayer& player) { player.m_nRace = 6; },
        [](CPlayer& player) { player.m_nRace = -1; },
        [](CPlayer& player) { player.m_primarySkills[2] = 21; },
        [](CPlayer& player) { player.m_otherSkills[13] = 200; },
    };
    // Each case starts from a good load and changes one field. Save writes the bad value without
    // complaint, and Load has to refuse it. Unlike gold or fame, these numbers are not pulled into
    // range, since a changed index would silently select another table entry.
    for (size_t i = 0; i < damages.size(); ++i)
    {
        CPlayer damaged;
        damaged.Init(&m_game);
        ASSERT_TRUE(Load(damaged, record));
        damages[i](damaged);
        EXPECT_FALSE(Load(loaded, Save(damaged))) << i;
    }
}

} // namespace
