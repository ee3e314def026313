/*
 * Drives the player through blows, item wear, poison, disease, used items and spells, and compares
 * hit points, effect entries and what a recording screen was told with exact numbers. A typical
 * test registers a monster, item or spell in the game, picks a random seed, makes one call on the
 * player and reads the results back. SeedFor takes a predicate that replays the rolls of the
 * coming call, so its bounds and their order have to match what the player draws, and it has to
 * run right before that call. The player, the screen's lists and the monster live as long as one
 * test, so loops over cases reset whatever the next case reads.
 */
#include "tests/game/PlayerRulesFixture.h"

#include "engine/base/GameString.h"
#include "engine/screens/CreatureTurn.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/RaceTable.h"
#include "tests/support/DebugHalts.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace
{
constexpr int kRaceHuman = 2;
constexpr int kSchoolUndead = 5;
// The screen keeps game time in minutes: hour 23 is set as 23 * 60 = 1380.
constexpr int kHour = 60;

// A monster whose blows deal a fixed damage, on a map of the game.
class PlayerHits : public player_rules_testing::PlayerRulesTest
{
protected:
    PlayerHits()
    {
        m_map.SetGame(&m_game);
        // The last argument makes this a surface map; the cave in the ranged test is created with
        // false.
        m_map.Create("test_map", "Map", true);
    }

    // Gives m_monster a newly registered type whose blows do exactly nDamage and resets its hit
    // points. Types from earlier calls stay in the table, so a loop may call this once per case.
    CMonsterType* AddMonster(int nDamage, std::initializer_list<CEffect*> effects = {})
    {
        CMonsterType* pType = new CMonsterType;
        // The counter keeps ids distinct within a test: test_beast1, test_beast2 and so on.
        const std::string id = "test_beast" + std::to_string(++m_nMonsterTypes);
        pType->GetId().SetName(id.c_str());
        pType->SetOwner(&m_game);
        // With minimum and maximum equal, the damage roll has a single outcome. It is still drawn,
        // which is why the predicates below begin with r.Random(1).
        pType->m_nStats[kStatMinDamage] = static_cast<uint16_t>(nDamage);
        pType->m_nStats[kStatMaxDamage] = static_cast<uint16_t>(nDamage);
        pType->m_nStats[kStatHitPoints] = 50;
        for (CEffect* pEffect : effects)
            pType->AddEffect(pEffect);
        m_game.m_MonsterTypeTable.AddMonsterType(pType);
        m_monster.m_pType = pType;
        // 10 of 50 leaves room to gain, so hit points drained from the player show up on the
        // monster.
        m_monster.m_nHp = 10;
        return pType;
    }

    // The player's attributes at 1: every resistance 0.
    void MakeDefenceless()
    {
        // Attributes are numbered from 1; slot 0 is left alone.
        for (int i = 1; i < kPlayerAttributeSlots; ++i)
            Player().m_attributeBase[i] = 1;
    }

    CMapArea m_map;
    // One instance serves the whole test. AddMonster swaps its type, and the melee test hands its
    // address to a creature turn.
    CMonsterInstance m_monster;
    int m_nMonsterTypes = 0;
};

// A blow of 40 is halved to 20 at night. Full rain takes 2 more, giving 38 by day and 18 at night.
// In the cave neither counts and all 40 arrive.
TEST_F(PlayerHits, RangedBlowsOnTheSurfaceAreWeakerAtNightAndInRain)
{
    struct Case
    {
        bool bSurface;
        uint32_t nHour;
        int nRain;
        int nWant;
    };
    const Case cases[] = {{true, 23, 100, 18}, {true, 12, 100, 38}, {true, 23, 0, 20}, {false, 23, 100, 40}};
    AddMonster(40);
    CMapArea cave;
    cave.SetGame(&m_game);
    cave.Create("test_cave", "Cave", false);
    for (const Case& c : cases)
    {
        Player().m_nHp = 80;
        m_pScreen->m_hits.clear();
        // TakeMonsterHit gets m_map in all four cases. Only the map the screen is viewing differs,
        // so that one decides whether night and rain matter.
        m_pScreen->m_pViewMap = c.bSurface ? &m_map : &cave;
        m_pScreen->m_gameMinutes = c.nHour * kHour;
        m_pScreen->m_nWeatherRain = c.nRain;
        // The last argument 1 makes the blow a ranged one. Its side reaches the screen unchanged,
        // 1 as 1, whereas a melee blow is turned round.
        Player().TakeMonsterHit(&m_map, &m_monster, 1, 1);
        EXPECT_EQ(Player().m_nHp, 80 - c.nWant) << c.nHour << " " << c.nRain;
        EXPECT_THAT(m_pScreen->m_hits, ElementsAre(Pair(c.nWant, 1)));
    }
}

TEST_F(PlayerHits, AMeleeBlowComesFromTheOppositeSideOrEndsTheMonstersTurn)
{
    AddMonster(5);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        m_pScreen->m_hits.clear();
        Player().TakeMonsterHit(&m_map, &m_monster, nSide, 0);
        // The reported side is the one across: 0 gives 2, 1 gives 3, 2 gives 0 and 3 gives 1.
        EXPECT_THAT(m_pScreen->m_hits, ElementsAre(Pair(5, (nSide + 2) % 4))) << nSide;
    }
    // Side -1: the side of the monster's turn, which the blow ends; -1 when it has no turn.
    CCreatureTurn* pTurn = new CCreatureTurn;
    pTurn->m_monster = &m_monster;
    pTurn->m_side = 3;
    m_pScreen->m_creatureTurns.Add(pTurn);
    // The same blow twice. The first finds the turn, reports its side 3 as it stands, not the
    // opposite 1, and takes the turn off the list; the second finds no turn and reports -1. The
    // two expected values therefore depend on this order.
    for (int nWant : {3, -1})
    {
        m_pScreen->m_hits.clear();
        Player().TakeMonsterHit(&m_map, &m_monster, -1, 0);
        EXPECT_THAT(m_pScreen->m_hits, ElementsAre(Pair(5, nWant)));
        EXPECT_EQ(m_pScreen->m_creatureTurns.GetCount(), 0);
    }
}

