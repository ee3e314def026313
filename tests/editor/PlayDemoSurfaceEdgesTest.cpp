// Play at the edges of the demo's surface maps, walked with the main window's keys: a step across an edge
// raises the step-off on the cell the party left, beyond the last map nothing is put down, and a step along
// the border into the next map keeps the party where it steps.
#include "editor/MainFrame.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using testing_support::PressKey;

constexpr int kNorth = 0;
constexpr int kWest = 90;
constexpr int kSouth = 180;
constexpr int kEast = 270;
// A surface map lies in the middle of the play window, 7 cells from its edges.
constexpr int kWindowOffset = 7;
constexpr uint32_t kItemsTab = 325;
constexpr int kGridKey = 274;
constexpr int kTakeKey = 306;
constexpr int kDropKey = 307;
constexpr int kCloseKey = 330;
constexpr const char* kSword = "base_longsword";

class PlayDemoSurfaceEdges : public testing_support::DemoPlayTickedFixture,
                             protected testing_support::ScreenTaps
{
protected:
    PlayDemoSurfaceEdges() : ScreenTaps(m_pGame) {}

    void SetUp() override
    {
        DemoPlayTickedFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_pPlate = m_pGame->m_MapObjectTypes.CreateType(kKindFloorSwitch, true);
        m_pPlate->GetId().SetName("demo_testplate");
        m_pGame->m_MapObjectTypes.AddType(m_pPlate);
    }

    // The surface map of the demo's 2 x 2 grid, column and row from 1.
    CMapArea* Surface(int nColumn, int nRow) const
    {
        CMapArea* pMap = m_pFrame->m_pWorld->FindSurfaceMap(nColumn, nRow);
        EXPECT_NE(pMap, nullptr) << nColumn << "," << nRow;
        return pMap;
    }
    CMapArea* CurrentMap() const { return m_pFrame->m_pWorld->GetCurrentMap(); }
    // The party stands on the window cell of the map position (x, y) of the current map.
    bool AtMapPosition(int x, int y) const { return At(x + kWindowOffset, y + kWindowOffset); }

    // A floor switch on the map position with its object, pressed or not.
    CMapObject* PutFloorSwitch(CMapArea* pMap, int x, int y, bool bPressed) const
    {
        CMapCell* pCell = pMap->GetCell(x, y);
        EXPECT_TRUE(pCell && !pCell->m_pBlock && !pCell->m_nItemPile && !pCell->m_nMonster1);
        CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, x, y);
        m_pPlate->InitAutoObject(pObject);
        if (bPressed)
            pObject->m_nFlags &= static_cast<uint8_t>(~kObjectOff);
        pCell->m_pBlock = m_pPlate;
        pCell->m_nBlockObject = pObject->m_nId;
        return pObject;
    }
    static bool IsPressed(const CMapObject* pSwitch) { return !(pSwitch->m_nFlags & kObjectOff); }

    // The key on the main window once play takes it, and the ticks until the step or turn has ended.
    void Press(int nKey)
    {
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); })) << "play stays busy";
        PressKey(m_pFrame.get(), nKey);
        ASSERT_TRUE(RunUntil([&] { return IsStill() && !m_pScreen->IsBusy(); })) << "the move does not end";
    }

    CItem* GiveSword() const
    {
        CItem* pItem = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
        EXPECT_NE(pItem, nullptr);
        if (pItem)
            m_pGame->GetPlayer()->m_backpack.AddItem(pItem);
        return pItem;
    }
    int SwordsCarried() const { return m_pGame->GetPlayer()->CountItems(kSword); }

    // The play screen's inventory opened where the party stands, on its items page.
    void OpenInventory()
    {
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); })) << "play stays busy";
        ASSERT_TRUE(OpenPlayInventory());
        NextTicks();
        ASSERT_TRUE(Tap(ByCommand(kItemsTab)));
        NextTicks();
    }
    // The sword's cell in the backpack and Drop.
    void DropTheSword()
    {
        ASSERT_TRUE(TapCellOf(kGridKey, kSword)) << "the backpack does not show the sword";
        NextTicks();
        ASSERT_TRUE(Tap(ByKey(kDropKey)));
        NextTicks();
    }
    void CloseInventory()
    {
        ASSERT_TRUE(Tap(ByKey(kCloseKey)));
        NextTicks();
        ASSERT_TRUE(IsCurrent(kScreenMainGame));
    }
    // The inventory opened where the party stands, the sword dropped there and the inventory closed.
    void DropTheSwordHere()
    {
        ASSERT_NO_FATAL_FAILURE(OpenInventory());
        ASSERT_NO_FATAL_FAILURE(DropTheSword());
        ASSERT_NO_FATAL_FAILURE(CloseInventory());
    }

    // The item types lying in the pile of the map position; empty without a pile.
    static std::string PileAt(const CMapArea* pMap, int x, int y)
    {
        const CMapCell* pCell = pMap->GetCell(x, y);
        const CItemPile* pPile =
            pCell && pCell->m_nItemPile ? pMap->FindItemPile(pCell->m_nItemPile) : nullptr;
        std::string types;
        for (int i = 0; pPile && i < pPile->GetItemCount(); ++i)
            types += std::string(types.empty() ? "" : " ") + pPile->GetItem(i)->m_pType->GetId().GetName();
        return types;
    }

    CMapObjectType* m_pPlate = nullptr;
};

