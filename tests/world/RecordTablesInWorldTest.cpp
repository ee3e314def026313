// Every record table of this world saves and loads back inside a whole world, byte for byte.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"

#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::DataPath;
using testing_support::ReadFileBytes;

// The world whose records the Fill functions make; the test world unless a test fills a base world.
std::string s_prefix = std::string(testing_support::kTestWorldId) + "_";

// The prefix is read at call time, so the same Fill function makes "base_gold" while a
// ScopedPrefix for "base" is alive and the test world's gold otherwise. The result is a temporary
// string: a c_str() taken from it is valid only to the end of the statement that calls Id.
std::string Id(const char* pName)
{
    return s_prefix + pName;
}

// Switches s_prefix to another world for one block and puts the old value back when the block
// ends, including when a failed ASSERT returns from the test early. Instances nest, because each
// keeps the value it found.
class ScopedPrefix
{
public:
    // m_saved is initialised before the body runs, so it holds the prefix from before the switch.
    explicit ScopedPrefix(const char* pWorldId) : m_saved(s_prefix)
    {
        s_prefix = std::string(pWorldId) + "_";
    }
    ~ScopedPrefix() { s_prefix = m_saved; }

private:
    std::string m_saved;
};

// The NPC type "smith" names this record as its price global.
void FillGlobals(CGame& game)
{
    CGlobal* pGlobal = new CGlobal;
    pGlobal->GetId().SetName(Id("gold").c_str());
    game.m_globals.Add(pGlobal);
}

// Makes one quest with all its texts and one that has nothing but an id, so texts that were never
// set go through the save and load as well.
void FillQuests(CGame& game)
{
    CZared* pRing = new CZared;
    pRing->GetId().SetName(Id("ring").c_str());
    pRing->SetTitle("The ring");
    pRing->SetDescription("Find it.");
    game.m_quests.Add(pRing);
    CZared* pBare = new CZared;
    pBare->GetId().SetName(Id("q").c_str());
    game.m_quests.Add(pBare);
}

// Makes one script with byte code and one without any, which covers a code size of zero.
void FillScripts(CGame& game)
{
    const uint8_t code[] = {1, 2, 3};
    CScript* pDoor = new CScript;
    pDoor->GetId().SetName(Id("door").c_str());
    pDoor->SetCode(code, 3);
    pDoor->m_nKind = kScriptKindItem;
    game.m_scripts.Add(pDoor);
    CScript* pNever = new CScript;
    pNever->GetId().SetName(Id("never").c_str());
    game.m_scripts.Add(pNever);
}

// The effect's argument is written out in full instead of going through Id, so it stays
// "base_spell" whichever world the ability belongs to.
void FillAbilities(CGame& game)
{
    CAbility* pAbility = new CAbility;
    pAbility->GetId().SetName(Id("fly").c_str());
    pAbility->SetName("Fly");
    CEffect* pEffect = (new CEffect)->InitForUsage(kUsageAbility);
    pEffect->m_nKind = 31;
    pEffect->m_nMode = 2;
    pEffect->SetArgument("base_spell");
    pAbility->AddEffect(pEffect);
    game.m_abilities.Add(pAbility);
}

// The magnitude is negative on purpose of coverage: -2 has to go through the file as a signed
// value.
void FillDiseases(CGame& game)
{
    CDisease* pDisease = new CDisease;
    pDisease->GetId().SetName(Id("pox").c_str());
    pDisease->SetName("Pox");
    pDisease->m_nSeriousness = 40;
    pDisease->m_bEnchantable = 0;
    CEffect* pSick = (new CEffect)->InitForUsage(kUsageDisease);
    pSick->m_nKind = 2;
    pSick->m_nSubIndex = 1;
    pSick->m_nMagnitudeBase = -2;
    pSick->m_nRadius = 1;
    pDisease->AddEffect(pSick);
    game.m_diseases.Add(pDisease);
}

