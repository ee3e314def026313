/*
 * Turns creatures, item piles and single sprites of a view cell into textured rectangles that face
 * the viewer, and queues them as polygons. A position in the cell first gets a depth, a scale and
 * a screen point from PlaceBillboard; a 28.4 rectangle is then laid around that point, and
 * QueueBillboardRect cuts it at the ceiling line, clips it and queues it. QueueAttachedLayer skips
 * the placing step and takes corner, scale and depth from its caller. The vertices pass through
 * the renderer's shared m_clipOut and m_clipOutTex, so one polygon must be queued before the next
 * is staged.
 */
#include "engine/render/Billboards.h"
#include "engine/imaging/Picture.h"
#include "engine/render/CellGeometry.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"

namespace
{

constexpr int kBillboardKind = 11;
constexpr int kClassBase = 3;
constexpr int kClassHigh = 5;

// Item pile layout: positions in world units within the cell, in item order, and the box around them.
constexpr int32_t kPileX[CViewItemList::kItemCount] = {512, 438, 578, 496, 528, 444, 469, 560, 594, 475};
constexpr int32_t kPileY[CViewItemList::kItemCount] = {512, 500, 520, 438, 578, 469, 570, 453, 547, 531};
// The box follows from the two tables and must change with them: x runs from 438 to 594, a width
// of 156, and y from 438 to 578, which is 141 with both ends counted. The centre is the corner
// plus half the size, 438 + 78 and 438 + 70.
constexpr int32_t kPileLeft = 438;
constexpr int32_t kPileTop = 438;
constexpr int32_t kPileWidth = 156;
constexpr int32_t kPileDepth = 141;
constexpr int32_t kPileCentreX = 516;
constexpr int32_t kPileCentreY = 508;
constexpr int32_t kPileStep = 156;
constexpr int32_t kOne = 1 << 16; // 16.16
constexpr int32_t kDegree = 1 << 16;

// Multiplies in 64 bits before shifting. A shift of 6 turns texels into 28.4 screen units and 7
// gives half of that, for centring: at scale 1024, 32 texels make 512 units, or 32 pixels, and the
// half is 256.
int32_t Scaled(int64_t n, int32_t s, int nShift)
{
    return static_cast<int32_t>(n * s >> nShift);
}

} // namespace

// The depth test comes before the projection and excludes both limits themselves. On failure pSpot
// keeps its old contents, so callers must not read it.
bool PlaceBillboard(CRenderer& r, const int32_t* pOffset, int32_t x, int32_t y, int32_t h, int32_t nSize,
                    CBillboardSpot* pSpot)
{
    CCameraVertex p{0, h, 0};
    r.TransformPoint(pOffset[0], pOffset[1], x, y, &p);
    p.y = h;
    if (p.z >= r.m_nFarDistance || p.z <= r.m_nNearLimit)
        return false;
    pSpot->depth = p.z;
    pSpot->scale = r.SpriteScale(nSize, p.z);
    r.ProjectPoint(p, &pSpot->point);
    return true;
}

// Both halves of the width are rounded down alike, which keeps the rectangle symmetrical about the
// point. With w = 32, h = 48, a = 4 and scale 1024 it reaches 256 units to each side, 704 up and
// 64 down.
CBillboardRect StandingRect(const CBillboardSpot& spot, int32_t w, int32_t h, int32_t a)
{
    const int32_t s = spot.scale;
    CBillboardRect rect;
    rect.depth = spot.depth;
    rect.left = spot.point.x - Scaled(w, s, 7);
    rect.right = spot.point.x + Scaled(w, s, 7);
    rect.top = spot.point.y - Scaled(h - a, s, 6);
    rect.bottom = spot.point.y + Scaled(a, s, 6);
    rect.u1 = w * 16;
    rect.v1 = h * 16;
    return rect;
}

