// What the editor removes while play runs leaves the design at once, and play may read it until the game
// releases it: at a world closed or loaded (the game's reset) and at the game's end.
#include "engine/world/RetiredThings.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"
#include "tests/support/KitGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The same name serves each kind that is looked up by name. Every lambda removes its thing before
// the next one runs, so a lookup that still finds this name means that the removal itself left
// something behind.
constexpr const char* kId = "demo_retired";

// What a removal left: the thing, whether the design still finds it, and what play reads of it afterwards.
struct Removed
{
    // Kept as a bare address, since the test hands it to IsRetired even after the game's reset,
    // when the object behind it may no longer be read.
    const void* pThing;
    bool bFound;
    // Text built from the object's own fields after the removal, so filling it is itself the proof
    // that the removed thing can still be read.
    std::string read;
};

// Gives the thing its name before it enters a table and returns the same pointer, so that it can
// wrap a new expression.
template <class T> T* Named(T* pThing)
{
    RecordIdOf(*pThing).SetName(kId);
    return pThing;
}

// A missing name becomes an empty string, which the main test rejects, instead of a null pointer
// that std::string may not be built from.
template <class T> std::string NameOf(T* pThing)
{
    const char* pName = RecordIdOf(*pThing).GetName();
    return pName ? pName : "";
}

// A record of a growing table, added, then removed as its manager removes it.
template <class T, class TTable> Removed RemoveRecord(TTable& table)
{
    // Needs a table with Add, Remove and FindById; T can't be deduced from the table, so callers
    // name it, as in RemoveRecord<CSpell>.
    T* pRecord = Named(new T);
    table.Add(pRecord);
    table.Remove(pRecord);
    // The braces evaluate from left to right: the lookup runs after the removal, and the name is
    // read last, from an object that no table lists any more.
    return {pRecord, table.FindById(kId) != nullptr, NameOf(pRecord)};
}

// The same through the table's own add, remove and find.
template <class T, class TTable, class TAdded, class TFound>
Removed RemoveRecord(TTable& table, TAdded (TTable::*add)(T*), void (TTable::*remove)(T*),
                     TFound (TTable::*find)(const char*) const)
{
    // For tables that hold several kinds, each with its own methods. T is deduced from the add and
    // remove pointers, while TAdded and TFound leave the return types of add and find open, as the
    // tables may differ in them.
    T* pRecord = Named(new T);
    (table.*add)(pRecord);
    (table.*remove)(pRecord);
    return {pRecord, (table.*find)(kId) != nullptr, NameOf(pRecord)};
}

// Starts a game on the test kit and borrows its current world and one map. Both pointers lead into
// m_game, which the fixture owns, so the test deletes neither.
class RetiredThings : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the helper ends only the helper. The wrapper makes SetUp stop
        // too, before it uses a world that was not loaded.
        ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(m_game));
        m_pWorld = m_game.m_pCurrentWorld;
        m_pMap = m_pWorld->FindMap("demo_keep");
        ASSERT_NE(m_pMap, nullptr);
    }

    CGame m_game;
    CWorld* m_pWorld = nullptr;
    CMapArea* m_pMap = nullptr;
};