// Adds one record of each of the three sound kinds. The music names its bank by id, and both parse
// the same generated module bytes, so the bank is added first and the song can refer to it in the
// full set of tables.
void FillSounds(CGame& game)
{
    const std::vector<uint8_t> mod = testing_support::MakeProTrackerMod(2, 64).Whole();
    CModBase* pBase = new CModBase;
    pBase->GetId().SetName(Id("bank").c_str());
    pBase->ParseMod(mod.data(), static_cast<uint32_t>(mod.size()));
    game.m_sounds.AddModBase(pBase);
    CModMusic* pMusic = new CModMusic;
    pMusic->GetId().SetName(Id("song").c_str());
    // The link to the bank is an id made with the current prefix, so a song of "bres" names
    // "bres_bank" and not the bank of another world.
    pMusic->m_ModBaseId.Assign(Id("bank").c_str());
    pMusic->ParseMod(mod.data(), static_cast<uint32_t>(mod.size()));
    game.m_sounds.AddModMusic(pMusic);
    const std::vector<uint8_t> wav = testing_support::MakePcmWav(16, 22050, 100);
    CWavSound* pWav = new CWavSound;
    pWav->GetId().SetName(Id("click").c_str());
    pWav->SetData(wav.data(), static_cast<uint32_t>(wav.size()));
    pWav->m_nDuration = 4;
    pWav->m_nFormat = 3;
    pWav->m_nRate = 4;
    pWav->m_nChannels = 1;
    game.m_sounds.AddWavSound(pWav);
}

void FillSpellAnimations(CGame& game)
{
    CSpellAnim* pAnim = new CSpellAnim;
    pAnim->GetId().SetName(Id("fire").c_str());
    pAnim->AddName(""); // entry 0, as the editor makes it
    // This becomes entry 1, because the empty name above already takes entry 0.
    pAnim->AddName(Id("red").c_str());
    pAnim->AddFrame(Id("fire1").c_str());
    game.m_spellAnims.Add(pAnim);
}

// The move animation is the id that FillSpellAnimations gives its record. When only this table is
// filled, that function has not run, and the spell still has to save and load with the reference
// in place.
void FillSpells(CGame& game)
{
    CSpell* pSpell = new CSpell;
    pSpell->GetId().SetName(Id("zap").c_str());
    AssignTextField(pSpell->m_pName, "Zap");
    AssignTextField(pSpell->m_pMoveAnim, Id("fire").c_str());
    pSpell->m_nManaBase = 5;
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = 25;
    pEffect->m_nMode = 4;
    pEffect->m_nMagnitudeBase = 10;
    pSpell->AddEffect(pEffect);
    game.m_spells.Add(pSpell);
}

// Uses two requirement slots in different ways: slot 0 carries a text argument, the disease id
// "pox", and slot 1 carries a sub-index. The other slots keep what the constructor gave them. The
// duration base of -1 takes a negative number through the file.
void FillRecipes(CGame& game)
{
    CAlchemyRecipe* pRecipe = new CAlchemyRecipe;
    pRecipe->GetId().SetName(Id("heal").c_str());
    pRecipe->m_nRequirementKinds[0] = 17;
    pRecipe->SetRequirementArgument(0, Id("pox").c_str());
    pRecipe->m_nRequirementKinds[1] = 2;
    pRecipe->m_nRequirementSubIndexes[1] = 3;
    pRecipe->SetResult(Id("potion").c_str());
    pRecipe->m_nValueBase = 10;
    pRecipe->m_nValuePerSkill = 50;
    pRecipe->m_nDurationBase = -1;
    pRecipe->m_nMinSkill = 25;
    game.m_recipes.Add(pRecipe);
}

// The two parts differ only in their picture, so their order in the list is what tells them apart
// in the saved bytes. The music id is the song that FillSounds makes.
void FillInteriorPictures(CGame& game)
{
    CInteriorPicture* pShop = new CInteriorPicture;
    pShop->GetId().SetName(Id("shop").c_str());
    pShop->SetMusic(Id("song").c_str());
    for (const char* pName : {"base", "fire"})
    {
        CInteriorPicturePart* pPart = new CInteriorPicturePart;
        pPart->SetPicture(Id(pName).c_str());
        pPart->m_nX = 120;
        pPart->m_nDelay = 25;
        pShop->AddPart(pPart);
    }
    game.m_interiorPictures.Add(pShop);
}

