/*
 * Checks a player's starting values, experience table and effect lists, and who owns what its
 * lists hold. Most tests use a bare CPlayer, and only the one for Init binds a game. Spell and
 * effect lists are numbered from 1, so loops over them start there and index 0 must give null. The
 * last test fills the lists, empties them and fills some again, so that both ClearLists and the
 * destructor have entries to release.
 */
#include "engine/game/Player.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/SpellTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Player, NewPlayerHasTheConstructorValues)
{
    CPlayer player;
    EXPECT_EQ(player.m_nLevel, 1);
    EXPECT_EQ(player.m_nNextThreshold, 400);
    EXPECT_EQ(player.m_nGold, 0u);
    EXPECT_EQ(player.m_nHp, 40);
    EXPECT_EQ(player.m_nMana, 40);
    EXPECT_EQ(player.m_nGender, 1);
    EXPECT_EQ(player.m_nRace, 0);
    EXPECT_STREQ(player.GetName(), "");
    EXPECT_TRUE(player.m_face.IsEmpty());
    // An exact comparison: a new player has this flag and no other until Init runs.
    EXPECT_EQ(player.m_nFlags, kObjectVisible);
    EXPECT_EQ(player.m_pGame, nullptr);
    for (int i = 1; i < kPlayerSpellSchoolCount; ++i)
        EXPECT_EQ(player.GetSpellList(i)->GetCount(), 0) << i;
    for (int i = 1; i < kPlayerEffectListCount; ++i)
        EXPECT_EQ(player.GetEffectList(i)->GetCount(), 0) << i;
}

TEST(Player, InitBindsTheGameAndMarksThePlayerEntity)
{
    CGame game;
    CPlayer player;
    player.Init(&game);
    EXPECT_EQ(player.m_pGame, &game);
    // 17 is 16 + 1, so exactly two flag bits are set once Init has run.
    EXPECT_EQ(player.m_nFlags, 17);
}

TEST(Player, ExperienceThresholds)
{
    struct Case
    {
        int level;
        int32_t want;
    };
    CPlayer player;
    // Level 2 needs 400, the same number a new level 1 player has as its next threshold. The table
    // and the getter are both read, so they must agree for these levels.
    for (const Case& c :
         {Case{0, 0}, Case{1, 0}, Case{2, 400}, Case{10, 25000}, Case{29, 3630000}, Case{30, 4130000},
          Case{31, 4570000}, Case{32, 5150000}, Case{40, 11230000}, Case{50, 23150000}, Case{99, 215990000}})
    {
        EXPECT_EQ(player.m_thresholds[c.level], c.want) << c.level;
        EXPECT_EQ(player.GetThreshold(c.level), c.want) << c.level;
    }
    // Equal neighbours are allowed because levels 0 and 1 both stand at 0; a threshold must just
    // not fall below the one before it.
    for (int i = 1; i < kXpThresholdCount; ++i)
        EXPECT_GE(player.m_thresholds[i], player.m_thresholds[i - 1]) << i;
    // Levels outside the table give 0 instead of reading past its ends: 99 still has a threshold,
    // 100 has none.
    EXPECT_EQ(player.GetThreshold(-1), 0);
    EXPECT_EQ(player.GetThreshold(100), 0);
}

TEST(Player, EffectKindsGoToTheirNamedLists)
{
    struct Case
    {
        int kind;
        int list;
        const char* name;
    };
    CPlayer player;
    // List numbers do not follow the order of the kinds: kind 5 goes to list 3, and kinds 28, 27,
    // 26 and 25 go to lists 21 to 24 in falling order.
    for (const Case& c :
         {Case{1, 1, "Fortify skill"},   Case{2, 2, "Fortify attribute"}, Case{5, 3, "Fortify hp"},
          Case{8, 4, "Fortify unholy"},  Case{10, 5, "Fortify mana"},     Case{11, 6, "Fortify ac"},
          Case{15, 7, "Resist poison"},  Case{16, 8, "Resist paralysis"}, Case{17, 9, "Resist disease"},
          Case{20, 10, "Feather"},       Case{22, 11, "Resist magic"},    Case{33, 12, "Resist diseases"},
          Case{34, 13, "Resist spell"},  Case{35, 14, "Fortify spell"},   Case{36, 15, "Fortify magic"},
          Case{38, 16, "Fortify melee"}, Case{39, 17, "Magic immunity"},  Case{42, 18, "Detect secrets"},
          Case{57, 19, "Alcoholic"},     Case{58, 20, "Fortify outfit"},  Case{28, 21, "Paralysis"},
          Case{27, 22, "Curse"},         Case{26, 23, "Poison"},          Case{25, 24, "Damage"}})
    {
        EXPECT_EQ(player.GetEffectListOfKind(c.kind), c.list) << c.kind;
        EXPECT_STREQ(player.GetEffectListName(c.list), c.name) << c.list;
    }
    // Counts the kinds that have a list at all. The table above accounts for 24, so a further kind
    // given a list would make the total 25 and fail here.
    int nLasting = 0;
    for (int nKind = 0; nKind < kPlayerEffectKindCount; ++nKind)
        nLasting += player.GetEffectListOfKind(nKind) != kEffectListNone ? 1 : 0;
    EXPECT_EQ(nLasting, 24);
    // Gaps between the listed kinds, and numbers beyond them such as -1 and 255, must answer with
    // no list.
    for (int nKind : {0, 3, 4, 9, 19, 23, 24, 29, 31, 52, 56, -1, 59, 255})
        EXPECT_EQ(player.GetEffectListOfKind(nKind), kEffectListNone) << nKind;
    // 0 and 25 lie just outside lists 1 to 24. The name lookup answers with an empty string, which
    // can be printed as it is, while the list lookup answers with null, which callers have to
    // check.
    EXPECT_STREQ(player.GetEffectListName(0), "");
    EXPECT_STREQ(player.GetEffectListName(25), "");
    EXPECT_EQ(player.GetEffectList(0), nullptr);
    EXPECT_EQ(player.GetEffectList(25), nullptr);
    EXPECT_EQ(player.GetSpellList(0), nullptr);
    EXPECT_EQ(player.GetSpellList(8), nullptr);
}

