#pragma once
#include "engine/render/FrameTarget.h"

#include <cstdint>

// A polygon corner on the screen: x and y in 28.4 (the centre of pixel k lies at 16k + 8) relative to the
// target's origin, z the depth in world units (always positive).
struct CScreenVertex
{
    int32_t x;
    int32_t y;
    int32_t z;

    // 0 x, 1 y.
    int32_t Coord(int nAxis) const { return nAxis == 0 ? x : y; }
};

// Texture coordinates of a corner, 28.4 texels.
struct CTexCoord
{
    int32_t u;
    int32_t v;
};

// Texture storage types.
constexpr uint8_t kTexturePalettized = 0;
constexpr uint8_t kTextureVq8 = 1;  // one byte per 2 x 2 block
constexpr uint8_t kTextureVq16 = 2; // one 16-bit index per 2 x 2 block

// One texture layer. The codebook of a VQ texture holds four colours a codeword: top-left, top-right,
// bottom-left, bottom-right.
struct CTextureDesc
{
    uint8_t type = kTexturePalettized;
    int16_t width = 0;
    int16_t height = 0;
    const void* pixels = nullptr;      // texels or block indexes
    const uint16_t* palette = nullptr; // RGB565 palette or codebook
};

// A one-bit layer mask: bit x AND 31 of word x >> 5 of a row is pixel x.
struct CMaskDesc
{
    int16_t width = 0;
    int16_t height = 0;
    const uint32_t* bits = nullptr;
};

// Steps a quantity exactly along a line-by-line walk: the value on every line is the true value rounded
// toward the start value's side, err / span the fraction left over.
struct CEdgeStepper
{
    // The quantity goes from a at p0 to b at p1 (p0 < p1, 28.4 on the walking axis); value is set for the
    // first pixel centre at or after p0.
    void Init(int32_t a, int32_t b, int32_t p0, int32_t p1);
    // The same on the cell grid, lines at multiples of 1024 world units.
    void InitCellGrid(int32_t a, int32_t b, int32_t p0, int32_t p1);
    void Step()
    {
        value += step;
        err += errStep;
        if (err >= span)
        {
            value += dir;
            err -= span;
        }
    }

    int32_t value = 0;
    int32_t dir = 0; // +1 or -1
    int32_t step = 0;
    int32_t errStep = 0;
    int32_t span = 0; // extent of the edge along the walking axis
    int32_t err = 0;  // 0 <= err < span
    uint8_t rising = 0;

private:
    // The set-up on lines nLine apart, the first one pre after p0. An unchanging quantity counts as rising
    // when bZeroRises, else as falling; an edge without extent holds a, rising when bZeroRises or b > a.
    void InitOnLines(int32_t a, int32_t b, int32_t p0, int32_t p1, int64_t pre, int32_t nLine,
                     bool bZeroRises);
};

// One side of a convex polygon walked line by line: the current edge runs from vertex cur to vertex next,
// and the position stepper carries the secondary coordinate along it.
struct CEdgeWalker
{
    bool ReachesNext(int32_t nLine) const { return nLine >= vertices[next].Coord(primary); }

    // Row mode: the start side walks toward lower indexes and stops at its last vertex, the end side
    // toward higher indexes.
    void AdvanceBackward(int32_t nLine) { Advance(nLine, -1, true); }
    void AdvanceForward(int32_t nLine) { Advance(nLine, 1, false); }
    // Column mode: the other way round.
    void AdvanceForwardToLast(int32_t nLine) { Advance(nLine, 1, true); }
    void AdvanceBackwardOpen(int32_t nLine) { Advance(nLine, -1, false); }
    void Step() { position.Step(); }

    // The first pixel of a span (start side) or the pixel after its last (end side); also kept in pixel.
    int32_t RowStartPixel();
    int32_t RowEndPixel();
    int32_t ColumnStartPixel();
    int32_t ColumnEndPixel();

    int32_t count = 0;
    const CScreenVertex* vertices = nullptr;
    int32_t first = 0;
    int32_t last = 0;
    int32_t cur = 0;
    int32_t next = 0;
    CEdgeStepper position; // secondary coordinate along the current edge
    int32_t pixel = 0;
    int32_t primary = 1; // axis stepped line by line: 1 in row mode, 0 in column mode

private:
    void Advance(int32_t nLine, int nDirection, bool bStopAtLast);
    int32_t ToPixel(int nAdjust);
};

