/*
 * Checks the polygon rasterizer at three depths: the edge stepping arithmetic, which pixels a
 * polygon covers, and the textured drawing built on that coverage. Each drawing test renders into
 * a small guarded buffer that starts at zero and compares exact pixels, so a zero count tells how
 * much was left untouched. Coverage goes through CountingFamily: RasterizeRows or RasterizeColumns
 * hands it pairs of edge walkers line by line, and it adds 1 to each pixel of the span between
 * them. Coordinates are in sixteenths of a pixel, and the rule under test is half-open: a centre
 * on a start or top edge is drawn, one on an end or bottom edge is not.
 */
#include "engine/render/Rasterizer.h"
#include "tests/render/GuardedPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// A w x h buffer of RGB565 pixels between guard areas, with an orientation-0 target over it.
class Buffer : public GuardedPixels
{
public:
    // The base is built first, so Pixels() can already be handed to the target here. Tests of
    // turned targets call target.Init again with another origin.
    Buffer(int w, int h) : GuardedPixels(w, h, 1024) { target.Init(Pixels(), w, 0); }

    // Looks at the width * height pixels only, not at the guards: an untouched 16 x 10 buffer
    // gives Count(0) == 160.
    int Count(uint16_t nColor)
    {
        return static_cast<int>(std::count(Pixels(), Pixels() + width * height, nColor));
    }

    CFrameTarget target;
};

// Adds 1 to every pixel that a span covers, in rows or columns: overlaps and gaps show as counts.
class CountingFamily
{
public:
    // Keeps a reference, so the buffer must outlive the family.
    CountingFamily(Buffer& buffer, bool bColumns) : m_buffer(buffer), m_bColumns(bColumns) {}

    void StartEdge(const CEdgeWalker&) {}
    void EndEdge(const CEdgeWalker&) {}
    void StepStart() {}
    void StepEnd() {}
    // nLine is the line's position in sixteenths, so nLine >> 4 is the row or column number: 24 >>
    // 4 is 1. The span runs from start.pixel up to, but not including, end.pixel.
    bool Line(int32_t nLine, const CEdgeWalker& start, const CEdgeWalker& end)
    {
        uint16_t* p;
        uint16_t* pEnd;
        // Empty and reversed spans must leave here: the loop below stops only when p equals pEnd,
        // and from a start beyond the end it would run through memory.
        if (start.pixel >= end.pixel)
            return true;
        if (m_bColumns)
            m_buffer.target.ColumnSpan(nLine >> 4, start.pixel, end.pixel, &p, &pEnd);
        else
            m_buffer.target.RowSpan(nLine >> 4, start.pixel, end.pixel, &p, &pEnd);
        // Neighbours along a column are stepDown apart and along a row stepRight apart. Comparing
        // with != instead of < lets the same loop serve negative steps.
        const int nStep = m_bColumns ? m_buffer.target.stepDown : m_buffer.target.stepRight;
        for (; p != pEnd; p += nStep)
            ++*p;
        return true;
    }

private:
    Buffer& m_buffer;
    bool m_bColumns;
};

// Rasterizes one polygon on top of what the buffer already holds. The buffer is not cleared, so
// several calls add up and a pixel drawn by two polygons reads 2.
void Count(Buffer& buffer, bool bColumns, std::initializer_list<CScreenVertex> vertices)
{
    const std::vector<CScreenVertex> v(vertices);
    CountingFamily family(buffer, bColumns);
    if (bColumns)
        RasterizeColumns(static_cast<int>(v.size()), v.data(), family);
    else
        RasterizeRows(static_cast<int>(v.size()), v.data(), family);
}

// Pixel n has its centre at 16 * n + 8. The third value is the same for each vertex, so it cannot
// influence a result.
CScreenVertex V(int32_t x, int32_t y)
{
    return CScreenVertex{x, y, 1};
}

