#include "CellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr int kBillboard = 11;
constexpr int kSideView = 13;
constexpr int kUpright = 14;

// A position word for the indexes 0..30 along x, y and up.
uint16_t Place(int ix, int iy, int ih)
{
    return static_cast<uint16_t>((ih + 1) << 10 | (iy + 1) << 5 | (ix + 1));
}

// A screen vertex with its texture coordinates.
using Seen = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

// A point on a wall of the cell: (x, y) within it, height h.
struct Point
{
    int32_t x;
    int32_t y;
    int32_t h;
    int32_t u;
    int32_t v;
};

class WallDecorations : public ::testing::Test
{
protected:
    WallDecorations()
    {
        scene.view.m_pPictureAnchors = anchors.data();
        scene.view.m_pItemLists = itemLists.data();
    }

    CRenderer& r() { return scene.renderer; }

    // A one-colour palettized picture of w x h texels standing on a of its rows.
    uint16_t AddPicture(int w, int h, int8_t a = 0)
    {
        const uint16_t n = scene.AddPicture(w, h);
        anchors[n] = a;
        return n;
    }

    // A wall-sprite record for cell (x, y) at the level, its side s holding a decoration.
    CViewWallSprites& Decorate(int x, int y, int nLevel, int s, uint16_t nPlace, uint16_t nPicture,
                               uint16_t nPicture2)
    {
        CViewWallSprites walls;
        walls.m_placement[s] = nPlace;
        walls.m_pictures[s] = nPicture;
        walls.m_pictures2[s] = nPicture2;
        const uint16_t n = scene.AddWallSprites(walls);
        (nLevel == 0 ? scene.Cell(x, y).m_nWallSprites : scene.High(x, y).m_nWallSprites) = n;
        return scene.wallSprites[n];
    }

    std::vector<Seen> Queued(int n) const
    {
        const CPolygonRecord& p = scene.Polygon(n);
        std::vector<Seen> seen;
        for (int i = 0; i < p.count; ++i)
        {
            const CScreenVertex& v = scene.renderer.m_pVertices[p.firstVertex + i];
            const CTexCoord& t = scene.renderer.m_pTexCoords[p.firstTexCoord + i];
            seen.emplace_back(v.x, v.y, v.z, t.u, t.v);
        }
        return seen;
    }

    // Points of cell (x, y) as they should be queued.
    std::vector<Seen> Expected(int x, int y, const std::vector<Point>& points)
    {
        int32_t offset[2];
        r().GetCellOffset(x, y, offset);
        std::vector<Seen> seen;
        for (const Point& p : points)
        {
            CCameraVertex c{};
            r().TransformPoint(offset[0], offset[1], p.x, p.y, &c);
            c.y = p.h;
            CScreenVertex s;
            r().ProjectPoint(c, &s);
            seen.emplace_back(s.x, s.y, s.z, p.u, p.v);
        }
        return seen;
    }

    // The screen rectangle of a w x h picture standing on a rows at the point of cell (x, y): left, top,
    // right, bottom and depth.
    std::vector<int32_t> Standing(int x, int y, int32_t px, int32_t py, int32_t h, int w, int hTex, int a)
    {
        int32_t offset[2];
        r().GetCellOffset(x, y, offset);
        CCameraVertex c{};
        r().TransformPoint(offset[0], offset[1], px, py, &c);
        c.y = h;
        CScreenVertex s;
        r().ProjectPoint(c, &s);
        const int64_t k = r().SpriteScale(0, c.z);
        return {static_cast<int32_t>(s.x - (w * k >> 7)), static_cast<int32_t>(s.y - ((hTex - a) * k >> 6)),
                static_cast<int32_t>(s.x + (w * k >> 7)), static_cast<int32_t>(s.y + (a * k >> 6)), c.z};
    }

    // The polygon n queued at the points, sorting by their largest depth lowered by the bias.
    void ExpectQueued(int n, int x, int y, const std::vector<Point>& points, int32_t nBias)
    {
        ASSERT_LT(n, scene.Count());
        const std::vector<Seen> want = Expected(x, y, points);
        EXPECT_EQ(Queued(n), want);
        int32_t z = INT32_MIN;
        for (const Seen& s : want)
            z = std::max(z, std::get<2>(s));
        EXPECT_EQ(scene.Key(n).maxDepth, z - nBias);
    }

