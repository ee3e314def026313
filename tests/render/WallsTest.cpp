#include "tests/render/CellScene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

constexpr uint16_t kFaceHasLine = 0x8000;

// Kind, sort class and light word of each queued polygon.
struct Queued
{
    int kind;
    int sortClass;
    int light;
};

void ExpectQueued(const CellScene& s, const std::vector<Queued>& want, const char* what)
{
    ASSERT_EQ(s.Count(), static_cast<int>(want.size())) << what;
    for (int n = 0; n < s.Count(); ++n)
    {
        EXPECT_EQ(s.Polygon(n).kind, want[n].kind) << what << " " << n;
        EXPECT_EQ(s.Key(n).sortClass, want[n].sortClass) << what << " " << n;
        EXPECT_TRUE(s.LitBy(n, want[n].light)) << what << " " << n;
    }
}

// Lights every cell by its own position so that a face shows whose light it took.
void LightByPosition(CellScene& s)
{
    for (int y = 0; y < kViewWindowSize; ++y)
        for (int x = 0; x < kViewWindowSize; ++x)
        {
            s.Cell(x, y).m_nLight = static_cast<uint16_t>(200 + x + 4 * y);
            s.High(x, y).m_nLight = static_cast<uint16_t>(600 + x + 4 * y);
        }
}

int Light(int x, int y, bool bHigh = false)
{
    return (bHigh ? 600 : 200) + x + 4 * y;
}

} // namespace

TEST(Walls, FacesTowardOpenNeighboursFacingTheViewer)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> baseWalls;
        std::vector<std::pair<int, int>> highWalls;
        std::vector<Queued> want;
    };
    // The party stands at the centre of (17, 20) facing north.
    const Case cases[] = {
        {"a wall ahead shows its south face", {{17, 17}}, {}, {{7, 3, Light(17, 18)}}},
        {"walls side by side share no face", {{17, 17}, {17, 18}}, {}, {{7, 3, Light(17, 19)}}},
        {"a wall ahead to the left shows south then east",
         {{16, 17}},
         {},
         {{7, 3, Light(16, 18)}, {7, 3, Light(17, 17)}}},
        {"a base wall before a high-only wall shows its face",
         {{17, 18}},
         {{17, 19}},
         {{7, 3, Light(17, 19)}, {7, 5, Light(17, 20, true)}}},
        {"both levels: base faces, then high faces",
         {{17, 17}},
         {{17, 17}},
         {{7, 3, Light(17, 18)}, {7, 5, Light(17, 18, true)}}},
        {"high walls side by side share no face", {}, {{17, 17}, {17, 18}}, {{7, 5, Light(17, 19, true)}}},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        LightByPosition(s);
        for (const auto& w : c.baseWalls)
            s.AddWall(w.first, w.second, false);
        for (const auto& w : c.highWalls)
            s.AddWall(w.first, w.second, true);
        s.LookFromCell(17, 20, 0);
        for (int y = 0; y < kViewWindowSize; ++y)
            for (int x = 0; x < kViewWindowSize; ++x)
                s.renderer.DrawWalls(x, y);
        ExpectQueued(s, c.want, c.what);
        for (int n = 0; n < s.Count(); ++n)
            EXPECT_EQ(s.Polygon(n).pictures[0], 2) << c.what;
    }
}

TEST(Walls, NeighbourFacingTheWallGivesItsLine)
{
    struct Case
    {
        uint16_t flags;
        int side; // of the neighbour's record
        int nKind;
        uint16_t wantPicture;
        uint16_t wantPalette;
    };
    const Case cases[] = {
        {kFaceHasLine, 0, 9, 3, 9},
        {0x0001, 0, 7, 0, 0},       // a face picture without the line bit is a face billboard
        {kFaceHasLine, 2, 7, 0, 0}, // the neighbour's side away from the wall
    };
    for (const Case& c : cases)
    {
        CellScene s;
        s.AddWall(17, 17, false);
        CViewWallSprites w;
        w.m_lineFlags[c.side] = c.flags;
        w.m_linePictures[c.side] = 3;
        w.m_linePalettes[c.side] = 9;
        s.Cell(17, 18).m_nWallSprites = s.AddWallSprites(w);
        s.LookFromCell(17, 20, 0);
        s.renderer.DrawWalls(17, 17);
        ASSERT_EQ(s.Count(), 1) << c.flags << " side " << c.side;
        EXPECT_EQ(s.Polygon(0).kind, c.nKind) << c.flags << " side " << c.side;
        EXPECT_EQ(s.Polygon(0).pictures[1], c.wantPicture);
        EXPECT_EQ(s.Polygon(0).palettes[1], c.wantPalette);
    }
}

TEST(Walls, WallOnTheWindowEdgeShowsItsOuterFaceWithItsOwnRecords)
{
    CellScene s;
    LightByPosition(s);
    s.AddWall(0, 17, false);
    CViewWallSprites w;
    w.m_lineFlags[1] = kFaceHasLine; // the east side faces the west face of a wall to the west
    w.m_linePictures[1] = 3;
    s.Cell(0, 17).m_nWallSprites = s.AddWallSprites(w);
    // Standing on the west edge of the window facing east, the camera is pulled back outside it.
    s.Look(0, 17 * 65536 + 32768, 270);
    ASSERT_LT(s.renderer.m_viewTriangle[0].x, 0);
    s.renderer.DrawWalls(0, 17);
    ExpectQueued(s, {{9, 3, Light(0, 17)}}, "edge");
    EXPECT_EQ(s.Polygon(0).pictures[1], 3);
}

TEST(Walls, FaceTextureRunsDownTheWall)
{
    // u from the top of the face down to its foot, v along it; the wall picture is 16 x 32 texels.
    CellScene s;
    s.AddWall(17, 17, false);
    s.LookFromCell(17, 19, 0);
    s.renderer.DrawWalls(17, 17);
    ASSERT_EQ(s.Count(), 1);
    const CPolygonRecord& p = s.Polygon(0);
    const CRenderer& r = s.renderer;
    for (int i = 0; i < p.count; ++i)
    {
        const CScreenVertex& v = r.m_pVertices[p.firstVertex + i];
        const CTexCoord& t = r.m_pTexCoords[p.firstTexCoord + i];
        // The face's top lies above the horizon row and its foot below it.
        if (t.u == 0)
            EXPECT_LT(v.y, 90 * 16) << i;
        else
            EXPECT_EQ(t.u, 16 * 16) << i;
        EXPECT_GE(t.v, 0);
        EXPECT_LE(t.v, 32 * 16);
    }
}
