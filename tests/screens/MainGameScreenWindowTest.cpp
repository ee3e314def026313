/*
 * Checks how the 35 by 35 window of the play screen is filled from maps and how positions, piles,
 * objects and creatures are found through it. A dungeon map fills the whole window. A surface map
 * of 21 by 21 cells lies in the middle, at 7 to 27, with strips 7 cells wide from its neighbours
 * around it, so the window falls into 5 by 5 blocks that each belong to one map or to none. The
 * maps are filled first and then entered, because the window works on its own cells; later changes
 * through the screen must reach both.
 */
#include "WindowFixture.h"

#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

using window_testing::WindowFixture;

namespace
{

class MainGameScreenWindow : public ::testing::Test
{
protected:
    WindowFixture f;
    // Refers to the screen owned by f, so it must be declared after it.
    CMainGameScreen& screen = *f.screen;
};

TEST_F(MainGameScreenWindow, CellsOutsideTheWindowOrBeforeAttachAreNull)
{
    struct Case
    {
        int x, y;
        bool inside;
    };
    for (const Case& c : {Case{0, 0, true}, Case{34, 34, true}, Case{35, 0, false}, Case{-1, 5, false},
                          Case{5, 35, false}, Case{0, -1, false}})
    {
        EXPECT_EQ(screen.GetCell(c.x, c.y) != nullptr, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(screen.GetHighCell(c.x, c.y) != nullptr, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(screen.GetMapAt(c.x, c.y), nullptr) << "no map loaded";
    }
    // A screen that was never attached has no cells. Lookups answer null, and loading the window
    // must do no harm.
    CMainGameScreen detached;
    EXPECT_EQ(detached.GetCell(3, 3), nullptr);
    EXPECT_EQ(detached.GetHighCell(3, 3), nullptr);
    detached.LoadWindow();
    EXPECT_EQ(detached.GetMapAt(3, 3), nullptr);
}

TEST_F(MainGameScreenWindow, DungeonMapIsTheWholeWindow)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMapObjectType* pFloor = f.Type(kKindTexture, "test_floor");
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    pMap->GetCell(34, 0)->m_pFloor = pFloor;
    pMap->GetHighCell(2, 30)->m_pBlock = pWall;
    CMapObject* pObject = pMap->CreateMapObject(0, 4, 4);
    CItemPile* pPile = pMap->CreateItemPile();
    pMap->PlaceItemPile(pPile, 6, 7);
    f.Enter(pMap);

    EXPECT_EQ(screen.m_pViewMap, pMap);
    EXPECT_EQ(screen.m_pViewWorld, f.world);
    EXPECT_EQ(screen.m_isSurface, 0);
    // Steps of 6 and 5 still touch each of the 25 blocks, so a block with the wrong map would
    // show.
    for (int y = 0; y < 35; y += 6)
    {
        for (int x = 0; x < 35; x += 5)
        {
            EXPECT_EQ(screen.GetMapAt(x, y), pMap) << x << "," << y;
            int wx = -1;
            int wy = -1;
            EXPECT_EQ(screen.MapToWindow(pMap, x, y, wx, wy), 1);
            EXPECT_EQ(wx, x);
            EXPECT_EQ(wy, y);
        }
    }
    EXPECT_EQ(screen.GetCell(34, 0)->m_pFloor, pFloor);
    EXPECT_EQ(screen.GetHighCell(2, 30)->m_pBlock, pWall);
    EXPECT_EQ(screen.GetCell(6, 7)->m_nItemPile, pPile->m_nId);
    EXPECT_EQ(screen.FindMapObjectAt(4, 4, pObject->m_nId), pObject);
    // The position only selects the map to search. The pile lies at (6, 7) and is found from (20,
    // 20) by its id.
    EXPECT_EQ(screen.FindItemPileAt(20, 20, pPile->m_nId), pPile);
    EXPECT_TRUE(screen.IsWindowMap(pMap));
    EXPECT_FALSE(screen.IsWindowMap(f.AddMap("test_other", false)));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenWindow, SurfaceMapWithoutNorthAndWestNeighboursLeavesThoseBlocksEmpty)
{
    CMapObjectType* pGrass = f.Type(kKindTexture, "test_grass");
    CMapArea* pCentre = f.AddSurface(1, 1);
    CMapArea* pEast = f.AddSurface(2, 1);
    CMapArea* pSouth = f.AddSurface(1, 2);
    CMapArea* pSouthEast = f.AddSurface(2, 2);
    for (CMapArea* pMap : {pCentre, pEast, pSouth, pSouthEast})
    {
        for (int y = 0; y < 21; ++y)
        {
            for (int x = 0; x < 21; ++x)
                pMap->GetCell(x, y)->m_pFloor = pGrass;
        }
    }
    // Column 6 is the last one of the east map that the window shows, and row 20 is the last of
    // the middle strip. It lands at 4 * 7 + 6 = 34 and 7 + 20 = 27.
    pEast->GetCell(6, 20)->m_pFloorPalette = f.Palette(1);
    // Set before Enter and outside the centre map's area on both axes, to show that entering pulls
    // the party to the nearest cell of that map: 2 becomes 7 and 30 becomes 27.
    screen.m_playerX = 2;
    screen.m_playerY = 30;
    f.Enter(pCentre);

    EXPECT_EQ(screen.m_isSurface, 1);
    const CMapArea* want[25] = {nullptr, nullptr, nullptr, nullptr, nullptr, //
                                nullptr, pCentre, pCentre, pCentre, pEast,   //
                                nullptr, pCentre, pCentre, pCentre, pEast,   //
                                nullptr, pCentre, pCentre, pCentre, pEast,   //
                                nullptr, pSouth,  pSouth,  pSouth,  pSouthEast};
    for (int i = 0; i < 25; ++i)
    {
        // The middle cell of block i: 3 cells into a block that is 7 wide.
        const int x = i % 5 * 7 + 3;
        const int y = i / 5 * 7 + 3;
        EXPECT_EQ(screen.GetMapAt(x, y), want[i]) << "block " << i;
        EXPECT_EQ(screen.GetCell(x, y)->m_pFloor, want[i] ? pGrass : nullptr) << "block " << i;
    }
    EXPECT_EQ(screen.GetCell(34, 27)->m_pFloorPalette, f.Palette(1)) << "east map's column 6, row 20";
    EXPECT_EQ(screen.m_playerX, 7);
    EXPECT_EQ(screen.m_playerY, 27);
    EXPECT_TRUE(screen.IsWindowMap(pSouthEast));
    EXPECT_FALSE(screen.IsWindowMap(nullptr));
    // The world keeps the position within the map, which is the window position less 7.
    EXPECT_EQ(f.world->m_nPartyX, 0);
    EXPECT_EQ(f.world->m_nPartyY, 20);
}

TEST_F(MainGameScreenWindow, SurfaceNeighbourPositionsMapIntoTheBorderStrips)
{
    CMapArea* pCentre = f.AddSurface(2, 2);
    CMapArea* pNorth = f.AddSurface(2, 1);
    CMapArea* pNorthWest = f.AddSurface(1, 1);
    CMapArea* pForeign = f.AddMap("test_cave", false);
    f.Enter(pCentre);

    struct Case
    {
        const CMapArea* pMap;
        int mx, my;
        int result, wx, wy;
    };
    // The north map shows its rows 14 to 20 as window rows 0 to 6, so row 13 is just out of sight.
    // The north-west map shows its last 7 columns and rows, and (14, 14) becomes (0, 0). The -1
    // values of the failing cases are not compared.
    for (const Case& c :
         {Case{pCentre, 0, 0, 1, 7, 7}, Case{pCentre, 20, 20, 1, 27, 27}, Case{pNorth, 0, 14, 1, 7, 0},
          Case{pNorth, 20, 20, 1, 27, 6}, Case{pNorth, 5, 13, 0, -1, -1}, Case{pNorth, 5, 0, 0, -1, -1},
          Case{pNorthWest, 14, 14, 1, 0, 0}, Case{pNorthWest, 13, 20, 0, -1, -1},
          Case{pForeign, 3, 3, 0, -1, -1}})
    {
        int wx = -1;
        int wy = -1;
        EXPECT_EQ(screen.MapToWindow(c.pMap, c.mx, c.my, wx, wy), c.result) << c.mx << "," << c.my;
        if (c.result)
        {
            EXPECT_EQ(wx, c.wx) << c.mx << "," << c.my;
            EXPECT_EQ(wy, c.wy) << c.mx << "," << c.my;
        }
    }
}

TEST_F(MainGameScreenWindow, PilesAndCreaturesAreLookedUpInTheMapOfTheirBlock)
{
    CMapArea* pCentre = f.AddSurface(2, 2);
    CMapArea* pWest = f.AddSurface(1, 2);
    // The west map's columns 14 to 20 are window columns 0 to 6, so (18, 3) is seen at (4, 10),
    // and the creature at (15, 4) is seen at (1, 11).
    CMapObject* pWestObject = pWest->CreateMapObject(0, 18, 3);
    CMapObject* pCentreObject = pCentre->CreateMapObject(0, 0, 0);
    CItemPile* pPile = pWest->CreateItemPile();
    pWest->PlaceItemPile(pPile, 18, 3);
    CMonsterInstance* pMonster = pWest->CreateMonster(nullptr, 15, 4);
    f.Enter(pCentre);

    // Ids are unique only within a map. A lookup by id alone could return the other map's object,
    // so the position has to choose the map.
    ASSERT_EQ(pWestObject->m_nId, pCentreObject->m_nId) << "the same 8-bit id in both maps";
    EXPECT_EQ(screen.FindMapObjectAt(4, 10, pWestObject->m_nId), pWestObject);
    EXPECT_EQ(screen.FindMapObjectAt(7, 7, pCentreObject->m_nId), pCentreObject);
    EXPECT_EQ(screen.GetCell(4, 10)->m_nItemPile, pPile->m_nId);
    EXPECT_EQ(screen.FindItemPileAt(4, 10, pPile->m_nId), pPile);
    EXPECT_EQ(screen.GetCell(1, 11)->m_nMonster1, pMonster->m_nId);
    EXPECT_EQ(screen.FindMonsterAt(1, 11, pMonster->m_nId), pMonster);
    EXPECT_EQ(DebugHaltCount(), 0);

    // Asking for an object where no map lies, or outside the window, returns null and raises a
    // debug halt each time. These calls come after the check for zero halts for that reason.
    EXPECT_EQ(screen.FindMapObjectAt(3, 3, 1), nullptr) << "north-west block has no map";
    EXPECT_EQ(screen.FindMapObjectAt(40, 3, 1), nullptr);
    testing_support::ExpectDebugHalts(2);
}

TEST_F(MainGameScreenWindow, PlacingAPileOnATakenCellMovesItNowhere)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CItemPile* pFirst = pMap->CreateItemPile();
    pMap->PlaceItemPile(pFirst, 5, 5);
    f.Enter(pMap);

    CItemPile* pSecond = pMap->CreateItemPile();
    EXPECT_EQ(screen.PlaceItemPile(pMap, pSecond, 5, 5), 0);
    // 255 means that the pile lies on no cell. A refused placement must leave it so and keep the
    // first pile's id in the cell.
    EXPECT_EQ(pSecond->m_nX, 255);
    EXPECT_EQ(pSecond->m_nY, 255);
    EXPECT_EQ(screen.GetCell(5, 5)->m_nItemPile, pFirst->m_nId);

    CItemPile* pThird = screen.CreateItemPileAt(6, 5);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pThird->m_nX, 6);
    EXPECT_EQ(screen.GetCell(6, 5)->m_nItemPile, pThird->m_nId);
    // The window cell and the map cell are separate copies. An id written only to the window would
    // be lost at the next load.
    EXPECT_EQ(pMap->GetCell(6, 5)->m_nItemPile, pThird->m_nId) << "written back into the map";
}

