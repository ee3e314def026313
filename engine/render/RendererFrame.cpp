/*
 * Prepares and runs one frame: the view's settings become projection and camera values, the
 * visible cells are queued as polygons, and these are sorted, culled and sent out. RenderFrame
 * fixes the order, with projection before camera because the camera setup uses its distances, and
 * particles and overlays after the polygons. The steps hand data on through members: the two frame
 * targets, the projection values, the view triangle and the polygon keys. Heights are in world
 * units from the eye, screen positions in sixteenths of a pixel. An empty view target tells
 * RenderFrame to stop after setup.
 */
#include "engine/base/Utilities.h"
#include "engine/render/FixedPoint.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>

namespace
{

constexpr int32_t kDegree = 1 << 16; // 16.16 degrees
constexpr int32_t kPiTimes4096 = 12867;
constexpr int32_t kSkyTextureWidth = 760 * 16; // the sky repeats every 760 texels
constexpr int32_t kSkyViewTexels = 380 * 16;   // texels across the field of view
constexpr int32_t kSkyStartAngle = 330;        // degrees at texel 0 of a view facing 0 degrees

// Two copies of a 16-bit colour share one word, of which the mask keeps its chosen bits.
uint32_t SpreadColor(uint16_t c)
{
    return (c | static_cast<uint32_t>(c) << 16) & CRenderer::kSpreadWhite;
}

// Design units (336 a cell) to world units (1024 a cell).
int64_t DesignToWorld(int64_t n)
{
    // Multiplying before dividing keeps the precision: 168 design units, half a cell, give 512.
    return n * CRenderer::kUnitsPerCell / CRenderer::kDesignUnitsPerCell;
}

} // namespace

// Takes 16.16 degrees and gives 16.16 radians. The shift leaves 4 fractional bits and the factor
// brings 12 more, so 90 degrees becomes 1440 * 12867 / 180 = 102936, just under pi / 2 * 65536.
// Angle steps finer than a sixteenth of a degree are lost.
int32_t DegreesToRadians(int32_t nDegrees)
{
    return static_cast<int32_t>(static_cast<int64_t>(nDegrees >> 12) * kPiTimes4096 / 180);
}

CRenderer::CRenderer()
    : m_pVertices(new CScreenVertex[kMaxVertices]), m_pTexCoords(new CTexCoord[kMaxVertices]),
      m_pShades(new int16_t[kMaxVertices])
{
    m_nLevelHeight = static_cast<int32_t>(DesignToWorld(kDesignLevelHeight));
    m_nReferenceWidth = static_cast<int32_t>(DesignToWorld(kReferenceViewWidth));
    // Index 2 is the floor, at minus the eye height; 3 and 4 lie one and two levels above it, 1
    // and 0 below. Each height is converted from its own design value, so rounding does not build
    // up from level to level.
    for (int i = 0; i < 5; ++i)
        m_levels[i] = static_cast<int32_t>(DesignToWorld((i - 2) * kDesignLevelHeight - kDesignEyeHeight));
    m_nNearLimit = kUnitsPerCell / 2;
    m_nNearClip = m_nNearLimit - kUnitsPerCell / 16;
}

CRenderer::~CRenderer() = default;

