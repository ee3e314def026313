/*
 * Checks how the renderer turns creatures, item piles and free sprites into billboards, flat
 * pictures placed at a depth in the scene. The fixture links its own creature states and item
 * lists into a small test scene and looks north from one cell. Most tests call a single drawing
 * method and inspect the polygons it queued: their order, sort class, corners and texture
 * coordinates. One test renders a whole frame and reads pixels instead. Looking from the cell
 * again starts each case with an empty queue.
 */
#include "CellScene.h"

#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr int kCellX = 10; // the party's cell; it faces north (decreasing y)
constexpr int kCellY = 10;

class Billboards : public ::testing::Test
{
protected:
    Billboards()
    {
        // The view keeps raw pointers into these vectors, so they must not be resized during a
        // test.
        scene.view.m_pCreatureStates = states.data();
        scene.view.m_pItemLists = itemLists.data();
        scene.LookFromCell(kCellX, kCellY, 0);
    }
    ~Billboards() override
    {
        for (CPicture& picture : wounds)
        {
            // Pairs with the malloc in InstallWounds. In tests without wounds the pointer is
            // expected to be null, which free accepts.
            std::free(picture.m_pData);
            picture.m_pData = nullptr;
        }
    }

    CRenderer& r() { return scene.renderer; }
    // Corner i of a queued polygon. In these tests corner 0 is the top left one and corner 2 the
    // bottom right one.
    const CScreenVertex& Vertex(int nPolygon, int i) const
    {
        return scene.renderer.m_pVertices[scene.Polygon(nPolygon).firstVertex + i];
    }
    const CTexCoord& Tex(int nPolygon, int i) const
    {
        return scene.renderer.m_pTexCoords[scene.Polygon(nPolygon).firstTexCoord + i];
    }
    // Wound picture n (0 or 1) is a copy of scene picture 3 (24 x 48).
    void InstallWounds()
    {
        // Call it once per test, since a second call would replace pointers that the destructor
        // has to free. Picture numbers start at 1, so picture 3 is entry 2.
        for (int n = 0; n < 2; ++n)
        {
            const std::vector<uint8_t>& bytes = scene.pictures[2];
            wounds[n].m_pData = static_cast<uint8_t*>(std::malloc(bytes.size()));
            std::memcpy(wounds[n].m_pData, bytes.data(), bytes.size());
            scene.view.m_pWoundPictures[n] = &wounds[n];
        }
    }

    CellScene scene;
    std::vector<CCreatureState> states = std::vector<CCreatureState>(4);
    std::vector<CViewItemList> itemLists = std::vector<CViewItemList>(2);
    CPicture wounds[2];
};

TEST_F(Billboards, OnlyPointsBetweenTheNearLimitAndTheFarDistanceAreQueued)
{
    // Facing north from the cell's centre, a point oy units into the party's cell lies at depth 1002 - oy,
    // and one in the cell five rows ahead at 6122 - oy; the far distance is 6121. The points lie at eye
    // height, so that what is queued is in view.
    struct Case
    {
        int dy;
        int32_t oy;
        bool queued;
    };
    // Both limits are exclusive. In the party's cell, 1002 - 490 = 512 is dropped and 513 is
    // queued; five rows ahead, 6122 - 1 = 6121 is dropped and 6120 is queued.
    for (const Case& c : {Case{0, 490, false}, Case{0, 489, true}, Case{-5, 1, false}, Case{-5, 2, true}})
    {
        scene.LookFromCell(kCellX, kCellY, 0);
        const int32_t offset[2] = {0, c.dy};
        int32_t nDepth = 0;
        int32_t rect[4] = {};
        int32_t nScale = 0;
        EXPECT_EQ(
            r().QueueBillboard(offset, 512, c.oy, 0, 0, false, false, 1, 0, 256, &nDepth, rect, &nScale),
            c.queued)
            << c.dy << "," << c.oy;
        EXPECT_EQ(scene.Count(), c.queued ? 1 : 0) << c.dy << "," << c.oy;
    }
}

