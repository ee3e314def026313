/*
 * Tests the two ways an export package treats the ids found in game records. On import, a visited
 * id is rewritten to carry the prefix of the open world. On export, the id keeps its text and is
 * recorded by its kind, either as a reference to a game record or as a dependency. Selecting a
 * record can also pull in what that record refers to, so the lists grow outwards from the
 * selection. The export tests therefore fill the game's tables before they select or visit
 * anything, then read the package's lists and the count of debug halts.
 */
#include "engine/world/ExportPackage.h"

#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

class ExportPackage : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId("wxyz");
        // The open world's id is the prefix that imported ids receive, so a named world must be
        // current before an import visits anything.
        m_game.m_pCurrentWorld = pWorld;
    }

    // Export lists a global as referenced only if the game has it, so a test that expects such an
    // entry adds the global first.
    void AddGlobal(const char* pId)
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        m_game.m_globals.Add(pGlobal);
    }

    CGame m_game;
};

// The cases show that a prefix is four characters followed by an underscore: "abcd_sword" swaps
// "abcd" for "wxyz", while "sword", "abcdefg" and "ab_c" count as having no prefix and get "wxyz_"
// in front. Ids with "base" or "bres" stay as they are, but the match is case-sensitive, so
// "Base_water" is moved like an id from another world.
TEST_F(ExportPackage, ImportMovesIdsToTheOpenWorld)
{
    struct Case
    {
        const char* pId;
        const char* pWant;
    };
    const Case cases[] = {
        {"abcd_sword", "wxyz_sword"}, {"wxyz_sword", "wxyz_sword"}, {"base_water", "base_water"},
        {"bres_door", "bres_door"},   {"sword", "wxyz_sword"},      {"abcdefg", "wxyz_abcdefg"},
        {"ab_c", "wxyz_ab_c"},        {"Base_water", "wxyz_water"}, {"abcd_", "wxyz_"}};
    CExportPackage package(&m_game, CExportPackage::kModeImport);
    for (const Case& c : cases)
    {
        // The text may have to grow, as from "sword" to "wxyz_sword", so the visit gets a heap
        // copy and may change the pointer; whatever pText holds afterwards is what must be freed.
        char* pText = StrDup(c.pId);
        package.VisitId(kExportScript, pText);
        EXPECT_STREQ(pText, c.pWant) << c.pId;
        std::free(pText);

        CNamedRef ref;
        ref.SetName(c.pId);
        package.VisitRef(kExportZared, ref);
        EXPECT_STREQ(ref.GetName(), c.pWant) << c.pId;
        // Both hashes must agree with the new name, since a hash left over from the old id would
        // no longer match the text.
        EXPECT_EQ(ref.GetHash(), HashName(c.pWant)) << c.pId;
        EXPECT_EQ(ref.GetPrefixHash(), HashNamePrefix(c.pWant)) << c.pId;
    }

    // A null id stays null instead of becoming a bare prefix, and import records nothing in the
    // export lists.
    char* pEmpty = nullptr;
    package.VisitId(kExportScript, pEmpty);
    EXPECT_EQ(pEmpty, nullptr);
    CNamedRef empty;
    package.VisitRef(kExportScript, empty);
    EXPECT_EQ(empty.GetName(), nullptr);
    EXPECT_EQ(package.GetReferenced().GetCount() + package.GetDependencies().GetCount(), 0);
}

// Only the first id moves to the open world. The owner comes back unchanged, whether the pair is
// passed as plain texts or as refs.
TEST_F(ExportPackage, ImportLeavesTheOwnerAlone)
{
    CExportPackage package(&m_game, CExportPackage::kModeImport);
    char* pId = StrDup("abcd_red");
    char* pOwner = StrDup("abcd_sword");
    package.VisitId(kExportItemPalette, pId, pOwner);
    EXPECT_STREQ(pId, "wxyz_red");
    EXPECT_STREQ(pOwner, "abcd_sword");
    std::free(pId);
    std::free(pOwner);

    CNamedRef id;
    CNamedRef owner;
    id.SetName("abcd_red");
    owner.SetName("abcd_anim");
    package.VisitRef(kExportSpellAnimPalette, id, owner);
    EXPECT_STREQ(id.GetName(), "wxyz_red");
    EXPECT_STREQ(owner.GetName(), "abcd_anim");
}

