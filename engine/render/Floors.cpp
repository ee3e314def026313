#include "engine/render/CellGeometry.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

#include <algorithm>

namespace
{

constexpr uint8_t kSpriteFloorDecoration = 6;
constexpr uint8_t kSpriteTexture = 11;
constexpr int32_t kShadeFull = 65536;
constexpr int32_t kShadeHalfway = 50000;

constexpr CCellCorner kFloorCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr CCellCorner kCeilingCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Sides in the order the pit walls are queued: north, west, south, east. The top edge of each wall runs
// from corner a to corner b; the bottom edge back from b to a.
struct CPitSide
{
    int dx;
    int dy;
    CCellCorner a;
    CCellCorner b;
};
constexpr CPitSide kPitSides[4] = {
    {0, -1, {0, 0}, {1, 0}},
    {-1, 0, {0, 1}, {0, 0}},
    {0, 1, {1, 1}, {0, 1}},
    {1, 0, {1, 0}, {1, 1}},
};

bool HasKind(const CViewSprite* pSprite, uint8_t nKind)
{
    return pSprite && (pSprite->m_nKind & 0xFF) == nKind;
}

// Stages one band of a pit wall, from height nTop down to nBottom.
void StagePitFace(CRenderer& r, const int32_t* pOffset, const CPitSide& side, int32_t nTop, int32_t nBottom)
{
    StageCorner(r, 0, pOffset, side.a, nTop);
    StageCorner(r, 1, pOffset, side.b, nTop);
    StageCorner(r, 2, pOffset, side.b, nBottom);
    StageCorner(r, 3, pOffset, side.a, nBottom);
}

// (0, 0), (0, H), (W, H), (W, 0): the first texture axis runs down the face, the second along it.
void SetPitTexCoords(CRenderer& r, int32_t w, int32_t h)
{
    r.m_clipInTex[0] = {0, 0};
    r.m_clipInTex[1] = {0, h};
    r.m_clipInTex[2] = {w, h};
    r.m_clipInTex[3] = {w, 0};
}

// The upper band darkens toward its foot, the lower one from there to black.
void SetPitShades(CRenderer& r, int nBand)
{
    const int32_t nTop = nBand == 0 ? kShadeFull : kShadeHalfway;
    const int32_t nBottom = nBand == 0 ? kShadeHalfway : 0;
    r.m_clipInShade[0] = nTop;
    r.m_clipInShade[1] = nTop;
    r.m_clipInShade[2] = nBottom;
    r.m_clipInShade[3] = nBottom;
}

// A horizontal quad of the cell at height h with picture 0 of the texture; true when it was queued.
bool QueueHorizontal(CRenderer& r, const int32_t* pOffset, const CCellCorner* pCorners, int32_t h,
                     uint16_t nPicture, uint16_t nPalette, int32_t nLight, int nClass)
{
    int32_t w;
    int32_t t;
    if (!GetTextureSize16(r, nPicture, nPalette, &w, &t))
        return false;
    for (int n = 0; n < 4; ++n)
        StageCorner(r, n, pOffset, pCorners[n], h);
    // Each corner carries the same texture coordinates whichever way the quad winds.
    for (int n = 0; n < 4; ++n)
        r.m_clipInTex[n] = CTexCoord{pCorners[n].i * w, pCorners[n].j * t};
    const int nCount = r.ClipTexturedPolygon(4);
    if (nCount < 3)
        return false;
    CPolygonRecord& rec = r.NextPolygonRecord();
    rec.pictures[0] = nPicture;
    rec.palettes[0] = nPalette;
    r.QueuePolygon(nCount, 6, nLight, nClass);
    return true;
}

// The light of the ceiling past the window's edge: it goes on from the ceiling of the window's nearest
// cell, and is lit as that one.
int32_t OuterCeilingLight(const CRenderer& r, const CViewDescriptor& view, int x, int y)
{
    if (!view.m_pHighCells || view.m_nWindowWidth <= 0 || view.m_nWindowHeight <= 0)
        return kViewLightNeutral;
    const int nx = std::clamp(x, 0, view.m_nWindowWidth - 1);
    const int ny = std::clamp(y, 0, view.m_nWindowHeight - 1);
    return LightWord(view.m_pHighCells[r.CellIndex(nx, ny)].m_nLight);
}

} // namespace

bool CRenderer::IsPitCell(int nIndex) const
{
    const CViewDescriptor& view = *m_pView;
    if (!view.m_pCells || !view.m_pFloorLayers)
        return false;
    return (view.m_pFloorLayers[view.m_pCells[nIndex].m_nFloorLayer].m_nFlags & CViewFloorLayers::kFlagPit) !=
           0;
}

