// The references that records and maps make, read from their one declaration: found, resolved, renamed
// and listed when they name nothing, on the starter kit's worlds.
#include "engine/game/References.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/Holds.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"
#include "tests/support/KitGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Gives one line per reference and an empty string for an empty list. Tests compare the result
// with "" to require that nothing was found, and a failure then prints the references that were.
std::string Describe(const std::vector<CReference>& references)
{
    std::string text;
    for (const CReference& reference : references)
        text += DescribeReference(reference) + "\n";
    return text;
}

// The holder's text has to match in full. Other holders in the list do not matter, and an empty
// list gives false.
bool HasHolder(const std::vector<CReference>& references, const std::string& holder)
{
    for (const CReference& reference : references)
    {
        if (reference.m_holder == holder)
            return true;
    }
    return false;
}

// Builds a new game on the starter kit for each test, so records that one test renames, edits or
// adds are not seen by the next.
class KitReferences : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pGame = std::make_unique<CGame>();
        // A fatal failure inside the helper returns from the helper alone; this wrapper makes
        // SetUp stop as well. GoogleTest skips the test body after a fatal failure in SetUp, so
        // the tests can use m_pDemo without checking it for null.
        ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(*m_pGame));
        m_pDemo = m_pGame->FindWorld("demo");
        ASSERT_NE(m_pDemo, nullptr);
    }

    CGame& Game() { return *m_pGame; }

    std::unique_ptr<CGame> m_pGame;
    CWorld* m_pDemo = nullptr;
};

// The starting point for the other tests: the untouched kit has no dangling reference, so one that
// turns up after a change comes from that change.
TEST_F(KitReferences, NoReferenceOfTheKitsWorldsNamesNothing)
{
    EXPECT_EQ(Describe(FindDanglingReferences(Game())), "");
}

// A reference to look for: the kind and id that are named, and the text describing the holder that
// names them. One test matches that text in full, another takes it as the beginning of the
// holder's text.
struct CFoundCase
{
    int nType;
    const char* pHolder;
    const char* pId;
};

TEST_F(KitReferences, EachKindOfReferenceIsFoundAtItsHolder)
{
    // An id alone does not identify a record, so the kind is part of the search: demo_lockpick is
    // both a base item picture and a picture, and the scene's use of demo_scene1 must be found
    // under two kinds. The holder texts also differ in form, from "by the" for records to "on the
    // map" for maps and "for the water of" for a world.
    const CFoundCase cases[] = {
        {kExportBaseMonsterType, "by the monster type demo_keeper", "bres_man"},
        {kExportBaseItemType, "by the item type demo_lockpick", "demo_lockpickbase"},
        {kExportNpcType, "by the monster type demo_keeper", "demo_keeper"},
        {kExportNpcFace, "by the npc type demo_keeper", "bres_headkeeper"},
        {kExportInteriorPicture, "by the npc type demo_gambler", "demo_tavern"},
        {kExportSpell, "by the item type demo_firewand", "demo_firebolt"},
        {kExportSpellAnim, "by the spell demo_firebolt", "bres_spark"},
        {kExportItemType, "by the alchemy recipe demo_vigourrecipe", "demo_vigourpotion"},
        {kExportItemType, "on the map demo_keep", "demo_loaf"},
        {kExportScript, "on the map demo_keep", "demo_leverpull"},
        {kExportMonsterType, "on the map demo_keep", "demo_keeper"},
        {kExportMapObjectType, "on the map demo_keep", "bres_door"},
        {kExportMapObjectType, "for the water of the world base", "base_water"},
        {kRefModBase, "by the music bmus_dungeon", "bmus_kitbank"},
        {kRefWavSound, "by the map object type bres_door", "bsnd_cdoorclose"},
        {kRefWavSound, "by the base monster type bres_man", "bsnd_hitmiss"},
        {kRefWavSound, "by the spell demo_firebolt", "bsnd_spellcast0"},
        {kRefScenePicture, "by the scene demo_sleeperscene", "demo_scene1"},
        {kRefPicture, "by the scene demo_sleeperscene", "demo_scene1"},
        {kRefFpsItem, "by the base item type base_longswordbase", "bres_fpssword"},
        {kRefBaseItemPicture, "by the base item type demo_lockpickbase", "demo_lockpick"},
        {kRefPicture, "by the base item picture demo_lockpick", "demo_lockpick"},
    };
    for (const CFoundCase& found : cases)
    {
        const std::vector<CReference> references = FindReferences(Game(), found.nType, found.pId);
        EXPECT_TRUE(HasHolder(references, found.pHolder))
            << ReferenceKindNoun(found.nType) << " " << found.pId << " " << found.pHolder << " in\n"
            << Describe(references);
    }
}

