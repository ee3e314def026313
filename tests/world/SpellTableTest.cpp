/*
 * Checks the spell table from its saved bytes up to the rules computed from a spell: mana cost,
 * school skill, damage, effect queries, script names and dependencies. Tests describe effects as
 * short EffectSpec lists, which MakeSpell turns into a spell that is either handed to the game's
 * table by Add or deleted by the test. Saving writes one table record with the number of spells
 * and then one record per spell of the chosen world, while a running record number is passed along
 * by reference. AddFullSpell and FullSpellRecord describe the same spell as object and as bytes,
 * so a change to one needs the same change in the other.
 */
#include "engine/world/SpellTable.h"

#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/TestWorld.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using record_table_testing::Bytes;
using testing_support::TestWorld;

namespace
{

// The member order is the order of values in the braces used by the tests: {25, 10, 200, 0,
// nullptr, 1} is kind 25 with base 10, 200 per level, sub-index 0, no argument and radius 1.
// Values left out keep the defaults, so {4} is a bare kind.
struct EffectSpec
{
    uint8_t kind;
    int16_t base = 0;
    int16_t perLevel = 0;
    uint8_t subIndex = 0;
    const char* argument = nullptr;
    uint8_t radius = 0;
};

CEffect* MakeEffect(const EffectSpec& spec)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = spec.kind;
    pEffect->m_nMagnitudeBase = spec.base;
    pEffect->m_nMagnitudePerLevel = spec.perLevel;
    pEffect->m_nSubIndex = spec.subIndex;
    pEffect->m_nRadius = spec.radius;
    pEffect->m_nMode = kEffectModeOnce;
    pEffect->SetArgument(spec.argument);
    return pEffect;
}

// The caller owns the result until it is added to a table. The spell takes the effects made here,
// so they are not deleted separately.
CSpell* MakeSpell(const char* pId, std::initializer_list<EffectSpec> effects = {})
{
    CSpell* pSpell = new CSpell;
    pSpell->GetId().SetName(pId);
    for (const EffectSpec& spec : effects)
        pSpell->AddEffect(MakeEffect(spec));
    return pSpell;
}

class SpellTable : public record_table_testing::RecordTableTest
{
protected:
    CSpellTable& Table() { return m_game.m_spells; }

    CSpell* Add(const char* pId, std::initializer_list<EffectSpec> effects = {})
    {
        CSpell* pSpell = MakeSpell(pId, effects);
        Table().Add(pSpell);
        return pSpell;
    }

    // A spell with every field set.
    CSpell* AddFullSpell()
    {
        // The move palette and the target animation stay null on purpose of the byte comparison:
        // they appear as single zeros in FullSpellRecord.
        CSpell* pSpell = Add("wrld_zap", {{25, 10, 200, 0, nullptr, 1}});
        AssignTextField(pSpell->m_pName, "Zap");
        AssignTextField(pSpell->m_pDescription, "Hit");
        AssignTextField(pSpell->m_pMoveAnim, "wrld_fire");
        AssignTextField(pSpell->m_pMoveSound, "bsnd_w");
        AssignTextField(pSpell->m_pScript, "wrld_s");
        // Two different bytes, so a wrong byte order would show: the record holds 2, 1.
        pSpell->m_nPrice = 0x0102;
        pSpell->m_nManaBase = 5;
        pSpell->m_nManaPerLevel = 30;
        pSpell->m_nExtra1 = 7;
        pSpell->m_nExtra2 = 9;
        return pSpell;
    }

    // The texts come first, with a null field as a single zero. They end at offset 39, so the
    // second zero after "bsnd_w" is padding that puts the price at 40. Then follow base mana 5, 30
    // per level and the effect count 1, each in two bytes, low byte first. After the effect come
    // the school and the target mode, both 3 by default, the two extra values and the script.
    static std::vector<uint8_t> FullSpellRecord()
    {
        return Bytes{4}
            .Text("wrld_zap")
            .Text("Zap")
            .Text("Hit")
            .Text("wrld_fire")
            .Add({0, 0, 0})
            .Text("bsnd_w")
            .Add({0, 0, 2, 1, 5, 0, 30, 0, 1, 0})
            .Add({5, 0, 10, 0, 200, 0, 0, 0, 0, 0, 0, 4, 25, 1})
            .Add({3, 3, 7, 9})
            .Text("wrld_s")
            .Get();
    }

