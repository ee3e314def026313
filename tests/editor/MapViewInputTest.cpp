/*
 * Feeds mouse and key input to the map view and checks the active position, cell and wall side in
 * the main frame and the party's place on the game screen. The tests call the view's handlers
 * directly, except the last, which sends Qt events to cover the way through the window. A view
 * column turns into a map column by adding the scroll position and, on surface maps, subtracting
 * g_nSurfaceBorder. The border cells stand for the neighbouring maps. Surface maps span 21 cells
 * here and the hall maps 35.
 */
#include "editor/MapView.h"
#include "tests/editor/MapViewFixture.h"
#include "tests/support/MessageBoxResponder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace mapview_testing;

namespace
{
// A point inside view cell (column, row), dx and dy pixels from its top-left corner.
QPoint At(int nColumn, int nRow, int dx = 12, int dy = 12)
{
    // The default offset is the middle of a 25-pixel cell, away from the areas of the wall sides.
    // At(5, 7) gives (137, 187).
    return QPoint(nColumn * kCell + dx, nRow * kCell + dy);
}
} // namespace

class MapViewInput : public MapViewFixture
{
protected:
    void SetUp() override
    {
        // Runs first because Type adds to the game that the base set-up creates.
        MapViewFixture::SetUp();
        wall = Type(kKindWall, "test_wall", kTypeFlagWall);
        g_nSurfaceBorder = 3;
    }
    void TearDown() override
    {
        // The border is a global, and one test sets it to 5. The reset keeps that from reaching
        // tests that run later.
        g_nSurfaceBorder = 3;
        MapViewFixture::TearDown();
    }
    CMapObjectType* wall = nullptr;
};

TEST_F(MapViewInput, AClickChoosesThePositionAndTheCellOfTheActiveLevel)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    Open(pMap);
    view().OnLButtonDown(false, At(5, 7));
    EXPECT_EQ(frame->m_nActiveX, 5);
    EXPECT_EQ(frame->m_nActiveY, 7);
    EXPECT_EQ(frame->m_pActiveBaseCell, pMap->GetCell(5, 7));
    EXPECT_EQ(frame->m_pActiveHighCell, nullptr);

    frame->m_nActiveLevel = 2;
    // Scrolled by 2, view column 5 is map column 7. On level 2 the click sets the high cell and
    // clears the base cell, so just one of the two pointers is in use.
    view().m_nScrollColumn = 2;
    view().OnLButtonDown(false, At(5, 7));
    EXPECT_EQ(frame->m_nActiveX, 7);
    EXPECT_EQ(frame->m_pActiveBaseCell, nullptr);
    EXPECT_EQ(frame->m_pActiveHighCell, pMap->GetHighCell(7, 7));
}

TEST_F(MapViewInput, ClicksOutsideTheMapOrOnASurfaceStripChangeNothing)
{
    CMapArea* pHall = AddMap("test_hall", false, landFloor);
    Open(pHall);
    frame->m_nActiveX = 4;
    frame->m_nActiveY = 4;
    // 10 + 25 = 35 is one past the last column, 34, so the click must leave the position at (4,
    // 4).
    view().m_nScrollColumn = 10;
    view().OnLButtonDown(false, At(25, 3));
    EXPECT_EQ(frame->m_nActiveX, 4);
    EXPECT_EQ(frame->m_nActiveY, 4);

    view().m_nScrollColumn = 0;
    CMapArea* pSurface = AddSurface(1, 1);
    Open(pSurface);
    // With a border of 3 the map fills view columns and rows 3 to 23. The four points lie just
    // outside on each side, at 2 or 24. The click at (4, 5) further down is inside and means map
    // cell (1, 2).
    for (const QPoint& point : {At(2, 5), At(5, 2), At(24, 5), At(5, 24)})
    {
        view().OnLButtonDown(false, point);
        EXPECT_EQ(frame->m_nActiveX, 0) << point.x() << "," << point.y();
        EXPECT_EQ(frame->m_nActiveY, 0) << point.x() << "," << point.y();
    }
    view().OnLButtonDown(false, At(4, 5));
    EXPECT_EQ(frame->m_nActiveX, 1);
    EXPECT_EQ(frame->m_nActiveY, 2);
    EXPECT_EQ(frame->m_pActiveBaseCell, pSurface->GetCell(1, 2));
}

