/*
 * Draws the map around the player in square cells, taken from the main game screen's view window,
 * and handles the pen on it. Setup derives the cell size and cell counts from the device kind and
 * the widget's rectangle; SetScroll uses them to place the origin, so it must run after Setup.
 * Draw works from back to front: background tiles, cells, the sign markers that the cells queued
 * and, on a fixed map, the player's arrow. A fixed map follows the player, while a draggable one
 * covers the whole window and is moved by OnPen.
 */
#include "engine/ui/Automap.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/PanHelpers.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"

namespace
{

constexpr int kWindowSize = kViewWindowSize;
// Window columns and rows where the current surface map's border lies.
constexpr int kBorderLow = 7;
constexpr int kBorderHigh = 27;

constexpr uint32_t kDeniedTextColour = 0x151C34;
constexpr uint32_t kDeniedBackColour = 0x336FAB;

// The border piece of a window cell of a surface map, or -1.
int BorderPiece(int i, int j)
{
    // Pieces from kUiSlotAutomapBorder: top, top-right, right, bottom-right, bottom, bottom-left, left,
    // top-left.
    if (i == kBorderLow)
        return j == kBorderLow ? 7 : j == kBorderHigh ? 5 : 6;
    if (i == kBorderHigh)
        return j == kBorderLow ? 1 : j == kBorderHigh ? 3 : 2;
    // The column tests above have already taken the four corners, so these row tests see none.
    if (j == kBorderLow)
        return 0;
    if (j == kBorderHigh)
        return 4;
    return -1;
}

} // namespace

void CGameAutomap::Setup()
{
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    if (IsLargeScreenDeviceKind(nKind))
        m_nCellSize = 16;
    else if (IsSmallScreenDeviceKind(nKind))
        m_nCellSize = 8;
    else
        m_nCellSize = 10;
    // Half counts give an odd number of cells with the player's in the middle: a width of 170 with
    // 16-pixel cells holds 10, the half is 4, and 9 columns are shown.
    m_nHalfColumns = (m_nWidth / m_nCellSize - 1) / 2;
    m_nHalfRows = (m_nHeight / m_nCellSize - 1) / 2;
    const int s = m_nCellSize;
    const int c = (s - kAutomapMarkerSize) / 2;
    // Centres a marker in the neighbouring cell above, right, below and left, in the order of the
    // wall index k. If the marker were 8 pixels in a 16-pixel cell, c would be 4 and the offsets
    // (4,-12), (20,4), (4,20) and (-12,4).
    const int offsets[4][2] = {{c, c - s}, {c + s, c}, {c, c + s}, {c - s, c}};
    for (int k = 0; k < 4; ++k)
    {
        m_markerOffsetX[k] = offsets[k][0];
        m_markerOffsetY[k] = offsets[k][1];
    }
}

void CGameAutomap::SetScroll()
{
    // The origin is the top-left corner of the middle cell. Calling this again also undoes any
    // dragging.
    m_nOriginX = m_nX + m_nHalfColumns * m_nCellSize;
    m_nOriginY = m_nY + m_nHalfRows * m_nCellSize;
}

const CPicture* CGameAutomap::AutomapPicture(int n) const
{
    const int nSlot = kUiSlotAutomap + n;
    return m_pGame && n >= 0 && nSlot < kUiPictureSlotCount ? m_pGame->m_apUiPictures[nSlot] : nullptr;
}

void CGameAutomap::DrawClipped(const CPicture* pPicture, int u, int v, int nSize, const Area& area,
                               bool bKeyed)
{
    if (!pPicture)
        return;
    int sx = 0;
    int sy = 0;
    int w = nSize;
    int h = nSize;
    // Cuts what sticks out on the left and skips as many source columns: with the left edge at 100
    // and size 16, u = 95 gives sx = 5, w = 11 and u = 100. On the right only the width shrinks.
    // The two cases do not meet while the area is at least nSize wide, since u has then been moved
    // to the edge.
    if (u < area.m_nLeft)
    {
        sx = area.m_nLeft - u;
        w = nSize - sx;
        u = area.m_nLeft;
    }
    if (u + nSize > area.m_nRight)
    {
        w = area.m_nRight - u;
        sx = 0;
    }
    if (v < area.m_nTop)
    {
        sy = area.m_nTop - v;
        h = nSize - sy;
        v = area.m_nTop;
    }
    if (v + nSize > area.m_nBottom)
    {
        h = area.m_nBottom - v;
        sy = 0;
    }
    // Drops pictures that lie well outside the area.
    if (w <= -nSize || w > nSize || h <= -nSize || h > nSize)
        return;
    DrawPicturePart(m_pSurface, pPicture, u, v, sx, sy, w, h, w == nSize && h == nSize, bKeyed);
}

