/*
 * Checks how the editor creates maps, singly or as a grid of surface maps, and how it draws the
 * world picture from them. The fixture supplies the floor type new maps get, and CreateGrid calls
 * the frame as the menu command would. The tests then look at the world's maps, the stored picture
 * and the current map. One test skips the stored picture and checks shading and smoothing pixel by
 * pixel, since the stored one is compressed.
 */
#include "editor/SurfaceOverview.h"
#include "engine/imaging/PictureCatalog.h"
#include "tests/editor/MapEditFixture.h"

#include <QPushButton>

#include <memory>
#include <string>

namespace
{

// Cells along one side of a surface map; the picture has one pixel per cell.
constexpr int kSurface = 21;

// The world "mine" of the map editing fixture, with surface maps made as Create Surface Maps makes them.
class NewMap : public testing_support::MapEditFixture
{
protected:
    void SetUp() override
    {
        MapEditFixture::SetUp();
        // New maps take this type as their floor, so it must be in the table before any test makes
        // a map.
        m_pSeaFloor = ColouredType(kKindTexture, "bres_water", 40, 80, 150);
    }

    // A type without pictures, so that its overview colour stays the one given.
    CMapObjectType* ColouredType(int nKind, const char* pId, uint8_t r, uint8_t g, uint8_t b,
                                 uint16_t nFlags = 0)
    {
        CMapObjectType* pType = m_pGame->m_MapObjectTypes.CreateType(nKind, false);
        pType->GetId().SetName(pId);
        pType->m_nTypeFlags = nFlags;
        pType->m_MapColour = imaging::Rgb32Pixel{r, g, b, 0};
        m_pGame->m_MapObjectTypes.AddType(pType);
        return pType;
    }

    // Ids are built from "mine_s", a two-digit column and a two-digit row, both counted from 1:
    // "mine_s0201" is column 2, row 1.
    void CreateGrid(int nColumns, int nRows, CMapObjectType* pWater = nullptr)
    {
        m_pFrame->CreateSurfaceMapGrid("mine_s", nColumns, nRows, pWater, nullptr);
    }

    CMapArea* Map(const char* pId) const { return m_pWorld->FindMap(pId); }

    CMapObjectType* m_pSeaFloor = nullptr; // the floor of new surface maps

