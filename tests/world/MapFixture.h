#pragma once
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace map_testing
{

// A game with one current world whose index tables hold a few numbered map object types and palettes,
// as the world writer leaves them before the maps are written and the reader after its index records.
//   types:    1 texture (kind 1), 2 wall (kind 5, wall flag), 3 block (kind 7, block flag), 4 wall decor
//   palettes: 1, 2, 3
//   monster types: 1 a creature with 30 hit points, 2 a city NPC with 12
struct MapFixture
{
    static constexpr int kTypeCount = 4;
    static constexpr int kPaletteCount = 3;
    static constexpr int kMonsterTypeCount = 2;

    MapFixture()
    {
        game.Init(kDeviceKindEditor);
        world = game.CreateWorld();
        world->SetId("test");
        game.m_pCurrentWorld = world;

        const struct
        {
            int kind;
            uint16_t flags;
            const char* id;
        } typeRows[kTypeCount] = {{kKindTexture, kTypeFlagFloor, "test_floor"},
                                  {kKindWall, kTypeFlagWall, "test_wall"},
                                  {kKindBlock, kTypeFlagBlock, "test_block"},
                                  {kKindWallDecor, 0, "test_decor"}};
        world->m_ppMapObjectTypeIndex = new CMapObjectType*[kTypeCount + 1]();
        world->m_nMapObjectTypeIndexCount = kTypeCount;
        for (int i = 0; i < kTypeCount; ++i)
        {
            CMapObjectType* pType = game.m_MapObjectTypes.CreateType(typeRows[i].kind, false);
            pType->GetId().SetName(typeRows[i].id);
            pType->m_nTypeFlags = typeRows[i].flags;
            pType->m_nIndexNumber = static_cast<uint16_t>(i + 1);
            game.m_MapObjectTypes.AddType(pType);
            world->m_ppMapObjectTypeIndex[i + 1] = pType;
            types.push_back(pType);
        }
        world->m_ppPaletteIndex = new CPalette*[kPaletteCount + 1]();
        world->m_nPaletteIndexCount = kPaletteCount;
        for (int i = 0; i < kPaletteCount; ++i)
        {
            palettes.push_back(std::make_unique<CPalette>());
            palettes.back()->m_nIndexNumber = static_cast<uint16_t>(i + 1);
            world->m_ppPaletteIndex[i + 1] = palettes.back().get();
        }
        world->m_ppMonsterTypeIndex = new CMonsterType*[kMonsterTypeCount + 1]();
        world->m_nMonsterTypeIndexCount = kMonsterTypeCount;
        const struct
        {
            uint8_t kind;
            uint16_t hp;
            const char* id;
        } monsterRows[kMonsterTypeCount] = {{2, 30, "test_rat"}, {kMonsterKindCityNpc, 12, "test_smith"}};
        for (int i = 0; i < kMonsterTypeCount; ++i)
        {
            monsterTypes.push_back(std::make_unique<CMonsterType>());
            CMonsterType* pType = monsterTypes.back().get();
            pType->SetOwner(&game);
            pType->GetId().SetName(monsterRows[i].id);
            pType->m_nKind = monsterRows[i].kind;
            pType->m_nStats[kStatHitPoints] = monsterRows[i].hp;
            pType->m_nMapIndex = static_cast<uint16_t>(i + 1);
            world->m_ppMonsterTypeIndex[i + 1] = pType;
        }
    }

    CMapObjectType* Type(int nIndex) const { return types[nIndex - 1]; }
    CPalette* Palette(int nIndex) const { return palettes[nIndex - 1].get(); }
    CMonsterType* Creature() const { return monsterTypes[0].get(); }
    CMonsterType* CityNpc() const { return monsterTypes[1].get(); }

    // A map of the world, not entered in its list.
    std::unique_ptr<CMapArea> NewMap(const char* pId, bool bSurface)
    {
        auto map = std::make_unique<CMapArea>();
        map->SetGame(&game);
        map->m_pWorld = world;
        map->Create(pId, "A map", bSurface);
        return map;
    }

    // Destroyed after the game.
    std::vector<std::unique_ptr<CPalette>> palettes;
    std::vector<std::unique_ptr<CMonsterType>> monsterTypes;
    CGame game;
    CWorld* world = nullptr;
    std::vector<CMapObjectType*> types; // owned by the game's collection
};

// The bytes a serializer in write mode holds.
inline std::vector<uint8_t> Written(const CSerializer& serializer)
{
    return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
}

// What the two levels share, of two cells of either level: the block with its palette and object id, the
// overlay with its palette and the four sides.
template <class TCellA, class TCellB> void ExpectSameBlockAndSides(const TCellA& a, const TCellB& b)
{
    EXPECT_EQ(a.m_pBlock, b.m_pBlock);
    EXPECT_EQ(a.m_pBlockPalette, b.m_pBlockPalette);
    EXPECT_EQ(a.m_nBlockObject, b.m_nBlockObject);
    EXPECT_EQ(a.m_pOverlay, b.m_pOverlay);
    EXPECT_EQ(a.m_pOverlayPalette, b.m_pOverlayPalette);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        EXPECT_EQ(a.m_pWalls[nSide], b.m_pWalls[nSide]) << nSide;
        EXPECT_EQ(a.m_pWallPalettes[nSide], b.m_pWallPalettes[nSide]) << nSide;
        EXPECT_EQ(a.m_faceObjects[nSide], b.m_faceObjects[nSide]) << nSide;
        EXPECT_EQ(a.m_pWallLines[nSide], b.m_pWallLines[nSide]) << nSide;
        EXPECT_EQ(a.m_pWallLinePalettes[nSide], b.m_pWallLinePalettes[nSide]) << nSide;
    }
}

// Every field of two base cells.
inline void ExpectSameCell(const CMapCell& a, const CMapCell& b)
{
    EXPECT_EQ(a.m_pFloor, b.m_pFloor);
    EXPECT_EQ(a.m_pFloorPalette, b.m_pFloorPalette);
    EXPECT_EQ(a.m_pFloorMask, b.m_pFloorMask);
    EXPECT_EQ(a.m_pRoad, b.m_pRoad);
    EXPECT_EQ(a.m_pRoadPalette, b.m_pRoadPalette);
    EXPECT_EQ(a.m_pRoadMask, b.m_pRoadMask);
    EXPECT_EQ(a.m_nBlockOption, b.m_nBlockOption);
    ExpectSameBlockAndSides(a, b);
    EXPECT_EQ(a.m_nMonster1, b.m_nMonster1);
    EXPECT_EQ(a.m_nMonster2, b.m_nMonster2);
    EXPECT_EQ(a.m_nItemPile, b.m_nItemPile);
}

// Every field of two high cells.
inline void ExpectSameHighCell(const CMapCellHigh& a, const CMapCellHigh& b)
{
    EXPECT_EQ(a.m_pFloor, b.m_pFloor);
    EXPECT_EQ(a.m_pFloorPalette, b.m_pFloorPalette);
    ExpectSameBlockAndSides(a, b);
}

} // namespace map_testing
