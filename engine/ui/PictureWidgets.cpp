/*
 * Draws the picture-like widgets: catalogue pictures with overlays, framed or tiled panels, colour
 * boxes and scaled or raw images. The setters store what to show and much of the sizing; Draw
 * later picks a drawing call by comparing the content's size with the widget's or by the stored
 * flags. Pictures and pixels are held by pointer, so they must stay valid while the widget shows
 * them. Some setters do not invalidate the widget, and their callers must see to the repaint.
 */
#include "engine/ui/PictureWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"

#include <algorithm>

// Red sits in the low byte: 0x94D6E7 is red 0xE7, green 0xD6 and blue 0x94.
uint16_t PackedColorTo565(uint32_t nColor)
{
    return RgbTo565(static_cast<int>(nColor & 0xFF), static_cast<int>((nColor >> 8) & 0xFF),
                    static_cast<int>((nColor >> 16) & 0xFF));
}

// CGamePicture

void CGamePicture::TakePicture(CPicture* pPicture)
{
    // A null picture leaves the old sizes in place; Draw stops after the background and does not
    // read them.
    m_pPicture = pPicture;
    if (!pPicture)
        return;
    pPicture->Lock();
    if (m_pGame)
    {
        m_pGame->m_PictureCatalog.GetPictureSize(pPicture, &m_nPictureWidth, &m_nPictureHeight);
    }
    else
    {
        m_nPictureWidth = pPicture->GetWidth();
        m_nPictureHeight = pPicture->GetHeight();
    }
}

void CGamePicture::FinishSet(uint32_t nBackgroundColor)
{
    // Setting a picture drops the overlay, so an overlay has to be set after its picture.
    m_nBackgroundColor = nBackgroundColor;
    m_pOverlay = nullptr;
    m_pOverlayPalette = nullptr;
    m_bOverlayIsMark = 0;
    Invalidate();
}

void CGamePicture::SetPicture(const char* pName, uint32_t nBackgroundColor)
{
    TakePicture(m_pGame && pName ? m_pGame->m_PictureCatalog.FindPicture(pName) : nullptr);
    FinishSet(nBackgroundColor);
}

void CGamePicture::SetPortrait(const char* pId, uint32_t nBackgroundColor)
{
    if (m_pGame && pId)
    {
        const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
        // NPC faces win over monster types with the same id. When neither knows the id,
        // TakePicture is not called: the former picture stays, while the background changes and
        // the overlay goes. A monster type without a face picture does clear it.
        if (const CNpcFace* pFace = m_pGame->m_npcFaces.FindById(pId))
            TakePicture(catalog.FindPicture(pFace->GetId().GetName()));
        else if (const CBaseMonsterType* pType = m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pId))
            TakePicture(pType->GetFacePicture() ? catalog.FindPicture(pType->GetFacePicture()) : nullptr);
    }
    FinishSet(nBackgroundColor);
}

void CGamePicture::SetPicturePtr(CPicture* pPicture, uint32_t nBackgroundColor)
{
    TakePicture(pPicture);
    FinishSet(nBackgroundColor);
}

void CGamePicture::SetOverlay(uint16_t nPictureIndex, uint16_t nPaletteIndex)
{
    if (!m_pGame)
        return;
    // The catalogue reports a missing picture as a consistency failure.
    m_pOverlay = m_pGame->m_PictureCatalog.GetPictureAt(nPictureIndex);
    m_pOverlayPalette = nPaletteIndex ? m_pGame->m_PictureCatalog.GetPaletteAt(nPaletteIndex) : nullptr;
    m_bOverlayIsMark = 0;
    Invalidate();
}

void CGamePicture::SetOverlayMark(int bMark, int nWhich)
{
    if (!m_pGame)
        return;
    // bMark does not choose the picture, only how Draw paints it: whole with colour key, or as a
    // part through the palette path.
    m_pOverlay = m_pGame->m_apUiPictures[nWhich ? kMarkerPictureSlot + 1 : kMarkerPictureSlot];
    m_bOverlayIsMark = bMark;
    m_pOverlayPalette = nullptr;
}

void CGamePicture::ClearOverlay()
{
    // m_bOverlayIsMark may keep its value, because Draw looks at it only when there is an overlay.
    m_pOverlay = nullptr;
    m_pOverlayPalette = nullptr;
    Invalidate();
}

uint16_t CGamePicture::OnPen(int x, int y, int bDown, int)
{
    // A release inside the widget reports its id, but not while an overlay covers the picture.
    return !m_pOverlay && !bDown && Contains(x, y) ? m_nId : 0;
}

