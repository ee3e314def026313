/*
 * Draws single cells of small scenes and reads back the polygons the renderer queued for their
 * floors and ceilings. Each case starts from a fresh CellScene, fills in floor records, walls,
 * sprites and lights, places the viewer with LookFromCell, and then calls DrawFloor, DrawCeiling
 * or DrawCell. The checks read the polygon record for kind, pictures, palettes and masks, and the
 * key for the sort class. Texture coordinates and shades lie in renderer-wide arrays, where a
 * record marks its run by a first index and the shared vertex count.
 */
#include "tests/render/CellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// These are sprite kinds for AddSprite, a separate numbering from the polygon kinds checked below:
// a 6 in a polygon record is a textured ceiling, not a decoration.
constexpr uint16_t kKindFloorDecoration = 6;
constexpr uint16_t kKindTexture = 11;

int CountKind(const CellScene& s, int nKind)
{
    // The list is kept in a local so that begin and end come from the same vector, even if Kinds()
    // builds a new one on each call.
    const std::vector<int> kinds = s.Kinds();
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), nKind));
}

// Picture 2 is the one the pit's walls are expected to show.
CViewFloorLayers Pit()
{
    CViewFloorLayers f;
    f.m_pictures[0] = 2;
    f.m_nFlags = CViewFloorLayers::kFlagPit;
    return f;
}

} // namespace

TEST(Floors, LayersAndDecorationChooseTheKind)
{
    struct Case
    {
        int16_t pictures[3];
        uint16_t masks[2];
        bool bDecoration;
        int nKind;
        uint16_t wantPictures[3];
        uint16_t wantPalettes[3];
        uint16_t wantMasks[2];
    };
    // The highest layer in use sets the kind: 1, 2 or 3. A decoration takes the next free picture
    // slot and turns 1 into 4 and 2 into 5; with three layers there is no slot left and it is
    // dropped. The last row has no second layer, yet the third still makes it kind 3, with the
    // empty slot's palette passed on.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0}, false, 1, {1, 0, 0}, {11, 0, 0}, {0, 0}},
        {{1, 0, 0}, {0, 0}, true, 4, {1, 4, 0}, {11, 14, 0}, {0, 0}},
        {{1, 2, 0}, {3, 0}, false, 2, {1, 2, 0}, {11, 12, 0}, {3, 0}},
        {{1, 2, 0}, {3, 0}, true, 5, {1, 2, 4}, {11, 12, 14}, {3, 0}},
        {{1, 2, 3}, {3, 4}, true, 3, {1, 2, 3}, {11, 12, 13}, {3, 4}},
        {{1, 0, 3}, {0, 4}, false, 3, {1, 0, 3}, {11, 12, 13}, {0, 4}},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        CViewFloorLayers f;
        for (int n = 0; n < 3; ++n)
        {
            f.m_pictures[n] = c.pictures[n];
            // All three palettes are filled in even where a layer has no picture, so the zeros
            // expected in the one-layer row show that unused slots are not copied.
            f.m_palettes[n] = static_cast<uint16_t>(11 + n);
        }
        f.m_masks[0] = c.masks[0];
        f.m_masks[1] = c.masks[1];
        s.Cell(17, 18).m_nFloorLayer = s.AddFloor(f);
        s.Cell(17, 18).m_nLight = 300;
        if (c.bDecoration)
        {
            const uint16_t n = s.AddSprite(kKindFloorDecoration, 4);
            // The decoration brings its own palette, 14, which must follow picture 4 into
            // whichever slot it gets.
            s.sprites[n].m_palettes[0] = 14;
            s.Cell(17, 18).m_nSprite = n;
        }
        s.LookFromCell(17, 20, 0);
        s.renderer.DrawFloor(17, 18);
        ASSERT_EQ(s.Count(), 1) << c.nKind;
        const CPolygonRecord& p = s.Polygon(0);
        EXPECT_EQ(p.kind, c.nKind);
        EXPECT_EQ(p.flags, 0);
        for (int n = 0; n < 3; ++n)
        {
            EXPECT_EQ(p.pictures[n], c.wantPictures[n]) << c.nKind << " picture " << n;
            EXPECT_EQ(p.palettes[n], c.wantPalettes[n]) << c.nKind << " palette " << n;
        }
        EXPECT_EQ(p.masks[0], c.wantMasks[0]) << c.nKind;
        EXPECT_EQ(p.masks[1], c.wantMasks[1]) << c.nKind;
        EXPECT_EQ(s.Key(0).sortClass, 2);
        EXPECT_TRUE(s.LitBy(0, 300));
    }
}

