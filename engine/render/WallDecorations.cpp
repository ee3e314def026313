#include "engine/render/Billboards.h"
#include "engine/render/CellGeometry.h"
#include "engine/render/RasterizerFamilies.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

#include <algorithm>

namespace
{

constexpr int kClassBase = 3;
constexpr int kClassHigh = 5;
constexpr int64_t kDegree = 1 << 16;
constexpr int64_t kFullCircle = 360 * kDegree;

// A position word: three 5-bit fields, each one more than an index 0..30; bit 15 of a decoration's word
// asks for a plate where the wall is seen at a grazing angle.
constexpr int kIndexSteps = 30;
constexpr uint16_t kSplit = 0x8000;
// Row 4: bit 15 set when the face is a wall line rather than a billboard.
constexpr uint16_t kFaceIsLine = 0x8000;
// Row 7: the item-list index of a shelf, and in side 0's word the whole record's white flag.
constexpr uint16_t kShelfMask = 0x7FFF;
constexpr uint16_t kWhite = 0x8000;

constexpr int32_t kEyeHeight = 518; // above the floor
constexpr int32_t kSideViewFudge = 1034;
// Decorations sort in front of their wall by this much; shelf items in front of each other.
constexpr int32_t kBaseBias = 5;
constexpr int32_t kHighBias = 6;
constexpr int32_t kShelfBias = 11;

// The wall a two-picture decoration hangs on.
enum class EWall
{
    None,
    West,
    East,
    North,
    South
};

// A decoration's place in its cell, world units.
struct CPlace
{
    int32_t px;
    int32_t py;
    int32_t ph;
    int ix;
    int iy;
};

// Row-0 words span the cell with 1024 x 731 units, row-4 words with 1023 x 730.
CPlace DecodePlace(uint16_t nWord, int32_t nWidth, int32_t nHeight)
{
    CPlace p;
    p.ix = (nWord & 31) - 1;
    p.iy = ((nWord >> 5) & 31) - 1;
    const int ih = ((nWord >> 10) & 31) - 1;
    p.px = p.ix * nWidth / kIndexSteps;
    p.py = p.iy * nWidth / kIndexSteps;
    p.ph = ih * nHeight / kIndexSteps;
    return p;
}

// Design texels of height as world units (240 texels a level).
int32_t LevelUnits(int64_t n, int32_t nLevelHeight)
{
    return static_cast<int32_t>(n * nLevelHeight / CRenderer::kDesignLevelHeight);
}

// One level's decorations: where they are based, which record and light words they use.
struct CDecorationLevel
{
    CRenderer& r;
    const int32_t* pOffset;
    int nIndex;
    int nLevel;
    int32_t nBase;
    int32_t nLight;     // of the level
    int32_t nCellLight; // of the base cell
    int64_t nAngle;     // the view angle, 16.16 degrees within one turn
};

// A billboard of w x h texels standing at the spot, its texture running from u0 to u1 across.
void QueueDecorationBillboard(const CDecorationLevel& l, const CBillboardSpot& spot, uint16_t nPicture,
                              uint16_t nPalette, int32_t w, int32_t h, bool bMirrored)
{
    CRenderer& r = l.r;
    CBillboardRect rect = StandingRect(spot, w, h, GetPictureAnchor(r, nPicture));
    if (bMirrored)
    {
        rect.u0 = w * 16 - 1;
        rect.u1 = -1;
    }
    auto queue =
        [&](int32_t y0, int32_t y1, int32_t v0, int32_t v1, int32_t nDepth, int32_t nLight, int nClass)
    {
        const int32_t ys[4] = {y0, y0, y1, y1};
        const int32_t xs[4] = {rect.left, rect.right, rect.right, rect.left};
        const int32_t us[4] = {rect.u0, rect.u1, rect.u1, rect.u0};
        const int32_t vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i)
        {
            r.m_clipOut[i] = CScreenVertex{xs[i], ys[i], nDepth};
            r.m_clipOutTex[i] = CTexCoord{us[i], vs[i]};
        }
        const int n = r.ClipScreenPolygon(4);
        if (n < 3)
            return;
        CPolygonRecord& record = r.NextPolygonRecord();
        record.pictures[0] = nPicture;
        record.palettes[0] = nPalette;
        r.QueuePolygon(n, kPolygonKindSpriteRows, nLight, nClass);
    };
    if (l.nLevel == 1)
    {
        queue(rect.top, rect.bottom, 0, rect.v1, rect.depth, l.nLight, kClassHigh);
        return;
    }
    // At the base level the part above the ceiling line sorts with the high level, just in front.
    const int32_t c = r.CeilingLine(rect.depth);
    if (rect.top < c && c < rect.bottom)
    {
        const int32_t t = static_cast<int32_t>(int64_t{c - rect.top} * rect.v1 / (rect.bottom - rect.top));
        queue(c, rect.bottom, t, rect.v1, rect.depth, l.nLight, kClassBase);
        queue(rect.top, c, 0, t, rect.depth - 1, l.nLight, kClassHigh);
        return;
    }
    queue(rect.top, rect.bottom, 0, rect.v1, rect.depth, l.nLight,
          rect.bottom <= c ? kClassHigh : kClassBase);
}