void CGamePicture::Draw()
{
    if (!m_pSurface)
        return;
    const int x = m_nX;
    const int y = m_nY;
    const int w = m_nWidth;
    const int h = m_nHeight;
    m_pSurface->FillRect(x, y, w, h, PackedColorTo565(m_nBackgroundColor));
    if (!m_pPicture)
        return;
    // One larger side is enough for the portrait case, even if the other side is smaller than the
    // widget.
    if (m_nPictureWidth > w || m_nPictureHeight > h)
    {
        m_pSurface->DrawPortrait40(m_pPicture, nullptr, x, y);
        // The overlay part is centred by the base picture's size, not its own: a 60 x 80 picture
        // in a 40 x 40 widget reads the overlay from (10, 20). The two are therefore expected to
        // match in size. A side smaller than the widget starts at 0.
        if (m_pOverlay && m_bOverlayIsMark)
            m_pSurface->DrawPictureKeyed(m_pOverlay, x, y);
        else if (m_pOverlay)
            m_pSurface->DrawPictureRectKeyedWithPalette(m_pOverlay, m_pOverlayPalette, x, y,
                                                        std::max(0, (m_nPictureWidth - w) / 2),
                                                        std::max(0, (m_nPictureHeight - h) / 2), w, h);
    }
    else if (m_nPictureWidth < w || m_nPictureHeight < h)
    {
        m_pSurface->DrawPictureScaled(m_pPicture, x, y, w, h);
    }
    else
    {
        m_pSurface->DrawPicture(m_pPicture, x, y);
        if (m_pOverlay && m_bOverlayIsMark)
            m_pSurface->DrawPictureKeyed(m_pOverlay, x, y);
        else if (m_pOverlay)
            m_pSurface->DrawPictureRectKeyedWithPalette(m_pOverlay, m_pOverlayPalette, x, y, 0, 0,
                                                        m_nPictureWidth, m_nPictureHeight);
    }
}

// CGamePanel

void CGamePanel::Draw()
{
    if (!m_pSurface)
        return;
    // m_bTileMode alone decides; SetFrame and SetTile do not change it, so the owner must set it
    // to match. Frame mode goes through m_pGame and needs it set, while tiles use the widget's own
    // surface.
    if (!m_bTileMode)
        DrawFrame(m_pGame->m_pSurface, CFramePieces{m_pFramePieces}, m_bTransparent, m_nX, m_nY, m_nWidth,
                  m_nHeight);
    else if (m_pTilePicture && m_bTransparent)
        m_pSurface->DrawPictureTiledKeyed(m_nX, m_nY, m_nWidth, m_nHeight, m_pTilePicture);
    else if (m_pTilePicture)
        m_pSurface->DrawPictureTiled(m_nX, m_nY, m_nWidth, m_nHeight, m_pTilePicture);
}

// CGameColorBox

void CGameColorBox::Draw()
{
    if (m_pSurface)
        m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_nColor));
}

// CGameImage

void CGameImage::SetImage(const uint16_t* pPixels, int nWidth, int nHeight)
{
    // Image and picture exclude each other: each setter clears the other's pointer. Negative sizes
    // become 0, which later draws just the background.
    m_pImage = pPixels;
    m_pPicture = nullptr;
    m_nImageWidth = std::max(0, nWidth);
    m_nImageHeight = std::max(0, nHeight);
    Invalidate();
}

void CGameImage::SetPicture(const CPicture* pPicture, int bTransparent, int bCentred, int bBackgroundOn,
                            uint32_t nBackgroundColor)
{
    m_pImage = nullptr;
    m_pPicture = pPicture;
    m_bTransparent = bTransparent;
    m_bCentred = bCentred;
    m_bBackgroundOn = bBackgroundOn;
    m_nBackgroundColor = nBackgroundColor;
    // With a null picture the sizes and the drawn corner stay as they were, and Draw falls through
    // to the placeholder.
    if (!pPicture)
        return;
    m_nImageWidth = pPicture->GetWidth();
    m_nImageHeight = pPicture->GetHeight();
    m_bScaled = 0;
    // The corner and size are taken from the widget now, so its rectangle must be set before this
    // call. A widget moved afterwards needs the picture set again.
    m_nDrawX = m_nX;
    m_nDrawY = m_nY;
    if (m_nImageWidth != m_nWidth || m_nImageHeight != m_nHeight)
    {
        // Keeping the aspect fits the picture to the widget's width, so its height may differ from
        // the widget's. Otherwise, or for a picture of zero width, both sides are stretched to the
        // widget.
        if (m_bKeepAspect && m_nImageWidth > 0)
        {
            RescaleProportional(&m_nImageWidth, &m_nImageHeight, m_nWidth);
        }
        else
        {
            m_nImageWidth = m_nWidth;
            m_nImageHeight = m_nHeight;
        }
        m_bScaled = 1;
    }
    Invalidate();
}

