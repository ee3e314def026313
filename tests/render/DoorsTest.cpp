#include "tests/render/CellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr uint16_t kCodeDoorway = 3;
constexpr uint16_t kCodeOpenDoor = 9;
constexpr int kUpright = 14;
constexpr uint16_t kClear = 0xFFFF; // left out by the sprite rasterizers

// A kind word of a doorway: how the leaves move (q) and how far the door is open (p of 63).
uint16_t Doorway(int q, int p)
{
    return static_cast<uint16_t>(kCodeDoorway | q << 8 | p << 10);
}

// Where a polygon should stand in its cell: on the plane along x at y = fixed (or along y at x = fixed),
// from start to end along it and from height ya down to yb; its texture from u0 to u1 across and from v0
// to v1 down (28.4).
struct Placed
{
    bool alongX;
    int32_t fixed;
    int32_t start;
    int32_t end;
    int32_t ya;
    int32_t yb;
};
struct Texture
{
    int32_t u0;
    int32_t u1;
    int32_t v0;
    int32_t v1;
};

class Doors : public ::testing::Test
{
protected:
    Doors() { scene.view.m_pPictureAnchors = anchors.data(); }

    CRenderer& r() { return scene.renderer; }
    const CScreenVertex& Vertex(int n, int i) const
    {
        return scene.renderer.m_pVertices[scene.Polygon(n).firstVertex + i];
    }
    const CTexCoord& Tex(int n, int i) const
    {
        return scene.renderer.m_pTexCoords[scene.Polygon(n).firstTexCoord + i];
    }

    // A palettized picture of w x h texels whose texel (x, y) takes colour colourAt(x, y).
    uint16_t AddPicture(int w, int h, const std::function<uint16_t(int, int)>& colourAt)
    {
        std::vector<uint16_t> palette;
        std::vector<uint8_t> indexes;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint16_t c = colourAt(x, y);
                size_t i = 0;
                while (i < palette.size() && palette[i] != c)
                    ++i;
                if (i == palette.size())
                    palette.push_back(c);
                indexes.push_back(static_cast<uint8_t>(i));
            }
        std::vector<uint8_t> bytes = {0,
                                      0,
                                      static_cast<uint8_t>(w),
                                      static_cast<uint8_t>(w >> 8),
                                      static_cast<uint8_t>(h),
                                      static_cast<uint8_t>(h >> 8),
                                      static_cast<uint8_t>(palette.size()),
                                      0};
        bytes.insert(bytes.end(), indexes.begin(), indexes.end());
        bytes.resize(bytes.size() + indexes.size() % 2, 0);
        for (uint16_t c : palette)
        {
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        scene.pictures.push_back(bytes);
        scene.pictureTable.push_back(scene.pictures.back().data());
        scene.view.m_pPictureTable = scene.pictureTable.data();
        return static_cast<uint16_t>(scene.pictureTable.size() - 1);
    }
    uint16_t AddPicture(int w, int h, uint16_t nColour = 0x1234)
    {
        return AddPicture(w, h, [=](int, int) { return nColour; });
    }

    // A door record in cell (x, y) with the frame picture as layer 3.
    CViewSprite& PlaceDoor(int x, int y, uint16_t nKind, uint16_t nFrame)
    {
        const uint16_t n = scene.AddSprite(nKind, 0);
        scene.sprites[n].m_pictures[3] = nFrame;
        scene.Cell(x, y).m_nSprite = n;
        return scene.sprites[n];
    }
    static void SetLayer(CViewSprite& s, int nLayer, uint16_t nPicture, int x, int y)
    {
        s.m_pictures[nLayer] = nPicture;
        s.m_x[nLayer] = static_cast<uint16_t>(x);
        s.m_y[nLayer] = static_cast<uint16_t>(y);
    }
    // Base walls north and south of the cell: it lies in a passage running east-west.
    void WallsNorthAndSouth(int x, int y)
    {
        scene.AddWall(x, y - 1, false);
        scene.AddWall(x, y + 1, false);
    }

