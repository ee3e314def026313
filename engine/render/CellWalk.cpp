/*
 * Finds the cells that the view triangle covers and turns their corners and points into camera
 * coordinates. WalkTriangleCells follows the left and right sides of the triangle down the grid,
 * one row of 1024 units at a time, and calls a visitor for each cell between them;
 * WalkVisibleCells makes DrawCell that visitor. The transforms measure from the camera at
 * m_viewTriangle[0] and share m_vertexCache, whose entries hold only for one camera position and
 * direction.
 */
#include "engine/render/CellWalk.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int32_t kCell = CRenderer::kUnitsPerCell;
constexpr int32_t kCellMask = kCell - 1;
constexpr int32_t kCacheReach = CRenderer::kVertexCacheSide / 2; // corners -14..13 around the camera cell
constexpr int32_t kChainEnded = 0x7FFFFFFF;
// A view triangle reaching further than this from the camera comes from a broken descriptor: the walk
// then visits nothing rather than looping over cells that can never be seen.
constexpr int64_t kWalkReach = 64 * kCell;

// One side of the view triangle walked a row of cells at a time.
struct CChain
{
    const CWorldPoint* points = nullptr;
    int top = 0;
    int bottom = 0;
    int cur = 0;
    int next = 0;
    int order = 1; // +1 through increasing indexes, -1 through decreasing ones
    CEdgeStepper stepper;
    int32_t column = 0;     // cell column at the current row boundary
    int32_t prevColumn = 0; // at the row boundary before, or at the vertex passed in this row

    // Adding 3 keeps the remainder from going negative: from index 0 with order -1 the next is 2.
    int Following(int i) const { return (i + order + 3) % 3; }

    // Passes the vertices at or above row boundary r and restarts the stepper on the edge below them.
    void Advance(int32_t r)
    {
        // A loop, because several vertices can lie within one row. The previous boundary was above
        // the vertex reached here, so r is the first boundary at or below it.
        while (cur != bottom && r >= points[next].y)
        {
            cur = next;
            next = Following(cur);
        }
        if (cur == bottom)
        {
            column = kChainEnded;
            return;
        }
        const CWorldPoint& a = points[cur];
        const CWorldPoint& b = points[next];
        stepper.InitCellGrid(a.x, b.x, a.y, b.y);
    }

    int32_t Column() const
    {
        if (column == kChainEnded)
            return kChainEnded;
        const int32_t x = stepper.value;
        // A remainder means the true x lies past the whole number in the direction of travel. On a
        // cell border that changes the column: rising at 2047 counts as column 2, and falling at
        // 2048 counts as column 1.
        if (stepper.err != 0)
        {
            if (stepper.rising && (x & kCellMask) == kCellMask)
                return (x + 1) >> 10;
            if (!stepper.rising && (x & kCellMask) == 0)
                return (x - 1) >> 10;
        }
        return x >> 10;
    }
};

} // namespace

