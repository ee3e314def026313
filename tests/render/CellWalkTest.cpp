/*
 * Checks the floor-cell walk of the renderer and the transforms that place cells before the
 * camera. Most walk tests let the renderer build its view triangle for a given party position,
 * angle and distance, run WalkTriangleCells over it and examine the cells that the callback
 * collected, in visiting order. The remaining tests aim a CellScene and compare corner and point
 * transforms, and the wall class of single cells, with values worked out by hand or reached by
 * another route. World points count 1024 units to a cell, while party positions are 16.16 cells,
 * so 64 position steps make one unit.
 */
#include "engine/render/CellWalk.h"
#include "engine/render/Renderer.h"
#include "tests/render/CellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using CellList = std::vector<std::pair<int32_t, int32_t>>;

// Callback for WalkTriangleCells, whose context must be a CellList. It appends without sorting or
// merging, so a repeated or misplaced cell stays visible to the tests.
void Record(void* pContext, int32_t x, int32_t y)
{
    static_cast<CellList*>(pContext)->emplace_back(x, y);
}

CellList Walk(const CWorldPoint* pTriangle)
{
    CellList cells;
    // Column limits this wide cut nothing from the triangles of ordinary views, so the list shows
    // the walk itself.
    WalkTriangleCells(pTriangle, -100000, 100000, Record, &cells);
    return cells;
}

// The triangle of a party at (x, y) (16.16 cells) facing the angle (16.16 degrees), seeing nCells far.
void ViewTriangle(CellScene& s, int32_t x, int32_t y, uint32_t nAngle, int nCells, CWorldPoint* pOut)
{
    s.view.m_nViewDistance = nCells * 336;
    s.view.m_nCameraX = x;
    s.view.m_nCameraY = y;
    s.view.m_nViewAngle = nAngle;
    // The view fields must be set before these two calls, because the triangle copied below is
    // derived from them.
    s.renderer.SetupProjection();
    s.renderer.SetupCamera();
    for (int i = 0; i < 3; ++i)
        pOut[i] = s.renderer.m_viewTriangle[i];
}

int32_t CellOf(double v)
{
    // Floor keeps cells left of or above the origin apart from cell 0: -1 belongs to cell -1,
    // where a truncating division would give 0.
    return static_cast<int32_t>(std::floor(v / 1024.0));
}

} // namespace

TEST(CellWalk, VisitsEveryCellOfTheTriangleOnceRowByRow)
{
    CellScene s;
    const int32_t kHalf = 32768;
    struct Position
    {
        int32_t x;
        int32_t y;
    };
    // Cell centres, cell corners and odd fractions.
    const Position positions[] = {{17 * 65536 + kHalf, 17 * 65536 + kHalf},
                                  {17 * 65536, 20 * 65536},
                                  {9 * 65536 + 12345, 25 * 65536 + 60001},
                                  {20 * 65536 + 65535, 12 * 65536 + 1}};
    std::vector<uint32_t> angles;
    for (uint32_t a = 0; a < 360; a += 7)
        angles.push_back(a << 16);
    for (uint32_t a : {0u, 90u, 180u, 270u})
    {
        angles.push_back(a << 16);
        // One unit is 1/65536 of a degree, enough to leave the axis direction class while the
        // triangle's edges hardly move.
        angles.push_back((a << 16) + 1);
    }
    angles.push_back((359u << 16) + 0xFFFF);

    for (const Position& p : positions)
        for (uint32_t a : angles)
            for (int nCells : {0, 1, 4, 7})
            {
                CWorldPoint t[3];
                ViewTriangle(s, p.x, p.y, a, nCells, t);
                const CellList cells = Walk(t);
                const std::string where = "at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                                          " angle " + std::to_string(a >> 16) + "+" +
                                          std::to_string(a & 0xFFFF) + " cells " + std::to_string(nCells);
                ASSERT_FALSE(cells.empty()) << where;
                for (size_t i = 1; i < cells.size(); ++i)
                {
                    // The comparison is strict in (row, column), so it rules out duplicates as
                    // well as wrong order.
                    const bool bOrdered =
                        cells[i].second > cells[i - 1].second ||
                        (cells[i].second == cells[i - 1].second && cells[i].first > cells[i - 1].first);
                    ASSERT_TRUE(bOrdered) << where << " cell " << i;
                }
                const std::set<std::pair<int32_t, int32_t>> visited(cells.begin(), cells.end());
                // Points just inside the triangle all lie in visited cells.
                const double cx = (t[0].x + t[1].x + t[2].x) / 3.0;
                const double cy = (t[0].y + t[1].y + t[2].y) / 3.0;
                constexpr int kSteps = 120;
                for (int i = 0; i <= kSteps; ++i)
                    for (int j = 0; i + j <= kSteps; ++j)
                    {
                        // Steps i and j along the two edges from t[0], with i + j at most kSteps,
                        // spread samples over the whole triangle, its edges and corners included.
                        const double px = t[0].x + (t[1].x - t[0].x) * i / double(kSteps) +
                                          (t[2].x - t[0].x) * j / double(kSteps);
                        const double py = t[0].y + (t[1].y - t[0].y) * i / double(kSteps) +
                                          (t[2].y - t[0].y) * j / double(kSteps);
                        // Pulling each sample 0.1% towards the centroid keeps edge points from
                        // rounding into a neighbouring cell; one 1000 units out moves in by 1.
                        const double qx = cx + (px - cx) * 0.999;
                        const double qy = cy + (py - cy) * 0.999;
                        ASSERT_TRUE(visited.count({CellOf(qx), CellOf(qy)}))
                            << where << " misses " << CellOf(qx) << "," << CellOf(qy);
                    }
            }
}

