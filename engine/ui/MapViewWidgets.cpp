/*
 * Paints a map of the current world that the pen can drag, and three kinds of bar: a colour
 * gradient with a marker, a progress bar and a scroll bar. The map and the scroll bar read their
 * own rectangle and the game's pictures during setup, so they must be attached and placed before
 * it and set up again after a resize. Later changes of offset, mark, progress or scroll position
 * update the fields and invalidate the widget, and Draw works from those fields.
 */
#include "engine/ui/MapViewWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/PanHelpers.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstdint>

namespace
{

CPicture* UiSlot(const CGame* pGame, int nSlot)
{
    return pGame && nSlot >= 0 && nSlot < kUiPictureSlotCount ? pGame->m_apUiPictures[nSlot] : nullptr;
}

void PictureSize(const CGame* pGame, const CPicture* pPicture, int32_t& nWidth, int32_t& nHeight)
{
    int w = 0;
    int h = 0;
    if (pGame && pPicture)
        pGame->m_PictureCatalog.GetPictureSize(pPicture, &w, &h);
    nWidth = w;
    nHeight = h;
}

// Where the world picture's corner goes along one axis: centred when the widget is larger, else as the
// party's place decides.
int32_t WorldOffset(int nWidget, int nPicture, int nParty)
{
    // A widget 200 wide with a picture 120 wide puts the corner at 40, the same space on both
    // sides.
    if (nWidget > nPicture)
        return (nWidget - nPicture) / 2;
    // A party further in than half the widget shifts the picture back by that half: with a widget
    // of 200 and the party at 150 the offset is -100. A party nearer the edge gets a margin of 20.
    if (nParty - 2 > nWidget / 2)
        return -nWidget / 2;
    return 20;
}

// The channel of a packed colour at a bit shift, a step of n from a towards b.
int BlendChannel(uint32_t a, uint32_t b, int nShift, int i, int n)
{
    const int ca = static_cast<int>((a >> nShift) & 0xFF);
    const int cb = static_cast<int>((b >> nShift) & 0xFF);
    // Step 0 gives a exactly, and b isn't reached before i equals n. From 0 to 200, step 5 of 10
    // gives 100.
    return ca + (cb - ca) * i / n;
}

uint16_t Blend565(uint32_t a, uint32_t b, int i, int n)
{
    return RgbTo565(BlendChannel(a, b, 0, i, n), BlendChannel(a, b, 8, i, n), BlendChannel(a, b, 16, i, n));
}

} // namespace

// ---- CGameMapView ----

CGameMapView::CGameMapView()
{
    m_nInputMask = kWidgetInputPen;
}

// Computes the offsets afresh from the party's place, which discards any dragging done so far.
// Without a game or a world the picture is null, its size is 0 and nothing of it is painted.
void CGameMapView::Setup()
{
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    m_pWorldPicture = pWorld ? pWorld->m_pWorldPicture : nullptr;
    m_nWorldWidth = m_pWorldPicture ? m_pWorldPicture->GetWidth() : 0;
    m_nWorldHeight = m_pWorldPicture ? m_pWorldPicture->GetHeight() : 0;
    m_pPartyMarker = UiSlot(m_pGame, kUiSlotPartyMarker);
    PictureSize(m_pGame, m_pPartyMarker, m_nPartyMarkerWidth, m_nPartyMarkerHeight);
    m_pMapMark = UiSlot(m_pGame, kUiSlotMapMark);
    PictureSize(m_pGame, m_pMapMark, m_nMapMarkWidth, m_nMapMarkHeight);
    const int nPartyX = pWorld ? pWorld->m_nPartyX : 0;
    const int nPartyY = pWorld ? pWorld->m_nPartyY : 0;
    m_nOffsetX = WorldOffset(m_nWidth, m_nWorldWidth, nPartyX);
    m_nOffsetY = WorldOffset(m_nHeight, m_nWorldHeight, nPartyY);
}

void CGameMapView::SetMarker(int nColumn, int nRow)
{
    m_nMarkColumn = nColumn;
    m_nMarkRow = nRow;
    Invalidate();
}

