/*
 * Implements three picture widgets: a timed animation, an icon with selectable overlays and a
 * scrolling compass. The animation is given its source by SetAnimation or SetFrames, which also
 * fix the scaling and start the clock; OnTimer then advances the frame and paints it directly, and
 * Draw repaints on request. The icon's setters change state and invalidate, leaving the painting
 * to Draw. The compass caches picture sizes in Setup and reads the party's facing from the main
 * game screen at each Draw.
 */
#include "engine/ui/AnimationWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/InteriorPictureTable.h"

#include <algorithm>

namespace
{

constexpr int kScaleUnit = 10000; // scale factors are in ten-thousandths

int PictureWidth(const CPicture* pPicture)
{
    return pPicture ? pPicture->GetWidth() : 0;
}

int PictureHeight(const CPicture* pPicture)
{
    return pPicture ? pPicture->GetHeight() : 0;
}

} // namespace

// ---- CGameAnimation ----

void CGameAnimation::TakeBaseSize(const CPicture* pPicture)
{
    // A null picture measures 0 by 0, which turns scaling off. DrawInterior relies on this: it
    // divides by the base size only when m_bScaled is set.
    m_nBaseWidth = PictureWidth(pPicture);
    m_nBaseHeight = PictureHeight(pPicture);
    // Without a base size there is nothing to scale from.
    m_bScaled =
        m_nBaseWidth > 0 && m_nBaseHeight > 0 && (m_nWidth != m_nBaseWidth || m_nHeight != m_nBaseHeight) ? 1
                                                                                                          : 0;
}

void CGameAnimation::SetAnimation(CInteriorPicture* pInterior)
{
    m_bInterior = 1;
    m_pInterior = pInterior;
    m_bScaled = 0;
    // Overlays start at part 1, since part 0 supplies the base picture.
    m_nFrame = 1;
    m_pBase = nullptr;
    if (pInterior && pInterior->GetPartCount() > 0 && m_pGame)
        m_pBase = m_pGame->m_PictureCatalog.FindPicture(pInterior->GetPart(0)->GetPicture());
    TakeBaseSize(m_pBase);
    // Counting from now gives the first overlay its full delay before OnTimer moves on.
    m_nLastTick = GetTicks();
}

void CGameAnimation::SetFrames(const CPicture* const* ppPictures, int nCount, int nPeriod)
{
    m_bInterior = 0;
    // Only the pointer is kept, so the caller's array must stay valid for as long as the widget
    // plays it.
    m_ppPictures = ppPictures;
    m_nCount = nCount;
    m_nPeriod = nPeriod;
    m_nFrame = 0;
    // The first picture's size decides the scaling for the whole cycle.
    TakeBaseSize(ppPictures && nCount > 0 ? ppPictures[0] : nullptr);
    m_nLastTick = GetTicks();
}

void CGameAnimation::DrawFrame(const CPicture* pPicture)
{
    if (!m_pSurface || !pPicture)
        return;
    if (m_bScaled)
        m_pSurface->DrawPictureScaled(pPicture, m_nX, m_nY, m_nWidth, m_nHeight);
    else
        m_pSurface->DrawPicture(pPicture, m_nX, m_nY);
}

void CGameAnimation::DrawInterior(const CInteriorPicturePart* pPart)
{
    if (!m_pSurface)
        return;
    // Painting the base again first covers the previous overlay before the next one goes on.
    DrawFrame(m_pBase);
    const CPicture* pOverlay =
        pPart && m_pGame ? m_pGame->m_PictureCatalog.FindPicture(pPart->GetPicture()) : nullptr;
    if (!pOverlay)
        return;
    if (!m_bScaled)
    {
        m_pSurface->DrawPicture(pOverlay, m_nX + pPart->m_nX, m_nY + pPart->m_nY);
        return;
    }
    // Position and size of the overlay scale by the same factors as the base. With a base 100 wide
    // in a widget 150 wide, sx is 15000, so an overlay at 20 and 40 wide is drawn at 30 and 60
    // wide. The products are taken in 64 bits to keep them from overflowing.
    const int sx = m_nWidth * kScaleUnit / m_nBaseWidth;
    const int sy = m_nHeight * kScaleUnit / m_nBaseHeight;
    const int64_t ow = PictureWidth(pOverlay);
    const int64_t oh = PictureHeight(pOverlay);
    m_pSurface->DrawPictureScaled(pOverlay, m_nX + static_cast<int>(int64_t{sx} * pPart->m_nX / kScaleUnit),
                                  m_nY + static_cast<int>(int64_t{sy} * pPart->m_nY / kScaleUnit),
                                  static_cast<int>(sx * ow / kScaleUnit),
                                  static_cast<int>(sy * oh / kScaleUnit));
}