void CRenderer::SetupProjection()
{
    // Both targets are emptied first, so that a missing view or buffer, or an unknown orientation,
    // does not leave the last frame's addresses in use.
    m_viewTarget = CFrameTarget();
    m_bufferTarget = CFrameTarget();
    if (!m_pView)
        return;
    const CViewDescriptor& view = *m_pView;

    const int32_t nHalfFov = DegreesToRadians(kFieldOfView / 2 * kDegree);
    // The distance at which the reference width just fills the field of view: half the width times
    // cosine over sine of half the angle. Dropping 3 bits from both hardly changes the ratio and
    // keeps the product smaller.
    m_nProjectionDistance = (m_nReferenceWidth / 2) * (FixedCos(nHalfFov) >> 3) / (FixedSin(nHalfFov) >> 3);
    // With this setback, a viewer at the centre of a cell and looking straight along an axis has
    // the cell's edge ahead at exactly the projection distance.
    m_nPullBack = m_nProjectionDistance - kUnitsPerCell / 2;
    // View distance and fog start count from the projection plane, not from the pulled-back eye,
    // hence the added distance.
    m_nFarDistance = static_cast<int32_t>(DesignToWorld(view.m_nViewDistance) + m_nProjectionDistance - 1);
    m_nFogStartDistance = static_cast<int32_t>(DesignToWorld(view.m_nFogStart) + m_nProjectionDistance);

    if (view.m_pFrameBuffer)
    {
        const uint32_t nOrientation = view.m_nOrientation;
        if (nOrientation > 2)
        {
            DebugHalt("renderer: unknown frame orientation");
        }
        else
        {
            // A turned frame is entered at the stored place of its upright top-left pixel.
            const int64_t nOrigin = view.UprightOriginOffset();
            const int64_t nPixels = view.StoredPixelCount();
            if (nOrientation == 0 || (nOrigin >= 0 && nOrigin < nPixels))
                m_bufferTarget.Init(view.m_pFrameBuffer + nOrigin, view.m_nPitch, nOrientation);
            // The view target is set only when the whole view rectangle lies in the buffer, as the view's
            // polygons are drawn into it unchecked.
            const int x1 = view.m_nViewX + std::max(view.m_nViewWidth, 1) - 1;
            const int y1 = view.m_nViewY + std::max(view.m_nViewHeight, 1) - 1;
            // A turned row must not run into the next stored row.
            bool bInside = m_bufferTarget.start != nullptr &&
                           (nOrientation == 0 || (view.m_nViewX >= 0 && view.m_nViewY >= 0 &&
                                                  x1 < view.m_nBufferWidth && y1 < view.m_nBufferHeight));
            for (int x : {view.m_nViewX, x1})
                for (int y : {view.m_nViewY, y1})
                {
                    // One corner outside the stored pixels is enough to leave the view target
                    // empty.
                    const int64_t n = nOrigin + m_bufferTarget.Offset(x, y);
                    bInside = bInside && n >= 0 && n < nPixels;
                }
            if (bInside)
                m_viewTarget.Init(m_bufferTarget.start + m_bufferTarget.Offset(view.m_nViewX, view.m_nViewY),
                                  view.m_nPitch, nOrientation);
        }
    }

    const int64_t nWidth = view.m_nViewWidth;
    const int64_t nHeight = view.m_nViewHeight;
    if (nWidth > 0)
    {
        // Both centres are stored negated because ProjectPoint subtracts them. The horizon's
        // offset from the middle row scales with the view's width, not its height, so that it
        // keeps step with the horizontal scale.
        m_nCentreX = static_cast<int32_t>(-(kReferenceViewWidth / 2) * nWidth * 16 / kReferenceViewWidth);
        m_nCentreY = static_cast<int32_t>(kDesignHorizon * nWidth * 16 / kReferenceViewWidth - nHeight * 8);
        m_nViewWidth16 = static_cast<int32_t>(nWidth * 16);
        m_nViewHeight16 = static_cast<int32_t>(nHeight * 16);
        // World units from the horizon down to the bottom edge of the view, measured on the
        // projection plane: half the view's height plus the horizon offset.
        const int64_t m = (((nHeight * kReferenceViewWidth * m_nLevelHeight / nWidth) >> 1) +
                           int64_t{kDesignHorizon} * m_nLevelHeight) /
                          kDesignLevelHeight;
        // Floor at depth eye height * distance / m meets the bottom edge, so this is how far the
        // first visible floor lies on the eye's side of the projection plane. With an eye height
        // of half m it is half the projection distance.
        if (m != 0)
            m_nNearFloor = static_cast<int32_t>((m + m_levels[2]) * m_nProjectionDistance / m);
        // The factors 1024 and 512 add 19 bits. ProjectPoint drops 15 after dividing by the depth,
        // and the 4 left are the sixteenths of a pixel.
        m_nProjectionScale =
            static_cast<int32_t>(int64_t{m_nProjectionDistance} * nWidth * 1024 / m_nReferenceWidth * 512);
    }
    SetupProjectionLimits();
    m_nFogSpread = SpreadColor(view.m_nFogColor);
}