// Whether the centre of pixel (px, py) lies strictly inside the convex clockwise polygon.
bool CentreInside(const std::vector<CScreenVertex>& poly, int px, int py)
{
    // The centre in sixteenths: pixel 3 gives 56.
    const int64_t cx = px * 16 + 8;
    const int64_t cy = py * 16 + 8;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const CScreenVertex& a = poly[i];
        const CScreenVertex& b = poly[(i + 1) % poly.size()];
        // With y pointing down, the cross product is positive on the inner side of a clockwise
        // edge. For the edge (8, 8) to (200, 8) and the centre (56, 24) it is 192 * 16 - 0 * 48 =
        // 3072.
        const int64_t cross = (int64_t{b.x} - a.x) * (cy - a.y) - (int64_t{b.y} - a.y) * (cx - a.x);
        // Zero means that the centre lies on the edge. Such a pixel may belong to either
        // neighbour, so it does not count as inside.
        if (cross <= 0)
            return false;
    }
    return true;
}

} // namespace

// A stepper moves from value a at position p0 to b at p1, 16 units per Step, and keeps a whole
// value and a remainder over the span. For 0 to 100 over 8 to 200 the span is 192, and one step
// gives 1600 / 192: value 8, err 64. In the falling case 100 to 0 the value is rounded up instead:
// 92 with err 64, since 92 * 192 - 64 = 17600.
TEST(EdgeStepper, EveryLineHoldsTheTrueValueRoundedTowardTheStartSide)
{
    struct Case
    {
        int32_t a, b, p0, p1;
    };
    for (const Case& c :
         {Case{0, 100, 8, 200}, Case{100, 0, 8, 200}, Case{-37, 411, 3, 519}, Case{5000, -2000, -40, 77},
          Case{7, 7, 9, 100}, Case{0, 1, 0, 1000}, Case{1000, 999, 24, 1000}, Case{-5, -300, -200, -8}})
    {
        CEdgeStepper s;
        s.Init(c.a, c.b, c.p0, c.p1);
        const int64_t d = int64_t{c.b} - c.a;
        const int64_t span = int64_t{c.p1} - c.p0;
        ASSERT_EQ(s.span, span);
        // A level edge such as 7 to 7 counts as not rising.
        EXPECT_EQ(s.rising, d > 0 ? 1 : 0) << c.a << ".." << c.b;
        // The first centre at or after p0, less than a pixel away: p0 = 9 gives 24, while p0 = 8
        // is itself a centre.
        int64_t line = FirstPixelCentre(c.p0);
        EXPECT_GE(line, c.p0);
        EXPECT_LT(line - 16, c.p0);
        // p1 is exclusive. In the case ending at 1000, which is the centre of pixel 62, that last
        // centre is not visited.
        for (; line < c.p1; line += 16, s.Step())
        {
            // value + err / span (rising) or value - err / span (falling) is the true value exactly.
            const int64_t exact = int64_t{c.a} * span + (line - c.p0) * d;
            // Both sides are multiplied by the span, so the comparison needs no division and
            // tolerates no rounding.
            const int64_t held = int64_t{s.value} * span + (s.rising ? s.err : -int64_t{s.err});
            ASSERT_EQ(held, exact) << c.a << ".." << c.b << " line " << line;
            // The equality above would also hold for a value that is off by one with a larger err.
            // Keeping err in 0..span - 1 leaves just one valid pair.
            ASSERT_GE(s.err, 0);
            ASSERT_LT(s.err, s.span);
        }
    }
}

TEST(EdgeWalkers, HorizontalTopEdgeStartsTheSidesAtItsTwoEnds)
{
    // Top edge from (40, 24) to (120, 24), listed clockwise from the bottom vertex.
    const CScreenVertex tri[3] = {V(60, 200), V(40, 24), V(120, 24)};
    CEdgeWalker start;
    CEdgeWalker end;
    // Vertex 1 is a top vertex and vertex 0 the bottom one. The start side must run 1 to 0 and the
    // end side 2 to 0, so the level edge from 1 to 2 belongs to neither.
    InitEdgeWalkers(&start, &end, 1, 0, 3, tri);
    EXPECT_EQ(start.first, 1);
    EXPECT_EQ(end.first, 2);
    EXPECT_EQ(start.last, 0);
    EXPECT_EQ(end.last, 0);

    // The first line drawn is the first pixel centre at or below y = 24: row 1 (centre 24).
    Buffer buffer(12, 16);
    DrawPolyFlat(&buffer.target, 3, tri, 0x1234);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(buffer.At(x, 0), 0) << x;
    EXPECT_EQ(buffer.At(3, 1), 0x1234);
    EXPECT_EQ(buffer.At(6, 1), 0x1234);
    EXPECT_EQ(buffer.At(2, 1), 0x1234); // centre 40 lies on the start edge: drawn
    EXPECT_EQ(buffer.At(7, 1), 0);      // centre 120 lies on the end edge: left to the next span
    EXPECT_EQ(buffer.At(1, 1), 0);
}