    // Returns the record number after the last one written, which tells the tests how many records
    // a save used.
    uint16_t SaveFor(CSpellTable& table, const char* pWorldId)
    {
        const TestWorld world(pWorldId);
        return SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSer)
                            { return table.Save(&world, pWriter, nRecord, pSer, 124); });
    }

    // Adds to whatever the table already holds and returns 1 or 0. With pNext the caller also gets
    // the record number at which the load stopped counting.
    int LoadInto(CSpellTable& table, int nVersion, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSer)
                    { return table.Load(pDb, nRecord, pSer, nVersion); },
                    pNext);
    }
};

TEST_F(SpellTable, SaveWritesTheTableRecordThenOneRecordPerSpellOfTheWorld)
{
    // Belongs to another world, so it must neither be counted nor get a record.
    Add("base_heal");
    AddFullSpell();
    Add("wrld_b");
    // One table record and two spell records use kFirst to kFirst + 2, which makes kFirst + 3 the
    // next free number.
    EXPECT_EQ(SaveFor(Table(), "wrld"), kFirst + 3);
    EXPECT_EQ(Record(kFirst, 4), (std::vector<uint8_t>{3, 0, 2, 0}));
    EXPECT_EQ(Record(kFirst + 1, FullSpellRecord()), FullSpellRecord());
    // Eight empty texts end at offset 16, which is even, so no padding is needed here. The other
    // eight zeros are the price, both mana values and the effect count; the two threes are the
    // defaults of a new spell.
    const std::vector<uint8_t> plain =
        Bytes{4}.Text("wrld_b").Add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0}).Get();
    EXPECT_EQ(Record(kFirst + 2, plain), plain);

    // A world without spells still gets its table record, with a count of 0.
    EXPECT_EQ(SaveFor(Table(), "none"), kFirst + 1);
    EXPECT_EQ(Record(kFirst, 4), (std::vector<uint8_t>{3, 0, 0, 0}));
}

TEST_F(SpellTable, SavedSpellsLoadBackWithEveryField)
{
    AddFullSpell();
    SaveFor(Table(), "wrld");
    CSpellTable loaded;
    uint16_t nNext = 0;
    ASSERT_EQ(LoadInto(loaded, 124, &nNext), 1);
    EXPECT_EQ(nNext, kFirst + 2);
    ASSERT_EQ(loaded.GetCount(), 1);
    const CSpell* pSpell = loaded.GetAt(0);
    EXPECT_STREQ(pSpell->m_pName, "Zap");
    EXPECT_STREQ(pSpell->m_pMoveAnim, "wrld_fire");
    EXPECT_EQ(pSpell->m_pMovePalette, nullptr);
    EXPECT_STREQ(pSpell->m_pMoveSound, "bsnd_w");
    EXPECT_STREQ(pSpell->m_pScript, "wrld_s");
    EXPECT_EQ(pSpell->m_nPrice, 0x0102);
    EXPECT_EQ(pSpell->m_nExtra2, 9);
    ASSERT_EQ(pSpell->GetEffectCount(), 1);
    EXPECT_EQ(pSpell->GetEffect(0)->m_nMagnitudePerLevel, 200);
    EXPECT_EQ(pSpell->GetEffect(0)->m_nRadius, 1);

    // Saving the loaded spell again compares every byte, including the fields not checked one by
    // one above.
    SaveFor(loaded, "wrld");
    EXPECT_EQ(Record(kFirst + 1, FullSpellRecord()), FullSpellRecord());
}