TEST_F(MainGameScreenWindow, CreaturesFillBothSlotsThenAFreeNeighbourOfTheSameMap)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    f.Enter(pMap);
    CMonsterInstance* pMonsters[4];
    // Creating a creature at (0, 0) does not take up a slot of the cell; PlaceCreature does that
    // in the checks below.
    for (CMonsterInstance*& pMonster : pMonsters)
        pMonster = pMap->CreateMonster(nullptr, 0, 0);

    EXPECT_EQ(screen.PlaceCreature(pMap, pMonsters[0], 0, 0), 1);
    EXPECT_EQ(screen.PlaceCreature(pMap, pMonsters[1], 0, 0), 1);
    EXPECT_EQ(screen.GetCell(0, 0)->m_nMonster1, pMonsters[0]->m_nId);
    EXPECT_EQ(screen.GetCell(0, 0)->m_nMonster2, pMonsters[1]->m_nId);
    EXPECT_EQ(pMap->GetCell(0, 0)->m_nMonster2, pMonsters[1]->m_nId);

    // Of the corner's neighbours only (1, 1) is open.
    screen.GetCell(1, 0)->m_pBlock = pWall;
    screen.GetCell(0, 1)->m_pBlock = pWall;
    EXPECT_EQ(screen.PlaceCreature(pMap, pMonsters[2], 0, 0), 1);
    EXPECT_EQ(screen.GetCell(1, 1)->m_nMonster1, pMonsters[2]->m_nId);
    EXPECT_EQ(pMonsters[2]->m_nX, 1);
    EXPECT_EQ(pMonsters[2]->m_nY, 1);

    // With the last neighbour walled up there is no room left, and the placement fails instead of
    // replacing a creature.
    screen.GetCell(1, 1)->m_pBlock = pWall;
    EXPECT_EQ(screen.PlaceCreature(pMap, pMonsters[3], 0, 0), 0);
}

