#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace
{

// A renderer projecting into a 380 x 320 view, far distance 6121, no frame buffer needed.
class Clipper
{
public:
    Clipper()
    {
        view.m_nViewWidth = 380;
        view.m_nViewHeight = 320;
        view.m_nViewDistance = 5 * 336;
        view.m_nFogStart = 2 * 336;
        r.m_pView = &view;
        r.SetupProjection();
    }

    // Camera-space polygon with texture coordinates (and shade factors) into the input buffers.
    int SetInput(std::initializer_list<CCameraVertex> vertices, std::initializer_list<CTexCoord> tex = {},
                 std::initializer_list<int32_t> shades = {})
    {
        int n = 0;
        for (const CCameraVertex& p : vertices)
            r.m_clipIn[n++] = p;
        n = 0;
        for (const CTexCoord& t : tex)
            r.m_clipInTex[n++] = t;
        n = 0;
        for (int32_t s : shades)
            r.m_clipInShade[n++] = s;
        return static_cast<int>(vertices.size());
    }

    int SetScreen(std::initializer_list<CScreenVertex> vertices, std::initializer_list<CTexCoord> tex = {})
    {
        int n = 0;
        for (const CScreenVertex& p : vertices)
            r.m_clipOut[n++] = p;
        n = 0;
        for (const CTexCoord& t : tex)
            r.m_clipOutTex[n++] = t;
        return static_cast<int>(vertices.size());
    }

    CViewDescriptor view;
    CRenderer r;
};

bool SameVertex(const CScreenVertex& a, const CScreenVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

TEST(Clipping, NearAndFarDistances)
{
    Clipper c;
    CRenderer& r = c.r;
    // Entirely behind the near distance: nothing is left.
    int n = c.SetInput({{0, -518, 100}, {300, -518, 400}, {-300, -518, 400}});
    EXPECT_EQ(r.ClipFlatPolygon(n), 0);

    // A vertex exactly at the near distance is kept unchanged.
    n = c.SetInput({{0, -100, 448}, {500, -100, 2000}, {-500, -100, 2000}});
    ASSERT_EQ(r.ClipFlatPolygon(n), 3);
    CScreenVertex p;
    r.ProjectPoint({0, -100, 448}, &p);
    EXPECT_TRUE(SameVertex(r.m_clipOut[0], p));
    EXPECT_EQ(r.m_nClipCameraCount, 3);
    EXPECT_EQ(r.m_nClipInputCount, 3);

    // Entirely beyond the far distance.
    n = c.SetInput({{0, -518, 7000}, {500, -518, 9000}, {-500, -518, 9000}});
    EXPECT_EQ(r.ClipFlatPolygon(n), 0);

    // Crossing the near plane: the new vertices lie on it, their attributes linear in camera space.
    n = c.SetInput({{0, -100, 248}, {200, -100, 648}, {-200, -100, 648}}, {{0, 0}, {1600, 0}, {0, 1600}},
                   {0, 65536, 65536});
    ASSERT_EQ(r.ClipShadedPolygon(n), 4);
    EXPECT_EQ(r.m_nClipCameraCount, 4);
    int nOnPlane = 0;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE(r.m_clipOut[i].z, 448);
        if (r.m_clipOut[i].z == 448)
        {
            ++nOnPlane;
            EXPECT_EQ(r.m_clipOutShade[i], 32768) << "halfway from 248 to 648";
            EXPECT_EQ(r.m_clipOutTex[i].u + r.m_clipOutTex[i].v, 800);
        }
    }
    EXPECT_EQ(nOnPlane, 2);
}

TEST(Clipping, ScreenEdges)
{
    Clipper c;
    CRenderer& r = c.r;
    // A screen quad inside the view passes unchanged.
    int n = c.SetScreen({{160, 160, 1000}, {1600, 160, 1000}, {1600, 1600, 2000}, {160, 1600, 2000}},
                        {{0, 0}, {320, 0}, {320, 320}, {0, 320}});
    ASSERT_EQ(r.ClipScreenPolygon(n), 4);
    EXPECT_EQ(r.m_nClipInputCount, -1);
    const int32_t want[4][4] = {
        {160, 160, 0, 0}, {1600, 160, 320, 0}, {1600, 1600, 320, 320}, {160, 1600, 0, 320}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(r.m_clipOut[i].x, want[i][0]) << i;
        EXPECT_EQ(r.m_clipOut[i].y, want[i][1]) << i;
        EXPECT_EQ(r.m_clipOutTex[i].u, want[i][2]) << i;
        EXPECT_EQ(r.m_clipOutTex[i].v, want[i][3]) << i;
    }

    // Each edge of the view cuts a quad that reaches over it; the new vertices lie on the edge.
    struct Case
    {
        const char* edge;
        CScreenVertex quad[4];
        int axis;
        int32_t at;
    };
    const int32_t w = 380 * 16;
    const int32_t h = 320 * 16;
    for (const Case& e :
         {Case{"left", {{-320, 100, 900}, {800, 300, 900}, {900, 1200, 900}, {-200, 1000, 900}}, 0, 0},
          Case{"right",
               {{w - 300, 100, 900}, {w + 500, 300, 900}, {w + 400, 1200, 900}, {w - 100, 1000, 900}},
               0,
               w},
          Case{"top", {{300, -200, 900}, {1000, -100, 900}, {900, 900, 900}, {200, 800, 900}}, 1, 0},
          Case{"bottom",
               {{300, h - 200, 900}, {1000, h - 100, 900}, {900, h + 300, 900}, {200, h + 600, 900}},
               1,
               h}})
    {
        n = c.SetScreen({e.quad[0], e.quad[1], e.quad[2], e.quad[3]});
        const int m = r.ClipScreenPolygon(n);
        EXPECT_GE(m, 3) << e.edge;
        EXPECT_LE(m, 5) << e.edge;
        int nOnEdge = 0;
        for (int i = 0; i < m; ++i)
        {
            const CScreenVertex& p = r.m_clipOut[i];
            EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << e.edge << " " << i;
            nOnEdge += p.Coord(e.axis) == e.at;
        }
        EXPECT_EQ(nOnEdge, 2) << e.edge;
    }

    // Wholly outside one edge: nothing.
    n = c.SetScreen({{-900, 100, 900}, {-100, 100, 900}, {-100, 900, 900}});
    EXPECT_EQ(r.ClipScreenPolygon(n), 0);
}

TEST(Clipping, TextureCoordinatesAtTheScreenEdgeFollowDepthOnlyInThePerspectivePipelines)
{
    // A floor triangle reaching left out of the view, its near vertex on the left: the texture coordinate
    // where it meets the left edge belongs to that point on the floor (u grows with depth along the edge).
    Clipper c;
    CRenderer& r = c.r;
    const CCameraVertex a{-1500, -518, 1000};
    const CCameraVertex b{300, -518, 4000};
    const CCameraVertex d{-200, -518, 4000};
    auto clipPoint = [&](bool bPerspective, CCameraVertex* pWhere)
    {
        const int n = c.SetInput({a, b, d}, {{0, 0}, {3000, 0}, {3000, 0}});
        const int m = bPerspective ? r.ClipTexturedPolygon(n) : r.ClipTexturedPolygonAffine(n);
        for (int i = 0; i < m; ++i)
        {
            // A new vertex on the left edge; along both edges that cross it u grows with depth alike.
            if (r.m_clipOut[i].x == 0 && r.m_clipOutTex[i].u > 0 && r.m_clipOutTex[i].u < 3000)
            {
                pWhere->z = r.m_clipOut[i].z;
                return r.m_clipOutTex[i].u;
            }
        }
        ADD_FAILURE() << "no vertex on the left edge";
        return -1;
    };
    CCameraVertex at{};
    const int32_t u = clipPoint(true, &at);
    // On the floor, u is linear in depth along the edge from a to b.
    const int32_t nTrue = static_cast<int32_t>(int64_t{at.z - a.z} * 3000 / (b.z - a.z));
    EXPECT_LE(std::abs(u - nTrue), 8) << u << " " << nTrue << " at depth " << at.z;

    CCameraVertex atAffine{};
    const int32_t uAffine = clipPoint(false, &atAffine);
    EXPECT_EQ(atAffine.z, at.z) << "depth is perspective-correct in both";
    EXPECT_GT(std::abs(uAffine - nTrue), 100) << "linear in screen space";
}

TEST(Clipping, FacingAndSpriteScale)
{
    Clipper c;
    CRenderer& r = c.r;
    c.SetScreen({{0, 0, 1}, {160, 0, 1}, {160, 160, 1}});
    EXPECT_EQ(r.IsFrontFacing(), 1) << "clockwise on the screen";
    c.SetScreen({{0, 0, 1}, {160, 160, 1}, {160, 0, 1}});
    EXPECT_EQ(r.IsFrontFacing(), 0);
    c.SetScreen({{0, 0, 1}, {16, 16, 1}, {32, 32, 1}});
    EXPECT_EQ(r.IsFrontFacing(), 1) << "on one line";

    // (size x 1024 + 1002 x 1024) / depth x view width / 380.
    EXPECT_EQ(r.SpriteScale(0, 1002), 1024);
    EXPECT_EQ(r.SpriteScale(1002, 2004), 1024);
    EXPECT_EQ(r.SpriteScale(0, 0), 0);
    c.view.m_nViewWidth = 190;
    EXPECT_EQ(r.SpriteScale(0, 1002), 512);
}

TEST(Clipping, BadCountsLeaveNothing)
{
    Clipper c;
    CRenderer& r = c.r;
    for (int n : {-1, 0, 2, CRenderer::kClipCapacity + 1})
    {
        EXPECT_EQ(r.ClipTexturedPolygon(n), 0) << n;
        EXPECT_EQ(r.ClipScreenPolygon(n), 0) << n;
    }
}