// The position is relative to the widget and may be negative. What sticks out at the left or top
// is skipped in the source: at x -30 a picture 100 wide is drawn from its column 30, 70 wide, at
// the widget's edge. The right and bottom are cut to the widget's size.
void CGameMapView::DrawClipped(const CPicture* pPicture, int nWidth, int nHeight, int x, int y, bool bKeyed)
{
    if (!pPicture || !m_pSurface)
        return;
    int sx = 0;
    int sy = 0;
    int w = nWidth;
    int h = nHeight;
    if (x < 0)
    {
        sx = -x;
        w += x;
        x = 0;
    }
    if (y < 0)
    {
        sy = -y;
        h += y;
        y = 0;
    }
    w = std::min(w, m_nWidth - x);
    h = std::min(h, m_nHeight - y);
    DrawPicturePart(m_pSurface, pPicture, m_nX + x, m_nY + y, sx, sy, w, h,
                    sx == 0 && sy == 0 && w == nWidth && h == nHeight, bKeyed);
}

void CGameMapView::Draw()
{
    if (!m_pSurface)
        return;
    if (const CPicture* pTile = UiSlot(m_pGame, kUiSlotMapBackground))
        m_pSurface->DrawPictureTiled(m_nX, m_nY, m_nWidth, m_nHeight, pTile);
    DrawClipped(m_pWorldPicture, m_nWorldWidth, m_nWorldHeight, m_nOffsetX, m_nOffsetY, false);
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    const int nPartyX = pWorld ? pWorld->m_nPartyX : 0;
    const int nPartyY = pWorld ? pWorld->m_nPartyY : 0;
    // The marker stands on the party's place: it starts 2 pixels to the left and its lower edge
    // ends 2 pixels below. A marker 12 high starts 10 above the place.
    DrawClipped(m_pPartyMarker, m_nPartyMarkerWidth, m_nPartyMarkerHeight, m_nOffsetX + nPartyX - 2,
                m_nOffsetY + nPartyY - m_nPartyMarkerHeight + 2, true);
    // A mark needs both numbers; -1 in either hides it. Column and row count maps, so they are
    // scaled to world picture pixels first.
    if (m_nMarkColumn != -1 && m_nMarkRow != -1)
        DrawClipped(m_pMapMark, m_nMapMarkWidth, m_nMapMarkHeight,
                    m_nOffsetX + kWorldPictureMapPixels * m_nMarkColumn,
                    m_nOffsetY + kWorldPictureMapPixels * m_nMarkRow, true);
}

// Returns 0 in all cases; the form learns of a new press through the direct OnCommand call. A pen
// that leaves the widget ends the drag, so coming back doesn't make the map jump.
uint16_t CGameMapView::OnPen(int x, int y, int bDown, int bMove)
{
    if (!Contains(x, y))
    {
        m_bDragging = 0;
        return 0;
    }
    if (!m_bDragging && bDown)
    {
        // The start point is stored before the drag is followed, so that the movement is measured
        // from this press and not from where the last drag ended.
        m_nLastX = x;
        m_nLastY = y;
        if (m_pForm)
            m_pForm->OnCommand(m_nId);
    }
    if (FollowPenDrag(x, y, bDown, bMove, m_bDragging, m_nLastX, m_nLastY, m_nOffsetX, m_nOffsetY))
        Invalidate();
    return 0;
}

// ---- CGameGradientBar ----

void CGameGradientBar::Setup(int32_t nFlags, uint32_t crLeft, int32_t nMinimum, uint32_t crMiddle,
                             int32_t nMiddle, uint32_t crRight, int32_t nMaximum, uint32_t crMarker)
{
    // The flags must include kFlagValid, or Draw halts in DebugHalt and paints nothing.
    m_nFlags = nFlags;
    m_crLeft = crLeft;
    m_nMinimum = nMinimum;
    m_crMiddle = crMiddle;
    m_nMiddle = nMiddle;
    m_crRight = crRight;
    m_nMaximum = nMaximum;
    m_crMarker = crMarker;
}