void CGameImage::SetFrame(FramePieceSlots pPieces, int nMarginX, int nMarginY)
{
    // Drawn only around pictures, not around raw images or the placeholder.
    m_bFrameOn = 1;
    m_pFramePieces = pPieces;
    m_nFrameMarginX = nMarginX;
    m_nFrameMarginY = nMarginY;
}

uint16_t CGameImage::OnPen(int x, int y, int bDown, int bMove)
{
    if (bDown || bMove)
        return 0;
    // The hit area is the image as drawn, not the widget: drawn at x 10 and 30 wide, it takes 10
    // to 39. The sums use 64 bits so that a large image size cannot overflow them.
    const int64_t nRight = int64_t{m_nDrawX} + m_nImageWidth;
    const int64_t nBottom = int64_t{m_nDrawY} + m_nImageHeight;
    return x >= m_nDrawX && x < nRight && y >= m_nDrawY && y < nBottom ? m_nId : 0;
}

void CGameImage::Draw()
{
    if (!m_pSurface)
        return;
    if (m_pImage)
        DrawRawImage();
    else if (m_pPicture)
        DrawPictureImage();
    else
        DrawPlaceholder();
}

void CGameImage::DrawRawImage()
{
    // Raw images take their corner at each draw, so pen hits follow the place last drawn.
    m_nDrawX = m_nX;
    m_nDrawY = m_nY;
    m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    CRenderer* pRenderer = m_pSurface->m_pRenderer;
    if (!pRenderer || m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    // One larger side is enough to crop: a 100 x 30 image in a 60 x 40 widget is read from (20, 0)
    // and copied as 60 x 30 at the widget's corner.
    if (m_nImageWidth > m_nWidth || m_nImageHeight > m_nHeight)
    {
        // The centre part; a side that is smaller than the widget is copied whole, never read outside.
        const int sx = std::max(0, (m_nImageWidth - m_nWidth) / 2);
        const int sy = std::max(0, (m_nImageHeight - m_nHeight) / 2);
        const int w = std::min<int>(m_nWidth, m_nImageWidth);
        const int h = std::min<int>(m_nHeight, m_nImageHeight);
        pRenderer->CopyRect16(m_nX, m_nY, m_pImage, m_nImageWidth, m_nImageHeight, sx, sy, w, h);
    }
    else
    {
        pRenderer->CopyImage16(m_nX, m_nY, m_pImage, m_nImageWidth, m_nImageHeight);
    }
}

void CGameImage::DrawPictureImage()
{
    // A transparent picture gets no background fill, so what lies beneath shows through its keyed
    // pixels.
    if (!m_bTransparent && m_bBackgroundOn)
        m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    if (m_bTransparent && m_bScaled)
        m_pSurface->DrawPictureScaledKeyed(m_pPicture, m_nDrawX, m_nDrawY, m_nImageWidth, m_nImageHeight);
    else if (m_bTransparent)
        m_pSurface->DrawPictureKeyed(m_pPicture, m_nDrawX, m_nDrawY);
    else if (m_bScaled)
        m_pSurface->DrawPictureScaled(m_pPicture, m_nDrawX, m_nDrawY, m_nImageWidth, m_nImageHeight);
    else
        m_pSurface->DrawPicture(m_pPicture, m_nDrawX, m_nDrawY);
    // The frame grows by the margin on both sides: an image at x 20, 50 wide, with margin 4 gets a
    // frame at 16, 58 wide. It is drawn on the game's surface, so m_pGame must be set.
    if (m_bFrameOn)
        DrawFrameSides(m_pGame->m_pSurface, CFramePieces{m_pFramePieces}, 1, m_nDrawX - m_nFrameMarginX,
                       m_nDrawY - m_nFrameMarginY, m_nImageWidth + 2 * m_nFrameMarginX,
                       m_nImageHeight + 2 * m_nFrameMarginY, kFrameSidesAll, 0);
}

void CGameImage::DrawPlaceholder()
{
    m_nDrawX = m_nX;
    m_nDrawY = m_nY;
    if (m_bBackgroundOn)
        m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    // The owner's placeholder goes before the game's default; with neither, nothing is drawn over
    // the background.
    const CPicture* pPicture = m_pPlaceholder
                                   ? m_pPlaceholder
                                   : (m_pGame ? m_pGame->m_apUiPictures[kPlaceholderPictureSlot] : nullptr);
    // A 30 pixel picture in a 50 pixel widget starts 10 in; a 70 pixel one starts at -10 and
    // sticks out evenly on both sides.
    if (pPicture)
        m_pSurface->DrawPictureKeyed(pPicture, m_nX + (m_nWidth - pPicture->GetWidth()) / 2,
                                     m_nY + (m_nHeight - pPicture->GetHeight()) / 2);
}