    std::vector<int8_t> anchors = std::vector<int8_t>(256, 0);
    std::vector<CViewItemList> itemLists = std::vector<CViewItemList>(2);
    CellScene scene;
};

TEST_F(WallDecorations, ASideWithoutAFirstPictureQueuesNothing)
{
    scene.LookFromCell(13, 10, 90);
    CViewWallSprites& walls = Decorate(10, 10, 0, 1, Place(0, 15, 8), 0, AddPicture(30, 80));
    walls.m_palettes[1] = 0;
    walls.m_items[1] = 1;
    walls.m_codes[1] = 20;
    r().DrawWallDecorations(10, 10, 0);
    r().DrawWallDecorations(10, 10, 1);
    EXPECT_EQ(scene.Count(), 0);
}

TEST_F(WallDecorations, BillboardsStandAtTheirPlaceMirroredByTheSideTheyStandOn)
{
    // A 40 x 60 picture standing on 5 rows in cell (10, 10) at (341, 682), 146 above the floor (-518), seen
    // from three cells away in each facing; row-4 places span the cell with 1023 x 730 units.
    struct Case
    {
        const char* what;
        int party[3];
        bool face; // placed by the face rows
        bool mirrored;
    };
    const Case cases[] = {
        {"facing north, left of the centre", {10, 13, 0}, false, true},
        {"facing west, south of the centre", {13, 10, 90}, false, true},
        {"facing south, left of the centre", {10, 7, 180}, false, false},
        {"facing east, south of the centre", {7, 10, 270}, false, false},
        {"a face billboard facing north", {10, 13, 0}, true, true},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(c.party[0], c.party[1], c.party[2]);
        const uint16_t nPicture = AddPicture(40, 60, 5);
        scene.Cell(10, 10).m_nLight = 300;
        if (c.face)
        {
            CViewWallSprites& walls = Decorate(10, 10, 0, 2, 0, 0, 0);
            walls.m_lineFlags[2] = Place(10, 20, 6);
            walls.m_linePictures[2] = nPicture;
        }
        else
        {
            Decorate(10, 10, 0, 2, Place(10, 20, 6), nPicture, 0);
        }
        r().DrawWallDecorations(10, 10, 0);

        ASSERT_EQ(scene.Count(), 1) << c.what;
        const int32_t px = c.face ? 10 * 1023 / 30 : 10 * 1024 / 30;
        const int32_t py = c.face ? 20 * 1023 / 30 : 20 * 1024 / 30;
        const int32_t ph = c.face ? 6 * 730 / 30 : 6 * 731 / 30;
        const std::vector<int32_t> rect = Standing(10, 10, px, py, ph - 518, 40, 60, 5);
        const int32_t u0 = c.mirrored ? 40 * 16 - 1 : 0;
        const int32_t u1 = c.mirrored ? -1 : 40 * 16;
        const std::vector<Seen> want = {{rect[0], rect[1], rect[4], u0, 0},
                                        {rect[2], rect[1], rect[4], u1, 0},
                                        {rect[2], rect[3], rect[4], u1, 60 * 16},
                                        {rect[0], rect[3], rect[4], u0, 60 * 16}};
        EXPECT_EQ(Queued(0), want) << c.what;
        EXPECT_EQ(scene.Polygon(0).kind, kBillboard) << c.what;
        EXPECT_EQ(scene.Polygon(0).pictures[0], nPicture) << c.what;
        EXPECT_EQ(scene.Key(0).sortClass, 3) << c.what;
        EXPECT_TRUE(scene.LitBy(0, 300)) << c.what;
        scene.Cell(10, 10) = CViewCell();
    }

    // A face row with bit 15 set is a wall line, not a billboard.
    scene.LookFromCell(10, 13, 0);
    CViewWallSprites& walls = Decorate(10, 10, 0, 2, 0, 0, 0);
    walls.m_lineFlags[2] = static_cast<uint16_t>(0x8000 | Place(10, 20, 6));
    walls.m_linePictures[2] = AddPicture(40, 60);
    r().DrawWallDecorations(10, 10, 0);
    EXPECT_EQ(scene.Count(), 0);
}

