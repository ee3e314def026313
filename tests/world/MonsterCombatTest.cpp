/*
 * Checks what happens to a monster when it is hit, enchanted, calmed, killed or used, and the
 * numbers behind it: damage rolls, resistances, spell skill and timed effects. Most tests set the
 * damage, weapons or spell on the host, send an event through the fixture, and then read the
 * monster, the map's active effects and what the host recorded. Timed effects are kept by the map
 * under the monster's id, so effects added earlier in a test still count in its later steps. Host
 * counters and messages also add up within a test, and several expectations depend on that.
 */
#include "engine/base/GameString.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/MonsterFixture.h"

#include <gtest/gtest.h>

using monster_testing::MonsterTest;

namespace
{

constexpr int kPoison = 26;
constexpr int kCurse = 27;
constexpr int kParalyze = 28;

// Provides a hostile type of 40 hit points with one monster, the starting point for the hit point
// sums in the tests.
class MonsterCombat : public MonsterTest
{
protected:
    MonsterCombat()
    {
        m_pType = AddType("test_orc", 40);
        m_pType->m_nFlags = kMonsterTypeAggressive;
        m_pMonster = m_map.CreateMonster(m_pType, 5, 6);
    }

    // Clears m_nChanged first, so the flag tells about this event alone. Tests that call OnEvent
    // directly, for another monster, skip that step and see whatever value was left.
    int Event(int nEvent, CMapObject* pObject = nullptr)
    {
        m_nChanged = 0;
        return m_pType->OnEvent(nEvent, &m_map, m_pMonster, pObject, 5, 6, &m_nChanged, &m_host);
    }

    // A weapon whose own effect list poisons on hit.
    static CItem* MakePoisonWeapon()
    {
        // The caller owns the item and has to delete it once the host no longer hits with it.
        CItem* pItem = new CItem;
        pItem->m_pEffects = new CEffectList;
        pItem->m_pEffects->Add(MakeEffect(kPoison, kEffectModeOnHit, 100));
        return pItem;
    }