// Writes an id that names nothing into one field at a time, then expects the search to report that
// field's record as the holder and the dangling check to list it too.
TEST_F(KitReferences, AFieldSetInARecordIsDeclaredByIt)
{
    struct CSetCase
    {
        std::function<void(CGame&)> set;
        CFoundCase found;
    };
    // The ids are made up and differ from row to row. The race's row ends after "by the race "
    // because the race is picked by index and its id is not spelled out here.
    const CSetCase cases[] = {
        {[](CGame& game) { game.m_races.GetRace(0)->SetInitialAbility("demo_noability"); },
         {kExportAbility, "by the race ", "demo_noability"}},
        {[](CGame& game)
         {
             CItemEntry* pEntry = new CItemEntry;
             pEntry->SetItemType("demo_nosuchpotion");
             game.m_MonsterTypeTable.FindMonsterType("demo_keeper")->AddItemEntry(pEntry);
         },
         {kExportItemType, "by the monster type demo_keeper", "demo_nosuchpotion"}},
        {[](CGame& game)
         {
             CMapObjectType* pDoor = game.m_MapObjectTypes.FindType("bres_door");
             AssignTextField(pDoor->m_pSecondTypeId, "demo_innerdoor");
         },
         {kExportMapObjectType, "by the map object type bres_door", "demo_innerdoor"}},
        {[](CGame& game)
         { AssignTextField(game.m_npcTypes.FindById("demo_smith")->m_pPriceGlobalId, "demo_prices"); },
         {kExportGlobal, "by the npc type demo_smith", "demo_prices"}},
    };
    for (const CSetCase& setCase : cases)
    {
        // The rows share one game and their changes are not undone. The count of one below still
        // holds because no id is used by two rows.
        setCase.set(Game());
        const std::vector<CReference> references =
            FindReferences(Game(), setCase.found.nType, setCase.found.pId);
        ASSERT_EQ(references.size(), 1u) << setCase.found.pId << "\n" << Describe(references);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the holder's text begins with the expected words.
        EXPECT_EQ(references[0].m_holder.rfind(setCase.found.pHolder, 0), 0u) << references[0].m_holder;
        // None of them names anything: the checker lists it.
        EXPECT_TRUE(HasHolder(FindDanglingReferences(Game()), references[0].m_holder)) << setCase.found.pId;
    }
}

// A palette of the catalogue; the kit's worlds have none, so one is made.
const char* SomePalette(CGame& game)
{
    CPictureCatalog& catalogue = game.m_PictureCatalog;
    // Several palette kinds ask for this same palette in one test, so it is created on the first
    // call and found on the later ones.
    if (!catalogue.FindPalette("demo_testpalette"))
    {
        uint16_t* pColors = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t)));
        pColors[0] = 0;
        catalogue.CreatePaletteWithColours("demo_testpalette", pColors, 1);
    }
    return "demo_testpalette";
}

// A record of the table with the id, made when the kit's worlds have none.
template <class TRecord, class TTable> const char* Made(TTable& table, const char* pId)
{
    // The record type is named by the caller and the table type is deduced. The id is returned
    // whether or not a record had to be made, so the call can serve directly as a case's answer.
    if (!table.FindById(pId))
    {
        TRecord* pRecord = new TRecord;
        pRecord->GetId().SetName(pId);
        table.Add(pRecord);
    }
    return pId;
}

// A list of the shared conversation block, made: the kit's worlds have none.
const char* SharedList(CGame& game, bool bGreeting)
{
    // Greetings and topics get separate ids, so a greeting lookup cannot pass by finding the topic
    // list. Unlike Made, this adds a list on every call; the table of kinds calls it once for each
    // of the two.
    const char* pId = bGreeting ? "demo_testgreeting" : "demo_testtopic";
    CTopicList* pList = new CTopicList;
    pList->GetId().SetName(pId);
    if (bGreeting)
        game.m_dialogue.AddGreetingList(pList);
    else
        game.m_dialogue.AddTopicList(pList);
    return pId;
}

// One kind of reference, the noun that messages use for it, and a function giving an id of that
// kind that the game holds. It is a function because some ids are read from the game or need a
// record made first.
struct CKindCase
{
    int nType;
    const char* pNoun;
    std::function<const char*(CGame&)> existing;
};

// Wraps a fixed id in the form that CKindCase expects. The pointer is captured, not the text, so
// the text must outlive the function, as string literals do.
std::function<const char*(CGame&)> Id(const char* pId)
{
    return [pId](CGame&) { return pId; };
}

