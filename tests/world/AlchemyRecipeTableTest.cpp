/*
 * Checks the alchemy recipe table: its record format, the search for recipes that fit up to three
 * ingredients, the brewing of a potion from a recipe, and the ids a recipe reports or renames on
 * export and import. The helpers put item types and recipes straight into the game's tables, and
 * the tests then call the recipe table on that game. A recipe names its potion by id only, so
 * searching and brewing depend on the item type table holding that id. Both are tested with the
 * type present and with it absent.
 */
#include "engine/world/AlchemyRecipeTable.h"

#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

using record_table_testing::Bytes;
using testing_support::TestWorld;

// An effect of an ingredient or a potion: kind, sub-index and argument.
struct EffectSpec
{
    uint8_t nKind;
    uint8_t nSubIndex = 0;
    const char* pArgument = nullptr;
};

class AlchemyRecipeTable : public record_table_testing::RecordTableTest
{
protected:
    int LoadRecipes(int nVersion, uint16_t* pNext = nullptr)
    {
        // The version is passed on because the same bytes are loaded under several format
        // versions; pNext, if given, receives the record number after the load.
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                    { return m_game.m_recipes.Load(pDb, nRecord, pSerializer, nVersion); },
                    pNext);
    }

    CItemType* AddType(const char* pId, const char* pName, std::initializer_list<EffectSpec> effects)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        pType->m_nCategory = kItemCategoryAlchemy;
        // With no effects given the type keeps a null list rather than an empty one. The search
        // and the brewing tests need both states, so a test that wants an empty list attaches it
        // itself.
        if (effects.size() != 0)
        {
            pType->m_pEffects = new CEffectList;
            for (const EffectSpec& spec : effects)
            {
                CEffect* pEffect = new CEffect;
                pEffect->m_nKind = spec.nKind;
                pEffect->m_nSubIndex = spec.nSubIndex;
                pEffect->SetArgument(spec.pArgument);
                pType->m_pEffects->Add(pEffect);
            }
        }
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    CAlchemyRecipe* AddRecipe(const char* pId, const std::vector<EffectSpec>& requirements,
                              const char* pResult = "wrld_potion")
    {
        CAlchemyRecipe* pRecipe = new CAlchemyRecipe;
        pRecipe->GetId().SetName(pId);
        int i = 0;
        // A recipe has three requirement slots, 0 to 2, so callers must pass no more than three.
        // Slots not filled here keep kind 0, which stands for no requirement.
        for (const EffectSpec& spec : requirements)
        {
            pRecipe->m_nRequirementKinds[i] = spec.nKind;
            pRecipe->m_nRequirementSubIndexes[i] = spec.nSubIndex;
            pRecipe->SetRequirementArgument(i, spec.pArgument);
            ++i;
        }
        pRecipe->SetResult(pResult);
        m_game.m_recipes.Add(pRecipe);
        return pRecipe;
    }

    // The answers for the ingredients at the skill.
    std::vector<const CRecipeMatch*> Find(int nSkill, CItemType* a, CItemType* b = nullptr,
                                          CItemType* c = nullptr)
    {
        // FindRecipe appends to the array it gets, so answers of an earlier call would be counted
        // again without this.
        m_answers.RemoveAll();
        m_game.m_recipes.FindRecipe(m_answers, nSkill, a, b, c);
        std::vector<const CRecipeMatch*> answers;
        for (int i = 0; i < m_answers.GetCount(); ++i)
            answers.push_back(m_answers.GetAt(i));
        // The pointers refer to entries of m_answers. Use them only until the next Find, which
        // empties that array.
        return answers;
    }

    // A member and not a local of Find, because the pointers that Find returns point to its
    // entries.
    CGameArray<CRecipeMatch> m_answers{4};

    // Table marker 14, count 1, recipe "wrld_r": requirements Resist disease "wrld_pox", Fortify attribute 3
    // and none; result "wrld_potion"; value 10 + 50/100 per skill, duration -1 + 250/100 per skill; minimal
    // skill 25.
    const Bytes m_record = Bytes({14, 0, 1, 0, 15})
                               .Text("wrld_r")
                               .Add({17, 0})
                               .Text("wrld_pox")
                               .Add({2, 3, 0, 0, 0, 0})
                               .Text("wrld_potion")
                               .Add({0, 10, 0, 50, 0, 0xFF, 0xFF, 250, 0, 25});
};