    // Polygon n, unclipped, at the camera-space points of the placed quad in cell (x, y).
    void ExpectPlaced(int n, int x, int y, const Placed& q, const std::string& what)
    {
        ASSERT_LT(n, scene.Count()) << what;
        ASSERT_EQ(scene.Polygon(n).count, 4) << what << ": clipped";
        int32_t offset[2];
        r().GetCellOffset(x, y, offset);
        const int32_t along[4] = {q.start, q.end, q.end, q.start};
        const int32_t heights[4] = {q.ya, q.ya, q.yb, q.yb};
        for (int i = 0; i < 4; ++i)
        {
            CCameraVertex p{0, heights[i], 0};
            r().TransformPoint(offset[0], offset[1], q.alongX ? along[i] : q.fixed,
                               q.alongX ? q.fixed : along[i], &p);
            CScreenVertex want;
            r().ProjectPoint(p, &want);
            EXPECT_EQ(Vertex(n, i).x, want.x) << what << " vertex " << i;
            EXPECT_EQ(Vertex(n, i).y, want.y) << what << " vertex " << i;
            EXPECT_EQ(Vertex(n, i).z, want.z) << what << " vertex " << i;
        }
    }
    void ExpectTexture(int n, const Texture& t, const std::string& what)
    {
        ASSERT_LT(n, scene.Count()) << what;
        const CTexCoord want[4] = {{t.u0, t.v0}, {t.u1, t.v0}, {t.u1, t.v1}, {t.u0, t.v1}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Tex(n, i).u, want[i].u) << what << " vertex " << i;
            EXPECT_EQ(Tex(n, i).v, want[i].v) << what << " vertex " << i;
        }
    }
    std::vector<int> Pictures() const
    {
        std::vector<int> pictures;
        for (int n = 0; n < scene.Count(); ++n)
            pictures.push_back(scene.Polygon(n).pictures[0]);
        return pictures;
    }
    std::vector<int> Classes() const
    {
        std::vector<int> classes;
        for (int n = 0; n < scene.Count(); ++n)
            classes.push_back(scene.Key(n).sortClass);
        return classes;
    }
    std::vector<int32_t> MaxDepths() const
    {
        std::vector<int32_t> depths;
        for (int n = 0; n < scene.Count(); ++n)
            depths.push_back(scene.Key(n).maxDepth);
        return depths;
    }

    std::vector<int8_t> anchors = std::vector<int8_t>(256, 0);
    CellScene scene;
};

// A 280 x 140 frame stands 200 units into its cell and reaches from the floor (-518) to -7; a picture of
// 56 x 28 at (28, 14) lies along it from 102 to 307 (1024 / 280 units a texel) and from -58 down to -160. Its
// plane stands at a depth of 2226 from the camera in the cases seen straight on.
TEST_F(Doors, TheFrameStandsAcrossThePassageOnTheViewersSide)
{
    struct Case
    {
        const char* what;
        int party[3]; // cell x, y and facing
        int door[2];
        std::vector<std::pair<int, int>> walls;
        bool alongX;
        int32_t fixed;
        int32_t start; // the frame runs from 1 to 1023 (the picture from 102 to 307) or back
    };
    const Case cases[] = {
        {"in a passage running east-west, from the west",
         {8, 12, 270},
         {10, 12},
         {{10, 11}, {10, 13}},
         false,
         200,
         1},
        {"in a passage running east-west, from the east",
         {12, 12, 90},
         {10, 12},
         {{10, 11}, {10, 13}},
         false,
         824,
         1023},
        {"between walls east and west, from the north", {10, 8, 180}, {10, 10}, {}, true, 200, 1023},
        {"between walls east and west, from the south", {10, 12, 0}, {10, 10}, {}, true, 824, 1},
        {"a wall to the north only is no passage", {8, 12, 270}, {10, 12}, {{10, 11}}, true, 200, 1023},
        {"on the window's south edge", {10, 32, 180}, {10, 34}, {{10, 33}}, true, 200, 1023},
        {"on the window's north edge", {10, 2, 0}, {10, 0}, {{10, 1}}, true, 824, 1},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(c.party[0], c.party[1], c.party[2]);
        for (const auto& [x, y] : c.walls)
            scene.AddWall(x, y, false);
        const uint16_t nFrame = AddPicture(280, 140);
        CViewSprite& door = PlaceDoor(c.door[0], c.door[1], Doorway(0, 0), nFrame);
        SetLayer(door, 4, AddPicture(56, 28), 28, 14);
        scene.Cell(c.door[0], c.door[1]).m_nLight = 300;
        r().DrawCellObject(c.door[0], c.door[1]);

        ASSERT_EQ(scene.Count(), 2) << c.what;
        const int32_t end = 1024 - c.start;
        const bool bReversed = c.start == 1023;
        ExpectPlaced(0, c.door[0], c.door[1], {c.alongX, c.fixed, c.start, end, -7, -518}, c.what);
        ExpectTexture(0, {0, 280 * 16, 0, 140 * 16}, c.what);
        ExpectPlaced(1, c.door[0], c.door[1],
                     {c.alongX, c.fixed, bReversed ? 921 : 102, bReversed ? 716 : 307, -58, -160},
                     std::string(c.what) + ", layer 4");
        for (int n = 0; n < 2; ++n)
        {
            EXPECT_EQ(scene.Polygon(n).kind, kUpright) << c.what;
            EXPECT_EQ(scene.Polygon(n).flags, 0) << c.what;
            EXPECT_EQ(scene.Key(n).sortClass, 3) << c.what;
            EXPECT_TRUE(scene.LitBy(n, 300)) << c.what;
        }
        int32_t nFarthest = Vertex(0, 0).z;
        for (int i = 1; i < 4; ++i)
            nFarthest = std::max(nFarthest, Vertex(0, i).z);
        EXPECT_EQ(scene.Key(0).maxDepth, nFarthest - 4) << c.what;
        scene.Cell(c.door[0], c.door[1]) = CViewCell();
        for (const auto& [x, y] : c.walls)
            scene.Cell(x, y).m_nSprite = 0;
    }
}

