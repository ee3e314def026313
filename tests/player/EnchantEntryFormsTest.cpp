/*
 * Tests the two dialogs that edit a single enchantment entry: one for effects with a kind, a
 * strength and sometimes a record to pick, the other for a cast spell with charges and a skill. A
 * test builds a CEffect, gives it to Setup, sends command numbers to OnCommand as the buttons
 * would, and then reads the form's entry, its widgets and the commands the parent recorded. An
 * accepted Ok passes 25 to the parent, Cancel passes 26. The lists are filled from the game's
 * tables, so spells, diseases and monster types have to be added before Setup runs.
 */
#include "engine/world/DiseaseTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/player/EnchantFixture.h"

#include <memory>
#include <tuple>

using namespace enchant_testing;

namespace
{

constexpr int kUsageArmour = 2;
constexpr int kUsageWeapon = 3;

class EnchantEffectFormTest : public EnchantFixture
{
protected:
    // The two base types differ in kind so that a damage entry has exactly one target to offer:
    // test_orc is listed and test_guard, a city person, is left out. Tests that count rows or
    // expect test_orc as the first row depend on this.
    EnchantEffectFormTest()
    {
        form.Attach(&f.game);
        parent.ShowModal(&form);
        AddBaseType("test_orc", 1);
        AddBaseType("test_guard", kMonsterKindCityNpc);
    }
    void AddBaseType(const char* pId, uint8_t nKind)
    {
        // The table receives the raw pointer and nothing in these tests deletes it.
        auto* pBase = new CBaseMonsterType;
        pBase->GetId().SetName(pId);
        pBase->m_nKind = nKind;
        f.game.m_MonsterTypeTable.AddBaseMonsterType(pBase);
    }
    // A new entry of the usage code, as Add makes it.
    void OpenNew(int nUsage)
    {
        CEffect entry;
        entry.InitForUsage(nUsage);
        // The local entry dies when this helper returns, while Entry() is read long afterwards.
        // That works because the form edits an entry of its own and not the one passed in.
        form.Setup(&entry, 100, nullptr, nUsage);
    }
    void Open(uint8_t nKind, int16_t nMagnitude, int nUsage, uint8_t nMode = kEffectModeConstant)
    {
        CEffect entry;
        entry.m_nKind = nKind;
        entry.m_nMode = nMode;
        entry.m_nMagnitudeBase = nMagnitude;
        form.Setup(&entry, 100, nullptr, nUsage);
    }
    // Selects the kind's row and chooses it.
    void ChooseKind(uint8_t nKind)
    {
        form.m_kinds.SelectByValue(nKind);
        // Fails when the kind is not among the rows offered for the current mode. A fatal
        // assertion in a helper leaves only the helper, so the calling test still runs on.
        ASSERT_EQ(form.m_kinds.GetSelectedValue(), nKind);
        // Selecting the row is not enough: command 257 makes the form take over the selected kind
        // and convert the strength to it.
        form.OnCommand(257);
    }
    CEffect& Entry() { return *form.GetEntry(); }

