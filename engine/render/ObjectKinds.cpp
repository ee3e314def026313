/*
 * Turns the sprite record of one cell into billboards or a textured plane in the renderer's
 * polygon queue. DrawCellObject looks up the record, gets the cell's offset and passes both to the
 * method chosen by the kind. The sprite methods convert positions to cell units and queue
 * billboards, while the cross plane builds a quad, clips it and queues it itself. Base heights
 * come from m_levels and light from the cell, so the view and camera state must be set up first.
 */
#include "engine/render/Billboards.h"
#include "engine/render/CellGeometry.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

namespace
{

// Kind codes of the sprite record drawn here.
constexpr int kCodeStanding = 1;
constexpr int kCodeDoorway = 3;
constexpr int kCodePillar = 4;
constexpr int kCodeFloorSprites = 5;
constexpr int kCodeHanging = 7;
constexpr int kCodeOpenDoor = 9;
constexpr int kCodeCrossPlane = 10;
constexpr int kCodeTexture = 11;
constexpr int kCodeLarge = 12;
constexpr int kCodeTrap = 13;
constexpr uint16_t kCrossPlaneAlongX = 0x100;

constexpr int kSpriteLayers = 6; // layers 0..5 are drawn
constexpr int32_t kSmallSize = 512;
constexpr int32_t kLargeSize = 1024;
constexpr int32_t kDegree = 1 << 16;
constexpr int32_t kPillarDivisor = 336 * 90;
constexpr int kPlaneKind = 14;
constexpr int kClassBase = 3;
constexpr int32_t kPlaneDepthBias = 10; // planes sort behind what stands at their depth

// Maps a 16-bit fraction of a cell to units 0..1023: 0x8000 becomes 512, the middle, and 0xFFFF
// becomes 1023, so a position stays inside its cell.
int32_t Units(uint16_t nFraction)
{
    return nFraction >> 6;
}

// A whole-degree angle difference of two 16.16 angles.
int64_t Degrees(int64_t nDifference)
{
    return nDifference >> 16;
}

} // namespace

void CRenderer::DrawCellObject(int x, int y)
{
    const int nIndex = CellIndex(x, y);
    const CViewSprite* pSprite = FindViewSprite(*this, m_pView->m_pCells[nIndex].m_nSprite);
    if (!pSprite)
        return;
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    // The low byte alone selects the method, since a higher bit can carry an option: 0x00A and
    // 0x10A both reach DrawCrossPlane, which tests 0x100 itself. Code 11 has no case here;
    // DrawStandingSprite looks for it in the high cell.
    switch (pSprite->m_nKind & 0xFF)
    {
    case kCodeStanding:
    case kCodeHanging:
        DrawStandingSprite(offset, nIndex, *pSprite);
        break;
    case kCodeDoorway:
        DrawDoorway(offset, nIndex, *pSprite, x, y);
        break;
    case kCodePillar:
        DrawPillar(offset, nIndex, *pSprite);
        break;
    case kCodeFloorSprites:
        DrawFloorSprites(offset, nIndex, *pSprite);
        break;
    case kCodeOpenDoor:
        DrawDoor(offset, nIndex, *pSprite, x, y);
        break;
    case kCodeCrossPlane:
        DrawCrossPlane(offset, nIndex, *pSprite);
        break;
    case kCodeLarge:
        DrawLargeSprite(offset, nIndex, *pSprite);
        break;
    case kCodeTrap:
        DrawTrapSprites(offset, nIndex, *pSprite);
        break;
    default:
        break;
    }
}