TEST_F(Doors, NothingOfADoorwayShowsWhenItsFrameIsOutOfView)
{
    // Facing north from (10, 12): a door at (11, 10) shows its frame; one at (13, 10) lies outside the view,
    // but its back picture, shifted two cells west, would fall where the first frame stands.
    scene.LookFromCell(10, 12, 0);
    const uint16_t nFrame = AddPicture(280, 140);
    const uint16_t nBack = AddPicture(280, 140);
    SetLayer(PlaceDoor(11, 10, Doorway(0, 0), nFrame), 0, nBack, 0, 0);
    r().DrawCellObject(11, 10);
    EXPECT_EQ(Pictures(), (std::vector<int>{nFrame, nBack})) << "in view";

    scene.LookFromCell(10, 12, 0);
    CViewSprite& door = PlaceDoor(13, 10, Doorway(0, 0), nFrame);
    const uint16_t nLeaf = AddPicture(56, 28);
    SetLayer(door, 0, nBack, -2 * 280, 0);
    for (int nLayer : {1, 2, 4, 5, 6})
        SetLayer(door, nLayer, nLeaf, -2 * 280, 0);
    r().DrawCellObject(13, 10);
    EXPECT_EQ(scene.Count(), 0);
}

TEST_F(Doors, LayersQueueAroundTheFrameByOpeningStep)
{
    // Seen straight on at a depth of 2226 the frame's key lies at 2222 (K); the back sorts at K + 3, the
    // first leaf at K + 2, the second leaf at its own depth, the front pictures at K - 1.
    struct Case
    {
        int p;
        bool white;
        std::vector<int> layers; // by layer number, 3 the frame
        std::vector<int32_t> depths;
    };
    const Case cases[] = {
        {0, false, {3, 0, 1, 2, 4, 5, 6}, {2222, 2225, 2224, 2226, 2221, 2221, 2221}},
        {40, true, {3, 0, 1, 2, 4, 5, 6}, {2222, 2225, 2224, 2226, 2221, 2221, 2221}},
        {63, false, {3, 0, 4, 5, 6}, {2222, 2225, 2221, 2221, 2221}},
    };
    for (const Case& c : cases)
    {
        const std::string what = "p = " + std::to_string(c.p);
        scene.LookFromCell(10, 12, 0);
        uint16_t pictures[7];
        for (int nLayer = 0; nLayer < 7; ++nLayer)
            pictures[nLayer] = AddPicture(nLayer == 3 ? 280 : 28, nLayer == 3 ? 140 : 14);
        CViewSprite& door = PlaceDoor(10, 10, Doorway(3, c.p), pictures[3]);
        for (int nLayer : {0, 1, 2, 4, 5, 6})
            SetLayer(door, nLayer, pictures[nLayer], 20 * nLayer, 10);
        door.m_nHeight = c.white ? 0x8001 : 0x8000;
        r().DrawCellObject(10, 10);

        std::vector<int> want;
        for (int nLayer : c.layers)
            want.push_back(pictures[nLayer]);
        EXPECT_EQ(Pictures(), want) << what;
        EXPECT_EQ(MaxDepths(), c.depths) << what;
        EXPECT_EQ(Classes(), std::vector<int>(c.layers.size(), 3)) << what;
        for (int n = 0; n < scene.Count(); ++n)
        {
            const bool bLeaf = c.layers[n] == 1 || c.layers[n] == 2;
            const CPolygonRecord& polygon = scene.Polygon(n);
            EXPECT_EQ(polygon.flags, bLeaf && c.white ? kPolygonFogWhite : 0)
                << what << " layer " << c.layers[n];
            EXPECT_EQ(scene.LitBy(n, kViewLightNeutral), !(bLeaf && c.white))
                << what << " layer " << c.layers[n];
            if (bLeaf && c.white)
            {
                for (int i = 0; i < polygon.count; ++i)
                    EXPECT_EQ(r().m_pShades[polygon.firstShade + i], 0) << what;
            }
        }
    }
}

