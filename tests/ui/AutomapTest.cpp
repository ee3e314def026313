/*
 * Checks the automap by drawing it over a hand-filled view window and reading pixels back. The
 * fixture gives each automap picture its own plain colour and sets the floor code of each window
 * cell, so a test changes a few cells, places the map and looks up the colour at a computed
 * position. Two placements are used: a centred map, whose cells shift with the party's place
 * inside its cell, and a draggable one, moved by the pen. Signs hung on map cells become markers,
 * and TearDown takes those pointers away again before the game ends.
 */
#include "engine/ui/Automap.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/GameForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectType.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/FontFixtures.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr uint16_t kUntouched = 0x1234;
constexpr uint16_t kTile = 0x0101;
constexpr uint16_t kGround = 0x0202;
constexpr uint16_t kPartyGround = 0x0303;
constexpr uint16_t kSprite = 0x0404;
constexpr uint16_t kWallCode = 0x0505;
constexpr uint16_t kMarker = 0x0606;
// The four arrows take 0x0707 to 0x070A, below the border colours, so no two pictures share a
// colour.
constexpr uint16_t kArrow = 0x0707;
constexpr uint16_t kBorder = 0x0800; // + piece

// A started game with a font and the automap pictures: the tile, automap pictures 1 (ground), 2 (the party's
// ground), 3 (a sprite), 4 (a wall code), the arrows and the border pieces; every window cell has ground 1.
class Automap : public testing_support::UiFormFixture<>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartGame(kUntouched, true));
        m_pScreen = m_game.GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
        ASSERT_NE(m_pScreen->m_view.m_pCells, nullptr);
        // The position in this list is the code that selects the picture: floor code 1 shows
        // kGround, code 2 kPartyGround, and so on.
        const uint16_t colours[] = {kTile, kGround, kPartyGround, kSprite, kWallCode};
        for (int n = 0; n < 5; ++n)
            m_game.m_apUiPictures[kUiSlotAutomap + n] = Picture("auto", n, 10, 10, colours[n]);
        for (int n = 0; n < 4; ++n)
            m_game.m_apUiPictures[kUiSlotAutomapArrow + n] = Picture("arrow", n, 10, 10, kArrow + n);
        for (int n = 0; n < 8; ++n)
            m_game.m_apUiPictures[kUiSlotAutomapBorder + n] = Picture("border", n, 10, 10, kBorder + n);
        for (int i = 0; i < kViewWindowSize * kViewWindowSize; ++i)
            m_pScreen->m_view.m_pCells[i].m_nFloorCode = 1;
        SetParty(17, 17);
    }
    // Map cells may still point at m_sign, and the screen at a map that was local to a finished
    // test. Both are cleared while the screen still exists, before the base class tears the game
    // down.
    void TearDown() override
    {
        m_pScreen->m_pViewMap = nullptr;
        for (int i = 0; i < kViewWindowSize; ++i)
            for (int j = 0; j < kViewWindowSize; ++j)
                if (CMapCell* pCell = m_pScreen->GetCell(i, j))
                    for (int k = 0; k < 4; ++k)
                    {
                        pCell->m_pWallLines[k] = nullptr;
                        pCell->m_pWalls[k] = nullptr;
                    }
        UiSlotsFixture::TearDown();
    }
    void SetParty(int x, int y)
    {
        m_pScreen->m_playerX = x;
        m_pScreen->m_playerY = y;
        // The place inside the cell is a 16-bit fraction: 0x8000 is the middle and 0 the west or
        // north edge.
        m_pScreen->m_subX = 0x8000;
        m_pScreen->m_subY = 0x8000;
        m_pScreen->m_facing = 0;
    }
    // The cells lie row by row, i being the column. The result is a reference, so writing to it
    // changes what the map draws.
    CViewCell& ViewCell(int i, int j) { return m_pScreen->m_view.m_pCells[i + kViewWindowSize * j]; }
    // An automap at (100, 50), 110 x 110 (5 half columns and rows on this kind), centred on the party.
    void PlaceCentred()
    {
        m_map.Attach(&m_form);
        m_map.SetRect(100, 50, 110, 110);
        m_map.m_nId = 77;
        m_map.Setup();
        m_map.SetScroll();
    }
    // A draggable automap over the whole window: the party's cell (17, 17) at (170, 150).
    void PlaceDraggable()
    {
        m_map.Attach(&m_form);
        m_map.SetRect(0, 0, 360, 320);
        m_map.Setup();
        m_map.SetDraggable();
        m_map.SetScroll();
    }
    // A sign whose marker is a catalogue picture of the marker colour.
    void MakeSign()
    {
        m_sign.m_nKind = kKindSign;
        m_sign.m_pictureIndexes.Add(0);
        // The marker goes in as the second picture of the sign. Each call appends, so a test calls
        // this once.
        m_sign.m_pictureIndexes.Add(testing_support::CatalogueIndex(Picture("marker", 0, 10, 10, kMarker)));
    }

    CMainGameScreen* m_pScreen = nullptr;
    CGameAutomap m_map;
    CMapObjectType m_sign;
};

} // namespace