void QueueBillboardRect(CRenderer& r, const CBillboardRect& rect, const CBillboardLook& look)
{
    const int32_t c = r.CeilingLine(rect.depth);
    // The strict comparisons make a cut rectangle at least two units high, so the division below
    // cannot be by zero and neither piece is empty.
    const bool bCut = look.bSplit && rect.top < c && c < rect.bottom;
    int32_t nTop = rect.top;
    int32_t t = 0;
    if (bCut)
    {
        t = static_cast<int32_t>(int64_t{c - rect.top} * rect.v1 / (rect.bottom - rect.top));
        nTop = c;
    }
    // Refills the clip arrays for each piece, because clipping works on them in place of the
    // rectangle itself.
    auto queue = [&](int32_t y0, int32_t y1, int32_t v0, int32_t v1, int nClass)
    {
        const int32_t xs[4] = {rect.left, rect.right, rect.right, rect.left};
        const int32_t ys[4] = {y0, y0, y1, y1};
        const int32_t us[4] = {rect.u0, rect.u1, rect.u1, rect.u0};
        const int32_t vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i)
        {
            r.m_clipOut[i] = CScreenVertex{xs[i], ys[i], rect.depth};
            r.m_clipOutTex[i] = CTexCoord{us[i], vs[i]};
        }
        const int n = r.ClipScreenPolygon(4);
        // Fewer than three vertices leave no area. Returning here, before a record is requested,
        // keeps rejected pieces from using one up.
        if (n < 3)
            return;
        CPolygonRecord& record = r.NextPolygonRecord();
        record.flags = look.nFlags;
        record.pictures[0] = look.nPicture;
        record.palettes[0] = look.nPalette;
        r.QueuePolygon(n, kBillboardKind, look.nLight, nClass);
    };
    // Without bSplit the class is 3 wherever the rectangle lies. With it, a rectangle that ends at
    // or above the line gets 5 as a whole, and a cut one always gets 3 for this lower piece.
    queue(nTop, rect.bottom, t, rect.v1, !look.bSplit || c < rect.bottom ? kClassBase : kClassHigh);
    if (bCut)
        queue(rect.top, c, 0, t, kClassHigh);
}

int32_t CRenderer::CeilingLine(int32_t nDepth) const
{
    // Only the y of the projected point is used, so the lateral coordinate can be 0. The line
    // belongs to one depth, and each rectangle has to ask for its own.
    CScreenVertex p;
    ProjectPoint(CCameraVertex{0, m_levels[3], nDepth}, &p);
    return p.y;
}

// Returns false only when the point is out of the depth range, and then writes no outputs. A
// picture without a texture still gives true with depth, scale and rectangle filled in; it is just
// not queued.
bool CRenderer::QueueBillboard(const int32_t* pOffset, int32_t x, int32_t y, int32_t h, int32_t nSize,
                               bool bHanging, bool bNoSplit, uint16_t nPicture, uint16_t nPalette,
                               int32_t nLight, int32_t* pDepth, int32_t* pRect, int32_t* pScale)
{
    CBillboardSpot spot;
    if (!PlaceBillboard(*this, pOffset, x, y, h, nSize, &spot))
        return false;
    const int32_t s = spot.scale;
    const CScreenVertex& sp = spot.point;
    *pDepth = spot.depth;
    *pScale = s;
    int32_t w = 0;
    int32_t hTex = 0;
    const bool bTexture = GetTextureSize(*this, nPicture, nPalette, &w, &hTex);
    const int32_t a = GetPictureAnchor(*this, nPicture);
    CBillboardRect rect;
    rect.depth = spot.depth;
    rect.left = sp.x - Scaled(w, s, 7);
    // The full width is scaled once and added to the left edge, which keeps a unit that two halves
    // would lose: w = 3 at scale 75 gives 3 here, but 1 + 1 in StandingRect.
    rect.right = rect.left + Scaled(w, s, 6);
    if (bHanging)
    {
        // A hanging picture has its anchor rows above the point and the rest below it, the reverse
        // of a standing one.
        rect.top = sp.y - Scaled(a, s, 6);
        rect.bottom = sp.y + Scaled(hTex - a, s, 6);
    }
    else
    {
        rect.top = sp.y - Scaled(hTex - a, s, 6);
        rect.bottom = sp.y + Scaled(a, s, 6);
    }
    rect.u1 = w * 16;
    rect.v1 = hTex * 16;
    pRect[0] = rect.left;
    pRect[1] = rect.top;
    pRect[2] = rect.right;
    pRect[3] = rect.bottom;
    if (bTexture)
        QueueBillboardRect(*this, rect, CBillboardLook{nPicture, nPalette, 0, nLight, !bNoSplit});
    return true;
}