TEST(CellWalk, FacingNorthWalksFromTheFarRowToTheCameraRow)
{
    CellScene s;
    CWorldPoint t[3];
    ViewTriangle(s, 17 * 65536 + 32768, 20 * 65536 + 32768, 0, 5, t);
    const CellList cells = Walk(t);
    ASSERT_FALSE(cells.empty());
    // Rows grow southwards, so facing north the far edge has the lowest row and comes first. The
    // camera stands at 20 * 1024 + 512 + 490 = 21482, still in row 20, which therefore comes last.
    EXPECT_EQ(cells.front().second, CellOf(t[1].y));
    EXPECT_EQ(cells.back().second, s.renderer.m_nCameraCellY);
    EXPECT_EQ(std::count(cells.begin(), cells.end(),
                         std::pair{s.renderer.m_nCameraCellX, s.renderer.m_nCameraCellY}),
              1);
}

TEST(CellWalk, ColumnsOutsideTheLimitsAreLeftOut)
{
    CellScene s;
    CWorldPoint t[3];
    ViewTriangle(s, 17 * 65536, 17 * 65536, 45u << 16, 7, t);
    CellList cells;
    // Facing north-west from a corner, the view spans more columns than these two; both limits
    // themselves are accepted.
    WalkTriangleCells(t, 15, 16, Record, &cells);
    ASSERT_FALSE(cells.empty());
    for (const auto& c : cells)
        EXPECT_TRUE(c.first == 15 || c.first == 16) << c.first;
}

TEST(CellWalk, TriangleReachingFarOutsideTheMapVisitsNothing)
{
    // The first vertex lies in cell (16, 16), well inside the limits, so an empty result means the
    // whole triangle is refused, not trimmed to the map.
    const CWorldPoint t[3] = {{17000, 17000}, {-2000000000, -2000000000}, {2000000000, -2000000000}};
    EXPECT_TRUE(Walk(t).empty());
    EXPECT_TRUE(Walk(nullptr).empty());
}

TEST(CellWalk, CornerTransformOfTheAxisDirections)
{
    CellScene s;
    struct Case
    {
        int nDegrees;
        // Corner offsets are counted from the camera's cell. Facing north, the camera is 512 units
        // into the cell across and 512 + 490 = 1002 down it, so corner (1, -1) is 1024 - 512 = 512
        // to the right and 1002 + 1024 = 2026 ahead.
        int gx;
        int gy;
        int32_t lateral;
        int32_t depth;
    };
    // The party at the centre of cell (17, 20); the camera stands 490 units behind it.
    const Case cases[] = {
        {0, 0, 0, -512, 1002},   {0, 1, -1, 512, 2026},  {90, 0, 0, 512, 1002},   {90, -1, 1, -512, 2026},
        {180, 1, 1, -512, 1002}, {180, 0, 2, 512, 2026}, {270, 1, 0, -512, 1002}, {270, 2, 1, 512, 2026},
    };
    for (const Case& c : cases)
    {
        s.LookFromCell(17, 20, c.nDegrees);
        int32_t v[2];
        s.renderer.GetCornerVertex(c.gx, c.gy, v);
        EXPECT_EQ(v[0], c.lateral) << c.nDegrees << " " << c.gx << "," << c.gy;
        EXPECT_EQ(v[1], c.depth) << c.nDegrees << " " << c.gx << "," << c.gy;
        // Once cached, the same again.
        s.renderer.GetCornerVertex(c.gx, c.gy, v);
        EXPECT_EQ(v[0], c.lateral);
        EXPECT_EQ(v[1], c.depth);
    }
}