TEST_F(Automap, CellSizeHalfSizesAndMarkerOffsetsFollowTheDeviceKind)
{
    struct Case
    {
        int32_t nKind;
        int nCell;
        int nHalfColumns;
        int nSide1X; // marker offsets of sides 1 and 0
        int nSide1Y;
        int nSide0Y;
    };
    // The half sizes fit (110 / cell - 1) / 2 in whole numbers: 110 / 8 = 13 cells give 6 on each
    // side of the party. The offsets centre a 10 pixel marker in the neighbouring cell: for a cell
    // of 16 the rest is (16 - 10) / 2 = 3, so the east marker lies at 16 + 3 = 19 and the north
    // one at 3 - 16 = -13.
    const Case cases[] = {{4, 10, 5, 10, 0, -10}, {8, 8, 6, 7, -1, -9}, {9, 16, 2, 19, 3, -13}};
    for (const Case& c : cases)
    {
        m_game.SetDeviceKind(c.nKind);
        PlaceCentred();
        EXPECT_EQ(m_map.m_nCellSize, c.nCell) << c.nKind;
        EXPECT_EQ(m_map.m_nHalfColumns, c.nHalfColumns) << c.nKind;
        EXPECT_EQ(m_map.m_nHalfRows, c.nHalfColumns) << c.nKind;
        EXPECT_EQ(m_map.m_markerOffsetX[1], c.nSide1X) << c.nKind;
        EXPECT_EQ(m_map.m_markerOffsetY[1], c.nSide1Y) << c.nKind;
        EXPECT_EQ(m_map.m_markerOffsetY[0], c.nSide0Y) << c.nKind;
        // The origin is where the party's cell starts: 150, 148 and 132 for the three kinds.
        EXPECT_EQ(m_map.m_nOriginX, 100 + c.nHalfColumns * c.nCell) << c.nKind;
    }
}

