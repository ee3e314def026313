#include "CellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr uint16_t kCodeWall = 2;
constexpr uint16_t kCodeFootbridge = 8;
constexpr uint16_t kCodeTexture = 11;
constexpr int kShapeKind = 10;
constexpr int kUpright = 14;

// The kind word of a shape's sprite record: the shape number in the high byte.
uint16_t ShapeKind(uint16_t nCode, int nShape)
{
    return static_cast<uint16_t>(nCode | nShape << 8);
}

// A corner of a face as the table gives it: a point of the cell, its height above the shape's base, and
// its 28.4 texture coordinates.
struct Corner
{
    int32_t x;
    int32_t y;
    int32_t h;
    int32_t u;
    int32_t v;
};
using Face = std::vector<Corner>;

// A queued or expected face in comparable form: its screen vertices and texture coordinates in order.
using Seen = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>>;

class Shapes : public ::testing::Test
{
protected:
    CRenderer& r() { return scene.renderer; }

    uint16_t AddPicture(int w, int h) { return scene.AddPicture(w, h); }

    uint16_t AddRecord(uint16_t nKind, uint16_t nLayer0, uint16_t nLayer1)
    {
        const uint16_t n = scene.AddSprite(nKind, nLayer0);
        scene.sprites[n].m_pictures[1] = nLayer1;
        return n;
    }

    Seen Queued(int n) const
    {
        const CPolygonRecord& p = scene.Polygon(n);
        Seen seen;
        for (int i = 0; i < p.count; ++i)
        {
            const CScreenVertex& v = scene.renderer.m_pVertices[p.firstVertex + i];
            const CTexCoord& t = scene.renderer.m_pTexCoords[p.firstTexCoord + i];
            seen.emplace_back(v.x, v.y, v.z, t.u, t.v);
        }
        return seen;
    }

    // The face as it should be queued for the cell (x, y) when the shape's base is at height h.
    Seen Expected(int x, int y, int32_t h, const Face& face)
    {
        int32_t offset[2];
        r().GetCellOffset(x, y, offset);
        Seen seen;
        for (const Corner& c : face)
        {
            CCameraVertex p{};
            r().TransformPoint(offset[0], offset[1], c.x, c.y, &p);
            p.y = h + c.h;
            CScreenVertex s;
            r().ProjectPoint(p, &s);
            seen.emplace_back(s.x, s.y, s.z, c.u, c.v);
        }
        return seen;
    }

    CellScene scene;
};