// A row is drawn when its centre lies in top..bottom, bottom excluded. From 40 to 104, row 2
// (centre 40) is in and row 6 (centre 104) is out. One unit lower, 41 to 105, loses row 2 and
// gains row 6. One unit higher, 39 to 103, draws the same rows as the first case.
TEST(Rasterizer, PixelCentresOnTheTopAndBottomVertex)
{
    struct Case
    {
        int32_t top;
        int32_t bottom;
        int firstRow; // rows firstRow..lastRow - 1 are drawn
        int lastRow;
    };
    for (const Case& c : {Case{16 * 2 + 8, 16 * 6 + 8, 2, 6}, Case{16 * 2 + 9, 16 * 6 + 9, 3, 7},
                          Case{16 * 2 + 7, 16 * 6 + 7, 2, 6}})
    {
        Buffer buffer(10, 10);
        const CScreenVertex quad[4] = {V(8, c.top), V(16 * 8, c.top), V(16 * 8, c.bottom), V(8, c.bottom)};
        DrawPolyFlat(&buffer.target, 4, quad, 0x00FF);
        for (int y = 0; y < 10; ++y)
        {
            const bool bDrawn = y >= c.firstRow && y < c.lastRow;
            // Column 3 has its centre at 56, well between the sides at 8 and 128, so only the row
            // rule decides here.
            EXPECT_EQ(buffer.At(3, y), bDrawn ? 0x00FF : 0) << "top " << c.top << " row " << y;
        }
    }
}

// The shared edge at 88 is exactly the centre of column 5. It ends the left quad's span and starts
// the right one's, so column 5 must take the right quad's colour and column 4 the left's.
TEST(Rasterizer, VerticalEdgeOnAPixelCentreBelongsToTheSpanStartingThere)
{
    Buffer buffer(12, 6);
    const int32_t shared = 16 * 5 + 8;
    const CScreenVertex left[4] = {V(16, 16), V(shared, 16), V(shared, 80), V(16, 80)};
    const CScreenVertex right[4] = {V(shared, 16), V(170, 16), V(170, 80), V(shared, 80)};
    DrawPolyFlat(&buffer.target, 4, left, 0x1111);
    DrawPolyFlat(&buffer.target, 4, right, 0x2222);
    for (int y = 1; y < 5; ++y)
    {
        EXPECT_EQ(buffer.At(4, y), 0x1111);
        EXPECT_EQ(buffer.At(5, y), 0x2222) << y;
        EXPECT_EQ(buffer.At(6, y), 0x2222);
    }
}