    CMonsterType* m_pType = nullptr;
    CMonsterInstance* m_pMonster = nullptr;
    int m_nChanged = 0;
};

TEST(MonsterCombatFlash, StrengthOfAHitByDamage)
{
    struct Case
    {
        int nDamage;
        int nFlash;
    };
    // From 10 to 59 the flash is 2 * damage + 30: 11 gives 52, 35 gives 100 and 59 gives 148.
    // Smaller hits stay at 50, and from 60 on it drops to a fixed 100.
    for (const Case& c : {Case{0, 50}, Case{10, 50}, Case{11, 52}, Case{35, 100}, Case{59, 148},
                          Case{60, 100}, Case{500, 100}})
        EXPECT_EQ(CMonsterType::GetHitFlash(c.nDamage), c.nFlash) << c.nDamage;
}

TEST_F(MonsterCombat, MeleeHitHurtsAndFlashesTheSprite)
{
    struct Case
    {
        int nDamage;
        int nFlash;
    };
    for (const Case& c : {Case{10, 50}, Case{35, 100}, Case{59, 148}})
    {
        // Each pass starts from full hit points; otherwise the damage of the earlier cases would
        // add up.
        m_pMonster->RestoreHp();
        // Walking bits are set on purpose: a hit must replace the action, leaving the hurt bit
        // 0x80 alone with a counter of 10.
        m_pMonster->m_nFlags |= 0x60;
        m_host.m_sprite.m_nFlags = kCreatureSecondWound;
        m_host.m_nDamage = c.nDamage;
        EXPECT_EQ(Event(kMonsterEventHit), 0);
        EXPECT_EQ(m_host.m_sprite.m_nWound, c.nFlash) << c.nDamage;
        EXPECT_EQ(m_host.m_sprite.m_nFlags & kCreatureSecondWound, 0);
        EXPECT_EQ(m_pMonster->m_nFlags & 0xE0, 0x80);
        EXPECT_EQ(m_pMonster->m_nActionCounter, 10);
        // Hit points stop at 0: 40 - 35 = 5, but 59 against 40 gives 0, not -19.
        EXPECT_EQ(m_pMonster->m_nHp, c.nDamage >= 40 ? 0 : 40 - c.nDamage);
    }
}

TEST_F(MonsterCombat, MeleeHitOfNoDamageOrOnADeadObjectChangesNothing)
{
    // Peaceful at first, so a hit of 0 that wrongly counted as an attack would show as hostility.
    m_pMonster->MakePeaceful();
    m_host.m_nDamage = 0;
    Event(kMonsterEventHit);
    EXPECT_FALSE(m_pMonster->IsHostile());
    EXPECT_EQ(m_pMonster->m_nHp, 40);

    CMapObject object;
    // 0x02 is the bit that the death event sets on an object. A hit on an object already marked so
    // changes nothing and gives no message.
    object.m_nFlags = kObjectVisible | 0x02;
    m_host.m_nDamage = 5;
    Event(kMonsterEventHit, &object);
    EXPECT_EQ(m_pMonster->m_nHp, 40);
    EXPECT_TRUE(m_host.m_messages.empty());
}

TEST_F(MonsterCombat, PeacefulMonsterWithAnObjectOnlyWarnsWithoutOneTurnsAggressive)
{
    m_pMonster->MakePeaceful();
    // A non-zero linked object shields a peaceful monster: the player gets the warning and the
    // damage of 5 is dropped.
    m_pMonster->m_nLinkedObject = 3;
    m_host.m_nDamage = 5;
    Event(kMonsterEventHit);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0], "You shouldn't attack this monster - it looks peaceful, maybe it has "
                                    "something to say or do for you.");
    EXPECT_EQ(m_pMonster->m_nHp, 40);
    EXPECT_FALSE(m_pMonster->IsHostile());

    m_pMonster->m_nLinkedObject = 0;
    Event(kMonsterEventHit);
    // Still the one message from the first hit. Without a linked object there is no warning: the
    // monster turns hostile, reports the change, asks for one rebuild, and takes the hit, 40 - 5 =
    // 35.
    EXPECT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_TRUE(m_pMonster->IsHostile());
    EXPECT_EQ(m_nChanged, 1);
    EXPECT_EQ(m_pMonster->m_nHp, 35);
    EXPECT_EQ(m_host.m_nRebuilds, 1);
}

TEST_F(MonsterCombat, AttackingCityPeopleIsACrime)
{
    CMonsterType* pCitizen = AddType("test_citizen", 12, kMonsterKindCityNpc);
    CMonsterInstance* pMonster = m_map.CreateMonster(pCitizen, 1, 1);
    m_host.m_nDamage = 8;
    // Event() is tied to the fixture's own monster, so the citizen gets the event directly.
    pCitizen->OnEvent(kMonsterEventHit, &m_map, pMonster, nullptr, 1, 1, &m_nChanged, &m_host);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0], "You've tried to attack peaceful people!");
    EXPECT_EQ(m_host.m_nCrime, 5);
    EXPECT_EQ(m_host.m_nFame, -5);
    // The crime is charged for the attempt; the damage of 8 is not applied.
    EXPECT_EQ(pMonster->m_nHp, 12);
}