TEST_F(AlchemyRecipeTable, SavesOnlyTheWorldsRecipesAndLoadsThemBack)
{
    // This recipe belongs to "base" and must be missing from the record of "wrld", whose count is
    // therefore 1.
    AddRecipe("base_r", {{3}}, "base_potion");
    CAlchemyRecipe* pRecipe = AddRecipe("wrld_r", {{17, 0, "wrld_pox"}, {2, 3}});
    pRecipe->m_nValueBase = 10;
    pRecipe->m_nValuePerSkill = 50;
    pRecipe->m_nDurationBase = -1;
    pRecipe->m_nDurationPerSkill = 250;
    pRecipe->m_nMinSkill = 25;

    const TestWorld world("wrld");
    SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
                 { return m_game.m_recipes.Save(&world, pWriter, nRecord, pSerializer, 124); });
    // Counting the bytes with the closing zero of each text: 5 header and tag, 7 id, 2 + 9 first
    // requirement, 3 + 3 for the other two, 12 result. That makes 41, so one zero byte at offset
    // 41 brings the 16-bit numbers to the even offset 42.
    ASSERT_EQ(m_record.Get()[41], 0) << "the padding before the aligned numbers";
    EXPECT_EQ(Record(kFirst, m_record.Get()), m_record.Get());

    m_game.m_recipes.Clear();
    ASSERT_EQ(LoadRecipes(124), 1);
    ASSERT_EQ(m_game.m_recipes.GetCount(), 1);
    const CAlchemyRecipe* pRead = m_game.m_recipes.GetAt(0);
    EXPECT_STREQ(pRead->GetId().GetName(), "wrld_r");
    EXPECT_EQ(pRead->m_nRequirementKinds[0], 17);
    EXPECT_STREQ(pRead->GetRequirementArgument(0), "wrld_pox");
    EXPECT_EQ(pRead->m_nRequirementKinds[1], 2);
    EXPECT_EQ(pRead->m_nRequirementSubIndexes[1], 3);
    // The second requirement was added without an argument, so its text is stored as a single zero
    // byte. Loading must turn that into null, not into an empty string.
    EXPECT_EQ(pRead->GetRequirementArgument(1), nullptr) << "an empty text reads back as none";
    EXPECT_EQ(pRead->m_nRequirementKinds[2], 0);
    EXPECT_STREQ(pRead->GetResult(), "wrld_potion");
    EXPECT_EQ(pRead->m_nValueBase, 10);
    EXPECT_EQ(pRead->m_nValuePerSkill, 50);
    EXPECT_EQ(pRead->m_nDurationBase, -1);
    EXPECT_EQ(pRead->m_nDurationPerSkill, 250);
    EXPECT_EQ(pRead->m_nMinSkill, 25);
}

TEST_F(AlchemyRecipeTable, EveryFormatVersionReadsTheSameRecipe)
{
    // The same bytes are read under an early, a middle and the newest version used here, so the
    // recipe layout must not depend on the version.
    for (int nVersion : {1, 111, 124})
    {
        // The record is opened afresh and the table emptied in each pass, so that a pass cannot
        // succeed on the recipe left by the one before.
        OpenRecord(m_record);
        m_game.m_recipes.Clear();
        ASSERT_EQ(LoadRecipes(nVersion), 1) << nVersion;
        const CAlchemyRecipe* pRead = m_game.m_recipes.FindById("wrld_r");
        ASSERT_NE(pRead, nullptr) << nVersion;
        EXPECT_STREQ(pRead->GetResult(), "wrld_potion") << nVersion;
        EXPECT_EQ(pRead->m_nMinSkill, 25) << nVersion;
    }
}