// Each outline edge forms a clockwise triangle with the hub, because the outline is clockwise and
// the hub lies inside it. Neighbouring triangles share the edge to the hub, so a wrong rule there
// shows as a 2 (overlap) or as a 0 inside the outline (gap).
TEST(Rasterizer, PolygonsSharingEdgesCoverEveryPixelOnceInBothModes)
{
    // Quads cut along a diagonal, and a fan of triangles around an inner point: shared edges of every
    // slope, some through pixel centres exactly.
    struct Case
    {
        std::vector<CScreenVertex> outline; // clockwise
        CScreenVertex hub;                  // each outline edge with the hub forms one triangle
    };
    // In the first case x = 8, 104 and 200 are the centres of columns 0, 6 and 12, and y = 8, 72
    // and 136 those of rows 0, 4 and 8. The hub and both diagonals therefore run exactly through
    // pixel centres.
    const std::vector<Case> cases = {
        {{V(8, 8), V(200, 8), V(200, 136), V(8, 136)}, V(104, 72)},
        {{V(13, 3), V(251, 40), V(230, 151), V(2, 120)}, V(120, 77)},
        {{V(40, 0), V(245, 88), V(120, 155), V(0, 60)}, V(88, 88)},
        {{V(24, 24), V(232, 24), V(136, 152)}, V(130, 60)},
        {{V(8, 40), V(72, 8), V(184, 24), V(248, 104), V(152, 152), V(24, 136)}, V(127, 81)},
    };
    for (bool bColumns : {false, true})
    {
        for (size_t n = 0; n < cases.size(); ++n)
        {
            const Case& c = cases[n];
            // One buffer for each case and mode, shared by all triangles of the fan so that their
            // counts add up.
            Buffer buffer(16, 10);
            const size_t k = c.outline.size();
            for (size_t i = 0; i < k; ++i)
                Count(buffer, bColumns, {c.outline[i], c.outline[(i + 1) % k], c.hub});
            // The whole outline once, for the pixels on its border.
            Buffer whole(16, 10);
            CountingFamily family(whole, bColumns);
            if (bColumns)
                RasterizeColumns(static_cast<int>(k), c.outline.data(), family);
            else
                RasterizeRows(static_cast<int>(k), c.outline.data(), family);
            for (int y = 0; y < 10; ++y)
            {
                for (int x = 0; x < 16; ++x)
                {
                    ASSERT_LE(buffer.At(x, y), 1)
                        << "case " << n << (bColumns ? " columns " : " rows ") << x << "," << y;
                    // A centre strictly inside must be covered. One on the border may be covered
                    // or not, as long as the comparison with the whole outline agrees.
                    if (CentreInside(c.outline, x, y))
                    {
                        ASSERT_EQ(buffer.At(x, y), 1)
                            << "case " << n << (bColumns ? " columns " : " rows ") << x << "," << y;
                    }
                    // Cutting the polygon up must not change its outer border: the fan and the
                    // single polygon have to cover the same pixels.
                    ASSERT_EQ(whole.At(x, y), buffer.At(x, y))
                        << "case " << n << (bColumns ? " columns " : " rows ") << x << "," << y;
                }
            }
            EXPECT_TRUE(buffer.GuardsIntact());
        }
    }
}

TEST(Rasterizer, CounterClockwiseAndThinPolygonsDrawNothing)
{
    struct Case
    {
        const char* what;
        std::vector<CScreenVertex> poly;
    };
    // The thin shapes reach from 26 to 38 and so miss the centres at 24 and 40. In one mode they
    // yield lines with empty spans, in the other no line at all, so both paths are exercised.
    const std::vector<Case> cases = {
        {"counter-clockwise triangle", {V(8, 8), V(60, 150), V(200, 20)}},
        {"counter-clockwise quad", {V(8, 8), V(8, 136), V(200, 136), V(200, 8)}},
        {"between two column centres", {V(26, 8), V(38, 8), V(38, 136), V(26, 136)}},
        {"between two row centres", {V(8, 26), V(200, 26), V(200, 38), V(8, 38)}},
        {"a point", {V(40, 40), V(40, 40), V(40, 40)}},
        {"two vertices", {V(8, 8), V(200, 136)}},
    };
    for (const Case& c : cases)
    {
        for (bool bColumns : {false, true})
        {
            Buffer buffer(16, 10);
            CountingFamily family(buffer, bColumns);
            if (bColumns)
                RasterizeColumns(static_cast<int>(c.poly.size()), c.poly.data(), family);
            else
                RasterizeRows(static_cast<int>(c.poly.size()), c.poly.data(), family);
            // 160 is the whole 16 x 10 buffer: not one pixel was counted.
            EXPECT_EQ(buffer.Count(0), 160) << c.what << (bColumns ? " columns" : " rows");
        }
        Buffer flat(16, 10);
        DrawPolyFlat(&flat.target, static_cast<int>(c.poly.size()), c.poly.data(), 0xFFFF);
        EXPECT_EQ(flat.Count(0), 160) << c.what;
    }
}