TEST_F(Automap, TheCentredMapShowsElevenCellsWithThePartyInTheSixth)
{
    ViewCell(17, 17).m_nFloorCode = 2;
    // An arrow of 2 x 2 pixels leaves the rest of the party's cell visible, so its edges can be
    // checked.
    m_game.m_apUiPictures[kUiSlotAutomapArrow] = Picture("small_arrow", 0, 2, 2, kArrow);
    PlaceCentred();
    m_map.Draw();
    // Five cells of 10 pixels lie left of the party's cell, which therefore covers x 150 to 159;
    // eleven cells fill 100 to 209.
    EXPECT_EQ(Pixel(150, 101), kPartyGround);
    EXPECT_EQ(Pixel(159, 101), kPartyGround);
    EXPECT_EQ(Pixel(160, 101), kGround);
    EXPECT_EQ(Pixel(100, 50), kGround);
    EXPECT_EQ(Pixel(209, 159), kGround);
    EXPECT_EQ(Pixel(210, 101), kUntouched);
    EXPECT_EQ(Pixel(150, 160), kUntouched);
    EXPECT_EQ(Pixel(155, 105), kArrow) << "the turning arrow on the party's cell";

    // The party at the west edge of its cell: the map moves 5 pixels right.
    m_pScreen->m_subX = 0;
    m_game.m_pSurface->Clear(kUntouched);
    m_map.Draw();
    EXPECT_EQ(Pixel(154, 101), kGround);
    EXPECT_EQ(Pixel(155, 101), kPartyGround);
    EXPECT_EQ(Pixel(164, 101), kPartyGround);
    EXPECT_EQ(Pixel(100, 101), kGround) << "the column that came in from the left, cut";
    EXPECT_EQ(Pixel(209, 101), kGround);
    EXPECT_EQ(Pixel(210, 101), kUntouched);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(Automap, CellsOutsideTheWindowShowTheTile)
{
    // The party stands in the window's corner, so the cells left of and above it have negative
    // indexes and no contents.
    SetParty(0, 0);
    // Without an arrow the party's own cell shows plain ground.
    m_game.m_apUiPictures[kUiSlotAutomapArrow] = nullptr;
    PlaceCentred();
    m_map.Draw();
    EXPECT_EQ(Pixel(151, 101), kGround);
    EXPECT_EQ(Pixel(149, 101), kTile);
    EXPECT_EQ(Pixel(151, 99), kTile);
    EXPECT_EQ(Pixel(100, 50), kTile);
}

TEST_F(Automap, SpritesAndWallCodesAreDrawnOverTheGround)
{
    CViewCell& cell = ViewCell(18, 17);
    // The cell holds the number of a sprite record and the record's tag picks the picture; wall
    // sprites work the same way with one code per entry.
    cell.m_nSprite = 1;
    m_pScreen->m_view.m_pSprites[1].m_nTag = 3;
    ViewCell(16, 17).m_nWallSprites = 1;
    m_pScreen->m_view.m_pWallSprites[1].m_codes[2] = 4;
    PlaceCentred();
    m_map.Draw();
    EXPECT_EQ(Pixel(161, 101), kSprite);
    // Column 16 lies one cell left of the party, at x 140 to 149, and column 18 one right, from x
    // 160.
    EXPECT_EQ(Pixel(141, 101), kWallCode);
    EXPECT_EQ(Pixel(131, 101), kGround);
    m_pScreen->m_view.m_pSprites[1].m_nTag = 0;
    m_pScreen->m_view.m_pWallSprites[1].m_codes[2] = 0;
}

TEST_F(Automap, SignsBecomeMarkersCentredInTheNeighbouringCellAndCutToTheArea)
{
    MakeSign();
    PlaceCentred();
    // Signs hang on both pointer lists here, and either one must yield a marker. The index is the
    // side: 0 north, 1 east, 2 south.
    m_pScreen->GetCell(18, 17)->m_pWallLines[1] = &m_sign; // east: the marker lies in cell (19, 17)
    m_pScreen->GetCell(17, 11)->m_pWalls[2] = &m_sign;     // a cell above the area, south side
    m_pScreen->GetCell(20, 12)->m_pWallLines[0] = &m_sign; // the top row, north side
    m_pScreen->m_subY = 0;                                 // moves the map 5 pixels down
    m_map.Draw();
    // With the shift the party's row starts at y 105, and column 19 at 150 + 2 * 10 = 170, so the
    // marker covers (170, 105) to (179, 114).
    EXPECT_EQ(Pixel(170, 105), kMarker);
    EXPECT_EQ(Pixel(179, 114), kMarker);
    EXPECT_EQ(Pixel(180, 114), kGround);
    // Cell (17, 11) lies at y 45: its south marker fills row 12 from y 55.
    EXPECT_EQ(Pixel(150, 55), kMarker);
    EXPECT_EQ(Pixel(150, 54), kGround);
    // Cell (20, 12) lies at y 55: its north marker at y 45 shows its lower 5 rows.
    EXPECT_EQ(Pixel(180, 50), kMarker);
    EXPECT_EQ(Pixel(180, 54), kMarker);
    EXPECT_EQ(Pixel(180, 49), kUntouched);
    EXPECT_EQ(m_map.m_markers.GetCount(), 0) << "emptied after drawing";
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(Automap, ADeniedMapShowsOnlyTheRefusal)
{
    CMapArea map;
    map.m_nFlags = kMapDenyMapping;
    // The map is local to this test; TearDown resets the pointer.
    m_pScreen->m_pViewMap = &map;
    const uint16_t nText = RgbTo565(0x34, 0x1C, 0x15);
    struct Case
    {
        int32_t nKind;
        int nInset;
    };
    for (const Case& c : {Case{4, 10}, Case{8, 2}})
    {
        m_game.SetDeviceKind(c.nKind);
        PlaceCentred();
        m_game.m_pSurface->Clear(kUntouched);
        m_map.Draw();
        // Starts beyond the scanned area, so if no text pixel is found the upper bound below
        // fails.
        int nLeft = 1000;
        int nTop = 1000;
        for (int y = 50; y < 160; ++y)
            for (int x = 100; x < 210; ++x)
            {
                // Not one ground pixel may show through, whatever the text covers.
                ASSERT_NE(Pixel(x, y), kGround) << c.nKind;
                if (Pixel(x, y) == nText)
                {
                    nLeft = std::min(nLeft, x);
                    nTop = std::min(nTop, y);
                }
            }
        EXPECT_GE(nLeft, 100 + c.nInset) << c.nKind;
        // The text may start up to two pixels after the inset.
        EXPECT_LT(nLeft, 100 + c.nInset + 3) << c.nKind;
        EXPECT_GE(nTop, 50 + c.nInset) << c.nKind;
        EXPECT_EQ(Pixel(100, 50), kTile) << c.nKind;
    }
}

TEST_F(Automap, TheDraggableMapShowsTheSurfaceBorderAndTheFacingArrow)
{
    m_pScreen->m_isSurface = 1;
    m_pScreen->m_facing = 90;
    PlaceDraggable();
    m_map.Draw();
    struct Case
    {
        int i;
        int j;
        uint16_t nColour;
    };
    // The border runs along columns and rows 7 and 27, around 21 x 21 cells. Its pieces are
    // numbered clockwise from the top edge: 0 top, 1 top right, 2 right, and so on to 7 top left.
    // Facing 90 picks the second arrow.
    const Case cases[] = {{7, 7, kBorder + 7},  {7, 27, kBorder + 5},  {7, 20, kBorder + 6},
                          {27, 7, kBorder + 1}, {27, 27, kBorder + 3}, {27, 20, kBorder + 2},
                          {20, 7, kBorder + 0}, {20, 27, kBorder + 4}, {20, 20, kGround},
                          {6, 6, kGround},      {17, 17, kArrow + 1},  {0, 2, kGround}};
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(170 - (17 - c.i) * 10 + 1, 150 - (17 - c.j) * 10 + 1), c.nColour)
            << c.i << "," << c.j;
    m_pScreen->m_isSurface = 0;
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(Automap, DraggingMovesTheOriginAndACentredMapAnswersItsIdOnRelease)
{
    PlaceDraggable();
    m_map.m_nId = 77;
    const int nX = m_map.m_nOriginX;
    const int nY = m_map.m_nOriginY;
    EXPECT_EQ(m_map.OnPen(100, 100, 1, 0), 0);
    // Clears the redraw request, so the one seen after the move comes from dragging.
    m_map.Validate();
    // The origin moves by the pen's way since the press: 130 - 100 = 30 and 90 - 100 = -10.
    m_map.OnPen(130, 90, 1, 1);
    EXPECT_EQ(m_map.m_nOriginX, nX + 30);
    EXPECT_EQ(m_map.m_nOriginY, nY - 10);
    EXPECT_TRUE(m_map.NeedsRedraw());
    EXPECT_EQ(m_map.OnPen(130, 90, 0, 0), 0);
    // A new press sets a new starting point; measured from the old one, the map would jump by the
    // distance between the two.
    m_map.OnPen(10, 10, 1, 0);
    EXPECT_EQ(m_map.m_nOriginX, nX + 30) << "a new press does not jump";
    m_map.OnPen(500, 10, 1, 1);
    EXPECT_EQ(m_map.m_bDragging, 0) << "leaving the widget ends dragging";

    CGameAutomap centred;
    centred.Attach(&m_form);
    centred.SetRect(100, 50, 110, 110);
    centred.m_nId = 78;
    centred.Setup();
    EXPECT_EQ(centred.OnPen(120, 60, 1, 0), 0);
    // A centred map cannot be dragged and acts as a button instead: the press gives 0, the release
    // inside gives its id, and a release at x 20, left of the map, gives 0.
    EXPECT_EQ(centred.OnPen(120, 60, 0, 0), 78);
    EXPECT_EQ(centred.OnPen(20, 60, 0, 0), 0);
}