TEST_F(MonsterCombat, TwoWeaponsEachPoisonWithHalfTheDamage)
{
    // Poison resistance -100: every poison lands and doubles.
    m_pType->AddEffect(MakeEffect(15, kEffectModeConstant, -250));
    // The constant effect of -250 is cut off at the lower limit of -100, on which the doubling
    // below depends.
    ASSERT_EQ(m_pType->GetPoisonResistance(&m_map, m_pMonster), -100);
    CItem* pRight = MakePoisonWeapon();
    CItem* pLeft = MakePoisonWeapon();
    m_host.m_nDamage = 9;
    m_host.m_pWeapons[0] = pRight;
    m_host.m_pWeapons[1] = pLeft;
    Event(kMonsterEventHit);
    // Each hand 4: strength 4 / 5 + 1 = 1, doubled.
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, kPoison), 2);

    // The first poison is removed so that the next total comes from the single weapon alone. That
    // weapon gets the whole damage: 9 / 5 + 1 = 2, doubled to 4.
    m_pType->RemoveTimedEffects(&m_map, m_pMonster, kPoison);
    m_host.m_pWeapons[1] = nullptr;
    Event(kMonsterEventHit);
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, kPoison), 4);
    // The host holds plain pointers to the weapons, so they are deleted after the last hit.
    delete pRight;
    delete pLeft;
}

TEST_F(MonsterCombat, WeaponWithoutOwnEffectsUsesItsTypesAndDrainsThePlayer)
{
    m_pType->AddEffect(MakeEffect(22, kEffectModeConstant, -250));
    // Declared before the weapon that points to it, so it is destroyed after the weapon.
    CItemType itemType;
    itemType.m_pEffects = new CEffectList;
    itemType.m_pEffects->Add(MakeEffect(29, kEffectModeOnHit, 100));
    itemType.m_pEffects->Add(MakeEffect(kCurse, kEffectModeOnHit, 100));
    CItem weapon;
    weapon.m_pType = &itemType;
    // Magic resistance -100 doubles the drain.
    m_pType->ApplyWeaponEffects(&m_map, m_pMonster, &weapon, 12, &m_host);
    // The drain gives the player the damage of 12 doubled, 24.
    EXPECT_EQ(m_host.m_nPlayerHp, 24);
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, kCurse), 1);
}

TEST_F(MonsterCombat, RestoringAnUndeadMonsterHurtsIt)
{
    // Undead turn healing round: restoring 10 takes 40 to 30, and a full heal leaves 1 hit point
    // instead of killing.
    m_pType->m_nKind = kMonsterKindUndead;
    CSpell* pHeal = AddSpell("test_heal", kSpellTargetTarget, {MakeEffect(3, 0, 10)});
    CSpell* pFull = AddSpell("test_fullheal", kSpellTargetTarget, {MakeEffect(4, 0)});
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pHeal, 0, true, &m_host);
    EXPECT_EQ(m_pMonster->m_nHp, 30);
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pFull, 0, true, &m_host);
    EXPECT_EQ(m_pMonster->m_nHp, 1);

    // The same two spells on a living kind continue from 1 hit point: 1 + 10 = 11, then the full
    // 40.
    m_pType->m_nKind = 2;
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pHeal, 0, true, &m_host);
    EXPECT_EQ(m_pMonster->m_nHp, 11);
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pFull, 0, true, &m_host);
    EXPECT_EQ(m_pMonster->m_nHp, 40);
}

TEST_F(MonsterCombat, MagicImmunityLetsOnlyDispelThrough)
{
    // Effect 39 makes the monster immune to magic. The curse is added so that the dispel has a
    // second effect to remove.
    m_pType->AddTimedEffect(&m_map, m_pMonster, 0, 5, 39, 0, nullptr);
    m_pType->AddTimedEffect(&m_map, m_pMonster, 0, 5, kCurse, 0, nullptr);
    CSpell* pSpell =
        AddSpell("test_mixed", kSpellTargetTarget, {MakeEffect(kPoison, 0, 7), MakeEffect(3, 0, 10)});
    // Below the maximum, so a heal that slipped past the immunity would show as 30.
    m_pMonster->SetHp(20);
    ASSERT_TRUE(m_pType->IsMagicImmune(&m_map, m_pMonster));
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pSpell, 0, true, &m_host);
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, kPoison), 0);
    EXPECT_EQ(m_pMonster->m_nHp, 20);

    // Dispelling works in spite of the immunity, and removes the immunity itself along with the
    // curse.
    CSpell* pDispel = AddSpell("test_dispel", kSpellTargetTarget, {MakeEffect(19, 0)});
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pDispel, 0, true, &m_host);
    EXPECT_FALSE(m_pType->IsMagicImmune(&m_map, m_pMonster));
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, kCurse), 0);
}

