#include "CellScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int kCellX = 10; // the party's cell
constexpr int kCellY = 10;

class ObjectKinds : public ::testing::Test
{
protected:
    ObjectKinds() { scene.LookFromCell(kCellX, kCellY, 0); }

    CRenderer& r() { return scene.renderer; }
    const CScreenVertex& Vertex(int nPolygon, int i) const
    {
        return scene.renderer.m_pVertices[scene.Polygon(nPolygon).firstVertex + i];
    }
    const CTexCoord& Tex(int nPolygon, int i) const
    {
        return scene.renderer.m_pTexCoords[scene.Polygon(nPolygon).firstTexCoord + i];
    }
    // A sprite record of the kind with picture 1 at the cell's centre, placed in cell (x, y).
    CViewSprite& Place(int x, int y, uint16_t nKind)
    {
        const uint16_t n = scene.AddSprite(nKind, 1);
        scene.sprites[n].m_x[0] = 0x8000;
        scene.sprites[n].m_y[0] = 0x8000;
        scene.Cell(x, y).m_nSprite = n;
        return scene.sprites[n];
    }

    CellScene scene;
};

TEST_F(ObjectKinds, OnlyTheBillboardAndPlaneCodesQueueAnything)
{
    struct Case
    {
        uint16_t kind;
        int polygons;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{5, 1}, Case{6, 0}, Case{7, 1}, Case{8, 0},
                          Case{10, 1}, Case{11, 0}, Case{12, 1}, Case{13, 1}, Case{14, 0}, Case{0x10B, 0}})
    {
        scene.LookFromCell(kCellX, kCellY, 0);
        Place(kCellX, kCellY - 4, c.kind);
        r().DrawCellObject(kCellX, kCellY - 4);
        EXPECT_EQ(scene.Count(), c.polygons) << c.kind;
    }
    scene.LookFromCell(kCellX, kCellY, 0);
    scene.Cell(kCellX, kCellY - 4).m_nSprite = 0;
    r().DrawCellObject(kCellX, kCellY - 4);
    EXPECT_EQ(scene.Count(), 0) << "no sprite record";
}

TEST_F(ObjectKinds, AStandingSpriteUnderAClosedHighLevelIsNeverCut)
{
    // Picture 4 (32 x 64 texels) stands high enough to reach above the ceiling line two cells ahead.
    struct Case
    {
        const char* what;
        bool highWall;
        bool highTexture;
        std::vector<int> classes;
    };
    for (const Case& c :
         {Case{"open above", false, false, {3, 5}}, Case{"under a high wall block", true, false, {3}},
          Case{"under a high floor texture", false, true, {3}}})
    {
        scene.LookFromCell(kCellX, kCellY, 0);
        CViewSprite& sprite = Place(kCellX, kCellY - 2, 1);
        sprite.m_pictures[0] = 4;
        sprite.m_nHeight = 50000;
        scene.High(kCellX, kCellY - 2).m_nSprite = 0;
        if (c.highWall)
            scene.AddWall(kCellX, kCellY - 2, true);
        if (c.highTexture)
            scene.High(kCellX, kCellY - 2).m_nSprite = scene.AddSprite(11, 1);
        r().DrawCellObject(kCellX, kCellY - 2);
        std::vector<int> classes;
        for (int n = 0; n < scene.Count(); ++n)
            classes.push_back(scene.Key(n).sortClass);
        EXPECT_EQ(classes, c.classes) << c.what;
    }
}

TEST_F(ObjectKinds, AttachedLayersFollowTheirBillboardInFrontOfIt)
{
    CViewSprite& sprite = Place(kCellX, kCellY - 2, 1);
    sprite.m_pictures[2] = 2;
    sprite.m_x[2] = 4;
    sprite.m_y[2] = static_cast<uint16_t>(-2);
    r().DrawCellObject(kCellX, kCellY - 2);
    ASSERT_EQ(scene.Count(), 2);
    EXPECT_EQ(scene.Polygon(1).pictures[0], 2);
    EXPECT_EQ(Vertex(1, 0).z, Vertex(0, 0).z - 1);
    const int32_t s = r().SpriteScale(512, Vertex(0, 0).z);
    EXPECT_EQ(Vertex(1, 0).x, Vertex(0, 0).x + (4 * s >> 6));
    EXPECT_EQ(Vertex(1, 0).y, Vertex(0, 0).y + (-2 * s >> 6));

    // Behind the near limit neither the billboard nor its layers are queued.
    scene.LookFromCell(kCellX, kCellY, 0);
    Place(kCellX, kCellY, 1).m_pictures[2] = 2;
    r().DrawCellObject(kCellX, kCellY);
    EXPECT_EQ(scene.Count(), 0);
}

TEST_F(ObjectKinds, PillarFacesAreMirroredByTheSideTheyAreSeenFrom)
{
    // Facing north in the camera's column: the first and fourth faces are mirrored.
    Place(kCellX, kCellY - 2, 4);
    r().DrawCellObject(kCellX, kCellY - 2);
    ASSERT_EQ(scene.Count(), 4);
    const int32_t nMirroredU = 8 * 16 - 1;
    const std::vector<int32_t> want = {nMirroredU, 0, 0, nMirroredU};
    std::vector<int32_t> got;
    for (int n = 0; n < 4; ++n)
    {
        got.push_back(Tex(n, 0).u);
        EXPECT_EQ(scene.Key(n).sortClass, 3);
    }
    EXPECT_EQ(got, want);

    // From a column to the right all four are mirrored.
    scene.LookFromCell(kCellX + 1, kCellY + 1, 0);
    r().DrawCellObject(kCellX, kCellY - 2);
    ASSERT_EQ(scene.Count(), 4);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Tex(n, 0).u, nMirroredU) << n;
}

TEST_F(ObjectKinds, ACrossPlaneRunsAwayFromTheViewerAndSortsBehindItsDepth)
{
    // Bit 8 clear: the plane runs along y; seen facing north from its right it starts at y = 1023, the
    // near end.
    Place(kCellX - 1, kCellY - 3, 10);
    r().DrawCellObject(kCellX - 1, kCellY - 3);
    ASSERT_EQ(scene.Count(), 1);
    EXPECT_EQ(scene.Polygon(0).kind, 14);
    EXPECT_EQ(scene.Key(0).sortClass, 3);
    EXPECT_EQ(r().m_clipIn[1].z - r().m_clipIn[0].z, 1022);
    EXPECT_EQ(scene.Key(0).maxDepth, r().m_clipIn[1].z - 10);
}

} // namespace