// Layer 0 fixes the depth, rectangle and scale that the other layers hang on. A hanging sprite
// ignores m_nHeight and takes a level chosen by the wall class.
void CRenderer::DrawStandingSprite(const int32_t* pOffset, int nIndex, const CViewSprite& sprite)
{
    const int nWallClass = GetWallClass(nIndex);
    const bool bHanging = (sprite.m_nKind & 0xFF) == kCodeHanging;
    int32_t h = m_levels[2] + (sprite.m_nHeight * m_nLevelHeight >> 16);
    if (bHanging)
        h = nWallClass == 2 ? m_levels[3] : m_levels[4];
    // Closed above by a high wall block or a high floor texture: never cut at the ceiling line.
    const CViewSprite* pHigh = FindViewSprite(*this, m_pView->m_pHighCells[nIndex].m_nSprite);
    const bool bNoSplit = nWallClass == 2 || (pHigh && (pHigh->m_nKind & 0xFF) == kCodeTexture);
    const int32_t nLight = LightWord(m_pView->m_pCells[nIndex].m_nLight);
    int32_t nDepth = 0;
    int32_t rect[4] = {};
    int32_t nScale = 0;
    if (!QueueBillboard(pOffset, Units(sprite.m_x[0]), Units(sprite.m_y[0]), h, kSmallSize, bHanging,
                        bNoSplit, sprite.m_pictures[0], sprite.m_palettes[0], nLight, &nDepth, rect, &nScale))
        return;
    // Here m_x and m_y are signed offsets from layer 0's rectangle, not cell fractions as for
    // layer 0 itself. If layer 0 was not queued there is nothing to attach to, hence the return
    // above.
    for (int i = 1; i < kSpriteLayers; ++i)
    {
        if (sprite.m_pictures[i] != 0)
            QueueAttachedLayer(rect[0], rect[1], static_cast<int16_t>(sprite.m_x[i]),
                               static_cast<int16_t>(sprite.m_y[i]), nScale, nDepth - 1, sprite.m_pictures[i],
                               sprite.m_palettes[i], nLight);
    }
}

// Builds the pillar from four billboards of one picture, one near each corner of the cell, and
// shifts all four together as the view turns. m[i] belongs to the corner at xs[i], ys[i].
void CRenderer::DrawPillar(const int32_t* pOffset, int nIndex, const CViewSprite& sprite)
{
    CTextureDesc desc;
    GetTexture(&desc, sprite.m_pictures[0], sprite.m_palettes[0]);
    if (!desc.pixels)
        return;
    const int64_t w = desc.width;
    // Signed 64 bits let differences such as 90 * kDegree - a go negative instead of wrapping.
    const int64_t a = m_pView->m_nViewAngle;
    const int32_t dx = pOffset[0];
    const int32_t dy = pOffset[1];

    // The faces turned away from the viewer are mirrored.
    bool m[4] = {};
    auto mirror = [&](bool b0, bool b1, bool b2, bool b3)
    {
        m[0] = b0;
        m[1] = b1;
        m[2] = b2;
        m[3] = b3;
    };
    // The angle picks one of four sectors centred on 0, 90, 180 and 270 degrees. There the sign of
    // one offset mirrors all corners or none, and an offset of 0 mirrors the two on one side: at 0
    // degrees with dx == 0, corners 0 and 3, the low-x ones.
    if (a < 45 * kDegree || a >= 315 * kDegree)
    {
        if (dx < 0)
            mirror(true, true, true, true);
        else if (dx == 0)
            mirror(true, false, false, true);
    }
    else if (a < 135 * kDegree)
    {
        if (dy > 0)
            mirror(true, true, true, true);
        else if (dy == 0)
            mirror(false, false, true, true);
    }
    else if (a < 225 * kDegree)
    {
        if (dx > 0)
            mirror(true, true, true, true);
        else if (dx == 0)
            mirror(false, true, true, false);
    }
    else
    {
        if (dy < 0)
            mirror(true, true, true, true);
        else if (dy == 0)
            mirror(true, true, false, false);
    }

    // The shift follows the angle in straight lines: at 0, 90, 180 and 270 degrees ox is 0, r, 0,
    // -r and oy is r, 0, -r, 0, with the r computed below. For w = 64, n is 32768, so 45 degrees
    // gives 32768 * 45 / 30240 = 48 for both.
    const int64_t n = w * 512;
    int64_t ox = 0;
    int64_t oy = 0;
    if (a < 90 * kDegree)
    {
        ox = n * Degrees(a) / kPillarDivisor;
        oy = n * Degrees(90 * kDegree - a) / kPillarDivisor;
    }
    else if (a < 180 * kDegree)
    {
        ox = n * Degrees(180 * kDegree - a) / kPillarDivisor;
        oy = n * Degrees(90 * kDegree - a) / kPillarDivisor;
    }
    else if (a < 270 * kDegree)
    {
        ox = n * Degrees(180 * kDegree - a) / kPillarDivisor;
        oy = n * Degrees(a - 270 * kDegree) / kPillarDivisor;
    }
    else
    {
        ox = n * Degrees(a - 360 * kDegree) / kPillarDivisor;
        oy = n * Degrees(a - 270 * kDegree) / kPillarDivisor;
    }
    // For w = 64 this is 97, so at 0 degrees the corners lie at x 97 and 927 and at y 194 and
    // 1024.
    const int64_t r = (w << 9) / 336;
    const int64_t xs[4] = {r + ox, 1024 - r + ox, 1024 - r + ox, r + ox};
    const int64_t ys[4] = {r + oy, r + oy, 1024 - r + oy, 1024 - r + oy};
    for (int i = 0; i < 4; ++i)
        DrawPillarFace(pOffset, static_cast<int32_t>(xs[i]), static_cast<int32_t>(ys[i]), m_levels[2],
                       sprite.m_pictures[0], sprite.m_palettes[0], m[i], nIndex);
}