uint16_t CGameAnimation::OnTimer(uint32_t)
{
    const uint32_t nNow = GetTicks();
    if (m_bInterior)
    {
        // Part 0 is the base; with no overlay part there is nothing to play.
        const int nParts = m_pInterior ? m_pInterior->GetPartCount() : 0;
        if (nParts < 2)
            return 0;
        // Brings the frame back into range before it is used as a part index; the field is public
        // and the part count is read afresh on each tick.
        if (m_nFrame < 1 || m_nFrame >= nParts)
            m_nFrame = 1;
        // Part delays count in units of ten milliseconds: a delay of 25 waits 250.
        const uint32_t nDelay = uint32_t{m_pInterior->GetPart(m_nFrame)->m_nDelay} * 10;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ticks.
        if (nNow - m_nLastTick < nDelay)
            return 0;
        // Wraps to 1 and not 0, so four parts play as 1, 2, 3, 1.
        if (++m_nFrame >= nParts)
            m_nFrame = 1;
        DrawInterior(m_pInterior->GetPart(m_nFrame));
        m_nLastTick = nNow;
        return 0;
    }
    if (!m_ppPictures || m_nCount <= 0)
        return 0;
    // A negative period counts as 0, which changes the picture on every timer call.
    if (nNow - m_nLastTick < static_cast<uint32_t>(std::max(m_nPeriod, 0)))
        return 0;
    if (++m_nFrame >= m_nCount || m_nFrame < 0)
        m_nFrame = 0;
    DrawFrame(m_ppPictures[m_nFrame]);
    m_nLastTick = nNow;
    return 0;
}

void CGameAnimation::Draw()
{
    if (!m_pSurface)
        return;
    if (m_bInterior && m_pInterior)
    {
        const int nParts = m_pInterior->GetPartCount();
        DrawInterior(nParts > 1 ? m_pInterior->GetPart(1) : nullptr);
        return;
    }
    if (!m_bInterior && m_ppPictures && m_nCount > 0)
    {
        DrawFrame(m_ppPictures[std::clamp(m_nFrame, 0, m_nCount - 1)]);
        return;
    }
    // Reached when the chosen mode has nothing to show; the rectangle is filled with colour 0.
    m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, 0);
}

// ---- CGameStateIcon ----

void CGameStateIcon::SetBase(const CPicture* pPicture)
{
    m_pBase = pPicture;
    Invalidate();
}

void CGameStateIcon::SelectA()
{
    // Setting one flag and clearing the other keeps at most one overlay selected. Draw would
    // prefer A if both were set.
    m_bSelectedA = 1;
    m_bSelectedB = 0;
    Invalidate();
}

void CGameStateIcon::SelectB()
{
    m_bSelectedA = 0;
    m_bSelectedB = 1;
    Invalidate();
}

void CGameStateIcon::SelectNone()
{
    m_bSelectedA = 0;
    m_bSelectedB = 0;
    Invalidate();
}

uint16_t CGameStateIcon::OnPen(int x, int y, int bDown, int bMove)
{
    // Only the first press counts; a move with the pen held down or a release gives 0, the result
    // for no hit.
    return bDown && !bMove && Contains(x, y) ? m_nId : 0;
}

