/*
 * Checks the player's lists of active effects: how entries are added, merged, summed, counted down
 * and removed, and how equipment, abilities, diseases and monster hits feed them. Nearly
 * everything goes through AddEffect, which takes a source kind and source pointer, magnitude,
 * duration, effect kind, key and text, and files the entry in the list of its kind. Count and
 * Entry look at the raw entries, while Sum and GetEffectSum give the value the rules work with,
 * which can differ from the stored magnitude. Tests that depend on chance call SeedFor just before
 * the hit, because each roll moves the generator on.
 */
#include "tests/game/PlayerRulesFixture.h"
#include "tests/support/DebugHalts.h"

#include <gmock/gmock.h>

using player_rules_testing::PlayerRulesTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using PlayerEffects = PlayerRulesTest;

// Two records that stand as sources of effects.
const int kSourceA = 1;
// Only the addresses of the two matter: entries are told apart by the source pointer, and the
// numbers are not read.
const int kSourceB = 2;

// A duration is stored one higher than given, so 5 becomes 6. Two values are kept as they are: 0,
// which means without end, and 255, which has no room for one more in a byte.
TEST_F(PlayerEffects, TimedDurationsCountTheCurrentUnitAndZeroNeverRunsOut)
{
    CPlayer& player = Player();
    player.AddEffect(kEffectSourceItem, &kSourceA, 10, 5, kEffectResistPoison, 0, nullptr);
    player.AddEffect(kEffectSourceItem, &kSourceB, 10, 0, kEffectResistPoison, 0, nullptr);
    player.AddEffect(kEffectSourceSpell, &kSourceA, 10, 255, kEffectFeather, 0, nullptr);
    ASSERT_EQ(Count(kEffectListResistPoison), 2);
    EXPECT_EQ(Entry(kEffectListResistPoison, 0)->m_nDuration, 6);
    EXPECT_EQ(Entry(kEffectListResistPoison, 0)->m_nList, kEffectListResistPoison);
    EXPECT_EQ(Entry(kEffectListResistPoison, 0)->m_nSourceKind, kEffectSourceItem);
    EXPECT_EQ(Entry(kEffectListResistPoison, 1)->m_nDuration, 0);
    EXPECT_EQ(Entry(kEffectListFeather)->m_nDuration, 255);

    // After 200 units the entry of 6 is gone, the one of 0 is untouched and the one of 255 has 255
    // - 200 = 55 left.
    player.ExpireEffects(200);
    ASSERT_EQ(Count(kEffectListResistPoison), 1);
    EXPECT_EQ(Entry(kEffectListResistPoison)->m_pSource, &kSourceB);
    EXPECT_EQ(Entry(kEffectListFeather)->m_nDuration, 55);
}

TEST_F(PlayerEffects, AnEntryOfTheSameSourceKeyAndTextIsStrengthenedNotRepeated)
{
    CPlayer& player = Player();
    player.AddEffect(kEffectSourceItem, &kSourceA, 10, 5, kEffectResistPoison, 0, nullptr);
    player.AddEffect(kEffectSourceItem, &kSourceA, 20, 5, kEffectResistPoison, 0, nullptr);
    ASSERT_EQ(Count(kEffectListResistPoison), 1);
    EXPECT_EQ(Entry(kEffectListResistPoison)->m_nMagnitude, 20);

    // A weaker effect changes nothing, even though it would last longer: magnitude 20 and duration
    // 6 both stay.
    player.AddEffect(kEffectSourceItem, &kSourceA, 10, 9, kEffectResistPoison, 0, nullptr);
    EXPECT_EQ(Entry(kEffectListResistPoison)->m_nMagnitude, 20);
    EXPECT_EQ(Entry(kEffectListResistPoison)->m_nDuration, 6);

    // At equal magnitude the longer duration wins, and 9 is stored as 10.
    player.AddEffect(kEffectSourceItem, &kSourceA, 20, 9, kEffectResistPoison, 0, nullptr);
    ASSERT_EQ(Count(kEffectListResistPoison), 1);
    EXPECT_EQ(Entry(kEffectListResistPoison)->m_nDuration, 10);

    // Another source, key or text is another entry.
    player.AddEffect(kEffectSourceItem, &kSourceB, 5, 5, kEffectResistPoison, 0, nullptr);
    player.AddEffect(kEffectSourceItem, &kSourceA, 5, 5, kEffectFortifySkill, 3, nullptr);
    player.AddEffect(kEffectSourceItem, &kSourceA, 5, 5, kEffectFortifySkill, 4, nullptr);
    player.AddEffect(kEffectSourceItem, &kSourceA, 5, 5, kEffectResistDisease, 0, "test_flu");
    player.AddEffect(kEffectSourceItem, &kSourceA, 5, 5, kEffectResistDisease, 0, "test_pox");
    EXPECT_EQ(Count(kEffectListResistPoison), 2);
    EXPECT_EQ(Count(kEffectListFortifySkill), 2);
    ASSERT_EQ(Count(kEffectListResistDisease), 2);
    EXPECT_STREQ(Entry(kEffectListResistDisease, 1)->GetText(), "test_pox");
    EXPECT_EQ(Entry(kEffectListFortifySkill, 1)->m_nKey, 4);

    // Worn equipment always adds, also twice from the same item type.
    player.AddEffect(kEffectSourceEquipment, &kSourceA, 7, 0, kEffectFeather, 0, nullptr);
    // Merging here would lose the share of a second worn piece of the same type, since both pass
    // the same source pointer.
    player.AddEffect(kEffectSourceEquipment, &kSourceA, 7, 0, kEffectFeather, 0, nullptr);
    EXPECT_EQ(Count(kEffectListFeather), 2);
}