// A picture standing in front of a wall, seen from wherever the view is: mirrored as the view turns to
// the side of the cell it stands on.
void DrawBillboardDecoration(const CDecorationLevel& l, const CPlace& place, uint16_t nPicture,
                             uint16_t nPalette)
{
    int32_t w;
    int32_t h;
    if (!GetTextureSize(l.r, nPicture, nPalette, &w, &h))
        return;
    bool bMirrored;
    if (l.nAngle >= 45 * kDegree && l.nAngle < 135 * kDegree)
        bMirrored = place.py > 512;
    else if (l.nAngle >= 135 * kDegree && l.nAngle < 225 * kDegree)
        bMirrored = place.px > 512;
    else if (l.nAngle >= 225 * kDegree && l.nAngle < 315 * kDegree)
        bMirrored = place.py < 512;
    else
        bMirrored = place.px < 512;
    // A place on the cell's edge is kept just inside it, in front of the wall it hangs on rather than level
    // with it.
    const int32_t nInside = CRenderer::kUnitsPerCell - 1;
    const int32_t x = std::clamp(place.px, int32_t{1}, nInside);
    const int32_t y = std::clamp(place.py, int32_t{1}, nInside);
    CBillboardSpot spot;
    if (!PlaceBillboard(l.r, l.pOffset, x, y, place.ph + l.nBase, 0, &spot))
        return;
    QueueDecorationBillboard(l, spot, nPicture, nPalette, w, h, bMirrored);
}

// One upright quad of a two-picture decoration: staged corners as (x, y, height) in the cell.
struct CStagedQuad
{
    CWorldPoint points[4];
    int32_t heights[4];
    CTexCoord tex[4];
};

// Clips and queues the quad; false when nothing of it is left on the screen or a shelf's plate misses the
// centre column.
bool QueueDecorationQuad(const CDecorationLevel& l, const CStagedQuad& quad, bool bAffine, bool bPlate,
                         bool bMirrored, uint16_t nPicture, uint16_t nPalette, int nKind, int32_t nLight,
                         int nClass, bool bWhite)
{
    CRenderer& r = l.r;
    for (int i = 0; i < 4; ++i)
    {
        r.TransformPoint(l.pOffset[0], l.pOffset[1], quad.points[i].x, quad.points[i].y, &r.m_clipIn[i]);
        r.m_clipIn[i].y = quad.heights[i];
        r.m_clipInTex[i] = quad.tex[i];
    }
    const int n = bAffine ? r.ClipTexturedPolygonAffine(4) : r.ClipTexturedPolygon(4);
    if (n < 3)
        return false;
    if (bPlate)
    {
        // A shelf's plate shows only where it reaches the middle of the view.
        const int32_t nCentre = r.m_pView->m_nViewWidth * 8;
        auto beyond = [&](const CScreenVertex& v) { return bMirrored ? v.x > nCentre : v.x < nCentre; };
        if (std::all_of(r.m_clipOut, r.m_clipOut + n, beyond))
            return false;
    }
    // The key takes its depths from the staged quad.
    const int32_t nBias = l.nLevel == 0 ? kBaseBias : kHighBias;
    for (int i = 0; i < 4; ++i)
        r.m_clipIn[i].z -= nBias;
    CPolygonRecord& record = r.NextPolygonRecord();
    record.flags = bWhite ? kPolygonFogWhite : 0;
    record.pictures[0] = nPicture;
    record.palettes[0] = nPalette;
    const int nQueued = r.m_nPolygonCount;
    r.QueuePolygon(n, nKind, nLight, nClass);
    if (bWhite && r.m_nPolygonCount != nQueued)
    {
        const CPolygonRecord& queued = r.m_polygons[nQueued];
        std::fill_n(r.m_pShades.get() + queued.firstShade, queued.count, int16_t{0});
    }
    return true;
}

// The wall a place lies on: index 0 or 30 on one axis, x before y.
EWall WallOf(const CPlace& place)
{
    if (place.ix == 0)
        return EWall::West;
    if (place.ix == kIndexSteps)
        return EWall::East;
    if (place.iy == 0)
        return EWall::North;
    if (place.iy == kIndexSteps)
        return EWall::South;
    return EWall::None;
}

