// Saving and loading a world of 50 full 35 x 35 maps, each with 100 map objects, 50 monsters and 50 item
// piles, and full record tables: 1,000 item types, 500 monster types and 200 NPC types with their own
// conversations. Times are per world.
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/Dialogue.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include "bench/BenchDataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr int kMaps = 50;
constexpr int kMapSize = 35;
constexpr int kObjectsPerMap = 100;
constexpr int kMonstersPerMap = 50;
constexpr int kPilesPerMap = 50;
constexpr int kItemTypes = 1000;
constexpr int kMonsterTypes = 500;
constexpr int kDialogues = 200;

// The text is returned by value; callers that pass on its c_str() do so within one statement,
// while the temporary still lives.
std::string Numbered(const char* pId, int n)
{
    return std::string(pId) + std::to_string(n);
}

// The caller takes over the new effect and hands it to an effect list or a monster type. The kind
// is cut to 8 bits and the magnitude to a signed 16, so callers keep to small values.
CEffect* NewEffect(int nKind, int nMagnitude)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = static_cast<uint8_t>(nKind);
    pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
    return pEffect;
}

void AddItemTypes(CGame& game)
{
    // The base type is registered first, since every item type below refers to it by the id
    // "mine_blade".
    CBaseItemType* pBlade = new CBaseItemType;
    pBlade->GetId().SetName("mine_blade");
    game.m_ItemTypeTable.AddBaseItemType(pBlade);
    for (int i = 0; i < kItemTypes; ++i)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(&game);
        // Item 0 gets the fixed id "mine_sword", which the monsters' loot and the item piles refer
        // to; the rest are "mine_item1" to "mine_item999".
        pType->GetId().SetName(i == 0 ? "mine_sword" : Numbered("mine_item", i).c_str());
        pType->SetBaseType("mine_blade");
        pType->SetName(Numbered("Item ", i).c_str());
        // The fields vary so that the records are not all alike: categories 1 to 8, values 10 to
        // 1009 and chances 1 to 3.
        pType->m_nCategory = static_cast<uint8_t>(1 + i % 8);
        pType->m_nValue = static_cast<uint16_t>(10 + i);
        pType->m_nRandomChance = static_cast<uint8_t>(1 + i % 3);
        pType->m_pEffects = new CEffectList;
        // Each item type has a list of its own with one effect, whose kind runs from 1 to 40 and
        // starts over.
        pType->m_pEffects->Add(NewEffect(1 + i % 40, 5));
        game.m_ItemTypeTable.AddItemType(pType);
    }
}

void AddMonsterTypes(CGame& game)
{
    CBaseMonsterType* pOrcBase = new CBaseMonsterType;
    pOrcBase->GetId().SetName("mine_orcbase");
    pOrcBase->SetName("Orc");
    pOrcBase->SetSlotCount(kMonsterFrameSlots);
    game.m_MonsterTypeTable.AddBaseMonsterType(pOrcBase);
    for (int i = 0; i < kMonsterTypes; ++i)
    {
        CMonsterType* pType = new CMonsterType;
        // Monster 0 has the fixed id "mine_orc", by which BuildWorld looks it up to place it on
        // the maps.
        pType->GetId().SetName(i == 0 ? "mine_orc" : Numbered("mine_monster", i).c_str());
        // Takes the base type by pointer, where the item types name theirs by id.
        pType->SetBaseType(pOrcBase);
        pType->SetName(Numbered("Monster ", i).c_str());
        pType->m_nStats[kStatHitPoints] = 30;
        pType->AddEffect(NewEffect(2, 10));
        // Each monster type carries one loot entry with a chance of 50. The entry names its item
        // by id, which is why BuildWorld adds the item types first.
        CItemEntry* pLoot = new CItemEntry;
        pLoot->SetItemType("mine_sword");
        pLoot->m_nChance = 50;
        pType->AddItemEntry(pLoot);
        game.m_MonsterTypeTable.AddMonsterType(pType);
    }
}