// Visits rows from top to bottom and cells from left to right. Increasing indexes must lead down
// the right side of the triangle, since the right chain follows them and the left chain goes the
// other way.
void WalkTriangleCells(const CWorldPoint* pTriangle, int32_t nMinX, int32_t nMaxX, CellVisitor pVisit,
                       void* pContext)
{
    if (!pTriangle || !pVisit)
        return;
    // The differences are taken in 64 bits so that extreme coordinates cannot overflow before they
    // are compared.
    for (int i = 0; i < 3; ++i)
        if (std::llabs(int64_t{pTriangle[i].x} - pTriangle[0].x) > kWalkReach ||
            std::llabs(int64_t{pTriangle[i].y} - pTriangle[0].y) > kWalkReach)
            return;

    CChain left;
    CChain right;
    left.points = right.points = pTriangle;
    left.order = -1;
    right.order = 1;
    // Ties in y are settled by x, so each chain starts and ends at its own end of a horizontal
    // edge and never has to step along it.
    for (int i = 1; i < 3; ++i)
    {
        const CWorldPoint& p = pTriangle[i];
        const CWorldPoint& lt = pTriangle[left.top];
        const CWorldPoint& rt = pTriangle[right.top];
        const CWorldPoint& lb = pTriangle[left.bottom];
        const CWorldPoint& rb = pTriangle[right.bottom];
        if (p.y < lt.y || (p.y == lt.y && p.x < lt.x))
            left.top = i;
        if (p.y < rt.y || (p.y == rt.y && p.x > rt.x))
            right.top = i;
        if (p.y > lb.y || (p.y == lb.y && p.x < lb.x))
            left.bottom = i;
        if (p.y > rb.y || (p.y == rb.y && p.x > rb.x))
            right.bottom = i;
    }
    for (CChain* pChain : {&left, &right})
    {
        pChain->cur = pChain->top;
        pChain->next = pChain->Following(pChain->top);
    }

    auto drawRow = [&](int32_t y, int32_t x0, int32_t x1)
    {
        for (int32_t x = std::max(x0, nMinX); x <= std::min(x1, nMaxX); ++x)
            pVisit(pContext, x, y);
    };

    const int32_t nBottomY = pTriangle[left.bottom].y;
    // The first row boundary at or below the top: 1500 rounds up to 2048, and 2048 stays. Each
    // pass handles the row of cells just above r.
    int32_t r = (pTriangle[left.top].y + kCellMask) & ~kCellMask;
    bool bFirst = true;
    while (r < nBottomY)
    {
        for (CChain* pChain : {&left, &right})
        {
            if (bFirst || r >= pTriangle[pChain->next].y)
            {
                pChain->Advance(r);
                // The side bends at this vertex or starts there, so its column replaces the one at
                // the row's upper boundary.
                pChain->prevColumn = pTriangle[pChain->cur].x >> 10;
            }
            else
            {
                pChain->prevColumn = pChain->Column();
                pChain->stepper.Step();
            }
        }
        bFirst = false;
        // Takes the outermost column of each side within the row. A left side that moves right
        // going down is furthest out at the top of the row, otherwise at the bottom; the right
        // side is the mirror image.
        const int32_t x0 = left.stepper.rising ? left.prevColumn : left.Column();
        const int32_t x1 = right.stepper.rising ? right.Column() : right.prevColumn;
        drawRow((r >> 10) - 1, x0, x1);
        r += kCell;
    }

    int32_t x0;
    int32_t x1;
    if (bFirst)
    {
        // The whole triangle lies within one row of cells.
        int32_t nMin = pTriangle[0].x;
        int32_t nMax = nMin;
        for (int i = 1; i < 3; ++i)
        {
            nMin = std::min(nMin, pTriangle[i].x);
            nMax = std::max(nMax, pTriangle[i].x);
        }
        x0 = nMin >> 10;
        x1 = nMax >> 10;
    }
    else
    {
        // The last row is only partly covered. The steppers still stand at its upper boundary, r -
        // kCell, so Column() gives the top of the row and the vertices give the rest.
        const CWorldPoint& ln = pTriangle[left.next];
        const CWorldPoint& rn = pTriangle[right.next];
        if (left.next != right.next && ln.y >= r - kCell && rn.y >= r - kCell)
        {
            // Both next vertices lie in this row; the edges still reach further out at its top when the
            // triangle is short.
            x0 = std::min(ln.x >> 10, left.Column());
            x1 = std::max(rn.x >> 10, right.Column());
        }
        else
        {
            x0 = left.stepper.rising ? left.Column() : pTriangle[left.bottom].x >> 10;
            x1 = right.stepper.rising ? pTriangle[right.bottom].x >> 10 : right.Column();
        }
    }
    drawRow((r >> 10) - 1, x0, x1);
}

// Columns are limited to the cache's reach on either side of the camera; rows are limited only by
// the triangle.
void CRenderer::WalkVisibleCells(const CWorldPoint* pTriangle)
{
    // Cells far to the side of the camera lie beyond the far distance; the bound keeps a row finite.
    WalkTriangleCells(
        pTriangle, m_nCameraCellX - kCacheReach, m_nCameraCellX + kCacheReach,
        [](void* pContext, int32_t x, int32_t y) { static_cast<CRenderer*>(pContext)->DrawCell(x, y); },
        this);
}