TEST_F(WallDecorations, BaseLevelBillboardsAreCutAtTheCeilingLineAndHighOnesAreNot)
{
    // A 40 x 250 picture standing on the floor of cell (10, 10) reaches just above the ceiling line.
    for (int nLevel : {0, 1})
    {
        scene.LookFromCell(10, 13, 0);
        scene.Cell(10, 10).m_nLight = 300;
        scene.High(10, 10).m_nLight = 200;
        const uint16_t nPicture = AddPicture(40, 250);
        Decorate(10, 10, nLevel, 0, Place(15, 15, 0), nPicture, 0);
        r().DrawWallDecorations(10, 10, nLevel);

        const int32_t base = r().m_levels[2 + nLevel];
        const std::vector<int32_t> rect = Standing(10, 10, 512, 512, base, 40, 250, 0);
        const int32_t z = rect[4];
        if (nLevel == 1)
        {
            ASSERT_EQ(scene.Count(), 1);
            EXPECT_EQ(scene.Key(0).sortClass, 5);
            EXPECT_TRUE(scene.LitBy(0, 200));
        }
        else
        {
            const int32_t c = r().CeilingLine(z);
            ASSERT_LT(rect[1], c);
            const int32_t t = static_cast<int32_t>(int64_t{c - rect[1]} * 250 * 16 / (rect[3] - rect[1]));
            ASSERT_EQ(scene.Count(), 2);
            const std::vector<Seen> lower = {{rect[0], c, z, 0, t},
                                             {rect[2], c, z, 640, t},
                                             {rect[2], rect[3], z, 640, 4000},
                                             {rect[0], rect[3], z, 0, 4000}};
            const std::vector<Seen> upper = {{rect[0], rect[1], z - 1, 0, 0},
                                             {rect[2], rect[1], z - 1, 640, 0},
                                             {rect[2], c, z - 1, 640, t},
                                             {rect[0], c, z - 1, 0, t}};
            EXPECT_EQ(Queued(0), lower);
            EXPECT_EQ(scene.Key(0).sortClass, 3);
            EXPECT_EQ(scene.Key(1).sortClass, 5);
            for (int n = 0; n < 2; ++n)
                EXPECT_TRUE(scene.LitBy(n, 300));
            EXPECT_EQ(Queued(1), upper);
        }
        scene.Cell(10, 10) = CViewCell();
        scene.High(10, 10) = CViewCellHigh();
    }
}

TEST_F(WallDecorations, TwoPictureDecorationsTurnAsTheWallIsSeenAtAGrazingAngle)
{
    // On the west wall (ix = 0) of a cell at (0, 512), 194 above the floor: T1 is 60 x 80 (anchor 6), T2 30
    // x 80.
    struct Case
    {
        const char* what;
        int party[3];
        int cell[2];
        int iy;
        bool split;
        int wantKind;
        bool wantFirst; // T1, else T2
    };
    const Case cases[] = {
        {"seen straight on", {13, 10, 90}, {10, 10}, 15, false, kUpright, true},
        {"60 degrees off, as a side view", {11, 8, 150}, {10, 10}, 15, false, kSideView, false},
        {"60 degrees off with the split flag, as a plate", {11, 8, 150}, {10, 10}, 15, true, kUpright, false},
        {"60 degrees off in the camera's cell with the split flag, still flat",
         {10, 10, 150},
         {10, 10},
         28,
         true,
         kUpright,
         true},
        {"60 degrees off in the camera's cell, as a side view",
         {10, 10, 150},
         {10, 10},
         28,
         false,
         kSideView,
         false},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(c.party[0], c.party[1], c.party[2]);
        const uint16_t t1 = AddPicture(60, 80, 6);
        const uint16_t t2 = AddPicture(30, 80);
        const int x = c.cell[0];
        const int y = c.cell[1];
        scene.Cell(x, y).m_nLight = 300;
        const uint16_t nPlace = static_cast<uint16_t>(Place(0, c.iy, 8) | (c.split ? 0x8000 : 0));
        Decorate(x, y, 0, 3, nPlace, t1, t2);
        r().DrawWallDecorations(x, y, 0);

        ASSERT_EQ(scene.Count(), 1) << c.what;
        EXPECT_EQ(scene.Polygon(0).kind, c.wantKind) << c.what;
        EXPECT_EQ(scene.Polygon(0).pictures[0], c.wantFirst ? t1 : t2) << c.what;
        EXPECT_EQ(scene.Key(0).sortClass, 3) << c.what;
        EXPECT_TRUE(scene.LitBy(0, 300)) << c.what;
        scene.Cell(x, y) = CViewCell();
    }
}