void CRenderer::DrawPillarFace(const int32_t* pOffset, int32_t x, int32_t y, int32_t h, uint16_t nPicture,
                               uint16_t nPalette, bool bMirrored, int nIndex)
{
    CTextureDesc desc;
    GetTexture(&desc, nPicture, nPalette);
    if (!desc.pixels)
        return;
    CBillboardSpot spot;
    if (!PlaceBillboard(*this, pOffset, x, y, h, 0, &spot))
        return;
    CBillboardRect rect = StandingRect(spot, desc.width, desc.height, 0);
    if (bMirrored)
    {
        // Texture coordinates count sixteenths of a texel, so the mirrored span runs backwards
        // over the whole width: 1023 down to -1 for 64 texels.
        rect.u0 = desc.width * 16 - 1;
        rect.u1 = -1;
    }
    QueueBillboardRect(
        *this, rect,
        CBillboardLook{nPicture, nPalette, 0, LightWord(m_pView->m_pCells[nIndex].m_nLight), false});
}

// Each layer is a billboard with its own place in the cell, so an empty or rejected one does not
// stop the later ones, unlike layer 0 in DrawStandingSprite.
void CRenderer::DrawFloorSprites(const int32_t* pOffset, int nIndex, const CViewSprite& sprite)
{
    const int32_t nLight = LightWord(m_pView->m_pCells[nIndex].m_nLight);
    for (int i = 0; i < kSpriteLayers; ++i)
    {
        if (sprite.m_pictures[i] == 0)
            continue;
        int32_t nDepth = 0;
        int32_t rect[4] = {};
        int32_t nScale = 0;
        QueueBillboard(pOffset, Units(sprite.m_x[i]), Units(sprite.m_y[i]), m_levels[2], kSmallSize, false,
                       false, sprite.m_pictures[i], sprite.m_palettes[i], nLight, &nDepth, rect, &nScale);
    }
}

void CRenderer::DrawLargeSprite(const int32_t* pOffset, int nIndex, const CViewSprite& sprite)
{
    int32_t nDepth = 0;
    int32_t rect[4] = {};
    int32_t nScale = 0;
    QueueBillboard(pOffset, Units(sprite.m_x[0]), Units(sprite.m_y[0]),
                   m_levels[2] + (sprite.m_nHeight * m_nLevelHeight >> 16), kLargeSize, false, false,
                   sprite.m_pictures[0], sprite.m_palettes[0], LightWord(m_pView->m_pCells[nIndex].m_nLight),
                   &nDepth, rect, &nScale);
}

void CRenderer::DrawTrapSprites(const int32_t* pOffset, int nIndex, const CViewSprite& sprite)
{
    const int32_t nLight = LightWord(m_pView->m_pCells[nIndex].m_nLight);
    // The height is read as signed: 0xFFFF counts as -1, which moves the sprites to the other side
    // of m_levels[2].
    const int32_t h = m_levels[2] + (static_cast<int16_t>(sprite.m_nHeight) * m_nLevelHeight >> 16);
    for (int i = 0; i < kSpriteLayers; ++i)
    {
        if (sprite.m_pictures[i] == 0)
            continue;
        int32_t nDepth = 0;
        int32_t rect[4] = {};
        int32_t nScale = 0;
        QueueBillboard(pOffset, Units(sprite.m_x[i]), Units(sprite.m_y[i]), h, kSmallSize, false, false,
                       sprite.m_pictures[i], sprite.m_palettes[i], nLight, &nDepth, rect, &nScale);
    }
}