    CEnchantEffectForm form;
};

TEST_F(EnchantEffectFormTest, StrikeSwitchesToTheStrikeKindsAndTheirStorageAtOnce)
{
    OpenNew(kUsageWeapon);
    EXPECT_EQ(Entry().m_nKind, kEffectFortifySkill);
    EXPECT_EQ(std::string(form.m_needed.m_text.GetString()), Glyphs("151"));

    // Command 268 switches the entry from constant to strike. Fortify skill is not a strike kind,
    // so the entry must move to the first strike kind in the same step, and the storage shown
    // falls from 151 to 56.
    form.OnCommand(268);
    EXPECT_EQ(Entry().m_nMode, kEffectModeOnHit);
    EXPECT_TRUE(form.m_strike.IsChecked());
    EXPECT_FALSE(form.m_constant.IsChecked());
    EXPECT_EQ(Rows(form.m_kinds), (std::vector<int>{23, 24, 25, 26, 27, 29, 30, 32}));
    EXPECT_EQ(Entry().m_nKind, kEffectDamageBase);
    EXPECT_STREQ(Entry().GetArgument(), "test_orc") << "city people are no damage target";
    EXPECT_EQ(form.m_data.m_items.GetCount(), 1);
    EXPECT_EQ(std::string(form.m_needed.m_text.GetString()), Glyphs("56"));
}

TEST_F(EnchantEffectFormTest, NewQuiverEntryStartsAtDamageBaseOfStrengthOne)
{
    // Ammunition offers no constant mode, so the entry is a strike entry from the start and the
    // constant switch is hidden.
    OpenNew(kUsageAmmunition);
    EXPECT_EQ(Entry().m_nMode, kEffectModeOnHit);
    EXPECT_EQ(Entry().m_nKind, kEffectDamageBase);
    EXPECT_EQ(Entry().m_nMagnitudeBase, 1);
    EXPECT_FALSE(form.m_constant.IsVisible());
}

TEST_F(EnchantEffectFormTest, OffsetStrengthIsKeptAcrossKinds)
{
    // Resist kinds store their strength with 100 added: 140 is shown as 40. Changing to Fortify
    // hp, which has no offset, must keep the 40 the player sees and not the stored 140.
    Open(kEffectResistPoison, 140, kUsageArmour);
    EXPECT_STREQ(form.m_value.m_text.GetString(), "40");
    EXPECT_EQ(Entry().m_nMagnitudeBase, 140);
    ChooseKind(kEffectFortifyHp);
    EXPECT_EQ(Entry().m_nMagnitudeBase, 40);
    EXPECT_STREQ(form.m_value.m_text.GetString(), "40");
}

TEST_F(EnchantEffectFormTest, ValueStepsStopAtTheKindsLimits)
{
    struct Case
    {
        uint8_t nKind;
        int16_t nStart;
        uint16_t nCommand;
        int nWant;
    };
    // Command 264 adds ten and 265 takes ten away, both stopped at the kind's limits. Fortify AC
    // at 5 would reach 15 but ends at 10, and going down it would reach -5 but ends at 1. Fortify
    // skill goes from 45 to 50, not 55. Resist poison goes from 195 to 200, which is 95 to 100 as
    // shown.
    for (const Case& c : {Case{kEffectFortifyAc, 5, 264, 10}, Case{kEffectFortifyAc, 10, 261, 10},
                          Case{kEffectFortifyAc, 5, 265, 1}, Case{kEffectFortifySkill, 45, 264, 50},
                          Case{kEffectResistPoison, 195, 264, 200}})
    {
        Open(c.nKind, c.nStart, kUsageArmour);
        form.OnCommand(c.nCommand);
        EXPECT_EQ(Entry().m_nMagnitudeBase, c.nWant) << int(c.nKind) << " " << c.nStart << " " << c.nCommand;
    }
    Open(kEffectFortifyAc, 5, kUsageArmour);
    form.OnCommand(264);
    // At the upper limit both upward buttons are disabled, while the way down stays open.
    EXPECT_FALSE(form.m_valueUp.IsEnabled());
    EXPECT_FALSE(form.m_valueFastUp.IsEnabled());
    EXPECT_TRUE(form.m_valueDown.IsEnabled());
}

TEST_F(EnchantEffectFormTest, StrikeKindsWithoutValueAlwaysHaveStrengthOne)
{
    for (uint8_t nKind : {kEffectPoison, kEffectCurse, kEffectDrainHp, kEffectDrainSp, kEffectInfectDisease})
    {
        // The strength of 50 is deliberately wrong for these kinds: Setup must replace it with 1,
        // since the hidden value row gives the player no way to correct it.
        Open(nKind, 50, kUsageWeapon, kEffectModeOnHit);
        EXPECT_EQ(Entry().m_nKind, nKind);
        EXPECT_EQ(Entry().m_nMagnitudeBase, 1) << int(nKind);
        EXPECT_FALSE(form.m_value.IsVisible()) << int(nKind);
    }
}

TEST_F(EnchantEffectFormTest, ResistDiseaseOffersOnlyDiseasesAllowedForEnchanting)
{
    auto* pDisease = new CDisease;
    pDisease->GetId().SetName("test_pox");
    pDisease->m_bEnchantable = 0;
    // The table keeps this very object, so changing the flag through pDisease below changes what
    // the next Setup offers.
    f.game.m_diseases.Add(pDisease);
    Open(kEffectResistDisease, 110, kUsageArmour);
    EXPECT_EQ(form.m_data.m_items.GetCount(), 0);
    // An entry without a disease may hold a null argument or an empty one. The conditional makes
    // both compare equal to the empty string, because EXPECT_STREQ treats null and "" as
    // different.
    EXPECT_STREQ(Entry().GetArgument() ? Entry().GetArgument() : "", "");

    pDisease->m_bEnchantable = 1;
    Open(kEffectResistDisease, 110, kUsageArmour);
    EXPECT_STREQ(Entry().GetArgument(), "test_pox");
    EXPECT_TRUE(form.m_data.IsVisible());
}

class EnchantSpellFormTest : public EnchantFixture
{
protected:
    // Both spells are learned because they differ in one respect the form cares about: test_fire
    // scales with the caster's skill and test_cure does not. The order matters as well, as
    // test_cure is the first row a new entry takes.
    EnchantSpellFormTest()
    {
        form.Attach(&f.game);
        parent.ShowModal(&form);
        AddSpell("test_cure", kEffectCurePoison, 60);
        AddSpell("test_fire", kEffectDamageAll, 60);
        player->LearnSpell("test_cure", 0);
        player->LearnSpell("test_fire", 0);
    }
    void Open(int bScroll, int16_t nCharges = 0, int16_t nSkill = 0, const char* pSpell = nullptr)
    {
        CEffect entry;
        entry.InitForUsage(bScroll ? kUsageScroll : kUsageWand);
        // For a cast entry the base magnitude holds the charges and the magnitude per level holds
        // the skill. The defaults of 0 stand for a new entry, which Setup raises to 1 each.
        entry.m_nMagnitudeBase = nCharges;
        entry.m_nMagnitudePerLevel = nSkill;
        entry.SetArgument(pSpell);
        form.Setup(&entry, 100, nullptr, bScroll);
    }
    CEffect& Entry() { return *form.GetEntry(); }

