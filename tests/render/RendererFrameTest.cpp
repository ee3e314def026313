#include "engine/base/Utilities.h"
#include "engine/render/FixedPoint.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "tests/render/PlayView.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int32_t kDegree = 1 << 16;
constexpr int32_t kCell = 1 << 16; // 16.16 cells

// A 480 x 320 frame buffer with the 380 x 320 view of the play screen at its left.
class View
{
public:
    View()
    {
        SetUpPlayView(&view, &pixels);
        renderer.m_pView = &view;
        renderer.SetupProjection();
    }

    std::vector<uint16_t> pixels;
    CViewDescriptor view;
    CRenderer renderer;
};

} // namespace

TEST(RendererFrame, FixedValues)
{
    CRenderer renderer;
    EXPECT_EQ(renderer.m_nLevelHeight, 731);
    EXPECT_EQ(renderer.m_nReferenceWidth, 1158);
    const int32_t levels[5] = {-1980, -1249, -518, 213, 944};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderer.m_levels[i], levels[i]) << i;
    EXPECT_EQ(renderer.m_nNearClip, 448);
    EXPECT_EQ(renderer.m_nNearLimit, 512);
    EXPECT_EQ(DegreesToRadians(30 * kDegree), 34312);
    EXPECT_EQ(DegreesToRadians(90 * kDegree), 102936);
    EXPECT_EQ(DegreesToRadians(-kDegree), -1143); // toward zero
}

TEST(RendererFrame, ProjectionOfTheReferenceView)
{
    View v;
    CRenderer& r = v.renderer;
    EXPECT_EQ(r.m_nProjectionDistance, 1002);
    EXPECT_EQ(r.m_nPullBack, 490);
    EXPECT_EQ(r.m_nFarDistance, 5 * 1024 + 1002 - 1);
    EXPECT_EQ(r.m_nFogStartDistance, 2 * 1024 + 1002);

    // The eye's height projects onto row 90 at every depth; the floor rises toward it with distance.
    CScreenVertex s;
    int32_t nPreviousFloor = INT32_MAX;
    for (int32_t z : {600, 1024, 3000, 6000})
    {
        r.ProjectPoint(CCameraVertex{0, 0, z}, &s);
        EXPECT_EQ(s.y >> 4, 90) << z;
        EXPECT_EQ(s.x, 190 * 16) << z;
        EXPECT_EQ(s.z, z);
        r.ProjectPoint(CCameraVertex{0, -518, z}, &s);
        EXPECT_GT(s.y, 90 * 16) << z;
        EXPECT_LT(s.y, nPreviousFloor) << z;
        nPreviousFloor = s.y;
    }
    // A point to the right lands right of the centre; one above, above the horizon.
    r.ProjectPoint(CCameraVertex{300, 200, 2000}, &s);
    EXPECT_GT(s.x, 190 * 16);
    EXPECT_LT(s.y, 90 * 16);

    // Background rows at the far distance: the level above, the eye, the floor, two levels down.
    EXPECT_GT(r.m_nHighestRow, 0);
    EXPECT_LT(r.m_nHighestRow, 1440);
    EXPECT_GT(r.m_nHorizonRow, 1440);
    EXPECT_LT(r.m_nHorizonRow, r.m_nLowestRow);
    EXPECT_LT(r.m_nLowestRow, 320 * 16);
    EXPECT_EQ(r.m_nSkyBandTop, 160);
    EXPECT_EQ(r.m_nSkyBandBottom, 1760);
    EXPECT_EQ(r.m_nSkyLastRow, 1600);

    // No view distance: the far distance is the projection distance less one.
    v.view.m_nViewDistance = 0;
    r.SetupProjection();
    EXPECT_EQ(r.m_nFarDistance, 1001);
}

TEST(RendererFrame, DirectionClassAndVector)
{
    struct Case
    {
        uint32_t angle;
        uint32_t directionClass;
        int32_t dirX;
        int32_t dirY;
    };
    for (const Case& c : {Case{0, 0, 1024, 0}, Case{90u * kDegree, 1, 0, -1024},
                          Case{180u * kDegree, 2, -1024, 0}, Case{270u * kDegree, 3, 0, 1024}})
    {
        View v;
        v.view.m_nViewAngle = c.angle;
        v.renderer.SetupCamera();
        EXPECT_EQ(v.renderer.m_nDirectionClass, c.directionClass) << (c.angle >> 16);
        EXPECT_EQ(v.renderer.m_nDirX, c.dirX) << (c.angle >> 16);
        EXPECT_EQ(v.renderer.m_nDirY, c.dirY) << (c.angle >> 16);
    }
    // The smallest step past 90 degrees turns to the series.
    View v;
    v.view.m_nViewAngle = 90u * kDegree + 1;
    v.renderer.SetupCamera();
    EXPECT_EQ(v.renderer.m_nDirectionClass, 4u);
    EXPECT_LE(std::abs(v.renderer.m_nDirX), 2);
    EXPECT_GE(v.renderer.m_nDirY, -1024);
    EXPECT_LE(v.renderer.m_nDirY, -1020);
    EXPECT_EQ(v.renderer.m_nLateralOffset, 0);
}