TEST(Rasterizer, TurnedTargetsDrawTheSamePictureTurned)
{
    const int w = 13;
    const int h = 9;
    const CScreenVertex poly[5] = {V(20, 5), V(190, 30), V(170, 140), V(60, 120), V(3, 70)};
    Buffer plain(w, h);
    DrawPolyFlat(&plain.target, 5, poly, 0x7777);
    // Keeps the comparison below from passing on empty pictures.
    ASSERT_GT(plain.Count(0x7777), 40);

    // Orientation 1: logical (x, y) lies at buffer row w - 1 - x, column y; orientation 2 at row x,
    // column h - 1 - y. Both buffers are h pixels wide.
    Buffer one(h, w);
    // The origin is the start of the last buffer row, here 9 * 12 = 108. Going right moves up one
    // buffer row and going down moves one pixel right: logical (2, 3) is 108 - 2 * 9 + 3 = 93,
    // which is row 10, column 3.
    one.target.Init(one.Pixels() + h * (w - 1), h, 1);
    DrawPolyFlat(&one.target, 5, poly, 0x7777);
    Buffer two(h, w);
    // The origin is the end of the first row, 8. Logical (2, 3) is 8 + 2 * 9 - 3 = 23, which is
    // row 2, column 5.
    two.target.Init(two.Pixels() + (h - 1), h, 2);
    DrawPolyFlat(&two.target, 5, poly, 0x7777);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            EXPECT_EQ(one.At(y, w - 1 - x), plain.At(x, y)) << x << "," << y;
            EXPECT_EQ(two.At(h - 1 - y, x), plain.At(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(one.GuardsIntact());
    EXPECT_TRUE(two.GuardsIntact());
}

namespace
{

// Draws a texture onto the axis-aligned rectangle (x, y, w, h) one texel per pixel.
void DrawUpright(Buffer& buffer, const CTextureDesc& texture, int x, int y)
{
    const int32_t x0 = x * 16;
    const int32_t y0 = y * 16;
    const int32_t x1 = (x + texture.width) * 16;
    const int32_t y1 = (y + texture.height) * 16;
    const CScreenVertex quad[4] = {V(x0, y0), V(x1, y0), V(x1, y1), V(x0, y1)};
    // Texture coordinates are in sixteenths of a texel, so they advance by 16 per pixel, and each
    // pixel centre falls on the centre of a texel, away from rounding limits.
    const int32_t u = texture.width * 16;
    const int32_t v = texture.height * 16;
    const CTexCoord tex[4] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
    DrawPolyPicture(&buffer.target, 4, quad, &texture, tex);
}

} // namespace

TEST(PolyPicture, TexelsKeysAndStorageTypes)
{
    // Palettized 3 x 2: index 0 is drawn, colour 0xFFFF is not.
    const uint8_t texels[6] = {0, 1, 2, 3, 4, 1};
    const uint16_t palette[5] = {0x0100, 0xFFFF, 0x0300, 0x0400, 0x0500};
    CTextureDesc pal;
    pal.type = kTexturePalettized;
    pal.width = 3;
    pal.height = 2;
    pal.pixels = texels;
    pal.palette = palette;

    // VQ 4 x 2: block 0 is left out whatever its codeword holds; white inside a block is left out.
    const uint16_t codebook[8] = {0x0001, 0x0002, 0x0003, 0x0004, 0x1000, 0xFFFF, 0x3000, 0x4000};
    // A codeword is four colours: top left, top right, bottom left, bottom right. Block 1 uses
    // entries 4 to 7, so its top right texel is the white one.
    const uint8_t blocks8[2] = {0, 1};
    const uint16_t blocks16[2] = {0, 1};
    CTextureDesc vq8;
    vq8.type = kTextureVq8;
    vq8.width = 4;
    vq8.height = 2;
    vq8.pixels = blocks8;
    vq8.palette = codebook;
    CTextureDesc vq16 = vq8;
    vq16.type = kTextureVq16;
    vq16.pixels = blocks16;

    Buffer buffer(10, 8);
    // This colour occurs in neither the palette nor the codebook, so a pixel that was left out
    // cannot be mistaken for a drawn one.
    std::fill(buffer.Pixels(), buffer.Pixels() + 80, uint16_t{0x0808});
    DrawUpright(buffer, pal, 1, 1);
    DrawUpright(buffer, vq8, 1, 4);
    DrawUpright(buffer, vq16, 6, 4);
    const uint16_t wantPal[2][3] = {{0x0100, 0x0808, 0x0300}, {0x0400, 0x0500, 0x0808}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(buffer.At(1 + x, 1 + y), wantPal[y][x]) << x << "," << y;
    const uint16_t wantVq[2][4] = {{0x0808, 0x0808, 0x1000, 0x0808}, {0x0808, 0x0808, 0x3000, 0x4000}};
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(buffer.At(1 + x, 4 + y), wantVq[y][x]) << "VQ8 " << x << "," << y;
            EXPECT_EQ(buffer.At(6 + x, 4 + y), wantVq[y][x]) << "VQ16 " << x << "," << y;
        }
    }
    // Pixels just outside the palettized picture, which covers columns 1 to 3 and rows 1 to 2,
    // keep the background.
    EXPECT_EQ(buffer.At(0, 0), 0x0808);
    EXPECT_EQ(buffer.At(4, 1), 0x0808);

    // Another storage type, or no pixels, draws nothing.
    CTextureDesc odd = pal;
    odd.type = 3;
    Buffer untouched(10, 8);
    DrawUpright(untouched, odd, 1, 1);
    odd = pal;
    odd.pixels = nullptr;
    DrawUpright(untouched, odd, 1, 1);
    EXPECT_EQ(untouched.Count(0), 80);
}

TEST(PolyPicture, ClippedSpansDrawWhatLiesInsideAsUnclipped)
{
    std::vector<uint8_t> texels(20 * 20);
    std::vector<uint16_t> palette(256);
    for (int i = 0; i < 400; ++i)
        texels[i] = static_cast<uint8_t>(i % 251);
    // Texels reach only 250, so entry 254, which works out as 0xFFFF and would be left out, is not
    // used. The entries in use are all different and none is 0, so a shifted sample or a hole
    // shows.
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<uint16_t>(0x0101 * (i + 1));
    CTextureDesc texture;
    texture.width = 20;
    texture.height = 20;
    texture.pixels = texels.data();
    texture.palette = palette.data();
    // A slanted quad, drawn whole and again kept inside a clip rectangle.
    const CScreenVertex quad[4] = {V(40, 10), V(300, 60), V(250, 290), V(10, 230)};
    // 319 is one unit short of 20 * 16, so the last sample stays in texel 319 >> 4 = 19.
    const CTexCoord tex[4] = {{0, 0}, {319, 0}, {319, 319}, {0, 319}};
    Buffer whole(24, 24);
    DrawPolyPicture(&whole.target, 4, quad, &texture, tex);
    Buffer clipped(24, 24);
    // The rectangle is half-open: columns 5 to 11 and rows 4 to 14, 77 pixels.
    DrawPolyPictureClipped(&clipped.target, CPixelClip{5, 4, 12, 15}, 4, quad, &texture, tex);
    for (int y = 0; y < 24; ++y)
    {
        for (int x = 0; x < 24; ++x)
        {
            const bool bInside = x >= 5 && x < 12 && y >= 4 && y < 15;
            // Inside the rectangle the colours must be identical: a span cut at the left has to
            // enter the texture further along, not restart at its beginning.
            ASSERT_EQ(clipped.At(x, y), bInside ? whole.At(x, y) : 0) << x << "," << y;
        }
    }
    EXPECT_GT(clipped.Count(0), 0);
    // Fewer than 516 zeros of 576 means that more than 60 of the 77 pixels were drawn, so the test
    // does not pass on an empty picture.
    EXPECT_LT(clipped.Count(0), 24 * 24 - 60);
}

// With a single pixel there is no second sample to take a gradient from, so the result depends on
// dividing by the true edge distance of 12 units.
TEST(PolyPicture, OnePixelSpanTakesItsGradientFromTheEdgeDistance)
{
    // u runs over 16 texels between x = 50 and x = 62; the one pixel centre between them, 56, lies half way.
    uint8_t texels[16];
    uint16_t palette[16];
    for (int i = 0; i < 16; ++i)
    {
        texels[i] = static_cast<uint8_t>(i);
        palette[i] = static_cast<uint16_t>(0x0100 + i);
    }
    CTextureDesc texture;
    texture.width = 16;
    texture.height = 1;
    texture.pixels = texels;
    texture.palette = palette;
    // From y = 8 to 24 only row 0 is covered: the centre of row 1 is 24, on the bottom edge.
    const CScreenVertex quad[4] = {V(50, 8), V(62, 8), V(62, 24), V(50, 24)};
    const CTexCoord tex[4] = {{0, 0}, {255, 0}, {255, 0}, {0, 0}};
    Buffer buffer(8, 3);
    DrawPolyPicture(&buffer.target, 4, quad, &texture, tex);
    EXPECT_EQ(buffer.At(3, 0), 0x0107); // (6 * (255 << 12) / 12) >> 4 is texel 7.97
    EXPECT_EQ(buffer.Count(0), 23);
}