// Armour class 50 stops a blow of 10. A roll above 50 then lets a little damage through, and a
// roll of 50 or less blocks the blow, which counts as a use of skill 1 if the screen has a shield
// animation.
TEST_F(PlayerHits, ABlowStoppedByArmourHurtsALittleHalfTheTimeOrIsBlocked)
{
    AddMonster(10);
    // Lends the screen an address for its shield animation; nothing is set on it here.
    CFpsItem shield;
    CPlayer& player = Player();
    player.m_nArmorClass = 50;

    SeedFor(
        [](CRandom& r)
        {
            // Three draws in the player's order: the damage, the half chance, and the small damage
            // out of 5. The last is held at 3, so the player goes from 80 to 77.
            r.Random(1);
            return r.Random(100) > 50 && r.Random(5) == 3;
        });
    player.TakeMonsterHit(&m_map, &m_monster, 1, 0);
    EXPECT_EQ(player.m_nHp, 77);
    // The reported side is 3, opposite to side 1, as for a melee blow that gets through.
    EXPECT_THAT(m_pScreen->m_hits, ElementsAre(Pair(3, 3)));

    // Without a shield animation the blow is simply over.
    SeedFor(
        [](CRandom& r)
        {
            r.Random(1);
            return r.Random(100) <= 50;
        });
    player.TakeMonsterHit(&m_map, &m_monster, 1, 0);
    EXPECT_EQ(player.m_skillUses[1], 0);

    // The rolls asked for are the same as for the blow before. The shield animation is the one
    // thing that changed, so the skill use counted below must come from it.
    m_pScreen->m_pShieldAnimation = &shield;
    SeedFor(
        [](CRandom& r)
        {
            r.Random(1);
            return r.Random(100) <= 50;
        });
    player.TakeMonsterHit(&m_map, &m_monster, 1, 0);
    EXPECT_EQ(player.m_nHp, 77);
    // Still the single entry of the first blow: a blocked blow reports no hit and costs no hit
    // points.
    EXPECT_EQ(m_pScreen->m_hits.size(), 1u);
    EXPECT_EQ(player.m_skillUses[1], 1);
    // This list is not cleared between the blows, so it covers all three of them.
    EXPECT_THAT(m_pScreen->m_shieldSides, ElementsAre(3, 3));
}

// The damage of the blow, not the effect's own 130, sets the strength of what is left behind.
// Poison has magnitude 1 after 7 damage and 2 after 25; a curse lasts 2 after 4 or 7 damage and 3
// after 12. Paralysis does not simply grow: 4 and 25 damage paralyse, 7 does not, although the
// same rolls are asked for.
TEST_F(PlayerHits, OnHitEffectsOfTheMonsterFollowTheBlowsDamage)
{
    struct Case
    {
        int nKind;
        int nDamage;
        int nList;
        int nWantMagnitude; // -1: no entry
        int nWantDuration;
    };
    const Case cases[] = {
        {kEffectPoison, 7, kEffectListPoison, 1, 0},      {kEffectPoison, 25, kEffectListPoison, 2, 0},
        {kEffectCurse, 7, kEffectListCurse, 0, 2},        {kEffectCurse, 4, kEffectListCurse, 0, 2},
        {kEffectCurse, 12, kEffectListCurse, 0, 3},       {kEffectParalyze, 7, kEffectListParalysis, -1, 0},
        {kEffectParalyze, 4, kEffectListParalysis, 0, 2}, {kEffectParalyze, 25, kEffectListParalysis, 0, 3},
    };
    // Without resistance nothing is taken off the magnitudes and durations in the table.
    MakeDefenceless();
    for (const Case& c : cases)
    {
        // Count below expects a single entry, so what the previous case left has to go first.
        Player().ClearEffects();
        Player().m_nHp = 80;
        AddMonster(c.nDamage, {MakeEffect(c.nKind, kEffectModeOnHit, 130)});
        SeedFor(
            [](CRandom& r)
            {
                r.Random(1);
                // The first roll is held under the effect's chance of 30, the second above a
                // resistance of 0, so the effect is neither missed nor resisted.
                return r.Random(100) < 30 && r.Random(100) > 0;
            });
        Player().TakeMonsterHit(&m_map, &m_monster, 0, 0);
        // -1 marks the missing entry because 0 is a real magnitude: curses and paralysis are
        // stored with it.
        if (c.nWantMagnitude < 0)
        {
            EXPECT_EQ(Count(c.nList), 0) << c.nKind << " " << c.nDamage;
            continue;
        }
        ASSERT_EQ(Count(c.nList), 1) << c.nKind << " " << c.nDamage;
        EXPECT_EQ(Entry(c.nList)->m_nMagnitude, c.nWantMagnitude) << c.nKind << " " << c.nDamage;
        EXPECT_EQ(Entry(c.nList)->m_nDuration, c.nWantDuration) << c.nKind << " " << c.nDamage;
        EXPECT_EQ(Entry(c.nList)->m_nSourceKind, kEffectSourceOther);
    }

    // A magnitude of 130 is a chance of 30.
    Player().ClearEffects();
    AddMonster(7, {MakeEffect(kEffectPoison, kEffectModeOnHit, 130)});
    SeedFor(
        [](CRandom& r)
        {
            r.Random(1);
            // 30 is the lowest roll that misses. The rolls 0 to 29 are the thirty that strike.
            return r.Random(100) == 30 && r.Random(100) > 0;
        });
    Player().TakeMonsterHit(&m_map, &m_monster, 0, 0);
    EXPECT_EQ(Count(kEffectListPoison), 0);
}