void CGameAutomap::DrawCell(const CMainGameScreen& screen, int i, int j, int u, int v, const Area& area)
{
    const int s = m_nCellSize;
    const bool bInside = i >= 0 && i < kWindowSize && j >= 0 && j < kWindowSize;
    const bool bAllowed = bInside && screen.IsCellRevealed(i, j);
    if (!bAllowed)
        DrawClipped(AutomapPicture(0), u, v, s, area, true);
    // A fixed map near the window's edge asks for cells beyond it; they show just the background
    // piece, and their indexes must not reach the arrays below.
    if (!bInside)
        return;

    const CViewDescriptor& view = screen.m_view;
    const CViewCell* pViewCell = view.m_pCells ? &view.m_pCells[i + kWindowSize * j] : nullptr;
    // An index at or above the capacity means that the cell has no wall sprites; the sprite index
    // below works the same way.
    const CViewWallSprites* pWalls =
        pViewCell && view.m_pWallSprites && pViewCell->m_nWallSprites < CMainGameScreen::kWallSpriteCapacity
            ? &view.m_pWallSprites[pViewCell->m_nWallSprites]
            : nullptr;
    if (bAllowed && pViewCell)
    {
        // The floor is opaque and goes first; sprite, walls, border and arrow are keyed over it.
        DrawClipped(AutomapPicture(pViewCell->m_nFloorCode), u, v, s, area, false);
        const CViewSprite* pSprite =
            view.m_pSprites && pViewCell->m_nSprite < CMainGameScreen::kSpriteCapacity
                ? &view.m_pSprites[pViewCell->m_nSprite]
                : nullptr;
        if (pSprite && pSprite->m_nTag)
            DrawClipped(AutomapPicture(pSprite->m_nTag), u, v, s, area, true);
    }

    // The main game screen's own cell lookup; it stays callable on a const screen here.
    const CMapCell* pCell = const_cast<CMainGameScreen&>(screen).GetCell(i, j);
    if (!pCell)
        DebugHalt("automap: no window cell");
    for (int k = 0; k < 4; ++k)
    {
        if (pCell)
        {
            for (const CMapObjectType* pType : {pCell->GetWallLine(k), pCell->GetWall(k)})
            {
                if (!pType || pType->m_nKind != kKindSign)
                    continue;
                // The marker is queued and not drawn here, because it lies in a neighbouring cell
                // whose floor may be painted later and would cover it.
                m_marker.m_nX = u + m_markerOffsetX[k];
                m_marker.m_nY = v + m_markerOffsetY[k];
                m_marker.m_nPicture = pType->GetPictureIndex(1);
                m_markers.Add(m_marker);
            }
        }
        if (bAllowed && pWalls && pWalls->m_codes[k])
            DrawClipped(AutomapPicture(pWalls->m_codes[k]), u, v, s, area, true);
    }

    if (bAllowed && screen.m_isSurface)
    {
        const int nPiece = BorderPiece(i, j);
        if (nPiece >= 0 && m_pGame)
            DrawClipped(m_pGame->m_apUiPictures[kUiSlotAutomapBorder + nPiece], u, v, s, area, true);
    }
    if (bAllowed && m_bDraggable && i == screen.m_playerX && j == screen.m_playerY && m_pGame)
    {
        // Brings the facing into 0..359 and then picks one of four arrows: -90 becomes 270 and
        // gives 3, 135 gives 1. Drawn as part of the cell, the arrow moves with a dragged map.
        const int nFacing = (screen.m_facing % 360 + 360) % 360;
        DrawClipped(m_pGame->m_apUiPictures[kUiSlotAutomapArrow + nFacing / 90], u, v, s, area, true);
    }
}

