/*
 * Turns mouse and key input on the map view into changes of the active position, its wall side and
 * the scroll offset. The Qt event handlers filter events and pass them on as view pixels or key
 * codes; the code behind them writes the active state, which the main window holds, while the view
 * keeps the scroll offset. After a move the active cell pointers are read again before the
 * position display is updated and the affected cells are repainted. On a surface map, a double
 * click on the border or an arrow key at the map's edge goes on to the neighbouring map if there
 * is one.
 */
#include "editor/EditedMap.h"
#include "editor/MainFrame.h"
#include "editor/MapView.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace
{
// The depth of a wall side's hit area is the cell less this share of it.
constexpr int kSideCutNumerator = 4;
constexpr int kSideCutDenominator = 6;

// The side (0 north, 1 east, 2 south, 3 west) whose hit area holds the point, tried in that order;
// -1 when none does.
int HitWallSide(const QRect& cell, const QPoint& point)
{
    const int w = cell.width();
    const int h = cell.height();
    // Integer division makes a side a little deeper than a third: a 25-pixel cell has a cut of 25
    // * 4 / 6 = 16, so each side is 9 pixels deep and the 7 x 7 middle belongs to none.
    const int nCutY = h * kSideCutNumerator / kSideCutDenominator;
    const int nCutX = w * kSideCutNumerator / kSideCutDenominator;
    const QRect areas[] = {
        QRect(cell.left(), cell.top(), w, h - nCutY), QRect(cell.left() + nCutX, cell.top(), w - nCutX, h),
        QRect(cell.left(), cell.top() + nCutY, w, h - nCutY), QRect(cell.left(), cell.top(), w - nCutX, h)};
    // The areas overlap in the corners, so the order decides: both top corners go to north, the
    // bottom right one to east and the bottom left one to south.
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (areas[nSide].contains(point))
            return nSide;
    }
    return -1;
}

bool HasWallFlag(const CMapObjectType* pType)
{
    return pType && (pType->m_nTypeFlags & kTypeFlagWall) != 0;
}

int FloorDiv(int a, int b)
{
    // Rounds towards minus infinity for a positive b, where plain division rounds towards zero.
    // With 25-pixel cells, -1 gives -((1 + 24) / 25) = -1 and not 0, so a point left of or above
    // the view does not count as the first cell.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

void CMapView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    OnLButtonDown((pEvent->modifiers() & Qt::ShiftModifier) != 0, pEvent->position().toPoint());
}

void CMapView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    OnLButtonDblClk((pEvent->modifiers() & Qt::ShiftModifier) != 0, pEvent->position().toPoint());
}

void CMapView::keyPressEvent(QKeyEvent* pEvent)
{
    switch (pEvent->key())
    {
    // Qt reports Shift+Tab as Backtab. OnKeyDown treats both alike, so the wall side cycles in one
    // direction only.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        OnKeyDown(pEvent->key(), (pEvent->modifiers() & Qt::ShiftModifier) != 0);
        break;
    default:
        // An ignored event goes on to the parent widget, which can then handle a key the view has
        // no use for.
        pEvent->ignore();
        break;
    }
}

void CMapView::RereadActiveCells()
{
    CMainFrame* f = m_pOwner;
    // Clearing both first leaves at most one set: the base cell on level 1, the high cell on other
    // levels. Without this call after a move the pointers would still name the old cell.
    f->m_pActiveBaseCell = nullptr;
    f->m_pActiveHighCell = nullptr;
    CMapArea* pMap = EditedMap(*f);
    if (pMap && f->m_nActiveLevel == 1)
        f->m_pActiveBaseCell = pMap->GetCell(f->m_nActiveX, f->m_nActiveY);
    else if (pMap)
        f->m_pActiveHighCell = pMap->GetHighCell(f->m_nActiveX, f->m_nActiveY);
}

void CMapView::OnLButtonDown(bool bShift, const QPoint& point)
{
    Click(bShift, point);
}