TEST_F(WallDecorations, FlatDecorationsAndPlatesLieOnTheirWall)
{
    // T1 60 x 80 standing on 6 rows: half its width G = 91 units, 18 units below its point, 225 above.
    // T2 30 x 80 sticks E = 91 units out of the wall, 243 units high.
    const int32_t py = 512;
    const int32_t ph = 8 * 731 / 30 - 518;
    const uint16_t t1 = AddPicture(60, 80, 6);
    const uint16_t t2 = AddPicture(30, 80);

    // Facing west at the west wall of (10, 10): A is the end at py + G, staged first.
    scene.LookFromCell(13, 10, 90);
    Decorate(10, 10, 0, 3, Place(0, 15, 8), t1, t2);
    r().DrawWallDecorations(10, 10, 0);
    ASSERT_EQ(scene.Count(), 1);
    ExpectQueued(0, 10, 10,
                 {{0, py + 91, ph + 225, 0, 0},
                  {0, py - 91, ph + 225, 960, 0},
                  {0, py - 91, ph - 18, 960, 1280},
                  {0, py + 91, ph - 18, 0, 1280}},
                 5);

    // At 150 degrees with the split flag the plate stands at y = py - G, from x = E (A) to the wall (B).
    scene.LookFromCell(11, 8, 150);
    Decorate(10, 10, 0, 3, static_cast<uint16_t>(Place(0, 15, 8) | 0x8000), t1, t2);
    r().DrawWallDecorations(10, 10, 0);
    ASSERT_EQ(scene.Count(), 1);
    const int32_t bottom = 8 * 731 / 30 - 518;
    ExpectQueued(0, 10, 10,
                 {{91, py - 91, bottom + 243, 0, 0},
                  {0, py - 91, bottom + 243, 480, 0},
                  {0, py - 91, bottom, 480, 1280},
                  {91, py - 91, bottom, 0, 1280}},
                 5);

    // Facing north at the north wall of (10, 10): not mirrored (A <= 180), A at px - G staged first.
    scene.LookFromCell(10, 13, 0);
    Decorate(10, 10, 0, 0, Place(15, 0, 8), t1, t2);
    r().DrawWallDecorations(10, 10, 0);
    ASSERT_EQ(scene.Count(), 1);
    ExpectQueued(0, 10, 10,
                 {{512 - 91, 0, ph + 225, 0, 0},
                  {512 + 91, 0, ph + 225, 960, 0},
                  {512 + 91, 0, ph - 18, 960, 1280},
                  {512 - 91, 0, ph - 18, 0, 1280}},
                 5);
}

TEST_F(WallDecorations, AHighDecorationHangingBelowTheHighFloorIsCutThere)
{
    // T1 60 x 80 on 6 rows at the high level's floor (213): it hangs 18 units below it and reaches 225 above.
    scene.LookFromCell(13, 10, 90);
    scene.Cell(10, 10).m_nLight = 300;
    scene.High(10, 10).m_nLight = 200;
    const uint16_t t1 = AddPicture(60, 80, 6);
    Decorate(10, 10, 1, 3, Place(0, 15, 0), t1, AddPicture(30, 80));
    r().DrawWallDecorations(10, 10, 1);

    ASSERT_EQ(scene.Count(), 2);
    const int32_t h3 = 213;
    const int32_t top = h3 + 225;
    const int32_t bottom = h3 - 18;
    const int32_t v = (h3 - top) * 1280 / (bottom - top);
    ExpectQueued(0, 10, 10,
                 {{0, 603, top, 0, 0}, {0, 421, top, 960, 0}, {0, 421, h3, 960, v}, {0, 603, h3, 0, v}}, 6);
    EXPECT_EQ(scene.Key(0).sortClass, 5);
    EXPECT_TRUE(scene.LitBy(0, 200));
    ExpectQueued(
        1, 10, 10,
        {{0, 603, h3, 0, v}, {0, 421, h3, 960, v}, {0, 421, bottom, 960, 1280}, {0, 603, bottom, 0, 1280}},
        6);
    EXPECT_EQ(scene.Key(1).sortClass, 3);
    EXPECT_TRUE(scene.LitBy(1, 300));
}

TEST_F(WallDecorations, TheWhiteFlagOfSideZeroFogsEveryDecorationTowardWhite)
{
    scene.LookFromCell(13, 10, 90);
    CViewWallSprites& walls = Decorate(10, 10, 0, 3, Place(0, 15, 8), AddPicture(60, 80), AddPicture(30, 80));
    walls.m_items[0] = 0x8000;
    r().DrawWallDecorations(10, 10, 0);

    ASSERT_EQ(scene.Count(), 1);
    const CPolygonRecord& p = scene.Polygon(0);
    EXPECT_EQ(p.flags, kPolygonFogWhite);
    for (int i = 0; i < p.count; ++i)
        EXPECT_EQ(r().m_pShades[p.firstShade + i], 0);
}