TEST_F(PlayerHits, ALevelDropStrikesAtTheChanceItsTextShows)
{
    struct Case
    {
        int nMagnitude;
        int nChance; // as the entry's text reads
    };
    // The chance is the magnitude less 100, held between 0 and 100: 120 gives 20, 250 would give
    // 150 and is cut to 100, and 100, 7 and -120 all give 0.
    const Case cases[] = {{120, 20}, {200, 100}, {250, 100}, {100, 0}, {7, 0}, {-120, 0}};
    MakeDefenceless();
    for (const Case& c : cases)
    {
        CEffect* pEffect = MakeEffect(kEffectLevelDrops, kEffectModeOnHit, c.nMagnitude);
        CGameString text;
        pEffect->GetText(&m_game, kUsageMonster, 0, &text, false, false);
        // The buffer may be null, and a std::string must not be built from a null pointer, hence
        // the fallback.
        EXPECT_EQ(std::string(text.GetBuffer() ? text.GetBuffer() : ""),
                  "Level drop at " + std::to_string(c.nChance) + "% chance");
        // Damage of 1 keeps the player alive without resetting hit points: the table leads to
        // seven blows in all, out of 80 hit points.
        AddMonster(1, {pEffect});
        // The chance roll just inside and just outside the chance.
        for (int nRoll : {c.nChance - 1, c.nChance})
        {
            // Random(100) cannot yield -1 or 100, so no seed would meet the predicate. A chance of
            // 0 is thus tried with roll 0 alone and a chance of 100 with roll 99 alone.
            if (nRoll < 0 || nRoll > 99)
                continue;
            // The loss of a level is read from the experience, so it goes back to 1000 before each
            // blow.
            Player().m_nXp = 1000;
            SeedFor(
                [nRoll](CRandom& r)
                {
                    r.Random(1);
                    return r.Random(100) == nRoll && r.Random(100) > 0;
                });
            Player().TakeMonsterHit(&m_map, &m_monster, 0, 0);
            EXPECT_EQ(Player().m_nXp < 1000, nRoll < c.nChance) << c.nMagnitude << " roll " << nRoll;
        }
    }
}

TEST_F(PlayerHits, DrainingHitPointsGivesThemToTheMonster)
{
    MakeDefenceless();
    AddMonster(20, {MakeEffect(kEffectDrainHp, kEffectModeOnHit, 200)});
    SeedFor(
        [](CRandom& r)
        {
            r.Random(1);
            // The effect's 200 is a chance of 100, so any value will do, but the roll must still
            // be drawn to keep the next one in step.
            r.Random(100);
            return r.Random(100) > 0;
        });
    Player().TakeMonsterHit(&m_map, &m_monster, 0, 0);
    // The blow takes 20 and the drain another 10. The monster gains those 10, going from 10 to 20.
    EXPECT_EQ(Player().m_nHp, 80 - 20 - 10);
    EXPECT_EQ(m_monster.m_nHp, 20);
}

// New items start at condition 1000 and each blow here takes 100, so the conditions count the
// blows an item has taken. The rolls are tried item by item: a failed roll for the first passes
// the blow on to the next.
TEST_F(PlayerHits, TheBlowWearsTheItemOnItsSide)
{
    CItemType* pShieldType = AddItemType("test_shield", "Shield", kItemCategoryHeavyArmor, 1);
    CItemType* pArmorType = AddItemType("test_mail", "Mail", kItemCategoryHeavyArmor, 3);
    CItemType* pCloakType = AddItemType("test_cloak", "Cloak", kItemCategoryLightArmor, 7);
    CItemType* pBootsType = AddItemType("test_boots", "Boots", kItemCategoryLightArmor, 6);
    CPlayer& player = Player();
    CItem* pShield = AddStack(pShieldType, kSlotOffHand);
    CItem* pBody = AddStack(pArmorType, kSlotBodyArmor);
    CItem* pBoots = AddStack(pBootsType, kSlotBoots);
    // Starts at neither 0 nor 1, so the checks show that DamageHitItem writes the flag.
    int bShield = -1;

    // From the front (the party faces north, the blow comes from the north) the shield comes first.
    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    player.DamageHitItem(100, 0, &bShield);
    EXPECT_EQ(bShield, 1);
    EXPECT_EQ(pShield->m_nCondition, 900);

    // The shield's roll fails at 50 or less; the body armour then takes the blow on a second roll
    // above 70.
    SeedFor([](CRandom& r) { return r.Random(100) <= 50 && r.Random(100) > 70; });
    player.DamageHitItem(100, 0, &bShield);
    EXPECT_EQ(bShield, 0);
    EXPECT_EQ(pBody->m_nCondition, 900);

    // A paralysed player holds no shield up.
    player.m_nParalysed = 1;
    // With the shield out of play its roll is not drawn either: the first roll is already the body
    // armour's.
    SeedFor([](CRandom& r) { return r.Random(100) > 70; });
    player.DamageHitItem(100, 0, &bShield);
    EXPECT_EQ(bShield, 0);
    EXPECT_EQ(pBody->m_nCondition, 800);
    player.m_nParalysed = 0;

    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    // Side -1, a blow from no particular side, goes to the boots on a roll above 50.
    player.DamageHitItem(100, -1, &bShield);
    EXPECT_EQ(pBoots->m_nCondition, 900);

    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    // A blow from the side passes the shield by, and the body armour takes it on the first roll,
    // above 50 instead of above 70.
    player.DamageHitItem(100, 1, &bShield);
    EXPECT_EQ(pBody->m_nCondition, 700);

    // Nothing on the side: any worn item may take it.
    player.m_pEquipment[kSlotOffHand] = nullptr;
    player.m_pEquipment[kSlotBodyArmor] = nullptr;
    player.m_pEquipment[kSlotBoots] = nullptr;
    CItem* pCloak = AddStack(pCloakType, kSlotCloak);
    // No seed is chosen: the cloak is the only worn item left, so it takes the blow whatever the
    // roll.
    player.DamageHitItem(100, 2, &bShield);
    EXPECT_EQ(pCloak->m_nCondition, 900);
    EXPECT_EQ(bShield, 0);
}