// The party steps onto a floor switch on a map's edge and on across the edge, in each direction: the switch
// it left goes up, and the pressed switch on the same position of the map it entered stays down.
TEST_F(PlayDemoSurfaceEdges, AStepAcrossAnEdgeLetsGoOfTheSwitchThePartyLeft)
{
    struct Crossing
    {
        const char* pName;
        int nFromColumn, nFromRow; // the map left
        int nToColumn, nToRow;     // the map entered
        int nFacing;
        int x, y;   // the party's start
        int dx, dy; // the step
    };
    const Crossing crossings[] = {
        {"east", 1, 1, 2, 1, kEast, 19, 18, 1, 0},
        {"west", 2, 1, 1, 1, kWest, 1, 17, -1, 0},
        {"south", 1, 1, 1, 2, kSouth, 18, 19, 0, 1},
        {"north", 1, 2, 1, 1, kNorth, 17, 1, 0, -1},
    };
    for (const Crossing& c : crossings)
    {
        SCOPED_TRACE(c.pName);
        CMapArea* pFrom = Surface(c.nFromColumn, c.nFromRow);
        CMapArea* pTo = Surface(c.nToColumn, c.nToRow);
        ASSERT_TRUE(pFrom && pTo);
        const int nEdgeX = c.x + c.dx;
        const int nEdgeY = c.y + c.dy;
        CMapObject* pEdge = PutFloorSwitch(pFrom, nEdgeX, nEdgeY, false);
        CMapObject* pFar = PutFloorSwitch(pTo, nEdgeX, nEdgeY, true);
        PutParty(pFrom, c.x, c.y, c.nFacing);
        NextTicks();

        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
        ASSERT_TRUE(AtMapPosition(nEdgeX, nEdgeY));
        EXPECT_TRUE(IsPressed(pEdge)) << "the party stands on the switch";

        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
        ASSERT_EQ(CurrentMap(), pTo);
        const int nSize = pTo->GetWidth();
        ASSERT_TRUE(AtMapPosition((nEdgeX + c.dx + nSize) % nSize, (nEdgeY + c.dy + nSize) % nSize));
        EXPECT_FALSE(IsPressed(pEdge)) << "the switch the party left stays down";
        EXPECT_TRUE(IsPressed(pFar)) << "a switch the party never stood on goes up";
    }
}

// A sword dropped on a switch by the map's edge holds it down when the party steps on into the next map.
TEST_F(PlayDemoSurfaceEdges, WhatLiesOnASwitchByTheEdgeHoldsItDownAfterThePartyCrossed)
{
    CMapArea* pWest = Surface(1, 1);
    ASSERT_NE(pWest, nullptr);
    CItemType* pSword = m_pGame->m_ItemTypeTable.FindItemType(kSword);
    ASSERT_NE(pSword, nullptr);
    pSword->m_nWeight = 1000; // enough to hold a floor switch down
    CMapObject* pEdge = PutFloorSwitch(pWest, 20, 18, false);
    PutParty(pWest, 19, 18, kEast);
    GiveSword();
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
    ASSERT_NO_FATAL_FAILURE(DropTheSwordHere());
    ASSERT_EQ(PileAt(pWest, 20, 18), kSword);

    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
    ASSERT_EQ(CurrentMap(), Surface(2, 1));
    EXPECT_TRUE(IsPressed(pEdge)) << "the sword's weight no longer holds the switch down";
}