// Each row holds a kind's name and a function that adds one thing, removes it and reports what is
// left. One loop runs the rows and checks each at once; the reset then comes a single time, after
// all kinds have been retired together.
TEST_F(RetiredThings, EveryKindLeavesTheDesignAtOnceAndStaysReadableUntilTheGameReleasesIt)
{
    CGame& game = m_game;
    CItemTypeTable& items = game.m_ItemTypeTable;
    CMonsterTypeTable& monsters = game.m_MonsterTypeTable;
    CSoundTable& sounds = game.m_sounds;
    CPictureCatalog& catalog = game.m_PictureCatalog;
    CMapArea& map = *m_pMap;
    // The functions capture the local references and run only in the loop below, so building this
    // list changes nothing in the game.
    const struct
    {
        const char* pKind;
        std::function<Removed()> remove;
    } kinds[] = {
        {"item type",
         [&]
         {
             return RemoveRecord(items, &CItemTypeTable::AddItemType, &CItemTypeTable::RemoveItemType,
                                 &CItemTypeTable::FindItemType);
         }},
        {"base item type",
         [&]
         {
             return RemoveRecord(items, &CItemTypeTable::AddBaseItemType, &CItemTypeTable::RemoveBaseItemType,
                                 &CItemTypeTable::FindBaseItemType);
         }},
        {"base item picture",
         [&]
         {
             // Written out by hand because this removal takes the id and not the pointer, which
             // doesn't fit the signature RemoveRecord expects.
             auto* pSet = Named(new CBaseItemPicture);
             items.AddBaseItemPicture(pSet);
             items.RemoveBaseItemPicture(kId);
             return Removed{pSet, items.FindBaseItemPicture(kId) != nullptr, NameOf(pSet)};
         }},
        {"first-person picture set",
         [&]
         {
             return RemoveRecord(items, &CItemTypeTable::AddFpsItem, &CItemTypeTable::RemoveFpsItem,
                                 &CItemTypeTable::FindFpsItem);
         }},
        {"monster type",
         [&]
         {
             return RemoveRecord(monsters, &CMonsterTypeTable::AddMonsterType,
                                 &CMonsterTypeTable::RemoveMonsterType, &CMonsterTypeTable::FindMonsterType);
         }},
        {"base monster type",
         [&]
         {
             return RemoveRecord(monsters, &CMonsterTypeTable::AddBaseMonsterType,
                                 &CMonsterTypeTable::RemoveBaseMonsterType,
                                 &CMonsterTypeTable::FindBaseMonsterType);
         }},
        {"map object type",
         [&]
         {
             // The table's own CreateType makes the object here, not new, so the name is set on
             // what it returns, before AddType lists it.
             CMapObjectType* pType = Named(game.m_MapObjectTypes.CreateType(kKindTexture, true));
             game.m_MapObjectTypes.AddType(pType);
             game.m_MapObjectTypes.DeleteType(pType);
             return Removed{pType, game.m_MapObjectTypes.FindType(kId) != nullptr, NameOf(pType)};
         }},
        {"spell", [&] { return RemoveRecord<CSpell>(game.m_spells); }},
        {"spell animation", [&] { return RemoveRecord<CSpellAnim>(game.m_spellAnims); }},
        {"ability", [&] { return RemoveRecord<CAbility>(game.m_abilities); }},
        {"disease", [&] { return RemoveRecord<CDisease>(game.m_diseases); }},
        {"script", [&] { return RemoveRecord<CScript>(game.m_scripts); }},
        {"sky type", [&] { return RemoveRecord<CSkyType>(game.m_skyTypes); }},
        {"global", [&] { return RemoveRecord<CGlobal>(game.m_globals); }},
        {"quest", [&] { return RemoveRecord<CZared>(game.m_quests); }},
        {"alchemy recipe", [&] { return RemoveRecord<CAlchemyRecipe>(game.m_recipes); }},
        {"interior picture", [&] { return RemoveRecord<CInteriorPicture>(game.m_interiorPictures); }},
        {"NPC type", [&] { return RemoveRecord<CNpcType>(game.m_npcTypes); }},
        {"NPC face", [&] { return RemoveRecord<CNpcFace>(game.m_npcFaces); }},
        {"wav sound",
         [&]
         {
             return RemoveRecord(sounds, &CSoundTable::AddWavSound, &CSoundTable::RemoveWavSound,
                                 &CSoundTable::FindWavSound);
         }},
        {"mod base",
         [&]
         {
             return RemoveRecord(sounds, &CSoundTable::AddModBase, &CSoundTable::RemoveModBase,
                                 &CSoundTable::FindModBase);
         }},
        {"scene",
         [&]
         {
             // The scene table adds through AddScene but looks up through FindById, so the method
             // pointers are spelled out instead of using the short form.
             return RemoveRecord(game.m_scenes, &CSceneTable::AddScene, &CSceneTable::RemoveScene,
                                 &CSceneTable::FindById);
         }},
        {"scene picture",
         [&]
         {
             // Pictures are a second list inside the scene table, with a lookup by name on the
             // list itself, so neither RemoveRecord form fits.
             auto* pPicture = Named(new CScenePicture);
             game.m_scenes.AddPicture(pPicture);
             game.m_scenes.RemovePicture(pPicture);
             return Removed{pPicture, game.m_scenes.GetPictures().FindByName(kId) != nullptr,
                            NameOf(pPicture)};
         }},
        {"picture",
         [&]
         {
             // Borrows the bytes of a picture from the kit, so that the new one has real image
             // data to give a width from. The kit must have a picture at index 1.
             const CPicture* pShown = catalog.GetPictureAt(1);
             auto* pData = static_cast<uint8_t*>(std::malloc(pShown->m_nDataSize));
             std::memcpy(pData, pShown->m_pData, pShown->m_nDataSize);
             // The buffer is handed over with the call and not freed here. The returned pointer
             // has to be kept, because the removal goes by name and gives nothing back to the
             // test.
             const CPicture* pPicture = catalog.AddPicture(pData, pShown->m_nDataSize, kId);
             catalog.RemovePicture(kId);
             // The suffix makes the text non-empty for any width; what counts is that the width is
             // taken from the picture after its removal.
             return Removed{pPicture, catalog.FindPicture(kId) != nullptr,
                            std::to_string(pPicture->GetWidth()) + " wide"};
         }},
        {"palette",
         [&]
         {
             // The catalogue creates the palette itself, so the test has only the returned pointer
             // to follow it by once the name is gone.
             const CPalette* pPalette = catalog.CreatePalette(kId, nullptr);
             catalog.RemovePalette(kId);
             return Removed{pPalette, catalog.FindPalette(kId) != nullptr,
                            std::to_string(pPalette->m_nColorCount) + " colours"};
         }},
        {"item pile",
         [&]
         {
             CItemPile* pPile = map.CreateItemPile();
             // Puts two items in the pile, so that there is content to count after the deletion.
             // The item type base_bread has to be in the kit.
             pPile->AddNewItems(&game, items.FindItemType("base_bread"), 2);
             // Piles, objects and monsters on a map are deleted and found by number. It is copied
             // first, so that the lookup afterwards doesn't depend on the deleted object.
             const uint8_t nId = pPile->m_nId;
             map.DeleteItemPile(nId);
             return Removed{pPile, map.FindItemPile(nId) != nullptr,
                            std::to_string(pPile->GetItemCount()) + " items"};
         }},
        {"placed object",
         [&]
         {
             CMapObject* pObject = map.CreateMapObject(0, 1, 1);
             // Placed objects carry their name through SetName and GetName, so the Named and
             // NameOf helpers are not used here.
             pObject->SetName(kId);
             const uint8_t nId = pObject->m_nId;
             map.DeleteMapObject(nId);
             return Removed{pObject, map.FindMapObject(nId) != nullptr, pObject->GetName()};
         }},
        {"placed monster",
         [&]
         {
             // A placed monster gets no name in this test, so its number serves as the text read
             // back. The kit needs at least one monster type, at index 0.
             CMonsterInstance* pMonster = map.CreateMonster(monsters.GetMonsterTypeAt(0), 1, 1);
             const uint8_t nId = pMonster->m_nId;
             map.DeleteMonster(nId);
             return Removed{pMonster, map.FindMonster(nId) != nullptr, std::to_string(pMonster->m_nId)};
         }},
        {"map",
         [&]
         {
             auto* pMap = new CMapArea;
             // The game is set before Create, as in the save tests' AddWorld, and the map is
             // linked to its world before AddMap lists it. It is never made the current map.
             pMap->SetGame(&game);
             pMap->Create(kId, "Retired", false);
             pMap->m_pWorld = m_pWorld;
             m_pWorld->AddMap(pMap);
             m_pWorld->DeleteMap(pMap);
             return Removed{pMap, m_pWorld->FindMap(kId) != nullptr, NameOf(pMap)};
         }},
    };
    // Collects every address, so that after the reset each one can be checked and not just the
    // last.
    std::vector<const void*> retired;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.pKind);
        const Removed removed = kind.remove();
        EXPECT_FALSE(removed.bFound) << "the design still has it";
        // Out of the design is not enough: the address must be among those the game keeps, or
        // nothing would hold the object until the release.
        EXPECT_TRUE(game.IsRetired(removed.pThing));
        EXPECT_FALSE(removed.read.empty());
        retired.push_back(removed.pThing);
    }

    // The world closed: the game frees what it kept.
    game.Reset();
    // From here on the collected pointers are only compared as addresses and never read, since the
    // reset has released what they point to.
    EXPECT_TRUE(game.m_Retired.IsEmpty());
    for (const void* pThing : retired)
        EXPECT_FALSE(game.IsRetired(pThing));
}