void CGameAutomap::Draw()
{
    if (!m_pSurface || !m_pGame)
        return;
    if (const CPicture* pTile = AutomapPicture(0))
        m_pSurface->DrawPictureTiled(m_nX, m_nY, m_nWidth, m_nHeight, pTile);
    const CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
    if (!pScreen || m_nCellSize <= 0)
        return;
    const CMapArea* pMap = pScreen->m_pViewMap;
    // An area that denies mapping shows a message on the tiles. This returns before any cell is
    // drawn, so no markers are left queued.
    if (pMap && (pMap->m_nFlags & kMapDenyMapping))
    {
        if (m_pFont)
        {
            m_pFont->SetFont(1, kDeniedTextColour, kDeniedBackColour);
            if (IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind))
                m_pFont->DrawText(m_nX + 2, m_nY + 2, m_nX + m_nWidth, m_nY + m_nHeight, "Denied", 0, false,
                                  nullptr, nullptr);
            else
                m_pFont->DrawText(m_nX + 10, m_nY + 10, m_nX + m_nWidth, m_nY + m_nHeight,
                                  "Denied by strong magic.", 0, false, nullptr, nullptr);
        }
        return;
    }

    const int s = m_nCellSize;
    // Shifts the cells by the player's position inside the cell, in 65536ths, so that the player's
    // point stays at the centre of the middle cell. With s = 16, a position of 0 gives 8, 32768
    // gives 0 and 65535 gives -8.
    const int ox = (s * s - pScreen->m_subX * s * s / 65536) / s - s / 2;
    const int oy = (s * s - pScreen->m_subY * s * s / 65536) / s - s / 2;
    // The area spans whole cells only; pixels left over at the right and bottom keep the
    // background tiles.
    const Area area{m_nX, m_nY, m_nX + (2 * m_nHalfColumns + 1) * s, m_nY + (2 * m_nHalfRows + 1) * s};
    const int px = pScreen->m_playerX;
    const int py = pScreen->m_playerY;
    int nFirstColumn = 0;
    int nLastColumn = kWindowSize - 1;
    int nFirstRow = 0;
    int nLastRow = kWindowSize - 1;
    if (!m_bDraggable)
    {
        // One extra cell on each side fills the gap that the shift of up to half a cell opens at
        // the edges.
        nFirstColumn = px - m_nHalfColumns - 1;
        nLastColumn = px + m_nHalfColumns + 1;
        nFirstRow = py - m_nHalfRows - 1;
        nLastRow = py + m_nHalfRows + 1;
    }
    for (int j = nFirstRow; j <= nLastRow; ++j)
    {
        for (int i = nFirstColumn; i <= nLastColumn; ++i)
        {
            // The player's cell lands on the origin plus the shift, and each column to the right
            // adds one cell size.
            const int u = m_nOriginX + ox - (px - i) * s;
            const int v = m_nOriginY + oy - (py - j) * s;
            DrawCell(*pScreen, i, j, u, v, area);
        }
    }

    for (int n = 0; n < m_markers.GetCount(); ++n)
    {
        const CAutomapMarker* pMarker = m_markers.GetAt(n);
        // A sign without its marker picture (index 0) shows none.
        const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
        if (pMarker->m_nPicture <= 0 || pMarker->m_nPicture >= catalog.GetPictureCount())
            continue;
        const CPicture* pPicture = catalog.GetPictureAt(static_cast<uint16_t>(pMarker->m_nPicture));
        DrawClipped(pPicture, pMarker->m_nX, pMarker->m_nY, kAutomapMarkerSize, area, true);
    }
    // Empties the queue, or the next Draw would paint these markers again at their old places.
    m_markers.Reset();

    const CPicture* pArrow = m_pGame->m_apUiPictures[kUiSlotAutomapArrow];
    // The arrow turns about the middle of the centre cell, the point where the shift above holds
    // the player.
    if (!m_bDraggable && pArrow)
        m_pSurface->DrawPictureRotated(pArrow, m_nOriginX + s / 2, m_nOriginY + s / 2, pScreen->m_facing);
}

uint16_t CGameAutomap::OnPen(int x, int y, int bDown, int bMove)
{
    // A fixed map acts as a button and gives its id when the pen is released inside. A draggable
    // map gives 0 in every case.
    if (!m_bDraggable)
        return !bDown && Contains(x, y) ? m_nId : 0;
    if (!Contains(x, y))
    {
        // Leaving the widget ends the drag, so coming back does not resume it from the old pen
        // position.
        m_bDragging = 0;
        return 0;
    }
    // The origin is passed in to be moved by the drag; Draw places the cells from it, hence the
    // repaint.
    if (FollowPenDrag(x, y, bDown, bMove, m_bDragging, m_nLastX, m_nLastY, m_nOriginX, m_nOriginY))
        Invalidate();
    return 0;
}