TEST_F(SpellTable, OlderVersionsReadTheirOwnFields)
{
    struct Case
    {
        int version;
        bool sounds;
        bool block;
        bool script;
    };
    // The versions surround three changes: sounds appear from 27 on, the extra block is gone from
    // 51 on, and the script appears from 52 on. Version 51 is the one with neither block nor
    // script.
    for (const Case& c :
         {Case{26, false, true, false}, Case{27, true, true, false}, Case{50, true, true, false},
          Case{51, true, false, false}, Case{52, true, false, true}})
    {
        Bytes bytes{4};
        bytes.Text("wrld_old").Text("Old").Text("D").Add({0, 0, 0, 0});
        if (c.sounds)
            bytes.Text("bsnd_a").Add({0});
        if (c.block)
        {
            if (bytes.Get().size() % 2)
                bytes.Add({0});
            // A two-byte length of 3 and that many bytes, which the load has to step over. The odd
            // total makes the padding below necessary before the price.
            bytes.Add({3, 0, 0xAA, 0xBB, 0xCC});
        }
        if (bytes.Get().size() % 2)
            bytes.Add({0});
        // Price 0x0102, mana 5 and 30, no effects, then school 1 and target mode 3. The school
        // differs from the default of 3, so the test notices if it is not read.
        bytes.Add({2, 1, 5, 0, 30, 0, 0, 0, 1, 3, 0, 0});
        if (c.script)
            bytes.Text("wrld_s");
        OpenRecords({{kFirst, {3, 0, 1, 0}}, {kFirst + 1, bytes.Get()}});

        CSpellTable loaded;
        ASSERT_EQ(LoadInto(loaded, c.version), 1) << c.version;
        ASSERT_EQ(loaded.GetCount(), 1);
        const CSpell* pSpell = loaded.GetAt(0);
        EXPECT_STREQ(pSpell->m_pDescription, "D");
        EXPECT_EQ(pSpell->m_pMoveSound != nullptr, c.sounds) << c.version;
        EXPECT_EQ(pSpell->m_nPrice, 0x0102) << c.version;
        EXPECT_EQ(pSpell->m_nManaPerLevel, 30) << c.version;
        EXPECT_EQ(pSpell->m_nSchool, 1) << c.version;
        EXPECT_EQ(pSpell->m_nTargetMode, 3) << c.version;
        EXPECT_EQ(pSpell->m_pScript != nullptr, c.script) << c.version;
    }
}

TEST_F(SpellTable, DamagedOrMissingRecordsFailCleanly)
{
    const std::vector<uint8_t> whole = FullSpellRecord();
    for (size_t n = 0; n < whole.size(); ++n)
    {
        OpenRecords(
            {{kFirst, {3, 0, 1, 0}}, {kFirst + 1, std::vector<uint8_t>(whole.begin(), whole.begin() + n)}});
        CSpellTable loaded;
        EXPECT_EQ(LoadInto(loaded, 124), 0) << "cut at " << n;
        // A spell that could not be read to its end must not stay in the table.
        EXPECT_EQ(loaded.GetCount(), 0) << "cut at " << n;
    }

    // The table record counts two spells, the second record is missing: the counter still passes both.
    OpenRecords({{kFirst, {3, 0, 2, 0}}, {kFirst + 1, whole}});
    CSpellTable loaded;
    uint16_t nNext = 0;
    // The result reports the failure although the first spell was read and stays in the table.
    // Passing both numbers keeps whatever is stored after the spells at the right record.
    EXPECT_EQ(LoadInto(loaded, 124, &nNext), 0);
    EXPECT_EQ(nNext, kFirst + 3);
    EXPECT_EQ(loaded.GetCount(), 1);

    // First a table record that ends before its count, then no table record at the starting number
    // at all.
    OpenRecords({{kFirst, {3, 0}}});
    EXPECT_EQ(LoadInto(loaded, 124), 0);
    OpenRecords({{kFirst + 1, {3, 0, 0, 0}}});
    EXPECT_EQ(LoadInto(loaded, 124), 0);
}