TEST_F(Doors, LeavesMoveByHowTheyOpen)
{
    // Facing north at the door's plane: the 112 x 70 leaf at (84, 70) of the 280 x 140 frame runs from 307
    // to 716 along it and from -262 down to the floor at -518, texture 1792 x 1120.
    struct Leaf
    {
        int32_t start;
        int32_t end;
        int32_t ya;
        int32_t yb;
        Texture tex;
    };
    struct Case
    {
        const char* what;
        int q;
        int p;
        bool secondPicture;
        std::vector<Leaf> leaves;
        bool secondUsesItsPicture;
    };
    const Leaf closed{307, 716, -262, -518, {0, 1792, 0, 1120}};
    const Case cases[] = {
        {"closed", 0, 0, false, {closed}, false},
        {"sinking: the top comes down 130, the picture's bottom rows go",
         0,
         32,
         false,
         {{307, 716, -392, -518, {0, 1792, 0, 552}}},
         false},
        {"sinking, both leaves alike",
         0,
         32,
         true,
         {{307, 716, -392, -518, {0, 1792, 0, 552}}, {307, 716, -392, -518, {0, 1792, 0, 552}}},
         true},
        {"rising: the bottom goes up 130, the picture's top rows go",
         1,
         32,
         false,
         {{307, 716, -262, -388, {0, 1792, 568, 1120}}},
         false},
        {"one picture parting, closed: both leaves whole", 2, 0, false, {closed, closed}, false},
        {"one picture parting",
         2,
         32,
         false,
         {{307, 408, -262, -518, {455, 896, 0, 1120}}, {614, 716, -262, -518, {896, 1337, 0, 1120}}},
         false},
        {"two pictures parting",
         2,
         32,
         true,
         {{307, 509, -262, -518, {910, 1792, 0, 1120}}, {514, 716, -262, -518, {0, 882, 0, 1120}}},
         true},
        {"sliding", 3, 32, false, {{307, 509, -262, -518, {910, 1792, 0, 1120}}}, false},
        {"two pictures sliding",
         3,
         32,
         true,
         {{307, 509, -262, -518, {910, 1792, 0, 1120}}, {307, 509, -262, -518, {910, 1792, 0, 1120}}},
         true},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(10, 12, 0);
        CViewSprite& door = PlaceDoor(10, 10, Doorway(c.q, c.p), AddPicture(280, 140));
        const uint16_t nLeaf1 = AddPicture(112, 70);
        const uint16_t nLeaf2 = AddPicture(112, 70);
        SetLayer(door, 1, nLeaf1, 84, 70);
        if (c.secondPicture)
            SetLayer(door, 2, nLeaf2, 0, 0);
        r().DrawCellObject(10, 10);

        ASSERT_EQ(scene.Count(), 1 + static_cast<int>(c.leaves.size())) << c.what;
        for (size_t n = 0; n < c.leaves.size(); ++n)
        {
            const Leaf& leaf = c.leaves[n];
            const std::string what = std::string(c.what) + ", leaf " + std::to_string(n + 1);
            ExpectPlaced(static_cast<int>(n) + 1, 10, 10, {true, 824, leaf.start, leaf.end, leaf.ya, leaf.yb},
                         what);
            ExpectTexture(static_cast<int>(n) + 1, leaf.tex, what);
        }
        if (c.leaves.size() == 2)
        {
            EXPECT_EQ(scene.Polygon(2).pictures[0], c.secondUsesItsPicture ? nLeaf2 : nLeaf1) << c.what;
        }
    }
}