// Facings count anticlockwise in degrees while sides count clockwise, so the front is (4 - facing
// / 90) % 4: 90 gives 3, 180 gives 2 and 270 gives 1.
TEST_F(PlayerHits, TheShieldMeetsBlowsFromTheSideThePartyFacesInEveryFacing)
{
    CItemType* pShieldType = AddItemType("test_shield", "Shield", kItemCategoryHeavyArmor, 1);
    CPlayer& player = Player();
    AddStack(pShieldType, kSlotOffHand);
    // Facings in degrees (0 north, 90 west, 180 south, 270 east) and the side of the blows in front
    // (0 north, 1 east, 2 south, 3 west).
    const struct
    {
        int nFacing;
        int nFront;
    } cases[] = {{0, 0}, {90, 3}, {180, 2}, {270, 1}};
    for (const auto& c : cases)
    {
        m_pScreen->m_facing = c.nFacing;
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            int bShield = -1;
            // Chosen anew for each side, since every call uses up rolls. The roll would let the
            // shield take the blow, so a 0 in the flag is due to the side alone.
            SeedFor([](CRandom& r) { return r.Random(100) > 50; });
            // Damage of 1 keeps the shield far from breaking over the sixteen blows.
            player.DamageHitItem(1, nSide, &bShield);
            EXPECT_EQ(bShield, nSide == c.nFront ? 1 : 0) << "facing " << c.nFacing << ", side " << nSide;
        }
    }
}

// An item breaks before its condition reaches 0. The mail is still worn at 300 - 100 = 200 but
// comes off at 50, and so does the sword at 150 - 100 = 50.
TEST_F(PlayerHits, ABrokenItemIsTakenOffWithAMessage)
{
    CItemType* pArmorType = AddItemType("test_mail", "Mail", kItemCategoryHeavyArmor, 3);
    CItemType* pSwordType = AddItemType("test_sword", "Sword", kItemCategoryWeapon, 2);
    CPlayer& player = Player();
    CItem* pBody = AddStack(pArmorType, kSlotBodyArmor, 300);
    CItem* pSword = AddStack(pSwordType, kSlotMainHand, 150);

    player.DamageItem(pBody, 100);
    EXPECT_EQ(player.m_pEquipment[kSlotBodyArmor], pBody);
    player.DamageItem(pBody, 150);
    player.DamageWeapon(pSword, 100);
    EXPECT_EQ(player.m_pEquipment[kSlotBodyArmor], nullptr);
    EXPECT_EQ(player.m_pEquipment[kSlotMainHand], nullptr);
    // Broken items lose their slot but stay among the player's belongings.
    EXPECT_EQ(player.m_backpack.GetItemCount(), 2);
    ASSERT_EQ(m_pScreen->m_queued.size(), 2u);
    EXPECT_EQ(m_pScreen->m_queued[0].text, "Your Mail broke!");
    EXPECT_EQ(m_pScreen->m_queued[0].sound, "<null>");
    EXPECT_EQ(m_pScreen->m_queued[1].text, "Your Sword broke!.");
    EXPECT_GE(m_pScreen->m_nStatusRefreshes, 2);
}

// A light load costs the boots 1 point. Under the heavy anvil the loss depends on a roll, and a
// roll of 2 out of 0 to 2 costs 3 points, 999 to 996.
TEST_F(PlayerHits, BootsWearWithTheCarriedWeight)
{
    CItemType* pBootsType = AddItemType("test_boots", "Boots", kItemCategoryLightArmor, 6);
    pBootsType->m_nWeight = 100;
    CItem* pBoots = AddStack(pBootsType, kSlotBoots);
    Player().WearBoots();
    EXPECT_EQ(pBoots->m_nCondition, 999);

    CItemType* pAnvilType = AddItemType("test_anvil", "Anvil", 13, 0);
    pAnvilType->m_nWeight = 60000;
    // Given no slot, the anvil is carried and not worn, which is enough for its weight to count.
    AddStack(pAnvilType);
    SeedFor([](CRandom& r) { return r.Random(3) == 2; });
    Player().WearBoots();
    EXPECT_EQ(pBoots->m_nCondition, 996);
}

TEST_F(PlayerHits, PoisonAndDiseaseCostHitPointsEachStep)
{
    CPlayer& player = Player();
    player.m_nHp = 2;
    player.PoisonTick();
    player.PoisonTick();
    player.PoisonTick();
    // Three ticks from 2 hit points give 1, 0 and 0: the count stops at 0, yet the third tick is
    // still reported as a loss of 1.
    EXPECT_EQ(player.m_nHp, 0);
    EXPECT_THAT(m_pScreen->m_poisonLosses, ElementsAre(1, 1, 1));

    player.m_nHp = 80;
    AddDiseaseRecord("test_cold", "Cold",
                     {MakeEffect(kEffectFortifyAttribute, kEffectModeConstant, -1, 0, 1)});
    player.AddDisease("test_cold", 0);
    // The cold only lowers an attribute. A disease without a damaging effect is not serious, costs
    // nothing over five steps and reports no loss.
    player.DiseaseDamage(5);
    EXPECT_FALSE(player.IsSeriouslyDiseased());
    EXPECT_THAT(m_pScreen->m_diseaseLosses, IsEmpty());

    // The signs of the magnitudes are dropped, so -3 and 2 add up to 5 hit points a step: two
    // steps cost 10, fourteen cost 70.
    AddDiseaseRecord("test_plague", "Plague",
                     {MakeEffect(kEffectDamageAll, kEffectModeConstant, -3),
                      MakeEffect(kEffectDamageAll, kEffectModeConstant, 2)});
    player.AddDisease("test_plague", 0);
    EXPECT_TRUE(player.IsSeriouslyDiseased());
    player.DiseaseDamage(2);
    EXPECT_EQ(player.m_nHp, 70);
    player.DiseaseDamage(14);
    EXPECT_EQ(player.m_nHp, 0);
    EXPECT_THAT(m_pScreen->m_diseaseLosses, ElementsAre(10, 70));
}