TEST(RendererFrame, CameraStandsBehindThePartyAndTheTriangleOpensAhead)
{
    struct Case
    {
        uint32_t degrees;
        int aheadX; // map direction of the view
        int aheadY;
    };
    for (const Case& c :
         {Case{0, 0, -1}, Case{90, -1, 0}, Case{180, 0, 1}, Case{270, 1, 0}, Case{45, -1, -1}})
    {
        View v;
        // The party in the middle of window cell (17, 17), a quarter of a cell off the centre both ways.
        v.view.m_nCameraX = 17 * kCell + kCell / 4;
        v.view.m_nCameraY = 17 * kCell + kCell / 4;
        v.view.m_nViewAngle = c.degrees * kDegree;
        v.renderer.SetupCamera();
        const CRenderer& r = v.renderer;
        const CWorldPoint& camera = r.m_viewTriangle[0];
        const int32_t partyX = 17 * 1024 + 256;
        const int32_t partyY = 17 * 1024 + 256;
        // 490 units behind the party.
        EXPECT_NEAR(camera.x, partyX - c.aheadX * (c.aheadY ? 346 : 490), 2) << c.degrees;
        EXPECT_NEAR(camera.y, partyY - c.aheadY * (c.aheadX ? 346 : 490), 2) << c.degrees;
        EXPECT_EQ(r.m_nCameraCellX, camera.x >> 10);
        EXPECT_EQ(r.m_nCameraCellY, camera.y >> 10);
        // Both far corners lie ahead; the left one to the left of the view direction.
        for (int i : {1, 2})
        {
            const int64_t dx = r.m_viewTriangle[i].x - camera.x;
            const int64_t dy = r.m_viewTriangle[i].y - camera.y;
            EXPECT_GT(dx * c.aheadX + dy * c.aheadY, 0) << c.degrees << " corner " << i;
        }
        const int64_t lx = r.m_viewTriangle[1].x - camera.x;
        const int64_t ly = r.m_viewTriangle[1].y - camera.y;
        EXPECT_LT(c.aheadX * ly - c.aheadY * lx, 0) << c.degrees; // left of the view direction
    }

    // Facing north the far edge lies at the far distance, half as wide as 31 degrees allow.
    View v;
    v.view.m_nCameraX = 17 * kCell + kCell / 2;
    v.view.m_nCameraY = 17 * kCell + kCell / 2;
    v.renderer.SetupCamera();
    const CRenderer& r = v.renderer;
    EXPECT_EQ(r.m_viewTriangle[0].x, 17 * 1024 + 512);
    EXPECT_EQ(r.m_viewTriangle[0].y, 17 * 1024 + 512 + 490);
    const int32_t nHalf = (33752 >> 3) * r.m_nFarDistance / (56192 >> 3);
    EXPECT_EQ(r.m_viewTriangle[1].x, 17 * 1024 + 512 - nHalf);
    EXPECT_EQ(r.m_viewTriangle[2].x, 17 * 1024 + 512 + nHalf);
    EXPECT_EQ(r.m_viewTriangle[1].y, 17 * 1024 + 512 + 490 - r.m_nFarDistance);
    EXPECT_EQ(r.m_viewTriangle[2].y, r.m_viewTriangle[1].y);
}

TEST(RendererFrame, LateralOffsetPerAxisClass)
{
    struct Case
    {
        uint32_t degrees;
        int32_t want;
    };
    // x a quarter into the cell, y three quarters.
    for (const Case& c :
         {Case{0, 768 - 512}, Case{90, 256 - 512}, Case{180, 512 - 768}, Case{270, 512 - 256}})
    {
        View v;
        v.view.m_nCameraX = 4 * kCell + kCell / 4;
        v.view.m_nCameraY = 4 * kCell + 3 * kCell / 4;
        v.view.m_nViewAngle = c.degrees * kDegree;
        v.renderer.SetupCamera();
        EXPECT_EQ(v.renderer.m_nLateralOffset, c.want) << c.degrees;
    }
}