TEST_F(Doors, PicturesReachingAboveTheCeilingAreCutThere)
{
    // A 280 x 280 frame reaches from -518 to 505: cut at the ceiling (213), 292 of its 1023 units lie above,
    // texture row 1278 (28.4) at the cut. The back (280 x 140 at the top) reaches down to -6 and is cut at
    // its own row 1280; a 28 x 28 front picture at the top lies wholly above and is queued whole, as the
    // upper level. The 112 x 280 leaf, risen by 519 of its 1023 units (p = 32), reaches from 1 to 505 with
    // texture rows from 2275 down; it is cut at row 3552.
    scene.LookFromCell(10, 12, 0);
    const uint16_t nFrame = AddPicture(280, 280);
    const uint16_t nBack = AddPicture(280, 140);
    const uint16_t nLeaf = AddPicture(112, 280);
    const uint16_t nFront = AddPicture(28, 28);
    CViewSprite& door = PlaceDoor(10, 10, Doorway(1, 32), nFrame);
    SetLayer(door, 0, nBack, 0, 0);
    SetLayer(door, 1, nLeaf, 84, 0);
    SetLayer(door, 4, nFront, 0, 0);
    r().DrawCellObject(10, 10);

    EXPECT_EQ(Pictures(), (std::vector<int>{nFrame, nFrame, nBack, nBack, nLeaf, nLeaf, nFront}));
    EXPECT_EQ(Classes(), (std::vector<int>{3, 5, 3, 5, 3, 5, 5}));
    EXPECT_EQ(MaxDepths(), (std::vector<int32_t>{2222, 2222, 2225, 2225, 2224, 2224, 2221}));
    ExpectPlaced(0, 10, 10, {true, 824, 1, 1023, 213, -518}, "frame below");
    ExpectTexture(0, {0, 4480, 1278, 4480}, "frame below");
    ExpectPlaced(1, 10, 10, {true, 824, 1, 1023, 505, 213}, "frame above");
    ExpectTexture(1, {0, 4480, 0, 1278}, "frame above");
    ExpectTexture(2, {0, 4480, 1280, 2240}, "back below");
    ExpectTexture(3, {0, 4480, 0, 1280}, "back above");
    ExpectPlaced(4, 10, 10, {true, 824, 307, 716, 213, 1}, "leaf below");
    ExpectTexture(4, {0, 1792, 3552, 4480}, "leaf below");
    ExpectPlaced(5, 10, 10, {true, 824, 307, 716, 505, 213}, "leaf above");
    ExpectTexture(5, {0, 1792, 2275, 3552}, "leaf above");
    ExpectPlaced(6, 10, 10, {true, 824, 0, 102, 505, 403}, "front");
}