    // The world picture as the game decodes it.
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> DecodedPicture() const
    {
        // Decode hands over a new image that the caller must delete, hence the unique_ptr.
        return std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>>(
            m_pGame->m_PictureCatalog.Decode(m_pWorld->m_pWorldPicture, nullptr));
    }
};

TEST_F(NewMap, ATwoByOneGridMakesTwoSurfaceMapsActivatesTheFirstAndRendersA42By21Picture)
{
    CMapObjectType* pWater = ColouredType(kKindTextureAnim, "mine_wave", 0, 0, 200);
    CreateGrid(2, 1, pWater);

    CMapArea* pFirst = Map("mine_s0101");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(Map("mine_s0201"), nullptr);
    // Would exist if columns and rows were swapped.
    EXPECT_EQ(Map("mine_s0102"), nullptr);
    EXPECT_TRUE(pFirst->IsSurface());
    EXPECT_STREQ(pFirst->m_pTitle, "mine_s0101");
    EXPECT_EQ(pFirst->GetWidth(), kSurface);
    EXPECT_EQ(pFirst->m_pFloorType, m_pSeaFloor);
    EXPECT_EQ(m_pFrame->m_pMap, pFirst);
    EXPECT_EQ(m_pWorld->m_nGridWidth, 2);
    EXPECT_EQ(m_pWorld->m_nGridHeight, 1);
    EXPECT_STREQ(m_pWorld->m_SurfaceBaseId.GetString(), "mine_s");
    EXPECT_EQ(m_pWorld->m_pWaterType, pWater);
    EXPECT_TRUE(m_pFrame->m_bModified);

    const CPicture* pPicture = m_pWorld->m_pWorldPicture;
    ASSERT_NE(pPicture, nullptr);
    ASSERT_NE(pPicture->m_pData, nullptr);
    EXPECT_EQ(PictureBlobTypeOf(pPicture->m_pData), kPictureKindVq8);
    EXPECT_EQ(pPicture->GetWidth(), 2 * kSurface);
    EXPECT_EQ(pPicture->GetHeight(), kSurface);
    // The size written in the picture data must agree with the size kept beside it.
    EXPECT_EQ(PictureBlobSize(pPicture->m_pData), pPicture->m_nDataSize);
    EXPECT_NE(DecodedPicture(), nullptr);
}

TEST_F(NewMap, CreatingTheGridAgainAddsOnlyMissingMapsAndRendersOnlyWhenItAddedAny)
{
    CreateGrid(2, 1);
    CMapArea* pFirst = Map("mine_s0101");
    CMapArea* pSecond = Map("mine_s0201");
    const int nMaps = m_pWorld->GetMapCount();

    // The same grid: nothing new, the picture stays, the water still changes.
    const CPicture* pPicture = m_pWorld->m_pWorldPicture;
    CMapObjectType* pWater = ColouredType(kKindTextureAnim, "mine_wave", 0, 0, 200);
    CreateGrid(2, 1, pWater);
    EXPECT_EQ(m_pWorld->GetMapCount(), nMaps);
    // The same address means that the picture wasn't rendered again.
    EXPECT_EQ(m_pWorld->m_pWorldPicture, pPicture);
    EXPECT_EQ(m_pWorld->m_pWaterType, pWater);

    // A 3 by 2 grid has six maps and two exist, so four are added; the existing ones keep their
    // objects.
    CreateGrid(3, 2);
    EXPECT_EQ(m_pWorld->GetMapCount(), nMaps + 4);
    EXPECT_EQ(Map("mine_s0101"), pFirst);
    EXPECT_EQ(Map("mine_s0201"), pSecond);
    EXPECT_NE(Map("mine_s0302"), nullptr);
    ASSERT_NE(m_pWorld->m_pWorldPicture, nullptr);
    EXPECT_EQ(m_pWorld->m_pWorldPicture->GetWidth(), 3 * kSurface);
    EXPECT_EQ(m_pWorld->m_pWorldPicture->GetHeight(), 2 * kSurface);
}

TEST_F(NewMap, TheOverviewShowsWallsGreyCoastsAndShadowsDarkerAndWaterInItsColour)
{
    CreateGrid(2, 1);
    CMapObjectType* pWall = ColouredType(kKindWall, "mine_rock", 200, 0, 0, kTypeFlagWall);
    CMapObjectType* pSand = ColouredType(kKindTexture, "mine_sand", 90, 80, 10);
    CMapObjectType* pWater = ColouredType(kKindTextureAnim, "mine_wave", 0, 0, 200);
    CMapArea* pWest = Map("mine_s0101");
    for (int y = 0; y < kSurface; ++y)
        for (int x = 0; x < kSurface; ++x)
            pWest->GetCell(x, y)->m_pBlock = pWall;
    CMapArea* pEast = Map("mine_s0201");
    // The map's floor becomes water, and one cell gets a floor of its own. East cell (10, 10) is
    // pixel (31, 10), since the west map fills columns 0 to 20.
    pEast->m_pFloorType = pWater;
    pEast->GetCell(10, 10)->m_pFloor = pSand; // an island

    const imaging::Image<imaging::Rgb32Pixel> shaded = ShadeSurfaceOverview(*m_pWorld);
    const imaging::Image<imaging::Rgb32Pixel> smooth = SmoothSurfaceOverview(shaded);
    // The sizes are asserted first because the cases below index straight into the pixels.
    ASSERT_EQ(shaded.m_nWidth, 2u * kSurface);
    ASSERT_EQ(shaded.m_nHeight, 1u * kSurface);
    struct Case
    {
        const char* pName;
        // A reference, so the cases share the two images above instead of copying them.
        const imaging::Image<imaging::Rgb32Pixel>& image;
        int x, y, r, g, b;
    };
    // Walls are 50, land beside water 40, and water with land up left of it 20; other water keeps
    // its colour. Smoothing weighs a pixel 6 and its neighbours 1 each, then divides by the
    // weights present. At (20, 10) that is 530 / 14 = 37. At (20, 0) only five neighbours exist,
    // so the divisor is 11, and the unshaded water at (21, 0) adds 200 to blue only: 400 / 11 = 36
    // and 600 / 11 = 54.
    const Case cases[] = {
        {"wall", shaded, 5, 10, 50, 50, 50},
        {"coast", shaded, 20, 10, 40, 40, 40},
        {"shadow", shaded, 21, 10, 20, 20, 20},
        {"shadow of the island", shaded, 32, 11, 20, 20, 20},
        {"water beside the island", shaded, 30, 10, 0, 0, 200},
        {"island, all coast", shaded, 31, 10, 40, 40, 40},
        {"smoothed wall", smooth, 5, 10, 50, 50, 50},
        {"smoothed coast: (6 x 40 + 3 x 50 + 2 x 40 + 3 x 20) / 14", smooth, 20, 10, 37, 37, 37},
        {"smoothed top coast, beside water that has no land up left", smooth, 20, 0, 400 / 11, 400 / 11,
         600 / 11},
    };
    for (const Case& c : cases)
    {
        // Pixels are stored row by row: (20, 10) in a picture 42 wide is index 440.
        const imaging::Rgb32Pixel& p = c.image.m_pixels[static_cast<size_t>(c.y) * c.image.m_nWidth + c.x];
        EXPECT_EQ(p.m_nRed, c.r) << c.pName;
        EXPECT_EQ(p.m_nGreen, c.g) << c.pName;
        EXPECT_EQ(p.m_nBlue, c.b) << c.pName;
    }
}

TEST_F(NewMap, AWorldWithoutSurfaceMapsGetsNoPicture)
{
    m_pFrame->BuildSurfaceOverview();
    EXPECT_EQ(m_responder->Texts(), std::vector<std::string>{"This world doesn't have surface maps."});
    EXPECT_EQ(m_pWorld->m_pWorldPicture, nullptr);
}

TEST_F(NewMap, TwoNewMapsInARowGetDifferentIds)
{
    m_pFrame->OnMapNew();
    CMapArea* pFirst = m_pFrame->m_pMap;
    m_pFrame->OnMapNew();
    CMapArea* pSecond = m_pFrame->m_pMap;
    ASSERT_NE(pFirst, pSecond);
    EXPECT_STREQ(pFirst->GetId().GetName(), "mine_newmap");
    // The second id gets a number because ids must differ; the title stays the same for both.
    EXPECT_STREQ(pSecond->GetId().GetName(), "mine_newmap2");
    EXPECT_STREQ(pSecond->m_pTitle, "newmap");
    EXPECT_EQ(m_pWorld->FindMap("mine_newmap2"), pSecond);
    EXPECT_EQ(pSecond->m_pFloorType, m_pSeaFloor);
    EXPECT_EQ(pSecond->m_pCeilingType, m_pSeaFloor);
}

TEST_F(NewMap, AWorldOf255MapsRefusesANewMapWithAMessage)
{
    // Stops at 254 so that the editor itself makes the 255th map, which must succeed without a
    // message.
    for (int n = m_pWorld->GetMapCount(); n < 254; ++n)
        AddMap(("mine_cave" + std::to_string(n)).c_str(), false);
    m_pFrame->OnMapNew();
    ASSERT_EQ(m_pWorld->GetMapCount(), 255);
    EXPECT_TRUE(m_responder->Texts().empty());
    CMapArea* pLast = m_pFrame->m_pMap;
    // Cleared so that a refused map can be seen to leave the world unmodified.
    m_pFrame->SetModified(false);

    m_pFrame->OnMapNew();
    EXPECT_EQ(m_pWorld->GetMapCount(), 255);
    EXPECT_EQ(m_pFrame->m_pMap, pLast);
    EXPECT_FALSE(m_pFrame->m_bModified);
    EXPECT_EQ(m_responder->Texts(),
              std::vector<std::string>{"The world already has 255 maps, the most a world can hold."});
}

TEST_F(NewMap, TheSurfaceButtonsMoveToExistingNeighboursOnly)
{
    CreateGrid(2, 1);
    CMapArea* pWest = Map("mine_s0101");
    ASSERT_EQ(m_pFrame->m_pMap, pWest);
    // The grid is one row high and this is its first column, so these three directions have no map
    // to go to.
    m_pFrame->OnSurfaceWest();
    m_pFrame->OnSurfaceNorth();
    m_pFrame->OnSurfaceSouth();
    EXPECT_EQ(m_pFrame->m_pMap, pWest);
    m_pFrame->m_btnSurfaceEast->click();
    EXPECT_EQ(m_pFrame->m_pMap, Map("mine_s0201"));
    // Already in the last column: the move must not wrap round to the first.
    m_pFrame->OnSurfaceEast();
    EXPECT_EQ(m_pFrame->m_pMap, Map("mine_s0201"));
    m_pFrame->m_btnSurfaceWest->click();
    EXPECT_EQ(m_pFrame->m_pMap, pWest);
}

} // namespace