TEST(RendererFrame, NewFrameBufferLeavesTheCameraUntilTheNextFrame)
{
    View v;
    v.view.m_nCameraX = 10 * kCell;
    v.view.m_nCameraY = 12 * kCell;
    v.renderer.SetupCamera();
    const CWorldPoint camera = v.renderer.m_viewTriangle[0];

    std::vector<uint16_t> other(480 * 320, 0);
    v.view.m_nCameraX = 20 * kCell;
    v.view.m_pFrameBuffer = other.data();
    v.renderer.SetupProjection();
    EXPECT_EQ(v.renderer.m_bufferTarget.start, other.data());
    EXPECT_EQ(v.renderer.m_viewTarget.start, other.data());
    EXPECT_EQ(v.renderer.m_viewTriangle[0].x, camera.x);
    EXPECT_EQ(v.renderer.m_viewTriangle[0].y, camera.y);

    v.renderer.RenderFrame();
    EXPECT_EQ(v.renderer.m_viewTriangle[0].x >> 10, 20);
    EXPECT_NE(v.view.m_nFlags & kViewFlagDrawn, 0);
}

TEST(RendererFrame, TargetsOfTheThreeOrientationsAndBadViews)
{
    struct Case
    {
        uint32_t orientation;
        int viewX;
        int viewY;
        int viewWidth;
        int viewHeight;
        int64_t viewStart; // -1: view target unset
    };
    // Orientation 0: buffer + pitch * y0 + x0. A turned 480 x 320 frame is stored as 480 rows of 320,
    // entered at its upright top-left pixel: 1 at the last row's start, then y0 - pitch * x0; 2 at the
    // first row's end, then pitch * x0 - y0. The whole view rectangle must lie in the upright frame.
    constexpr int64_t kLeftOrigin = 320 * 479;
    constexpr int64_t kRightOrigin = 319;
    for (const Case& c :
         {Case{0, 10, 20, 300, 200, 480 * 20 + 10}, Case{0, 100, 0, 380, 320, 100},
          Case{0, 101, 0, 380, 320, -1}, Case{0, 0, 1, 380, 320, -1}, Case{0, -1, 0, 10, 10, -1},
          Case{1, 0, 0, 380, 320, kLeftOrigin}, Case{2, 0, 0, 380, 320, kRightOrigin},
          Case{1, 0, 3, 1, 1, kLeftOrigin + 3}, Case{1, 1, 0, 1, 1, kLeftOrigin - 320},
          Case{2, 1, 0, 1, 1, kRightOrigin + 320}, Case{1, 101, 0, 380, 320, -1},
          Case{2, 100, 1, 380, 320, -1}, Case{1, 0, 0, 380, 321, -1}})
    {
        View v;
        v.view.m_nOrientation = c.orientation;
        if (c.orientation != 0)
            v.view.m_nPitch = 320;
        v.view.m_nViewX = c.viewX;
        v.view.m_nViewY = c.viewY;
        v.view.m_nViewWidth = c.viewWidth;
        v.view.m_nViewHeight = c.viewHeight;
        v.renderer.SetupProjection();
        const int64_t nOrigin = c.orientation == 1 ? kLeftOrigin : c.orientation == 2 ? kRightOrigin : 0;
        EXPECT_EQ(v.renderer.m_bufferTarget.start, v.pixels.data() + nOrigin) << c.orientation;
        uint16_t* pWant = c.viewStart < 0 ? nullptr : v.pixels.data() + c.viewStart;
        EXPECT_EQ(v.renderer.m_viewTarget.start, pWant) << c.viewX << "," << c.viewY;
        v.renderer.RenderFrame();
    }

    View v;
    v.view.m_nOrientation = 3;
    v.renderer.SetupProjection();
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(v.renderer.m_bufferTarget.start, nullptr);
    EXPECT_EQ(v.renderer.m_viewTarget.start, nullptr);
    v.renderer.RenderFrame();
    testing_support::ExpectDebugHalts(1, testing::Message() << "rendering in an unknown orientation");
    v.renderer.FillRect(0, 0, 4, 4, 0x1234);
    EXPECT_EQ(v.pixels[0], 0);

    // A view without width or without a renderer view draws nothing and divides by nothing.
    View empty;
    empty.view.m_nViewWidth = 0;
    empty.view.m_nViewHeight = 0;
    empty.renderer.SetupProjection();
    empty.renderer.RenderFrame();
    CRenderer alone;
    alone.SetupProjection();
    alone.SetupCamera();
    alone.RenderFrame();
}