TEST_F(Doors, AnOpenDoorLiesAgainstBothWallsOfThePassage)
{
    // The 56 x 48 leaf is 171 units wide (426 to 597) centred on the edge; its 14 x 12 picture at (7, 6) runs
    // from 21 to 64 units along it. The leaf stands 146 units high, or 73 lower with an anchor of 24.
    struct Case
    {
        const char* what;
        int party[3];
        bool passage;
        int8_t anchor;
        Placed leaves[2];
        Placed pictures[2];
    };
    const Case cases[] = {
        {"in a passage running east-west: north and south edges",
         {9, 10, 270},
         true,
         0,
         {{true, 0, 426, 597, -372, -518}, {true, 1024, 597, 426, -372, -518}},
         {{true, 0, 447, 490, -390, -426}, {true, 1024, 577, 534, -390, -426}}},
        {"otherwise: west and east edges",
         {10, 12, 0},
         false,
         24,
         {{false, 0, 597, 426, -445, -591}, {false, 1024, 426, 597, -445, -591}},
         {{false, 0, 576, 533, -463, -499}, {false, 1024, 448, 491, -463, -499}}},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(c.party[0], c.party[1], c.party[2]);
        if (c.passage)
            WallsNorthAndSouth(10, 10);
        const uint16_t nLeaf = AddPicture(56, 48);
        const uint16_t nPicture = AddPicture(14, 12);
        anchors[nLeaf] = c.anchor;
        CViewSprite& door = PlaceDoor(10, 10, kCodeOpenDoor, 0);
        SetLayer(door, 0, nLeaf, 0, 0);
        SetLayer(door, 2, nPicture, 7, 6);
        r().DrawCellObject(10, 10);

        ASSERT_EQ(Pictures(), (std::vector<int>{nLeaf, nPicture, nLeaf, nPicture})) << c.what;
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const std::string what = std::string(c.what) + (nSide ? ", second" : ", first");
            const int nLeafPolygon = 2 * nSide;
            ExpectPlaced(nLeafPolygon, 10, 10, c.leaves[nSide], what + " leaf");
            ExpectTexture(nLeafPolygon, {0, 56 * 16, 0, 48 * 16}, what + " leaf");
            ExpectPlaced(nLeafPolygon + 1, 10, 10, c.pictures[nSide], what + " picture");
            ExpectTexture(nLeafPolygon + 1, {0, 14 * 16, 0, 12 * 16}, what + " picture");
            // The leaf sorts 4 units nearer than it stands, the picture 1 nearer still.
            int32_t nMax = Vertex(nLeafPolygon, 0).z;
            int32_t nMin = nMax;
            for (int i = 1; i < 4; ++i)
            {
                nMax = std::max(nMax, Vertex(nLeafPolygon, i).z);
                nMin = std::min(nMin, Vertex(nLeafPolygon, i).z);
            }
            EXPECT_EQ(scene.Key(nLeafPolygon).maxDepth, nMax - 4) << what;
            EXPECT_EQ(scene.Key(nLeafPolygon).minDepth, nMin - 4) << what;
            EXPECT_EQ(scene.Key(nLeafPolygon + 1).maxDepth, nMax - 5) << what;
            for (int n : {nLeafPolygon, nLeafPolygon + 1})
            {
                EXPECT_EQ(scene.Polygon(n).kind, kUpright) << what;
                EXPECT_EQ(scene.Key(n).sortClass, 3) << what;
            }
        }
        scene.Cell(10, 9).m_nSprite = scene.Cell(10, 11).m_nSprite = 0;
    }
}

TEST_F(Doors, AClosedDoorShowsItsLeafThroughTheFrameAndAnOpenOneWhatLiesBehind)
{
    // A corridor running east; the party looks along it at a door two cells ahead. The frame's border is 40
    // texels wide, its middle clear; leaf and back fill the opening.
    constexpr uint16_t kFrameColour = 0x8410;
    constexpr uint16_t kLeafColour = 0x07FF;
    constexpr uint16_t kBackColour = 0xF81F;
    scene.FloorEverywhere();
    for (int x = 6; x <= 13; ++x)
        WallsNorthAndSouth(x, 12);
    const uint16_t nFrame = AddPicture(
        280, 140, [](int x, int y) { return x < 40 || x >= 240 || y < 40 ? kFrameColour : kClear; });
    CViewSprite& door = PlaceDoor(10, 12, Doorway(0, 0), nFrame);
    SetLayer(door, 0, AddPicture(200, 100, kBackColour), 40, 40);
    SetLayer(door, 1, AddPicture(200, 100, kLeafColour), 40, 40);
    scene.view.m_nCameraX = 8 * 65536 + 32768;
    scene.view.m_nCameraY = 12 * 65536 + 32768;
    scene.view.m_nViewAngle = 270u * CellScene::kDegree;

    // Texel (140, 90) of the frame shows at (190, 139), texel (20, 70) at (125, 128).
    auto pixel = [&](int x, int y) { return scene.pixels[y * 480 + x]; };
    r().RenderFrame();
    EXPECT_EQ(pixel(190, 139), kLeafColour);
    EXPECT_EQ(pixel(125, 128), kFrameColour);

    door.m_nKind = Doorway(0, 63);
    r().RenderFrame();
    EXPECT_EQ(pixel(190, 139), kBackColour);
    EXPECT_EQ(pixel(125, 128), kFrameColour);

    scene.Cell(10, 12).m_nSprite = 0;
    r().RenderFrame();
    EXPECT_NE(pixel(190, 139), kBackColour) << "without the door";
    EXPECT_NE(pixel(125, 128), kFrameColour) << "without the door";
}

} // namespace