void CRenderer::TransformCorner(int gx, int gy, int32_t* pResult) const
{
    // Grid corners count from the camera's cell, so the camera's place inside that cell is
    // subtracted: at 300 units into it, corner 1 is 724 away.
    const int64_t dx = int64_t{gx} * kCell - (m_viewTriangle[0].x & kCellMask);
    const int64_t dy = int64_t{gy} * kCell - (m_viewTriangle[0].y & kCellMask);
    int64_t nLateral;
    int64_t nDepth;
    switch (m_nDirectionClass)
    {
    case 0:
        nLateral = dx;
        nDepth = -dy;
        break;
    case 1:
        nLateral = -dy;
        nDepth = -dx;
        break;
    case 2:
        nLateral = -dx;
        nDepth = dy;
        break;
    case 3:
        nLateral = dy;
        nDepth = dx;
        break;
    default:
        // The general rotation, with direction components scaled by 1024. For m_nDirX = 1024 and
        // m_nDirY = 0 it gives dx and -dy, the same as case 0, which needs no multiplication.
        nLateral = (dy * m_nDirY + dx * m_nDirX) >> 10;
        nDepth = (dx * m_nDirY - dy * m_nDirX) >> 10;
        break;
    }
    pResult[0] = static_cast<int32_t>(nLateral);
    pResult[1] = static_cast<int32_t>(nDepth);
}

void CRenderer::GetCornerVertex(int gx, int gy, int32_t* pResult)
{
    const int ix = gx + kCacheReach;
    const int iy = gy + kCacheReach;
    if (ix < 0 || iy < 0 || ix >= kVertexCacheSide || iy >= kVertexCacheSide)
    {
        TransformCorner(gx, gy, pResult);
        return;
    }
    int32_t* pEntry = m_vertexCache[ix * kVertexCacheSide + iy];
    // A pair of zeros marks an entry not yet computed, so the cache has to be zeroed whenever the
    // camera moves or turns. A corner that really transforms to (0, 0) is merely computed again.
    if (pEntry[0] == 0 && pEntry[1] == 0)
        TransformCorner(gx, gy, pEntry);
    pResult[0] = pEntry[0];
    pResult[1] = pEntry[1];
}

// Sets x and z and leaves y to the caller. In the straight directions the offset is added to the
// cached corner with the axes and signs of TransformCorner; otherwise the whole point has to be
// rotated.
void CRenderer::TransformPoint(int gx, int gy, int32_t ox, int32_t oy, CCameraVertex* pResult)
{
    if (m_nDirectionClass > 3)
    {
        const int64_t dx = int64_t{gx} * kCell + ox - (m_viewTriangle[0].x & kCellMask);
        const int64_t dy = int64_t{gy} * kCell + oy - (m_viewTriangle[0].y & kCellMask);
        pResult->x = static_cast<int32_t>((dy * m_nDirY + dx * m_nDirX) >> 10);
        pResult->z = static_cast<int32_t>((dx * m_nDirY - dy * m_nDirX) >> 10);
        return;
    }
    int32_t c[2];
    GetCornerVertex(gx, gy, c);
    switch (m_nDirectionClass)
    {
    case 0:
        pResult->x = c[0] + ox;
        pResult->z = c[1] - oy;
        break;
    case 1:
        pResult->x = c[0] - oy;
        pResult->z = c[1] - ox;
        break;
    case 2:
        pResult->x = c[0] - ox;
        pResult->z = c[1] + oy;
        break;
    default:
        pResult->x = c[0] + oy;
        pResult->z = c[1] + ox;
        break;
    }
}

// Bit 0 is set for a wall in the cell itself and bit 1 for one in the high cell at the same index,
// so 3 means both. Only the low byte of the sprite's kind is compared.
int CRenderer::GetWallClass(int nIndex) const
{
    const CViewDescriptor& view = *m_pView;
    auto isWall = [&](uint16_t nSprite)
    { return nSprite != 0 && view.m_pSprites && (view.m_pSprites[nSprite].m_nKind & 0xFF) == 2; };
    int nClass = 0;
    if (view.m_pCells && isWall(view.m_pCells[nIndex].m_nSprite))
        nClass |= 1;
    if (view.m_pHighCells && isWall(view.m_pHighCells[nIndex].m_nSprite))
        nClass |= 2;
    return nClass;
}