TEST_F(AlchemyRecipeTable, DamagedRecordFailsCleanly)
{
    const std::vector<uint8_t>& whole = m_record.Get();
    for (size_t n = 0; n < whole.size(); ++n)
    {
        OpenRecord(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        m_game.m_recipes.Clear();
        uint16_t nNext = 0;
        EXPECT_EQ(LoadRecipes(124, &nNext), 0) << n;
        EXPECT_EQ(nNext, kFirst + 1) << n;
        // The table must stay empty too: a recipe whose reading broke off halfway is not kept.
        EXPECT_EQ(m_game.m_recipes.GetCount(), 0) << n;
    }
    std::vector<uint8_t> foreign = whole;
    // Byte 4 holds the element tag 15. A foreign tag is reported with a halt, while the cut
    // records above fail without one.
    foreign[4] = 13;
    OpenRecord(foreign);
    EXPECT_EQ(LoadRecipes(124), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign element tag");
}

TEST_F(AlchemyRecipeTable, MatchesRequirementsToIngredientEffects)
{
    // The search gives an answer only if the recipe's result exists as an item type, and the name
    // in the answer is that type's name. This type is the default result of AddRecipe.
    AddType("wrld_potion", "Healing draught", {{3}});
    // The order of the effects matters. The first is known at skill 0, the second from skill 30
    // and the third from skill 60, so for the herb kind 5 is known at once, kind 3 from 30 and
    // kind 9 from 60.
    CItemType* pHerb = AddType("wrld_herb", "Herb", {{5}, {3}, {9}});
    CItemType* pRoot = AddType("wrld_root", "Root", {{3}, {3}, {12}});
    CItemType* pMoss = AddType("wrld_moss", "Moss", {{2, 4}, {17, 0, "wrld_flu"}, {1, 7}});
    // Kind 3 stands fourth here, beyond the three effects that the search looks at, so it must not
    // match even at skill 100.
    CItemType* pFern = AddType("wrld_fern", "Fern", {{5}, {9}, {12}, {3}});

    struct Case
    {
        const char* what;
        std::vector<EffectSpec> requirements;
        CItemType* a;
        CItemType* b;
        int nSkill;
        const char* pName; // null: no answer
        // The expected ingredients of the answer in order, packed from the front; the remaining
        // places must be null.
        std::vector<CItemType*> ingredients;
    };
    // Three cases are easy to misread. With {3}, {5} on the herb at skill 0, kind 3 is still
    // unknown but kind 5 is known; the later requirement decides, so the name is shown. With {3},
    // {3} one effect cannot serve twice: the herb alone fails, the root with two such effects
    // fits, and so do two herbs. With {0}, {12} the empty slot is skipped, and the root lands in
    // ingredient place 0, not in place 1.
    const std::vector<Case> cases{
        {"first effect", {{5}}, pHerb, nullptr, 0, "Healing draught", {pHerb}},
        {"second effect below 30", {{3}}, pHerb, nullptr, 29, "? Unknown", {pHerb}},
        {"second effect at 30", {{3}}, pHerb, nullptr, 30, "Healing draught", {pHerb}},
        {"third effect below 60", {{9}}, pHerb, nullptr, 59, "? Unknown", {pHerb}},
        {"third effect at 60", {{9}}, pHerb, nullptr, 60, "Healing draught", {pHerb}},
        {"a fourth effect takes no part", {{3}}, pFern, nullptr, 100, nullptr, {}},
        {"the last requirement decides hidden",
         {{3}, {5}},
         pHerb,
         nullptr,
         0,
         "Healing draught",
         {pHerb, pHerb}},
        {"one kind twice needs two effects", {{3}, {3}}, pHerb, nullptr, 100, nullptr, {}},
        {"one ingredient with two such effects",
         {{3}, {3}},
         pRoot,
         nullptr,
         100,
         "Healing draught",
         {pRoot, pRoot}},
        {"the first ingredient in order answers",
         {{3}, {5}},
         pRoot,
         pHerb,
         100,
         "Healing draught",
         {pRoot, pHerb}},
        {"the same type twice", {{3}, {3}}, pHerb, pHerb, 100, "Healing draught", {pHerb, pHerb}},
        {"a requirement slot left empty", {{0}, {12}}, pRoot, nullptr, 100, "Healing draught", {pRoot}},
        {"sub-index of kind 2", {{2, 3}}, pMoss, nullptr, 100, nullptr, {}},
        {"sub-index of kind 1", {{1, 7}}, pMoss, nullptr, 100, "Healing draught", {pMoss}},
        {"argument of kind 17", {{17, 0, "wrld_pox"}}, pMoss, nullptr, 100, nullptr, {}},
        {"argument of kind 17 equal", {{17, 0, "wrld_flu"}}, pMoss, nullptr, 100, "Healing draught", {pMoss}},
        {"no requirement never matches", {}, pHerb, nullptr, 100, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a table with a single recipe, so one answer at most can come back.
        m_game.m_recipes.Clear();
        CAlchemyRecipe* pRecipe = AddRecipe("wrld_r", c.requirements);
        const std::vector<const CRecipeMatch*> answers = Find(c.nSkill, c.a, c.b);
        if (!c.pName)
        {
            EXPECT_TRUE(answers.empty()) << c.what;
            continue;
        }
        // The checks below index answers[0], so the test has to stop here if there is none.
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_STREQ(answers[0]->m_Name.GetString(), c.pName) << c.what;
        // A hidden answer still carries its recipe and ingredients; only the name is replaced and
        // the flag set.
        EXPECT_EQ(answers[0]->m_bHidden, std::string(c.pName) == "? Unknown" ? 1 : 0) << c.what;
        EXPECT_EQ(answers[0]->m_pRecipe, pRecipe) << c.what;
        for (size_t i = 0; i < kRecipeIngredientCount; ++i)
            EXPECT_EQ(answers[0]->m_pIngredients[i], i < c.ingredients.size() ? c.ingredients[i] : nullptr)
                << c.what << " " << i;
    }
}

TEST_F(AlchemyRecipeTable, AnswersInTableOrderOnlyForExistingPotionsAndIgnoresEmptyIngredients)
{
    AddType("wrld_potion", "Healing draught", {{3}});
    AddType("wrld_tonic", "Tonic", {{5}});
    CItemType* pHerb = AddType("wrld_herb", "Herb", {{5}, {3}, {9}});
    CItemType* pBare = AddType("wrld_bare", "Bare", {});
    CItemType* pEmpty = AddType("wrld_empty", "Empty", {});
    // Now one type has a null effect list and the other an empty one. The search must pass over
    // both.
    pEmpty->m_pEffects = new CEffectList;
    CAlchemyRecipe* pFirst = AddRecipe("wrld_a", {{5}}, "wrld_tonic");
    // Stands between two recipes that fit equally well, so only its unknown result keeps it out of
    // the answers.
    AddRecipe("wrld_gone", {{5}}, "wrld_missing");
    CAlchemyRecipe* pSecond = AddRecipe("wrld_b", {{5}});

    // An answer that is already in the array shows whether FindRecipe keeps what it finds there.
    CRecipeMatch* pEarlier = new CRecipeMatch;
    m_answers.Add(pEarlier);
    // The herb comes third and skill is 0. Its first effect, kind 5, fits the recipes, and it is
    // still reported in ingredient place 0 because the two types without effects take no place.
    m_game.m_recipes.FindRecipe(m_answers, 0, pBare, pEmpty, pHerb);
    ASSERT_EQ(m_answers.GetCount(), 3) << "answers are appended";
    EXPECT_EQ(m_answers.GetAt(0), pEarlier);
    EXPECT_EQ(m_answers.GetAt(1)->m_pRecipe, pFirst);
    EXPECT_STREQ(m_answers.GetAt(1)->m_Name.GetString(), "Tonic");
    EXPECT_EQ(m_answers.GetAt(1)->m_pIngredients[0], pHerb);
    EXPECT_EQ(m_answers.GetAt(2)->m_pRecipe, pSecond);

    // With no effect among the ingredients there is no match at skill 100 either. The unknown
    // potion above is also passed over without a halt.
    EXPECT_TRUE(Find(100, pBare, pEmpty, nullptr).empty());
    EXPECT_EQ(DebugHaltCount(), 0);
}

// The kind of the potion's first effect decides which recipe numbers are used. Kinds 15 and 38
// take the value plus 100 and the duration, 2 and 20 the value and the duration, 3 and 57 the
// value with duration 0, 4 and 19 zero for both. Kind 11 keeps the type's own 7 and 8 and raises a
// halt.
TEST_F(AlchemyRecipeTable, BrewedPotionTakesTheRecipeValuesByItsFirstEffectKind)
{
    struct Case
    {
        uint8_t nKind;
        int nMagnitude;
        int nDuration;
    };
    // Value 10 + 40 x 50 / 100 = 30; duration 5 + 40 x 100 / 100 = 45; the type's own values are 7 and 8.
    for (const Case& c : {Case{15, 130, 45}, Case{2, 30, 45}, Case{20, 30, 45}, Case{3, 30, 0},
                          Case{57, 30, 0}, Case{4, 0, 0}, Case{19, 0, 0}, Case{38, 130, 45}, Case{11, 7, 8}})
    {
        // The type must go as well as the recipe, since each round adds another type under the
        // same id. The item of the previous round, which points to the old type, was deleted at
        // the end of the loop body.
        m_game.m_ItemTypeTable.Clear();
        m_game.m_recipes.Clear();
        // The second effect is there to show that brewing changes the first one only; its
        // magnitude 9 must come through.
        CItemType* pType = AddType("wrld_potion", "Draught", {{c.nKind}, {5}});
        CEffect* pTypeFirst = pType->m_pEffects->GetAt(0);
        pTypeFirst->m_nMagnitudeBase = 7;
        pTypeFirst->m_nDurationBase = 8;
        // Only the base values are replaced by the recipe's; the per-level part is copied from the
        // type.
        pTypeFirst->m_nMagnitudePerLevel = 3;
        pType->m_pEffects->GetAt(1)->m_nMagnitudeBase = 9;
        CAlchemyRecipe* pRecipe = AddRecipe("wrld_r", {{3}});
        pRecipe->m_nValueBase = 10;
        pRecipe->m_nValuePerSkill = 50;
        pRecipe->m_nDurationBase = 5;
        pRecipe->m_nDurationPerSkill = 100;

        std::unique_ptr<CItem> pItem(m_game.m_recipes.BrewPotion(pRecipe, 40));
        ASSERT_NE(pItem, nullptr) << int(c.nKind);
        EXPECT_EQ(pItem->m_pType, pType);
        EXPECT_EQ(pItem->m_nCondition, 0);
        ASSERT_NE(pItem->m_pEffects, nullptr);
        // Brewing writes into the effects, so with a shared list each brew would change the type
        // and the potions made from it later.
        ASSERT_NE(pItem->m_pEffects, pType->m_pEffects) << "the item has its own copy";
        ASSERT_EQ(pItem->m_pEffects->GetCount(), 2);
        const CEffect* pFirst = pItem->m_pEffects->GetAt(0);
        EXPECT_EQ(pFirst->m_nMagnitudeBase, c.nMagnitude) << int(c.nKind);
        EXPECT_EQ(pFirst->m_nDurationBase, c.nDuration) << int(c.nKind);
        EXPECT_EQ(pFirst->m_nMagnitudePerLevel, 3);
        EXPECT_EQ(pItem->m_pEffects->GetAt(1)->m_nMagnitudeBase, 9);
        EXPECT_EQ(pTypeFirst->m_nMagnitudeBase, 7) << "the type keeps its values";
        // Checked inside the loop so that the one halt is tied to kind 11 and not to another kind.
        testing_support::ExpectDebugHalts(c.nKind == 11 ? 1 : 0, testing::Message() << int(c.nKind));
    }
}

TEST_F(AlchemyRecipeTable, BrewingTruncatesTowardZeroAndWrapsLikeThirtyTwoBits)
{
    // Kind 2 takes both value and duration from the recipe, so one potion shows both calculations.
    AddType("wrld_potion", "Draught", {{2}});
    CAlchemyRecipe* pRecipe = AddRecipe("wrld_r", {{3}});
    pRecipe->m_nValuePerSkill = -150;
    pRecipe->m_nDurationPerSkill = 30000;
    std::unique_ptr<CItem> pItem(m_game.m_recipes.BrewPotion(pRecipe, 3));
    // -150 x 3 = -450, and -450 / 100 is -4; rounding down would give -5. The duration is 30000 x
    // 3 / 100 = 900, where the product 90000 already needs more than 16 bits.
    EXPECT_EQ(pItem->m_pEffects->GetAt(0)->m_nMagnitudeBase, -4);
    EXPECT_EQ(pItem->m_pEffects->GetAt(0)->m_nDurationBase, 900);

    // 30000 x 100000 wraps to -1294967296 in 32 bits; / 100 is -12949672, whose low 16 bits are 26456.
    pItem.reset(m_game.m_recipes.BrewPotion(pRecipe, 100000));
    EXPECT_EQ(pItem->m_pEffects->GetAt(0)->m_nDurationBase, 26456);
}

TEST_F(AlchemyRecipeTable, BrewingWithoutThePotionTypeOrItsEffects)
{
    // A missing potion type and a null recipe both give null, each case being misuse that counts
    // towards the two halts.
    CAlchemyRecipe* pGone = AddRecipe("wrld_gone", {{3}}, "wrld_missing");
    EXPECT_EQ(m_game.m_recipes.BrewPotion(pGone, 50), nullptr);
    EXPECT_EQ(m_game.m_recipes.BrewPotion(nullptr, 50), nullptr);
    testing_support::ExpectDebugHalts(2);

    // A type without effects can still be brewed. The recipe's value 10 has no effect to go into,
    // so the item's list stays null.
    CItemType* pPlain = AddType("wrld_plain", "Water", {});
    CAlchemyRecipe* pRecipe = AddRecipe("wrld_r", {{3}}, "wrld_plain");
    pRecipe->m_nValueBase = 10;
    std::unique_ptr<CItem> pItem(m_game.m_recipes.BrewPotion(pRecipe, 50));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->m_pType, pPlain);
    EXPECT_EQ(pItem->m_pEffects, nullptr);
}

TEST_F(AlchemyRecipeTable, CopiesAreDeep)
{
    CAlchemyRecipe recipe;
    EXPECT_EQ(recipe.m_nRequirementKinds[0], 0);
    EXPECT_EQ(recipe.GetResult(), nullptr);
    EXPECT_EQ(recipe.m_nMinSkill, 0);

    recipe.GetId().SetName("wrld_r");
    // Slot 2 is the last one, so a copy that stopped too early would show up here.
    recipe.m_nRequirementKinds[2] = 17;
    recipe.m_nRequirementSubIndexes[2] = 4;
    recipe.SetRequirementArgument(2, "wrld_pox");
    recipe.SetResult("wrld_potion");
    recipe.m_nValueBase = -3;
    recipe.m_nDurationPerSkill = 9;
    recipe.m_nMinSkill = 40;
    std::unique_ptr<CAlchemyRecipe> pCopy(recipe.Clone());
    EXPECT_STREQ(pCopy->GetId().GetName(), "wrld_r");
    EXPECT_EQ(pCopy->m_nRequirementKinds[2], 17);
    EXPECT_EQ(pCopy->m_nRequirementSubIndexes[2], 4);
    // The texts must be separate copies: equal in content, different in address. With shared
    // pointers, changing or deleting one recipe would affect the other.
    EXPECT_NE(pCopy->GetRequirementArgument(2), recipe.GetRequirementArgument(2));
    EXPECT_STREQ(pCopy->GetRequirementArgument(2), "wrld_pox");
    EXPECT_NE(pCopy->GetResult(), recipe.GetResult());
    EXPECT_STREQ(pCopy->GetResult(), "wrld_potion");
    EXPECT_EQ(pCopy->m_nValueBase, -3);
    EXPECT_EQ(pCopy->m_nDurationPerSkill, 9);
    EXPECT_EQ(pCopy->m_nMinSkill, 40);

    // Index 3 is one past the last slot and -1 one before the first. The read gives null, and the
    // two calls together raise two halts.
    EXPECT_EQ(recipe.GetRequirementArgument(3), nullptr);
    recipe.SetRequirementArgument(-1, "x");
    testing_support::ExpectDebugHalts(2);
}

TEST_F(AlchemyRecipeTable, ExportReportsDiseaseRequirementsAndTheResult)
{
    CDisease* pPox = new CDisease;
    pPox->GetId().SetName("wrld_pox");
    m_game.m_diseases.Add(pPox);
    CDisease* pFlu = new CDisease;
    pFlu->GetId().SetName("wrld_flu");
    m_game.m_diseases.Add(pFlu);
    // This disease exists as well, so its absence from the export cannot be explained by a failed
    // lookup.
    CDisease* pRot = new CDisease;
    pRot->GetId().SetName("wrld_rot");
    m_game.m_diseases.Add(pRot);
    AddType("wrld_potion", "Draught", {{3}});
    CAlchemyRecipe* pRecipe =
        AddRecipe("wrld_r", {{17, 0, "wrld_pox"}, {14, 0, "wrld_flu"}, {2, 1, "wrld_rot"}});
    // From here on the second requirement has kind 32 instead of the 14 it was added with, while
    // its argument stays. The checks below thus show that kinds 17 and 32 name a disease.
    pRecipe->m_nRequirementKinds[1] = 32;

    // Exporting has to come before importing, because the import renames the ids inside the recipe
    // and "wrld_pox" would no longer be in it.
    CExportPackage exporting(&m_game, CExportPackage::kModeExport);
    pRecipe->VisitDependencies(&exporting);
    EXPECT_TRUE(exporting.HasReferenced(kExportDisease, "wrld_pox"));
    EXPECT_TRUE(exporting.HasReferenced(kExportDisease, "wrld_flu"));
    EXPECT_FALSE(exporting.HasReferenced(kExportDisease, "wrld_rot")) << "kind 2 names no disease";
    EXPECT_TRUE(exporting.HasReferenced(kExportItemType, "wrld_potion"));

    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("abcd");
    m_game.m_pCurrentWorld = pWorld;
    CExportPackage importing(&m_game, CExportPackage::kModeImport);
    pRecipe->VisitDependencies(&importing);
    EXPECT_STREQ(pRecipe->GetRequirementArgument(0), "abcd_pox");
    EXPECT_STREQ(pRecipe->GetRequirementArgument(1), "abcd_flu");
    // The argument of kind 2 is not taken as a disease id, so it keeps its old prefix.
    EXPECT_STREQ(pRecipe->GetRequirementArgument(2), "wrld_rot");
    EXPECT_STREQ(pRecipe->GetResult(), "abcd_potion");
    EXPECT_EQ(DebugHaltCount(), 0);

    // The recipe is visited a second time, now with ids that already carry the new prefix. They
    // raise no halt; the single one comes from the null result.
    pRecipe->SetResult(nullptr);
    pRecipe->VisitDependencies(&importing);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a recipe without a result");
}

} // namespace