TEST_F(MainGameScreenWindow, NeighbourMaskKeepsCornersOnlyWithBothEdges)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMapObjectType* pStone = f.Type(kKindTexture, "test_stone");
    CMapObjectType* pMask = f.Type(kKindTextureMask, "test_mask");
    CMapObjectType* pDirt = f.Type(kKindTexture, "test_dirt");
    CMapObjectType* pCobble = f.Type(kKindTexture, "test_cobble");
    // A cell without a floor of its own counts as the map's default floor, so the lone dirt cell
    // at (20, 20) matches on all eight sides.
    pMap->m_pFloorType = pDirt;
    // Around (10, 10): stone to the north-east, north and west; a road of stone with the same mask east.
    auto floor = [&](int x, int y, CMapObjectType* pType, CPalette* pPalette)
    {
        CMapCell* pCell = pMap->GetCell(x, y);
        pCell->m_pFloor = pType;
        pCell->m_pFloorMask = pMask;
        pCell->m_pFloorPalette = pPalette;
    };
    floor(10, 10, pStone, f.Palette(0));
    floor(11, 9, pStone, f.Palette(0));
    floor(10, 9, pStone, f.Palette(0));
    floor(9, 10, pStone, f.Palette(0));
    floor(9, 9, pStone, f.Palette(1));
    // The road to the south is no stone floor, so the bit for south stays clear at (10, 10).
    pMap->GetCell(10, 11)->m_pRoad = pCobble;
    // A dirt floor at (20, 20) matches the map's default floor all around; at (0, 0) the three neighbours.
    pMap->GetCell(20, 20)->m_pFloor = pDirt;
    pMap->GetCell(0, 0)->m_pFloor = pDirt;
    pMap->GetCell(5, 5)->m_pRoad = pCobble;
    pMap->GetCell(5, 4)->m_pRoad = pCobble;
    pMap->GetCell(6, 4)->m_pFloor = pCobble;
    f.Enter(pMap);

    // The bits run clockwise from north: 1, 2, 4, 8, 16, 32, 64, 128. The first argument picks the
    // layer, 1 for the floor and 0 for the road.
    EXPECT_EQ(screen.GetNeighbourMask(1, 10, 10), 1 | 64)
        << "north-east lacks east; north-west has another palette";
    EXPECT_EQ(screen.GetNeighbourMask(1, 20, 20), 255);
    // The corner cell has neighbours only to the east, south-east and south. What lies outside the
    // window matches nothing.
    EXPECT_EQ(screen.GetNeighbourMask(1, 0, 0), 4 | 8 | 16);
    EXPECT_EQ(screen.GetNeighbourMask(0, 5, 5), 1) << "a matching floor north-east needs east too";
    EXPECT_EQ(screen.GetNeighbourMask(0, 10, 10), 0) << "no road";
    EXPECT_EQ(screen.GetNeighbourMask(1, 40, 0), 0);

    struct Case
    {
        int in, want;
    };
    for (const Case& c :
         {Case{2, 0}, Case{1 | 2, 1}, Case{1 | 2 | 4, 7}, Case{255, 255}, Case{8 | 16 | 4, 28},
          Case{128 | 64, 64}, Case{128 | 64 | 1, 193}, Case{32 | 16 | 64, 112}})
        EXPECT_EQ(CMainGameScreen::ReduceCorners(c.in), c.want) << c.in;
}