// East of the town no map lies: the party walks on into the border, where a sword dropped from the backpack
// stays in it and the inventory opens again as before; back on the map the sword is dropped.
TEST_F(PlayDemoSurfaceEdges, NothingIsPutDownBeyondTheLastMapsEdge)
{
    CMapArea* pTown = Surface(2, 1);
    ASSERT_NE(pTown, nullptr);
    PutParty(pTown, 20, 18, kEast);
    GiveSword();
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
    ASSERT_EQ(CurrentMap(), pTown);
    ASSERT_TRUE(AtMapPosition(21, 18)) << "the party walks on beyond the edge";

    ASSERT_NO_FATAL_FAILURE(DropTheSwordHere());
    EXPECT_EQ(SwordsCarried(), 1) << "the sword left the party where no map lies";
    EXPECT_EQ(m_pScreen->GetCell(m_pScreen->m_playerX, m_pScreen->m_playerY)->m_nItemPile, 0);
    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    ASSERT_NO_FATAL_FAILURE(CloseInventory());

    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    ASSERT_TRUE(AtMapPosition(20, 18));
    ASSERT_NO_FATAL_FAILURE(DropTheSwordHere());
    EXPECT_EQ(SwordsCarried(), 0);
    EXPECT_EQ(PileAt(pTown, 20, 18), kSword);
}

// From the border east of the town the party steps south into the map below: it enters that map's border
// beside its edge, not the wall on the edge.
TEST_F(PlayDemoSurfaceEdges, AStepAlongTheBorderIntoTheNextMapStaysInTheBorder)
{
    CMapArea* pTown = Surface(2, 1);
    CMapArea* pBelow = Surface(2, 2);
    ASSERT_TRUE(pTown && pBelow);
    pBelow->GetCell(20, 0)->m_pBlock = m_pGame->m_MapObjectTypes.FindType("bres_wall");
    PutParty(pTown, 20, 20, kEast);
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_D));
    ASSERT_EQ(CurrentMap(), pBelow);
    EXPECT_TRUE(AtMapPosition(21, 0))
        << "the party stands at window cell " << m_pScreen->m_playerX << "," << m_pScreen->m_playerY;
    EXPECT_EQ(m_pScreen->GetCell(m_pScreen->m_playerX, m_pScreen->m_playerY)->m_pBlock, nullptr)
        << "the party stands in a wall";
}

// Without the town the map south of where it lay is the south-eastern neighbour of the first map: from the
// border east of the first map a step south comes onto that map's corner, where a dropped sword lies in a
// pile of that map and the inventory opened there again shows it.
TEST_F(PlayDemoSurfaceEdges, ASwordDroppedOnTheNextMapsCornerFromTheBorderLiesThere)
{
    CMapArea* pFirst = Surface(1, 1);
    CMapArea* pCorner = Surface(2, 2);
    ASSERT_TRUE(pFirst && pCorner);
    // The town leaves the grid.
    CMapArea* pTown = Surface(2, 1);
    ASSERT_NE(pTown, nullptr);
    pTown->GetId().SetName("demo_town");
    ASSERT_EQ(m_pFrame->m_pWorld->FindSurfaceMap(2, 1), nullptr);
    PutParty(pFirst, 20, 20, kEast);
    GiveSword();
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_W));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_D));
    ASSERT_EQ(CurrentMap(), Surface(1, 2));
    ASSERT_TRUE(AtMapPosition(21, 0));
    ASSERT_EQ(m_pScreen->GetMapAt(m_pScreen->m_playerX, m_pScreen->m_playerY), pCorner);

    ASSERT_NO_FATAL_FAILURE(DropTheSwordHere());
    EXPECT_EQ(SwordsCarried(), 0);
    EXPECT_EQ(PileAt(pCorner, 0, 0), kSword);
    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    ASSERT_TRUE(Tap(ByKey(kTakeKey)));
    NextTicks();
    int x = 0;
    int y = 0;
    int nCell = -1;
    EXPECT_NE(FindCellOf(kGridKey, kSword, x, y, nCell), nullptr) << "the floor does not show the sword";
    ASSERT_NO_FATAL_FAILURE(CloseInventory());
}

} // namespace
