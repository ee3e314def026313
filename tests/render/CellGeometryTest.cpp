#include "tests/render/CellScene.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CellGeometry, CellQueuesFloorThenCeilingThenWalls)
{
    CellScene s;
    s.FloorEverywhere();
    s.sprites[s.AddWall(17, 18, true)].m_pictures[2] = 4;
    s.LookFromCell(17, 20, 0);
    s.renderer.DrawCell(17, 18);
    EXPECT_EQ(s.Kinds(), (std::vector<int>{1, 6, 7}));
    const int wantClasses[] = {2, 3, 5};
    for (int n = 0; n < s.Count(); ++n)
        EXPECT_EQ(s.Key(n).sortClass, wantClasses[n]) << n;
}

TEST(CellGeometry, CellsThatGiveNothing)
{
    struct Case
    {
        const char* what;
        int x;
        int y;
        bool bEmpty; // no records at all
    };
    const Case cases[] = {
        {"empty records under the sky", 17, 18, true},
        {"behind the camera", 17, 22, false},
        {"far beside the camera", 10, 20, false},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        s.view.m_nFlags = kViewFlagSkyVisible;
        if (!c.bEmpty)
        {
            s.FloorEverywhere();
            s.view.m_nFlags = 0;
            s.view.m_nSkyPicture = 3;
            s.AddWall(c.x, c.y, false);
        }
        s.LookFromCell(17, 20, 0);
        s.renderer.DrawCell(c.x, c.y);
        EXPECT_EQ(s.Count(), 0) << c.what;
        EXPECT_EQ(s.renderer.m_nVertexCount, 0) << c.what;
    }
}

TEST(CellGeometry, CellsOutsideTheWindowIgnoreTheRecords)
{
    struct Case
    {
        int x;
        int y;
        int partyX; // three cells inside the window, facing the cell
        int partyY;
        int nDegrees;
    };
    const Case cases[] = {
        {-1, 10, 2, 10, 90}, {35, 10, 32, 10, 270}, {10, -1, 10, 2, 0}, {10, 35, 10, 32, 180}};
    CellScene s;
    s.FloorEverywhere();
    for (const Case& c : cases)
    {
        s.LookFromCell(c.partyX, c.partyY, c.nDegrees);
        s.renderer.DrawCell(c.x, c.y);
        ASSERT_EQ(s.Kinds(), (std::vector<int>{0, 0})) << c.x << "," << c.y;
    }
}

TEST(CellGeometry, WholeFrameStaysWithinTheQueue)
{
    // An open floor everywhere with a ceiling, seen far: every queued polygon is a floor or a ceiling.
    CellScene s;
    s.FloorEverywhere();
    s.view.m_nSkyPicture = 3;
    s.view.m_nViewDistance = 7 * 336;
    s.LookFromCell(17, 17, 33);
    s.renderer.WalkVisibleCells(s.renderer.m_viewTriangle);
    EXPECT_GT(s.Count(), 20);
    EXPECT_LE(s.Count(), CRenderer::kMaxPolygons);
    for (int n = 0; n < s.Count(); ++n)
        EXPECT_TRUE(s.Polygon(n).kind == 1 || s.Polygon(n).kind == 6) << n;
}

TEST(CellGeometry, CorridorFrameShowsFloorCeilingAndWalls)
{
    // A corridor running north along x = 17 between walls, closed at its far end; floor texture 1,
    // walls texture 2, ceiling texture 3.
    CellScene s;
    s.FloorEverywhere();
    s.view.m_nSkyPicture = 3;
    for (int y = 8; y <= 21; ++y)
    {
        s.AddWall(16, y, false);
        s.AddWall(18, y, false);
    }
    s.AddWall(17, 8, false);
    s.view.m_nFogStart = 4 * 336; // no fog on the ceiling at the top of the view
    s.LookFromCell(17, 20, 0);
    s.renderer.RenderFrame();

    auto at = [&](int x, int y) { return s.pixels[y * 480 + x]; };
    EXPECT_EQ(at(190, 315), CellScene::kTextureColors[0]);
    EXPECT_EQ(at(190, 2), CellScene::kTextureColors[2]);
    EXPECT_EQ(at(3, 90), CellScene::kTextureColors[1]);
    EXPECT_EQ(at(376, 90), CellScene::kTextureColors[1]);
    // Outside the view rectangle nothing is drawn.
    EXPECT_EQ(at(400, 90), 0);
}

TEST(CellGeometry, ClosedRoomLeavesNoPixelUndrawnFromAnyAngle)
{
    // Four cells of corridor closed on every side, with or without a pit at its north end: whatever the
    // angle, floor, pit, ceiling and walls fill the view.
    for (bool bPit : {false, true})
    {
        CellScene s;
        s.FloorEverywhere();
        if (bPit)
        {
            CViewFloorLayers f;
            f.m_pictures[0] = 4;
            f.m_nFlags = CViewFloorLayers::kFlagPit;
            s.Cell(17, 18).m_nFloorLayer = s.AddFloor(f);
        }
        s.view.m_nSkyPicture = 3;
        s.view.m_nFogColor = 0x1234;
        for (int y = 17; y <= 22; ++y)
        {
            s.AddWall(16, y, false);
            s.AddWall(18, y, false);
        }
        s.AddWall(17, 17, false);
        s.AddWall(17, 22, false);
        for (int nDegrees : {0, 10, 45, 90, 135, 180, 200, 270, 300, 359})
        {
            std::fill(s.pixels.begin(), s.pixels.end(), 0);
            s.LookFromCell(17, nDegrees < 180 ? 20 : 19, nDegrees);
            s.renderer.RenderFrame();
            int nHoles = 0;
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 380; ++x)
                    nHoles += s.pixels[y * 480 + x] == 0;
            EXPECT_EQ(nHoles, 0) << nDegrees << (bPit ? " with a pit" : "");
        }
    }
}
