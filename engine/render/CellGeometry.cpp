/*
 * Holds the lookups and quad steps that the drawing of a cell shares, and DrawCell, which runs the
 * drawing steps for one cell. Corners are staged in m_clipIn, clipped as a group and queued only
 * if an area is left.
 */
#include "engine/render/CellGeometry.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

const CViewSprite* FindViewSprite(const CRenderer& r, uint16_t nIndex)
{
    if (nIndex == 0 || !r.m_pView->m_pSprites)
        return nullptr;
    // The index must lie within the pool; only 0 is treated as no sprite.
    return &r.m_pView->m_pSprites[nIndex];
}

const CViewWallSprites* FindViewWallSprites(const CRenderer& r, uint16_t nIndex)
{
    if (nIndex == 0 || !r.m_pView->m_pWallSprites)
        return nullptr;
    return &r.m_pView->m_pWallSprites[nIndex];
}

// The sizes are written even when the result is false, and QueueBillboard relies on that for the
// rectangle it reports.
bool GetTextureSize(const CRenderer& r, uint16_t nPicture, uint16_t nPalette, int32_t* pWidth,
                    int32_t* pHeight)
{
    CTextureDesc desc;
    r.GetTexture(&desc, nPicture, nPalette);
    *pWidth = desc.width;
    *pHeight = desc.height;
    return desc.pixels != nullptr && desc.width > 0 && desc.height > 0;
}

int8_t GetPictureAnchor(const CRenderer& r, uint16_t nPicture)
{
    return r.m_pView->m_pPictureAnchors ? r.m_pView->m_pPictureAnchors[nPicture] : 0;
}

bool GetTextureSize16(const CRenderer& r, uint16_t nPicture, uint16_t nPalette, int32_t* pWidth,
                      int32_t* pHeight)
{
    CTextureDesc desc;
    r.GetTexture(&desc, nPicture, nPalette);
    *pWidth = desc.width * 16;
    *pHeight = desc.height * 16;
    return desc.pixels != nullptr;
}

void StageCorner(CRenderer& r, int n, const int32_t* pOffset, CCellCorner c, int32_t h)
{
    int32_t v[2];
    r.GetCornerVertex(pOffset[0] + c.i, pOffset[1] + c.j, v);
    r.m_clipIn[n] = CCameraVertex{v[0], h, v[1]};
}

// All four corners must be staged before the clip call, which reads them from m_clipIn.
void QueueFlatCellQuad(CRenderer& r, const int32_t* pOffset, const CCellCorner* pCorners, int32_t h,
                       int nClass)
{
    for (int n = 0; n < 4; ++n)
        StageCorner(r, n, pOffset, pCorners[n], h);
    const int nCount = r.ClipFlatPolygon(4);
    if (nCount < 3)
        return;
    r.NextPolygonRecord();
    r.QueuePolygon(nCount, 0, kViewLightNeutral, nClass);
}

// Valid only for cells inside the window, which DrawCell makes sure of before its drawing steps.
int CRenderer::CellIndex(int x, int y) const
{
    return x + y * m_pView->m_nWindowWidth;
}

void CRenderer::GetCellOffset(int x, int y, int32_t* pOffset) const
{
    pOffset[0] = x - m_nCameraCellX;
    pOffset[1] = y - m_nCameraCellY;
}

void CRenderer::DrawCell(int x, int y)
{
    if (!m_pView)
        return;
    if (x < 0 || y < 0 || x >= m_pView->m_nWindowWidth || y >= m_pView->m_nWindowHeight)
    {
        DrawOuterCell(x, y);
        return;
    }
    // The steps below index these arrays without testing them again. Outer cells have left by now,
    // so they are drawn even without cell data.
    if (!m_pView->m_pCells || !m_pView->m_pHighCells)
        return;
    DrawFloor(x, y);
    DrawCeiling(x, y);
    DrawWalls(x, y);
    DrawShape(x, y);
    DrawCellObject(x, y);
    DrawHighObject(x, y);
    DrawWallDecorations(x, y, 0);
    DrawWallDecorations(x, y, 1);
    DrawCreatures(x, y);
    DrawItemPile(x, y);
    DrawFreeSprite(x, y);
}