TEST_F(Billboards, ABillboardIsCutAtTheCeilingLineOnlyWhenItStraddlesIt)
{
    const int32_t offset[2] = {0, -1};
    // The height that separates sort class 3 below from class 5 above; a billboard crossing it is
    // queued as one part of each unless cutting is turned off.
    const int32_t nCeiling = r().m_levels[3];
    struct Case
    {
        const char* what;
        int32_t h;
        bool noSplit;
        std::vector<int> classes;
    };
    for (const Case& c :
         {Case{"below", r().m_levels[2], false, {3}}, Case{"above", nCeiling + 10, false, {5}},
          Case{"straddling", nCeiling - 5, false, {3, 5}},
          Case{"straddling, not to be cut", nCeiling - 5, true, {3}}})
    {
        scene.LookFromCell(kCellX, kCellY, 0);
        int32_t nDepth = 0;
        int32_t rect[4] = {};
        int32_t nScale = 0;
        // The flag c.noSplit keeps a straddling billboard whole, and it then stays in the lower
        // class 3.
        ASSERT_TRUE(r().QueueBillboard(offset, 512, 512, c.h, 0, false, c.noSplit, 1, 0, 256, &nDepth, rect,
                                       &nScale));
        std::vector<int> classes;
        for (int n = 0; n < scene.Count(); ++n)
        {
            classes.push_back(scene.Key(n).sortClass);
            EXPECT_EQ(scene.Polygon(n).kind, 11) << c.what;
            EXPECT_EQ(scene.Polygon(n).pictures[0], 1) << c.what;
        }
        EXPECT_EQ(classes, c.classes) << c.what;
    }

    // The straddling one: both parts meet at the ceiling row and at the same texture row t.
    scene.LookFromCell(kCellX, kCellY, 0);
    int32_t nDepth = 0;
    int32_t rect[4] = {};
    int32_t nScale = 0;
    r().QueueBillboard(offset, 512, 512, nCeiling - 5, 0, false, false, 1, 0, 256, &nDepth, rect, &nScale);
    ASSERT_EQ(scene.Count(), 2);
    const int32_t c = r().CeilingLine(nDepth);
    // Texture rows count in sixteenths of a texel, so the 16 rows of picture 1 span 256. If the
    // rectangle ran from row 100 to 140 with the ceiling at 110, t would be 10 * 256 / 40 = 64,
    // which is texel row 4.
    const int32_t t = (c - rect[1]) * 16 * 16 / (rect[3] - rect[1]);
    // Polygon 0 is the part below the ceiling and runs from t to the picture's bottom; polygon 1
    // is the part above and runs from 0 to t. Sharing c and t leaves no gap or jump at the seam.
    EXPECT_EQ(Vertex(0, 0).y, c);
    EXPECT_EQ(Tex(0, 0).v, t);
    EXPECT_EQ(Tex(0, 2).v, 16 * 16);
    EXPECT_EQ(Vertex(1, 0).y, rect[1]);
    EXPECT_EQ(Vertex(1, 2).y, c);
    EXPECT_EQ(Tex(1, 0).v, 0);
    EXPECT_EQ(Tex(1, 2).v, t);
}

TEST_F(Billboards, CreaturesGetAWoundOverlayInFrontAndMirroredOnesSampleFromTheRight)
{
    InstallWounds();
    const int x = kCellX;
    const int y = kCellY - 2;
    struct Case
    {
        const char* what;
        uint16_t flags;
        int16_t wound;
        int32_t leftU;
        uint8_t overlayFlags; // 0 no overlay
    };
    // Picture 1 is 8 texels wide, so a mirrored creature starts at 8 * 16 - 1 = 127, the last
    // sixteenth of its right edge, instead of 0.
    for (const Case& c : {Case{"plain", 0, 0, 0, 0}, Case{"mirrored", kCreatureMirrored, 0, 8 * 16 - 1, 0},
                          Case{"wounded", 0, 60, 0, kPolygonWound1},
                          Case{"wounded, second picture", kCreatureSecondWound, 60, 0, kPolygonWound2}})
    {
        scene.LookFromCell(kCellX, kCellY, 0);
        CCreatureState& state = states[1];
        state.m_nPicture = 1;
        // Positions within a cell run in 65536ths, so 0x8000 is the middle.
        state.m_nX = 0x8000;
        state.m_nY = 0x8000;
        // The state is shared by all rounds, so flags and wound are both rewritten each time; a
        // leftover wound would add an overlay.
        state.m_nFlags = c.flags;
        state.m_nWound = c.wound;
        scene.Cell(x, y).m_creatures[0] = 1;
        r().DrawCreatures(x, y);
        ASSERT_EQ(scene.Count(), c.overlayFlags ? 2 : 1) << c.what;
        EXPECT_EQ(Tex(0, 0).u, c.leftU) << c.what;
        EXPECT_EQ(scene.Polygon(0).pictures[0], 1) << c.what;
        if (!c.overlayFlags)
            continue;
        EXPECT_EQ(scene.Polygon(1).flags, c.overlayFlags) << c.what;
        // Smaller z is nearer. One unit is enough to settle the order of two polygons that
        // otherwise share a depth.
        EXPECT_EQ(Vertex(1, 0).z, Vertex(0, 0).z - 1) << c.what << ": sorts in front of the creature";
        // 24 texels is the width of the wound picture, against 8 for the creature, so the overlay
        // must not reuse the creature's texture size.
        EXPECT_EQ(Tex(1, 2).u, 24 * 16) << c.what << ": the wound picture's own size";
    }
}