TEST_F(WallDecorations, AShelfStandsOnItsPointAndHoldsItsItemsInFront)
{
    // A 60 x 80 shelf (anchor 6) on the west wall: its picture stands on its point, unshifted by the anchor;
    // ten items stand 18 units above that point, each later one 1 unit further in front.
    scene.LookFromCell(13, 10, 90);
    scene.Cell(10, 10).m_nLight = 300;
    CViewWallSprites& walls =
        Decorate(10, 10, 0, 3, Place(0, 15, 8), AddPicture(60, 80, 6), AddPicture(30, 80));
    walls.m_items[3] = 1;
    for (int i = 0; i < CViewItemList::kItemCount; ++i)
        itemLists[1].m_pictures[i] = AddPicture(10 + i, 10, 2);
    r().DrawWallDecorations(10, 10, 0);

    ASSERT_EQ(scene.Count(), 11);
    const int32_t ph = 8 * 731 / 30 - 518;
    ExpectQueued(0, 10, 10,
                 {{0, 603, ph + 243, 0, 0},
                  {0, 421, ph + 243, 960, 0},
                  {0, 421, ph, 960, 1280},
                  {0, 603, ph, 0, 1280}},
                 5);
    for (int i = 0; i < CViewItemList::kItemCount; ++i)
    {
        const int n = i + 1;
        const std::vector<int32_t> rect = Standing(10, 10, 0, 512, ph + 18, 10 + i, 10, 2);
        EXPECT_EQ(std::get<0>(Queued(n)[0]), rect[0]) << "item " << i;
        EXPECT_EQ(std::get<1>(Queued(n)[0]), rect[1]) << "item " << i;
        EXPECT_EQ(scene.Polygon(n).kind, kBillboard) << "item " << i;
        EXPECT_EQ(scene.Key(n).sortClass, 3) << "item " << i;
        EXPECT_EQ(scene.Key(n).maxDepth, rect[4] - 11 - i) << "item " << i;
        EXPECT_TRUE(scene.LitBy(n, 300)) << "item " << i;
    }
}

TEST_F(WallDecorations, AShelfsPlateShowsOnlyWhereItReachesTheMiddleOfTheView)
{
    // The plate on the west wall of (10, 10) at 160 degrees: from (11, 8) it lies right of the centre
    // column, from (10, 8) left of it, where only a plate without a shelf shows.
    struct Case
    {
        int party[3];
        bool shelf;
        int want;
    };
    const Case cases[] = {
        {{11, 8, 160}, true, 1},
        {{10, 8, 160}, true, 0},
        {{10, 8, 160}, false, 1},
    };
    for (const Case& c : cases)
    {
        scene.LookFromCell(c.party[0], c.party[1], c.party[2]);
        CViewWallSprites& walls = Decorate(10, 10, 0, 3, static_cast<uint16_t>(Place(0, 15, 8) | 0x8000),
                                           AddPicture(60, 80), AddPicture(30, 80));
        walls.m_items[3] = c.shelf ? 1 : 0;
        r().DrawWallDecorations(10, 10, 0);
        EXPECT_EQ(scene.Count(), c.want) << c.party[0] << ", shelf " << c.shelf;
        scene.Cell(10, 10) = CViewCell();
    }
}

TEST_F(WallDecorations, DrawCellQueuesShapeObjectsAndDecorationsInOrder)
{
    // A floor texture with a ramp, a standing sprite and a decoration in cell (10, 10).
    scene.LookFromCell(10, 13, 0);
    const uint16_t nRamp = scene.AddSprite(static_cast<uint16_t>(11 | 48 << 8), AddPicture(64, 64));
    scene.Cell(10, 10).m_nSprite = nRamp;
    Decorate(10, 10, 0, 2, Place(15, 15, 0), AddPicture(40, 60), 0);
    scene.High(10, 10).m_nSprite = scene.AddSprite(8, AddPicture(336, 120));
    r().DrawCell(10, 10);
    std::vector<int> kinds = scene.Kinds();
    EXPECT_EQ(kinds, (std::vector<int>{10, kUpright, kBillboard}));
}

} // namespace