void CRenderer::DrawFloor(int x, int y)
{
    const CViewDescriptor& view = *m_pView;
    const int nIndex = CellIndex(x, y);
    const CViewCell& cell = view.m_pCells[nIndex];
    if ((GetWallClass(nIndex) & 1) || cell.m_nFloorLayer == 0 || !view.m_pFloorLayers)
        return;
    const CViewSprite* pSprite = FindViewSprite(*this, cell.m_nSprite);
    if (HasKind(pSprite, kSpriteTexture))
        return;
    const CViewFloorLayers& f = view.m_pFloorLayers[cell.m_nFloorLayer];
    const uint16_t nPicture = static_cast<uint16_t>(f.m_pictures[0]);
    const uint16_t nPalette = f.m_palettes[0];
    int32_t w;
    int32_t h;
    if (!GetTextureSize16(*this, nPicture, nPalette, &w, &h))
        return;
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    const int32_t nLight = LightWord(cell.m_nLight);

    if (!(f.m_nFlags & CViewFloorLayers::kFlagPit))
    {
        for (int n = 0; n < 4; ++n)
        {
            StageCorner(*this, n, offset, kFloorCorners[n], m_levels[2]);
            m_clipInTex[n] = CTexCoord{kFloorCorners[n].i * w, kFloorCorners[n].j * h};
        }
        const int nCount = ClipTexturedPolygon(4);
        if (nCount < 3)
            return;
        CPolygonRecord& rec = NextPolygonRecord();
        rec.pictures[0] = nPicture;
        rec.palettes[0] = nPalette;
        const CViewSprite* pDecoration = HasKind(pSprite, kSpriteFloorDecoration) ? pSprite : nullptr;
        int nKind;
        if (f.m_pictures[2] != 0)
        {
            for (int n = 1; n < 3; ++n)
            {
                rec.pictures[n] = static_cast<uint16_t>(f.m_pictures[n]);
                rec.palettes[n] = f.m_palettes[n];
                rec.masks[n - 1] = f.m_masks[n - 1];
            }
            nKind = 3;
        }
        else if (f.m_pictures[1] != 0)
        {
            rec.pictures[1] = static_cast<uint16_t>(f.m_pictures[1]);
            rec.palettes[1] = f.m_palettes[1];
            rec.masks[0] = f.m_masks[0];
            nKind = 2;
            if (pDecoration)
            {
                rec.pictures[2] = pDecoration->m_pictures[0];
                rec.palettes[2] = pDecoration->m_palettes[0];
                nKind = 5;
            }
        }
        else
        {
            nKind = 1;
            if (pDecoration)
            {
                rec.pictures[1] = pDecoration->m_pictures[0];
                rec.palettes[1] = pDecoration->m_palettes[0];
                nKind = 4;
            }
        }
        QueuePolygon(nCount, nKind, nLight, 2);
        return;
    }

    const bool bEdge[4] = {y == 0, x == 0, y == view.m_nWindowHeight - 1, x == view.m_nWindowWidth - 1};
    for (int s = 0; s < 4; ++s)
    {
        const CPitSide& side = kPitSides[s];
        if (!bEdge[s] && IsPitCell(CellIndex(x + side.dx, y + side.dy)))
            continue;
        for (int nBand = 0; nBand < 2; ++nBand)
        {
            StagePitFace(*this, offset, side, m_levels[2 - nBand], m_levels[1 - nBand]);
            SetPitTexCoords(*this, w, h);
            SetPitShades(*this, nBand);
            const int nCount = ClipShadedPolygon(4);
            if (nCount < 3 || !IsFrontFacing())
                continue;
            CPolygonRecord& rec = NextPolygonRecord();
            rec.pictures[0] = nPicture;
            rec.palettes[0] = nPalette;
            QueueShadedPolygon(nCount, 8, nLight, 1);
        }
    }
    QueueFlatCellQuad(*this, offset, kFloorCorners, m_levels[0], 1);
}

void CRenderer::DrawCeiling(int x, int y)
{
    const CViewDescriptor& view = *m_pView;
    const int nIndex = CellIndex(x, y);
    const CViewCell& cell = view.m_pCells[nIndex];
    const CViewCellHigh& high = view.m_pHighCells[nIndex];
    int32_t offset[2];
    GetCellOffset(x, y, offset);

    const int nWallClass = GetWallClass(nIndex);
    if (nWallClass != 3 && (!(view.m_nFlags & kViewFlagSkyVisible) || nWallClass == 2))
    {
        if (nWallClass == 2)
        {
            const CViewSprite* pBlock = FindViewSprite(*this, high.m_nSprite);
            QueueHorizontal(*this, offset, kCeilingCorners, m_levels[3], pBlock->m_pictures[2],
                            pBlock->m_palettes[2], LightWord(cell.m_nLight), 3);
        }
        else
        {
            QueueHorizontal(*this, offset, kCeilingCorners, m_levels[4],
                            static_cast<uint16_t>(view.m_nSkyPicture), view.m_nSkyPalette,
                            LightWord(high.m_nLight), 6);
        }
    }

    const CViewSprite* pHigh = FindViewSprite(*this, high.m_nSprite);
    if (HasKind(pHigh, kSpriteTexture))
        QueueHorizontal(*this, offset, kCeilingCorners, m_levels[3], pHigh->m_pictures[0],
                        pHigh->m_palettes[0], LightWord(cell.m_nLight), 3);
}

void CRenderer::DrawOuterCell(int x, int y)
{
    const CViewDescriptor& view = *m_pView;
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    QueueFlatCellQuad(*this, offset, kFloorCorners, m_levels[2], 2);
    if (view.m_nFlags & kViewFlagSkyVisible)
        return;
    // The default ceiling goes on past the window's north and west edges as it does over the window's cells
    // beyond the map to the south and east, so that no facing meets a band of fog colour above the walls.
    const uint16_t nPicture = static_cast<uint16_t>(view.m_nSkyPicture);
    int32_t w;
    int32_t h;
    if (GetTextureSize16(*this, nPicture, view.m_nSkyPalette, &w, &h))
        QueueHorizontal(*this, offset, kCeilingCorners, m_levels[4], nPicture, view.m_nSkyPalette,
                        OuterCeilingLight(*this, view, x, y), 6);
    else
        QueueFlatCellQuad(*this, offset, kCeilingCorners, m_levels[4], 6);
}