TEST(RendererFrame, SkyWindowFollowsTheViewAndSkyAngles)
{
    struct Window
    {
        int32_t start;
        int32_t end;
        int32_t wrap;
        int32_t splitX;
    };
    auto window = [](uint32_t nViewAngle, int32_t nSkyAngle)
    {
        View v;
        v.view.m_nViewAngle = nViewAngle;
        v.view.m_nSkyAngle = nSkyAngle;
        v.renderer.SetupCamera();
        const CRenderer& r = v.renderer;
        return Window{r.m_nSkyStartColumn, r.m_nSkyEndColumn, r.m_nSkyWrap, r.m_nSkySplitX};
    };
    // 330 degrees from the view angle: (330 << 4) * 380 / 60 = 33440, modulo 12160 = 9120.
    const Window north = window(0, 0);
    EXPECT_EQ(north.start, 9120);
    EXPECT_EQ(north.end, 12160);
    EXPECT_EQ(north.wrap, 9120 + 6080 - 12160);
    EXPECT_EQ(north.splitX, 380 * 16 - 3040);

    // 60 degrees move the sky by exactly 380 texels; 120 degrees bring the same part back.
    EXPECT_EQ(window(60 * kDegree, 0).start, 9120 - 6080);
    EXPECT_EQ(window(120 * kDegree, 0).start, 9120);
    EXPECT_EQ(window(60 * kDegree, 0).splitX, 380 * 16);
    EXPECT_EQ(window(60 * kDegree, 0).wrap, 0);
    // An eighth of a degree of drift lowers the start column by 380 / 480 of a texel: 12 or 13 units as
    // the truncations fall ((5279 - 2) * 380 / 60 against 5279 * 380 / 60, and 5278 against 5280).
    EXPECT_EQ(window(4096, 0).start - window(4096, -8192).start, 12);
    EXPECT_EQ(north.start - window(0, -8192).start, 13);
    // Far outside one turn the window stays inside the picture.
    const Window wild = window(359 * kDegree, -720 * kDegree);
    EXPECT_GE(wild.start, 0);
    EXPECT_LT(wild.start, 12160);
}

TEST(PolygonSort, ClassesThenDepths)
{
    auto key = [](uint8_t nClass, int32_t nMax, int32_t nMin) { return CPolygonKey{nMax, nMin, 0, nClass}; };
    struct Case
    {
        const char* what;
        CPolygonKey a;
        CPolygonKey b;
        int want; // sign: -1 a drawn first
    };
    const Case cases[] = {
        {"background before everything", key(0, 1, 1), key(6, 9000, 9000), -1},
        {"6 before 1", key(6, 10, 10), key(1, 9000, 9000), -1},
        {"1 before 2", key(1, 10, 10), key(2, 9000, 9000), -1},
        {"2 before 5", key(2, 10, 10), key(5, 9000, 9000), -1},
        {"5 before 3", key(5, 10, 10), key(3, 9000, 9000), -1},
        {"5 before 4", key(5, 10, 10), key(4, 9000, 9000), -1},
        {"3 after 5", key(3, 9000, 9000), key(5, 10, 10), 1},
        {"farther first within a class", key(1, 900, 100), key(1, 800, 700), -1},
        {"same far depth: larger near depth first", key(1, 900, 100), key(1, 900, 300), 1},
        {"equal keys", key(2, 900, 100), key(2, 900, 100), 0},
        {"two background keys are equal", key(0, 10, 1), key(0, 900, 800), 0},
        {"3 and 4 mix by depth", key(3, 500, 200), key(4, 900, 100), 1},
        {"4 and 3 mix by depth", key(4, 900, 100), key(3, 500, 200), -1},
        {"flat 3 after 4 at the same near depth", key(3, 400, 400), key(4, 900, 400), 1},
        {"4 before flat 3 at the same near depth", key(4, 900, 400), key(3, 400, 400), -1},
        {"deep 3 before 4 at the same near depth", key(3, 500, 400), key(4, 300, 400), -1},
        {"4 after deep 3 at the same near depth", key(4, 300, 400), key(3, 500, 400), 1},
        {"a class above 6 is equal to all", key(7, 1, 1), key(0, 5, 5), 0},
    };
    for (const Case& c : cases)
    {
        const int n = ComparePolygonKeys(&c.a, &c.b);
        EXPECT_EQ((n > 0) - (n < 0), c.want) << c.what;
    }
}

TEST(PolygonSort, SortPolygonsOrdersTheFramesKeys)
{
    View v;
    CRenderer& r = v.renderer;
    const CPolygonKey keys[] = {{700, 600, 0, 3}, {300, 200, 1, 1}, {20000, 20000, 2, 0}, {900, 100, 3, 1},
                                {500, 500, 4, 5}, {800, 800, 5, 6}, {650, 400, 6, 4},     {100, 50, 7, 2}};
    r.m_nPolygonCount = 8;
    for (int i = 0; i < 8; ++i)
        r.m_keys[i] = keys[i];
    r.SortPolygons();
    const uint16_t want[8] = {2, 5, 3, 1, 7, 4, 0, 6};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.m_keys[i].polygon, want[i]) << i;
}