// Traces one release: 1 and 2 are retired in that order, 2 is freed first and retires 12 while it
// goes, then 1 is freed, then 12. The order 2, 1, 12 shows that late arrivals wait until the batch
// under way is done.
TEST(RetiredThingsKeeper, ReleasesTheLastRetiredFirstAndWhatThoseRetireInTurn)
{
    std::vector<int> freed;
    struct Thing
    {
        std::vector<int>* pFreed;
        int n;
        CRetiredThings* pKeeper = nullptr; // retires the next thing when freed
        // Runs inside the keeper's Release, so Retire is called while the keeper is still
        // deleting. The new thing has no keeper of its own, which ends the chain after one step.
        ~Thing()
        {
            pFreed->push_back(n);
            if (pKeeper)
                pKeeper->Retire(new Thing{pFreed, n + 10});
        }
    };
    {
        // Declared in an inner block, after freed: the keeper's end still writes to that vector,
        // which must outlive it.
        CRetiredThings keeper;
        auto* pFirst = new Thing{&freed, 1};
        keeper.Retire(pFirst);
        keeper.Retire(new Thing{&freed, 2, &keeper});
        // The cast gives the null pointer a type for the call. Retiring null adds nothing, as the
        // list of freed numbers below shows.
        keeper.Retire(static_cast<Thing*>(nullptr));
        EXPECT_TRUE(keeper.IsRetired(pFirst));
        // An address that was never retired, to show that the answer isn't simply yes while the
        // keeper holds something.
        EXPECT_FALSE(keeper.IsRetired(&freed));
        keeper.Release();
        EXPECT_TRUE(keeper.IsEmpty());
        EXPECT_EQ(freed, (std::vector<int>{2, 1, 12}));
        // What the keeper holds at its end goes with it.
        keeper.Retire(new Thing{&freed, 3});
    }
    // Release was not called for this one, so the 3 can only come from the keeper's own
    // destruction at the end of the block.
    EXPECT_EQ(freed.back(), 3);
}

// Without a game nothing can hold what a table removes: it goes at once.
TEST(RetiredThingsKeeper, ATableOfNoGameDeletesAtOnce)
{
    CSpellTable table;
    CSpell* pSpell = Named(new CSpell);
    table.Add(pSpell);
    // With no game behind the table the spell is deleted here, so pSpell must not be read
    // afterwards; the test looks only at the count.
    table.Remove(pSpell);
    EXPECT_EQ(table.GetCount(), 0);
    // No game means no keeper, and this null is how a table can tell that it has to delete at
    // once.
    EXPECT_EQ(RetiredThingsOf(nullptr), nullptr);
}

} // namespace