TEST_F(MonsterCombat, SpellWithoutOffensiveEffectsKeepsAPeacefulMonsterPeaceful)
{
    AddSpell("test_shield", kSpellTargetTarget, {MakeEffect(11, 0, 5, 3)});
    AddSpell("test_bolt", kSpellTargetTarget, {MakeEffect(25, 0, 5)});
    m_pMonster->MakePeaceful();
    m_host.m_nDamage = 0;
    m_host.m_pSpellId = "test_shield";
    Event(kMonsterEventSpell);
    EXPECT_FALSE(m_pMonster->IsHostile());
    // The shield still takes effect, with its magnitude of 5 stored as the value; keeping the
    // peace does not mean ignoring the spell.
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, 11), 5);

    m_host.m_nDamage = 6;
    m_host.m_pSpellId = "test_bolt";
    Event(kMonsterEventSpell);
    EXPECT_TRUE(m_pMonster->IsHostile());
    EXPECT_EQ(m_nChanged, 1);
    // The loss is the host's damage of 6, 40 - 6 = 34, not the 5 in the spell's own effect.
    EXPECT_EQ(m_pMonster->m_nHp, 34);
    EXPECT_EQ(m_pMonster->m_nActionCounter, 10);
}

TEST_F(MonsterCombat, SpellHitDuringAnAttackOnlyMarksTheHurt)
{
    AddSpell("test_bolt", kSpellTargetTarget, {MakeEffect(25, 0, 5)});
    m_host.m_pSpellId = "test_bolt";
    m_host.m_nDamage = 3;
    // A wind-up in progress must run on: the hurt bit is added to it, 0x20 | 0x80 = 0xA0, and the
    // counter stays at 4 instead of being set to 10.
    m_pMonster->m_nFlags |= 0x20;
    m_pMonster->m_nActionCounter = 4;
    Event(kMonsterEventSpell);
    EXPECT_EQ(m_pMonster->m_nFlags & 0xE0, 0xA0);
    EXPECT_EQ(m_pMonster->m_nActionCounter, 4);
}

TEST_F(MonsterCombat, FortifyMeleeScalesBothDamageBounds)
{
    struct Case
    {
        int nMagnitude;
        int nDamage;
    };
    // The magnitude is a percentage of the damage: 150 turns 20 into 30 and 100 leaves it alone. A
    // negative one takes off what the positive one would add, so -150 gives 10.
    for (const Case& c : {Case{150, 30}, Case{100, 20}, Case{-150, 10}})
    {
        CMonsterType* pType = AddType("test_brute", 10);
        // Equal bounds take the chance out of the roll, so the scaling can be checked exactly.
        pType->m_nStats[kStatMinDamage] = 20;
        pType->m_nStats[kStatMaxDamage] = 20;
        pType->AddEffect(MakeEffect(38, kEffectModeOnHit, c.nMagnitude));
        // RollDamage also works without a monster, from the type's own stats and effects.
        EXPECT_EQ(pType->RollDamage(&m_map, nullptr), c.nDamage) << c.nMagnitude;
        // Removed so that the next pass can add a type with the same name.
        m_game.m_MonsterTypeTable.RemoveMonsterType(pType);
    }
}