TEST(Floors, FloorTextureRunsAlongTheMapAxes)
{
    // Facing west, the floor's u runs along map x (depth) and v along map y (lateral): the texture
    // coordinate of the nearest, rightmost corner (south-east, (1, 1)) is (W, H).
    CellScene s;
    s.FloorEverywhere();
    // Facings are in degrees and turn from north through west: 0 looks toward smaller y, 90 toward
    // smaller x, 180 toward larger y and 270 toward larger x.
    s.LookFromCell(17, 17, 90);
    s.renderer.DrawFloor(15, 17);
    ASSERT_EQ(s.Count(), 1);
    const CPolygonRecord& p = s.Polygon(0);
    int32_t nMaxU = 0;
    int32_t nMaxV = 0;
    for (int i = 0; i < p.count; ++i)
    {
        // The maxima are taken over all vertices, so the test does not depend on which vertex
        // comes first.
        const CTexCoord& t = s.renderer.m_pTexCoords[p.firstTexCoord + i];
        nMaxU = std::max(nMaxU, t.u);
        nMaxV = std::max(nMaxV, t.v);
        EXPECT_GE(t.u, 0);
        EXPECT_GE(t.v, 0);
    }
    // The two extents differ, 128 against 256, so exchanging the axes would fail here.
    EXPECT_EQ(nMaxU, 8 * 16);
    EXPECT_EQ(nMaxV, 16 * 16);
}

TEST(Floors, NoFloorUnderAWallBlockOrAFloorTextureObject)
{
    struct Case
    {
        const char* what;
        bool bBaseWall;
        bool bHighWall;
        bool bTextureObject;
        bool bNoRecord;
        int nWant;
    };
    // Only the base level decides: a base wall or a floor texture object in the cell suppresses
    // the floor, while a wall in the high level alone leaves it in place.
    const Case cases[] = {
        {"open", false, false, false, false, 1},
        {"base wall", true, false, false, false, 0},
        {"both walls", true, true, false, false, 0},
        {"high wall only", false, true, false, false, 1},
        {"floor texture object", false, false, true, false, 0},
        {"no floor record", false, false, false, true, 0},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        s.FloorEverywhere();
        if (c.bBaseWall)
            s.AddWall(17, 18, false);
        if (c.bHighWall)
            s.AddWall(17, 18, true);
        if (c.bTextureObject)
            s.Cell(17, 18).m_nSprite = s.AddSprite(kKindTexture, 3);
        // Floor index 0 means no record, so this undoes what FloorEverywhere set for the cell.
        if (c.bNoRecord)
            s.Cell(17, 18).m_nFloorLayer = 0;
        s.LookFromCell(17, 20, 0);
        s.renderer.DrawFloor(17, 18);
        EXPECT_EQ(s.Count(), c.nWant) << c.what;
    }
}

TEST(Floors, PitShowsItsFarWallsInTwoShadedBandsAndADarkBottom)
{
    CellScene s;
    s.FloorEverywhere();
    CViewFloorLayers f = Pit();
    f.m_pictures[1] = 3; // layers and decoration are not drawn in a pit
    f.m_masks[0] = 4;
    const uint16_t nPit = s.AddFloor(f);
    s.Cell(17, 15).m_nFloorLayer = nPit;
    s.Cell(17, 15).m_nSprite = s.AddSprite(kKindFloorDecoration, 4);
    s.view.m_nViewDistance = 7 * 336;
    s.LookFromCell(17, 19, 0);
    s.renderer.DrawFloor(17, 15);

    const std::vector<int> kinds = s.Kinds();
    ASSERT_GE(kinds.size(), 5u);
    // The bottom is queued after all the walls, as plain kind 0.
    EXPECT_EQ(kinds.back(), 0);
    // North, west and east walls face the viewer; the near south wall is dropped.
    EXPECT_EQ(CountKind(s, 8), 6);
    for (int n = 0; n < s.Count(); ++n)
    {
        // Pit polygons carry sort class 1, where an ordinary floor carries 2.
        EXPECT_EQ(s.Key(n).sortClass, 1) << n;
        if (s.Polygon(n).kind == 8)
        {
            EXPECT_EQ(s.Polygon(n).pictures[0], 2) << n;
            // An empty second slot shows that neither the record's second layer nor the decoration
            // reached the walls.
            EXPECT_EQ(s.Polygon(n).pictures[1], 0) << n;
        }
    }
    // The upper band of each wall is brighter than the lower one below it.
    const CRenderer& r = s.renderer;
    // Walls are queued as pairs, upper band first. With six bands and the bottom the count is 7,
    // so n takes 0, 2 and 4 and the bottom at index 6 is left out.
    for (int n = 0; n + 1 < s.Count() - 1; n += 2)
    {
        const CPolygonRecord& upper = s.Polygon(n);
        const CPolygonRecord& lower = s.Polygon(n + 1);
        int nUpper = 0;
        int nLower = 0;
        // The brightest vertex stands for each band, so the two bands need not have the same
        // number of vertices.
        for (int i = 0; i < upper.count; ++i)
            nUpper = std::max<int>(nUpper, r.m_pShades[upper.firstShade + i]);
        for (int i = 0; i < lower.count; ++i)
            nLower = std::max<int>(nLower, r.m_pShades[lower.firstShade + i]);
        EXPECT_GT(nUpper, nLower) << n;
    }
}