TEST(CellWalk, AnyAngleAgreesWithTheAxisDirectionBesideIt)
{
    CellScene s;
    struct Point
    {
        int gx;
        int gy;
        int32_t ox;
        int32_t oy;
    };
    const Point points[] = {{0, 0, 0, 0}, {2, -3, 512, 100}, {-4, 5, 1000, 1023}, {-13, 13, 7, 900}};
    for (int nDegrees : {0, 90, 180, 270})
        for (const Point& p : points)
        {
            // The height of 77 is set beforehand to show that TransformPoint leaves y alone and
            // writes just x and z.
            CCameraVertex axis{0, 77, 0};
            CCameraVertex turned{0, 77, 0};
            s.Look(17 * 65536 + 4000, 20 * 65536 + 30000, nDegrees);
            s.renderer.TransformPoint(p.gx, p.gy, p.ox, p.oy, &axis);
            s.view.m_nViewAngle += 1;
            s.renderer.SetupCamera();
            // Without this the two results could come from the same axis path and agree trivially.
            ASSERT_EQ(s.renderer.m_nDirectionClass, 4u);
            s.renderer.TransformPoint(p.gx, p.gy, p.ox, p.oy, &turned);
            // The allowance grows with distance, as rounding in the turned transform does: for
            // corner (0, 0) facing north, about 62 across and 958 ahead give 4 + 1020 / 256 = 7.
            const int32_t nTolerance = 4 + (std::abs(axis.x) + std::abs(axis.z)) / 256;
            EXPECT_NEAR(turned.x, axis.x, nTolerance) << nDegrees << " " << p.gx << "," << p.gy;
            EXPECT_NEAR(turned.z, axis.z, nTolerance) << nDegrees << " " << p.gx << "," << p.gy;
            EXPECT_EQ(axis.y, 77);
            EXPECT_EQ(turned.y, 77);
        }
}

TEST(CellWalk, CornersAtTheCameraAndBeyondTheCacheAreStillRight)
{
    CellScene s;
    // The camera exactly on a grid corner: that corner reads (0, 0), the cache's empty mark, every time.
    s.Look(17 * 65536, (20 * 1024 - 490) * 64, 0);
    ASSERT_EQ(s.renderer.m_viewTriangle[0].x, 17 * 1024);
    ASSERT_EQ(s.renderer.m_viewTriangle[0].y, 20 * 1024);
    for (int i = 0; i < 2; ++i)
    {
        // Starting from 1 proves that the zeros were written by the call.
        int32_t v[2] = {1, 1};
        s.renderer.GetCornerVertex(0, 0, v);
        EXPECT_EQ(v[0], 0);
        EXPECT_EQ(v[1], 0);
    }
    // Corners outside -14..13 are computed without the cache.
    for (int g : {-15, 14, 40})
    {
        int32_t v[2];
        s.renderer.GetCornerVertex(g, g, v);
        EXPECT_EQ(v[0], g * 1024) << g;
        // With the camera on the corner and facing north, depth is the negated row offset: g = -15
        // gives -15360 across and 15360 ahead.
        EXPECT_EQ(v[1], -g * 1024) << g;
    }
}

TEST(CellWalk, WallClassReportsWallBlocksOfEachLevel)
{
    CellScene s;
    s.AddWall(1, 1, false);
    s.AddWall(2, 1, true);
    s.AddWall(3, 1, false);
    s.AddWall(3, 1, true);
    s.Cell(4, 1).m_nSprite = s.AddSprite(1, 1);      // a standing picture
    s.High(5, 1).m_nSprite = s.AddSprite(0x0302, 1); // a wall with variant bits
    s.Cell(6, 1).m_nSprite = s.AddSprite(0x0211, 1); // code 0x11, not a wall
    s.LookFromCell(17, 17, 0);
    // The class adds 1 for a wall in the base cell and 2 for one in the high cell, so both give 3.
    // Only the code part of the kind counts: 0x0302 is still code 2, while the 2 in the upper byte
    // of 0x0211 makes no wall.
    const int want[] = {0, 1, 2, 3, 0, 2, 0};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(s.renderer.GetWallClass(s.renderer.CellIndex(x, 1)), want[x]) << x;
}
