/*
 * Decides which queued polygons are drawn by tracking, per screen column, which wall already
 * covers it. CullHiddenPolygons resets two column arrays and the occluder store, then walks the
 * keys from last to first: walls enter the store and claim columns, other polygons are tested
 * against the claims. An array entry of -1 is an open column, otherwise it is an index into
 * m_occluders. The keys must already be sorted so that whatever hides a polygon comes later in the
 * list. The result is the kPolygonDrawn flag.
 */
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>
#include <cstdint>

namespace
{

constexpr int kKindWall = 7;
constexpr int kKindWallOverlay = 9;

// The first pixel whose centre lies at or after a 28.4 value.
int32_t ToPixel(int32_t n)
{
    // Pixel 0 has its centre at 8 sixteenths, so 8 gives 0 and 9 gives 1. Start and end round
    // alike, which makes spans half-open: x1 is one past the last column.
    return static_cast<int32_t>((int64_t{n} + 7) >> 4);
}

bool IsWall(const CPolygonRecord& polygon)
{
    return polygon.kind == kKindWall || polygon.kind == kKindWallOverlay;
}

} // namespace

// Reduces a wall to its left and right edges and the heights there. Vertices (160,80), (480,96),
// (480,320), (160,336) give columns 10 to 29, tops 5 and 6, bottoms 21 and 20. Without vertices x0
// stays beyond x1 and the callers visit no column.
void CRenderer::GetOccluderBounds(COccluder* pOut, const CPolygonRecord& polygon) const
{
    COccluder r{1000000, -1, 1000000, 1000000, -1, -1};
    const CScreenVertex* p = m_pVertices.get() + polygon.firstVertex;
    for (int i = 0; i < polygon.count && polygon.firstVertex + i < kMaxVertices; ++i)
    {
        const int32_t x = p[i].x;
        const int32_t y = p[i].y;
        if (x < r.x0)
        {
            r.x0 = x;
            r.topLeft = r.bottomLeft = y;
        }
        else if (x == r.x0)
        {
            r.topLeft = std::min(r.topLeft, y);
            r.bottomLeft = std::max(r.bottomLeft, y);
        }
        if (x > r.x1)
        {
            r.x1 = x;
            r.topRight = r.bottomRight = y;
        }
        else if (x == r.x1)
        {
            r.topRight = std::min(r.topRight, y);
            r.bottomRight = std::max(r.bottomRight, y);
        }
    }
    *pOut = {ToPixel(r.x0),       ToPixel(r.x1),         ToPixel(r.topLeft),
             ToPixel(r.topRight), ToPixel(r.bottomLeft), ToPixel(r.bottomRight)};
}

void CRenderer::GetPolygonBox(CPolygonBox* pOut, const CPolygonRecord& polygon) const
{
    CPolygonBox b{1000000, 1000000, -1000000, -1000000};
    const CScreenVertex* p = m_pVertices.get() + polygon.firstVertex;
    for (int i = 0; i < polygon.count && polygon.firstVertex + i < kMaxVertices; ++i)
    {
        b.x0 = std::min(b.x0, p[i].x);
        b.y0 = std::min(b.y0, p[i].y);
        b.x1 = std::max(b.x1, p[i].x);
        b.y1 = std::max(b.y1, p[i].y);
    }
    *pOut = {ToPixel(b.x0), ToPixel(b.y0), ToPixel(b.x1), ToPixel(b.y1)};
}

// Compares against the rows the occluder covers over its full width: tops 5 and 6 with bottoms 21
// and 20 give the band 6 to 20, and the slanted rest counts as uncovered. Columns are not
// compared; that is left to the caller.
bool CRenderer::OccluderLeavesVisible(const COccluder& occluder, const COccluder& trapezoid)
{
    const int32_t nBandTop = std::max(occluder.topLeft, occluder.topRight);
    const int32_t nBandBottom = std::min(occluder.bottomLeft, occluder.bottomRight);
    return nBandTop > std::min(trapezoid.topLeft, trapezoid.topRight) ||
           nBandBottom < std::max(trapezoid.bottomLeft, trapezoid.bottomRight);
}

bool CRenderer::OccluderLeavesBoxVisible(const COccluder& occluder, const CPolygonBox& box)
{
    const int32_t nBandTop = std::max(occluder.topLeft, occluder.topRight);
    const int32_t nBandBottom = std::min(occluder.bottomLeft, occluder.bottomRight);
    return nBandTop > box.y0 || nBandBottom < box.y1;
}