TEST(Floors, PitWallsOnlyWhereTheNeighbourIsNoPitOrTheWindowEnds)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> pits; // the first one is drawn
        int nPartyY;
        int nWantWalls;
    };
    // A wall gives two polygons and three walls can face the viewer, hence 6 for a lone pit. Each
    // neighbouring pit on one of those sides takes away 2: one to the north leaves 4, west and
    // east leave 2. In the last row the northern neighbour would be at y = -1, outside the window,
    // and the wall is still drawn.
    const Case cases[] = {
        {"alone", {{17, 15}}, 19, 6},
        {"pit to the north", {{17, 15}, {17, 14}}, 19, 4},
        {"pits to the west and east", {{17, 15}, {16, 15}, {18, 15}}, 19, 2},
        {"pits all round", {{17, 15}, {17, 14}, {16, 15}, {18, 15}, {17, 16}}, 19, 0},
        {"on the north edge of the window", {{17, 0}}, 4, 6},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        s.FloorEverywhere();
        const uint16_t nPit = s.AddFloor(Pit());
        for (const auto& p : c.pits)
            s.Cell(p.first, p.second).m_nFloorLayer = nPit;
        s.view.m_nViewDistance = 7 * 336;
        s.LookFromCell(17, c.nPartyY, 0);
        const auto first = c.pits.front();
        // Only the first pit is drawn; the others matter just as neighbours, so the wall count
        // belongs to one cell.
        s.renderer.DrawFloor(first.first, first.second);
        EXPECT_EQ(CountKind(s, 8), c.nWantWalls) << c.what;
        EXPECT_EQ(s.Kinds().back(), 0) << c.what;
    }
}

TEST(Floors, CeilingByWallClassAndSky)
{
    struct Case
    {
        const char* what;
        bool bSky;
        bool bBaseWall;
        bool bHighWall;
        bool bHighTexture;
        std::vector<std::pair<int, uint16_t>> want; // sort class and picture of each queued polygon
    };
    // Sort class 6 is the default ceiling with the sky picture, class 3 the underside of something
    // in the high level. A visible sky removes the first but never the second. A high wall's
    // underside replaces the default ceiling, whereas a high floor texture is queued in addition
    // to it, and a wall in both levels leaves nothing to draw.
    const Case cases[] = {
        {"open", false, false, false, false, {{6, 3}}},
        {"open under the sky", true, false, false, false, {}},
        {"base wall", false, true, false, false, {{6, 3}}},
        {"high wall", false, false, true, false, {{3, 4}}},
        {"high wall under the sky", true, false, true, false, {{3, 4}}},
        {"both walls", false, true, true, false, {}},
        {"high floor texture", false, false, false, true, {{6, 3}, {3, 1}}},
        {"high floor texture under the sky", true, false, false, true, {{3, 1}}},
        {"high floor texture over a base wall", true, true, false, true, {{3, 1}}},
    };
    // The cell lies four cells ahead, where its ceiling is in view.
    for (const Case& c : cases)
    {
        CellScene s;
        s.view.m_nSkyPicture = 3;
        s.view.m_nFlags = c.bSky ? kViewFlagSkyVisible : 0;
        if (c.bBaseWall)
            s.AddWall(17, 16, false);
        // The underside of a high wall comes from the third picture slot of its sprite.
        if (c.bHighWall)
            s.sprites[s.AddWall(17, 16, true)].m_pictures[2] = 4;
        if (c.bHighTexture)
            s.High(17, 16).m_nSprite = s.AddSprite(kKindTexture, 1);
        // The two levels get different lights, so LitBy can tell which one a ceiling was lit from.
        s.Cell(17, 16).m_nLight = 200;
        s.High(17, 16).m_nLight = 400;
        s.LookFromCell(17, 20, 0);
        s.renderer.DrawCeiling(17, 16);
        // The count must match before the loop below, which uses the queue index to read the
        // expected list.
        ASSERT_EQ(s.Count(), static_cast<int>(c.want.size())) << c.what;
        for (int n = 0; n < s.Count(); ++n)
        {
            EXPECT_EQ(s.Polygon(n).kind, 6) << c.what;
            EXPECT_EQ(s.Key(n).sortClass, c.want[n].first) << c.what;
            EXPECT_EQ(s.Polygon(n).pictures[0], c.want[n].second) << c.what;
            // The default ceiling takes the high cell's light, the undersides the cell's own.
            EXPECT_TRUE(s.LitBy(n, c.want[n].first == 6 ? 400 : 200)) << c.what;
        }
    }
}