// Depends on the scale, centre and far distance set by SetupProjection, and on m_bPitDepth, which
// selects the deeper level for the lowest row.
void CRenderer::SetupProjectionLimits()
{
    if (!m_pView)
        return;
    const int64_t nWidth = m_pView->m_nViewWidth;
    // The same scaling as in ProjectPoint, taken at the far distance. If that distance is not
    // positive the scale is 0 and each height lands on the horizon row.
    const int64_t s = m_nFarDistance > 0 ? m_nProjectionScale / m_nFarDistance : 0;
    auto row = [&](int32_t nHeight) { return static_cast<int32_t>((-s * nHeight >> 15) - m_nCentreY); };
    m_nHighestRow = std::max(row(m_levels[4]), 0);
    m_nHorizonRow = row(m_levels[2]);
    m_nLowestRow = std::min(row(m_bPitDepth ? m_levels[0] : m_levels[1]), m_nViewHeight16);
    if (nWidth <= 0)
        return;
    m_nSkyBandTop = static_cast<int32_t>(kSkyBandTopRow * 16 * nWidth / kReferenceViewWidth);
    m_nSkyBandBottom = static_cast<int32_t>(kSkyBandBottomRow * 16 * nWidth / kReferenceViewWidth);
    m_nSkyBandHeight = m_nHorizonRow - m_nSkyBandTop;
    const int64_t h = std::min(m_nHorizonRow, m_nSkyBandBottom) - m_nSkyBandTop;
    m_nSkyLastRow = (kSkyBandBottomRow - kSkyBandTopRow) * 16;
    // The band's bottom is tied to the last sky row, and its visible height is converted from view
    // pixels back to sky rows. A horizon above the band's bottom shortens that height, so the
    // first row comes later.
    m_nSkyFirstRow = static_cast<int32_t>(m_nSkyLastRow - h * kReferenceViewWidth / nWidth);
}

