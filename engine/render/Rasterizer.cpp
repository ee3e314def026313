/*
 * Fills convex polygons row by row with a flat colour or an affinely mapped picture.
 * InitEdgeWalkers finds where the two sides begin and end, and the walkers then carry the span
 * ends down the edges with exact integer steppers. The line loop in RasterizeRows tells a family
 * object when a side enters a new edge or moves one line on, so its texture coordinates stay in
 * step with the outline, and then asks it to draw the span. FlatFamily and PictureFamily are the
 * two such objects, wrapped by the public functions at the end.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <climits>

void CEdgeStepper::Init(int32_t a, int32_t b, int32_t p0, int32_t p1)
{
    // Lines are one pixel (16) apart, and the first lies at the first pixel centre at or after p0.
    InitOnLines(a, b, p0, p1, FirstPixelCentre(p0) - static_cast<int64_t>(p0), 16, false);
}

void CEdgeStepper::InitOnLines(int32_t a, int32_t b, int32_t p0, int32_t p1, int64_t pre, int32_t nLine,
                               bool bZeroRises)
{
    const int64_t nSpan = static_cast<int64_t>(p1) - p0;
    // Callers set up only edges of positive extent; an empty one holds its start value.
    if (nSpan <= 0 || nSpan > INT32_MAX)
    {
        *this = CEdgeStepper();
        value = a;
        dir = 1;
        // A span of 1 keeps Step idle: step and errStep are 0, so err stays below span. With a
        // span of 0 the test err >= span would hold and move the value by dir on every line.
        span = 1;
        rising = bZeroRises || b > a;
        return;
    }
    span = static_cast<int32_t>(nSpan);
    int64_t d = static_cast<int64_t>(b) - a;
    // Wrapped to 32 bits the way the stepper's own arithmetic does.
    value = static_cast<int32_t>(a + pre * d / nSpan);
    // From 0 to 10 over p 0 to 48, the first line is at 8: value 1 with err 32, step 3 with
    // errStep 16. The next Step gives 4 and err 48, which carries to 5 and err 0, the exact value
    // at 24.
    step = static_cast<int32_t>(d * nLine / nSpan);
    if (d > 0 || (d == 0 && bZeroRises))
    {
        dir = 1;
        rising = 1;
    }
    else
    {
        dir = -1;
        rising = 0;
        // Value and step needed the signed difference; the error terms use its size, so err stays
        // in 0..span - 1 and dir alone carries the sign. Division truncates toward zero, which
        // keeps a falling value on the start's side too.
        d = -d;
    }
    err = static_cast<int32_t>(pre * d % nSpan);
    errStep = static_cast<int32_t>(d * nLine % nSpan);
}

// Moves to the edge that contains nLine, passing over edges too short to reach a line. The stepper
// is then set for the first pixel centre at or after the new edge's start. That centre is nLine
// itself, because the walk tests every line and so changes edge on the first one that reaches it.
void CEdgeWalker::Advance(int32_t nLine, int nDirection, bool bStopAtLast)
{
    // Ends at the latest on the vertex of largest primary coordinate, which every visited line lies before.
    while (nLine >= vertices[next].Coord(primary) && !(bStopAtLast && cur == last))
    {
        cur = next;
        // Adding count keeps the index from going negative: with 5 vertices, stepping back from 0
        // gives 4.
        next = (cur + nDirection + count) % count;
    }
    const int nSecondary = 1 - primary;
    position.Init(vertices[cur].Coord(nSecondary), vertices[next].Coord(nSecondary),
                  vertices[cur].Coord(primary), vertices[next].Coord(primary));
}

int32_t CEdgeWalker::ToPixel(int nAdjust)
{
    // Gives the first pixel whose centre is at or after the position: 8 gives pixel 0 and 9 gives
    // pixel 1. An adjustment of 1 thus moves a position on a centre to the next pixel.
    pixel = static_cast<int32_t>((static_cast<int64_t>(position.value) + nAdjust + 7) >> 4);
    return pixel;
}

// A stepped position on a pixel centre belongs to the span that starts there; the error term tells on
// which side of the centre the true edge lies.
int32_t CEdgeWalker::RowStartPixel()
{
    // A rising value is rounded down, so a remainder means the true edge lies just past this
    // centre and the pixel is outside the span. RowEndPixel moves on in the same case, so two
    // polygons sharing an edge neither overlap nor leave a gap.
    const bool bOnCentre = (position.value & 15) == 8;
    return ToPixel(bOnCentre && position.err != 0 && position.rising ? 1 : 0);
}

int32_t CEdgeWalker::RowEndPixel()
{
    int nAdjust = 0;
    if ((position.value & 15) == 8 && position.err != 0)
        nAdjust = position.rising ? 1 : -1;
    return ToPixel(nAdjust);
}

int32_t CEdgeWalker::ColumnStartPixel()
{
    // Unlike in row mode, a rising edge exactly on a centre also moves to the next pixel, with or
    // without a remainder. ColumnEndPixel does the same, which keeps shared edges matched.
    return ToPixel((position.value & 15) == 8 && position.rising ? 1 : 0);
}

int32_t CEdgeWalker::ColumnEndPixel()
{
    int nAdjust = 0;
    if ((position.value & 15) == 8)
    {
        if (position.rising)
            nAdjust = 1;
        else if (position.err != 0)
            nAdjust = -1;
    }
    return ToPixel(nAdjust);
}

// On a tie along the primary axis the start side takes the smaller secondary coordinate and the
// end side the larger. A flat top edge is thereby skipped: the start side begins at its left
// corner and the end side at its right.
void InitEdgeWalkers(CEdgeWalker* pStart, CEdgeWalker* pEnd, int nPrimary, int nSecondary, int nCount,
                     const CScreenVertex* pVertices)
{
    for (CEdgeWalker* w : {pStart, pEnd})
    {
        *w = CEdgeWalker();
        w->count = nCount;
        w->vertices = pVertices;
        w->primary = nPrimary;
    }
    auto p = [&](int i) { return pVertices[i].Coord(nPrimary); };
    auto s = [&](int i) { return pVertices[i].Coord(nSecondary); };
    for (int i = 1; i < nCount; ++i)
    {
        if (p(i) < p(pStart->first) || (p(i) == p(pStart->first) && s(i) < s(pStart->first)))
            pStart->first = i;
        if (p(i) < p(pEnd->first) || (p(i) == p(pEnd->first) && s(i) > s(pEnd->first)))
            pEnd->first = i;
        if (p(i) > p(pStart->last) || (p(i) == p(pStart->last) && s(i) < s(pStart->last)))
            pStart->last = i;
        if (p(i) > p(pEnd->last) || (p(i) == p(pEnd->last) && s(i) > s(pEnd->last)))
            pEnd->last = i;
    }
    pStart->cur = pStart->first;
    // With next on the first vertex, the first line already counts as reaching it, so both sides
    // go through Advance and set up their edge before any Step. Advance also gives the end side
    // its cur.
    pStart->next = pStart->first;
    pEnd->next = pEnd->first;
}

namespace
{

constexpr uint16_t kColorKey = 0xFFFF;

// Keeps a row's pixel ends inside the clip; false when nothing of the row is left.
bool ClipRow(const CPixelClip* pClip, int32_t nRow, int32_t* pStart, int32_t* pEnd)
{
    if (pClip)
    {
        if (nRow < pClip->y0 || nRow >= pClip->y1)
            return false;
        *pStart = std::max(*pStart, pClip->x0);
        *pEnd = std::min(*pEnd, pClip->x1);
    }
    return *pStart < *pEnd;
}

class FlatFamily
{
public:
    FlatFamily(const CFrameTarget* pTarget, uint16_t nColor) : m_pTarget(pTarget), m_nColor(nColor) {}

    void StartEdge(const CEdgeWalker&) {}
    void EndEdge(const CEdgeWalker&) {}
    void StepStart() {}
    void StepEnd() {}
    bool Line(int32_t nLine, const CEdgeWalker& start, const CEdgeWalker& end)
    {
        // An empty line must still return true, because false would end the whole polygon and
        // later lines may have pixels.
        if (start.pixel >= end.pixel)
            return true;
        uint16_t* p;
        uint16_t* pEnd;
        m_pTarget->RowSpan(nLine >> 4, start.pixel, end.pixel, &p, &pEnd);
        // Compared for inequality, so the loop works whichever way stepRight runs through memory.
        for (; p != pEnd; p += m_pTarget->stepRight)
            *p = m_nColor;
        return true;
    }

private:
    const CFrameTarget* m_pTarget;
    uint16_t m_nColor;
};

// Texture coordinates stepped linearly along both sides; u and v both vary along a row.
class PictureFamily
{
public:
    PictureFamily(const CFrameTarget* pTarget, const CPixelClip* pClip, const CTextureDesc& texture,
                  const CTexCoord* pTexCoords)
        : m_pTarget(pTarget), m_pClip(pClip), m_texture(texture), m_pTexCoords(pTexCoords)
    {
        // VQ pictures hold whole blocks only: an odd last column or row has none.
        const bool bVq = texture.type != kTexturePalettized;
        // The stride counts blocks for VQ and texels otherwise. The limits have 12 fraction bits:
        // a VQ picture 5 texels wide has a stride of 2 and a largest u of 16383, which falls in
        // texel 3.
        m_nStride = bVq ? texture.width >> 1 : texture.width;
        m_nMaxU = static_cast<int64_t>(bVq ? texture.width & ~1 : texture.width) * 4096 - 1;
        m_nMaxV = static_cast<int64_t>(bVq ? texture.height & ~1 : texture.height) * 4096 - 1;
    }

    // Must hold before Line is used: a picture without a usable texel has a limit of -1, and
    // clamping to 0..-1 is undefined.
    bool Drawable() const
    {
        return m_texture.type <= kTextureVq16 && m_texture.pixels && m_texture.palette && m_nMaxU >= 0 &&
               m_nMaxV >= 0;
    }

    void StartEdge(const CEdgeWalker& w) { SetUp(w, &m_startU, &m_startV); }
    void EndEdge(const CEdgeWalker& w) { SetUp(w, &m_endU, &m_endV); }
    void StepStart()
    {
        m_startU.Step();
        m_startV.Step();
    }
    void StepEnd()
    {
        m_endU.Step();
        m_endV.Step();
    }

    bool Line(int32_t nLine, const CEdgeWalker& start, const CEdgeWalker& end)
    {
        int32_t nFirst = start.pixel;
        int32_t nEnd = end.pixel;
        const int32_t nRow = nLine >> 4;
        if (!ClipRow(m_pClip, nRow, &nFirst, &nEnd))
            return true;
        const int64_t xS = start.position.value;
        const int64_t xE = end.position.value;
        int64_t gu = 0;
        int64_t gv = 0;
        // Equal ends would divide by zero, so such a row keeps zero gradients.
        if (xE != xS)
        {
            // Texels per pixel with 12 fraction bits. For 10 pixels (160) and 20 texels (320), gu
            // is 8192, or 2 texels.
            gu = ((static_cast<int64_t>(m_endU.value) - m_startU.value) << 12) / (xE - xS);
            gv = ((static_cast<int64_t>(m_endV.value) - m_startV.value) << 12) / (xE - xS);
        }
        // Sampling starts at the centre of the first pixel left after clipping, measured from the
        // unclipped edge, so a clip does not shift the picture. In the example above, pixel 0 is 8
        // from the edge and starts at u = 4096, texel 1.
        const int64_t nToCentre = static_cast<int64_t>(nFirst) * 16 + 8 - xS;
        int64_t u = (static_cast<int64_t>(m_startU.value) << 8) + ((nToCentre * gu) >> 4);
        int64_t v = (static_cast<int64_t>(m_startV.value) << 8) + ((nToCentre * gv) >> 4);
        uint16_t* p;
        uint16_t* pEnd;
        m_pTarget->RowSpan(nRow, nFirst, nEnd, &p, &pEnd);
        for (; p != pEnd; p += m_pTarget->stepRight, u += gu, v += gv)
        {
            // Rounding can carry a coordinate a fraction past the picture's edge.
            const int64_t tu = std::clamp<int64_t>(u, 0, m_nMaxU);
            const int64_t tv = std::clamp<int64_t>(v, 0, m_nMaxV);
            uint16_t c;
            if (m_texture.type == kTexturePalettized)
            {
                const uint8_t* pTexels = static_cast<const uint8_t*>(m_texture.pixels);
                c = m_texture.palette[pTexels[(tv >> 12) * m_nStride + (tu >> 12)]];
            }
            else
            {
                // A shift of 13 drops the fraction and halves the texel, giving the 2 x 2 block;
                // the lowest texel bits then pick one of its four colours. Texel (5, 2) lies in
                // block (2, 1) and uses entry 1, top-right.
                const int64_t nBlock = (tv >> 13) * m_nStride + (tu >> 13);
                const uint32_t nIndex = m_texture.type == kTextureVq8
                                            ? static_cast<const uint8_t*>(m_texture.pixels)[nBlock]
                                            : static_cast<const uint16_t*>(m_texture.pixels)[nBlock];
                if (nIndex == 0)
                    continue;
                c = m_texture.palette[nIndex * 4 + ((tv >> 12) & 1) * 2 + ((tu >> 12) & 1)];
            }
            if (c != kColorKey)
                *p = c;
        }
        return true;
    }

private:
    // Uses the same end points along the primary axis as the walker's position, so both steppers
    // refer to the same line. The walker must already be on its new edge.
    void SetUp(const CEdgeWalker& w, CEdgeStepper* pU, CEdgeStepper* pV)
    {
        const int32_t p0 = w.vertices[w.cur].Coord(w.primary);
        const int32_t p1 = w.vertices[w.next].Coord(w.primary);
        pU->Init(m_pTexCoords[w.cur].u, m_pTexCoords[w.next].u, p0, p1);
        pV->Init(m_pTexCoords[w.cur].v, m_pTexCoords[w.next].v, p0, p1);
    }

    const CFrameTarget* m_pTarget;
    const CPixelClip* m_pClip;
    CTextureDesc m_texture;
    const CTexCoord* m_pTexCoords;
    int32_t m_nStride = 0;
    int64_t m_nMaxU = -1;
    int64_t m_nMaxV = -1;
    CEdgeStepper m_startU;
    CEdgeStepper m_startV;
    CEdgeStepper m_endU;
    CEdgeStepper m_endV;
};

// Texture coordinates are indexed like the vertices, so pTexCoords must hold nCount entries. A
// null pClip leaves the spans unclipped.
void DrawPicturePolygon(const CFrameTarget* pTarget, const CPixelClip* pClip, int nCount,
                        const CScreenVertex* pVertices, const CTextureDesc* pTexture,
                        const CTexCoord* pTexCoords)
{
    if (!pTarget || !pTarget->start || !pTexture || !pTexCoords)
        return;
    PictureFamily family(pTarget, pClip, *pTexture, pTexCoords);
    if (family.Drawable())
        RasterizeRows(nCount, pVertices, family);
}

} // namespace

void DrawPolyFlat(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices, uint16_t nColor)
{
    if (!pTarget || !pTarget->start)
        return;
    FlatFamily family(pTarget, nColor);
    RasterizeRows(nCount, pVertices, family);
}

void DrawPolyPicture(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                     const CTextureDesc* pTexture, const CTexCoord* pTexCoords)
{
    DrawPicturePolygon(pTarget, nullptr, nCount, pVertices, pTexture, pTexCoords);
}

void DrawPolyPictureClipped(const CFrameTarget* pTarget, const CPixelClip& clip, int nCount,
                            const CScreenVertex* pVertices, const CTextureDesc* pTexture,
                            const CTexCoord* pTexCoords)
{
    DrawPicturePolygon(pTarget, &clip, nCount, pVertices, pTexture, pTexCoords);
}