// Builds an upright quad across the cell, along x or along y depending on bit 0x100. m_clipIn and
// m_clipInTex are the input of ClipTexturedPolygon and must be filled before it runs.
void CRenderer::DrawCrossPlane(const int32_t* pOffset, int nIndex, const CViewSprite& sprite)
{
    CTextureDesc desc;
    GetTexture(&desc, sprite.m_pictures[0], sprite.m_palettes[0]);
    // The width is a divisor in nTop below, so 0 must not get past this point.
    if (!desc.pixels || desc.width <= 0)
        return;
    const int64_t w = desc.width;
    const int64_t hTex = desc.height;
    const int32_t nBottom = m_levels[2];
    // Keeps the picture's proportions: 336 by 240 texels stand exactly one m_nLevelHeight tall,
    // and 256 by 128 reach 0.7 of it.
    const int32_t nTop = static_cast<int32_t>(m_levels[2] + hTex * 336 * m_nLevelHeight / (w * 240));
    const uint32_t a = m_pView->m_nViewAngle;
    const int32_t dx = pOffset[0];
    const int32_t dy = pOffset[1];
    const int32_t cx = m_viewTriangle[0].x & (kUnitsPerCell - 1);
    const int32_t cy = m_viewTriangle[0].y & (kUnitsPerCell - 1);

    int32_t xs[4];
    int32_t ys[4];
    if (sprite.m_nKind & kCrossPlaneAlongX)
    {
        // The plane leaves the middle of the cell with the view direction: m_nDirX of 1024 puts it
        // at 824, -1024 at 200.
        const int32_t yPlane = 512 + (m_nDirX * 312 >> 10);
        // Reversal swaps the ends while the texture coordinates stay, so it turns both the vertex
        // winding and the direction of the picture.
        const bool bReversed =
            a >= 90u * kDegree && a <= 270u * kDegree &&
            ((m_nDirectionClass != 1 && m_nDirectionClass != 3) || dy > 0 || (dy == 0 && cy <= 512));
        const int32_t xa = bReversed ? 1023 : 1;
        const int32_t xb = bReversed ? 1 : 1023;
        const int32_t px[4] = {xa, xb, xb, xa};
        for (int i = 0; i < 4; ++i)
        {
            xs[i] = px[i];
            ys[i] = yPlane;
        }
    }
    else
    {
        const int32_t xPlane = 512 - (m_nDirY * 312 >> 10);
        const bool bReversed = a <= 180u * kDegree && ((m_nDirectionClass != 0 && m_nDirectionClass != 2) ||
                                                       dx < 0 || (dx == 0 && cx >= 512));
        const int32_t ya = bReversed ? 1023 : 1;
        const int32_t yb = bReversed ? 1 : 1023;
        const int32_t py[4] = {ya, yb, yb, ya};
        for (int i = 0; i < 4; ++i)
        {
            xs[i] = xPlane;
            ys[i] = py[i];
        }
    }
    const int32_t hs[4] = {nTop, nTop, nBottom, nBottom};
    const int32_t u1 = static_cast<int32_t>(w * 16);
    const int32_t v1 = static_cast<int32_t>(hTex * 16);
    const CTexCoord tex[4] = {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}};
    for (int i = 0; i < 4; ++i)
    {
        CCameraVertex p{0, hs[i], 0};
        TransformPoint(dx, dy, xs[i], ys[i], &p);
        // Set again after the transform so that the vertex carries the level height whatever
        // TransformPoint left in y.
        p.y = hs[i];
        m_clipIn[i] = p;
        m_clipInTex[i] = tex[i];
    }
    const int n = ClipTexturedPolygon(4);
    if (n < 3)
        return;
    CPolygonRecord& record = NextPolygonRecord();
    record.pictures[0] = sprite.m_pictures[0];
    record.palettes[0] = sprite.m_palettes[0];
    const int nBefore = m_nPolygonCount;
    QueuePolygon(n, kPlaneKind, LightWord(m_pView->m_pCells[nIndex].m_nLight), kClassBase);
    // If QueuePolygon added nothing, the last key belongs to an earlier polygon or does not exist,
    // so the bias applies only when the count has risen.
    if (m_nPolygonCount > nBefore)
        m_keys[m_nPolygonCount - 1].maxDepth -= kPlaneDepthBias;
}