// The first view has a picture, a message and a script; the second is left as constructed, so a
// view with nothing set is stored too. The script id is the "door" of FillScripts.
void FillScenes(CGame& game)
{
    CScenePicture* pPicture = new CScenePicture;
    pPicture->GetId().SetName(Id("intro").c_str());
    game.m_scenes.AddPicture(pPicture);
    CScene* pScene = new CScene;
    pScene->GetId().SetName(Id("opening").c_str());
    pScene->SetTitle("The beginning");
    pScene->SetMusicId(Id("tune").c_str());
    CSceneView* pView = new CSceneView;
    pView->SetPictureId(Id("intro").c_str());
    pView->SetMessage("Long ago...");
    pView->SetScriptId(Id("door").c_str());
    pScene->GetViews().Add(pView);
    pScene->GetViews().Add(new CSceneView);
    game.m_scenes.AddScene(pScene);
}

void FillSkyTypes(CGame& game)
{
    CSkyType* pSky = new CSkyType;
    pSky->GetId().SetName(Id("dusk").c_str());
    pSky->SetSecondPictureId(Id("dusk2").c_str());
    pSky->m_nDayKind = kSkyMorningEvening;
    pSky->m_nCloud = 40;
    pSky->m_nScroll = 1;
    pSky->m_nFogColor = 0x1234;
    pSky->m_nViewDistance = 70;
    game.m_skyTypes.Add(pSky);
}

void FillNpcFaces(CGame& game)
{
    CNpcFace* pFace = new CNpcFace;
    pFace->GetId().SetName(Id("face").c_str());
    pFace->m_bPlayerFace = 1;
    game.m_npcFaces.Add(pFace);
}

// Builds the nesting from the outside in: a topic list with its own condition, one response in it,
// and one answer in slot 0 of that response with a default condition. The greeting list has no
// responses, and FillNpcTypes later finds it by its id "hello".
void FillDialogue(CGame& game)
{
    CTopicList* pTopic = new CTopicList;
    pTopic->GetId().SetName(Id("topic").c_str());
    pTopic->SetTitle("Work");
    pTopic->SetQuestion("Any work?");
    CTopicCondition* pInitial = new CTopicCondition;
    pInitial->m_nKind = 11;
    pInitial->m_nOperator = 4;
    pInitial->m_nValue = 2;
    pTopic->SetCondition(pInitial);
    CTopic* pResponse = new CTopic;
    pResponse->SetText("Yes.");
    CTopicAnswer* pAnswer = new CTopicAnswer;
    pAnswer->SetCondition(new CTopicCondition);
    pAnswer->SetText("Ok");
    pResponse->SetAnswer(0, pAnswer);
    pTopic->AddTopic(pResponse);
    game.m_dialogue.AddTopicList(pTopic);
    CTopicList* pGreeting = new CTopicList;
    pGreeting->GetId().SetName(Id("hello").c_str());
    pGreeting->SetTitle("Hello");
    game.m_dialogue.AddGreetingList(pGreeting);
}

// Works both alone and after FillDialogue. Alone, the lookup finds no greeting and one is made
// here; in the full set FillDialogue has already added it, and a second one would put two lists
// with the same id into the shared conversation.
void FillNpcTypes(CGame& game)
{
    if (!game.m_dialogue.FindGreetingList(Id("hello").c_str()))
    {
        CTopicList* pGreeting = new CTopicList; // the shared greeting the block refers to
        pGreeting->GetId().SetName(Id("hello").c_str());
        pGreeting->SetTitle("Hello");
        game.m_dialogue.AddGreetingList(pGreeting);
    }

    CNpcType* pType = new CNpcType;
    pType->GetId().SetName(Id("smith").c_str());
    AssignTextField(pType->m_pName, "Smith");
    AssignTextField(pType->m_pFaceId, Id("face").c_str());
    AssignTextField(pType->m_pInteriorId, Id("shop").c_str());
    AssignTextField(pType->m_pPriceGlobalId, Id("gold").c_str());
    pType->m_nShopGold = 5000;
    pType->m_nShopQuality = 3;
    pType->m_nCategories = 1 | 2;
    pType->m_nServices = kNpcServiceShop | kNpcServiceTravel;
    pType->m_nMaxBet = 250;
    pType->m_nOpenHours = 3;
    pType->m_nGender = 0;
    CNpcTravelDest* pDest = new CNpcTravelDest;
    AssignTextField(pDest->m_pDestId, Id("town").c_str());
    AssignTextField(pDest->m_pName, "Town");
    pType->AddTravelDest(pDest);
    // The block holds two kinds of list. The topic list "own" is made for this NPC type alone,
    // while the greeting is the very object that the game's shared conversation holds, so it must
    // be in that table before the block can refer to it.
    CDialogue* pBlock = new CDialogue(pType);
    CTopicList* pOwn = new CTopicList;
    pOwn->GetId().SetName(Id("own").c_str());
    pOwn->SetTitle("Own");
    CTopic* pResponse = new CTopic;
    pResponse->SetText("Mine.");
    pOwn->AddTopic(pResponse);
    pBlock->AddTopicList(pOwn);
    pBlock->AddGreetingList(game.m_dialogue.FindGreetingList(Id("hello").c_str()));
    pType->SetDialogue(pBlock);
    game.m_npcTypes.Add(pType);
    // A type with nothing but an id, which covers an NPC without a conversation, a shop or travel
    // destinations.
    CNpcType* pPlain = new CNpcType;
    pPlain->GetId().SetName(Id("guard").c_str());
    game.m_npcTypes.Add(pPlain);
}