TEST_F(PlayerEffects, KindsWithoutAListLeaveNothingWhilePoisonAndParalysisAreAnnounced)
{
    CPlayer& player = Player();
    player.AddEffect(kEffectSourceOther, nullptr, 5, 3, kEffectRestoreHp, 0, nullptr);
    // Starts at 1 because 0 is not a list; asking for the sum of list 0 causes a debug halt.
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        EXPECT_EQ(Count(nList), 0) << nList;
    EXPECT_THAT(m_pScreen->m_queued, IsEmpty());

    player.AddEffect(kEffectSourceOther, nullptr, 5, 0, kEffectPoison, 0, nullptr);
    player.AddEffect(kEffectSourceOther, nullptr, 0, 4, kEffectParalyze, 0, nullptr);
    // The state is set by hand, and from here on the same effects are added without a second
    // announcement. They have the same null source, key and text as before, so they also merge:
    // the poison rises from 5 to 6 and each list keeps one entry.
    player.m_nPoisoned = 1;
    player.m_nParalysed = 1;
    player.AddEffect(kEffectSourceOther, nullptr, 6, 0, kEffectPoison, 0, nullptr);
    player.AddEffect(kEffectSourceOther, nullptr, 0, 5, kEffectParalyze, 0, nullptr);
    ASSERT_EQ(m_pScreen->m_queued.size(), 2u);
    EXPECT_EQ(m_pScreen->m_queued[0].text, "You're poisoned!");
    EXPECT_EQ(m_pScreen->m_queued[0].sound, "");
    EXPECT_EQ(m_pScreen->m_queued[1].text, "You're paralyzed!");
    EXPECT_EQ(Count(kEffectListPoison), 1);
    EXPECT_EQ(Entry(kEffectListPoison)->m_nMagnitude, 6);
    EXPECT_EQ(Count(kEffectListParalysis), 1);
}