TEST_F(MapViewInput, AShiftClickOnAWallPicksTheSideWhoseAreaHoldsThePoint)
{
    struct Case
    {
        const char* name;
        int dx;
        int dy;
        bool bShift;
        bool bWall;
        int nSide;
    };
    // Sides count clockwise: 0 north, 1 east, 2 south, 3 west, and -1 is none. A corner touches
    // two sides but yields one: both top corners give north, the bottom right gives east and the
    // bottom left south.
    const Case cases[] = {
        {"top right corner", 21, 3, true, true, 0},
        {"top left corner", 2, 2, true, true, 0},
        {"bottom right corner", 22, 22, true, true, 1},
        {"bottom left corner", 3, 21, true, true, 2},
        {"west edge", 2, 12, true, true, 3},
        {"east edge", 16, 12, true, true, 1},
        {"south edge", 12, 16, true, true, 2},
        {"north edge", 12, 8, true, true, 0},
        {"middle", 12, 12, true, true, -1},
        {"without shift", 21, 3, false, true, -1},
        {"not a wall", 21, 3, true, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapArea* pMap = AddMap("test_hall", false, landFloor);
        pMap->GetCell(6, 6)->m_pBlock = c.bWall ? wall : Type(kKindBlock, "test_block");
        Open(pMap);
        // Starting from side 2 makes an expected -1 show that the click cleared the old choice.
        frame->m_nActiveWallSide = 2;
        view().m_nScrollColumn = 1;
        view().OnLButtonDown(c.bShift, At(5, 6, c.dx, c.dy));
        EXPECT_EQ(frame->m_nActiveX, 6);
        EXPECT_EQ(frame->m_nActiveWallSide, c.nSide);
        view().m_nScrollColumn = 0;
        // The next case adds a map under the same id, so this one is removed first.
        world->DeleteMap(pMap);
    }
}

TEST_F(MapViewInput, TabCyclesTheWallSideOfAWallOnly)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    pMap->GetCell(3, 3)->m_pBlock = wall;
    pMap->GetHighCell(4, 3)->m_pBlock = wall;
    Open(pMap);
    view().OnLButtonDown(false, At(3, 3));
    // The click leaves no side chosen. Tab then steps through the four sides, passes through -1
    // and starts over, a cycle of five.
    for (const int nSide : {0, 1, 2, 3, -1, 0})
    {
        view().OnKeyDown(Qt::Key_Tab, false);
        EXPECT_EQ(frame->m_nActiveWallSide, nSide);
    }

    view().OnLButtonDown(false, At(4, 3));
    view().OnKeyDown(Qt::Key_Tab, false);
    EXPECT_EQ(frame->m_nActiveWallSide, -1) << "no wall on the base level";
    // Changing the level does not itself change the active cell, so the click is repeated to make
    // the high cell, which holds the wall, the active one.
    frame->m_nActiveLevel = 2;
    view().OnLButtonDown(false, At(4, 3));
    view().OnKeyDown(Qt::Key_Tab, false);
    EXPECT_EQ(frame->m_nActiveWallSide, 0) << "a wall on the high level";

    // Moving to another cell drops the chosen side.
    view().OnKeyDown(Qt::Key_Left, false);
    EXPECT_EQ(frame->m_nActiveX, 3);
    EXPECT_EQ(frame->m_nActiveWallSide, -1);
}