// Null and the empty string count as the same text, whether they are passed in or stored.
TEST(Player, EffectTextsCompareWithNoneAsEmpty)
{
    CPlayerEffect effect;
    EXPECT_TRUE(effect.TextEquals(nullptr));
    EXPECT_TRUE(effect.TextEquals(""));
    EXPECT_FALSE(effect.TextEquals("base_fever"));
    effect.SetText("base_fever");
    EXPECT_TRUE(effect.TextEquals("base_fever"));
    EXPECT_FALSE(effect.TextEquals("base_chill"));
    EXPECT_FALSE(effect.TextEquals(nullptr));
    // Setting an empty text also clears the earlier one, and GetText then gives null, not "".
    effect.SetText("");
    EXPECT_EQ(effect.GetText(), nullptr);
}

TEST(Player, NewEntriesHaveTheirDefaults)
{
    CMarkedPosition mark;
    EXPECT_TRUE(mark.m_worldId.IsEmpty());
    EXPECT_STREQ(mark.m_worldName.GetString(), "-");
    EXPECT_TRUE(mark.m_mapId.IsEmpty());
    EXPECT_TRUE(mark.m_mapName.IsEmpty());
    EXPECT_EQ(mark.m_nX + mark.m_nY + mark.m_nFacing, 0);

    CPlayerZared zared;
    EXPECT_TRUE(zared.IsEmpty());
    EXPECT_EQ(zared.m_nState, kZaredOpen);
}

// The world's records that the player's lists refer to stay alive when the lists are emptied; the
// player's own entries are deleted (the sanitizer build reports leaks and double deletes).
TEST(Player, ClearListsEmptiesEveryListAndKeepsTheWorldsRecords)
{
    // These live on the stack outside the player's scope. A player that deleted them would free
    // memory that was never allocated with new.
    CSpell spell;
    CAbility ability;
    CDisease disease;
    {
        CPlayer player;
        for (int nSchool = 1; nSchool < kPlayerSpellSchoolCount; ++nSchool)
            player.GetSpellList(nSchool)->Add(&spell);
        player.m_quests.Add(new CPlayerZared);
        CItem* pItem = new CItem;
        player.m_backpack.AddItem(pItem);
        // The slot repeats the backpack's pointer. The item must be deleted once, and the slot
        // reset to null so that it does not point at a deleted item.
        player.m_pEquipment[kSlotMainHand] = pItem;
        player.m_abilities.Add(&ability);
        player.m_diseases.Add(&disease);
        // The list gets its own heap copy, because a string literal could not be freed along with
        // the entries.
        player.m_booksRead.Add(StrDup("base_book"));
        player.m_markedPositions.Add(new CMarkedPosition);
        for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        {
            CPlayerEffect* pEffect = new CPlayerEffect;
            pEffect->SetText("text");
            player.GetEffectList(nList)->Add(pEffect);
        }

        player.ClearLists();

        for (int nSchool = 1; nSchool < kPlayerSpellSchoolCount; ++nSchool)
            EXPECT_EQ(player.GetSpellList(nSchool)->GetCount(), 0) << nSchool;
        EXPECT_EQ(player.m_quests.GetCount(), 0);
        EXPECT_EQ(player.m_backpack.GetItemCount(), 0);
        for (CItem* pSlot : player.m_pEquipment)
            EXPECT_EQ(pSlot, nullptr);
        EXPECT_EQ(player.m_abilities.GetCount(), 0);
        EXPECT_EQ(player.m_diseases.GetCount(), 0);
        EXPECT_EQ(player.m_booksRead.GetCount(), 0);
        EXPECT_EQ(player.m_markedPositions.GetCount(), 0);
        for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
            EXPECT_EQ(player.GetEffectList(nList)->GetCount(), 0) << nList;

        // Filled again, the lists go with the player.
        player.GetSpellList(3)->Add(&spell);
        player.m_abilities.Add(&ability);
        player.m_diseases.Add(&disease);
        // The player is destroyed at the end of this scope without another ClearLists, so its
        // destructor has to delete this entry and leave the three records alone.
        player.m_quests.Add(new CPlayerZared);
    }
}

} // namespace
