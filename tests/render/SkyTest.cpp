/*
 * Checks how the renderer fills the background of a frame: sky picture, shaded strip at the
 * horizon and fog colour below. A fixture builds a one-colour sky in memory, points a view at it
 * and queues the background alone for a chosen view angle. Most tests then read the queued
 * polygons, with their vertices, texture coordinates and shades, straight from the renderer's
 * arrays. The last one also sorts, culls and flushes them and looks at the resulting pixels.
 */
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "tests/render/PlayView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// View angles are 16.16 fixed-point degrees.
constexpr int32_t kDegree = 1 << 16;
// The two colours share no bits, so a pixel shows plainly whether sky or fog was drawn there.
constexpr uint16_t kSkyBlue = 0x001F;
constexpr uint16_t kFogRed = 0xF800;

// A 380 x 320 view at the left of a 480 x 320 buffer, with picture 1 a one-colour sky of 760 x 110.
class SkyView
{
public:
    SkyView()
    {
        const uint16_t w = 760;
        const uint16_t h = 110;
        // An eight-byte header with the width low byte first (760 is 0xF8, 0x02), then one index
        // byte per texel, all 0, then a palette of a single 16-bit colour.
        sky = {0, 0, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), h, 0, 1, 0};
        sky.resize(sky.size() + w * h, 0);
        sky.push_back(static_cast<uint8_t>(kSkyBlue));
        sky.push_back(static_cast<uint8_t>(kSkyBlue >> 8));
        // Entry 0 stays null so that the sky is picture 1. The pointer is taken only after the
        // last push_back, since growing the vector could move its bytes.
        table = {nullptr, sky.data()};

        SetUpPlayView(&view, &pixels);
        view.m_nFogColor = kFogRed;
        view.m_pPictureTable = table.data();
        view.m_nSkyPicture = 1;
        view.m_nSkyPalette = 0;
        view.m_nFlags = kViewFlagSkyVisible;
        renderer.m_pView = &view;
    }

    // Only the background of a frame is queued.
    void Queue(uint32_t nAngle)
    {
        view.m_nViewAngle = nAngle;
        renderer.SetupProjection();
        renderer.SetupCamera();
        renderer.m_nVertexCount = renderer.m_nTexCoordCount = renderer.m_nShadeCount = 0;
        renderer.m_nPolygonCount = 0;
        renderer.QueueBackground();
    }

    // A polygon stores only the start of its run in each shared array; corner i lies at that start
    // plus i.
    const CPolygonRecord& Polygon(int n) const { return renderer.m_polygons[n]; }
    const CScreenVertex& Vertex(int n, int i) const
    {
        return renderer.m_pVertices[Polygon(n).firstVertex + i];
    }
    const CTexCoord& Tex(int n, int i) const { return renderer.m_pTexCoords[Polygon(n).firstTexCoord + i]; }
    int16_t Shade(int n, int i) const { return renderer.m_pShades[Polygon(n).firstShade + i]; }
    uint16_t Pixel(int x, int y) const { return pixels[y * 480 + x]; }

    std::vector<uint16_t> pixels;
    std::vector<uint8_t> sky;
    std::vector<const uint8_t*> table;
    CViewDescriptor view;
    CRenderer renderer;
};

} // namespace

TEST(Sky, QuadsOfTheSkyTheHorizonStripAndTheFogBelow)
{
    SkyView v;
    v.Queue(60 * kDegree); // the sky fits in one piece
    const CRenderer& r = v.renderer;
    ASSERT_EQ(r.m_nPolygonCount, 3);
    // Screen and texture coordinates carry four fraction bits, so 380 pixels are 6080.
    const int32_t w16 = 380 * 16;
    const int32_t h = r.m_nSkyBandHeight;
    const int32_t horizon = h + r.m_nSkyBandTop;
    struct Quad
    {
        int kind;
        int32_t y0;
        int32_t y1;
        int32_t v0;
        int32_t v1;
        int16_t topShade;
        int16_t bottomShade;
    };
    // The upper quad stops at texel row 100 (1600 / 16); the strip takes the last ten rows, to
    // 1760, while its shade falls from 128 to 0.
    const Quad want[3] = {{12, 0, h, r.m_nSkyFirstRow, 1600, 128, 128},
                          {12, h, horizon, 1600, 1760, 128, 0},
                          {0, horizon, r.m_nLowestRow, 0, 0, 128, 128}};
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        const CPolygonRecord& p = v.Polygon(n);
        EXPECT_EQ(p.kind, want[n].kind);
        EXPECT_EQ(p.count, 4);
        EXPECT_EQ(p.flags, 0);
        EXPECT_EQ(p.pictures[0], want[n].kind == 12 ? 1 : 0);
        EXPECT_EQ(r.m_keys[n].sortClass, 0);
        // Ten units beyond the far distance, at one single depth for the whole quad.
        EXPECT_EQ(r.m_keys[n].maxDepth, r.m_nFarDistance + 10);
        EXPECT_EQ(r.m_keys[n].minDepth, r.m_nFarDistance + 10);
        EXPECT_EQ(r.m_keys[n].polygon, n);
        // Top-left, top-right, bottom-right, bottom-left.
        const int32_t xs[4] = {0, w16, w16, 0};
        const int32_t ys[4] = {want[n].y0, want[n].y0, want[n].y1, want[n].y1};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(v.Vertex(n, i).x, xs[i]) << i;
            EXPECT_EQ(v.Vertex(n, i).y, ys[i]) << i;
            EXPECT_EQ(v.Vertex(n, i).z, r.m_nFarDistance + 10) << i;
        }
        // The fog quad has no picture, so its texture and shade values in the table are
        // placeholders that are not compared.
        if (want[n].kind != 12)
            continue;
        EXPECT_EQ(v.Tex(n, 0).u, r.m_nSkyStartColumn);
        EXPECT_EQ(v.Tex(n, 1).u, r.m_nSkyEndColumn);
        EXPECT_EQ(v.Tex(n, 0).v, want[n].v0);
        EXPECT_EQ(v.Tex(n, 3).v, want[n].v1);
        EXPECT_EQ(v.Shade(n, 0), want[n].topShade);
        EXPECT_EQ(v.Shade(n, 1), want[n].topShade);
        EXPECT_EQ(v.Shade(n, 2), want[n].bottomShade);
        EXPECT_EQ(v.Shade(n, 3), want[n].bottomShade);
    }
}