// Gives the left edge of a marker 4 pixels wide, hence the 2 taken off around the middle and the 4
// at the right end. For a bar at x 0, 104 wide, with range -50, 0, 50, the value 25 gives 52 + 49
// * 25 / 50 - 2 = 74 and -25 gives 26.
int CGameGradientBar::MarkerX(int32_t nValue) const
{
    // The value itself is scaled, not its distance from the middle: proportional when the middle is 0.
    const int64_t nHalf = m_nWidth / 2;
    if (nValue <= m_nMinimum)
        return m_nX;
    // The value lies strictly between minimum and middle here, so the divisor can't be 0; the same
    // holds for the upper half below.
    if (nValue < m_nMiddle)
        return static_cast<int>(m_nX + nHalf - (nHalf - 3) * nValue / (int64_t{m_nMinimum} - m_nMiddle) - 2);
    if (nValue == m_nMiddle)
        return static_cast<int>(m_nX + nHalf - 2);
    if (nValue < m_nMaximum)
        return static_cast<int>(m_nX + nHalf + (nHalf - 3) * nValue / (int64_t{m_nMaximum} - m_nMiddle) - 2);
    return m_nX + m_nWidth - 4;
}

void CGameGradientBar::Draw()
{
    if (!(m_nFlags & kFlagValid))
    {
        DebugHalt("gradient bar without its valid flag");
        return;
    }
    if (!m_pSurface)
        return;
    const int x = m_nX;
    const int y = m_nY;
    const int w = m_nWidth;
    const int h = m_nHeight;
    m_pSurface->DrawFrame(x + 2, y + 2, w - 4, h - 4, 1, 0);
    // Each colour half gets n columns of one pixel: a bar 104 wide has 50 for left to middle and
    // 50 for middle to right. One loop paints both halves side by side.
    const int n = (w - 4) / 2;
    for (int i = 0; i < n; ++i)
    {
        m_pSurface->FillRect(x + 2 + i, y + 3, 1, h - 6, Blend565(m_crLeft, m_crMiddle, i, n));
        m_pSurface->FillRect(x + 2 + n + i, y + 3, 1, h - 6, Blend565(m_crMiddle, m_crRight, i, n));
    }
    const int p = MarkerX(m_nValue);
    const uint16_t nMarker = PackedColorTo565(m_crMarker);
    m_pSurface->FillRect(p, y, 4, 1, nMarker);
    m_pSurface->FillRect(p + 1, y + 1, 2, h - 2, nMarker);
    m_pSurface->FillRect(p, y + h - 2, 4, 1, nMarker);
}

// ---- CGameProgressBar ----

void CGameProgressBar::SetColors(uint32_t crRemaining, uint32_t crFilled)
{
    m_crRemaining = crRemaining;
    m_crFilled = crFilled;
    m_nMaximum = 1;
    m_nValue = 0;
}

void CGameProgressBar::SetMaximum(int32_t nMaximum)
{
    // At least 1, so an empty job doesn't lead to a division by zero.
    m_nMaximum = std::max(nMaximum, 1);
    m_nValue = 0;
    Invalidate();
}

void CGameProgressBar::Step()
{
    m_nValue = std::min(m_nValue + 1, m_nMaximum);
    Invalidate();
}

int CGameProgressBar::FilledWidth() const
{
    const int64_t nMaximum = std::max(m_nMaximum, 1);
    // Multiplied before dividing to keep the precision: a width of 200 at 3 of 8 gives 600 / 8 =
    // 75. The value is clamped first, so the result stays between 0 and the full width.
    return static_cast<int>(int64_t{m_nWidth} * std::clamp<int64_t>(m_nValue, 0, nMaximum) / nMaximum);
}

void CGameProgressBar::Draw()
{
    if (!m_pSurface)
        return;
    const int nFilled = FilledWidth();
    m_pSurface->FillRect(m_nX, m_nY, nFilled, m_nHeight, PackedColorTo565(m_crFilled));
    m_pSurface->FillRect(m_nX + nFilled, m_nY, m_nWidth - nFilled, m_nHeight,
                         PackedColorTo565(m_crRemaining));
}

// ---- CGameScrollBar ----