TEST_F(SpellTable, ManaCostIsBasePlusSkillTimesPerLevelOverHundred)
{
    struct Case
    {
        uint16_t base;
        uint16_t perLevel;
        int level;
        int want;
    };
    // The division drops the fraction: 30 * 45 / 100 is 13, which gives 18, and 99 * 1 / 100 is 0,
    // which leaves the base of 10. The last case needs a result wider than 16 bits: 65535 + 65535
    // = 131070.
    for (const Case& c : {Case{5, 30, 45, 18}, Case{5, 30, 0, 5}, Case{0, 150, 3, 4}, Case{10, 99, 1, 10},
                          Case{65535, 65535, 100, 131070}})
    {
        CSpell spell;
        spell.m_nManaBase = c.base;
        spell.m_nManaPerLevel = c.perLevel;
        EXPECT_EQ(spell.GetManaCostAt(c.level), c.want) << c.base << " " << c.perLevel << " " << c.level;
    }
}

TEST_F(SpellTable, SchoolsNameTheirSkills)
{
    struct Case
    {
        int school;
        const char* name;
        int skill;
    };
    // Schools 1 to 6 use skills 8 to 13, the school number plus 7. School 7 has a name but no
    // skill, shown by 0.
    for (const Case& c :
         {Case{1, "Heal spells", 8}, Case{2, "Protection spells", 9}, Case{3, "Attack spells", 10},
          Case{4, "Mind spells", 11}, Case{5, "Undead spells", 12}, Case{6, "Environment spells", 13},
          Case{7, "Magic items", 0}})
    {
        EXPECT_STREQ(Table().GetSchoolName(c.school), c.name);
        CSpell spell;
        spell.m_nSchool = static_cast<uint8_t>(c.school);
        EXPECT_EQ(spell.GetSchoolSkill(&m_game), c.skill) << c.school;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
    // Numbers just outside 1 to 7 give a placeholder instead of null, with one halt each.
    for (int nSchool : {0, 8, -1})
        EXPECT_STREQ(Table().GetSchoolName(nSchool), "?") << nSchool;
    testing_support::ExpectDebugHalts(3);
}

// Runs each effect list at level 20 and adds up the damage. Restoring effects of kinds 3 to 5 hurt
// only the undead target, and kinds 6 to 8 only the living one.
TEST_F(SpellTable, ComputeDamageByKindTargetAndResistance)
{
    CMonsterType undead;
    undead.m_nKind = kMonsterKindUndead;
    undead.SetBaseTypeId("base_skeleton");
    CMonsterType living;
    living.m_nKind = 1;
    living.SetBaseTypeId("base_orc");
    struct Case
    {
        const char* what;
        std::initializer_list<EffectSpec> effects;
        CMonsterType* type; // null: no target
        int hp;
        int resistance;
        int want;
    };
    const Case cases[] = {
        {"restore full hp, undead", {{4}}, &undead, 40, 0, 39},
        {"restore full hp, living", {{4}}, &living, 40, 0, 0},
        {"restore full hp, no hit points", {{4}}, &undead, 0, 0, 0},
        {"restore hp at level 20", {{3, 10, 100}}, &undead, 40, 0, 30},
        {"restore hp, living", {{3, 10, 100}}, &living, 40, 0, 0},
        {"fortify hp capped", {{5, 50}}, &undead, 40, 0, 39},
        {"fortify hp", {{5, 10}}, &undead, 40, 0, 10},
        {"restore unholy, living", {{6, 12}}, &living, 40, 0, 12},
        {"restore unholy, undead", {{6, 12}}, &undead, 40, 0, 0},
        {"restore full unholy", {{7}}, &living, 40, 0, 39},
        {"fortify unholy capped", {{8, 100}}, &living, 40, 0, 39},
        {"damage base, matching", {{23, 9, 0, 0, "base_orc"}}, &living, 40, 0, 9},
        {"damage base, other base", {{23, 9, 0, 0, "base_ork"}}, &living, 40, 0, 0},
        {"damage type, matching", {{24, 9, 0, 3}}, &undead, 40, 0, 9},
        {"damage type, other kind", {{24, 9, 0, 1}}, &undead, 40, 0, 0},
        {"resistance -50", {{25, 20}}, &living, 40, -50, 30},
        {"resistance 100", {{25, 20}, {26, 5}}, &living, 40, 100, 0},
        {"resistance truncates", {{25, 7}}, &living, 40, 50, 4},
        {"resistance beyond 100", {{25, 20}}, &living, 40, 250, 0},
        {"resistance below -100", {{25, 20}}, &living, 40, -1000, 40},
        {"other kinds add nothing", {{9, 20}, {22, 20}}, &living, 40, 0, 0},
        {"no target", {{3, 5}, {4}, {23, 5}, {25, 5}, {26, 5}, {29, 5}, {40, 5}}, nullptr, 40, 100, 20},
    };
    for (const Case& c : cases)
    {
        CSpell* pSpell = MakeSpell("wrld_x", c.effects);
        CMonsterInstance monster;
        monster.m_pType = c.type;
        monster.m_nHp = static_cast<int16_t>(c.hp);
        // Without a type the call gets null, so the 40 hit points of that case never reach the
        // computation.
        EXPECT_EQ(pSpell->ComputeDamage(20, c.type ? &monster : nullptr, c.resistance), c.want) << c.what;
        delete pSpell;
    }
}

TEST_F(SpellTable, EffectQueries)
{
    CSpell* pPlain = Add("wrld_plain");
    CSpell* pFull = Add("wrld_full", {{4}, {49}, {55}});
    // The per-level value is 0 and the spell still depends on skill, so the answer follows from
    // the effect kind and not from the magnitude. Kind 4 is also in the full spell, which leaves
    // kind 26 as the reason why this one is offensive.
    CSpell* pHarm = Add("wrld_harm", {{4}, {26, 0, 0, 0, nullptr, 1}});
    Add("wrld_cast", {{31, 0, 0, 0, "wrld_harm"}});

    EXPECT_FALSE(pPlain->DependsOnSkill());
    EXPECT_FALSE(pFull->DependsOnSkill()) << "full restores and recharging work alike at every level";
    EXPECT_TRUE(pHarm->DependsOnSkill());
    EXPECT_TRUE(pFull->HasRechargeWand());
    EXPECT_FALSE(pHarm->HasRechargeWand());
    EXPECT_TRUE(pHarm->IsAreaSpell());
    EXPECT_FALSE(pFull->IsAreaSpell());

    EXPECT_TRUE(Table().IsOffensive("wrld_harm"));
    EXPECT_FALSE(Table().IsOffensive("wrld_full"));
    // The query looks at the spell's own effects and does not follow kind 31 to the harmful spell
    // it names.
    EXPECT_FALSE(Table().IsOffensive("wrld_cast"));
    EXPECT_FALSE(Table().IsOffensive("wrld_gone"));
    EXPECT_FALSE(Table().IsOffensive(nullptr));
}

TEST_F(SpellTable, ScriptUsesAndRenaming)
{
    // All four spells share one id, which the table accepts, because only the script fields matter
    // here.
    for (const char* pScript : {"wrld_s", "wrld_s", "wrld_t", static_cast<const char*>(nullptr)})
        AssignTextField(Add("wrld_x")->m_pScript, pScript);
    EXPECT_EQ(Table().CountScriptUses("wrld_s"), 2);
    EXPECT_EQ(Table().CountScriptUses("wrld_S"), 0);
    // Null matches nothing, not even the spell whose script is null.
    EXPECT_EQ(Table().CountScriptUses(nullptr), 0);

    Table().RenameScript("wrld_s", "wrld_u");
    EXPECT_EQ(Table().CountScriptUses("wrld_u"), 2);
    EXPECT_EQ(Table().CountScriptUses("wrld_t"), 1);
    // Renaming to null clears the field in the spells that used the script.
    Table().RenameScript("wrld_u", nullptr);
    EXPECT_EQ(Table().CountScriptUses("wrld_u"), 0);
    EXPECT_EQ(Table().GetAt(0)->m_pScript, nullptr);
}

TEST_F(SpellTable, CopyAndEffectEditing)
{
    CSpell* pSource = AddFullSpell();
    CSpell* pCopy = pSource->Clone();
    EXPECT_STREQ(pCopy->GetId().GetName(), "wrld_zap");
    EXPECT_STREQ(pCopy->m_pScript, "wrld_s");
    // Texts and effects are copied, not shared, so the copy can be edited and deleted while the
    // source stays whole.
    EXPECT_NE(pCopy->m_pScript, pSource->m_pScript);
    EXPECT_EQ(pCopy->m_nExtra1, 7);
    ASSERT_EQ(pCopy->GetEffectCount(), 1);
    EXPECT_NE(pCopy->GetEffect(0), pSource->GetEffect(0));
    EXPECT_TRUE(pCopy->GetEffect(0)->IsEqual(*pSource->GetEffect(0)));

    pCopy->RemoveEffect(pCopy->GetEffect(0));
    EXPECT_EQ(pCopy->GetEffectCount(), 0);
    EXPECT_EQ(pSource->GetEffectCount(), 1);
    EXPECT_EQ(DebugHaltCount(), 0);
    // Adding null, removing null and reading from the empty list raise one halt each. The table's
    // own Remove below accepts null silently.
    pCopy->AddEffect(nullptr);
    pCopy->RemoveEffect(nullptr);
    EXPECT_EQ(pCopy->GetEffect(0), nullptr);
    testing_support::ExpectDebugHalts(3);
    delete pCopy;

    Table().Remove(nullptr);
    EXPECT_EQ(DebugHaltCount(), 0) << "removing no spell does nothing";
    Table().Remove(pSource);
    EXPECT_EQ(Table().GetCount(), 0);
}

TEST_F(SpellTable, VisitDependenciesReportsAnimationsPalettesEffectsAndScript)
{
    CSpell* pSpell = Add("wrld_zap", {{31, 0, 0, 0, "wrld_other"}});
    AssignTextField(pSpell->m_pMoveAnim, "base_fire");
    AssignTextField(pSpell->m_pMovePalette, "wrld_red");
    AssignTextField(pSpell->m_pTargetAnim, "wrld_hit");
    AssignTextField(pSpell->m_pMoveSound, "wrld_whoosh");
    AssignTextField(pSpell->m_pScript, "wrld_s");

    CExportPackage exporting(&m_game, CExportPackage::kModeExport);
    // The export pass comes first because it only collects ids; the import pass below rewrites
    // them in the spell itself.
    pSpell->VisitDependencies(&exporting);
    EXPECT_TRUE(exporting.HasDependency(kExportSpellAnim, "base_fire"));
    EXPECT_TRUE(exporting.HasDependency(kExportSpellAnim, "wrld_hit"));
    ASSERT_TRUE(exporting.HasReferenced(kExportSpellAnimPalette, "wrld_red"));
    // A palette name alone does not say which animation it belongs to, so the reference carries
    // the move animation as its owner.
    EXPECT_STREQ(exporting.GetReferenced().GetAt(0)->GetOwnerId(), "base_fire");
    EXPECT_EQ(DebugHaltCount(), 0);

    CWorld* pWorld = m_game.CreateWorld();
    // This id is where the new prefix comes from: "wrld_red" becomes "abcd_red", while ids
    // starting with "base_" stay as they are.
    pWorld->SetId("abcd");
    m_game.m_pCurrentWorld = pWorld;
    CExportPackage importing(&m_game, CExportPackage::kModeImport);
    pSpell->VisitDependencies(&importing);
    EXPECT_STREQ(pSpell->m_pMoveAnim, "base_fire");
    EXPECT_STREQ(pSpell->m_pMovePalette, "abcd_red");
    EXPECT_STREQ(pSpell->m_pTargetAnim, "abcd_hit");
    EXPECT_STREQ(pSpell->GetEffect(0)->GetArgument(), "abcd_other");
    EXPECT_STREQ(pSpell->m_pScript, "abcd_s");
    EXPECT_STREQ(pSpell->m_pMoveSound, "abcd_whoosh")
        << "an export leaves sounds out; their ids move all the same";
}

} // namespace