TEST_F(MonsterCombat, CursedMonsterRollsTheLowerHalf)
{
    m_pType->m_nStats[kStatMinDamage] = 10;
    m_pType->m_nStats[kStatMaxDamage] = 30;
    m_pType->AddTimedEffect(&m_map, m_pMonster, 0, 5, kCurse, 0, nullptr);
    int nHighest = 0;
    // A curse lowers the upper bound to the middle, (10 + 30) / 2 = 20. The rolls must stay within
    // 10 to 20, and 300 of them are plenty to meet 20 itself, which shows that the bound is
    // included.
    for (int i = 0; i < 300; ++i)
    {
        const int nDamage = m_pType->RollDamage(&m_map, m_pMonster);
        ASSERT_GE(nDamage, 10);
        ASSERT_LE(nDamage, 20);
        nHighest = std::max(nHighest, nDamage);
    }
    EXPECT_EQ(nHighest, 20);
}

TEST_F(MonsterCombat, TimedEffectsKeepWithinTheirFields)
{
    // Values are held to 16 signed bits and durations to 0 to 255. Plain truncation would turn
    // 40000 into -25536 and 300 into 44.
    m_pType->AddTimedEffect(&m_map, m_pMonster, 40000, 300, kPoison, 0, nullptr);
    m_pType->AddTimedEffect(&m_map, m_pMonster, -40000, -3, 11, 0, nullptr);
    const CActiveEffectList* pList = m_map.FindActiveEffects(m_pMonster->m_nId);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetCount(), 2);
    EXPECT_EQ(pList->GetAt(0)->m_nValue, 32767);
    EXPECT_EQ(pList->GetAt(0)->m_nDuration, 255);
    EXPECT_EQ(pList->GetAt(1)->m_nValue, -32768);
    EXPECT_EQ(pList->GetAt(1)->m_nDuration, 0);
    m_pType->RemoveTimedEffects(&m_map, m_pMonster, kPoison);
    EXPECT_EQ(pList->GetCount(), 1);
    // An effect stored with duration 0 is still present; storing it does not make it expire.
    EXPECT_TRUE(m_pType->HasTimedEffect(&m_map, m_pMonster, 11));
}

TEST_F(MonsterCombat, TimedResistancesCountByTheirStoredPercentage)
{
    m_pType->m_nStats[kStatIntelligence] = 10;
    // Timed resistances are stored with 100 added, so 130 means 30 %. With 10 from intelligence
    // the sum is 40.
    m_pType->AddTimedEffect(&m_map, m_pMonster, 130, 5, 22, 0, nullptr);
    EXPECT_EQ(m_pType->GetMagicResistance(&m_map, m_pMonster), 40);
    // The constant effect pushes the sum over the limit, and the result is held at 100.
    m_pType->AddEffect(MakeEffect(22, kEffectModeConstant, 180));
    EXPECT_EQ(m_pType->GetMagicResistance(&m_map, m_pMonster), 100);

    // A resistance spell stores its percentage shifted; one of 0 % adds nothing.
    CSpell* pSpell =
        AddSpell("test_ward", kSpellTargetSelf, {MakeEffect(15, 0, 25, 3), MakeEffect(16, 0, 0, 3)});
    m_pType->ApplySpellEffects(&m_map, m_pMonster, pSpell, 0, true, &m_host);
    // 25 % is stored as 25 + 100 = 125. The 0 % ward would be 100 in that form, but no entry is
    // made for it.
    EXPECT_EQ(m_map.GetEffectTotal(m_pMonster->m_nId, 15), 125);
    EXPECT_FALSE(m_pType->HasTimedEffect(&m_map, m_pMonster, 16));
}

