#include "engine/render/CellGeometry.h"
#include "engine/render/RasterizerFamilies.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace
{

constexpr int kClassBase = 3;
constexpr int kClassHigh = 5;

// Layers of a doorway's sprite record.
constexpr int kLayerBack = 0; // seen behind the leaves
constexpr int kLayerLeaf1 = 1;
constexpr int kLayerLeaf2 = 2;
constexpr int kLayerFrame = 3;
constexpr int kFrontLayers[] = {4, 5, 6};
// Layers of an open door's record: the leaf and the pictures on it.
constexpr int kLayerOpenLeaf = 0;
constexpr int kLeafPictures[] = {1, 2};

// The kind word of a doorway: how the leaves move in bits 8-9, the opening step (0 closed .. 63) in bits
// 10-15.
constexpr int kMoveShift = 8;
constexpr int kMoveMask = 3;
constexpr int kStepShift = 10;
constexpr int64_t kStepOpen = 63;
constexpr int kMoveSinking = 0;
constexpr int kMoveRising = 1;
constexpr int kMoveParting = 2;
constexpr int kMoveSliding = 3;
constexpr uint16_t kWhiteLeaves = 0x0001; // of the record's height value

// Sort depth changes against the frame: the back behind the leaves, both behind the frame, the front
// pictures before it. An open leaf sorts before the walls it lies against.
constexpr int32_t kFrameBias = 4;
constexpr int32_t kBackBias = 3;
constexpr int32_t kLeafBias = 2;
constexpr int32_t kFrontBias = -1;
constexpr int32_t kOpenLeafBias = 4;
constexpr int32_t kOnLeafBias = -1;

// Keeps coordinates made from a record's offsets within a range that the transforms cannot overflow.
constexpr int64_t kCoordinateLimit = int64_t{1} << 24;

int32_t Coordinate(int64_t n)
{
    return static_cast<int32_t>(std::clamp(n, -kCoordinateLimit, kCoordinateLimit));
}

// A vertical plane through a cell: along x at y = nFixed, or along y at x = nFixed (world units).
struct CUprightPlane
{
    bool bAlongX;
    int32_t nFixed;
};

// A picture standing on a plane: from start to end along it, from height ya down to yb, its texture
// running from u0 to u1 across and from v0 to v1 down (28.4 texels).
struct CPlaneQuad
{
    int32_t start;
    int32_t end;
    int32_t ya;
    int32_t yb;
    int32_t u0;
    int32_t u1;
    int32_t v0;
    int32_t v1;
};

// What a queued plane polygon carries.
struct CPlaneLook
{
    uint16_t nPicture;
    uint16_t nPalette;
    uint8_t nFlags;
};

// The cell and plane on which pictures are queued.
struct CPlaneTarget
{
    CRenderer& r;
    const int32_t* pOffset;
    CUprightPlane plane;
    int32_t nLight;
};

// Clips and queues the quad as an upright plane polygon with the sort class; the key of the queued polygon,
// or null when nothing was queued. Fog toward white comes at full strength: every shade 0.
CPolygonKey* QueuePlaneQuad(const CPlaneTarget& t, const CPlaneQuad& q, const CPlaneLook& look, int nClass)
{
    CRenderer& r = t.r;
    const int32_t along[4] = {q.start, q.end, q.end, q.start};
    const int32_t heights[4] = {q.ya, q.ya, q.yb, q.yb};
    const CTexCoord tex[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
    for (int i = 0; i < 4; ++i)
    {
        CCameraVertex p{0, heights[i], 0};
        if (t.plane.bAlongX)
            r.TransformPoint(t.pOffset[0], t.pOffset[1], along[i], t.plane.nFixed, &p);
        else
            r.TransformPoint(t.pOffset[0], t.pOffset[1], t.plane.nFixed, along[i], &p);
        r.m_clipIn[i] = p;
        r.m_clipInTex[i] = tex[i];
    }
    const int nCount = r.ClipTexturedPolygon(4);
    if (nCount < 3)
        return nullptr;
    CPolygonRecord& record = r.NextPolygonRecord();
    record.flags = look.nFlags;
    record.pictures[0] = look.nPicture;
    record.palettes[0] = look.nPalette;
    const int nIndex = r.m_nPolygonCount;
    r.QueuePolygon(nCount, kPolygonKindSpriteColumnsPersp, t.nLight, nClass);
    if (r.m_nPolygonCount == nIndex)
        return nullptr;
    if (look.nFlags & kPolygonFogWhite)
    {
        const CPolygonRecord& queued = r.m_polygons[nIndex];
        std::fill_n(r.m_pShades.get() + queued.firstShade, queued.count, int16_t{0});
    }
    return &r.m_keys[nIndex];
}

// A quad cut at the ceiling height h3: the part below it with class 3 and the part above with class 5. A
// quad that does not reach above h3 is one part of class 3, one wholly above it one part of class 5.
struct CQuadParts
{
    CPlaneQuad quads[2];
    int classes[2];
    int count;
};

CQuadParts CutAtCeiling(const CPlaneQuad& q, int32_t h3)
{
    if (q.yb >= h3)
        return {{q, q}, {kClassHigh, kClassHigh}, 1};
    if (q.ya <= h3)
        return {{q, q}, {kClassBase, kClassBase}, 1};
    const int32_t v = static_cast<int32_t>(int64_t{q.ya - h3} * (q.v1 - q.v0) / (q.ya - q.yb) + q.v0);
    CPlaneQuad lower = q;
    lower.ya = h3;
    lower.v0 = v;
    CPlaneQuad upper = q;
    upper.yb = h3;
    upper.v1 = v;
    return {{lower, upper}, {kClassBase, kClassHigh}, 2};
}

// Queues a picture of the doorway cut at the ceiling; every queued part's key takes the maximum depth when
// one is given.
void QueueCutQuad(const CPlaneTarget& t, const CPlaneQuad& q, const CPlaneLook& look,
                  std::optional<int32_t> maxDepth)
{
    const CQuadParts parts = CutAtCeiling(q, t.r.m_levels[3]);
    for (int i = 0; i < parts.count; ++i)
    {
        CPolygonKey* pKey = QueuePlaneQuad(t, parts.quads[i], look, parts.classes[i]);
        if (pKey && maxDepth)
            pKey->maxDepth = *maxDepth;
    }
}

// The doorway's frame plane and how its pictures are laid on it: the frame picture (w3 x h3t texels) spans
// the cell from top down to bottom, its x running toward decreasing cell coordinates when reversed.
struct CDoorwayLayout
{
    CUprightPlane plane;
    bool bReversed;
    int32_t top;
    int32_t bottom;
    int64_t w3;
    int64_t h3t;

    // The frame itself, texture over the whole picture.
    CPlaneQuad Frame() const
    {
        const int32_t u1 = static_cast<int32_t>(w3 * 16);
        const int32_t v1 = static_cast<int32_t>(h3t * 16);
        return bReversed ? CPlaneQuad{1023, 1, top, bottom, 0, u1, 0, v1}
                         : CPlaneQuad{1, 1023, top, bottom, 0, u1, 0, v1};
    }

    // A picture of w x h texels at the signed texel offsets of the frame picture's top-left corner.
    CPlaneQuad Place(int64_t xo, int64_t yo, int64_t w, int64_t h) const
    {
        const int64_t nHeight = top - bottom;
        return CPlaneQuad{Along(xo),
                          Along(xo + w),
                          Coordinate(top - yo * nHeight / h3t),
                          Coordinate(top - (yo + h) * nHeight / h3t),
                          0,
                          static_cast<int32_t>(w * 16),
                          0,
                          static_cast<int32_t>(h * 16)};
    }

    int32_t Along(int64_t n) const
    {
        const int64_t a = n * CRenderer::kUnitsPerCell / w3;
        return Coordinate(bReversed ? 1023 - a : a);
    }
};

// A cell between base-level walls to its north and south, that is in a passage running east-west.
bool InWallLine(const CRenderer& r, int x, int y)
{
    auto isWall = [&](int ny) { return (r.GetWallClass(r.CellIndex(x, ny)) & 1) != 0; };
    return y - 1 >= 0 && y + 1 < r.m_pView->m_nWindowHeight && isWall(y - 1) && isWall(y + 1);
}

// Moves the leaves of a doorway opened p steps of 63; leaf 2 starts as a copy of leaf 1, w1 x h1 the size
// of leaf 1's picture.
void OpenLeaves(int q, int64_t p, bool bLeaf2Picture, int64_t w1, int64_t h1, CPlaneQuad& leaf1,
                CPlaneQuad& leaf2)
{
    const int64_t nWidth = w1 * 16;
    const int64_t nHalf = w1 * 8;
    if (q == kMoveSinking || q == kMoveRising)
    {
        const int32_t delta = static_cast<int32_t>(int64_t{leaf1.ya - leaf1.yb} * p / kStepOpen);
        const int32_t dv = static_cast<int32_t>(h1 * 16 * p / kStepOpen);
        for (CPlaneQuad* pLeaf : {&leaf1, &leaf2})
        {
            if (q == kMoveSinking)
            {
                pLeaf->ya -= delta;
                pLeaf->v1 -= dv;
            }
            else
            {
                pLeaf->yb += delta;
                pLeaf->v0 += dv;
            }
        }
        return;
    }
    if (q == kMoveParting && !bLeaf2Picture)
    {
        // Two halves of one picture part from the middle.
        const int32_t m = (leaf1.start + leaf1.end) >> 1;
        const int32_t delta = static_cast<int32_t>(int64_t{m - leaf1.start} * p / kStepOpen);
        leaf1.end = m - delta;
        leaf1.u0 = static_cast<int32_t>(nHalf * p / kStepOpen);
        leaf1.u1 = static_cast<int32_t>(nHalf);
        leaf2.start = m + delta;
        leaf2.u0 = static_cast<int32_t>(nHalf);
        leaf2.u1 = static_cast<int32_t>(nWidth - nHalf * p / kStepOpen);
        return;
    }
    const int32_t du = static_cast<int32_t>(nWidth * p / kStepOpen);
    const int32_t delta = static_cast<int32_t>(int64_t{leaf1.end - leaf1.start} * p / kStepOpen);
    leaf1.end -= delta;
    leaf1.u0 = du;
    if (!bLeaf2Picture)
        return;
    if (q == kMoveSliding)
    {
        leaf2.end -= delta;
        leaf2.u0 += du;
    }
    else
    {
        leaf2.start += static_cast<int32_t>(int64_t{leaf2.end - leaf2.start} * p / kStepOpen);
        leaf2.u1 -= du;
    }
}

// The texel size of a picture, widened for the door arithmetic; false when it has no texture.
bool PictureSize(const CRenderer& r, uint16_t nPicture, uint16_t nPalette, int64_t* pWidth, int64_t* pHeight)
{
    int32_t w = 0;
    int32_t h = 0;
    const bool bTexture = GetTextureSize(r, nPicture, nPalette, &w, &h);
    *pWidth = w;
    *pHeight = h;
    return bTexture;
}

} // namespace

void CRenderer::DrawDoorway(const int32_t* pOffset, int nIndex, const CViewSprite& sprite, int x, int y)
{
    int64_t w3;
    int64_t h3t;
    if (!PictureSize(*this, sprite.m_pictures[kLayerFrame], sprite.m_palettes[kLayerFrame], &w3, &h3t))
        return;
    const int64_t d = m_nProjectionDistance;
    const int32_t e = Coordinate(kDesignUnitsPerCell * d / w3 - d);
    CDoorwayLayout layout;
    layout.w3 = w3;
    layout.h3t = h3t;
    layout.bottom = m_levels[2];
    layout.top =
        Coordinate(m_levels[2] + h3t * kDesignUnitsPerCell * m_nLevelHeight / (w3 * kDesignLevelHeight));
    // The frame stands across the passage on the viewer's side of the cell's centre line.
    if (InWallLine(*this, x, y))
    {
        layout.plane = {false, pOffset[0] < 0 ? kUnitsPerCell - e : e};
        layout.bReversed = pOffset[0] < 0;
    }
    else
    {
        layout.plane = {true, pOffset[1] < 0 ? kUnitsPerCell - e : e};
        layout.bReversed = pOffset[1] >= 0;
    }
    const CPlaneTarget target{*this, pOffset, layout.plane, LightWord(m_pView->m_pCells[nIndex].m_nLight)};

    // Without the frame nothing of the doorway shows.
    const CQuadParts frame = CutAtCeiling(layout.Frame(), m_levels[3]);
    const CPlaneLook frameLook{sprite.m_pictures[kLayerFrame], sprite.m_palettes[kLayerFrame], 0};
    CPolygonKey* pFrameKey = QueuePlaneQuad(target, frame.quads[0], frameLook, frame.classes[0]);
    if (!pFrameKey)
        return;
    pFrameKey->maxDepth -= kFrameBias;
    const int32_t k = pFrameKey->maxDepth;
    if (frame.count == 2)
    {
        if (CPolygonKey* pKey = QueuePlaneQuad(target, frame.quads[1], frameLook, frame.classes[1]))
            pKey->maxDepth = k;
    }

    auto placeLayer = [&](int nLayer, int64_t w, int64_t h)
    {
        return layout.Place(static_cast<int16_t>(sprite.m_x[nLayer]),
                            static_cast<int16_t>(sprite.m_y[nLayer]), w, h);
    };
    auto queueLayer = [&](int nLayer, int32_t nMaxDepth)
    {
        int64_t w;
        int64_t h;
        if (sprite.m_pictures[nLayer] == 0 ||
            !PictureSize(*this, sprite.m_pictures[nLayer], sprite.m_palettes[nLayer], &w, &h))
            return;
        QueueCutQuad(target, placeLayer(nLayer, w, h),
                     CPlaneLook{sprite.m_pictures[nLayer], sprite.m_palettes[nLayer], 0}, nMaxDepth);
    };

    queueLayer(kLayerBack, k + kBackBias);

    const int64_t p = sprite.m_nKind >> kStepShift;
    int64_t w1;
    int64_t h1;
    if (sprite.m_pictures[kLayerLeaf1] != 0 && p != kStepOpen &&
        PictureSize(*this, sprite.m_pictures[kLayerLeaf1], sprite.m_palettes[kLayerLeaf1], &w1, &h1))
    {
        const int q = (sprite.m_nKind >> kMoveShift) & kMoveMask;
        const bool bLeaf2Picture = sprite.m_pictures[kLayerLeaf2] != 0;
        CPlaneQuad leaf1 = placeLayer(kLayerLeaf1, w1, h1);
        CPlaneQuad leaf2 = leaf1;
        if (p != 0)
            OpenLeaves(q, p, bLeaf2Picture, w1, h1, leaf1, leaf2);
        const uint8_t nFlags = (sprite.m_nHeight & kWhiteLeaves) ? kPolygonFogWhite : 0;
        QueueCutQuad(target, leaf1,
                     CPlaneLook{sprite.m_pictures[kLayerLeaf1], sprite.m_palettes[kLayerLeaf1], nFlags},
                     k + kLeafBias);
        if (q == kMoveParting || bLeaf2Picture)
        {
            const int nLayer = bLeaf2Picture ? kLayerLeaf2 : kLayerLeaf1;
            QueueCutQuad(target, leaf2,
                         CPlaneLook{sprite.m_pictures[nLayer], sprite.m_palettes[nLayer], nFlags},
                         std::nullopt);
        }
    }

    for (int nLayer : kFrontLayers)
        queueLayer(nLayer, k + kFrontBias);
}

void CRenderer::DrawDoor(const int32_t* pOffset, int nIndex, const CViewSprite& sprite, int x, int y)
{
    int64_t w0;
    int64_t h0;
    if (!PictureSize(*this, sprite.m_pictures[kLayerOpenLeaf], sprite.m_palettes[kLayerOpenLeaf], &w0, &h0))
        return;
    const int64_t a = GetPictureAnchor(*this, sprite.m_pictures[kLayerOpenLeaf]);
    const int32_t bottom = static_cast<int32_t>(m_levels[2] - a * m_nLevelHeight / kDesignLevelHeight);
    const int32_t top = static_cast<int32_t>(m_levels[2] + (h0 - a) * m_nLevelHeight / kDesignLevelHeight);
    // The leaf, w0 texels of 336 a cell wide, centred on the edge.
    const int64_t nMargin = ((kDesignUnitsPerCell - w0) * kUnitsPerCell) >> 1;
    const int32_t g0 = Coordinate(nMargin / kDesignUnitsPerCell);
    const int32_t g1 =
        Coordinate((int64_t{kDesignUnitsPerCell} * kUnitsPerCell - nMargin) / kDesignUnitsPerCell);
    const int32_t nLight = LightWord(m_pView->m_pCells[nIndex].m_nLight);

    // Folded against the walls of the passage: north and south in a passage running east-west, else west
    // and east. The second leaf mirrors the first across the cell.
    const bool bAlongX = InWallLine(*this, x, y);
    const CPlaneLook leafLook{sprite.m_pictures[kLayerOpenLeaf], sprite.m_palettes[kLayerOpenLeaf], 0};
    for (const bool bMirrored : {false, true})
    {
        const CPlaneTarget target{*this, pOffset, {bAlongX, bMirrored ? kUnitsPerCell : 0}, nLight};
        std::pair<int32_t, int32_t> ends = bAlongX ? std::pair{g0, g1} : std::pair{g1, g0};
        if (bMirrored)
            std::swap(ends.first, ends.second);
        const CPlaneQuad leaf{ends.first, ends.second,
                              top,        bottom,
                              0,          static_cast<int32_t>(w0 * 16),
                              0,          static_cast<int32_t>(h0 * 16)};
        CPolygonKey* pLeafKey = QueuePlaneQuad(target, leaf, leafLook, kClassBase);
        if (!pLeafKey)
            continue;
        pLeafKey->maxDepth -= kOpenLeafBias;
        pLeafKey->minDepth -= kOpenLeafBias;
        const int32_t k = pLeafKey->maxDepth;

        auto along = [&](int64_t n)
        {
            const int64_t c = bAlongX ? g0 + n * kUnitsPerCell / kDesignUnitsPerCell
                                      : g1 - n * kUnitsPerCell / kDesignUnitsPerCell;
            return Coordinate(bMirrored ? kUnitsPerCell - c : c);
        };
        for (int nLayer : kLeafPictures)
        {
            int64_t w;
            int64_t h;
            if (sprite.m_pictures[nLayer] == 0 ||
                !PictureSize(*this, sprite.m_pictures[nLayer], sprite.m_palettes[nLayer], &w, &h))
                continue;
            const int64_t xo = static_cast<int16_t>(sprite.m_x[nLayer]);
            const int64_t yo = static_cast<int16_t>(sprite.m_y[nLayer]);
            const CPlaneQuad picture{along(xo),
                                     along(xo + w),
                                     Coordinate(top - yo * (top - bottom) / h0),
                                     Coordinate(top - (yo + h) * (top - bottom) / h0),
                                     0,
                                     static_cast<int32_t>(w * 16),
                                     0,
                                     static_cast<int32_t>(h * 16)};
            if (CPolygonKey* pKey = QueuePlaneQuad(
                    target, picture, CPlaneLook{sprite.m_pictures[nLayer], sprite.m_palettes[nLayer], 0},
                    kClassBase))
                pKey->maxDepth = k + kOnLeafBias;
        }
    }
}
