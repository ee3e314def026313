#include "engine/render/RasterizerFamilies.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// Polygons queued in drawing order (farthest first, as the sort leaves them) on a 380-column view;
// positions in whole pixels, turned into 28.4 on pixel boundaries.
class Scene
{
public:
    Scene()
    {
        view.m_nViewWidth = 380;
        view.m_nViewHeight = 320;
        r.m_pView = &view;
    }

    // A wall as a trapezoid with vertical sides: columns x0..x1 - 1, tops and bottoms (exclusive) at either
    // side. Returns its polygon index.
    int Wall(int x0, int x1, int topLeft, int topRight, int bottomLeft, int bottomRight, int nSortClass,
             int nKind = kPolygonKindWall)
    {
        return Add({{x0, topLeft}, {x1, topRight}, {x1, bottomRight}, {x0, bottomLeft}}, nKind, nSortClass);
    }

    // Any other polygon covering the box x0..x1 - 1, y0..y1 - 1.
    int Box(int x0, int y0, int x1, int y1, int nSortClass, int nKind = kPolygonKindGround)
    {
        return Add({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, nKind, nSortClass);
    }

    int Add(std::initializer_list<std::pair<int, int>> corners, int nKind, int nSortClass)
    {
        r.NextPolygonRecord();
        int n = 0;
        for (const auto& [x, y] : corners)
            r.m_clipOut[n++] = {x * 16, y * 16, 1000};
        r.m_nClipInputCount = -1;
        const int nIndex = r.m_nPolygonCount;
        r.QueuePolygon(n, nKind, 256, nSortClass);
        return nIndex;
    }

    bool Drawn(int nPolygon) const { return (r.m_polygons[nPolygon].flags & kPolygonDrawn) != 0; }

    CViewDescriptor view;
    CRenderer r;
};

} // namespace

TEST(Occlusion, WithoutWallsEveryClassUpToSixIsDrawn)
{
    Scene s;
    int polygons[8];
    for (int c = 0; c < 8; ++c)
        polygons[c] = s.Box(10 + c, 10, 40, 40, c, kPolygonKindSpriteRows);
    s.r.CullHiddenPolygons();
    for (int c = 0; c < 7; ++c)
        EXPECT_TRUE(s.Drawn(polygons[c])) << c;
    EXPECT_FALSE(s.Drawn(polygons[7])) << "a class above 6 is left as it was";

    // A box that spans no column: between two pixel centres.
    Scene t;
    t.r.NextPolygonRecord();
    t.r.m_clipOut[0] = {169, 100, 1000};
    t.r.m_clipOut[1] = {175, 100, 1000};
    t.r.m_clipOut[2] = {175, 400, 1000};
    t.r.m_nClipInputCount = -1;
    t.r.QueuePolygon(3, kPolygonKindGround, 256, 1);
    t.r.CullHiddenPolygons();
    EXPECT_FALSE(t.Drawn(0));
}

TEST(Occlusion, PolygonsBehindOneNearerWall)
{
    // The wall covers columns 10..59 from row 30 (the lower of its tops) to row 90 (the higher bottom).
    struct Case
    {
        const char* what;
        int x0, y0, x1, y1;
        int sortClass;
        int kind;
        bool drawn;
    };
    for (const Case& c :
         {Case{"inside the band", 20, 30, 50, 90, 1, kPolygonKindGround, false},
          Case{"one row above the lower top", 20, 29, 50, 90, 1, kPolygonKindGround, true},
          Case{"one row below the higher bottom", 20, 30, 50, 91, 1, kPolygonKindGround, true},
          Case{"left of the wall", 5, 40, 50, 80, 1, kPolygonKindGround, true},
          Case{"class 2", 20, 40, 50, 80, 2, kPolygonKindGround, false},
          Case{"class 0", 20, 40, 50, 80, 0, kPolygonKindFlat, false},
          Case{"class 6", 20, 40, 50, 80, 6, kPolygonKindGround, false},
          Case{"class 5", 20, 40, 50, 80, 5, kPolygonKindGround, false},
          Case{"a billboard of class 3", 20, 40, 50, 80, 3, kPolygonKindSpriteRows, false}})
    {
        Scene s;
        const int p = s.Box(c.x0, c.y0, c.x1, c.y1, c.sortClass, c.kind);
        const int w = s.Wall(10, 60, 20, 30, 100, 90, 3);
        s.r.CullHiddenPolygons();
        EXPECT_EQ(s.Drawn(p), c.drawn) << c.what;
        EXPECT_TRUE(s.Drawn(w)) << c.what;
        EXPECT_EQ(s.r.m_nOccluderCount, 1);
    }
}

