#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>
#include <cstdint>

namespace
{

// One vertex on its way through a pipeline: position (camera space, then 28.4 screen x, y and depth z),
// texture coordinates and shade factor.
struct ClipVertex
{
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t u;
    int32_t v;
    int32_t s;
};

enum class Plane
{
    Near,
    Far,
    Left,
    Right,
    Top,
    Bottom
};

// How the attributes follow the screen edges.
enum class Interpolation
{
    Perspective,
    Linear
};

// Signed distance inside the plane: positive inside, 0 on it.
int64_t Inside(Plane plane, const ClipVertex& p, int32_t nLimit)
{
    switch (plane)
    {
    case Plane::Near:
        return int64_t{p.z} - nLimit;
    case Plane::Far:
        return int64_t{nLimit} - p.z;
    case Plane::Left:
        return p.x;
    case Plane::Right:
        return int64_t{nLimit} - p.x;
    case Plane::Top:
        return p.y;
    case Plane::Bottom:
        return int64_t{nLimit} - p.y;
    }
    return 0;
}

int32_t Narrow(int64_t n)
{
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// Where the edge from the inside vertex to the outside one crosses the near or far plane, interpolated
// linearly from the outside vertex.
ClipVertex CrossDepth(const ClipVertex& in, const ClipVertex& out, int32_t nPlane)
{
    const int64_t nNum = int64_t{nPlane} - out.z;
    const int64_t nDen = int64_t{in.z} - out.z;
    auto lerp = [&](int32_t o, int32_t i) { return Narrow(o + nNum * (int64_t{i} - o) / nDen); };
    return {lerp(out.x, in.x), lerp(out.y, in.y), nPlane,
            lerp(out.u, in.u), lerp(out.v, in.v), lerp(out.s, in.s)};
}

// Where the edge crosses a screen edge. The fraction t = nNum / nDen is measured from a: the outside vertex
// for the left and top edges, the inside one for the right and bottom edges.
ClipVertex CrossScreen(Plane plane, const ClipVertex& a, const ClipVertex& b, int32_t nEdge,
                       Interpolation interpolation)
{
    const bool bAcross = plane == Plane::Left || plane == Plane::Right;
    const int64_t ac = bAcross ? a.x : a.y;
    const int64_t bc = bAcross ? b.x : b.y;
    const int64_t nNum = nEdge - ac;
    const int64_t nDen = bc - ac;
    const int64_t za = a.z;
    const int64_t zb = b.z;
    int64_t nDepthDen = zb + nNum * (za - zb) / nDen;
    if (nDepthDen <= 0)
        nDepthDen = 1;

    ClipVertex r;
    const int64_t ao = bAcross ? a.y : a.x;
    const int64_t bo = bAcross ? b.y : b.x;
    const int32_t nOther = Narrow(ao + nNum * (bo - ao) / nDen);
    r.x = bAcross ? nEdge : nOther;
    r.y = bAcross ? nOther : nEdge;
    r.z = Narrow(za * zb / nDepthDen);
    auto attribute = [&](int32_t va, int32_t vb)
    {
        if (interpolation == Interpolation::Linear)
            return Narrow(va + nNum * (int64_t{vb} - va) / nDen);
        // The middle product drops its 9 low bits before the multiplication (32-bit headroom); that
        // rounding is part of the result.
        const int64_t nCross = (int64_t{vb} * za - int64_t{va} * zb) >> 9;
        const int64_t nMiddle = nCross * (nNum >> 1) / nDen * 1024;
        return Narrow((int64_t{va} * zb + nMiddle) / nDepthDen);
    };
    r.u = attribute(a.u, b.u);
    r.v = attribute(a.v, b.v);
    r.s = attribute(a.s, b.s);
    return r;
}

// One Sutherland-Hodgman pass. A vertex on the plane is kept as it is and never crossed from.
int ClipAgainst(Plane plane, int32_t nLimit, Interpolation interpolation, const ClipVertex* pIn, int nCount,
                ClipVertex* pOut)
{
    constexpr int kCapacity = CRenderer::kClipCapacity;
    int n = 0;
    auto put = [&](const ClipVertex& p)
    {
        if (n < kCapacity)
            pOut[n++] = p;
    };
    for (int i = 0; i < nCount; ++i)
    {
        const ClipVertex& a = pIn[i];
        const ClipVertex& b = pIn[i + 1 < nCount ? i + 1 : 0];
        const int64_t da = Inside(plane, a, nLimit);
        const int64_t db = Inside(plane, b, nLimit);
        if (da == 0)
        {
            put(a);
            continue;
        }
        if (da > 0)
            put(a);
        if ((da > 0) == (db > 0) || db == 0)
            continue;
        const ClipVertex& in = da > 0 ? a : b;
        const ClipVertex& out = da > 0 ? b : a;
        switch (plane)
        {
        case Plane::Near:
        case Plane::Far:
            put(CrossDepth(in, out, nLimit));
            break;
        case Plane::Left:
        case Plane::Top:
            put(CrossScreen(plane, out, in, 0, interpolation));
            break;
        case Plane::Right:
        case Plane::Bottom:
            put(CrossScreen(plane, in, out, nLimit, interpolation));
            break;
        }
    }
    return n;
}

// The four screen edges, left, right, top, bottom; the result is in a.
int ClipScreenEdges(const CRenderer& r, Interpolation interpolation, ClipVertex* a, ClipVertex* b, int n)
{
    n = ClipAgainst(Plane::Left, 0, interpolation, a, n, b);
    if (n <= 2)
        return n;
    n = ClipAgainst(Plane::Right, r.m_nViewWidth16, interpolation, b, n, a);
    if (n <= 2)
        return n;
    n = ClipAgainst(Plane::Top, 0, interpolation, a, n, b);
    if (n <= 2)
        return n;
    return ClipAgainst(Plane::Bottom, r.m_nViewHeight16, interpolation, b, n, a);
}

// The whole camera-space pipeline: near, far, projection and the screen edges.
int RunCameraPipeline(CRenderer& r, int nCount, Interpolation interpolation)
{
    r.m_nClipInputCount = nCount;
    r.m_nClipCameraCount = 0;
    if (nCount < 3 || nCount > CRenderer::kClipCapacity)
        return 0;
    ClipVertex a[CRenderer::kClipCapacity];
    ClipVertex b[CRenderer::kClipCapacity];
    for (int i = 0; i < nCount; ++i)
        a[i] = {r.m_clipIn[i].x,    r.m_clipIn[i].y,    r.m_clipIn[i].z,
                r.m_clipInTex[i].u, r.m_clipInTex[i].v, r.m_clipInShade[i]};
    int n = ClipAgainst(Plane::Near, r.m_nNearClip, interpolation, a, nCount, b);
    if (n <= 2)
        return n;
    n = ClipAgainst(Plane::Far, r.m_nFarDistance, interpolation, b, n, a);
    if (n <= 2)
        return n;
    r.m_nClipCameraCount = n;
    for (int i = 0; i < n; ++i)
    {
        CScreenVertex p;
        r.ProjectPoint({a[i].x, a[i].y, a[i].z}, &p);
        a[i].x = p.x;
        a[i].y = p.y;
        a[i].z = p.z;
    }
    n = ClipScreenEdges(r, interpolation, a, b, n);
    if (n <= 2)
        return n;
    for (int i = 0; i < n; ++i)
    {
        r.m_clipOut[i] = {a[i].x, a[i].y, a[i].z};
        r.m_clipOutTex[i] = {a[i].u, a[i].v};
        r.m_clipOutShade[i] = a[i].s;
    }
    return n;
}

} // namespace

int CRenderer::ClipFlatPolygon(int nCount)
{
    return RunCameraPipeline(*this, nCount, Interpolation::Perspective);
}

int CRenderer::ClipTexturedPolygon(int nCount)
{
    return RunCameraPipeline(*this, nCount, Interpolation::Perspective);
}

int CRenderer::ClipTexturedPolygonAffine(int nCount)
{
    return RunCameraPipeline(*this, nCount, Interpolation::Linear);
}

int CRenderer::ClipShadedPolygon(int nCount)
{
    return RunCameraPipeline(*this, nCount, Interpolation::Perspective);
}

int CRenderer::ClipScreenPolygon(int nCount)
{
    m_nClipInputCount = -1;
    m_nClipCameraCount = 0;
    if (nCount < 3 || nCount > kClipCapacity)
        return 0;
    ClipVertex a[kClipCapacity];
    ClipVertex b[kClipCapacity];
    for (int i = 0; i < nCount; ++i)
        a[i] = {m_clipOut[i].x,    m_clipOut[i].y,    m_clipOut[i].z,
                m_clipOutTex[i].u, m_clipOutTex[i].v, m_clipOutShade[i]};
    const int n = ClipScreenEdges(*this, Interpolation::Linear, a, b, nCount);
    if (n <= 2)
        return n;
    for (int i = 0; i < n; ++i)
    {
        m_clipOut[i] = {a[i].x, a[i].y, a[i].z};
        m_clipOutTex[i] = {a[i].u, a[i].v};
        m_clipOutShade[i] = a[i].s;
    }
    return n;
}

int CRenderer::IsFrontFacing() const
{
    const CScreenVertex* p = m_clipOut;
    const int64_t n = (int64_t{p[1].x} - p[0].x) * (int64_t{p[2].y} - p[1].y) -
                      (int64_t{p[1].y} - p[0].y) * (int64_t{p[2].x} - p[1].x);
    return n >= 0 ? 1 : 0;
}

int32_t CRenderer::SpriteScale(int32_t nSize, int32_t nDepth) const
{
    if (nDepth <= 0 || !m_pView)
        return 0;
    const int64_t n = (int64_t{nSize} * 1024 + int64_t{m_nProjectionDistance} * 1024) / nDepth *
                      m_pView->m_nViewWidth / kReferenceViewWidth;
    return Narrow(n);
}