TEST_F(MonsterCombat, AttributesSpellSkillAndDiseases)
{
    m_pType->m_nStats[kStatIntelligence] = 30;
    // Strength was left at 0 in the type, yet the getter gives at least 1.
    EXPECT_EQ(m_pType->GetStrength(&m_map, m_pMonster), 1);
    // Effect 2 raises an attribute, and the sixth argument, 4, picks intelligence: 30 + 4 = 34.
    // Spell skill is twice that, 68.
    m_pType->AddTimedEffect(&m_map, m_pMonster, 4, 5, 2, 4, nullptr);
    EXPECT_EQ(m_pType->GetIntelligence(&m_map, m_pMonster), 34);
    EXPECT_EQ(m_pType->GetSpellSkill(&m_map, m_pMonster), 68);
    m_pType->AddTimedEffect(&m_map, m_pMonster, 150, 5, 36, 0, nullptr);
    // The bonus of 150 would go far beyond the limit, so the skill is held at 100.
    EXPECT_EQ(m_pType->GetSpellSkill(&m_map, m_pMonster), 100);

    CDisease* pDisease = new CDisease;
    pDisease->GetId().SetName("test_plague");
    m_game.m_diseases.Add(pDisease);
    m_pType->InfectDisease(&m_map, m_pMonster, "test_missing");
    // A null disease asks whether the monster has any disease at all.
    EXPECT_FALSE(m_map.HasMonsterDisease(m_pMonster->m_nId, nullptr));
    m_pType->InfectDisease(&m_map, m_pMonster, "test_plague");
    m_pType->InfectDisease(&m_map, m_pMonster, "test_plague");
    EXPECT_TRUE(m_map.HasMonsterDisease(m_pMonster->m_nId, pDisease));
    // Diseases share the list with the timed effects: two effects from above plus one plague. The
    // second infection with the same disease adds no entry.
    EXPECT_EQ(m_map.FindActiveEffects(m_pMonster->m_nId)->GetCount(), 3);
    m_pType->CureDisease(&m_map, m_pMonster, "test_plague");
    EXPECT_FALSE(m_map.HasMonsterDisease(m_pMonster->m_nId, nullptr));
}

TEST_F(MonsterCombat, CalmOnlyChangesAFreeHostileMonster)
{
    m_pMonster->m_nLinkedObject = 2;
    m_pType->Calm(&m_map, m_pMonster, &m_host);
    EXPECT_TRUE(m_pMonster->IsHostile());
    m_pMonster->m_nLinkedObject = 0;
    m_pType->Calm(&m_map, m_pMonster, &m_host);
    EXPECT_FALSE(m_pMonster->IsHostile());
    // One rebuild for two calls: the refused attempt on the monster with a linked object must not
    // ask for one.
    EXPECT_EQ(m_host.m_nRebuilds, 1);
}

TEST_F(MonsterCombat, DeathMarksTheObjectAndGivesTheCarriedItems)
{
    CMapObject object;
    Event(kMonsterEventDeath, &object);
    EXPECT_EQ(m_nChanged, 1);
    EXPECT_NE(object.m_nFlags & 0x02, 0);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0], "You have killed the monster.");
    // A type without item entries gives nothing, and the message leaves the items out.
    EXPECT_EQ(m_host.m_pGivenItems, nullptr);

    // One item entry, even an unfilled one, is enough to change the message and hand the type to
    // the host. This second death has no object, which the event must accept.
    m_pType->AddItemEntry(new CItemEntry);
    Event(kMonsterEventDeath);
    EXPECT_EQ(m_host.m_messages[1], "You have killed the monster and got its items.");
    EXPECT_EQ(m_host.m_pGivenItems, m_pType);
}

TEST_F(MonsterCombat, UseOfACityNpcFacingThePartyIsDeferredOtherwiseItTurnsAndTalks)
{
    CMonsterType* pCitizen = AddType("test_citizen", 12, kMonsterKindCityNpc);
    CMonsterInstance* pMonster = m_map.CreateMonster(pCitizen, 1, 1);
    pMonster->m_nFlags = 1 << 3; // facing west
    m_host.m_nFacing = 90;
    pCitizen->OnEvent(kMonsterEventUse, &m_map, pMonster, nullptr, 1, 1, &m_nChanged, &m_host);
    EXPECT_EQ(m_host.m_nDeferredUses, 1);
    // A deferred use must not start the talk yet.
    EXPECT_EQ(m_host.m_nTalks, 0);
    m_host.m_nFacing = 0;
    pCitizen->OnEvent(kMonsterEventUse, &m_map, pMonster, nullptr, 1, 1, &m_nChanged, &m_host);
    // The counters are not cleared between the two uses, so a turn and a talk count of 1 each come
    // from this second use.
    EXPECT_EQ(m_host.m_nTurns, 1);
    EXPECT_EQ(m_host.m_nTalks, 1);
}