// Offsets are texels from the base rectangle's top left corner, and nLeft and nTop are 28.4 units.
// The far edges scale offset and size as one sum, so a layer at offset 10 with width 20 ends
// exactly where one at offset 30 begins.
void CRenderer::QueueAttachedLayer(int32_t nLeft, int32_t nTop, int32_t nOffsetX, int32_t nOffsetY,
                                   int32_t nScale, int32_t nDepth, uint16_t nPicture, uint16_t nPalette,
                                   int32_t nLight)
{
    int32_t w = 0;
    int32_t h = 0;
    if (!GetTextureSize(*this, nPicture, nPalette, &w, &h))
        return;
    CBillboardRect rect;
    rect.depth = nDepth;
    rect.left = nLeft + Scaled(nOffsetX, nScale, 6);
    rect.right = nLeft + Scaled(int64_t{nOffsetX} + w, nScale, 6);
    rect.top = nTop + Scaled(nOffsetY, nScale, 6);
    rect.bottom = nTop + Scaled(int64_t{nOffsetY} + h, nScale, 6);
    rect.u1 = w * 16;
    rect.v1 = h * 16;
    QueueBillboardRect(*this, rect, CBillboardLook{nPicture, nPalette, 0, nLight, true});
}

// Slots holding 0 are empty; other values index the state table. A creature that cannot be drawn
// is skipped together with its wound, and the remaining slots are still handled.
void CRenderer::DrawCreatures(int x, int y)
{
    if (!m_pView->m_pCreatureStates)
        return;
    const CViewCell& cell = m_pView->m_pCells[CellIndex(x, y)];
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    for (uint16_t nState : cell.m_creatures)
    {
        if (nState == 0)
            continue;
        const CCreatureState& state = m_pView->m_pCreatureStates[nState];
        int32_t w = 0;
        int32_t h = 0;
        const uint16_t nPalette = static_cast<uint16_t>(state.m_nPalette);
        if (!GetTextureSize(*this, state.m_nPicture, nPalette, &w, &h))
            continue;
        // The height is a 16.16 fraction of a level above the floor: 32768 lifts the creature by
        // half of m_nLevelHeight.
        const int32_t nHeight = m_levels[2] + (state.m_nHeight * m_nLevelHeight >> 16);
        CBillboardSpot spot;
        // Positions count 65536 to a cell and the geometry 1024, hence the shift by 6: 32768
        // becomes 512, the middle of the cell.
        if (!PlaceBillboard(*this, offset, state.m_nX >> 6, state.m_nY >> 6, nHeight, 0, &spot))
            continue;
        const int32_t s = spot.scale;
        CBillboardRect rect = StandingRect(spot, w, h, GetPictureAnchor(*this, state.m_nPicture));
        if (state.m_nFlags & kCreatureMirrored)
        {
            // Mirroring swaps only the texture direction. For w = 32, u falls from 511 to -1, so
            // the left edge starts inside the last texel and not one past it.
            rect.u0 = w * 16 - 1;
            rect.u1 = -1;
        }
        QueueBillboardRect(*this, rect,
                           CBillboardLook{state.m_nPicture, nPalette, 0, LightWord(cell.m_nLight), true});

        if (state.m_nWound == 0)
            continue;
        const int nWound = (state.m_nFlags & kCreatureSecondWound) ? 1 : 0;
        const CPicture* pWound = m_pView->m_pWoundPictures[nWound];
        if (!pWound || !pWound->m_pData)
            continue;
        const int32_t wb = PictureBlobWidth(pWound->m_pData);
        const int32_t hb = PictureBlobHeight(pWound->m_pData);
        const int32_t cx = (rect.left + rect.right) >> 1;
        // The wound is centred a third of the way down the creature: top 100 and bottom 400 give
        // 200.
        const int32_t cy = (rect.bottom + 2 * rect.top) / 3;
        // m_nWound is a percentage of the creature's scale, so 50 at scale 1024 gives 512 and the
        // wound shrinks with distance as the creature does.
        const int32_t sb = static_cast<int32_t>(int64_t{state.m_nWound} * s / 100);
        CBillboardRect wound;
        // One unit nearer than the creature it lies on.
        wound.depth = spot.depth - 1;
        wound.left = cx - Scaled(wb, sb, 7);
        wound.right = cx + Scaled(wb, sb, 7);
        wound.top = cy - Scaled(hb, sb, 7);
        wound.bottom = cy + Scaled(hb, sb, 7);
        wound.u1 = wb * 16;
        wound.v1 = hb * 16;
        const uint8_t nFlags = nWound ? kPolygonWound2 : kPolygonWound1;
        // Picture and palette stay 0; the flag tells which of the two wound pictures the polygon
        // uses.
        QueueBillboardRect(*this, wound, CBillboardLook{0, 0, nFlags, LightWord(cell.m_nLight), true});
    }
}