TEST(Sky, TurningBySixtyDegreesMovesTheSkyByThreeHundredEightyTexels)
{
    SkyView v;
    v.Queue(60 * kDegree);
    const int32_t nAt60 = v.Tex(0, 0).u;
    v.Queue(120 * kDegree);
    // Turning on lowers the start column, modulo the picture's width of 12160. With columns 3040
    // and then 9120, (9120 + 6080) % 12160 gives 3040 again.
    EXPECT_EQ((v.Tex(0, 0).u + 380 * 16) % (760 * 16), nAt60);
    v.Queue(180 * kDegree);
    EXPECT_EQ(v.Tex(0, 0).u, nAt60); // 120 degrees on, the same part of the picture
}

TEST(Sky, APastTheLastTexelGoesOnFromTexelZeroInASecondPiece)
{
    SkyView v;
    v.Queue(0); // start column 9120, more than 380 texels into the picture
    const CRenderer& r = v.renderer;
    ASSERT_LT(r.m_nSkySplitX, 380 * 16);
    // Sky and horizon strip are each cut in two, and the fog stays one quad.
    ASSERT_EQ(r.m_nPolygonCount, 5);
    EXPECT_EQ(v.Vertex(0, 1).x, r.m_nSkySplitX);
    // 760 * 16, the picture's right edge, where the first piece must end for the second to join it
    // without a gap.
    EXPECT_EQ(v.Tex(0, 1).u, 12160);
    for (int n : {3, 4})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(v.Polygon(n).kind, 12);
        EXPECT_EQ(v.Vertex(n, 0).x, r.m_nSkySplitX);
        EXPECT_EQ(v.Vertex(n, 1).x, 380 * 16);
        EXPECT_EQ(v.Tex(n, 0).u, 0);
        EXPECT_EQ(v.Tex(n, 1).u, r.m_nSkyWrap);
    }
    EXPECT_EQ(v.Shade(4, 3), 0); // the wrapped horizon strip fades too
}

TEST(Sky, WithoutSkyOnlyAFogBandIsQueued)
{
    SkyView v;
    // Queue leaves the flags alone, so clearing them here lasts through the call.
    v.view.m_nFlags = 0;
    v.Queue(0);
    const CRenderer& r = v.renderer;
    ASSERT_EQ(r.m_nPolygonCount, 1);
    EXPECT_EQ(v.Polygon(0).kind, 0);
    EXPECT_EQ(v.Polygon(0).pictures[0], 0);
    // Corners 0 and 2 are diagonal, so together they fix the band's height and its right edge.
    EXPECT_EQ(v.Vertex(0, 0).y, r.m_nHighestRow);
    EXPECT_EQ(v.Vertex(0, 2).y, r.m_nLowestRow);
    EXPECT_EQ(v.Vertex(0, 2).x, 380 * 16);
}

TEST(Sky, DrawsTheSkyAboveTheHorizonAndTheFogColourBelowIt)
{
    SkyView v;
    v.Queue(60 * kDegree);
    v.renderer.SortPolygons();
    v.renderer.CullHiddenPolygons();
    v.renderer.FlushPolygons();
    const int nHorizon = v.renderer.m_nSkyBandHeight / 16;
    const int nLowest = v.renderer.m_nLowestRow / 16;
    // These bounds keep row 5 well inside the sky and row 310 below the lowest background row.
    ASSERT_GT(nHorizon, 20);
    ASSERT_LT(nLowest, 300);
    for (int x : {1, 190, 378})
    {
        EXPECT_EQ(v.Pixel(x, 5), kSkyBlue) << x;
        // The band height ends the evenly shaded upper quad, so two rows above it the colour is
        // still unfaded.
        EXPECT_EQ(v.Pixel(x, nHorizon - 2), kSkyBlue) << x;
        EXPECT_EQ(v.Pixel(x, nLowest - 3), kFogRed) << x;
        EXPECT_EQ(v.Pixel(x, 310), 0) << x;
    }
    // Column 400 is within the 480-pixel buffer row but right of the 380-pixel view.
    EXPECT_EQ(v.Pixel(400, 5), 0); // outside the view rectangle
}