void AddNpcTypes(CGame& game)
{
    for (int i = 0; i < kDialogues; ++i)
    {
        CNpcType* pType = new CNpcType;
        pType->GetId().SetName(Numbered("mine_npc", i).c_str());
        AssignTextField(pType->m_pName, Numbered("Person ", i).c_str());
        // Every NPC type gets a whole conversation of its own: a dialogue with one topic list,
        // which holds one response with one answer in slot 0. The parts are joined from the inside
        // out, and the NPC type goes into the table last, when it is complete.
        CDialogue* pBlock = new CDialogue(pType);
        CTopicList* pTopic = new CTopicList;
        pTopic->GetId().SetName(Numbered("mine_topic", i).c_str());
        pTopic->SetTitle("Work");
        pTopic->SetQuestion("Any work for me?");
        CTopic* pResponse = new CTopic;
        pResponse->SetText("Ask the smith in the north of the town.");
        CTopicAnswer* pAnswer = new CTopicAnswer;
        pAnswer->SetText("Thanks");
        pResponse->SetAnswer(0, pAnswer);
        pTopic->AddTopic(pResponse);
        pBlock->AddTopicList(pTopic);
        pType->SetDialogue(pBlock);
        game.m_npcTypes.Add(pType);
    }
}

// Callers create their BenchDataFolder first, so that Init runs with the data folder variables
// already set.
std::unique_ptr<CGame> NewGame()
{
    auto pGame = std::make_unique<CGame>();
    pGame->Init(0);
    return pGame;
}

// Creates a type of the given kind, names its first picture "mine_stone" and adds it to the game's
// table. The pointer stays in use after that, as the cells refer to their floor and wall types
// through it.
CMapObjectType* AddType(CGame& game, int nKind, const char* pId)
{
    CMapObjectType* pType = game.m_MapObjectTypes.CreateType(nKind, true);
    pType->GetId().SetName(pId);
    pType->SetPictureName(0, "mine_stone");
    game.m_MapObjectTypes.AddType(pType);
    return pType;
}

CWorld* BuildWorld(CGame& game)
{
    CWorld* pWorld = game.CreateWorld();
    pWorld->SetId("mine");
    pWorld->m_Name.Assign("Bench World");
    pWorld->m_FileName.Assign("BenchWorld");
    // Items come before monsters, whose loot names "mine_sword"; the maps further down need both
    // tables filled.
    AddItemTypes(game);
    AddMonsterTypes(game);
    AddNpcTypes(game);

    // 8 header bytes, 16 x 16 pixels of one byte and four 2-byte colours: 272 bytes. calloc clears
    // them, so every pixel has index 0 and only the sizes in the header need setting.
    const uint32_t nPictureSize = 8 + 16 * 16 + 2 * 4;
    uint8_t* pPicture = static_cast<uint8_t*>(std::calloc(nPictureSize, 1));
    CPictureHeaderRef header(pPicture);
    header.SetWidth(16);
    header.SetHeight(16);
    header.SetEntryCount(4);
    game.m_PictureCatalog.AddPicture(pPicture, nPictureSize, "mine_stone");
    uint16_t* pColors = static_cast<uint16_t*>(std::calloc(4, sizeof(uint16_t)));
    CPalette* pRed = game.m_PictureCatalog.CreatePaletteWithColours("mine_red", pColors, 4);

    CMapObjectType* pFloor = AddType(game, kKindTexture, "mine_floor");
    CMapObjectType* pCeiling = AddType(game, kKindTexture, "mine_ceiling");
    CMapObjectType* pWall = AddType(game, kKindWall, "mine_wall");
    pWorld->m_pWaterType = pFloor;
    CMonsterType* pOrc = game.m_MonsterTypeTable.FindMonsterType("mine_orc");

    for (int m = 0; m < kMaps; ++m)
    {
        const std::string id = "mine_map" + std::to_string(m);
        CMapArea* pMap = new CMapArea;
        // The map knows its game and world before Create and before anything is placed on it.
        pMap->SetGame(&game);
        pMap->m_pWorld = pWorld;
        pMap->Create(id.c_str(), "A full map", false);
        pMap->m_pFloorType = pFloor;
        pMap->m_pCeilingType = pCeiling;
        pWorld->AddMap(pMap);
        for (int y = 0; y < kMapSize; ++y)
        {
            for (int x = 0; x < kMapSize; ++x)
            {
                CMapCell* pCell = pMap->GetCell(x, y);
                pCell->m_pFloor = pFloor;
                // Cells where x + y is a multiple of 3 get the red palette, the others none, so
                // both cases are saved: (1, 2) is red, (1, 1) is not.
                pCell->m_pFloorPalette = (x + y) % 3 ? nullptr : pRed;
                // Walls stand on every fourth diagonal, for example at (0, 0), (4, 0) and (3, 1).
                if ((x + y) % 4 == 0)
                    pCell->m_pBlock = pWall;
                // The high cell is asked for only where it gets a wall. That is five cells in each
                // row of 35, so 175 a map; (1, 3) is one, as 1 + 6 = 7.
                if ((x + 2 * y) % 7 == 0)
                    pMap->GetHighCell(x, y)->m_pBlock = pWall;
            }
        }
        for (int i = 0; i < kObjectsPerMap; ++i)
        {
            // Objects fill rows 0 to 2, monsters rows 10 and 11, and piles rows 20 and 21, so the
            // groups never meet in a cell. The last object is at (29, 2), the last monster at (14,
            // 11).
            CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, i % kMapSize, i / kMapSize);
            pObject->SetName((id + "_obj" + std::to_string(i)).c_str());
            // Odd objects get a script, so half of the 100 are saved with one and half without.
            if (i % 2)
                pObject->SetScript("mine_script");
        }
        for (int i = 0; i < kMonstersPerMap; ++i)
            pMap->CreateMonster(pOrc, i % kMapSize, 10 + i / kMapSize);
        for (int i = 0; i < kPilesPerMap; ++i)
        {
            CItemPile* pPile = pMap->CreateItemPile();
            CItemEntry* pEntry = new CItemEntry;
            pEntry->SetItemType("mine_sword");
            pEntry->m_nCount = static_cast<uint8_t>(1 + i % 5);
            pPile->AddEntry(pEntry);
            pMap->PlaceItemPile(pPile, i % kMapSize, 20 + i / kMapSize);
        }
        // Comes last for the map, when its cells, objects, monsters and piles are all in place.
        pMap->ComputeUsedRect();
    }
    return pWorld;
}