// Builds a chain linked by ids: the item type names the base type "blade", which names the
// inventory picture "pic" and the first-person item "swing". The records are added from the far
// end of the chain, so each id already has its record when something names it.
void FillItemTypes(CGame& game)
{
    CItemTypeTable& items = game.m_ItemTypeTable;
    CBaseItemPicture* pPicture = new CBaseItemPicture;
    pPicture->GetId().SetName(Id("pic").c_str());
    items.AddBaseItemPicture(pPicture);
    CFpsItem* pFps = new CFpsItem;
    pFps->GetId().SetName(Id("swing").c_str());
    pFps->m_nKind = 1;
    // The frame name is passed as a duplicate made by StrDup, because the string returned by Id is
    // gone once this statement ends.
    pFps->AddFrame(StrDup(Id("swing1").c_str()));
    items.AddFpsItem(pFps);
    CBaseItemType* pBase = new CBaseItemType;
    pBase->GetId().SetName(Id("blade").c_str());
    pBase->SetInventoryPicture(Id("pic").c_str());
    pBase->SetFpsItem(Id("swing").c_str());
    items.AddBaseItemType(pBase);
    CItemType* pType = new CItemType;
    pType->SetOwner(&game);
    pType->GetId().SetName(Id("longsword").c_str());
    pType->SetBaseType(Id("blade").c_str());
    pType->SetName("Sword");
    pType->m_nCategory = kItemCategoryWeapon;
    pType->m_nSubtype = 2;
    pType->m_nValue = 250;
    pType->m_nRandomChance = 3;
    items.AddItemType(pType);
}

// The base type comes first because the monster type is linked to it by pointer, not by id as item
// types are. The id "grunt" appears twice without a clash: once as the base type's attack sound
// and once as the monster type itself.
void FillMonsterTypes(CGame& game)
{
    CBaseMonsterType* pOrc = new CBaseMonsterType;
    pOrc->GetId().SetName(Id("orcbase").c_str());
    pOrc->SetName("Orc");
    pOrc->SetPlural("Orcs");
    // The slots are set up before slot 0 receives its picture.
    pOrc->SetSlotCount(kMonsterFrameSlots);
    pOrc->SetPictureSlot(0, Id("orc1").c_str());
    pOrc->SetAttackSound(Id("grunt").c_str());
    pOrc->AddName("");
    // The empty name before it is entry 0, so this palette is entry 1, and it is the one the
    // monster type "grunt" selects by id.
    pOrc->AddName(Id("red").c_str());
    pOrc->m_nWide = 1;
    game.m_MonsterTypeTable.AddBaseMonsterType(pOrc);

    CMonsterType* pGrunt = new CMonsterType;
    pGrunt->GetId().SetName(Id("grunt").c_str());
    pGrunt->SetBaseType(pOrc);
    pGrunt->SetName("Grunt");
    pGrunt->SetPaletteId(Id("red").c_str());
    CEffect* pEffect = new CEffect;
    pEffect->m_nMode = kEffectModeCastSpell;
    pEffect->m_nKind = kEffectCastSpell;
    pEffect->SetArgument(Id("zap").c_str());
    pGrunt->AddEffect(pEffect);
    CItemEntry* pEntry = new CItemEntry; // a random item
    pEntry->m_nChance = 50;
    pGrunt->AddItemEntry(pEntry);
    game.m_MonsterTypeTable.AddMonsterType(pGrunt);
}

