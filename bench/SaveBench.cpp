// Saving and loading a game whose save holds three worlds ("base", "mine" and "wxyz") of 10 full 35 x 35
// maps each, every map with 100 map objects, 50 monsters and 50 item piles, all of them visited. Times
// are per save game.
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include "bench/BenchDataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr int kMapsPerWorld = 10;
constexpr int kMapSize = 35;
constexpr int kObjectsPerMap = 100;
constexpr int kMonstersPerMap = 50;
constexpr int kPilesPerMap = 50;
constexpr unsigned kSlot = 1;

// Builds one world map by map. The prefix pId keeps map and object names apart between the worlds,
// as in "mine_map3_obj7", while the monsters of all worlds share the one type pOrc.
void AddWorld(CGame& game, const char* pId, CMonsterType* pOrc)
{
    CWorld* pWorld = game.CreateWorld();
    pWorld->SetId(pId);
    for (int m = 0; m < kMapsPerWorld; ++m)
    {
        const std::string id = std::string(pId) + "_map" + std::to_string(m);
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(&game);
        pMap->m_pWorld = pWorld;
        pMap->Create(id.c_str(), id.c_str(), false);
        pWorld->AddMap(pMap);
        // Gives the maps visit values 100 to 109, none of them zero, so that they count as
        // visited.
        pMap->m_nLastVisit = 100 + m;
        for (int i = 0; i < kObjectsPerMap; ++i)
        {
            // Fills rows from the left, 35 to a row: object 99 stands at (29, 2). Monsters start
            // at row 10 and piles at row 20, so the three groups never share a cell.
            CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, i % kMapSize, i / kMapSize);
            pObject->SetName((id + "_obj" + std::to_string(i)).c_str());
        }
        for (int i = 0; i < kMonstersPerMap; ++i)
            pMap->CreateMonster(pOrc, i % kMapSize, 10 + i / kMapSize);
        for (int i = 0; i < kPilesPerMap; ++i)
        {
            CItemPile* pPile = pMap->CreateItemPile();
            CItemEntry* pEntry = new CItemEntry;
            pEntry->SetItemType("base_sword");
            // Counts cycle through 1 to 5.
            pEntry->m_nCount = static_cast<uint8_t>(1 + i % 5);
            pPile->AddEntry(pEntry);
            pMap->PlaceItemPile(pPile, i % kMapSize, 20 + i / kMapSize);
        }
    }
    // Compares the text, not the pointers. Only "mine" becomes the current world, and this waits
    // until its maps exist because GetMapAt(0) needs one.
    if (std::string(pId) == "mine")
    {
        game.SetCurrentWorld(pWorld);
        pWorld->SetCurrentMap(pWorld->GetMapAt(0));
    }
}

// A game with the three worlds and its save manager.
struct BenchGame
{
    BenchGame()
    {
        game.Init(0);
        save.Init(&game);
        // Both types are registered before the worlds are built: the piles name the sword by its
        // id, and the monsters are created from the orc's pointer.
        CItemType* pSword = new CItemType;
        pSword->GetId().SetName("base_sword");
        game.m_ItemTypeTable.AddItemType(pSword);
        CMonsterType* pOrc = new CMonsterType;
        pOrc->GetId().SetName("base_orc");
        game.m_MonsterTypeTable.AddMonsterType(pOrc);
        for (const char* pId : {"base", "mine", "wxyz"})
            AddWorld(game, pId, pOrc);
    }

    CGame game;
    // Initialised with the address of game. Declared after it, so it is destroyed first.
    CSaveManager save;
};

void BM_SaveGame(benchmark::State& state)
{
    // Declared before the game, so the folder variables are set when Init runs and the folder is
    // removed only after the game is gone.
    BenchDataFolder folder;
    auto pGame = std::make_unique<BenchGame>();
    for (auto _ : state)
    {
        // Every iteration saves to the same slot, so from the second one on a save is already
        // there.
        if (!pGame->save.SaveGame(kSlot))
            state.SkipWithError("save failed");
    }
}

void BM_LoadGame(benchmark::State& state)
{
    BenchDataFolder folder;
    auto pGame = std::make_unique<BenchGame>();
    if (!pGame->save.SaveGame(kSlot))
        state.SkipWithError("save failed");
    // One save made up front serves all iterations; each load goes into the same game object,
    // which already holds the worlds from before.
    for (auto _ : state)
    {
        if (!pGame->save.LoadGame(kSlot))
            state.SkipWithError("load failed");
    }
}

} // namespace

BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);