// For each kind, an id the game holds must resolve and an unknown one must not, with map targets
// as the exception.
TEST_F(KitReferences, EveryKindResolvesWhatTheGameHoldsAndNothingElse)
{
    // Two kinds accept either of two record types: the face row is tried with a base monster type,
    // and the map object or monster type row with a monster type.
    const CKindCase cases[] = {
        {kExportZared, "quest", [](CGame& game) { return Made<CZared>(game.m_quests, "demo_testquest"); }},
        {kExportGlobal, "global",
         [](CGame& game) { return Made<CGlobal>(game.m_globals, "demo_testglobal"); }},
        {kExportScript, "script", Id("demo_leverpull")},
        {kExportAlchemyRecipe, "alchemy recipe", Id("demo_vigourrecipe")},
        {kExportSpell, "spell", Id("demo_firebolt")},
        {kExportDisease, "disease",
         [](CGame& game) { return Made<CDisease>(game.m_diseases, "demo_testdisease"); }},
        {kExportAbility, "ability",
         [](CGame& game) { return Made<CAbility>(game.m_abilities, "demo_testability"); }},
        {kExportItemType, "item type", Id("demo_loaf")},
        {kExportNpcType, "npc type", Id("demo_keeper")},
        {kExportMonsterType, "monster type", Id("demo_keeper")},
        {kExportSharedTopic, "shared topic", [](CGame& game) { return SharedList(game, false); }},
        {kExportSharedGreeting, "shared greeting", [](CGame& game) { return SharedList(game, true); }},
        {kExportBaseMonsterType, "base monster type", Id("bres_man")},
        {kExportBaseItemType, "base item type", Id("demo_lockpickbase")},
        {kExportItemPalette, "item palette", SomePalette},
        {kExportMonsterPalette, "monster palette", SomePalette},
        {kExportFpsPalette, "first-person palette", SomePalette},
        {kExportMap, "map", Id("demo_keep")},
        {kExportNpcFace, "npc face", Id("bres_headkeeper")},
        {kExportSpellAnim, "spell animation", Id("bres_spark")},
        {kExportSpellAnimPalette, "spell animation palette", SomePalette},
        {kExportMapObjectType, "map object type", Id("bres_door")},
        {kExportMapObjectPalette, "map object palette", SomePalette},
        {kExportInteriorPicture, "interior picture", Id("demo_tavern")},
        {kRefRace, "race", [](CGame& game) { return game.m_races.GetRace(0)->GetId().GetName(); }},
        {kRefCharClass, "class",
         [](CGame& game) { return game.m_charClasses.GetClass(1)->GetId().GetName(); }},
        {kRefSkill, "skill", [](CGame& game) { return game.m_skills.GetSkill(1)->GetId().GetName(); }},
        {kRefAttribute, "attribute",
         [](CGame& game) { return game.m_attributes.GetAttribute(1)->GetId().GetName(); }},
        {kRefWavSound, "sound", Id("bsnd_cdoorclose")},
        {kRefModMusic, "music", Id("bmus_dungeon")},
        {kRefModBase, "mod base", Id("bmus_kitbank")},
        {kRefScene, "scene", Id("demo_sleeperscene")},
        {kRefScenePicture, "scene picture", Id("demo_scene1")},
        {kRefSkyType, "sky type",
         [](CGame& game) { return Made<CSkyType>(game.m_skyTypes, "demo_testsky"); }},
        {kRefFpsItem, "first-person set", Id("bres_fpssword")},
        {kRefBaseItemPicture, "base item picture", Id("demo_lockpick")},
        {kRefPicture, "picture", Id("demo_lockpick")},
        {kRefPalette, "palette", SomePalette},
        {kRefFaceOrBaseMonster, "face", Id("bres_man")},
        {kRefMapObjectOrMonsterType, "map object or monster type", Id("demo_keeper")},
        {kRefMapTarget, "target", Id("demo_keeparrive")},
    };
    // Ties the table to the list of kinds: adding a kind that raises kRefLastKind without adding a
    // row stops the test here, before the loop.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kRefLastKind));
    for (const CKindCase& kindCase : cases)
    {
        EXPECT_STREQ(ReferenceKindNoun(kindCase.nType), kindCase.pNoun);
        // Has to run before the lookup below, since for some kinds this call is what puts the
        // record into the game.
        const char* pId = kindCase.existing(Game());
        ASSERT_NE(pId, nullptr) << kindCase.pNoun;
        EXPECT_TRUE(ReferenceResolves(Game(), kindCase.nType, pId)) << kindCase.pNoun << " " << pId;
        // A target may be a destination's text: it names nothing the game must hold.
        EXPECT_EQ(ReferenceResolves(Game(), kindCase.nType, "demo_nosuchthing"),
                  kindCase.nType == kRefMapTarget)
            << kindCase.pNoun;
    }
}