// Six visits leave three entries. "base_day" is listed once although it is visited twice, the
// palette is a reference that keeps its owner, and the face is a dependency that drops the owner
// it was given. The missing global and the empty id leave nothing, and neither counts as a
// failure.
TEST_F(ExportPackage, ExportRecordsEachReferenceByItsRole)
{
    AddGlobal("base_day");
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    CNamedRef day;
    day.SetName("base_day");
    package.VisitRef(kExportGlobal, day);
    package.VisitRef(kExportGlobal, day);
    char* pMissing = StrDup("abcd_missing");
    package.VisitId(kExportGlobal, pMissing);
    char* pFace = StrDup("abcd_face");
    char* pOwner = StrDup("abcd_owner");
    package.VisitId(kExportNpcFace, pFace, pOwner);
    char* pPalette = StrDup("abcd_red");
    package.VisitId(kExportMonsterPalette, pPalette, pOwner);
    char* pEmpty = StrDup("");
    package.VisitId(kExportBaseItemType, pEmpty);
    EXPECT_STREQ(pMissing, "abcd_missing") << "export leaves the ids as they are";

    ASSERT_EQ(package.GetReferenced().GetCount(), 2);
    EXPECT_STREQ(package.GetReferenced().GetAt(0)->GetId(), "base_day");
    EXPECT_EQ(package.GetReferenced().GetAt(0)->GetOwnerId(), nullptr);
    EXPECT_TRUE(package.HasReferenced(kExportMonsterPalette, "abcd_red"));
    EXPECT_STREQ(package.GetReferenced().GetAt(1)->GetOwnerId(), "abcd_owner");
    EXPECT_FALSE(package.HasReferenced(kExportGlobal, "abcd_missing")) << "the game lacks it";
    ASSERT_EQ(package.GetDependencies().GetCount(), 1);
    EXPECT_STREQ(package.GetDependencies().GetAt(0)->GetId(), "abcd_face");
    EXPECT_EQ(package.GetDependencies().GetAt(0)->GetOwnerId(), nullptr);
    EXPECT_EQ(package.GetDependencies().GetAt(0)->m_nType, kExportNpcFace);
    EXPECT_EQ(DebugHaltCount(), 0);

    // A palette without its owner and a map are consistency failures; a reference kind past the export
    // types is passed over.
    package.VisitId(kExportItemPalette, pPalette);
    package.VisitId(kExportMap, pPalette);
    package.VisitId(kRefRace, pPalette);
    testing_support::ExpectDebugHalts(2);
    // The counts are the same as before the three visits above, so a rejected visit must not leave
    // an entry behind.
    EXPECT_EQ(package.GetReferenced().GetCount(), 2);
    EXPECT_EQ(package.GetDependencies().GetCount(), 1);
    for (char* pText : {pMissing, pFace, pOwner, pPalette, pEmpty})
        std::free(pText);
}

// Selection wins in either order: "wxyz_a" is referenced first and then moves to the selected
// list, while "wxyz_b" is selected first and its later reference is ignored. The repeated, empty
// and null ids add nothing, so the counts end at 2 and 0.
TEST_F(ExportPackage, ASelectedRecordIsNeverAlsoReferenced)
{
    AddGlobal("wxyz_a");
    AddGlobal("wxyz_b");
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddReferenced(kExportGlobal, "wxyz_a", nullptr);
    package.AddSelected(kExportGlobal, "wxyz_a");
    EXPECT_TRUE(package.HasSelected(kExportGlobal, "wxyz_a"));
    EXPECT_FALSE(package.HasReferenced(kExportGlobal, "wxyz_a"));

    package.AddSelected(kExportGlobal, "wxyz_b");
    package.AddSelected(kExportGlobal, "wxyz_b");
    package.AddReferenced(kExportGlobal, "wxyz_b", nullptr);
    package.AddSelected(kExportGlobal, "");
    package.AddSelected(kExportGlobal, nullptr);
    EXPECT_EQ(package.GetSelected().GetCount(), 2);
    EXPECT_EQ(package.GetReferenced().GetCount(), 0);
    EXPECT_TRUE(package.HasReferenced(kExportGlobal, "wxyz_a") == false);
    EXPECT_FALSE(package.HasSelected(kExportZared, "wxyz_b")) << "the type is part of the key";
}

// The script exists in the game and becomes a reference; the animation is recorded as a dependency
// although the test adds no such record. Referencing the spell after selecting it changes nothing,
// which leaves the script as the single reference.
TEST_F(ExportPackage, ARecordPullsInWhatItRefersTo)
{
    CScript* pScript = new CScript;
    pScript->GetId().SetName("wxyz_cast");
    m_game.m_scripts.Add(pScript);
    CSpell* pSpell = new CSpell;
    pSpell->GetId().SetName("wxyz_fire");
    pSpell->m_pScript = StrDup("wxyz_cast");
    pSpell->m_pMoveAnim = StrDup("base_flame");
    m_game.m_spells.Add(pSpell);

    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportSpell, "wxyz_fire");
    EXPECT_TRUE(package.HasReferenced(kExportScript, "wxyz_cast"));
    EXPECT_TRUE(package.HasDependency(kExportSpellAnim, "base_flame"));
    package.AddReferenced(kExportSpell, "wxyz_fire", nullptr);
    EXPECT_EQ(package.GetReferenced().GetCount(), 1);
    EXPECT_EQ(package.GetSelected().GetCount(), 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(ExportPackage, RecipesAndPeoplePullInTheirRecordsInTurn)
{
    CItemType* pPotion = new CItemType;
    pPotion->GetId().SetName("wxyz_potion");
    m_game.m_ItemTypeTable.AddItemType(pPotion);
    CAlchemyRecipe* pRecipe = new CAlchemyRecipe;
    pRecipe->GetId().SetName("wxyz_heal");
    pRecipe->SetResult("wxyz_potion");
    m_game.m_recipes.Add(pRecipe);

    CTopicList* pHello = new CTopicList;
    pHello->GetId().SetName("wxyz_hello");
    m_game.m_dialogue.AddGreetingList(pHello);
    CNpcType* pSmith = new CNpcType;
    pSmith->GetId().SetName("wxyz_smith");
    // The same greeting list sits in the game's dialogue and in the smith's own block. Selecting
    // the smith has to reach it through the block and record it as a shared greeting.
    CDialogue* pBlock = new CDialogue(pSmith);
    pBlock->AddGreetingList(pHello);
    pSmith->SetDialogue(pBlock);
    m_game.m_npcTypes.Add(pSmith);

    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportAlchemyRecipe, "wxyz_heal");
    package.AddSelected(kExportNpcType, "wxyz_smith");
    EXPECT_TRUE(package.HasReferenced(kExportItemType, "wxyz_potion"));
    EXPECT_TRUE(package.HasReferenced(kExportSharedGreeting, "wxyz_hello"));
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

} // namespace