// For the view angle a, the angle between the view and a wall's normal and whether a decoration on it is seen
// mirrored.
void ViewOfWall(EWall wall, int64_t a, int64_t* pAngle, bool* pMirrored)
{
    switch (wall)
    {
    case EWall::West:
        *pAngle = a - 90 * kDegree;
        *pMirrored = a < 90 * kDegree || a > 270 * kDegree;
        break;
    case EWall::East:
        *pAngle = a - 270 * kDegree;
        *pMirrored = a > 90 * kDegree && a < 270 * kDegree;
        break;
    case EWall::North:
        *pAngle = a > 270 * kDegree ? a - kFullCircle : a;
        *pMirrored = a > 180 * kDegree;
        break;
    default:
        *pAngle = a - 180 * kDegree;
        *pMirrored = a < 180 * kDegree;
        break;
    }
}

// A picture on the wall with a second one for the side: flat on the wall when seen from the front, else
// redrawn as a side view or as a plate sticking out of the wall.
void DrawTwoPictureDecoration(const CDecorationLevel& l, const CViewWallSprites& walls, int s)
{
    CRenderer& r = l.r;
    const uint16_t nPicture1 = walls.m_pictures[s];
    const uint16_t nPicture2 = walls.m_pictures2[s];
    const uint16_t nPalette = walls.m_palettes[s];
    int32_t w1;
    int32_t h1;
    int32_t w2;
    int32_t h2;
    if (!GetTextureSize(r, nPicture1, nPalette, &w1, &h1) ||
        !GetTextureSize(r, nPicture2, nPalette, &w2, &h2))
        return;
    const CPlace place = DecodePlace(walls.m_placement[s], CRenderer::kUnitsPerCell, r.m_nLevelHeight);
    const EWall wall = WallOf(place);
    // A decoration on no wall has no plane to lie in.
    if (wall == EWall::None)
        return;
    int64_t nAngle;
    bool m;
    ViewOfWall(wall, l.nAngle, &nAngle, &m);
    const bool bShelf = (walls.m_items[s] & kShelfMask) != 0;
    const bool bWhite = (walls.m_items[0] & kWhite) != 0;
    const int32_t g = ((w1 * CRenderer::kUnitsPerCell) / CRenderer::kDesignUnitsPerCell) >> 1;
    const int64_t d = r.m_nProjectionDistance;

    // 'a' flat on the wall, 'b' a side view, 'c' a plate sticking out.
    char mode = 'a';
    const bool bCameraCell = l.pOffset[0] == 0 && l.pOffset[1] == 0;
    const int64_t nFlatLimit = ((walls.m_placement[s] & kSplit) && bCameraCell ? 80 : 60) * kDegree;
    if (nAngle <= -nFlatLimit || nAngle >= nFlatLimit)
        mode = (walls.m_placement[s] & kSplit) ? 'c' : 'b';
    if (mode == 'b' && d <= 0)
        return;

    // The quad's vertical edges A and B.
    CWorldPoint a{};
    CWorldPoint b{};
    const int32_t nAlong = wall == EWall::West || wall == EWall::East ? place.py : place.px;
    const bool bFirstPlus = (wall == EWall::West || wall == EWall::South) ? m : !m;
    const int32_t nB = bFirstPlus ? nAlong + g : nAlong - g;
    const int32_t nA = bFirstPlus ? nAlong - g : nAlong + g;
    const int32_t e = w2 * CRenderer::kUnitsPerCell / CRenderer::kDesignUnitsPerCell;
    // A plate reaches from B on the wall E units into the cell.
    const int32_t nFar = CRenderer::kUnitsPerCell;
    switch (wall)
    {
    case EWall::West:
        a = mode == 'c' ? CWorldPoint{e, nB} : CWorldPoint{0, nA};
        b = CWorldPoint{0, nB};
        break;
    case EWall::East:
        a = mode == 'c' ? CWorldPoint{nFar - e, nB} : CWorldPoint{nFar, nA};
        b = CWorldPoint{nFar, nB};
        break;
    case EWall::North:
        a = mode == 'c' ? CWorldPoint{nB, e} : CWorldPoint{nA, 0};
        b = CWorldPoint{nB, 0};
        break;
    default:
        a = mode == 'c' ? CWorldPoint{nB, nFar - e} : CWorldPoint{nA, nFar};
        b = CWorldPoint{nB, nFar};
        break;
    }

    // Heights of both edges.
    const int32_t a1 = GetPictureAnchor(r, nPicture1);
    const int32_t a2 = GetPictureAnchor(r, nPicture2);
    const int32_t lu = r.m_nLevelHeight;
    int32_t aTop;
    int32_t aBottom;
    int32_t bTop;
    int32_t bBottom;
    if (mode == 'a')
    {
        bBottom = aBottom = place.ph + l.nBase - (bShelf ? 0 : LevelUnits(a1, lu));
        bTop = aTop = place.ph + l.nBase + LevelUnits(bShelf ? h1 : h1 - a1, lu);
    }
    else if (mode == 'c')
    {
        bBottom = aBottom = place.ph + l.nBase;
        bTop = aTop = place.ph + l.nBase + LevelUnits(h2, lu);
    }
    else
    {
        // The side view leans toward the eye by how far the picture stands out of the wall.
        const int64_t mm = place.ph - (bShelf ? 0 : LevelUnits(a2, lu));
        const int64_t j = kEyeHeight;
        const int64_t ll = LevelUnits(h1, lu);
        const int64_t nn = mm + ll;
        const int64_t k = int64_t{w1} * CRenderer::kUnitsPerCell / CRenderer::kDesignUnitsPerCell + d;
        const int64_t nLean = k * h2 * lu / (CRenderer::kDesignLevelHeight * d);
        if (mm < j && nn < j)
        {
            bBottom = static_cast<int32_t>(mm + l.nBase);
            bTop = static_cast<int32_t>(mm + l.nBase + LevelUnits(h2, lu));
            aTop = static_cast<int32_t>(nn + l.nBase);
            aBottom = static_cast<int32_t>(nn + l.nBase - nLean);
        }
        else if (mm < j)
        {
            bBottom = static_cast<int32_t>(mm + l.nBase);
            bTop = static_cast<int32_t>(nn + l.nBase);
            aBottom =
                static_cast<int32_t>(j + l.nBase - ((((j - mm) * h2 * k) / (h1 * d)) * kSideViewFudge >> 10));
            aTop = static_cast<int32_t>(((ll + mm - j) * h2 * k) / (h1 * d) + j + l.nBase);
        }
        else
        {
            aBottom = static_cast<int32_t>(mm + l.nBase);
            bTop = static_cast<int32_t>(nn + l.nBase);
            bBottom = static_cast<int32_t>(nn + l.nBase - LevelUnits(h2, lu));
            aTop = static_cast<int32_t>(nLean + mm + l.nBase);
        }
    }

    CStagedQuad quad;
    const CWorldPoint first = m ? b : a;
    const CWorldPoint second = m ? a : b;
    quad.points[0] = first;
    quad.points[1] = second;
    quad.points[2] = second;
    quad.points[3] = first;
    quad.heights[0] = m ? bTop : aTop;
    quad.heights[1] = m ? aTop : bTop;
    quad.heights[2] = m ? aBottom : bBottom;
    quad.heights[3] = m ? bBottom : aBottom;
    if (mode == 'a')
    {
        quad.tex[0] = {0, 0};
        quad.tex[1] = {w1 * 16, 0};
        quad.tex[2] = {w1 * 16, h1 * 16};
        quad.tex[3] = {0, h1 * 16};
    }
    else
    {
        const int32_t u0 = m ? w2 * 16 - 1 : 0;
        const int32_t u1 = m ? -1 : w2 * 16;
        quad.tex[0] = {u0, 0};
        quad.tex[1] = {u1, 0};
        quad.tex[2] = {u1, h2 * 16};
        quad.tex[3] = {u0, h2 * 16};
    }

    // A high-level decoration hanging below the high floor is cut there; the lower part belongs to the base
    // level.
    const int32_t h3 = r.m_levels[3];
    const bool bCut = l.nLevel == 1 && bBottom < h3;
    CStagedQuad lower = quad;
    if (bCut)
    {
        for (int i : {2, 3})
        {
            const int nTop = 3 - i;
            const int32_t nEdge = quad.heights[i] - quad.heights[nTop];
            const int32_t v =
                nEdge == 0 ? quad.tex[i].v
                           : static_cast<int32_t>(int64_t{h3 - quad.heights[nTop]} * quad.tex[i].v / nEdge);
            quad.heights[i] = h3;
            quad.tex[i].v = v;
            lower.heights[nTop] = h3;
            lower.tex[nTop].v = v;
        }
    }

    const bool bAffine = mode == 'b' && nPicture2 != nPicture1;
    const bool bPlate = mode == 'c' && bShelf;
    const uint16_t nPicture = mode == 'a' ? nPicture1 : nPicture2;
    const int nKind = mode == 'b' ? kPolygonKindSpriteColumns : kPolygonKindSpriteColumnsPersp;
    const bool bQueued = QueueDecorationQuad(l, quad, bAffine, bPlate, m, nPicture, nPalette, nKind, l.nLight,
                                             l.nLevel == 0 ? kClassBase : kClassHigh, bWhite);
    if (bQueued && bShelf && mode == 'a' && r.m_pView->m_pItemLists)
        r.DrawShelfItems(l.pOffset, r.m_pView->m_pItemLists[walls.m_items[s] & kShelfMask], place.px,
                         place.py, place.ph + l.nBase + LevelUnits(a1, lu), l.nIndex);
    if (bCut)
        QueueDecorationQuad(l, lower, bAffine, bPlate, m, nPicture, nPalette, nKind, l.nCellLight, kClassBase,
                            bWhite);
}

} // namespace