void CMapView::Click(bool bShift, const QPoint& point)
{
    // Taken before the checks, so a click beside the map still gives the view the keyboard.
    setFocus(Qt::MouseFocusReason);
    if (!m_pOwner || !m_pOwner->m_pMap || m_nCellSize <= 0)
        return;
    CMainFrame* f = m_pOwner;
    const int nOldX = f->m_nActiveX;
    const int nOldY = f->m_nActiveY;
    // Window column under the point. On a surface map the window starts with e border columns, so
    // window column e is map column 0.
    const int c = FloorDiv(point.x(), m_nCellSize) + m_nScrollColumn;
    const int r = FloorDiv(point.y(), m_nCellSize) + m_nScrollRow;
    const int e = SurfaceBorder();
    const int nSize = e ? kSurfaceMapSize : kDungeonMapSize;
    if (c < e || c >= e + nSize || r < e || r >= e + nSize)
        return;

    f->m_nActiveX = c - e;
    f->m_nActiveY = r - e;
    RereadActiveCells();

    const CMapObjectType* pBlock = nullptr;
    if (f->m_nActiveLevel == 1 && f->m_pActiveBaseCell)
        pBlock = f->m_pActiveBaseCell->m_pBlock;
    else if (f->m_nActiveLevel != 1 && f->m_pActiveHighCell)
        pBlock = f->m_pActiveHighCell->m_pBlock;
    // Each accepted click drops the old side. A new one needs Shift and a wall block, and a point
    // in the middle of the cell still leaves -1.
    f->m_nActiveWallSide = -1;
    if (bShift && HasWallFlag(pBlock))
    {
        // The point is in view pixels, so the scroll offset comes off again to get the cell's
        // rectangle in the same units.
        const QRect cell((c - m_nScrollColumn) * m_nCellSize, (r - m_nScrollRow) * m_nCellSize, m_nCellSize,
                         m_nCellSize);
        f->m_nActiveWallSide = HitWallSide(cell, point);
    }
    f->UpdatePositionInfo();

    // Both the new and the old cell need repainting, or the old one would keep its marker.
    InvalidatePosition(f->m_nActiveX, f->m_nActiveY, 0);
    InvalidatePosition(nOldX, nOldY, 0);
}

void CMapView::OnLButtonDblClk(bool bShift, const QPoint& point)
{
    if (!m_pOwner || !m_pOwner->m_pMap || m_nCellSize <= 0)
        return;
    CMainFrame* f = m_pOwner;
    const int b = SurfaceBorder();
    const int c = FloorDiv(point.x(), m_nCellSize) + m_nScrollColumn;
    const int r = FloorDiv(point.y(), m_nCellSize) + m_nScrollRow;
    const int nSize = kSurfaceMapSize;
    // Applied to column and row in turn, this gives the direction of the neighbour; a corner of
    // the border gives a diagonal such as (-1, 1).
    const auto band = [&](int v)
    {
        // -1 before the map, 0 on it, 1 after it, 2 beyond the strips.
        if (v < 0)
            return 2;
        if (v < b)
            return -1;
        if (v < b + nSize)
            return 0;
        return v < 2 * b + nSize ? 1 : 2;
    };
    const int dx = b ? band(c) : 0;
    const int dy = b ? band(r) : 0;
    if (!b || (dx == 0 && dy == 0) || dx == 2 || dy == 2)
    {
        Click(bShift, point);
        f->MoveTestPartyHere();
        return;
    }
    // Converts a window coordinate to the map that d points to. Before the map, 0 to b - 1 become
    // the neighbour's last b cells, nSize - b to nSize - 1; after it, b + nSize becomes the
    // neighbour's cell 0.
    const auto target = [&](int v, int d)
    {
        if (d < 0)
            return nSize - b + v;
        if (d == 0)
            return v - b;
        return v - nSize - b;
    };
    CWorld* pWorld = f->m_pGame ? f->m_pGame->m_pCurrentWorld : nullptr;
    CMapArea* pNeighbour = pWorld ? pWorld->GetNeighbourMap(dx, dy) : nullptr;
    if (!pNeighbour)
    {
        // Click rejects a border cell, so without a neighbour the active position stays and the
        // view just takes the focus.
        Click(bShift, point);
        return;
    }
    // The map is switched first, because the position set next is one on the neighbour. Scrolling
    // and moving the party then use that new position.
    f->SetActiveMap(pNeighbour, false);
    f->SetActivePosition(target(c, dx), target(r, dy));
    f->ScrollToPosition(f->m_nActiveX + 8, f->m_nActiveY + 8);
    f->MoveTestPartyHere();
}