    CEnchantSpellForm form;
};

TEST_F(EnchantSpellFormTest, NewWandEntryStartsWithOneChargeSkillOneAndTheFirstKnownSpell)
{
    Open(0);
    EXPECT_EQ(Entry().m_nMagnitudeBase, 1);
    EXPECT_EQ(Entry().m_nMagnitudePerLevel, 1);
    EXPECT_STREQ(Entry().GetArgument(), "test_cure");
    EXPECT_EQ(Entry().m_nKind, kEffectCastSpell);
    EXPECT_EQ(Entry().m_nMode, kEffectModeCastSpell);
    EXPECT_STREQ(form.m_charges.m_text.GetString(), "1");
    EXPECT_FALSE(form.m_chargesDown.IsEnabled());

    form.OnCommand(26);
    EXPECT_EQ(parent.commands, std::vector<int>{26});
}

TEST_F(EnchantSpellFormTest, ChargesAndSkillStayWithinOneAndAHundred)
{
    struct Case
    {
        int16_t nCharges;
        int16_t nSkill;
        uint16_t nCommand;
        int nWantCharges;
        int nWantSkill;
    };
    // Commands 243 and 244 change the charges, 253 and 254 move the skill by ten. Skill 30 goes
    // down to 20, but 10 would become 0 and 7 would become -3, so both stop at 1. Going up, 95
    // would become 105 and stops at 100.
    for (const Case& c :
         {Case{100, 50, 243, 100, 50}, Case{1, 50, 244, 1, 50}, Case{5, 95, 253, 5, 100},
          Case{5, 7, 254, 5, 1}, Case{5, 10, 254, 5, 1}, Case{5, 100, 245, 5, 100}, Case{5, 30, 254, 5, 20}})
    {
        Open(0, c.nCharges, c.nSkill, "test_fire");
        form.OnCommand(c.nCommand);
        EXPECT_EQ(Entry().m_nMagnitudeBase, c.nWantCharges) << c.nCommand;
        EXPECT_EQ(Entry().m_nMagnitudePerLevel, c.nWantSkill) << c.nCommand;
    }
    Open(0, 100, 100, "test_fire");
    EXPECT_FALSE(form.m_chargesUp.IsEnabled());
    EXPECT_FALSE(form.m_skillUp.IsEnabled());
    EXPECT_FALSE(form.m_skillFastUp.IsEnabled());
}

TEST_F(EnchantSpellFormTest, SkillRowsShowOnlyForSpellsThatScaleWithSkill)
{
    Open(0, 1, 1, "test_cure");
    EXPECT_FALSE(form.m_skill.IsVisible());
    // As in the effect form, selecting alone changes nothing in the entry; command 215 applies the
    // row and shows the skill rows.
    form.m_spells.SelectByKey("test_fire");
    form.OnCommand(215);
    EXPECT_STREQ(Entry().GetArgument(), "test_fire");
    EXPECT_TRUE(form.m_skill.IsVisible());
}

TEST_F(EnchantSpellFormTest, ScrollHidesChargesAndCountsStorageAsAScroll)
{
    Open(1, 1, 1, "test_cure");
    EXPECT_FALSE(form.m_charges.IsVisible());
    // The charge button is sent although its row is hidden: a scroll must keep its single charge
    // regardless.
    form.OnCommand(243);
    EXPECT_EQ(Entry().m_nMagnitudeBase, 1);
    int nStorage = 0;
    int nPrice = 0;
    // The expected storage is computed with the scroll usage instead of being written as a number,
    // so the label is checked against the same rule the game applies.
    Entry().GetCosts(&f.game, kUsageScroll, &nStorage, &nPrice);
    EXPECT_EQ(std::string(form.m_needed.m_text.GetString()), Glyphs(std::to_string(nStorage).c_str()));

    Open(0, 1, 1, "test_cure");
    EXPECT_TRUE(form.m_charges.IsVisible());
}

TEST_F(EnchantSpellFormTest, OkWithoutAKnownSpellCancels)
{
    player->ForgetAllSpells();
    Open(0);
    // With no spell to put in the entry, Ok acts as Cancel and the parent receives 26.
    form.OnCommand(25);
    EXPECT_EQ(parent.commands, std::vector<int>{26});
}

// The test player dialog takes the chosen spell from the player while the form lists it: Ok builds the
// list again and goes no further.
TEST_F(EnchantSpellFormTest, OkWithASpellThePlayerNoLongerKnowsListsTheSpellsAgain)
{
    Open(0, 1, 1, "test_fire");
    player->ForgetSpell("test_fire", 0);
    // The first Ok finds the spell gone, relists and falls back to test_cure. Nothing reaches the
    // parent, so the player sees the replacement before a second Ok accepts it.
    form.OnCommand(25);
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(form.m_spells.m_items.GetCount(), 1);
    EXPECT_STREQ(Entry().GetArgument(), "test_cure");
    form.OnCommand(25);
    EXPECT_EQ(parent.commands, std::vector<int>{25});
}

// The editor deletes the chosen disease or base monster type while the form lists it: Ok builds the list
// again, taking its first row, and goes no further.
TEST_F(EnchantEffectFormTest, OkWithARecordThatTheEditorDeletedListsTheRecordsAgain)
{
    AddBaseType("test_elf", 1);
    for (const char* pId : {"test_pox", "test_rot"})
    {
        auto* pDisease = new CDisease;
        pDisease->GetId().SetName(pId);
        pDisease->m_bEnchantable = 1;
        f.game.m_diseases.Add(pDisease);
    }
    // Both tuples have to deduce the same type, or the braced list could not be looped over. Each
    // names the record that goes and the one expected in its place. test_guard stays out of the
    // monster list, so test_elf is the row left after test_orc.
    for (const auto& [nKind, nUsage, pGone, pKept] :
         {std::tuple{kEffectDamageBase, kUsageWeapon, "test_orc", "test_elf"},
          std::tuple{kEffectResistDisease, kUsageArmour, "test_pox", "test_rot"}})
    {
        SCOPED_TRACE(pGone);
        Open(static_cast<uint8_t>(nKind), 110, nUsage,
             nKind == kEffectDamageBase ? kEffectModeOnHit : kEffectModeConstant);
        ASSERT_STREQ(Entry().GetArgument(), pGone);
        if (nKind == kEffectDamageBase)
            f.game.m_MonsterTypeTable.RemoveBaseMonsterType(
                f.game.m_MonsterTypeTable.FindBaseMonsterType(pGone));
        else
            f.game.m_diseases.Remove(f.game.m_diseases.FindById(pGone));
        // Drops the 25 recorded by the previous round, which would otherwise fail the check that
        // the first Ok passes nothing up.
        parent.commands.clear();
        form.OnCommand(25);
        EXPECT_TRUE(parent.commands.empty());
        EXPECT_STREQ(Entry().GetArgument(), pKept);
        form.OnCommand(25);
        EXPECT_EQ(parent.commands, std::vector<int>{25});
    }
}

// An entry whose base monster type is gone (or not offered) takes the first row; the form rebuilt over the
// enchanting dialog keeps what was changed, and the entry given to Setup stays as it was.
TEST_F(EnchantEffectFormTest, AMissingBaseTypeTakesTheFirstRowAndARebuildKeepsTheWork)
{
    CEffect entry;
    entry.m_nKind = kEffectDamageBase;
    entry.m_nMode = kEffectModeOnHit;
    entry.m_nMagnitudeBase = 7;
    entry.SetArgument("gone_type");
    form.Setup(&entry, 100, nullptr, kUsageWeapon);
    EXPECT_STREQ(Entry().GetArgument(), "test_orc");
    // Adds ten to the strength of 7. The rebuild by Reposition must then show 17, which proves
    // that it starts from the form's working entry and not from the one given to Setup.
    form.OnCommand(264);
    form.Reposition();
    EXPECT_EQ(Entry().m_nMagnitudeBase, 17);
    EXPECT_STREQ(form.m_value.m_text.GetString(), "17");
    EXPECT_STREQ(Entry().GetArgument(), "test_orc");
    EXPECT_STREQ(entry.GetArgument(), "gone_type");
    EXPECT_EQ(entry.m_nMagnitudeBase, 7);
}

} // namespace