// Needs exact pixel equality, so the outlines join without a gap and one taller trapezoid can
// stand for both.
bool CRenderer::OccluderStacksOn(const COccluder& upper, const COccluder& lower)
{
    return upper.x0 == lower.x0 && upper.x1 == lower.x1 && upper.bottomLeft == lower.topLeft &&
           upper.bottomRight == lower.topRight;
}

namespace
{

// The columns of the view that the arrays cover.
int32_t ColumnLimit(const CRenderer& r)
{
    return r.m_pView ? std::clamp(r.m_pView->m_nViewWidth, 0, CRenderer::kOcclusionColumns) : 0;
}

// True when some of the columns x0..x1 - 1 lie in a view wider than the arrays, past their end: nothing
// is known to cover them.
bool ReachesPastArrays(const CRenderer& r, int32_t x0, int32_t x1)
{
    const int32_t nLimit = ColumnLimit(r);
    return x0 < x1 && x1 > nLimit && r.m_pView && nLimit < r.m_pView->m_nViewWidth;
}

} // namespace

// Decides the flag afresh, taking runs of equal entries. An open column or an occluder that leaves
// rows free marks the polygon drawn; one occluder spanning the whole box overrides that and ends
// the test. If several occluders hide the box together, or no column is in view, the flag stays
// clear.
void CRenderer::TestOccluded(const int16_t* pArray, CPolygonRecord& polygon) const
{
    CPolygonBox box;
    GetPolygonBox(&box, polygon);
    polygon.flags &= ~kPolygonDrawn;
    const int32_t nEnd = std::min(box.x1, ColumnLimit(*this));
    if (ReachesPastArrays(*this, box.x0, box.x1))
        polygon.flags |= kPolygonDrawn;
    int32_t c = std::max(box.x0, 0);
    while (c < nEnd)
    {
        const int16_t n = pArray[c];
        int32_t e = c + 1;
        while (e < nEnd && pArray[e] == n)
            ++e;
        if (n < 0)
        {
            polygon.flags |= kPolygonDrawn;
        }
        else
        {
            const COccluder& o = m_occluders[n];
            if (OccluderLeavesBoxVisible(o, box))
            {
                polygon.flags |= kPolygonDrawn;
            }
            else if (o.x0 <= box.x0 && o.x1 >= box.x1)
            {
                polygon.flags &= ~kPolygonDrawn;
                return;
            }
        }
        c = e;
    }
}

// Enters the wall if it shows in an open column, or above or below the occluder of a covered one.
// Covered columns keep their earlier occluder. The flag is set here but not cleared, so a hidden
// wall keeps the one it came with.
void CRenderer::AddWallOccluder(CPolygonRecord& polygon)
{
    COccluder r;
    GetOccluderBounds(&r, polygon);
    const int32_t nEnd = std::min(r.x1, ColumnLimit(*this));
    bool bAdded = false;
    int16_t nIndex = -1;
    auto take = [&]
    {
        bAdded = true;
        // A full store draws the wall without entering it, so it hides nothing behind it.
        if (m_nOccluderCount < kMaxOccluders)
        {
            nIndex = static_cast<int16_t>(m_nOccluderCount++);
            m_occluders[nIndex] = r;
        }
    };
    int32_t c = std::max(r.x0, 0);
    while (c < nEnd)
    {
        const int16_t n = m_lowerOcclusion[c];
        int32_t e = c + 1;
        while (e < nEnd && m_lowerOcclusion[e] == n)
            ++e;
        if (n < 0)
        {
            if (!bAdded)
                take();
            // With a full store nIndex is still -1, so the columns stay open.
            std::fill(m_lowerOcclusion + c, m_lowerOcclusion + e, nIndex);
        }
        else if (!bAdded && OccluderLeavesVisible(m_occluders[n], r))
        {
            take();
        }
        c = e;
    }
    if (bAdded || ReachesPastArrays(*this, r.x0, r.x1))
        polygon.flags |= kPolygonDrawn;
}