TEST(Occlusion, WallsBehindWallsAndPartialWalls)
{
    {
        // A wall wholly behind a nearer one is neither entered nor drawn, of either wall kind.
        Scene s;
        const int a = s.Wall(20, 50, 30, 30, 90, 90, 3, kPolygonKindWallOverlay);
        const int b = s.Wall(15, 55, 25, 25, 95, 95, 4);
        const int w = s.Wall(10, 60, 20, 20, 100, 100, 3);
        s.r.CullHiddenPolygons();
        EXPECT_FALSE(s.Drawn(a));
        EXPECT_FALSE(s.Drawn(b));
        EXPECT_TRUE(s.Drawn(w));
        EXPECT_EQ(s.r.m_nOccluderCount, 1);
    }
    {
        // Two nearer walls that together cover the polygon, each only part of its height, do not hide it;
        // the farther of them reaches below the nearer one and is entered and drawn.
        Scene s;
        const int p = s.Box(20, 40, 50, 80, 1);
        const int lower = s.Wall(10, 60, 60, 60, 100, 100, 3);
        const int upper = s.Wall(10, 60, 20, 20, 60, 60, 3);
        s.r.CullHiddenPolygons();
        EXPECT_TRUE(s.Drawn(p));
        EXPECT_TRUE(s.Drawn(lower));
        EXPECT_TRUE(s.Drawn(upper));
        EXPECT_EQ(s.r.m_nOccluderCount, 2);
    }
}

TEST(Occlusion, UpperWallStackedOnALowerWallExtendsIt)
{
    Scene s;
    const int high = s.Box(20, 10, 50, 40, 6);          // behind the upper wall
    const int beside = s.Wall(60, 90, 0, 0, 50, 50, 5); // stands on nothing
    const int upper = s.Wall(10, 60, 0, 4, 50, 48, 5);
    const int lower = s.Wall(10, 60, 50, 48, 100, 100, 3);
    s.r.CullHiddenPolygons();
    EXPECT_TRUE(s.Drawn(upper));
    EXPECT_TRUE(s.Drawn(lower));
    EXPECT_TRUE(s.Drawn(beside));
    EXPECT_FALSE(s.Drawn(high));
    ASSERT_EQ(s.r.m_nOccluderCount, 2) << "the stacked wall takes no record of its own";
    const COccluder& o = s.r.m_occluders[s.r.m_lowerOcclusion[30]];
    EXPECT_EQ(o.topLeft, 0);
    EXPECT_EQ(o.topRight, 4);
    EXPECT_EQ(o.bottomLeft, 100);
    EXPECT_EQ(s.r.m_upperOcclusion[30], s.r.m_lowerOcclusion[30]);
    EXPECT_EQ(s.r.m_upperOcclusion[70], 1);
    EXPECT_EQ(s.r.m_lowerOcclusion[70], -1);

    // Not exactly on top (one row apart): a record of its own, and the lower occluder keeps its top.
    Scene t;
    t.Wall(10, 60, 0, 0, 49, 49, 5);
    t.Wall(10, 60, 50, 50, 100, 100, 3);
    t.r.CullHiddenPolygons();
    EXPECT_EQ(t.r.m_nOccluderCount, 2);
    EXPECT_EQ(t.r.m_occluders[0].topLeft, 50);
}

TEST(Occlusion, AFullOccluderStoreHidesNothingMore)
{
    // 50 walls side by side; the fiftieth entered finds no record and must not hide what lies behind it.
    Scene s;
    const int behindFirst = s.Box(1, 40, 6, 80, 1);
    const int behindLast = s.Box(344, 40, 349, 80, 1);
    int walls[50];
    for (int i = 49; i >= 0; --i)
        walls[i] = s.Wall(7 * i, 7 * i + 7, 20, 20, 100, 100, 3);
    s.r.CullHiddenPolygons();
    EXPECT_EQ(s.r.m_nOccluderCount, CRenderer::kMaxOccluders);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(s.Drawn(walls[i])) << i;
    EXPECT_FALSE(s.Drawn(behindFirst));
    EXPECT_TRUE(s.Drawn(behindLast));
}

TEST(Occlusion, AViewWiderThanTheArraysHidesNothingPastThem)
{
    Scene s;
    s.view.m_nViewWidth = 1000;
    const int inside = s.Box(100, 40, 200, 80, 1);
    const int past = s.Box(850, 40, 900, 80, 1);
    const int across = s.Box(700, 40, 900, 80, 1);
    const int farWall = s.Wall(850, 950, 30, 30, 90, 90, 3);
    const int farUpperWall = s.Wall(850, 950, 0, 0, 30, 30, 5);
    s.Wall(0, 1000, 20, 20, 100, 100, 3);
    s.r.CullHiddenPolygons();
    EXPECT_FALSE(s.Drawn(inside));
    EXPECT_TRUE(s.Drawn(past));
    EXPECT_TRUE(s.Drawn(farWall));
    EXPECT_TRUE(s.Drawn(farUpperWall));
    EXPECT_FALSE(s.Drawn(across)) << "one occluder spanning the whole box still hides it";
}