void CMapView::OnKeyDown(int nKey, bool bShift)
{
    if (!m_pOwner || !m_pOwner->m_pMap)
        return;
    CMainFrame* f = m_pOwner;
    const int nOldX = f->m_nActiveX;
    const int nOldY = f->m_nActiveY;
    const int nOldSide = f->m_nActiveWallSide;
    const int nOldColumn = m_nScrollColumn;
    const int nOldRow = m_nScrollRow;
    const bool bSurface = f->m_pMap->IsSurface();
    const int n = bSurface ? kSurfaceMapSize : kDungeonMapSize;
    const int nAhead = bSurface ? 6 : 0; // a surface map scrolls before the edge of the view
    const bool bActiveCell =
        f->m_nActiveLevel == 1 ? f->m_pActiveBaseCell != nullptr : f->m_pActiveHighCell != nullptr;
    bool bStep = false;
    int nStepX = 0;
    int nStepY = 0;
    int nTargetX = 0;
    int nTargetY = 0;
    // Only records the step to the neighbour; it is carried out after the switch. Left in column 0
    // gives direction (-1, 0) and lands in column n - 1 of the same row. Other maps stop at their
    // edge.
    const auto prepareStep = [&](int dx, int dy, int tx, int ty)
    {
        if (!bSurface)
            return;
        bStep = true;
        nStepX = dx;
        nStepY = dy;
        nTargetX = tx;
        nTargetY = ty;
    };

    switch (nKey)
    {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    {
        const CMapObjectType* pBlock = nullptr;
        if (f->m_nActiveLevel == 1 && f->m_pActiveBaseCell)
            pBlock = f->m_pActiveBaseCell->m_pBlock;
        else if (f->m_nActiveLevel != 1 && f->m_pActiveHighCell)
            pBlock = f->m_pActiveHighCell->m_pBlock;
        // Cycles -1, 0, 1, 2, 3 and back to -1, so one stop in five selects no side.
        if (HasWallFlag(pBlock))
            f->m_nActiveWallSide = f->m_nActiveWallSide >= 3 ? -1 : f->m_nActiveWallSide + 1;
        break;
    }
    case Qt::Key_Space:
        if (bActiveCell)
            PlaceAtActive();
        break;
    case Qt::Key_Delete:
        if (bActiveCell)
            ClearActive(bShift ? 1 : 0);
        break;
    case Qt::Key_Left:
        if (f->m_nActiveX > 0)
        {
            --f->m_nActiveX;
            if (f->m_nActiveX < m_nScrollColumn)
                m_nScrollColumn = f->m_nActiveX;
            f->m_nActiveWallSide = -1;
        }
        else
            prepareStep(-1, 0, n - 1, f->m_nActiveY);
        break;
    case Qt::Key_Up:
        if (f->m_nActiveY > 0)
        {
            --f->m_nActiveY;
            if (f->m_nActiveY < m_nScrollRow)
                m_nScrollRow = f->m_nActiveY;
            f->m_nActiveWallSide = -1;
        }
        else
            prepareStep(0, -1, f->m_nActiveX, n - 1);
        break;
    case Qt::Key_Right:
        if (f->m_nActiveX < n - 1)
        {
            ++f->m_nActiveX;
            // With 20 visible columns and no scroll, a surface map starts scrolling when column 20
            // - 6 = 14 is reached, other maps at column 20.
            if (f->m_nActiveX >= m_nScrollColumn + m_nVisibleColumns - nAhead)
                ++m_nScrollColumn;
            f->m_nActiveWallSide = -1;
        }
        else
            prepareStep(1, 0, 0, f->m_nActiveY);
        break;
    case Qt::Key_Down:
        if (f->m_nActiveY < n - 1)
        {
            ++f->m_nActiveY;
            if (f->m_nActiveY >= m_nScrollRow + m_nVisibleRows - nAhead)
                ++m_nScrollRow;
            f->m_nActiveWallSide = -1;
        }
        else
            prepareStep(0, 1, f->m_nActiveX, 0);
        break;
    default:
        return;
    }

    // Scrolling shifts each cell on the screen, so it needs a full repaint; a plain move or a new
    // side repaints just the old and new positions. A recorded step comes last, as it is set only
    // where the key could not move the position.
    if (m_nScrollColumn != nOldColumn || m_nScrollRow != nOldRow)
    {
        f->SetScrollPositions(m_nScrollColumn, m_nScrollRow);
        RereadActiveCells();
        f->UpdatePositionInfo();
        update();
    }
    else if (f->m_nActiveX != nOldX || f->m_nActiveY != nOldY || f->m_nActiveWallSide != nOldSide)
    {
        RereadActiveCells();
        f->UpdatePositionInfo();
        InvalidateTwoPositions(nOldX, nOldY, f->m_nActiveX, f->m_nActiveY);
    }
    else if (bStep)
    {
        CWorld* pWorld = f->m_pGame ? f->m_pGame->m_pCurrentWorld : nullptr;
        CMapArea* pNeighbour = pWorld ? pWorld->GetNeighbourMap(nStepX, nStepY) : nullptr;
        if (!pNeighbour)
            return;
        f->SetActiveMap(pNeighbour, false);
        f->SetActivePosition(nTargetX, nTargetY);
        f->ScrollToPosition(f->m_nActiveX + 8, f->m_nActiveY + 8);
        f->MoveTestPartyHere();
    }
}

void CMapView::PlaceAtActive()
{
    if (m_pOwner)
        m_pOwner->PlaceSelectedType();
}

void CMapView::ClearActive(int nShift)
{
    if (m_pOwner)
        m_pOwner->ClearPosition(nShift != 0);
}