TEST_F(PlayerHits, UsedItemsHealOrHurtByRace)
{
    struct Case
    {
        int nRace;
        int nKind;
        int nMagnitude;
        int nHpBefore;
        int nWant;
    };
    // Healing turns against the undead by the same amount, and unholy restoring against the
    // living. The harm stops at 1 hit point: 20 less 30 gives 1, and a player already at 1 stays
    // there.
    const Case cases[] = {
        {kRaceHuman, kEffectRestoreHp, 10, 50, 60},       {kRaceUndead, kEffectRestoreHp, 10, 50, 40},
        {kRaceHuman, kEffectRestoreFullHp, 0, 50, 80},    {kRaceUndead, kEffectRestoreFullHp, 0, 50, 1},
        {kRaceUndead, kEffectFortifyHp, 30, 20, 1},       {kRaceUndead, kEffectFortifyHp, 30, 50, 20},
        {kRaceHuman, kEffectRestoreUnholy, 10, 50, 40},   {kRaceUndead, kEffectRestoreUnholy, 10, 50, 60},
        {kRaceHuman, kEffectRestoreFullUnholy, 0, 50, 1}, {kRaceUndead, kEffectRestoreFullUnholy, 0, 50, 80},
        {kRaceHuman, kEffectFortifyUnholy, 30, 20, 1},    {kRaceHuman, kEffectFortifyUnholy, 30, 1, 1},
    };
    for (const Case& c : cases)
    {
        // The position in the table gives each potion an id of its own.
        const std::string id = "test_potion" + std::to_string(&c - cases);
        CItemType* pType =
            AddItemType(id.c_str(), "Potion", 8, 0, {MakeEffect(c.nKind, kEffectModeOnce, c.nMagnitude)});
        Player().m_nRace = c.nRace;
        Player().m_nHp = static_cast<uint16_t>(c.nHpBefore);
        Player().UseItem(AddStack(pType));
        EXPECT_EQ(Player().m_nHp, c.nWant) << "race " << c.nRace << " kind " << c.nKind;
    }
    // All the kinds in the table are ones an item may carry; one that is not would raise a halt,
    // as the next test shows.
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(PlayerHits, UsedItemsAddTimedEffectsAndCure)
{
    CPlayer& player = Player();
    AddDiseaseRecord("test_flu", "Flu", {});
    player.AddDisease("test_flu", 0);
    player.AddEffect(kEffectSourceOther, nullptr, 4, 0, kEffectPoison, 0, nullptr);
    // Set to a known value so that the 10 restored points can be read as 60.
    player.m_nMana = 50;
    CItemType* pType = AddItemType("test_elixir", "Elixir", 8, 0,
                                   {MakeEffect(kEffectFortifyHp, kEffectModeOnce, 30, 5),
                                    MakeEffect(kEffectFortifyMana, kEffectModeOnce, 10, 0),
                                    MakeEffect(kEffectResistDisease, kEffectModeOnce, 150, 8, 0, "test_flu"),
                                    MakeEffect(kEffectFortifyAttribute, kEffectModeOnce, 4, 3, 5),
                                    MakeEffect(9 /* Restore mana */, kEffectModeOnce, 10),
                                    MakeEffect(kEffectPermanentAttribute, kEffectModeOnce, 0, 0, 2),
                                    MakeEffect(kEffectCurePoison, kEffectModeOnce, 0),
                                    MakeEffect(kEffectCureDisease, kEffectModeOnce, 0, 0, 0, "test_flu")});
    player.UseItem(AddStack(pType));

    ASSERT_EQ(Count(kEffectListFortifyHp), 1);
    EXPECT_EQ(Entry(kEffectListFortifyHp)->m_nMagnitude, 30);
    // An item's duration is stored one higher than its effect states, 5 as 6. The mana effect with
    // duration 0 leaves no entry at all.
    EXPECT_EQ(Entry(kEffectListFortifyHp)->m_nDuration, 6);
    EXPECT_EQ(Entry(kEffectListFortifyHp)->m_nSourceKind, kEffectSourceItem);
    // The source recorded is the item type, not the stack that was used.
    EXPECT_EQ(Entry(kEffectListFortifyHp)->m_pSource, pType);
    EXPECT_EQ(Count(kEffectListFortifyMana), 0);
    // As with the chances of monsters, 100 is taken off the magnitude: 150 gives a resistance of
    // 50.
    EXPECT_EQ(Sum(kEffectListResistDisease, 0, "test_flu"), 50);
    EXPECT_EQ(Sum(kEffectListFortifyAttribute, 5), 4);
    EXPECT_EQ(player.m_nMana, 60);
    EXPECT_EQ(player.m_attributeBase[2], 21);
    EXPECT_EQ(Count(kEffectListPoison), 0);
    EXPECT_FALSE(player.HasDisease(""));
    // The cured disease is announced by its title; the cured poison brings no message.
    EXPECT_THAT(m_pScreen->Shown(), ElementsAre("You have been cured of Flu."));

    // A kind that an item cannot carry is a consistency failure and is skipped.
    CItemType* pOdd =
        AddItemType("test_odd", "Odd", 8, 0, {MakeEffect(kEffectFortifySkill, kEffectModeOnce, 5, 5, 3)});
    player.UseItem(AddStack(pOdd));
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(Count(kEffectListFortifySkill), 0);
}

TEST_F(PlayerHits, APoisonousItemPoisonsAtOnce)
{
    CPlayer& player = Player();
    CItemType* pType =
        AddItemType("test_toadstool", "Toadstool", 14, 1, {MakeEffect(kEffectPoison, kEffectModeOnce, 10)});
    player.UseItem(AddStack(pType));
    ASSERT_EQ(Count(kEffectListPoison), 1);
    // Poison resistance is half of attribute 3, so the starting 20 gives 10, which takes a tenth
    // off the 10.
    EXPECT_EQ(Entry(kEffectListPoison)->m_nMagnitude, 9);
    EXPECT_EQ(Entry(kEffectListPoison)->m_nDuration, 0);
    // The first point is lost on eating, without waiting for a tick. A poison spell takes its
    // whole magnitude at once instead.
    EXPECT_EQ(player.m_nHp, 79);
}

TEST_F(PlayerHits, DrinksMakeThePlayerDrunkForAWhile)
{
    CPlayer& player = Player();
    CItemType* pAle = AddItemType("test_ale", "Ale", 14, 2);
    for (int i = 0; i < 4; ++i)
        player.DrinkAlcohol(120, pAle);
    // Drinks do not merge: each keeps its own entry, with the argument 120 as magnitude and 240 as
    // duration.
    ASSERT_EQ(Count(kEffectListAlcoholic), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Entry(kEffectListAlcoholic, i)->m_nDuration, 240);
        EXPECT_EQ(Entry(kEffectListAlcoholic, i)->m_nMagnitude, 120);
        EXPECT_EQ(Entry(kEffectListAlcoholic, i)->m_pSource, pAle);
        EXPECT_EQ(Entry(kEffectListAlcoholic, i)->m_nSourceKind, kEffectSourceItem);
    }
    // Four drinks bring one message, not one for each.
    ASSERT_EQ(m_pScreen->m_queued.size(), 1u);
    EXPECT_EQ(m_pScreen->m_queued[0].text, "You're drunk!");
    EXPECT_EQ(m_pScreen->m_queued[0].sound, "bsnd_ambientman4");

    // Great endurance shortens a drink to a single time unit; it still wears off.
    player.ClearEffects();
    player.m_attributeBase[3] = 100;
    player.DrinkAlcohol(120, pAle);
    ASSERT_EQ(Count(kEffectListAlcoholic), 1);
    EXPECT_EQ(Entry(kEffectListAlcoholic)->m_nDuration, 1);
    player.ExpireEffects(1);
    EXPECT_EQ(Count(kEffectListAlcoholic), 0);
}