// The fixed tables are stored only by the world "base": a test world writes them empty, whatever the
// game holds.
void ChangeFixedTables(CGame& game)
{
    // These entries exist already and are changed in place by index, so no id or prefix is
    // involved. When the function runs once for each world, it sets the same texts again.
    game.m_attributes.GetAttribute(1)->SetName("Might");
    game.m_skills.GetSkill(3)->SetDescription("Axes and maces");
    game.m_races.GetRace(2)->SetIntroText("You wake.");
}

// One row of the tests: how to put a table's records into a game and how to recognise them in
// another game after loading. Both functions go through Id where they name records, so they must
// run under the same prefix.
struct TableCase
{
    // Used only to say in a failure message which table went wrong.
    const char* table;
    std::function<void(CGame&)> fill;
    std::function<bool(CGame&)> loaded; // the loaded game holds the table's records
};

// A game that can build the test world (with its record types), or a fresh one that loads it.
std::unique_ptr<CGame> NewGame(bool bWithTestTypes)
{
    auto pGame = std::make_unique<CGame>();
    pGame->Init(0);
    // The game that loads gets no test record types, so those it needs have to come from the world
    // file.
    if (bWithTestTypes)
        testing_support::AddTestRecordTypes(*pGame);
    return pGame;
}

// The order matters when all rows are filled into one game: "shared conversation" stands before
// "NPC types", so that FillNpcTypes finds the greeting instead of making its own. The lambdas
// capture nothing and build their ids when called, which lets one list serve several worlds. The
// last row has nothing to look up and relies on the comparison of the files.
std::vector<TableCase> EveryTable()
{
    return {
        {"globals", FillGlobals,
         [](CGame& g) { return g.m_globals.FindById(Id("gold").c_str()) != nullptr; }},
        {"quests", FillQuests, [](CGame& g) { return g.m_quests.FindById(Id("ring").c_str()) != nullptr; }},
        {"scripts", FillScripts,
         [](CGame& g) { return g.m_scripts.FindById(Id("door").c_str()) != nullptr; }},
        {"abilities", FillAbilities,
         [](CGame& g) { return g.m_abilities.FindById(Id("fly").c_str()) != nullptr; }},
        {"diseases", FillDiseases,
         [](CGame& g) { return g.m_diseases.FindById(Id("pox").c_str()) != nullptr; }},
        {"sounds", FillSounds,
         [](CGame& g)
         {
             // All three sound kinds must be there, since they are separate lists and one could be
             // lost without the others.
             return g.m_sounds.FindModBase(Id("bank").c_str()) &&
                    g.m_sounds.FindModMusic(Id("song").c_str()) &&
                    g.m_sounds.FindWavSound(Id("click").c_str());
         }},
        {"spell animations", FillSpellAnimations,
         [](CGame& g) { return g.m_spellAnims.FindById(Id("fire").c_str()) != nullptr; }},
        {"spells", FillSpells, [](CGame& g) { return g.m_spells.FindById(Id("zap").c_str()) != nullptr; }},
        {"alchemy recipes", FillRecipes,
         [](CGame& g) { return g.m_recipes.FindById(Id("heal").c_str()) != nullptr; }},
        {"interior pictures", FillInteriorPictures,
         [](CGame& g) { return g.m_interiorPictures.FindById(Id("shop").c_str()) != nullptr; }},
        {"scenes", FillScenes,
         [](CGame& g) { return g.m_scenes.FindById(Id("opening").c_str()) != nullptr; }},
        {"NPC faces", FillNpcFaces,
         [](CGame& g) { return g.m_npcFaces.FindById(Id("face").c_str()) != nullptr; }},
        {"shared conversation", FillDialogue,
         [](CGame& g)
         {
             return g.m_dialogue.FindTopicList(Id("topic").c_str()) &&
                    g.m_dialogue.FindGreetingList(Id("hello").c_str());
         }},
        {"NPC types", FillNpcTypes,
         [](CGame& g)
         {
             const CNpcType* p = g.m_npcTypes.FindById(Id("smith").c_str());
             // The greeting is compared by address: after loading, the NPC's block must point to
             // the same list object as the shared conversation, not to a copy with equal contents.
             // The earlier checks in the chain guard the pointers that the later ones follow.
             return p && p->GetDialogue() && g.m_npcTypes.FindById(Id("guard").c_str()) &&
                    p->GetDialogue()->GetGreetingList(0) ==
                        g.m_dialogue.FindGreetingList(Id("hello").c_str());
         }},
        {"item types", FillItemTypes,
         [](CGame& g) { return g.m_ItemTypeTable.FindItemType(Id("longsword").c_str()) != nullptr; }},
        {"monster types", FillMonsterTypes,
         [](CGame& g)
         {
             return g.m_MonsterTypeTable.FindMonsterType(Id("grunt").c_str()) &&
                    g.m_MonsterTypeTable.FindBaseMonsterType(Id("orcbase").c_str());
         }},
        {"sky types", FillSkyTypes,
         [](CGame& g) { return g.m_skyTypes.FindById(Id("dusk").c_str()) != nullptr; }},
        {"attributes, skills and races", ChangeFixedTables, [](CGame&) { return true; }},
    };
}

} // namespace

