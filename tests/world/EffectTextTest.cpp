/*
 * Fixes the wording that effects and effect lists show to the player, by kind, usage code and the
 * compact and tiny flags. CEffect::GetText replaces its target and looks up names of spells,
 * diseases and monster types in the game, while CEffectList::GetText appends its entries to what
 * is already there, with a separator that follows the device kind. Debug halts are part of the
 * contract: an argument without a record gives empty text quietly, but a kind without wording for
 * the usage halts.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectKindTable.h"
#include "engine/world/EffectList.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{

// One entry's numbers; the rest of the entry stays zero.
struct Entry
{
    // Rows below fill the members by position, so their order must not change: kind, magnitude and
    // its per-level part, duration and its per-level part, radius, sub-index, argument.
    uint8_t nKind;
    int16_t m = 0;
    int16_t P = 0;
    int16_t t = 0;
    int16_t T = 0;
    uint8_t R = 0;
    uint8_t nSubIndex = 0;
    const char* pArgument = nullptr;
};

// Ownership passes to the caller, who deletes the effect or gives it to a list or spell.
CEffect* MakeEffect(const Entry& e)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = e.nKind;
    pEffect->m_nMagnitudeBase = e.m;
    pEffect->m_nMagnitudePerLevel = e.P;
    pEffect->m_nDurationBase = e.t;
    pEffect->m_nDurationPerLevel = e.T;
    pEffect->m_nRadius = e.R;
    pEffect->m_nSubIndex = e.nSubIndex;
    pEffect->SetArgument(e.pArgument);
    return pEffect;
}

// A game with two spells (Fireball, whose strength depends on the caster's skill, and Mark, whose does
// not), a disease and a base monster type.
class EffectTextTest : public testing::Test
{
protected:
    // Each record gets an id to be found by and a separate name, and the expected texts contain
    // only the names.
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        AddSpell("base_fire", "Fireball", 25);
        AddSpell("base_mark", "Mark", 46);
        CDisease* pDisease = new CDisease;
        pDisease->GetId().SetName("base_plague");
        pDisease->SetName("Plague");
        m_game.m_diseases.Add(pDisease);
        CBaseMonsterType* pOrc = new CBaseMonsterType;
        pOrc->GetId().SetName("base_orc");
        pOrc->SetName("Orc");
        m_game.m_MonsterTypeTable.AddBaseMonsterType(pOrc);
    }

    void AddSpell(const char* pId, const char* pName, uint8_t nEffectKind)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        // The spell gets a heap copy of its own, not a pointer to the caller's literal.
        pSpell->m_pName = StrDup(pName);
        // The kind of this effect decides whether wand and scroll texts mention a skill level: 25
        // does, 46 does not.
        pSpell->AddEffect(MakeEffect({nEffectKind}));
        m_game.m_spells.Add(pSpell);
    }

    // The default level of 65535 stands for no known number of remaining charges in wand texts.
    std::string Text(const Entry& e, int nUsage, bool bCompact = false, bool bTiny = false,
                     int nLevel = 65535)
    {
        CEffect* pEffect = MakeEffect(e);
        // The old content must be gone from the result, since GetText for a single effect replaces
        // the string.
        CGameString text("old");
        pEffect->GetText(&m_game, nUsage, nLevel, &text, bCompact, bTiny);
        delete pEffect;
        return text.GetString();
    }

    CGame m_game;
};

TEST_F(EffectTextTest, PoisonResistanceOnArmourIsTheDecodedPercentage)
{
    // Magnitudes beyond 100 are percentages offset by 100, so 150 reads as 50%, and -150 as -50%
    // with the sign kept.
    EXPECT_EQ(Text({15, 150}, 2), "+50% Poison resistance");
    EXPECT_EQ(Text({15, 150}, 2, true), "+50% Poison res.");
    EXPECT_EQ(Text({15, -150}, 2), "-50% Poison resistance");
}

TEST_F(EffectTextTest, SpellDamageNamesTheRadiusOnlyForAreaSpells)
{
    // The second number is in hundredths, so 250 prints as 2.50. A radius of 0 leaves out the
    // closing part.
    EXPECT_EQ(Text({25, 5, 250, 0, 0, 1}, 5), "Damage 5/2.50, in 1 R");
    EXPECT_EQ(Text({25, 5, 250, 0, 0, 0}, 5), "Damage 5/2.50");
    EXPECT_EQ(Text({41, 10, 150, 0, 0, 1}, 5), "Calm 10/1.50%, in 1 R");
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(EffectTextTest, WordingByKindAndUsage)
{
    struct Case
    {
        Entry e;
        int nUsage;
        bool bCompact;
        bool bTiny;
        const char* pWant;
    };
    // Kind 15 at usage 6 compares with 100: 50 weakens by 50% and 150 fortifies by 50%. Kind 25
    // instead reads 5 as plain points and 120 as 20%. For kind 53 the chance is kept between 0 and
    // 100, so 250 gives 100%, while 7 and -120 give 0%. One turn or point is singular, and 0 turns
    // is plural. Compact and tiny shorten names in two steps, though at usage 2 the skill name
    // stays whole.
    const Case cases[] = {
        {{15, 50, 0, 3}, 6, false, false, "Weakens poison resistance by 50% for 3 turns"},
        {{15, 150, 0, 3}, 6, false, false, "Fortifies poison resistance by 50% for 3 turns"},
        {{25, 5}, 3, false, false, "+5 damage"},
        {{25, 120}, 3, false, false, "+20% damage"},
        {{25, -120}, 15, false, false, "-20% damage"},
        {{25, 4}, 9, false, false, "+4 hp (each turn)"},
        {{20, 1, 0, 1}, 6, false, false, "Lightens encumbrances by 1 pt for 1 turn"},
        {{20, -3, 0, 2}, 6, false, false, "Burdens encumbrances by 3 pts for 2 turns"},
        {{2, -2, 0, 0, 0, 0, 1}, 6, false, false, "Weakens Strength by 2 for 0 turns"},
        {{5, 0, 0, 1}, 6, false, false, "Weakens hp by 0 for 1 turn"},
        {{4}, 5, false, false, "Restoress full health"},
        {{4}, 6, false, false, "Restores full health"},
        {{1, 3, 0, 0, 0, 0, 3}, 2, true, true, "+3 Heavy Weapon"},
        {{1, 3, 0, 0, 0, 0, 3}, 8, false, false, "+3 Heavy Weapon"},
        {{1, 3, 0, 0, 0, 0, 3}, 8, true, false, "+3 Heavy Weap"},
        {{1, 3, 0, 0, 0, 0, 3}, 8, true, true, "+3 Heavy W"},
        {{1, 1, 0, 0, 0, 0, 16}, 13, false, false, "Teaches Alchemy (+1)"},
        // After %+d the hundredths lose their sign; the duration's stay as they are.
        {{1, 5, -150, 10, 250, 0, 1}, 5, false, false, "Fortify Block +5/-1.50, 10/2.50 turn(s)"},
        {{11, 5, 100, 10}, 5, false, false, "+5/+1.00% AC, 10/0.00 turn(s)"},
        {{11, 5}, 16, false, false, "+5 AC"},
        {{17, 110, 0, 0, 0, 0, 0, "base_plague"}, 2, false, false, "+10% Plague resistance"},
        {{17, 110, 0, 0, 0, 0, 0, "base_plague"}, 7, false, false, "Resist Plague"},
        {{14, 0, 0, 0, 0, 0, 0, "base_plague"}, 6, false, false, "Cures Plague disease"},
        {{32, 130, 0, 0, 0, 0, 0, "base_plague"}, 1, false, false, "Infects Plague disease at 30% chance"},
        {{32, 0, 0, 0, 0, 1, 0, "base_plague"}, 5, false, false, "Infects Plague disease, in 1 R"},
        {{23, 3, 0, 0, 0, 0, 0, "base_orc"}, 3, false, false, "+3 damage to Orc"},
        {{23, 4, 50, 0, 0, 2, 0, "base_orc"}, 5, false, false, "Damage to Orc, 4/0.50, in 2 R"},
        {{24, 105, 0, 0, 0, 0, 3}, 15, false, false, "+5% damage to undeads"},
        {{26, 125}, 1, false, false, "Poisons opponents at 25% chance"},
        {{28, 0, 0, 2, 150}, 5, false, false, "Paralyze for 2/1.50 turn(s)"},
        {{31, 130, 0, 0, 0, 0, 0, "base_fire"}, 1, false, false, "cast Fireball 30%"},
        {{31, 0, 0, 0, 0, 0, 0, "base_fire"}, 8, false, false, "Fireball spell"},
        {{31, 0, 0, 0, 0, 0, 0, "base_fire"}, 8, true, false, "Fireball"},
        {{31, 1, 0, 0, 0, 0, 0, "base_fire"}, 12, false, false, "Teaches Fireball"},
        {{34, 80, 0, 0, 0, 0, 0, "base_fire"}, 1, false, false, "resist Fireball -20%"},
        {{34, 120, 0, 0, 0, 0, 0, "base_fire"}, 9, false, false, "+20% Fireball resistance"},
        {{35, 120, 0, 0, 0, 0, 0, "base_fire"}, 14, false, false, "Fortify Fireball +20%"},
        {{33, 110}, 4, true, false, "+10% Disease res."},
        {{36, 90, 0, 5}, 6, false, false, "Weakens magic by 10% for 5 turns"},
        {{38, 5, 20, 3, 0}, 5, false, false, "Fortify melee +5/0.20%, 3/0.00 turn(s)"},
        {{53, 120}, 1, false, false, "Level drop at 20% chance"},
        {{53, 250}, 1, false, false, "Level drop at 100% chance"},
        {{53, 7}, 1, false, false, "Level drop at 0% chance"},
        {{53, -120}, 1, false, false, "Level drop at 0% chance"},
        {{53, 0, 0, 0, 0, 1}, 5, false, false, "Level drop, in 1 R"},
        {{56, 1, 0, 0, 0, 0, 5}, 6, false, false, "Permanently fortifies Personality by +1"},
        {{57, 115}, 6, false, false, "Alcoholic 15%"},
        {{58, 2}, 16, false, false, "+2 outfit pts"},
        {{48}, 5, false, false, "Town portal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.e, c.nUsage, c.bCompact, c.bTiny), c.pWant) << "kind " << int(c.e.nKind);
    // One check after the loop covers all rows, as none of them may halt.
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(EffectTextTest, MissingRecordGivesEmptyText)
{
    struct Case
    {
        Entry e;
        int nUsage;
    };
    // The first three rows name ids that do not exist and the fourth has no argument. In the last
    // two it is the sub-index that lies outside the names available: 4 for kind 24 and 6 for kind
    // 2.
    const Case cases[] = {{{14, 0, 0, 0, 0, 0, 0, "base_none"}, 6},
                          {{31, 5, 0, 0, 0, 0, 0, "base_none"}, 10},
                          {{23, 5, 0, 0, 0, 0, 0, "base_none"}, 3},
                          {{23, 5}, 3},
                          {{24, 5, 0, 0, 0, 0, 4}, 3},
                          {{2, 1, 0, 0, 0, 0, 6}, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.e, c.nUsage), "") << int(c.e.nKind);
    EXPECT_EQ(DebugHaltCount(), 0);
    // A skill outside 1..20 is a consistency failure.
    EXPECT_EQ(Text({1, 1, 0, 0, 0, 0, 0}, 2), "");
    testing_support::ExpectDebugHalts(1);
}

TEST_F(EffectTextTest, KindWithoutTextForTheUsageIsAConsistencyFailure)
{
    struct Case
    {
        uint8_t nKind;
        int nUsage;
    };
    // A kind can be valid and still lack wording for one usage: 25 has text at usage 5 but not at
    // 0, and 36 has text at 6 but not at 5.
    for (const Case& c : {Case{37, 5}, Case{3, 2}, Case{0, 5}, Case{59, 5}, Case{25, 0}, Case{36, 5}})
    {
        EXPECT_EQ(Text({c.nKind, 5}, c.nUsage), "") << int(c.nKind);
        testing_support::ExpectDebugHalts(1, testing::Message() << int(c.nKind));
    }
}

TEST_F(EffectTextTest, WandCountsChargesAndNamesTheSkillLevelOfSkillSpells)
{
    struct Case
    {
        const char* pSpell;
        int16_t m;
        int nLevel;
        bool bCompact;
        const char* pWant;
    };
    // The level argument carries the charges left and the magnitude the full number. A level of
    // 65535, or one equal to the full number, prints the full number alone, so 5 of 5 reads as 5
    // charges.
    const Case cases[] = {
        {"base_fire", 5, 3, false, "Casts Fireball at skill level 40 (3 out of 5 charges)"},
        {"base_fire", 5, 3, true, "Fireball (skill: 40) (3/5 charges)"},
        {"base_fire", 5, 1, false, "Casts Fireball at skill level 40 (1 out of 5 charge)"},
        {"base_fire", 5, 65535, false, "Casts Fireball at skill level 40 (5 charges)"},
        {"base_fire", 5, 5, true, "Fireball (skill: 40) (5 charges)"},
        {"base_fire", 1, 65535, false, "Casts Fireball at skill level 40 (1 charge)"},
        {"base_mark", 5, 2, false, "Casts Mark (2 out of 5 charges)"},
        {"base_mark", 5, 2, true, "Mark (2/5 charges)"},
        {"base_mark", 5, 65535, false, "Casts Mark (5 charges)"},
        {"base_mark", 5, 65535, true, "Mark (5 charges)"},
    };
    // The per-level field holds the skill of 40 here. It is passed for base_mark as well, whose
    // text must leave it out.
    for (const Case& c : cases)
        EXPECT_EQ(Text({31, c.m, 40, 0, 0, 0, 0, c.pSpell}, 10, c.bCompact, false, c.nLevel), c.pWant);
}

TEST_F(EffectTextTest, ScrollShortensForSmallScreens)
{
    const Entry fire{31, 1, 30, 0, 0, 0, 0, "base_fire"};
    const Entry mark{31, 1, 30, 0, 0, 0, 0, "base_mark"};
    // Three lengths are tested in turn: the full sentence, compact, and compact with tiny, which
    // also drops the verb.
    EXPECT_EQ(Text(fire, 11), "Casts Fireball at skill level 30");
    EXPECT_EQ(Text(fire, 11, true), "Casts Fireball (skill: 30)");
    EXPECT_EQ(Text(fire, 11, true, true), "Fireball (sk: 30)");
    EXPECT_EQ(Text(mark, 11), "Casts Mark");
    EXPECT_EQ(Text(mark, 11, true, true), "Mark");
}

// Reuses the game and records of the base fixture; only the helpers for whole lists are added.
class EffectListTextTest : public EffectTextTest
{
protected:
    std::string ListText(std::initializer_list<Entry> entries, int nUsage, bool bCompact = false)
    {
        CEffectList list;
        for (const Entry& e : entries)
            list.Add(MakeEffect(e));
        // The prefix must survive, because the list appends to the string where a single effect
        // replaces it.
        CGameString text("> ");
        list.GetText(&m_game, nUsage, 0, &text, bCompact);
        return text.GetString();
    }

    std::string IngredientText(int nSkill, bool bCompact = false)
    {
        CEffectList list;
        // Four effects, although only three are ever shown, so the limit is tested along with the
        // wording.
        for (uint8_t nKind : {3, 9, 19, 57})
            list.Add(MakeEffect({nKind}));
        CGameString text(10);
        list.GetIngredientText(&m_game, &text, bCompact, nSkill);
        return text.GetString();
    }
};

TEST_F(EffectListTextTest, SeparatorDependsOnTheDeviceKind)
{
    EXPECT_EQ(ListText({{11, 5}, {5, 10}, {10, -2}}, 2), "> +5 AC\r+10 HP\r-2 SP");
    // Switching the device kind after Init is enough, so the separator is chosen when the text is
    // built.
    m_game.SetDeviceKind(2);
    EXPECT_EQ(ListText({{11, 5}, {5, 10}}, 2), "> +5 AC, +10 HP");
    // An empty list adds neither text nor separator.
    EXPECT_EQ(ListText({}, 2), "> ");
}

TEST_F(EffectListTextTest, EntryWithoutTextKeepsItsSeparator)
{
    // Kind 3 has no wording at usage 2. Its text is empty and it halts once, yet the separator
    // before the next entry is still written.
    EXPECT_EQ(ListText({{3, 5}, {11, 5}}, 2), "> \r+5 AC");
    testing_support::ExpectDebugHalts(1);
}

TEST_F(EffectListTextTest, BadUsageAppendsNothing)
{
    // Usage 17 is past the last code and 0 has no wording for lists. Each halts once and leaves
    // the string as it was.
    EXPECT_EQ(ListText({{11, 5}}, 17), "> ");
    EXPECT_EQ(ListText({{11, 5}}, 0), "> ");
    testing_support::ExpectDebugHalts(2);
}

TEST_F(EffectListTextTest, IngredientShowsThreeEffectsAsTheAlchemySkillRevealsThem)
{
    // The first effect is visible even at skill 0. The second is still hidden at 29 and known at
    // 45, and the third is known at 60.
    EXPECT_EQ(IngredientText(0), "Restore health\rUnknown effect\rUnknown effect");
    EXPECT_EQ(IngredientText(29), "Restore health\rUnknown effect\rUnknown effect");
    EXPECT_EQ(IngredientText(45), "Restore health\rRestore mana\rUnknown effect");
    EXPECT_EQ(IngredientText(60), "Restore health\rRestore mana\rDispel");
    // After an unknown effect the compact flag chooses the separator, after a known one the device kind.
    EXPECT_EQ(IngredientText(0, true), "Restore health\rUnknown effect, Unknown effect");
    m_game.SetDeviceKind(2);
    // Both separators follow known effects here, so both take the comma of device kind 2.
    EXPECT_EQ(IngredientText(45), "Restore health, Restore mana, Unknown effect");
}

TEST_F(EffectListTextTest, IngredientListWithoutAPlayerRevealsOnlyTheFirstEffect)
{
    // No player exists in this game, so the list falls back to what a skill of 0 would reveal, and
    // it keeps the prefix.
    EXPECT_EQ(ListText({{3}, {9}, {19}}, 7), "> Restore health\rUnknown effect\rUnknown effect");
}

// Every kind that a usage code offers has a text there, so that what the effect dialogs let a designer
// choose reads as something in the lists.
TEST_F(EffectTextTest, EveryKindAUsageOffersHasAText)
{
    // Starts at 1 because usage 0 offers no kinds.
    for (int nUsage = 1; nUsage < kUsageCount; ++nUsage)
    {
        // A list ends at its first zero kind or, if it is completely filled, at the array's size,
        // so the index has to be tested first. The table was filled when the fixture initialised
        // the game.
        for (int i = 0; i < CEffectKindTable::kListSize && m_game.m_effectKinds.m_kinds[nUsage][i]; ++i)
        {
            const uint8_t nKind = m_game.m_effectKinds.m_kinds[nUsage][i];
            const char* pArgument = nullptr;
            // Kinds that name a record need an id that the fixture registered, or their text would
            // be empty for that reason alone.
            if (nKind == 14 || nKind == 17 || nKind == 32)
                pArgument = "base_plague";
            else if (nKind == 23)
                pArgument = "base_orc";
            else if (nKind == 31 || nKind == 34 || nKind == 35)
                pArgument = "base_fire";
            Entry e{nKind, 5, 0, 1};
            // Sub-index 1 is valid for both skills and attributes, whereas 0 would halt for a
            // skill.
            e.nSubIndex = 1;
            e.pArgument = pArgument;
            const std::string text = Text(e, nUsage);
            // Checked for each pair, so that a halt is reported with the usage and kind that
            // caused it.
            testing_support::ExpectDebugHalts(0, testing::Message()
                                                     << "usage " << nUsage << " kind " << int(nKind));
            // Ingredient kinds are held only to the halt check above; their text is not compared
            // with empty.
            if (nUsage != kUsageIngredient)
            {
                EXPECT_NE(text, "") << "usage " << nUsage << " kind " << int(nKind);
            }
        }
    }
}

} // namespace