void CRenderer::SetupCamera()
{
    if (!m_pView)
        return;
    const CViewDescriptor& view = *m_pView;
    const uint32_t a = view.m_nViewAngle;
    const int32_t cx = view.m_nCameraX;
    const int32_t cy = view.m_nCameraY;

    // Exact quarter turns get classes 0 to 3 with exact axis vectors; a fraction of a degree, or
    // an angle of 360 or more, leaves class 4 and the sine path.
    m_nDirectionClass = 4;
    if ((a & 0xFFFF) == 0 && (a >> 16) % 90 == 0 && (a >> 16) < 360)
        m_nDirectionClass = (a >> 16) / 90;
    // The mask relies on a power of two and also holds for negative positions: -1 gives 1023.
    const int32_t nInCellX = (cx >> 6) & (kUnitsPerCell - 1);
    const int32_t nInCellY = (cy >> 6) & (kUnitsPerCell - 1);
    switch (m_nDirectionClass)
    {
    case 0:
        // This vector points to the viewer's right; forward is (m_nDirY, -m_nDirX), here toward
        // smaller y. The offset runs along the line of sight and tells how far the viewer stands
        // behind the cell's centre: an in-cell y of 600 gives 88.
        m_nDirX = 1024;
        m_nDirY = 0;
        m_nLateralOffset = nInCellY - 512;
        break;
    case 1:
        m_nDirX = 0;
        m_nDirY = -1024;
        m_nLateralOffset = nInCellX - 512;
        break;
    case 2:
        m_nDirX = -1024;
        m_nDirY = 0;
        m_nLateralOffset = 512 - nInCellY;
        break;
    case 3:
        m_nDirX = 0;
        m_nDirY = 1024;
        m_nLateralOffset = 512 - nInCellX;
        break;
    default:
    {
        // Sine and cosine of the angle plus 90 degrees are the cosine and minus the sine of the
        // angle itself, in line with the axis cases: 90 degrees would give (0, -1024).
        uint32_t b = a + 90 * kDegree;
        if (b >= 360u * kDegree)
            b -= 360 * kDegree;
        const int32_t r = DegreesToRadians(static_cast<int32_t>(b));
        m_nDirX = FixedSin(r) >> 6;
        m_nDirY = FixedCos(r) >> 6;
        m_nLateralOffset = 0;
        break;
    }
    }

    // The eye moves back against the line of sight, so its cell can differ from the one the viewer
    // stands in.
    CWorldPoint& camera = m_viewTriangle[0];
    camera.x = (cx >> 6) - (m_nDirY * m_nPullBack >> 10);
    camera.y = (cy >> 6) + (m_nDirX * m_nPullBack >> 10);
    m_nCameraCellX = camera.x >> 10;
    m_nCameraCellY = camera.y >> 10;

    const int64_t nFar = m_nFarDistance;
    const int64_t nFarX = camera.x + (m_nDirY * nFar >> 10);
    const int64_t nFarY = camera.y - (m_nDirX * nFar >> 10);
    // The margin widens the triangle by half its angle on each side, so that the cell walk does
    // not miss cells at the picture's edges.
    const int32_t c = DegreesToRadians((kFieldOfView + kFovMargin) / 2 * kDegree);
    const int64_t nCos = FixedCos(c) >> 3;
    const int64_t nHalf = nCos != 0 ? (FixedSin(c) >> 3) * nFar / nCos : 0;
    const int64_t nSideX = nHalf * m_nDirX >> 10;
    const int64_t nSideY = nHalf * m_nDirY >> 10;
    m_viewTriangle[1] = {static_cast<int32_t>(nFarX - nSideX), static_cast<int32_t>(nFarY - nSideY)};
    m_viewTriangle[2] = {static_cast<int32_t>(nFarX + nSideX), static_cast<int32_t>(nFarY + nSideY)};

    // Entries made under the previous camera must not be reused.
    std::fill(&m_vertexCache[0][0], &m_vertexCache[0][0] + 2 * kVertexCacheSide * kVertexCacheSide, 0);
    SetupSkyOffset();
}

void CRenderer::SetupSkyOffset()
{
    if (!m_pView)
        return;
    const int64_t nAngle = int64_t{kSkyStartAngle} * kDegree - m_pView->m_nViewAngle + m_pView->m_nSkyAngle;
    int64_t s = (nAngle >> 12) * kReferenceViewWidth / kFieldOfView;
    if (s < 0)
        s += kSkyTextureWidth;
    s %= kSkyTextureWidth;
    // An angle far outside one turn still lands inside the picture.
    if (s < 0)
        s += kSkyTextureWidth;
    int64_t e = s + kSkyViewTexels;
    m_nSkyWrap = 0;
    m_nSkySplitX = m_nViewWidth16;
    // Past the picture's end the sky needs two pieces. A start at texel 570 (9120) ends at 950
    // (15200), so the wrap is 3040: the last 190 texels reach up to the split and the first 190
    // follow it.
    if (e > kSkyTextureWidth)
    {
        m_nSkyWrap = static_cast<int32_t>(e - kSkyTextureWidth);
        e = kSkyTextureWidth;
        m_nSkySplitX = static_cast<int32_t>(m_nViewWidth16 - int64_t{m_nSkyWrap} * m_pView->m_nViewWidth /
                                                                 kReferenceViewWidth);
    }
    m_nSkyStartColumn = static_cast<int32_t>(s);
    m_nSkyEndColumn = static_cast<int32_t>(e);
}