bool SaveWorld(CWorld* pWorld)
{
    CPdbWriter writer;
    writer.Init(pWorld->GetGame());
    writer.SetHeader("BenchWorld", "VrLW", "VrLm", false, false);
    // Save first hands the world's records to the writer; the file is written only if that
    // succeeded. The name has to match the one LoadWorld opens.
    return pWorld->Save(&writer) && writer.Write("BenchWorld");
}

bool LoadWorld(CGame& game)
{
    CPdbFile db;
    db.Init(&game);
    // Without an open database no world is created. Each call adds another world to the game, so
    // BM_WorldLoad gives every iteration a new one.
    return db.Open("BenchWorld") && game.CreateWorld()->Load(&db);
}

void BM_WorldSave(benchmark::State& state)
{
    // Declared before the game, so it is destroyed after it and the folder outlasts everything
    // that uses it.
    BenchDataFolder folder;
    auto pGame = NewGame();
    CWorld* pWorld = BuildWorld(*pGame);
    for (auto _ : state)
    {
        if (!SaveWorld(pWorld))
            state.SkipWithError("save failed");
    }
}

void BM_WorldLoad(benchmark::State& state)
{
    BenchDataFolder folder;
    {
        auto pGame = NewGame();
        if (!SaveWorld(BuildWorld(*pGame)))
            state.SkipWithError("save failed");
    }
    for (auto _ : state)
    {
        // Creating the game is kept out of the time; opening the file is part of LoadWorld and so
        // counts.
        state.PauseTiming();
        auto pGame = NewGame();
        state.ResumeTiming();
        if (!LoadWorld(*pGame))
            state.SkipWithError("load failed");
        state.PauseTiming();
        // Destroyed by hand while the timer is paused; left to the end of the scope, the game with
        // its 50 maps would be torn down in timed code.
        pGame.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_WorldSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoad)->Unit(benchmark::kMillisecond);