// Works like AddWallOccluder on the upper array, but first tries to merge with the lower wall it
// stands on. The merged occluder also hides what spans the joint: rows 20 to 100 on top of 100 to
// 180 become one band that covers a box from 30 to 150.
bool CRenderer::AddUpperWallOccluder(CPolygonRecord& polygon)
{
    COccluder r;
    GetOccluderBounds(&r, polygon);
    const int32_t nEnd = std::min(r.x1, ColumnLimit(*this));
    bool bRecorded = false;
    bool bMerged = false;
    int16_t nIndex = -1;
    int16_t nNewRecord = -1;
    // Stacks the wall onto the lower occluder when it stands exactly on it.
    auto stack = [&](int16_t nLower)
    {
        if (bMerged || nLower < 0 || !OccluderStacksOn(r, m_occluders[nLower]))
            return false;
        bMerged = bRecorded = true;
        m_occluders[nLower].topLeft = r.topLeft;
        m_occluders[nLower].topRight = r.topRight;
        nIndex = nLower;
        return true;
    };
    auto choose = [&](int16_t nLower)
    {
        if (stack(nLower))
            return;
        bRecorded = true;
        // A full store draws the wall without entering it.
        if (m_nOccluderCount < kMaxOccluders)
        {
            nIndex = nNewRecord = static_cast<int16_t>(m_nOccluderCount++);
            m_occluders[nIndex] = r;
        }
    };
    int32_t c = std::max(r.x0, 0);
    while (c < nEnd)
    {
        const int16_t n = m_upperOcclusion[c];
        int32_t e = c + 1;
        while (e < nEnd && m_upperOcclusion[e] == n)
            ++e;
        if (n < 0)
        {
            if (!stack(m_lowerOcclusion[c]) && !bRecorded)
                choose(-1);
            for (int32_t j = c; j < e; ++j)
            {
                const int16_t nLower = m_lowerOcclusion[j];
                // The lower wall can change within an open run, so each change is another chance
                // to stack; a hit switches nIndex for the columns that follow.
                if (j > c && nLower >= 0 && nLower != m_lowerOcclusion[j - 1])
                    stack(nLower);
                m_upperOcclusion[j] = nIndex;
            }
        }
        else if (!bRecorded && OccluderLeavesVisible(m_occluders[n], r))
        {
            choose(m_lowerOcclusion[c]);
        }
        c = e;
    }
    // A merge found late leaves earlier columns on the separate record, so they move to the merged
    // one here.
    if (bMerged && nNewRecord >= 0)
    {
        for (int32_t j = std::max(r.x0, 0); j < nEnd; ++j)
        {
            if (m_upperOcclusion[j] == nNewRecord)
                m_upperOcclusion[j] = nIndex;
        }
    }
    if (bRecorded || ReachesPastArrays(*this, r.x0, r.x1))
        polygon.flags |= kPolygonDrawn;
    return bMerged;
}

void CRenderer::CullHiddenPolygons()
{
    m_nOccluderCount = 0;
    std::fill(std::begin(m_lowerOcclusion), std::end(m_lowerOcclusion), int16_t{-1});
    std::fill(std::begin(m_upperOcclusion), std::end(m_upperOcclusion), int16_t{-1});
    const int nCount = std::clamp(m_nPolygonCount, 0, kMaxPolygons);
    for (int i = nCount - 1; i >= 0; --i)
    {
        const CPolygonKey& key = m_keys[i];
        if (key.polygon >= nCount)
            continue;
        CPolygonRecord& p = m_polygons[key.polygon];
        switch (key.sortClass)
        {
        case 3:
        case 4:
            if (IsWall(p))
                AddWallOccluder(p);
            else
                TestOccluded(m_lowerOcclusion, p);
            break;
        case 5:
            if (IsWall(p))
            {
                // A merged wall is now part of the lower occluder and, with level edges, would be
                // found hidden by itself, so the lower test runs only without a merge.
                if (!AddUpperWallOccluder(p) && (p.flags & kPolygonDrawn))
                    TestOccluded(m_lowerOcclusion, p);
            }
            else
            {
                TestOccluded(m_upperOcclusion, p);
                // TestOccluded clears the flag and decides anew, so testing a polygon already
                // found hidden could bring it back. Either array alone is enough to hide it.
                if (p.flags & kPolygonDrawn)
                    TestOccluded(m_lowerOcclusion, p);
            }
            break;
        case 0:
        case 6:
            TestOccluded(m_upperOcclusion, p);
            if (p.flags & kPolygonDrawn)
                TestOccluded(m_lowerOcclusion, p);
            break;
        case 1:
        case 2:
            TestOccluded(m_lowerOcclusion, p);
            break;
        // Other classes keep the flag they came with.
        default:
            break;
        }
    }
}