// Finds both walkers' first and last vertices (the extremes along the primary axis, ties broken by the
// secondary one). Row mode passes primary 1 and secondary 0, column mode 0 and 1.
void InitEdgeWalkers(CEdgeWalker* pStart, CEdgeWalker* pEnd, int nPrimary, int nSecondary, int nCount,
                     const CScreenVertex* pVertices);

// The first pixel centre (28.4) at or after a 28.4 position.
inline int32_t FirstPixelCentre(int32_t p)
{
    return static_cast<int32_t>(((static_cast<int64_t>(p) + 7) & ~int64_t{15}) + 8);
}

// The line loop shared by every rasterizer. The family supplies the attributes of each side:
//   void StartEdge(const CEdgeWalker&), void EndEdge(const CEdgeWalker&): set up on a new edge;
//   void StepStart(), void StepEnd(): one line further along the current edges;
//   bool Line(int32_t line, const CEdgeWalker& start, const CEdgeWalker& end): draws the line whose
//     pixel ends the walkers hold; false ends the polygon.
// Vertices listed clockwise on the screen draw; the other order yields only empty lines.
template <class TFamily> void RasterizeRows(int nCount, const CScreenVertex* pVertices, TFamily& family)
{
    if (nCount < 3 || !pVertices)
        return;
    CEdgeWalker start;
    CEdgeWalker end;
    InitEdgeWalkers(&start, &end, 1, 0, nCount, pVertices);
    const int32_t nLast = pVertices[start.last].y;
    for (int64_t nLine = FirstPixelCentre(pVertices[start.first].y); nLine < nLast; nLine += 16)
    {
        const int32_t line = static_cast<int32_t>(nLine);
        if (start.ReachesNext(line))
        {
            start.AdvanceBackward(line);
            family.StartEdge(start);
        }
        else
        {
            start.Step();
            family.StepStart();
        }
        if (end.ReachesNext(line))
        {
            end.AdvanceForward(line);
            family.EndEdge(end);
        }
        else
        {
            end.Step();
            family.StepEnd();
        }
        start.RowStartPixel();
        end.RowEndPixel();
        if (!family.Line(line, start, end))
            return;
    }
}

// The same walk across the columns: a line is a screen column.
template <class TFamily> void RasterizeColumns(int nCount, const CScreenVertex* pVertices, TFamily& family)
{
    if (nCount < 3 || !pVertices)
        return;
    CEdgeWalker start;
    CEdgeWalker end;
    InitEdgeWalkers(&start, &end, 0, 1, nCount, pVertices);
    const int32_t nLast = pVertices[start.last].x;
    for (int64_t nLine = FirstPixelCentre(pVertices[start.first].x); nLine < nLast; nLine += 16)
    {
        const int32_t line = static_cast<int32_t>(nLine);
        if (start.ReachesNext(line))
        {
            start.AdvanceForwardToLast(line);
            family.StartEdge(start);
        }
        else
        {
            start.Step();
            family.StepStart();
        }
        if (end.ReachesNext(line))
        {
            end.AdvanceBackwardOpen(line);
            family.EndEdge(end);
        }
        else
        {
            end.Step();
            family.StepEnd();
        }
        start.ColumnStartPixel();
        end.ColumnEndPixel();
        if (!family.Line(line, start, end))
            return;
    }
}

// A rectangle of whole pixels, x0..x1 - 1 by y0..y1 - 1, that a rasterizer keeps its spans inside.
struct CPixelClip
{
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// Fills the polygon with one RGB565 colour, in rows.
void DrawPolyFlat(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices, uint16_t nColor);

// A picture mapped affinely onto the polygon, in rows; colour 0xFFFF and, for VQ textures, block index 0
// are transparent. Texture types other than 0..2 draw nothing.
void DrawPolyPicture(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                     const CTextureDesc* pTexture, const CTexCoord* pTexCoords);
// The same with every span kept inside the clip rectangle; what lies inside is drawn as without it.
void DrawPolyPictureClipped(const CFrameTarget* pTarget, const CPixelClip& clip, int nCount,
                            const CScreenVertex* pVertices, const CTextureDesc* pTexture,
                            const CTexCoord* pTexCoords);