TEST_F(MainGameScreenWindow, FacingCellIsTheNeighbourInTheFacingDirection)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    f.Enter(pMap);
    screen.m_playerX = 10;
    screen.m_playerY = 0;
    struct Case
    {
        int facing, dir, index, x, y, side;
        bool cell;
    };
    // A direction of -1 follows the facing, and the last case shows that a given direction
    // overrides it. The side is the one turned to the party: east of the party it is west, 3. To
    // the north the row is -1, so cell and map are null, yet the coordinates and the side are
    // still filled in.
    for (const Case& c :
         {Case{0, -1, 0, 10, -1, 2, false}, Case{270, -1, 1, 11, 0, 3, true},
          Case{180, -1, 2, 10, 1, 0, true}, Case{90, -1, 3, 9, 0, 1, true}, Case{0, 1, 0, 11, 0, 3, true}})
    {
        screen.m_facing = c.facing;
        EXPECT_EQ(screen.GetFacingIndex(), c.index) << c.facing;
        int x = 0;
        int y = 0;
        int nSide = 0;
        CMapArea* pCellMap = nullptr;
        CMapCell* pCell = screen.GetFacingCell(c.dir, x, y, nSide, pCellMap);
        EXPECT_EQ(pCell != nullptr, c.cell) << c.facing;
        EXPECT_EQ(x, c.x) << c.facing;
        EXPECT_EQ(y, c.y) << c.facing;
        EXPECT_EQ(nSide, c.side) << c.facing;
        EXPECT_EQ(pCellMap, c.cell ? pMap : nullptr) << c.facing;
    }
}

} // namespace