TEST(Floors, CellOutsideTheWindowGetsPlainFloorAndTheDefaultCeiling)
{
    // Looking west past the window's west edge: the ceiling goes on there as it does over an empty cell of the
    // window; the plain fog colour only stands in for a default ceiling without a picture.
    struct Case
    {
        const char* what;
        bool bSky;
        uint16_t nCeiling;
        std::vector<std::pair<int, int>> want; // kind and sort class of each queued polygon
    };
    // The floor comes first, as kind 0 in sort class 2. A roof with a picture adds kind 6; without
    // one the ceiling stays in sort class 6 but falls back to kind 0, and under the sky there is
    // none.
    const Case cases[] = {
        {"under a roof", false, 3, {{0, 2}, {6, 6}}},
        {"under the sky", true, 3, {{0, 2}}},
        {"under a roof without a picture", false, 0, {{0, 2}, {0, 6}}},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        s.view.m_nFlags = c.bSky ? kViewFlagSkyVisible : 0;
        s.view.m_nSkyPicture = c.nCeiling;
        s.LookFromCell(2, 17, 90);
        s.renderer.DrawCell(-1, 17);
        ASSERT_EQ(s.Count(), static_cast<int>(c.want.size())) << c.what;
        for (int n = 0; n < s.Count(); ++n)
        {
            EXPECT_EQ(s.Polygon(n).kind, c.want[n].first) << c.what;
            EXPECT_EQ(s.Key(n).sortClass, c.want[n].second) << c.what;
        }
        // Only the textured ceiling has a picture and light to compare; the plain fallback also
        // makes two polygons, so the count alone does not single it out.
        if (c.want.size() == 2 && c.want[1].first == 6)
        {
            EXPECT_EQ(s.Polygon(1).pictures[0], c.nCeiling);
            EXPECT_TRUE(s.LitBy(1, kViewLightNeutral));
        }
    }
}

TEST(Floors, CeilingPastTheWindowsEdgeIsLitAsTheCeilingOfTheNearestCellOfTheWindow)
{
    // On a dark map every ceiling of the window is lowered; the one past its edge goes on from the nearest.
    constexpr uint16_t kDark = 192;
    struct Case
    {
        const char* what;
        int outerX, outerY; // the cell outside the window
        int fromX, fromY, nFacing;
        int nearX, nearY; // the window's cell nearest to it
    };
    // The nearest cell results from limiting each coordinate to 0 to 34 separately: (17, 35)
    // becomes (17, 34), and the corner (-1, -1) becomes (0, 0).
    const Case cases[] = {
        {"past the north edge", 17, -1, 17, 2, 0, 17, 0},
        {"past the west edge", -1, 17, 2, 17, 90, 0, 17},
        {"past the south edge", 17, 35, 17, 32, 180, 17, 34},
        {"past the east edge", 35, 17, 32, 17, 270, 34, 17},
        {"past the north-west corner", -1, -1, 1, 1, 45, 0, 0},
    };
    for (const Case& c : cases)
    {
        CellScene s;
        s.view.m_nSkyPicture = 3;
        // Only this one cell is darkened, so the light check fails if the ceiling is lit from any
        // other cell left at its default.
        s.High(c.nearX, c.nearY).m_nLight = kDark;
        s.LookFromCell(c.fromX, c.fromY, c.nFacing);
        s.renderer.DrawCell(c.outerX, c.outerY);
        ASSERT_EQ(s.Count(), 2) << c.what;
        // Index 0 is the plain floor, so the ceiling is the second polygon.
        EXPECT_EQ(s.Polygon(1).kind, 6) << c.what;
        EXPECT_TRUE(s.LitBy(1, kDark)) << c.what;
    }
}

TEST(Floors, MissingTextureQueuesNothing)
{
    CellScene s;
    CViewFloorLayers f;
    f.m_pictures[0] = 99; // beyond the picture table: a picture the catalogue does not have
    // The table grows to 100 entries, which makes 99 a valid index whose entry is null.
    s.pictureTable.resize(100, nullptr);
    // Resizing can move the vector's storage, so the view's pointer has to be taken again
    // afterwards.
    s.view.m_pPictureTable = s.pictureTable.data();
    s.Cell(17, 18).m_nFloorLayer = s.AddFloor(f);
    s.LookFromCell(17, 20, 0);
    s.renderer.DrawFloor(17, 18);
    s.renderer.DrawCeiling(17, 18); // sky picture 0: no ceiling texture either
    EXPECT_EQ(s.Count(), 0);
}
