#pragma once
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <cstring>
#include <memory>
#include <string>

namespace testing_support
{

// A new type of the kind in the game's list, with its own palette (entry 0) and the palettes named.
inline CMapObjectType* AddMapObjectType(CGame& game, int nKind, const char* pId, const char* pName,
                                        std::initializer_list<const char*> palettes = {})
{
    CMapObjectType* pType = game.m_MapObjectTypes.CreateType(nKind, true);
    pType->GetId().SetName(pId);
    pType->m_pName = strdup(pName);
    pType->AddName("");
    for (const char* pPalette : palettes)
        pType->AddName(pPalette);
    game.m_MapObjectTypes.AddType(pType);
    return pType;
}

// A palette without colours of its own in the game's catalogue.
inline CPalette* AddNamedPalette(CGame& game, const char* pId, const char* pName)
{
    auto* pPalette = new CPalette;
    pPalette->SetName(pId);
    pPalette->m_pName = strdup(pName);
    return game.m_PictureCatalog.AppendPalette(pPalette);
}

// A monster type of the attitude (4 city NPC) and level, with a base type of its own ("<id>base").
inline CMonsterType* AddMonsterTypeWithBase(CGame& game, const char* pId, const char* pName, int nAttitude,
                                            int nLevel)
{
    auto* pBase = new CBaseMonsterType;
    const std::string baseId = std::string(pId) + "base";
    pBase->GetId().SetName(baseId.c_str());
    pBase->SetSlotCount(8);
    game.m_MonsterTypeTable.AddBaseMonsterType(pBase);
    auto* pType = new CMonsterType;
    pType->SetOwner(&game);
    pType->GetId().SetName(pId);
    pType->SetName(pName);
    pType->SetBaseTypeId(baseId.c_str());
    pType->m_nKind = static_cast<uint8_t>(nAttitude);
    pType->m_nLevel = static_cast<uint8_t>(nLevel);
    game.m_MonsterTypeTable.AddMonsterType(pType);
    return pType;
}

// The real main window on the starter kit with a world "mine" of its own: one 35 x 35 map, the active
// position in its middle, and map object types, palettes and monster types made on demand.
class MapEditFixture : public ::testing::Test
{
protected:
    static constexpr int kX = 10;
    static constexpr int kY = 10;

    void SetUp() override
    {
        InstallKitData();
        m_pFrame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_pFrame->m_pGame);
        m_pGame = m_pFrame->m_pGame.get();
        m_pWorld = m_pGame->CreateWorld();
        m_pWorld->SetId("mine");
        m_pWorld->m_Name.Assign("Mine");
        m_pGame->SetCurrentWorld(m_pWorld);
        m_pFrame->m_pWorld = m_pWorld;
        m_pMap = AddMap("mine_map", false);
        m_pFrame->SetActiveMap(m_pMap, false);
        m_pFrame->SetActivePosition(kX, kY);
        m_responder = std::make_unique<MessageBoxResponder>();
    }

    void TearDown() override
    {
        m_responder.reset();
        m_pFrame.reset();
    }

    // What the test put on the position is what the designer made there: the map's design takes it, as at
    // the end of an edit.
    void TakeAsDesigned(int x = kX, int y = kY)
    {
        ASSERT_NE(m_pMap->m_pDesign, nullptr);
        m_pMap->m_pDesign->TakePosition(*m_pMap, x, y);
    }

    CMapArea* AddMap(const char* pId, bool bSurface)
    {
        auto* pMap = new CMapArea;
        pMap->SetGame(m_pGame);
        pMap->m_pWorld = m_pWorld;
        pMap->Create(pId, pId, bSurface);
        m_pWorld->AddMap(pMap);
        return pMap;
    }

    CMapObjectType* AddType(int nKind, const char* pId, const char* pName,
                            std::initializer_list<const char*> palettes = {})
    {
        return AddMapObjectType(*m_pGame, nKind, pId, pName, palettes);
    }
    CPalette* AddPalette(const char* pId, const char* pName) { return AddNamedPalette(*m_pGame, pId, pName); }
    CMonsterType* AddMonsterType(const char* pId, const char* pName, int nAttitude, int nLevel)
    {
        return AddMonsterTypeWithBase(*m_pGame, pId, pName, nAttitude, nLevel);
    }

    CMapCell* Cell(int x = kX, int y = kY) { return m_pMap->GetCell(x, y); }
    CMapCellHigh* HighCell(int x = kX, int y = kY) { return m_pMap->GetHighCell(x, y); }

    // Makes the level active as the level buttons do, keeping the position.
    void SetLevel(int nLevel)
    {
        m_pFrame->m_nActiveLevel = nLevel;
        m_pFrame->SetActivePosition(m_pFrame->m_nActiveX, m_pFrame->m_nActiveY);
    }

    void SetWallSide(int nSide)
    {
        m_pFrame->m_nActiveWallSide = nSide;
        m_pFrame->UpdatePositionInfo();
    }

    // Chooses the type in the palette as Select does; family -1 lets the type decide.
    void Choose(CMapObjectType* pType, CPalette* pPalette = nullptr, int nFamily = -1)
    {
        m_pFrame->SelectTypeOfPart(pType, pPalette, nullptr, nFamily);
    }

    void Place() { m_pFrame->PlaceSelectedType(); }

    // A wall block (kind 5) on the base level at the position.
    void PutWall(CMapObjectType* pWall, int x, int y) { Cell(x, y)->m_pBlock = pWall; }

    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<MessageBoxResponder> m_responder;
    CGame* m_pGame = nullptr;
    CWorld* m_pWorld = nullptr;
    CMapArea* m_pMap = nullptr;
};

// The map edit fixture with the types of a fully occupied base position.
class FilledPositionFixture : public MapEditFixture
{
protected:
    void SetUp() override
    {
        MapEditFixture::SetUp();
        m_pFloor = AddType(kKindTexture, "mine_floor", "Floor");
        m_pRoad = AddType(kKindTexture, "mine_road", "Road");
        m_pDoor = AddType(kKindDoor, "mine_door", "Door");
        m_pWolf = AddMonsterType("mine_wolf", "Wolf", 2, 3);
    }

    // A base position with every layer: floor, road, a door block with its object, items and a monster.
    void FillPosition()
    {
        CMapCell* pCell = Cell();
        pCell->m_pFloor = m_pFloor;
        pCell->m_pRoad = m_pRoad;
        pCell->m_pBlock = m_pDoor;
        pCell->m_nBlockObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY)->m_nId;
        pCell->m_nItemPile = m_pMap->CreateItemPile()->m_nId;
        pCell->m_nMonster1 = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
        TakeAsDesigned();
    }

    CMapObjectType* m_pFloor = nullptr;
    CMapObjectType* m_pRoad = nullptr;
    CMapObjectType* m_pDoor = nullptr;
    CMonsterType* m_pWolf = nullptr;
};

} // namespace testing_support