void CGameScrollBar::Setup(int nStyle, uint32_t crBackground)
{
    m_crBackground = crBackground;
    // The shape decides the direction, and a square bar counts as horizontal.
    m_bHorizontal = m_nWidth < m_nHeight ? 0 : 1;
    int nSlot = 0;
    if (!m_bHorizontal)
        nSlot = nStyle ? kUiSlotScrollBarVertical : kUiSlotScrollBarVerticalPlain;
    else
        nSlot = nStyle ? kUiSlotScrollBarHorizontal : kUiSlotScrollBarHorizontalPlain;
    // The slot is the first of three neighbouring pictures: the cap at the moving end, the filling
    // and the cap at the fixed end.
    m_ppPictures = m_pGame ? &m_pGame->m_apUiPictures[nSlot] : nullptr;
    for (int i = 0; i < 3; ++i)
    {
        int32_t w = 0;
        int32_t h = 0;
        PictureSize(m_pGame, m_ppPictures ? m_ppPictures[i] : nullptr, w, h);
        // Only the size along the bar is kept; the other is 0.
        m_widths[i] = m_bHorizontal ? w : 0;
        m_heights[i] = m_bHorizontal ? 0 : h;
    }
    if (!m_bHorizontal)
    {
        m_nFillStartY = m_nY;
        // The track is what the two caps leave free: a height of 200 with caps of 10 gives 180.
        m_nTrack = m_nHeight - m_heights[0] - m_heights[2];
    }
    else
    {
        m_nFillEndX = m_nX + m_nWidth;
        m_nTrack = m_nWidth - m_widths[0] - m_widths[2];
    }
}

// A vertical bar grows upwards from its lower end, a horizontal one from the left. With a height
// of 200, caps of 10 and a track of 180, 50 percent gives a length of 90 and a start 90 below the
// top. 100 fills the track.
void CGameScrollBar::SetPosition(int nPercent)
{
    // Draw takes a length of 0 as nothing to show, so 0 percent is raised to 1. On a track shorter
    // than 100 pixels this still rounds down to 0.
    if (nPercent == 0)
        nPercent = 1;
    const int nLength = static_cast<int>(int64_t{nPercent} * m_nTrack / 100);
    if (!m_bHorizontal)
    {
        m_nFillLengthV = nLength;
        m_nFillStartY = m_nY + m_nHeight - m_heights[2] - nLength - m_heights[0];
    }
    else
    {
        m_nFillLengthH = nLength;
        m_nFillEndX = m_nX + m_widths[2] + nLength + m_widths[0];
    }
    Invalidate();
}

void CGameScrollBar::Draw()
{
    if (!m_pSurface)
        return;
    m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_crBackground));
    // The background is already painted, so a bar with a picture missing shows as a plain area.
    if (!m_ppPictures || !m_ppPictures[0] || !m_ppPictures[1] || !m_ppPictures[2])
        return;
    const CPicture* pFirst = m_ppPictures[0];
    const CPicture* pSecond = m_ppPictures[1];
    const CPicture* pThird = m_ppPictures[2];
    if (!m_bHorizontal)
    {
        if (m_nFillStartY == 0 || m_nFillLengthV == 0)
            return;
        m_pSurface->DrawPicture(pFirst, m_nX, m_nFillStartY);
        // The filling is cropped to the wanted length, not stretched, and begins right below the
        // upper cap.
        m_pSurface->DrawPictureRect(pSecond, m_nX, m_nFillStartY + m_heights[0], 0, 0, m_nWidth,
                                    m_nFillLengthV);
        m_pSurface->DrawPicture(pThird, m_nX, m_nY + m_nHeight - m_heights[2]);
        return;
    }
    if (m_nFillEndX == 0 || m_nFillLengthH == 0)
        return;
    m_pSurface->DrawPicture(pFirst, m_nFillEndX - m_widths[0], m_nY);
    // m_nFillEndX is the right edge including the first cap, so going back by the cap and the
    // length lands just after the cap at the left.
    m_pSurface->DrawPictureRect(pSecond, m_nFillEndX - m_widths[0] - m_nFillLengthH, m_nY, 0, 0,
                                m_nFillLengthH, m_nHeight);
    m_pSurface->DrawPicture(pThird, m_nX, m_nY);
}
