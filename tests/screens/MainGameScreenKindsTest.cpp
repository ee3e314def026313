/*
 * Checks small queries of the play screen against a hand-built window: sound volume by distance,
 * the party's cell, open sides, pile weight and map position. WindowScreen reads its cells
 * straight from one map, so a test edits a map cell and then asks the screen about the same
 * coordinates. The fixture joins game, map and screen and puts the party at (10, 10), the point
 * from which the expected values are measured.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectTypes.h"

#include <gtest/gtest.h>

namespace
{

// The window of the screen is the map itself.
class WindowScreen : public CMainGameScreen
{
public:
    CMapCell* GetCell(int x, int y) override { return pMap ? pMap->GetCell(x, y) : nullptr; }

    CMapArea* pMap = nullptr;
};

class MainGameScreenKinds : public ::testing::Test
{
protected:
    MainGameScreenKinds()
    {
        game.Init(kDeviceKindEditor);
        map.SetGame(&game);
        map.Create("test_dungeon", "A dungeon", false);
        screen.pMap = &map;
        screen.m_playerX = 10;
        screen.m_playerY = 10;
    }

    CItemType* AddItemType(const char* pId, int nWeight)
    {
        auto* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->m_nWeight = nWeight;
        game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // Members are destroyed in reverse order, so the screen and the map go before the game they
    // were tied to.
    CGame game;
    CMapArea map;
    WindowScreen screen;
};

TEST_F(MainGameScreenKinds, VolumeFallsWithTheDistanceFromTheParty)
{
    struct Case
    {
        int x;
        int y;
        int volume;
    };
    // The volume is 10 less the steps in x and y together, but at least 1: (13, 8) gives 10 - 3 -
    // 2 = 5, while (4, 4) would give -2 and is held at 1.
    for (const Case& c : {Case{10, 10, 10}, Case{13, 8, 5}, Case{4, 4, 1}, Case{19, 10, 1}, Case{10, 11, 9}})
        EXPECT_EQ(screen.VolumeForDistance(c.x, c.y), c.volume) << c.x << ", " << c.y;
}

TEST_F(MainGameScreenKinds, ThePartyCellIsTheWindowCellAtThePartysPosition)
{
    EXPECT_TRUE(screen.IsPartyCell(map.GetCell(10, 10)));
    EXPECT_FALSE(screen.IsPartyCell(map.GetCell(10, 11)));
    EXPECT_FALSE(screen.IsPartyCell(nullptr));
    CMainGameScreen noWindow;
    EXPECT_FALSE(noWindow.IsPartyCell(nullptr));
}

TEST_F(MainGameScreenKinds, OpenAtSidesUnlessWallsStandWestAndEast)
{
    CMapObjectType* pWall = game.m_MapObjectTypes.CreateType(kKindWall, false);
    CMapObjectType* pBlock = game.m_MapObjectTypes.CreateType(kKindBlock, false);
    game.m_MapObjectTypes.AddType(pWall);
    game.m_MapObjectTypes.AddType(pBlock);
    screen.m_buildX = 5;
    screen.m_buildY = 5;
    EXPECT_EQ(screen.IsOpenAtSides(), 1);
    // One wall is not enough: the sides of (5, 5) close when (4, 5) and (6, 5) both hold a wall.
    map.GetCell(4, 5)->m_pBlock = pWall;
    EXPECT_EQ(screen.IsOpenAtSides(), 1);
    map.GetCell(6, 5)->m_pBlock = pBlock;
    EXPECT_EQ(screen.IsOpenAtSides(), 1) << "a block is not a wall";
    map.GetCell(6, 5)->m_pBlock = pWall;
    EXPECT_EQ(screen.IsOpenAtSides(), 0);
    screen.m_buildX = 0;
    EXPECT_EQ(screen.IsOpenAtSides(), 1) << "no cell west of the window";
}

TEST_F(MainGameScreenKinds, PileWeightIsTheObjectsPileElseTheCellsPile)
{
    CItemType* pStone = AddItemType("test_stone", 450);
    CItemType* pFeather = AddItemType("test_feather", 1);
    CMapObject* pObject = map.CreateMapObject(kObjectClassObject, 3, 3);
    CMapCell* pCell = map.GetCell(3, 3);
    EXPECT_EQ(screen.GetPileWeight(&map, pObject, pCell), 0);

    CItemPile* pFloor = map.CreateItemPile();
    pFloor->AddNewItems(&game, pStone, 2);
    pCell->m_nItemPile = pFloor->m_nId;
    EXPECT_EQ(screen.GetPileWeight(&map, pObject, pCell), 900);
    EXPECT_EQ(screen.GetPileWeight(&map, nullptr, pCell), 900);

    CItemPile* pOwn = map.CreateItemPile();
    pOwn->AddNewItems(&game, pFeather, 3);
    pObject->m_nItemPile = pOwn->m_nId;
    // The object's own pile replaces the floor pile instead of adding to it: 3 feathers of weight
    // 1 give 3, not 903.
    EXPECT_EQ(screen.GetPileWeight(&map, pObject, pCell), 3);
    EXPECT_EQ(screen.GetPileWeight(nullptr, pObject, pCell), 0);
}

TEST_F(MainGameScreenKinds, MapPositionIsTheWindowPositionLessSevenOnTheSurface)
{
    EXPECT_EQ(screen.GetMapX(), 10);
    EXPECT_EQ(screen.GetMapY(), 10);
    CMapArea surface;
    surface.SetGame(&game);
    surface.Create("test_fields", "Fields", true);
    screen.m_pViewMap = &surface;
    EXPECT_EQ(screen.GetMapX(), 3);
    EXPECT_EQ(screen.GetMapY(), 3);
    // surface is destroyed at the end of this test, before the fixture's screen, so the screen
    // must let go of it here.
    screen.m_pViewMap = nullptr;
}

} // namespace