TEST_F(MonsterCombat, UnknownEventIsAConsistencyFailure)
{
    // The event still returns 0 after reporting the failure, so a caller sees an ordinary result.
    EXPECT_EQ(Event(4), 0);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(MonsterCombat, TalkingMonsterFindsTheGreetingOfItsBaseTypeInTheCurrentWorldFirst)
{
    // The lookup depends on the current world's id, so the world is named and made current before
    // any greeting is searched.
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("abcd");
    m_game.m_pCurrentWorld = pWorld;
    CMonsterType* pCyclops = AddType("abcd_oneeye", 50, 2, "bres_cyclops");
    auto addGreeting = [this](const char* pId)
    {
        CTopicList* pList = new CTopicList;
        pList->GetId().SetName(pId);
        m_game.m_dialogue.AddGreetingList(pList);
        return pList;
    };
    // With just the shared list present, the search falls back to the base type's own id.
    CTopicList* pResource = addGreeting("bres_cyclops");
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting(pCyclops->GetBaseTypeId()), pResource);
    // The current world's id takes the place of the prefix: "bres_cyclops" is looked up as
    // "abcd_cyclops" first. The world's list wins although it was added later.
    CTopicList* pOwn = addGreeting("abcd_cyclops");
    EXPECT_EQ(m_game.m_dialogue.FindSharedGreeting(pCyclops->GetBaseTypeId()), pOwn);
}

TEST_F(MonsterCombat, InfoTextOfAMonsterAndOfACityNpc)
{
    m_pType->SetName("Orc");
    m_pType->m_nLevel = 3;
    m_pType->m_nStats[kStatMinDamage] = 2;
    m_pType->m_nStats[kStatMaxDamage] = 9;
    m_pType->m_nStats[kStatStrength] = 11;
    m_pType->m_nAttackKind = kAttackMeleeSpell;
    CGameString text;
    m_pType->GetInfoText(text);
    EXPECT_STREQ(text.GetString(), "ID: test_orc\r\nName: Orc\r\nPalette: default\r\nNPC: -\r\nLevel: 3\r\n"
                                   "STR:11 DEX:0 END:0 INT:0 PER:0\r\nDamage: 2-9\r\nAc: 0\r\nHp: 40\r\n"
                                   "Xp: 0\r\nAttack: melee/spell");
    // An attack kind without a name leaves the text after "Attack: " empty. The same string is
    // passed again, and GetInfoText replaces its contents instead of appending.
    m_pType->m_nAttackKind = 9;
    m_pType->GetInfoText(text);
    EXPECT_TRUE(text.Equals("ID: test_orc\r\nName: Orc\r\nPalette: default\r\nNPC: -\r\nLevel: 3\r\n"
                            "STR:11 DEX:0 END:0 INT:0 PER:0\r\nDamage: 2-9\r\nAc: 0\r\nHp: 40\r\n"
                            "Xp: 0\r\nAttack: "));

    CMonsterType* pCitizen = AddType("test_citizen", 12, kMonsterKindCityNpc);
    pCitizen->SetPaletteId("test_blue");
    pCitizen->SetNpcTypeId("test_smith");
    pCitizen->GetInfoText(text);
    // City people get the first four lines and no combat figures; an unset name leaves its line
    // empty.
    EXPECT_STREQ(text.GetString(), "ID: test_citizen\r\nName: \r\nPalette: test_blue\r\nNPC: test_smith\r\n");
}

} // namespace