// Works in three steps: shrink the pile's box to the floor that is available, find one shift for
// the whole pile, then place each item with both applied. Items keep their layout because they
// share the same factors and shift.
void CRenderer::DrawItemPile(int x, int y)
{
    const CViewCell& cell = m_pView->m_pCells[CellIndex(x, y)];
    if (cell.m_nItemList == 0 || !m_pView->m_pItemLists)
        return;
    const CViewItemList& list = m_pView->m_pItemLists[cell.m_nItemList];
    int32_t offset[2];
    GetCellOffset(x, y, offset);

    // The pile's box shrinks when the floor in front of the view is too close for it.
    int64_t f = m_nNearFloor;
    int64_t x0 = kPileLeft;
    int64_t w = kPileWidth;
    int64_t y0 = kPileTop;
    int64_t d = kPileDepth;
    int64_t kx = kOne;
    int64_t ky = kOne;
    // Each axis shrinks by itself, about the centre. With f = 80 the width becomes 78, kx is 32768
    // (one half) and x0 is 516 - 39 = 477.
    if (f < kPileWidth)
    {
        w = f - 2;
        kx = ((f - 2) << 16) / kPileWidth;
        x0 = kPileCentreX + (-78 * kx >> 16);
    }
    if (f < kPileDepth)
    {
        d = f - 2;
        ky = ((f - 2) << 16) / kPileDepth;
        y0 = kPileCentreY + (-70 * ky >> 16);
    }

    // The pile moves away from the viewer so that it is not cut by the near plane.
    int64_t nShiftX = 0;
    int64_t nShiftY = 0;
    const int64_t px = (m_pView->m_nCameraX >> 16) - x;
    const int64_t py = (m_pView->m_nCameraY >> 16) - y;
    const bool bOwnCell = px == 0 && py == 0;
    const int64_t lateral = m_nLateralOffset;
    if (m_nDirectionClass < 4)
    {
        // How many cells the pile lies ahead of the camera, for each of the four straight view
        // directions; zero or less means beside or behind.
        const int64_t q[4] = {py, px, -py, -px};
        const int64_t nQ = q[m_nDirectionClass];
        if (bOwnCell)
        {
            if (lateral > 0)
                f += lateral;
        }
        else if (nQ > 0)
        {
            f += lateral;
        }
        else
        {
            // The switch below adds nQ * 1024 in each of its cases, so this cancels it and f stays
            // at m_nNearFloor for cells beside or behind the camera. Cells ahead keep the added
            // distance.
            f -= nQ * 1024;
        }
        switch (m_nDirectionClass)
        {
        case 0:
            f += py * 1024;
            // In this direction depth falls as y grows, so the step brings the pile nearer, but
            // its near edge may not pass f. That edge is at 438 + 141 = 579: for f = 700 the shift
            // is cut from 156 to 121, and for f = 500 it is -79, away from the viewer.
            nShiftY += kPileStep;
            if (y0 + d + kPileStep > f)
                nShiftY = f - y0 - d;
            break;
        case 1:
            f += px * 1024;
            nShiftX += kPileStep;
            if (x0 + w + kPileStep > f)
                nShiftX = f - x0 - w;
            break;
        case 2:
            f -= py * 1024;
            // Here the near edge is y0 and f is measured from the opposite side of the cell. For f
            // = 700 the shift is 1024 - 438 - 700 = -114, which puts the edge at 324 = 1024 - 700.
            nShiftY -= kPileStep;
            if (1024 - y0 + kPileStep > f)
                nShiftY = 1024 - y0 - f;
            break;
        default:
            f -= px * 1024;
            nShiftX -= kPileStep;
            if (1024 - x0 + kPileStep > f)
                nShiftX = 1024 - x0 - f;
            break;
        }
    }
    else
    {
        const int64_t vx = m_nDirX;
        const int64_t vy = m_nDirY;
        const uint32_t a = m_pView->m_nViewAngle;
        if (!bOwnCell)
        {
            // Moves the pile kPileStep against the view direction, whose components are scaled by
            // 1024: m_nDirX = 1024 and m_nDirY = 0 give a shift of 156 in y, as in direction class
            // 0.
            nShiftY += kPileStep * vx >> 10;
            nShiftX -= kPileStep * vy >> 10;
        }
        else
        {
            const int64_t nNear = f - y0 - d;
            const int64_t nFar = 1024 - y0 - f;
            const int64_t nNearX = f - x0 - w;
            const int64_t nFarX = 1024 - x0 - f;
            // The quadrant of the view angle decides which two sides of the box face the viewer.
            // The gap between each of them and f, weighted by the direction component, is the
            // shift; kPileStep plays no part here.
            if (a < 90u * kDegree)
            {
                nShiftY = nNear * vx >> 10;
                nShiftX = -nNearX * vy >> 10;
            }
            else if (a < 180u * kDegree)
            {
                nShiftY = -nFar * vx >> 10;
                nShiftX = -nNearX * vy >> 10;
            }
            else if (a < 270u * kDegree)
            {
                nShiftY = -nFar * vx >> 10;
                nShiftX = nFarX * vy >> 10;
            }
            else
            {
                nShiftY = nNear * vx >> 10;
                nShiftX = nFarX * vy >> 10;
            }
        }
    }

    for (int i = 0; i < CViewItemList::kItemCount; ++i)
    {
        const uint16_t nPicture = list.m_pictures[i];
        if (nPicture == 0)
            continue;
        int32_t tw = 0;
        int32_t th = 0;
        if (!GetTextureSize(*this, nPicture, 0, &tw, &th))
            continue;
        // Scales the item's distance from the centre, then adds the shift: at kx = 32768 the item
        // at 438 moves to 477, the edge of the shrunken box.
        const int32_t ox =
            static_cast<int32_t>(kPileCentreX + ((kPileX[i] - kPileCentreX) * kx >> 16) + nShiftX);
        const int32_t oy =
            static_cast<int32_t>(kPileCentreY + ((kPileY[i] - kPileCentreY) * ky >> 16) + nShiftY);
        CBillboardSpot spot;
        if (!PlaceBillboard(*this, offset, ox, oy, m_levels[2], 0, &spot))
            continue;
        const CBillboardRect rect = StandingRect(spot, tw, th, GetPictureAnchor(*this, nPicture));
        // Items are never cut at the ceiling line and always get class 3.
        QueueBillboardRect(*this, rect, CBillboardLook{nPicture, 0, 0, LightWord(cell.m_nLight), false});
    }
}

void CRenderer::DrawFreeSprite(int x, int y)
{
    const CViewCell& cell = m_pView->m_pCells[CellIndex(x, y)];
    if (cell.m_nFreePicture == 0)
        return;
    int32_t w = 0;
    int32_t h = 0;
    if (!GetTextureSize(*this, cell.m_nFreePicture, cell.m_nFreePalette, &w, &h))
        return;
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    const int32_t nHeight = m_levels[2] + (cell.m_nFreeHeight * m_nLevelHeight >> 16);
    CBillboardSpot spot;
    // Unlike creatures and items, this sprite passes an extra size of 512 into the scale. The
    // anchor of 0 below puts the picture's bottom edge exactly on the point.
    if (!PlaceBillboard(*this, offset, cell.m_nFreeX >> 6, cell.m_nFreeY >> 6, nHeight, 512, &spot))
        return;
    const CBillboardRect rect = StandingRect(spot, w, h, 0);
    QueueBillboardRect(
        *this, rect,
        CBillboardLook{cell.m_nFreePicture, cell.m_nFreePalette, 0, LightWord(cell.m_nLight), true});
}