TEST_F(Billboards, AFrameDrawsACreatureStandingOnTheFloorAhead)
{
    // Picture 4 (32 x 64 texels) two cells ahead stands about 13 pixels wide and 25 high on the floor row,
    // which lies on view row 157 at that depth.
    states[1].m_nPicture = 4;
    states[1].m_nX = 0x8000;
    states[1].m_nY = 0x8000;
    scene.Cell(kCellX, kCellY - 2).m_creatures[0] = 1;
    scene.view.m_nCameraX = kCellX * 65536 + 32768;
    scene.view.m_nCameraY = kCellY * 65536 + 32768;
    r().RenderFrame();
    // Rows of the pixel buffer are 480 apart. No floor or walls are set up, so a pixel the
    // creature misses stays 0.
    auto pixel = [&](int x, int y) { return scene.pixels[y * 480 + x]; };
    EXPECT_NE(pixel(190, 150), 0);
    EXPECT_NE(pixel(185, 140), 0);
    EXPECT_EQ(pixel(190, 100), 0) << "above its head";
    EXPECT_EQ(pixel(190, 165), 0) << "below its feet";
    EXPECT_EQ(pixel(170, 150), 0) << "beside it";
}

TEST_F(Billboards, ItemPilesQueueOneBillboardPerPictureAtTheLayoutPositions)
{
    // Facing north, depth falls by one unit per unit of y: layout positions 0 and 1 lie 12 units apart in
    // y, squeezed to 8 when the floor in front of the view is nearer than the pile box is deep.
    struct Case
    {
        int viewHeight;
        int32_t depthStep;
    };
    for (const Case& c : {Case{320, 12}, Case{240, 8}})
    {
        scene.view.m_nViewHeight = c.viewHeight;
        scene.LookFromCell(kCellX, kCellY, 0);
        itemLists[1].m_pictures[0] = 1;
        itemLists[1].m_pictures[1] = 2;
        scene.Cell(kCellX, kCellY - 2).m_nItemList = 1;
        r().DrawItemPile(kCellX, kCellY - 2);
        ASSERT_EQ(scene.Count(), 2) << c.viewHeight;
        EXPECT_EQ(scene.Polygon(0).pictures[0], 1);
        EXPECT_EQ(scene.Polygon(1).pictures[0], 2);
        // The second picture lies farther away. The squeeze scales the step by two thirds, from 12
        // to 8.
        EXPECT_EQ(Vertex(1, 0).z - Vertex(0, 0).z, c.depthStep) << c.viewHeight;
        EXPECT_EQ(scene.Key(0).sortClass, 3);
    }
}

TEST_F(Billboards, FreeSpritesStandOnTheirPointWithTheLargerSizeTerm)
{
    CViewCell& cell = scene.Cell(kCellX, kCellY - 2);
    // The cell has no free picture yet, so nothing may be queued.
    r().DrawFreeSprite(kCellX, kCellY - 2);
    EXPECT_EQ(scene.Count(), 0) << "nothing flies there";

    cell.m_nFreePicture = 2;
    cell.m_nFreeX = 0x8000;
    cell.m_nFreeY = 0x8000;
    cell.m_nLight = 300;
    r().DrawFreeSprite(kCellX, kCellY - 2);
    ASSERT_EQ(scene.Count(), 1);
    const int32_t z = Vertex(0, 0).z;
    CScreenVertex p;
    // Works out the expected foot row independently: the same height and depth are projected as a
    // point. The sideways 0 does not matter, as only y is compared.
    r().ProjectPoint(CCameraVertex{0, r().m_levels[2], z}, &p);
    const int32_t s = r().SpriteScale(512, z);
    EXPECT_EQ(Vertex(0, 2).y, p.y) << "the bottom row stands on the point";
    // The product is formed before the shift, so the height is half the scale rounded down: with s
    // = 51, 1632 >> 6 gives 25 rows.
    EXPECT_EQ(Vertex(0, 0).y, p.y - (32 * s >> 6));
    // The light value set on the cell has to reach the sprite's polygon.
    EXPECT_TRUE(scene.LitBy(0, 300));
}

} // namespace