// For each table: fill a game, save its world as "first", load that into a fresh game, save the
// loaded world as "second" and compare the two files. The lookup in between shows that the records
// really arrived, which equal files alone would not.
TEST(RecordTablesInWorld, EveryTableSavesAndLoadsBackToTheSameBytes)
{
    const std::vector<TableCase> cases = EveryTable();
    for (const TableCase& c : cases)
    {
        // Each table gets a new game, so a failure can only come from the records of that one row.
        auto pGame = NewGame(true);
        CWorld* pWorld = testing_support::BuildTestWorld(*pGame);
        // The records carry the test world's prefix, since no ScopedPrefix is active here.
        c.fill(*pGame);
        ASSERT_EQ(testing_support::SaveWorldFile(pWorld, "first"), 1) << c.table;

        auto pLoadedGame = NewGame(false);
        CWorld* pLoaded = nullptr;
        // An ASSERT ends the whole test, so the remaining tables are not tried; without a loaded
        // world the steps below would have nothing to save. The lookup after it is an EXPECT and
        // lets the comparison still run.
        ASSERT_EQ(testing_support::LoadWorldFile(*pLoadedGame, "first", &pLoaded), 1) << c.table;
        EXPECT_TRUE(c.loaded(*pLoadedGame)) << c.table;
        ASSERT_EQ(testing_support::SaveWorldFile(pLoaded, "second"), 1) << c.table;
        // The two saves happen at different moments, so the dates are taken out before the
        // comparison.
        EXPECT_EQ(testing_support::WithoutDates(ReadFileBytes(DataPath("second.pdb"))),
                  testing_support::WithoutDates(ReadFileBytes(DataPath("first.pdb"))))
            << c.table;
        // Checked inside the loop so that the message can name the table during which a halt was
        // first seen.
        EXPECT_EQ(DebugHaltCount(), 0) << c.table << ": " << DebugHaltLastMessage();
    }
}

namespace
{

// Records of the own world that name records of the base worlds.
void FillCrossWorldReferences(CGame& game)
{
    // The ids are written out instead of using Id, because each record mixes two worlds: its own
    // id starts with "mine_" and the one it refers to with "base_" or "bres_".
    CItemType* pAxe = new CItemType;
    pAxe->SetOwner(&game);
    pAxe->GetId().SetName("mine_axe");
    pAxe->SetBaseType("base_blade");
    pAxe->SetName("Axe");
    game.m_ItemTypeTable.AddItemType(pAxe);

    CMonsterType* pCyclops = new CMonsterType;
    pCyclops->GetId().SetName("mine_cyclops");
    // This lookup, and the one for the greeting "base_hello" below, finds its record only if the
    // Fill functions have already run for that base world.
    pCyclops->SetBaseType(game.m_MonsterTypeTable.FindBaseMonsterType("bres_orcbase"));
    pCyclops->SetName("Cyclops");
    game.m_MonsterTypeTable.AddMonsterType(pCyclops);

    CNpcType* pBaker = new CNpcType;
    pBaker->GetId().SetName("mine_baker");
    CDialogue* pBlock = new CDialogue(pBaker);
    pBlock->AddGreetingList(game.m_dialogue.FindGreetingList("base_hello"));
    pBaker->SetDialogue(pBlock);
    game.m_npcTypes.Add(pBaker);
}

// Checks the references in the form each has after loading. The base type of the cyclops is
// compared by id text, the baker's greeting by address with the shared list. The null checks come
// first in the chain, as building a std::string from a null pointer is not allowed.
bool HoldsCrossWorldReferences(CGame& game)
{
    const CItemType* pAxe = game.m_ItemTypeTable.FindItemType("mine_axe");
    const CMonsterType* pCyclops = game.m_MonsterTypeTable.FindMonsterType("mine_cyclops");
    const CNpcType* pBaker = game.m_npcTypes.FindById("mine_baker");
    return pAxe && pCyclops && std::string(pCyclops->GetBaseTypeId()) == "bres_orcbase" && pBaker &&
           pBaker->GetDialogue() &&
           pBaker->GetDialogue()->GetGreetingList(0) == game.m_dialogue.FindGreetingList("base_hello");
}

} // namespace