// Magic resistance cuts lasting effects in two ways: a failed roll stops them, and a passed one
// still leaves half, 20 as 10 and duration 10 as 5, stored as 6. The damage comes to 10 in all
// three cases, whatever the flag and the roll.
TEST_F(PlayerHits, SpellsAreResistedExceptForTheirDamage)
{
    struct Case
    {
        int bNoResistance;
        bool bRollPasses;
        int nWantMagnitude; // 0: no entry
        int nWantDuration;
    };
    // The first case asks for a roll that would fail, so its full magnitude of 20 shows that the
    // flag alone lets the effect through.
    const Case cases[] = {{1, false, 20, 11}, {0, true, 10, 6}, {0, false, 0, 0}};
    CPlayer& player = Player();
    player.m_attributeBase[4] = 100; // magic resistance 50
    const CSpell* pSpell =
        AddSpell("test_mix", kSchoolAttack,
                 {MakeEffect(kEffectFortifyAc, 0, 20, 10), MakeEffect(kEffectDamageAll, 0, 20)});
    for (const Case& c : cases)
    {
        player.ClearEffects();
        player.m_nHp = 80;
        m_pScreen->m_hits.clear();
        SeedFor([&c](CRandom& r) { return (r.Random(100) > 50) == c.bRollPasses; });
        // The arguments after the spell are the caster's skill, the flag that skips resistance,
        // the side reported with the hit, and whether a blow carried the spell.
        player.ApplySpell(pSpell, 0, c.bNoResistance, 3, 0);
        EXPECT_THAT(m_pScreen->m_hits, ElementsAre(Pair(10, 3))) << c.bNoResistance << c.bRollPasses;
        EXPECT_EQ(player.m_nHp, 70);
        if (!c.nWantMagnitude)
        {
            EXPECT_EQ(Count(kEffectListFortifyAc), 0);
            continue;
        }
        ASSERT_EQ(Count(kEffectListFortifyAc), 1);
        EXPECT_EQ(Entry(kEffectListFortifyAc)->m_nMagnitude, c.nWantMagnitude);
        EXPECT_EQ(Entry(kEffectListFortifyAc)->m_nDuration, c.nWantDuration);
        EXPECT_EQ(Entry(kEffectListFortifyAc)->m_nSourceKind, kEffectSourceSpell);
        EXPECT_EQ(Entry(kEffectListFortifyAc)->m_pSource, pSpell);
    }
}