// Each case adds the same effect from two sources and asks for the sum with a key and text of its
// own, which may differ from those added. nWant is the share of one entry, and nWantAffected is
// the flag that tells whether the value counts as changed.
TEST_F(PlayerEffects, EachListSumsByItsOwnRule)
{
    struct Case
    {
        int nKind;
        int nMagnitude;
        int nKey;
        const char* pText;
        int nAskKey;
        const char* pAskText;
        int nWant;
        int nWantAffected;
    };
    // In the resistance lists a magnitude beyond 100 either way stands for the part over 100: 130
    // counts as 30, -150 as -50 and 195 as 95, while 40 stays 40. Other lists take the number as
    // it is, so 130 hit points remain 130. Poison and damage give a sum but leave the flag at 0,
    // and an entry with another key or text adds nothing.
    const Case cases[] = {
        {kEffectResistPoison, 130, 0, nullptr, 0, nullptr, 30, 1},
        {kEffectResistPoison, -150, 0, nullptr, 0, nullptr, -50, 1},
        {kEffectResistPoison, 40, 0, nullptr, 0, nullptr, 40, 1},
        {kEffectFortifySkill, 7, 3, nullptr, 3, nullptr, 7, 1},
        {kEffectFortifySkill, 7, 3, nullptr, 4, nullptr, 0, 0},
        {kEffectFortifyAttribute, -4, 2, nullptr, 2, nullptr, -4, 1},
        {kEffectFortifyHp, 130, 0, nullptr, 0, nullptr, 130, 1},
        {kEffectResistDisease, 195, 0, "test_flu", 0, "test_flu", 95, 1},
        {kEffectResistDisease, 195, 0, "test_flu", 0, "test_pox", 0, 0},
        {kEffectResistSpell, 60, 0, "test_bolt", 0, "test_bolt", 60, 1},
        {kEffectMagicImmunity, 0, 0, nullptr, 0, nullptr, 1, 1},
        {kEffectCurse, 0, 0, nullptr, 0, nullptr, 1, 1},
        {kEffectPoison, 7, 0, nullptr, 0, nullptr, 7, 0},
        {kEffectDamageAll, 9, 0, nullptr, 0, nullptr, 9, 0},
    };
    CPlayer& player = Player();
    for (const Case& c : cases)
    {
        player.ClearEffects();
        player.AddEffect(kEffectSourceItem, &kSourceA, c.nMagnitude, 5, c.nKind, c.nKey, c.pText);
        // A different source keeps this from merging with the entry above, which would leave only
        // one to sum.
        player.AddEffect(kEffectSourceItem, &kSourceB, c.nMagnitude, 5, c.nKind, c.nKey, c.pText);
        const int nList = player.GetEffectListOfKind(c.nKind);
        // Neither 0 nor 1, so a flag that was never written would be noticed.
        int bAffected = -1;
        // Immunity and curse are yes/no lists and answer 1 however many entries they hold; the
        // rest add up. Two disease resistances of 95 make 190, so the sum itself is not held to
        // 100.
        const int nTwice = c.nWant * (nList == kEffectListMagicImmunity || nList == kEffectListCurse ? 1 : 2);
        EXPECT_EQ(player.GetEffectSum(nList, c.nAskKey, c.pAskText, &bAffected), nTwice)
            << "kind " << c.nKind;
        EXPECT_EQ(bAffected, c.nWantAffected) << "kind " << c.nKind;
    }

    // The valid lists run from 1 to kPlayerEffectListCount - 1. The numbers just outside on both
    // sides give 0 and one debug halt each.
    EXPECT_EQ(player.GetEffectSum(0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(player.GetEffectSum(kPlayerEffectListCount, 0, nullptr, nullptr), 0);
    testing_support::ExpectDebugHalts(2);
}

TEST_F(PlayerEffects, ExpiryCountsDownOnlyTimedEntries)
{
    CPlayer& player = Player();
    player.AddEffect(kEffectSourceItem, &kSourceA, 5, 2, kEffectFeather, 0, nullptr);
    player.AddEffect(kEffectSourceSpell, &kSourceB, 5, 4, kEffectFeather, 0, nullptr);
    // Worn equipment gets a stored duration of 5 like other entries, but the countdown passes it
    // by; it lasts until the equipment effects are removed or rebuilt.
    player.AddEffect(kEffectSourceEquipment, &kSourceA, 5, 4, kEffectFortifyAc, 0, nullptr);
    player.AddEffect(kEffectSourceOther, nullptr, 0, 1, kEffectParalyze, 0, nullptr);

    // The stored durations are one higher than given: the item's 3 reaches zero and goes, the
    // spell's 5 drops to 2, and the paralysis of 2 is used up as well.
    player.ExpireEffects(3);
    ASSERT_EQ(Count(kEffectListFeather), 1);
    EXPECT_EQ(Entry(kEffectListFeather)->m_nDuration, 2);
    ASSERT_EQ(Count(kEffectListFortifyAc), 1);
    EXPECT_EQ(Entry(kEffectListFortifyAc)->m_nDuration, 5);
    EXPECT_EQ(Count(kEffectListParalysis), 0);
    EXPECT_EQ(m_pScreen->m_nStatusRefreshes, 1);

    // Zero or negative time must do nothing; a plain subtraction of -4 would lengthen the effect
    // from 2 to 6.
    player.ExpireEffects(0);
    player.ExpireEffects(-4);
    EXPECT_EQ(Entry(kEffectListFeather)->m_nDuration, 2);
}

TEST_F(PlayerEffects, RemovalsByKindBySourceAndOfMagic)
{
    CPlayer& player = Player();
    const int kinds[] = {kEffectFortifySkill,  kEffectFortifyAttribute, kEffectFortifyAc,
                         kEffectDamageAll,     kEffectPoison,           kEffectCurse,
                         kEffectParalyze,      kEffectMagicImmunity,    kEffectFortifyOutfit,
                         kEffectResistDisease, 42 /* Detect secrets */, 57 /* Alcoholic */};
    for (int nKind : kinds)
    {
        player.AddEffect(kEffectSourceItem, &kSourceA, 120, 9, nKind, 0, nullptr);
        // Gives each list a second entry from equipment, so that every removal below can show
        // which of the two sources it spares.
        player.AddEffect(kEffectSourceEquipment, &kSourceA, 120, 0, nKind, 0, nullptr);
    }

    // Touches just the one kind and leaves its equipment entry in place.
    player.RemoveTemporaryEffects(kEffectPoison);
    ASSERT_EQ(Count(kEffectListPoison), 1);
    EXPECT_EQ(Entry(kEffectListPoison)->m_nSourceKind, kEffectSourceEquipment);

    player.RemoveMagicEffects();
    EXPECT_EQ(m_pScreen->m_nStatusRefreshes, 1);
    // These lists do not count as magic, so both entries survive. The lists of the next loop lose
    // the item's entry and keep that of the equipment.
    for (int nList :
         {kEffectListFortifySkill, kEffectListDamage, kEffectListDetectSecrets, kEffectListAlcoholic})
        EXPECT_EQ(Count(nList), 2) << nList;
    for (int nList :
         {kEffectListFortifyAttribute, kEffectListFortifyAc, kEffectListCurse, kEffectListParalysis,
          kEffectListMagicImmunity, kEffectListFortifyOutfit, kEffectListResistDisease})
    {
        ASSERT_EQ(Count(nList), 1) << nList;
        EXPECT_EQ(Entry(nList)->m_nSourceKind, kEffectSourceEquipment) << nList;
    }

    player.RemoveEffectsOfSource(kEffectSourceEquipment);
    EXPECT_EQ(Count(kEffectListCurse), 0);
    // The entry left here is the item's, as only the source kind decides this removal.
    EXPECT_EQ(Count(kEffectListFortifySkill), 1);
    player.ClearEffects();
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        EXPECT_EQ(Count(nList), 0) << nList;
}

TEST_F(PlayerEffects, WornStacksGiveTheirConstantEffectsExceptAmmunition)
{
    // Only effects in constant mode become entries while the piece is worn. The poison is in
    // on-hit mode and must not reach the player's own poison list.
    CItemType* pArmor = AddItemType("test_armor", "Mail", kItemCategoryHeavyArmor, 3,
                                    {MakeEffect(kEffectFortifyAttribute, kEffectModeConstant, 5, 0, 2),
                                     MakeEffect(kEffectPoison, kEffectModeOnHit, 130)});
    CItemType* pQuiver = AddItemType("test_quiver", "Quiver", kItemCategoryWeapon, kWeaponQuiver,
                                     {MakeEffect(kEffectFeather, kEffectModeConstant, 50)});
    AddStack(pArmor, kSlotBodyArmor);
    CItem* pRing = AddStack(pArmor, kSlotRing1);
    // Effects of the stack's own replace those of its type: the ring is of the armor's type but
    // does not add that type's 5 to the attribute.
    pRing->m_pEffects = new CEffectList;
    pRing->m_pEffects->Add(MakeEffect(kEffectResistMagic, kEffectModeConstant, 120));
    // The quiver's effect is constant too, so it is the ammunition slot that keeps it out.
    AddStack(pQuiver, kSlotAmmunition);
    CPlayer& player = Player();
    // Shares its source pointer with the worn armor but has another source kind, so the rebuild
    // must neither merge with it nor drop it.
    player.AddEffect(kEffectSourceItem, pArmor, 3, 5, kEffectFortifyAttribute, 2, nullptr);

    player.RebuildEffects(kEffectSourceEquipment);
    // 5 from the body armor and 3 from the potion make 8; had the ring given its type's effect
    // too, it would be 13.
    EXPECT_EQ(Sum(kEffectListFortifyAttribute, 2), 8);
    EXPECT_EQ(Sum(kEffectListResistMagic), 20);
    EXPECT_EQ(Count(kEffectListPoison), 0);
    EXPECT_EQ(Count(kEffectListFeather), 0);
    ASSERT_EQ(Count(kEffectListResistMagic), 1);
    // The source is the item type even when the effect comes from the stack's own list.
    EXPECT_EQ(Entry(kEffectListResistMagic)->m_pSource, pArmor);

    // Rebuilding again after taking the ring off gives no duplicates and keeps the potion.
    player.m_pEquipment[kSlotRing1] = nullptr;
    // Clearing the slot alone does not change the effects. The rebuild drops the old equipment
    // entries before adding those still worn, or the attribute would rise to 13.
    player.RebuildEquipmentEffects();
    EXPECT_EQ(Sum(kEffectListFortifyAttribute, 2), 8);
    EXPECT_EQ(Count(kEffectListResistMagic), 0);

    player.RebuildEffects(kEffectSourceSpell);
    EXPECT_EQ(DebugHaltCount(), 0);
    // An unknown source kind ends in one debug halt, whereas rebuilding for spells just before
    // causes none.
    player.RebuildEffects(7);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(PlayerEffects, AbilitiesAreGainedAndLostWithTheirEffects)
{
    AddAbilityRecord("test_strong", "Strength",
                     {MakeEffect(kEffectFortifyAttribute, kEffectModeConstant, 3, 0, 1)});
    CSpell* pSpell = AddSpell("test_bolt", kSchoolAttack, {});
    AddAbilityRecord("test_mage", "Magery",
                     {MakeEffect(kEffectCastSpell, kEffectModeConstant, 0, 0, 0, "test_bolt")});
    CPlayer& player = Player();

    player.AddAbility("test_strong", 1);
    // Gaining an ability twice counts once: the sum stays 3 and the message is shown once. An id
    // without a record is passed over without a message.
    player.AddAbility("test_strong", 1);
    player.AddAbility("test_nothing", 1);
    EXPECT_TRUE(player.HasAbility("test_strong"));
    EXPECT_FALSE(player.HasAbility("test_mage"));
    EXPECT_EQ(Sum(kEffectListFortifyAttribute, 1), 3);
    ASSERT_EQ(Count(kEffectListFortifyAttribute), 1);
    EXPECT_EQ(Entry(kEffectListFortifyAttribute)->m_nSourceKind, kEffectSourceAbility);

    // The second argument switches the message: with 0 the ability is gained silently, which is
    // why Magery is missing from the texts at the end. Its effect teaches the spell instead of
    // adding an entry.
    player.AddAbility("test_mage", 0);
    EXPECT_TRUE(player.KnowsSpellRecord(pSpell));
    EXPECT_EQ(Count(kEffectListFortifySkill), 0);

    player.RemoveAbility("test_strong", 1);
    player.RemoveAbility("test_strong", 1);
    EXPECT_FALSE(player.HasAbility("test_strong"));
    EXPECT_EQ(Count(kEffectListFortifyAttribute), 0);
    EXPECT_THAT(m_pScreen->Shown(),
                ElementsAre("You have gained the Strength ability.", "You have lost the Strength ability."));
}

TEST_F(PlayerEffects, AnAbilityTeachesOnlyASpellThatPlayersLearn)
{
    AddSpell("test_wand", kSchoolMagicItems, {});
    CSpell* pBolt = AddSpell("test_bolt", kSchoolAttack, {});
    CAbility* pAbility = AddAbilityRecord("test_lore", "Lore", {});
    // The three ids that cannot be taught, null, unknown and of the wrong school, come before the
    // good one, so this also shows that skipping an effect does not end the walk through the rest.
    for (const char* pId : {static_cast<const char*>(nullptr), "test_gone", "test_wand", "test_bolt"})
        pAbility->AddEffect(MakeEffect(kEffectCastSpell, kEffectModeCastSpell, 0, 0, 0, pId));
    CPlayer& player = Player();

    player.AddAbility("test_lore", 0);
    EXPECT_TRUE(player.HasAbility("test_lore"));
    EXPECT_TRUE(player.KnowsSpellRecord(pBolt));
    EXPECT_FALSE(player.KnowsSpell("test_wand"));
}

TEST_F(PlayerEffects, DiseasesAreCaughtAndCuredWithTheirEffects)
{
    AddDiseaseRecord("test_flu", "Flu", {MakeEffect(kEffectFortifyAttribute, kEffectModeConstant, -2, 0, 3)});
    CPlayer& player = Player();
    // Starts with a text, so that the test sees it being emptied when the player has no disease.
    CGameString name("old");
    player.GetFirstDiseaseName(name);
    EXPECT_STREQ(name.GetString(), "");
    EXPECT_FALSE(player.HasDisease(""));
    // Null is not the same question as the empty id, which asks for any disease; it is answered
    // with no.
    EXPECT_FALSE(player.HasDisease(nullptr));

    player.AddDisease("test_flu", 1);
    // There is no record for this id, so nothing is caught and no message appears.
    player.AddDisease("test_cold", 1);
    EXPECT_TRUE(player.HasDisease(""));
    EXPECT_TRUE(player.HasDisease("test_flu"));
    EXPECT_FALSE(player.HasDisease("test_cold"));
    EXPECT_EQ(Sum(kEffectListFortifyAttribute, 3), -2);
    EXPECT_EQ(Entry(kEffectListFortifyAttribute)->m_nSourceKind, kEffectSourceDisease);
    player.GetFirstDiseaseName(name);
    EXPECT_STREQ(name.GetString(), "Flu");

    player.CureDisease("test_flu", 1);
    EXPECT_FALSE(player.HasDisease(""));
    EXPECT_EQ(Count(kEffectListFortifyAttribute), 0);
    EXPECT_THAT(m_pScreen->Shown(),
                ElementsAre("You have been infected by Flu.", "You have been cured of Flu."));
}

TEST_F(PlayerEffects, ResistancesAddTheAttributeShareToTheEffectsUpTo100)
{
    CPlayer& player = Player();
    player.m_attributeBase[3] = 40;
    player.m_attributeBase[4] = 25;
    player.m_attributeBase[5] = 15;
    player.AddEffect(kEffectSourceItem, &kSourceA, 190, 5, kEffectResistDiseases, 0, nullptr);
    player.AddEffect(kEffectSourceItem, &kSourceA, 195, 5, kEffectResistDisease, 0, "test_flu");
    // The effect of 190 counts as 90; the attributes supply the rest, and the result stops at 100.
    EXPECT_EQ(player.GetResistDiseases(), 100);
    // A disease with an entry of its own may pass 100, while "test_pox", which has none, answers
    // with the general 100.
    EXPECT_EQ(player.GetResistDisease("test_flu"), 115);
    EXPECT_EQ(player.GetResistDisease("test_pox"), 100);
    // The parts agree with a fifth of each attribute base: 25 gives 5, 40 gives 8 and 15 gives 3,
    // together 16.
    EXPECT_EQ(player.GetResistParalysis(), 5 + 8 + 3);

    int nShare = -1;
    int bAffected = -1;
    // The share is half the attribute base of 40. Without an effect entry the flag is 0, although
    // the resistance is not zero.
    EXPECT_EQ(player.GetResistPoisonDetail(&nShare, &bAffected), 20);
    EXPECT_EQ(nShare, 20);
    EXPECT_EQ(bAffected, 0);
    player.AddEffect(kEffectSourceItem, &kSourceA, 20, 5, kEffectResistMagic, 0, nullptr);
    // Half of 25 is rounded down to 12, and the effect of 20 is added and sets the flag.
    EXPECT_EQ(player.GetResistMagicDetail(&nShare, &bAffected), 12 + 20);
    EXPECT_EQ(nShare, 12);
    EXPECT_EQ(bAffected, 1);

    // Drinking marks every resistance as changed.
    player.AddEffect(kEffectSourceItem, &kSourceA, 101, 5, 57, 0, nullptr);
    // No entry for poison resistance exists, so the flag can only come from the one just added.
    player.GetResistPoisonDetail(&nShare, &bAffected);
    EXPECT_EQ(bAffected, 1);
}

TEST_F(PlayerEffects, MonsterHitEffectsAreLoweredOrResistedByTheRoll)
{
    CPlayer& player = Player();
    player.m_attributeBase[3] = 100; // poison resistance 50
    player.m_attributeBase[4] = 100; // magic resistance 50

    // Asks for two rolls of at most 50, one for each hit below. At a resistance of 50 such a roll
    // wards off the poison completely.
    SeedFor([](CRandom& r) { return r.Random(100) <= 50 && r.Random(100) <= 50; });
    player.PoisonHit(10);
    EXPECT_EQ(Count(kEffectListPoison), 0);
    // Magic damage is halved even on a low roll: 40 becomes 20 here, and again further down with a
    // roll above 50.
    EXPECT_EQ(player.MagicDamageHit(40), 20);
    EXPECT_EQ(player.m_nHp, 80);

    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    player.PoisonHit(10);
    ASSERT_EQ(Count(kEffectListPoison), 1);
    // A roll above 50 lets the poison through, lowered by the resistance: half of 10 is 5. Its
    // duration of 0 means that it does not wear off by itself.
    EXPECT_EQ(Entry(kEffectListPoison)->m_nMagnitude, 5);
    EXPECT_EQ(Entry(kEffectListPoison)->m_nDuration, 0);
    EXPECT_EQ(Entry(kEffectListPoison)->m_nSourceKind, kEffectSourceOther);
    EXPECT_EQ(player.m_nHp, 79);
    EXPECT_THAT(m_pScreen->m_poisonLosses, ElementsAre(1));

    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    EXPECT_EQ(player.MagicDamageHit(40), 20);
    EXPECT_EQ(player.m_nHp, 59);
    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    EXPECT_EQ(player.ManaDrainHit(30), 15);
    EXPECT_EQ(player.m_nMana, 85);
    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    player.CurseHit(4);
    ASSERT_EQ(Count(kEffectListCurse), 1);
    // The resistance shortens the curse from 4 to 2, and one is added when the entry is stored.
    EXPECT_EQ(Entry(kEffectListCurse)->m_nDuration, 3);

    player.m_nXp = 1000;
    SeedFor([](CRandom& r) { return r.Random(100) > 50; });
    player.XpDrainHit();
    EXPECT_EQ(player.m_nXp, 995);
    // The drained experience is kept as restorable, so it can be won back.
    EXPECT_EQ(player.m_nRestorableXp, 5);
}

TEST_F(PlayerEffects, ParalysisAndDiseaseHits)
{
    AddDiseaseRecord("test_flu", "Flu", {});
    CPlayer& player = Player();
    // Bases of 1 are so small that their shares round down to 0, which leaves the roll alone to
    // decide.
    player.m_attributeBase[3] = 1;
    player.m_attributeBase[4] = 1;
    player.m_attributeBase[5] = 1;

    SeedFor([](CRandom& r) { return r.Random(100) > 0; });
    // The roll would let this hit through, but a length of 0 must not leave an entry: stored with
    // the duration 0 it would never run out.
    player.ParalyzeHit(0);
    EXPECT_EQ(Count(kEffectListParalysis), 0);
    SeedFor([](CRandom& r) { return r.Random(100) > 0; });
    player.ParalyzeHit(3);
    ASSERT_EQ(Count(kEffectListParalysis), 1);
    EXPECT_EQ(Entry(kEffectListParalysis)->m_nDuration, 4);
    EXPECT_EQ(m_pScreen->m_nStatusRefreshes, 1);

    // A roll of 0 still resists at a resistance of 0, because the roll only has to be no higher
    // than the resistance.
    SeedFor([](CRandom& r) { return r.Random(100) == 0; });
    player.DiseaseHit("test_flu");
    EXPECT_FALSE(player.HasDisease("test_flu"));
    SeedFor([](CRandom& r) { return r.Random(100) > 0; });
    player.DiseaseHit("test_flu");
    EXPECT_TRUE(player.HasDisease("test_flu"));
    EXPECT_THAT(m_pScreen->Shown(), ElementsAre("You have been infected by Flu."));
}

} // namespace