// Renaming takes two steps: the record's own id is set first, then RenameReferences updates the
// holders that name it. Afterwards the old id must have no references and the new id the same
// holders as before.
TEST_F(KitReferences, ARenameCarriesTheNewIdToEveryHolderInTheWorld)
{
    struct CRenameCase
    {
        int nType;
        const char* pOldId;
        const char* pNewId;
        std::function<CNamedRef&(CGame&)> record;
    };
    // The lambdas spell out the reference return type. Without it they would return a copy of the
    // id, and SetName could not reach the record in the game.
    const CRenameCase cases[] = {
        {kExportBaseItemType, "demo_lockpickbase", "demo_pickbase",
         [](CGame& game) -> CNamedRef&
         { return game.m_ItemTypeTable.FindBaseItemType("demo_lockpickbase")->GetId(); }},
        {kExportScript, "demo_leverpull", "demo_leveropen",
         [](CGame& game) -> CNamedRef& { return game.m_scripts.FindById("demo_leverpull")->GetId(); }},
        {kExportNpcType, "demo_keeper", "demo_warden",
         [](CGame& game) -> CNamedRef& { return game.m_npcTypes.FindById("demo_keeper")->GetId(); }},
    };
    for (const CRenameCase& rename : cases)
    {
        // Taken before anything changes. An empty result would make the later comparisons pass
        // without testing anything, so it ends the test.
        const std::vector<CReference> before = FindReferences(Game(), rename.nType, rename.pOldId);
        ASSERT_FALSE(before.empty()) << rename.pOldId;
        rename.record(Game()).SetName(rename.pNewId);
        CReference refusal;
        EXPECT_TRUE(RenameReferences(Game(), m_pDemo, rename.nType, rename.pOldId, rename.pNewId, &refusal))
            << refusal.m_holder;
        EXPECT_EQ(Describe(FindReferences(Game(), rename.nType, rename.pOldId)), "");
        const std::vector<CReference> after = FindReferences(Game(), rename.nType, rename.pNewId);
        ASSERT_EQ(after.size(), before.size()) << Describe(after);
        // The holders' own texts must stay the same. In the npc type row the holder is a monster
        // type that is also called demo_keeper: what it names becomes demo_warden, but its own id
        // must not change, because the rename applies to one kind.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].m_holder, before[i].m_holder);
    }
    // Runs after all three renames in the same game, so a holder left with an old id, under
    // whatever kind it is declared, would be listed here.
    EXPECT_EQ(Describe(FindDanglingReferences(Game())), "");
}

TEST_F(KitReferences, ARenameThatAHolderOfAnotherWorldNamesIsRefusedAndChangesNothing)
{
    // The base world's base monster type, which the demo's keeper is drawn as.
    CReference refusal;
    // The record's own id is not touched here; the call alone is tested. The world passed in is
    // bres, while the holder found belongs to demo, and that is what makes the call return false.
    EXPECT_FALSE(RenameReferences(Game(), Game().FindWorld("bres"), kExportBaseMonsterType, "bres_man",
                                  "bres_woman", &refusal));
    // On refusal the last argument is filled in with the holder that stood in the way and its
    // world, so a caller can say what blocked the rename.
    EXPECT_EQ(refusal.m_holder, "by the monster type demo_keeper");
    EXPECT_EQ(refusal.m_pWorld, m_pDemo);
    // Checked from both sides: no reference carries the new id, and the keeper's field still has
    // the old one.
    EXPECT_EQ(FindReferences(Game(), kExportBaseMonsterType, "bres_woman").size(), 0u);
    EXPECT_STREQ(Game().m_MonsterTypeTable.FindMonsterType("demo_keeper")->GetBaseTypeId(), "bres_man");
}

// FindDesignHold describes holders in the same words as the reference search, for records named by
// other records and for those placed on a map.
TEST_F(KitReferences, TheDesignHoldsWhatARecordNamesButNotAScript)
{
    // One variable serves all the calls. Its text is read only after a call that returned true,
    // which is why those calls are asserted and not merely expected.
    CHold hold;
    ASSERT_TRUE(
        Game().m_Holds.FindDesignHold(Game().m_ItemTypeTable.FindBaseItemType("demo_lockpickbase"), hold));
    EXPECT_EQ(hold.m_holder, "by the item type demo_lockpick");
    ASSERT_TRUE(Game().m_Holds.FindDesignHold(Game().m_npcTypes.FindById("demo_keeper"), hold));
    EXPECT_EQ(hold.m_holder, "by the monster type demo_keeper");
    ASSERT_TRUE(Game().m_Holds.FindDesignHold(Game().m_ItemTypeTable.FindItemType("demo_loaf"), hold));
    EXPECT_EQ(hold.m_holder, "on the map demo_keep");
    EXPECT_FALSE(Game().m_Holds.FindDesignHold(Game().m_scripts.FindById("demo_leverpull"), hold));
    // Shows that the script does have references, so the false above comes from how scripts are
    // treated and not from a lack of holders.
    EXPECT_FALSE(FindReferences(Game(), kExportScript, "demo_leverpull").empty());
}

} // namespace