TEST_F(PlayerHits, SpellsOfHealingHurtTheUndeadAndSpellsOfUnholinessTheLiving)
{
    struct Case
    {
        int nRace;
        int nKind;
        int nMagnitude;
        int nHpBefore;
        int nWant;
    };
    // The healing and unholy rows end as they do for used items. Damage of the given type costs
    // the living 9 of 10, although the call sets the flag against resistance, and the undead
    // nothing.
    const Case cases[] = {
        {kRaceHuman, kEffectRestoreHp, 10, 50, 60},         {kRaceUndead, kEffectRestoreHp, 10, 50, 40},
        {kRaceHuman, kEffectRestoreFullHp, 0, 50, 80},      {kRaceUndead, kEffectRestoreFullHp, 0, 50, 1},
        {kRaceUndead, kEffectFortifyHp, 30, 20, 1},         {kRaceHuman, kEffectRestoreUnholy, 10, 50, 40},
        {kRaceUndead, kEffectRestoreUnholy, 10, 50, 60},    {kRaceHuman, kEffectRestoreFullUnholy, 0, 50, 1},
        {kRaceUndead, kEffectRestoreFullUnholy, 0, 50, 80}, {kRaceHuman, kEffectFortifyUnholy, 30, 20, 1},
        {kRaceHuman, kEffectDamageType, 10, 50, 41},        {kRaceUndead, kEffectDamageType, 10, 50, 50},
    };
    for (const Case& c : cases)
    {
        const std::string id = "test_spell" + std::to_string(&c - cases);
        const CSpell* pSpell =
            AddSpell(id.c_str(), kSchoolHeal, {MakeEffect(c.nKind, 0, c.nMagnitude, 0, 1)});
        Player().m_nRace = c.nRace;
        Player().m_nHp = static_cast<uint16_t>(c.nHpBefore);
        Player().ApplySpell(pSpell, 0, 1, 0, 0);
        EXPECT_EQ(Player().m_nHp, c.nWant) << "race " << c.nRace << " kind " << c.nKind;
    }
}

TEST_F(PlayerHits, SpellMagnitudesAndDurationsGrowWithTheSkill)
{
    CPlayer& player = Player();
    CEffect* pEffect = MakeEffect(kEffectFeather, 0, 10, 4);
    pEffect->m_nMagnitudePerLevel = 50;
    pEffect->m_nDurationPerLevel = 25;
    const CSpell* pSpell = AddSpell("test_feather", 2, {pEffect});
    // The growth per level is in hundredths of a point of skill: magnitude 10 + 50 * 40 / 100 =
    // 30, duration 4 + 25 * 40 / 100 = 14, stored one higher as 15.
    player.ApplySpell(pSpell, 40, 1, 0, 0);
    ASSERT_EQ(Count(kEffectListFeather), 1);
    EXPECT_EQ(Entry(kEffectListFeather)->m_nMagnitude, 30);
    EXPECT_EQ(Entry(kEffectListFeather)->m_nDuration, 15);
}

TEST_F(PlayerHits, PoisonAndParalysisSpellsMeetTheirOwnResistances)
{
    CPlayer& player = Player();
    player.m_attributeBase[3] = 40; // poison resistance 20
    const CSpell* pSpell =
        AddSpell("test_venom", kSchoolAttack,
                 {MakeEffect(kEffectPoison, 0, 10), MakeEffect(kEffectParalyze, 0, 0, 10)});
    // The flag against resistance is set, yet poison and paralysis are still reduced: they answer
    // to their own resistances.
    player.ApplySpell(pSpell, 0, 1, 0, 0);
    ASSERT_EQ(Count(kEffectListPoison), 1);
    // 20 percent off 10 leaves 8, and those 8 hit points are lost at once, 80 to 72.
    EXPECT_EQ(Entry(kEffectListPoison)->m_nMagnitude, 8);
    EXPECT_EQ(Entry(kEffectListPoison)->m_nDuration, 0);
    EXPECT_EQ(player.m_nHp, 72);
    // Paralysis resistance 4 + 8 + 4 = 16 takes 1 of 10.
    ASSERT_EQ(Count(kEffectListParalysis), 1);
    // The 9 left over are stored as 10, with the same extra unit as other spell durations.
    EXPECT_EQ(Entry(kEffectListParalysis)->m_nDuration, 10);
    EXPECT_GE(m_pScreen->m_nStatusRefreshes, 1);
}

TEST_F(PlayerHits, AMagicImmunePlayerIsOnlyDispelled)
{
    CPlayer& player = Player();
    const int nSource = 0;
    player.AddEffect(kEffectSourceSpell, &nSource, 0, 5, kEffectMagicImmunity, 0, nullptr);
    player.AddEffect(kEffectSourceSpell, &nSource, 10, 5, kEffectFortifyAc, 0, nullptr);
    const CSpell* pSpell = AddSpell("test_dispel", kSchoolAttack,
                                    {MakeEffect(kEffectDamageAll, 0, 30), MakeEffect(kEffectDispel, 0, 0),
                                     MakeEffect(kEffectFeather, 0, 10, 10)});
    // The feather effect comes after the dispel, when the immunity has already been removed, and
    // is still refused: the immunity holds for the whole spell.
    player.ApplySpell(pSpell, 0, 1, 0, 0);
    EXPECT_EQ(player.m_nHp, 80);
    EXPECT_THAT(m_pScreen->m_hits, IsEmpty());
    EXPECT_FALSE(player.HasMagicImmunity());
    EXPECT_EQ(Count(kEffectListFortifyAc), 0);
    EXPECT_EQ(Count(kEffectListFeather), 0);
}