void CRenderer::DrawWallDecorations(int x, int y, int nLevel)
{
    const CViewDescriptor& view = *m_pView;
    const int nIndex = CellIndex(x, y);
    const CViewCell& cell = view.m_pCells[nIndex];
    const CViewCellHigh& high = view.m_pHighCells[nIndex];
    const CViewWallSprites* pWalls =
        FindViewWallSprites(*this, nLevel == 0 ? cell.m_nWallSprites : high.m_nWallSprites);
    if (!pWalls)
        return;
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    const CDecorationLevel level{*this,
                                 offset,
                                 nIndex,
                                 nLevel,
                                 m_levels[nLevel == 0 ? 2 : 3],
                                 LightWord(nLevel == 0 ? cell.m_nLight : high.m_nLight),
                                 LightWord(cell.m_nLight),
                                 int64_t{view.m_nViewAngle} % kFullCircle};

    for (int s = 0; s < CViewWallSprites::kSideCount; ++s)
    {
        if (pWalls->m_pictures[s] == 0)
            continue;
        if (pWalls->m_pictures2[s] == 0)
            DrawBillboardDecoration(level, DecodePlace(pWalls->m_placement[s], kUnitsPerCell, m_nLevelHeight),
                                    pWalls->m_pictures[s], pWalls->m_palettes[s]);
        else
            DrawTwoPictureDecoration(level, *pWalls, s);
    }
    for (int s = 0; s < CViewWallSprites::kSideCount; ++s)
    {
        if (pWalls->m_linePictures[s] == 0 || (pWalls->m_lineFlags[s] & kFaceIsLine))
            continue;
        DrawBillboardDecoration(level,
                                DecodePlace(pWalls->m_lineFlags[s], kUnitsPerCell - 1, m_nLevelHeight - 1),
                                pWalls->m_linePictures[s], pWalls->m_linePalettes[s]);
    }
}