// Three worlds share one game: "base", "bres" and the test world, each with a full set of records
// under its own prefix. Every world is saved to its own file, all are loaded into one fresh game,
// and each must then save to the same bytes. This shows that a save picks out the records of its
// own world among those of the others.
TEST(RecordTablesInWorld, BaseWorldsPlusOwnWorldSaveAndLoadBackToTheSameBytes)
{
    const std::vector<TableCase> cases = EveryTable();
    const std::vector<std::string> baseWorlds{"base", "bres"};
    std::vector<CWorld*> worlds;

    auto pGame = NewGame(true);
    for (const std::string& id : baseWorlds)
    {
        CWorld* pWorld = pGame->CreateWorld();
        pWorld->SetId(id.c_str());
        pWorld->m_Name.Assign(id.c_str());
        pWorld->m_FileName.Assign(id.c_str());
        // Lives for one pass of the loop, so the prefix is back to the test world's when its own
        // records are filled after the loop.
        ScopedPrefix prefix(id.c_str());
        for (const TableCase& c : cases)
            c.fill(*pGame);
        worlds.push_back(pWorld);
    }
    // Added last, so that worlds has the same order as ids below; the loops that follow use one
    // index for both.
    worlds.push_back(testing_support::BuildTestWorld(*pGame));
    for (const TableCase& c : cases)
        c.fill(*pGame);
    // Must come after the base worlds are filled, because it looks up their records.
    FillCrossWorldReferences(*pGame);

    std::vector<std::string> ids = baseWorlds;
    ids.push_back(testing_support::kTestWorldId);
    // Saving starts only when all three worlds are filled, so each save sees the complete mix of
    // records.
    for (size_t i = 0; i < worlds.size(); ++i)
        ASSERT_EQ(testing_support::SaveWorldFile(worlds[i], (ids[i] + "_first").c_str()), 1) << ids[i];

    auto pLoadedGame = NewGame(false);
    std::vector<CWorld*> loaded;
    // The base worlds are loaded before the world that refers to them, so "base_hello" is already
    // in the game when the baker's block is read.
    for (const std::string& id : ids)
    {
        CWorld* pWorld = nullptr;
        ASSERT_EQ(testing_support::LoadWorldFile(*pLoadedGame, (id + "_first").c_str(), &pWorld), 1) << id;
        loaded.push_back(pWorld);
    }
    // Runs after all the loads, not after each one, so it also notices if loading a later world
    // drops or replaces records of an earlier one.
    for (const std::string& id : ids)
    {
        ScopedPrefix prefix(id.c_str());
        for (const TableCase& c : cases)
            EXPECT_TRUE(c.loaded(*pLoadedGame)) << id << ": " << c.table;
    }
    EXPECT_TRUE(HoldsCrossWorldReferences(*pLoadedGame));

    // Each loaded world is saved while the records of the other two are in the same game, as they
    // were for the first save.
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        ASSERT_EQ(testing_support::SaveWorldFile(loaded[i], (ids[i] + "_second").c_str()), 1) << ids[i];
        EXPECT_EQ(testing_support::WithoutDates(ReadFileBytes(DataPath(ids[i] + "_second.pdb"))),
                  testing_support::WithoutDates(ReadFileBytes(DataPath(ids[i] + "_first.pdb"))))
            << ids[i];
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}