TEST_F(PlayerHits, ACrushingSpellMayFinishAWeakPlayer)
{
    CPlayer& player = Player();
    player.m_attributeBase[3] = 25; // 100 hp at most
    const CSpell* pSpell = AddSpell("test_crush", kSchoolAttack, {MakeEffect(kEffectCrush, 0, 0)});

    // 20 of 100 is weak enough to be crushed on a roll above 60; 30 of 100, tried last, is not.
    player.m_nHp = 20;
    SeedFor([](CRandom& r) { return r.Random(100) <= 60; });
    player.ApplySpell(pSpell, 0, 1, 2, 0);
    EXPECT_EQ(player.m_nHp, 20);

    SeedFor([](CRandom& r) { return r.Random(100) > 60; });
    player.ApplySpell(pSpell, 0, 1, 2, 0);
    EXPECT_EQ(player.m_nHp, 0);
    // The hit reports all the hit points lost, 20, and the spell that failed before it added no
    // entry.
    EXPECT_THAT(m_pScreen->m_hits, ElementsAre(Pair(20, 2)));

    player.m_nHp = 30;
    // 99 is the highest roll there is, so no roll would crush a player with 30 of 100 hit points.
    SeedFor([](CRandom& r) { return r.Random(100) == 99; });
    player.ApplySpell(pSpell, 0, 1, 2, 0);
    EXPECT_EQ(player.m_nHp, 30);
}

TEST_F(PlayerHits, SpellsPassTheirWorldEffectsToTheMainGameScreen)
{
    const CSpell* pSpell =
        AddSpell("test_travel", 6,
                 {MakeEffect(kEffectCalm, 0, 0), MakeEffect(46, 0, 0), MakeEffect(47, 0, 0),
                  MakeEffect(48, 0, 0), MakeEffect(49, 0, 0), MakeEffect(50, 0, 0), MakeEffect(51, 0, 0),
                  MakeEffect(31, 0, 0), MakeEffect(1, 0, 5, 5, 3)});
    // The 47 is the caster's skill. It comes back with the last two events, while the four before
    // them carry 0.
    Player().ApplySpell(pSpell, 47, 1, 0, 0);
    EXPECT_THAT(m_pScreen->m_aggression, ElementsAre(Pair(4, 0)));
    EXPECT_THAT(m_pScreen->m_events,
                ElementsAre(Pair(14, 0), Pair(15, 0), Pair(16, 0), Pair(17, 0), Pair(18, 47), Pair(18, 47)));
    EXPECT_EQ(Count(kEffectListFortifySkill), 0);
    EXPECT_EQ(DebugHaltCount(), 0);

    const CSpell* pWall = AddSpell("test_wall", 6, {MakeEffect(37, 0, 0)});
    // An effect kind that the player has no handling for raises one halt. The nine kinds of the
    // spell above raise none.
    Player().ApplySpell(pWall, 47, 1, 0, 0);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(PlayerHits, ABlowThatCarriesASpellAppliesOnlyItsChanceEffects)
{
    CEffect* pChance = MakeEffect(kEffectFeather, 0, 10, 5);
    // A spell carried by a blow applies just the effects with a value here. The armour effect has
    // none and is left out.
    pChance->m_nRadius = 50;
    const CSpell* pSpell =
        AddSpell("test_sting", kSchoolAttack, {MakeEffect(kEffectFortifyAc, 0, 10, 5), pChance});
    Player().ApplySpell(pSpell, 0, 1, 0, 1);
    EXPECT_EQ(Count(kEffectListFortifyAc), 0);
    EXPECT_EQ(Count(kEffectListFeather), 1);
}

TEST_F(PlayerHits, SpellsByIdAreCastByTheMainGameScreen)
{
    const CSpell* pSpell = AddSpell("test_heal", kSchoolHeal, {});
    Player().ExecuteSpellById("test_heal", 35);
    Player().ExecuteSpellById("test_none", 35);
    Player().ExecuteSpellById(nullptr, 35);
    // The player does not apply the spell but passes it to the screen with the skill of 35. An
    // unknown id and a null one are dropped without a cast.
    EXPECT_THAT(m_pScreen->m_casts, ElementsAre(Pair(pSpell, 35)));
}

TEST_F(PlayerHits, TheUndeadCannotUseHealingItemsNorTheLivingUnholyOnes)
{
    struct Case
    {
        int nRace;
        int nSchool;
        bool bWant;
    };
    const Case cases[] = {{kRaceUndead, kSchoolHeal, false},
                          {kRaceHuman, kSchoolHeal, true},
                          {kRaceHuman, kSchoolUndead, false},
                          {kRaceUndead, kSchoolUndead, true}};
    AddSpell("test_heal", kSchoolHeal, {});
    AddSpell("test_raise", kSchoolUndead, {});
    // The wand names its spell by id, so the check has to look the spell up and compare its school
    // with the player's race.
    CItemType* pHealWand = AddItemType("test_wand1", "Healing", kItemCategoryMagic, kMagicWand,
                                       {MakeEffect(31, kEffectModeCastSpell, 0, 0, 0, "test_heal")});
    CItemType* pUndeadWand = AddItemType("test_wand2", "Raising", kItemCategoryMagic, kMagicWand,
                                         {MakeEffect(31, kEffectModeCastSpell, 0, 0, 0, "test_raise")});
    // Slot 0 leaves the wand unworn; the 3 is its condition, which on a wand counts the charges.
    CItem* pHeal = AddStack(pHealWand, 0, 3);
    CItem* pUndead = AddStack(pUndeadWand, 0, 3);
    for (const Case& c : cases)
    {
        Player().m_nRace = c.nRace;
        CItem* pStack = c.nSchool == kSchoolHeal ? pHeal : pUndead;
        EXPECT_EQ(Player().CanUseItemSpells(pStack), c.bWant) << c.nRace << " " << c.nSchool;
        EXPECT_EQ(Player().CanUseChargedItem(pStack), c.bWant) << c.nRace << " " << c.nSchool;
    }
    Player().m_nRace = kRaceHuman;
    pHeal->m_nCondition = 0;
    // Without charges the race still allows the spell, so the first check passes. The second asks
    // for a charge as well.
    EXPECT_TRUE(Player().CanUseItemSpells(pHeal));
    EXPECT_FALSE(Player().CanUseChargedItem(pHeal));
}

} // namespace