TEST_F(MapViewInput, ArrowKeysMoveTheActivePositionAndScrollAtTheViewsEdge)
{
    struct Case
    {
        const char* name;
        bool bSurface;
        int nKey;
        int nStartX;
        int nStartY;
        int nScroll; // column and row
        int nWantX;
        int nWantY;
        int nWantScrollColumn;
        int nWantScrollRow;
    };
    // Ten cells are visible, so with scroll 0 the last visible index is 9: a step from 9 to 10
    // scrolls by one, a step from 8 to 9 does not. On surface maps the border of 3 counts twice,
    // which makes scrolling start six cells earlier: 4 + 6 = 10 scrolls, 3 + 6 = 9 does not.
    const Case cases[] = {
        {"left at column 0", false, Qt::Key_Left, 0, 5, 0, 0, 5, 0, 0},
        {"up at row 0", false, Qt::Key_Up, 5, 0, 0, 5, 0, 0, 0},
        {"right at column 34", false, Qt::Key_Right, 34, 5, 30, 34, 5, 30, 30},
        {"right within the view", false, Qt::Key_Right, 8, 5, 0, 9, 5, 0, 0},
        {"right past the view", false, Qt::Key_Right, 9, 5, 0, 10, 5, 1, 0},
        {"down past the view", false, Qt::Key_Down, 5, 12, 3, 5, 13, 3, 4},
        {"left before the view", false, Qt::Key_Left, 6, 5, 6, 5, 5, 5, 6},
        {"up before the view", false, Qt::Key_Up, 5, 3, 3, 5, 2, 3, 2},
        {"surface right six before the edge", true, Qt::Key_Right, 3, 5, 0, 4, 5, 1, 0},
        {"surface right earlier", true, Qt::Key_Right, 2, 5, 0, 3, 5, 0, 0},
        {"surface down", true, Qt::Key_Down, 5, 3, 0, 5, 4, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapArea* pMap = c.bSurface ? AddSurface(1, 1) : AddMap("test_hall", false, landFloor);
        Open(pMap);
        view().SetVisibleCells(10, 10);
        view().m_nScrollColumn = c.nScroll;
        view().m_nScrollRow = c.nScroll;
        frame->m_nActiveX = c.nStartX;
        frame->m_nActiveY = c.nStartY;
        // The coordinates and the cell pointer describe the same place, so they are set together
        // before the key is sent.
        frame->m_pActiveBaseCell = pMap->GetCell(c.nStartX, c.nStartY);
        view().OnKeyDown(c.nKey, false);
        EXPECT_EQ(frame->m_pMap, pMap);
        EXPECT_EQ(frame->m_nActiveX, c.nWantX);
        EXPECT_EQ(frame->m_nActiveY, c.nWantY);
        EXPECT_EQ(view().m_nScrollColumn, c.nWantScrollColumn);
        EXPECT_EQ(view().m_nScrollRow, c.nWantScrollRow);
        EXPECT_EQ(frame->m_pActiveBaseCell, pMap->GetCell(c.nWantX, c.nWantY));
        world->DeleteMap(pMap);
    }
}

TEST_F(MapViewInput, NothingHappensWithoutAnActiveMap)
{
    frame->m_pMap = nullptr;
    // A start at 3 would reveal either input: the click would give 5 and the key 4.
    frame->m_nActiveX = 3;
    view().OnLButtonDown(false, At(5, 5));
    view().OnLButtonDblClk(false, At(5, 5));
    view().OnKeyDown(Qt::Key_Right, false);
    EXPECT_EQ(frame->m_nActiveX, 3);
    EXPECT_EQ(frame->m_nActiveY, 0);
}

TEST_F(MapViewInput, LeftAtASurfaceMapsEdgeStepsToTheWesternNeighbour)
{
    // The id holds the column before the row, so (0, 1) is the western neighbour of (1, 1).
    CMapArea* pMap = AddSurface(1, 1);
    CMapArea* pWest = AddSurface(0, 1);
    Open(pMap);
    frame->m_nActiveY = 9;
    frame->m_pActiveBaseCell = pMap->GetCell(0, 9);
    view().OnKeyDown(Qt::Key_Left, false);
    EXPECT_EQ(frame->m_pMap, pWest);
    // Leaving column 0 to the west lands on column 20, the neighbour's last, in the same row. The
    // party moves along, and on surface maps its coordinates are 7 higher than the cell's: 20 + 7
    // = 27 and 9 + 7 = 16.
    EXPECT_EQ(frame->m_nActiveX, 20);
    EXPECT_EQ(frame->m_nActiveY, 9);
    EXPECT_EQ(screen->m_playerX, 27);
    EXPECT_EQ(screen->m_playerY, 16);

    // No neighbour to the north: nothing happens.
    frame->m_nActiveY = 0;
    frame->m_pActiveBaseCell = pWest->GetCell(20, 0);
    view().OnKeyDown(Qt::Key_Up, false);
    EXPECT_EQ(frame->m_pMap, pWest);
    EXPECT_EQ(frame->m_nActiveX, 20);
    EXPECT_EQ(frame->m_nActiveY, 0);
}

TEST_F(MapViewInput, DoubleClicksMoveThePartyAndStepThroughSurfaceStrips)
{
    CMapArea* pHall = AddMap("test_hall", false, landFloor);
    Open(pHall);
    view().OnLButtonDblClk(false, At(6, 8));
    EXPECT_EQ(frame->m_nActiveX, 6);
    EXPECT_EQ(frame->m_nActiveY, 8);
    // On a hall map the party's coordinates equal those of the cell, without the offset of 7.
    EXPECT_EQ(screen->m_playerX, 6);
    EXPECT_EQ(screen->m_playerY, 8);

    // With a border of 5, view cell (0, 0) is map cell (-5, -5). In the 21-cell neighbour to the
    // north-west that is -5 + 21 = 16, and the party goes to 16 + 7 = 23.
    g_nSurfaceBorder = 5;
    CMapArea* pMap = AddSurface(1, 1);
    CMapArea* pNorthWest = AddSurface(0, 0);
    Open(pMap);
    // The strip of the missing northern neighbour: no change, the party stays.
    view().OnLButtonDblClk(false, At(10, 2));
    EXPECT_EQ(frame->m_pMap, pMap);
    // 34 is where Open put the party.
    EXPECT_EQ(screen->m_playerX, 34);
    // The north-west corner cell of the strip.
    view().OnLButtonDblClk(false, At(0, 0));
    EXPECT_EQ(frame->m_pMap, pNorthWest);
    EXPECT_EQ(frame->m_nActiveX, 16);
    EXPECT_EQ(frame->m_nActiveY, 16);
    EXPECT_EQ(screen->m_playerX, 23);
    EXPECT_EQ(screen->m_playerY, 23);
}

TEST_F(MapViewInput, DeleteClearsTheActiveCellAndNeedsOne)
{
    // Handles a message box that may come up, so the test does not wait for a user.
    testing_support::MessageBoxResponder responder;
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    CMapObjectType* pFloor = Type(kKindTexture, "test_floor");
    pMap->GetCell(2, 2)->m_pFloor = pFloor;
    Open(pMap);
    view().OnLButtonDown(false, At(2, 2));
    // Only the pointer is cleared, while the coordinates still say (2, 2). Delete must therefore
    // act on the active cell and not look one up from the position.
    frame->m_pActiveBaseCell = nullptr;
    view().OnKeyDown(Qt::Key_Delete, false);
    EXPECT_EQ(pMap->GetCell(2, 2)->m_pFloor, pFloor);
    view().OnLButtonDown(false, At(2, 2));
    view().OnKeyDown(Qt::Key_Delete, false);
    EXPECT_EQ(pMap->GetCell(2, 2)->m_pFloor, nullptr);
}

TEST_F(MapViewInput, TabAndShiftClicksReachTheViewAsWindowEvents)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    pMap->GetCell(3, 3)->m_pBlock = wall;
    Open(pMap);
    // Two pixels below the top of the cell lies the area of the north side.
    const QPointF point = At(3, 3, 12, 2);
    QMouseEvent press(QEvent::MouseButtonPress, point, view().mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    // sendEvent returns after the event is handled, so the result can be read at once and the
    // event can live on the stack.
    QCoreApplication::sendEvent(&view(), &press);
    EXPECT_EQ(frame->m_nActiveX, 3);
    EXPECT_EQ(frame->m_nActiveWallSide, 0);
    // Tab stays with the view instead of moving the focus on.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &tab);
    EXPECT_EQ(frame->m_nActiveWallSide, 1);
    // The arrow key takes the same way in, and leaving the wall's cell clears the side that Tab
    // had moved to 1.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&view(), &right);
    EXPECT_EQ(frame->m_nActiveX, 4);
    EXPECT_EQ(frame->m_nActiveWallSide, -1);
}