void CRenderer::DrawShelfItems(const int32_t* pOffset, const CViewItemList& items, int32_t x, int32_t y,
                               int32_t h, int nIndex)
{
    CBillboardSpot spot;
    if (!PlaceBillboard(*this, pOffset, x, y, h, 0, &spot))
        return;
    const int32_t nLight = LightWord(m_pView->m_pCells[nIndex].m_nLight);
    for (int i = 0; i < CViewItemList::kItemCount; ++i)
    {
        const uint16_t nPicture = items.m_pictures[i];
        int32_t w;
        int32_t hTex;
        if (nPicture == 0 || !GetTextureSize(*this, nPicture, 0, &w, &hTex))
            continue;
        const CBillboardRect rect = StandingRect(spot, w, hTex, GetPictureAnchor(*this, nPicture));
        const int32_t xs[4] = {rect.left, rect.right, rect.right, rect.left};
        const int32_t ys[4] = {rect.top, rect.top, rect.bottom, rect.bottom};
        const int32_t us[4] = {0, rect.u1, rect.u1, 0};
        const int32_t vs[4] = {0, 0, rect.v1, rect.v1};
        for (int n = 0; n < 4; ++n)
        {
            m_clipOut[n] = CScreenVertex{xs[n], ys[n], rect.depth};
            m_clipOutTex[n] = CTexCoord{us[n], vs[n]};
        }
        const int nCount = ClipScreenPolygon(4);
        if (nCount < 3)
            continue;
        CPolygonRecord& record = NextPolygonRecord();
        record.pictures[0] = nPicture;
        const int nQueued = m_nPolygonCount;
        QueuePolygon(nCount, kPolygonKindSpriteRows, nLight, kClassBase);
        // Later items draw over earlier ones.
        if (m_nPolygonCount != nQueued)
            m_keys[nQueued].maxDepth -= i + kShelfBias;
    }
}