void CGameStateIcon::Draw()
{
    if (!m_pSurface)
        return;
    // Without a base the selection has no effect: the off picture is drawn if there is one, and no
    // overlay.
    if (!m_pBase)
    {
        if (m_pOther)
            m_pSurface->DrawPictureKeyed(m_pOther, m_nX, m_nY);
        return;
    }
    m_pSurface->DrawPicture(m_pBase, m_nX, m_nY);
    const CPicture* pOverlay = m_bSelectedA ? m_pOverlayA : m_bSelectedB ? m_pOverlayB : nullptr;
    if (pOverlay)
        m_pSurface->DrawPictureKeyed(pOverlay, m_nX, m_nY);
}

// ---- CGameCompass ----

void CGameCompass::Setup(const CPicture* pStrip, const CPicture* pOverlay, const CPicture* pLeftCap,
                         const CPicture* pRightCap, int nScale, int nOffset)
{
    m_pStrip = pStrip;
    m_pOverlay = pOverlay;
    m_pLeftCap = pLeftCap;
    m_pRightCap = pRightCap;
    // SourceX divides by the scale, so it must not be 0.
    m_nScale = std::max(nScale, 1);
    m_nOffset = nOffset;
    m_nStripWidth = PictureWidth(pStrip);
    m_nStripHeight = PictureHeight(pStrip);
    m_nLeftCapWidth = PictureWidth(pLeftCap);
}

int CGameCompass::SourceX(int nFacing) const
{
    // The double remainder brings any facing into 0..359, also negative ones and those above 360.
    // The strip runs against the facing: 90 becomes 270, and with scale 2, offset 10 and a widget
    // 100 wide the first column is 270 / 2 + 10 - 50 = 95.
    const int nTurned = ((360 - nFacing) % 360 + 360) % 360;
    return nTurned / std::max(m_nScale, 1) + m_nOffset - m_nWidth / 2;
}

void CGameCompass::DrawStrip(const CPicture* pStrip, int s, int nRow, int nRows, bool bKeyed)
{
    if (!pStrip)
        return;
    auto part = [&](int x, int sx, int sw)
    {
        if (bKeyed)
            m_pSurface->DrawPictureRectKeyed(pStrip, x, m_nY, sx, nRow, sw, nRows);
        else
            m_pSurface->DrawPictureRect(pStrip, x, m_nY, sx, nRow, sw, nRows);
    };
    const int w = m_nWidth;
    const int nStrip = m_nStripWidth;
    // The window is split in two where it crosses an end of the strip. With a strip of 180 and a
    // width of 100, s = -50 draws columns 130..179 and then 0..49, and s = 150 draws 150..179 and
    // then 0..69. There is one wrap at most, so the strip should be at least as wide as the
    // widget.
    if (s < 0)
    {
        part(m_nX, nStrip + s, -s);
        part(m_nX - s, 0, w + s);
    }
    else if (s + w > nStrip)
    {
        part(m_nX, s, nStrip - s);
        part(m_nX + nStrip - s, 0, w - (nStrip - s));
    }
    else
        part(m_nX, s, w);
}

void CGameCompass::Draw()
{
    if (!m_pSurface)
        return;
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    const int s = SourceX(pScreen ? pScreen->m_facing : 0);
    const bool bSmall = m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind);
    // Small screens leave out the strip's first and last rows: a height of 20 shows rows 1..18.
    const int nRow = bSmall ? 1 : 0;
    const int nRows = bSmall ? m_nStripHeight - 2 : m_nStripHeight;
    DrawStrip(m_pStrip, s, nRow, nRows, false);
    if (m_pLeftCap)
        m_pSurface->DrawPictureRectBlended(m_pLeftCap, m_nX, m_nY, 0, 0, m_nLeftCapWidth,
                                           PictureHeight(m_pLeftCap));
    // The right cap goes by the left cap's width.
    if (m_pRightCap)
        m_pSurface->DrawPictureRectBlended(m_pRightCap, m_nX + m_nWidth - m_nLeftCapWidth, m_nY, 0, 0,
                                           PictureWidth(m_pRightCap), PictureHeight(m_pRightCap));
    // Drawn last so that it lies over the caps, and with the same source column so that it scrolls
    // with the strip. It also uses the main strip's width and height, so both pictures should
    // match in size.
    DrawStrip(m_pOverlay, s, nRow, nRows, true);
}