// Turns camera y, which runs up, into screen y, which runs down. The products are 64-bit because a
// large scale over a small depth, times a position, can pass 32 bits.
void CRenderer::ProjectPoint(const CCameraVertex& in, CScreenVertex* pOut) const
{
    // Callers clip at the near distance first; a depth of 0 or less is taken as 1.
    const int64_t k = m_nProjectionScale / std::max(in.z, 1);
    pOut->x = static_cast<int32_t>((k * in.x >> 15) - m_nCentreX);
    pOut->y = static_cast<int32_t>((-k * in.y >> 15) - m_nCentreY);
    pOut->z = in.z;
}

void CRenderer::RenderFrame()
{
    SetupProjection();
    SetupCamera();
    if (!m_pView || !m_viewTarget.start)
        return;
    // Set after the target test, so a view that cannot be drawn keeps its flag as it was.
    m_pView->m_nFlags |= kViewFlagDrawn;
    m_nVertexCount = 0;
    m_nTexCoordCount = 0;
    m_nShadeCount = 0;
    m_nPolygonCount = 0;
    QueueBackground();
    WalkVisibleCells(m_viewTriangle);
    SortPolygons();
    CullHiddenPolygons();
    FlushPolygons();
    // One local copy serves both particle passes, so DrawOverlays between them cannot change which
    // of them run.
    const uint16_t nFlags = m_pView->m_nFlags;
    if (nFlags & kViewFlagWeather)
        DrawParticles(1);
    DrawOverlays();
    if ((nFlags & kViewFlagWeather) && !(nFlags & kViewFlagUnderCover))
        DrawParticles(0);
}

// A negative result puts a first. The ranks give the class order 0, 6, 1, 2, 5, then 3 and 4
// together; within a rank the greater far depth goes first, then the greater near depth, so that
// nearer polygons cover farther ones.
int ComparePolygonKeys(const void* a, const void* b)
{
    const CPolygonKey& ka = *static_cast<const CPolygonKey*>(a);
    const CPolygonKey& kb = *static_cast<const CPolygonKey*>(b);
    // Classes above 6 have no rank and would index past the table, so they tie with any other key.
    if (ka.sortClass > 6 || kb.sortClass > 6)
        return 0;
    if (ka.sortClass != kb.sortClass)
    {
        // Drawing rank of each class; 3 and 4 share one and are mixed by depth.
        static constexpr int kRank[7] = {0, 2, 3, 5, 5, 4, 1};
        const int nRankA = kRank[ka.sortClass];
        const int nRankB = kRank[kb.sortClass];
        if (nRankA != nRankB)
            return nRankA < nRankB ? -1 : 1;
        if (ka.minDepth == kb.minDepth)
        {
            // A class-3 polygon at one depth (a billboard) goes after the class-4 one, any other before.
            const CPolygonKey& three = ka.sortClass == 3 ? ka : kb;
            const bool bThreeFirst = three.minDepth != three.maxDepth;
            // Class 3 at depths 500 to 500 goes after class 4 at 500 to 700; class 3 at 500 to 600
            // goes before it, although its far depth is smaller.
            return (ka.sortClass == 3) == bThreeFirst ? -1 : 1;
        }
    }
    else if (ka.sortClass == 0)
    {
        return 0;
    }
    if (ka.maxDepth != kb.maxDepth)
        return ka.maxDepth > kb.maxDepth ? -1 : 1;
    if (ka.minDepth != kb.minDepth)
        return ka.minDepth > kb.minDepth ? -1 : 1;
    return 0;
}

void CRenderer::SortPolygons()
{
    // The clamp keeps the sort within m_keys whatever the count says.
    QuickSort(m_keys, std::clamp(m_nPolygonCount, 0, kMaxPolygons), sizeof(CPolygonKey), ComparePolygonKeys);
}