TEST_F(Shapes, FacesFollowTheShapeTable)
{
    // The floor texture block at (10, 10), seen from three cells south: every face lies wholly in view.
    struct Case
    {
        int nShape;
        std::vector<Face> faces;
    };
    const Case cases[] = {
        {8,
         {{{1024, 0, 0, 4096, 1999},
           {1024, 1024, 0, 0, 1999},
           {719, 1024, 396, 0, 0},
           {719, 0, 396, 4096, 0}}}},
        // North and west banks meet at the inner corner point.
        {3,
         {{{0, 0, 0, 4096, 1999}, {1024, 0, 0, 0, 1999}, {1024, 305, 396, 0, 0}, {305, 305, 396, 2877, 0}},
          {{0, 1024, 0, 4096, 1999},
           {0, 0, 0, 0, 1999},
           {305, 305, 396, 1219, 0},
           {305, 1024, 396, 4096, 0}}}},
        // South and east banks with the north-west corner piece.
        {32,
         {{{1024, 1024, 0, 4096, 1999}, {0, 1024, 0, 0, 1999}, {0, 719, 396, 0, 0}, {719, 719, 396, 2877, 0}},
          {{1024, 0, 0, 4096, 1999},
           {1024, 1024, 0, 0, 1999},
           {719, 719, 396, 1219, 0},
           {719, 0, 396, 4096, 0}},
          {{0, 0, 0, 0, 1999}, {305, 0, 396, 0, 0}, {305, 305, 396, 1219, 0}},
          {{305, 305, 396, 2877, 0}, {0, 305, 396, 4096, 0}, {0, 0, 0, 4096, 1999}}}},
        {26,
         {{{0, 1024, 0, 0, 1999}, {0, 719, 396, 0, 0}, {305, 719, 396, 1219, 0}},
          {{305, 719, 396, 2877, 0}, {305, 1024, 396, 4096, 0}, {0, 1024, 0, 4096, 1999}},
          {{1024, 0, 0, 0, 1999}, {1024, 305, 396, 0, 0}, {719, 305, 396, 1219, 0}},
          {{719, 305, 396, 2877, 0}, {719, 0, 396, 4096, 0}, {1024, 0, 0, 4096, 1999}}}},
        {49,
         {{{0, 1024, 731, 0, 0}, {0, 0, 731, 4096, 0}, {1024, 0, 0, 4096, 4096}, {1024, 1024, 0, 0, 4096}}}},
        {53,
         {{{0, 1024, 731, 0, 0}, {1024, 0, 0, 4096, 4096}, {1024, 1024, 0, 0, 4096}},
          {{0, 1024, 731, 4096, 0}, {0, 0, 0, 4096, 4096}, {1024, 0, 0, 0, 4096}}}},
        {58,
         {{{1024, 1024, 731, 0, 0}, {0, 1024, 731, 4096, 0}, {1024, 0, 0, 0, 4096}},
          {{0, 1024, 731, 0, 0}, {0, 0, 731, 4096, 0}, {1024, 0, 0, 4096, 4096}}}},
    };
    for (const Case& c : cases)
    {
        const std::string what = "shape " + std::to_string(c.nShape);
        scene.LookFromCell(10, 13, 0);
        scene.Cell(10, 10).m_nSprite = AddRecord(ShapeKind(kCodeTexture, c.nShape), 3, 0);
        scene.Cell(10, 10).m_nLight = 300;
        r().DrawShape(10, 10);

        ASSERT_EQ(scene.Count(), static_cast<int>(c.faces.size())) << what;
        std::vector<Seen> queued;
        std::vector<Seen> expected;
        for (int n = 0; n < scene.Count(); ++n)
        {
            EXPECT_EQ(scene.Polygon(n).kind, kShapeKind) << what;
            EXPECT_EQ(scene.Polygon(n).flags, 0) << what;
            EXPECT_EQ(scene.Polygon(n).pictures[0], 3) << what;
            EXPECT_EQ(scene.Key(n).sortClass, 4) << what;
            EXPECT_TRUE(scene.LitBy(n, 300)) << what;
            queued.push_back(Queued(n));
        }
        for (const Face& f : c.faces)
            expected.push_back(Expected(10, 10, r().m_levels[2], f));
        std::sort(queued.begin(), queued.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(queued, expected) << what;
        scene.Cell(10, 10) = CViewCell();
    }
}

TEST_F(Shapes, TheFirstRuleThatAppliesChoosesShapeHeightTextureAndLight)
{
    // Shape 1, the north bank, in cell (10, 10) seen from four cells south; the cell's light is 300, the
    // high cell's 200. Textures: 1 the base wall, 2 the base layer 1, 3 the high layer 0, 4 the high layer 1.
    struct Case
    {
        const char* what;
        uint16_t base; // kind codes, 0 no record
        uint16_t high;
        bool baseOverlay;
        int nShape;
        int wantPicture; // 0 nothing queued
        int wantLevel;
        int32_t wantLight;
        int wantClass;
    };
    const Case cases[] = {
        {"a base wall with an overlay wins over a high floor texture", kCodeWall, kCodeTexture, true, 1, 2, 3,
         300, 5},
        {"a high floor texture", 0, kCodeTexture, false, 1, 4, 3, 300, 5},
        {"a high wall with an overlay", 0, kCodeWall, false, 1, 4, 4, 200, 5},
        {"walls at both levels take the high wall's overlay", kCodeWall, kCodeWall, true, 1, 4, 4, 200, 5},
        {"a base floor texture", kCodeTexture, 0, false, 1, 1, 2, 300, 4},
        {"a base wall without an overlay", kCodeWall, 0, false, 1, 0, 0, 0, 0},
        {"a standing sprite", 1, 0, false, 1, 0, 0, 0, 0},
        {"shape 0", kCodeTexture, 0, false, 0, 0, 0, 0, 0},
        {"shape 16", kCodeTexture, 0, false, 16, 0, 0, 0, 0},
        {"a shape number past the table", kCodeTexture, 0, false, 60, 0, 0, 0, 0},
        {"the largest shape number", kCodeTexture, 0, false, 255, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(10, 14, 0);
        scene.Cell(10, 10).m_nLight = 300;
        scene.High(10, 10).m_nLight = 200;
        if (c.base != 0)
            scene.Cell(10, 10).m_nSprite = AddRecord(ShapeKind(c.base, c.nShape), 1, c.baseOverlay ? 2 : 0);
        if (c.high != 0)
            scene.High(10, 10).m_nSprite = AddRecord(ShapeKind(c.high, c.nShape), 3, 4);
        r().DrawShape(10, 10);

        if (c.wantPicture == 0)
        {
            EXPECT_EQ(scene.Count(), 0) << c.what;
        }
        else
        {
            ASSERT_EQ(scene.Count(), 1) << c.what;
            EXPECT_EQ(scene.Polygon(0).pictures[0], c.wantPicture) << c.what;
            EXPECT_EQ(scene.Key(0).sortClass, c.wantClass) << c.what;
            EXPECT_TRUE(scene.LitBy(0, c.wantLight)) << c.what;
            // The bank's foot, on the shape's base, stays in view at every level.
            const Seen want =
                Expected(10, 10, r().m_levels[c.wantLevel], {{0, 0, 0, 4096, 1999}, {1024, 0, 0, 0, 1999}});
            const Seen queued = Queued(0);
            ASSERT_GE(queued.size(), 2u) << c.what;
            EXPECT_EQ(Seen(queued.begin(), queued.begin() + 2), want) << c.what;
        }
        scene.Cell(10, 10) = CViewCell();
        scene.High(10, 10) = CViewCellHigh();
    }
}

TEST_F(Shapes, FootbridgePlaneStandsAcrossTheCellAtItsPicturesDistance)
{
    // A footbridge; the high cell's light is 200. Its plane stands e units in from the cell's edge on the
    // viewer's side: a picture 336 texels wide on the edge itself, a narrower one further in.
    struct Case
    {
        const char* what;
        int party[3]; // cell x, y and facing
        int bridge[2];
        bool highWalls; // high walls north and south of the bridge
        int w;
        bool alongX;
        bool far; // the plane stands at 1024 - e, its ends reversed
    };
    const Case cases[] = {
        {"seen from the south", {10, 13, 0}, {10, 10}, false, 336, true, true},
        {"seen from the north", {10, 7, 180}, {10, 10}, false, 336, true, false},
        {"a narrower picture, from the south", {10, 13, 0}, {10, 10}, false, 168, true, true},
        {"between high walls, from the west", {7, 10, 270}, {10, 10}, true, 336, false, false},
        {"between high walls, from the east", {13, 10, 90}, {10, 10}, true, 200, false, true},
        {"on the window's south edge", {10, 31, 180}, {10, 34}, true, 336, true, false},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(c.party[0], c.party[1], c.party[2]);
        const int x = c.bridge[0];
        const int y = c.bridge[1];
        if (c.highWalls)
        {
            scene.AddWall(x, y - 1, true);
            if (y + 1 < kViewWindowSize)
                scene.AddWall(x, y + 1, true);
        }
        const uint16_t nPicture = AddPicture(c.w, 120);
        scene.High(x, y).m_nSprite = scene.AddSprite(kCodeFootbridge, nPicture);
        scene.High(x, y).m_nLight = 200;
        r().DrawHighObject(x, y);

        ASSERT_EQ(scene.Count(), 1) << c.what;
        const int32_t d = r().m_nProjectionDistance;
        const int32_t e = c.w == 336 ? 0 : 336 * d / c.w - d;
        const int32_t fixed = c.far ? 1024 - e : e;
        const int32_t h3 = r().m_levels[3];
        const int32_t top = h3 + 120 * 336 * 731 / (c.w * 240);
        // Ends along the plane: from 1024 to 0 when the plane runs along x near its edge or along y far
        // from it, else from 0 to 1024.
        const bool bDown = c.alongX != c.far;
        const int32_t first = bDown ? 1024 : 0;
        const int32_t second = 1024 - first;
        auto corner = [&](int32_t along, int32_t h, int32_t u, int32_t v) {
            return c.alongX ? Corner{along, fixed, h, u, v} : Corner{fixed, along, h, u, v};
        };
        const int32_t u = c.w * 16;
        const Face face = {corner(first, top - h3, 0, 0), corner(second, top - h3, u, 0),
                           corner(second, 0, u, 120 * 16), corner(first, 0, 0, 120 * 16)};
        EXPECT_EQ(Queued(0), Expected(x, y, h3, face)) << c.what;
        EXPECT_EQ(scene.Polygon(0).kind, kUpright) << c.what;
        EXPECT_EQ(scene.Polygon(0).pictures[0], nPicture) << c.what;
        EXPECT_EQ(scene.Key(0).sortClass, 5) << c.what;
        EXPECT_TRUE(scene.LitBy(0, 200)) << c.what;
        for (CViewCell& cell : scene.cells)
            cell = CViewCell();
        for (CViewCellHigh& high : scene.highCells)
            high = CViewCellHigh();
    }
}

TEST_F(Shapes, OnlyAFootbridgeStandsOnTheHighLevel)
{
    scene.LookFromCell(10, 13, 0);
    scene.High(10, 10).m_nSprite = scene.AddSprite(kCodeTexture, AddPicture(336, 120));
    r().DrawHighObject(10, 10);
    EXPECT_EQ(scene.Count(), 0);
}

} // namespace
