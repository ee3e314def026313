/*
 * Checks the progress bar, gradient bar, map view and scroll bar by drawing them on the game's
 * surface and reading single pixels back, next to the offsets and lengths they compute. The game
 * starts on a surface of kUntouched, so a pixel that still holds that value was not drawn on. A
 * map view needs its data in order: a current world with picture and party first, then its
 * rectangle, then Setup, which fixes the offsets that drawing and dragging build on. Commands sent
 * by a press end up in RecordingForm, whose list the dragging test counts.
 */
#include "engine/ui/MapViewWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr uint16_t kUntouched = 0x1234;
constexpr uint16_t kTileColour = 0x0101;
constexpr uint16_t kWorldColour = 0x07E0;
constexpr uint16_t kMarkerColour = 0xF800;
constexpr uint16_t kMarkColour = 0x001F;

// A form that records the commands its widgets hand it.
class RecordingForm : public CGameForm
{
public:
    int OnCommand(uint16_t nCommand) override
    {
        m_commands.push_back(nCommand);
        return 0;
    }
    std::vector<int> m_commands;
};

// A one-colour palettized picture outside the catalogue, as a world's picture is.
CPicture* MakeLoosePicture(uint16_t w, uint16_t h, uint16_t nColour)
{
    // Widening first keeps the product unsigned: two uint16_t values would be promoted to int,
    // where 65535 * 65535 does not fit.
    const uint32_t nPixels = uint32_t{w} * h;
    // Eight bytes come before the pixels, an odd pixel count gets one byte of padding, and a
    // two-byte palette entry ends the block. A 3 by 3 picture takes 8 + 9 + 1 + 2 = 20 bytes.
    const uint32_t nSize = 8 + nPixels + (nPixels & 1) + 2;
    // Zeroed memory gives each pixel index 0, the one palette entry, so the pixels need no
    // filling.
    uint8_t* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
    CPictureHeaderRef header(pData);
    header.SetKind(kPictureKindPal);
    header.SetWidth(w);
    header.SetHeight(h);
    header.SetEntryCount(1);
    // The colour is stored low byte first: 0x07E0 becomes E0, 07.
    pData[nSize - 2] = static_cast<uint8_t>(nColour);
    pData[nSize - 1] = static_cast<uint8_t>(nColour >> 8);
    CPicture* pPicture = new CPicture;
    pPicture->m_pData = pData;
    pPicture->m_nDataSize = nSize;
    return pPicture;
}

class MapViewWidgets : public testing_support::UiFormFixture<RecordingForm>
{
protected:
    void SetUp() override { StartGame(kUntouched); }
    // A current world with a picture of the size and the party at (x, y).
    CWorld* MakeWorld(uint16_t w, uint16_t h, int nPartyX, int nPartyY)
    {
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->m_pWorldPicture = MakeLoosePicture(w, h, kWorldColour);
        pWorld->m_nPartyX = nPartyX;
        pWorld->m_nPartyY = nPartyY;
        m_game.SetCurrentWorld(pWorld);
        return pWorld;
    }
};

} // namespace

TEST_F(MapViewWidgets, AProgressBarFillsInProportionAndStopsAtItsMaximum)
{
    CGameProgressBar bar;
    Place(bar, 10, 10, 100, 6);
    bar.SetColors(0x0000FF, 0x00FF00);
    bar.SetMaximum(21);
    for (int i = 0; i < 10; ++i)
        bar.Step();
    // Ten of 21 steps over 100 pixels is 47.6, cut down to 47: columns 0 to 46 are filled and 47
    // to 99 keep the first colour given to SetColors.
    EXPECT_EQ(bar.FilledWidth(), 47);
    bar.Draw();
    const uint16_t nFilled = PackedColorTo565(0x00FF00);
    const uint16_t nRemaining = PackedColorTo565(0x0000FF);
    EXPECT_EQ(Pixel(10 + 46, 12), nFilled);
    EXPECT_EQ(Pixel(10 + 47, 12), nRemaining);
    EXPECT_EQ(Pixel(10 + 99, 12), nRemaining);
    EXPECT_EQ(Pixel(10 + 100, 12), kUntouched);

    for (int i = 0; i < 30; ++i)
        bar.Step();
    // Forty steps in all would give a width of 190; the value stops at 21, so the fill ends at the
    // widget's edge.
    EXPECT_EQ(bar.m_nValue, 21);
    EXPECT_EQ(bar.FilledWidth(), 100);
    bar.Draw();
    EXPECT_EQ(Pixel(10 + 99, 12), nFilled);
}

TEST_F(MapViewWidgets, AProgressBarMaximumBelowOneCountsAsOne)
{
    CGameProgressBar bar;
    Place(bar, 0, 0, 50, 4);
    // The bar is reused: the first pass leaves it full, so the second also shows that SetMaximum
    // starts the value over.
    for (int nMaximum : {0, -3})
    {
        bar.SetMaximum(nMaximum);
        EXPECT_EQ(bar.FilledWidth(), 0) << nMaximum;
        bar.Step();
        bar.Step();
        EXPECT_EQ(bar.FilledWidth(), 50) << nMaximum;
        bar.Draw();
    }
}

TEST_F(MapViewWidgets, AGradientBarPlacesItsMarkerByTheValueItself)
{
    CGameGradientBar bar;
    Place(bar, 20, 40, 104, 12);
    bar.Setup(1, 0x0000FF, -100, 0x00FF00, 0, 0xFF0000, 100, 0xFFFFFF);
    struct Case
    {
        int nValue;
        int nOffset;
    };
    // The centre is offset 50, and 50 either way moves the marker 24 columns, not 25. Values
    // beyond the ends are held there: 250 lands where 100 does, -400 where -100 does.
    for (const Case& c : {Case{50, 74}, Case{-50, 26}, Case{0, 50}, Case{100, 100}, Case{250, 100},
                          Case{-100, 0}, Case{-400, 0}})
        EXPECT_EQ(bar.MarkerX(c.nValue), 20 + c.nOffset) << c.nValue;
}

TEST_F(MapViewWidgets, AGradientBarBlendsItsColoursAndDrawsItsMarker)
{
    CGameGradientBar bar;
    Place(bar, 20, 40, 104, 12);
    bar.Setup(1, 0x0000FF, -100, 0x00FF00, 0, 0xFF0000, 100, 0xFFFFFF);
    // By the table in the test above, 50 puts the marker at 20 + 74 = 94, clear of the columns
    // checked for the blend.
    bar.SetValue(50);
    bar.Draw();
    // n = 50 columns per half from x + 2; the middle colour starts the second half.
    EXPECT_EQ(Pixel(22, 46), PackedColorTo565(0x0000FF));
    EXPECT_EQ(Pixel(22 + 50, 46), PackedColorTo565(0x00FF00));
    // Halfway through the first half the division rounds down: 255 * 25 / 50 = 127, so red is 128
    // and green 127.
    EXPECT_EQ(Pixel(22 + 25, 46), RgbTo565(255 - 255 * 25 / 50, 255 * 25 / 50, 0));
    EXPECT_EQ(Pixel(22, 42), 0) << "the black outline";
    const uint16_t nWhite = 0xFFFF;
    EXPECT_EQ(Pixel(94, 40), nWhite);
    EXPECT_EQ(Pixel(97, 40), nWhite);
    EXPECT_EQ(Pixel(95, 46), nWhite);
    EXPECT_EQ(Pixel(94, 50), nWhite);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MapViewWidgets, AGradientBarWithoutItsValidFlagDrawsNothing)
{
    CGameGradientBar bar;
    Place(bar, 20, 40, 104, 12);
    bar.Setup(0, 0x0000FF, -100, 0x00FF00, 0, 0xFF0000, 100, 0xFFFFFF);
    bar.Draw();
    // Drawing with the flag at 0 counts as a consistency failure, one halt, besides leaving the
    // surface alone.
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(Pixel(22, 46), kUntouched);
}

TEST_F(MapViewWidgets, TheMapViewPlacesTheWorldPictureAroundTheParty)
{
    struct Case
    {
        uint16_t nPictureWidth;
        int nPartyX;
        int nOffset;
    };
    // The widget is 300 wide. A picture is normally centred: (300 - 200) / 2 = 50 and (300 - 600)
    // / 2 = -150. Centred, a party at 153 stands in column 3, still in view; from 152 down the
    // picture's left edge is put at 20 instead.
    const Case cases[] = {{200, 100, 50}, {600, 400, -150}, {600, 100, 20}, {600, 152, 20}, {600, 153, -150}};
    for (const Case& c : cases)
    {
        MakeWorld(c.nPictureWidth, 100, c.nPartyX, 10);
        CGameMapView view;
        Place(view, 0, 0, 300, 80);
        view.Setup();
        EXPECT_EQ(view.m_nOffsetX, c.nOffset) << c.nPictureWidth << " " << c.nPartyX;
        EXPECT_EQ(view.m_nOffsetY, 20) << "the party near the top of a picture higher than the widget";
    }
}

TEST_F(MapViewWidgets, TheMapViewDrawsThePictureTheMarkerAndTheMarkCutToTheWidget)
{
    m_game.m_apUiPictures[kUiSlotMapBackground] = Picture("tile", 0, 8, 8, kTileColour);
    m_game.m_apUiPictures[kUiSlotPartyMarker] = Picture("party", 0, 6, 6, kMarkerColour);
    m_game.m_apUiPictures[kUiSlotMapMark] = Picture("mark", 0, 21, 21, kMarkColour);
    MakeWorld(100, 100, 30, 30);
    CGameMapView view;
    Place(view, 100, 100, 200, 200);
    view.Setup();
    ASSERT_EQ(view.m_nOffsetX, 50);
    // Column -1 switches the mark off; the row is then ignored, as the last check of this drawing
    // shows.
    view.SetMarker(-1, 2);
    view.Draw();
    EXPECT_EQ(Pixel(100, 100), kTileColour);
    EXPECT_EQ(Pixel(150, 150), kWorldColour);
    EXPECT_EQ(Pixel(249, 249), kWorldColour);
    EXPECT_EQ(Pixel(250, 250), kTileColour);
    // The marker's corner: (offset + 30 - 2, offset + 30 - 6 + 2).
    EXPECT_EQ(Pixel(100 + 78, 100 + 76), kMarkerColour);
    EXPECT_EQ(Pixel(100 + 77, 100 + 76), kWorldColour);
    EXPECT_EQ(Pixel(100 + 50 + 21, 100 + 50 + 42), kWorldColour) << "no mark while the column is -1";

    // Dragged up and left, the picture is cut at the widget's top-left corner.
    view.m_nOffsetX = -40;
    view.m_nOffsetY = -40;
    view.SetMarker(1, 2);
    // The first drawing has to go, or its pixels could pass for those of the second.
    m_game.m_pSurface->Clear(kUntouched);
    view.Draw();
    EXPECT_EQ(Pixel(100, 100), kWorldColour);
    EXPECT_EQ(Pixel(159, 159), kWorldColour);
    EXPECT_EQ(Pixel(160, 160), kTileColour);
    EXPECT_EQ(Pixel(99, 100), kUntouched);
    // The mark of map (1, 2) lies at (-19, 2): two columns of it show.
    EXPECT_EQ(Pixel(100, 102), kMarkColour);
    EXPECT_EQ(Pixel(101, 122), kMarkColour);
    EXPECT_EQ(Pixel(102, 102), kWorldColour);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MapViewWidgets, AMapViewPressSendsTheCommandOnceAndDraggingPans)
{
    MakeWorld(600, 600, 300, 300);
    CGameMapView view;
    Place(view, 0, 0, 300, 200);
    view.Setup();
    const int nStartX = view.m_nOffsetX;
    const int nStartY = view.m_nOffsetY;
    EXPECT_EQ(view.OnPen(100, 100, 1, 0), 0);
    EXPECT_EQ(m_form.m_commands, std::vector<int>{77});
    EXPECT_EQ(view.m_bDragging, 1);
    // Clears the redraw request left by Setup or the press, so the one found below comes from
    // dragging.
    view.Validate();
    EXPECT_EQ(view.OnPen(130, 90, 1, 1), 0);
    EXPECT_EQ(view.OnPen(140, 95, 1, 1), 0);
    // Each move adds its distance from the last point: 30 + 10 = 40 across, -10 + 5 = -5 down.
    EXPECT_EQ(view.m_nOffsetX, nStartX + 40);
    EXPECT_EQ(view.m_nOffsetY, nStartY - 5);
    EXPECT_TRUE(view.NeedsRedraw());
    EXPECT_EQ(m_form.m_commands.size(), 1u);

    view.OnPen(140, 95, 0, 0);
    EXPECT_EQ(view.m_bDragging, 0);
    view.OnPen(10, 10, 1, 0);
    // Measured from the old point at 140 this move would jump far left; measured from the new
    // press at 10 it adds 2.
    view.OnPen(12, 10, 1, 1);
    EXPECT_EQ(view.m_nOffsetX, nStartX + 42) << "a new press starts from its own point";
    EXPECT_EQ(m_form.m_commands.size(), 2u);

    view.OnPen(400, 10, 1, 1);
    EXPECT_EQ(view.m_bDragging, 0) << "leaving the widget ends dragging";
}

TEST_F(MapViewWidgets, AScrollBarFillsFromItsStartEnd)
{
    constexpr uint16_t kEnd = 0x0F00;
    constexpr uint16_t kMiddle = 0x00F0;
    for (int i = 0; i < 3; ++i)
    {
        m_game.m_apUiPictures[kUiSlotScrollBarVertical + i] = Picture("v", i, 6, 5, i == 1 ? kMiddle : kEnd);
        m_game.m_apUiPictures[kUiSlotScrollBarHorizontal + i] =
            Picture("h", i, 5, 6, i == 1 ? kMiddle : kEnd);
    }
    // Longer than the fills checked here, so the middle picture has to be cut to the fill's
    // length.
    m_game.m_apUiPictures[kUiSlotScrollBarVertical + 1] = Picture("vm", 0, 6, 200, kMiddle);
    m_game.m_apUiPictures[kUiSlotScrollBarHorizontal + 1] = Picture("hm", 0, 200, 6, kMiddle);

    CGameScrollBar vertical;
    Place(vertical, 10, 10, 6, 110); // track 100
    // Both bars get the same arguments; the direction comes from the longer side of the rectangle,
    // so Place must run before Setup.
    vertical.Setup(1, 0);
    ASSERT_EQ(vertical.m_bHorizontal, 0);
    vertical.Draw();
    EXPECT_EQ(Pixel(12, 114), 0) << "nothing but the background before a position";
    vertical.SetPosition(0);
    // Position 0 still shows one pixel of fill, which tells it from a bar that has no position
    // yet.
    EXPECT_EQ(vertical.m_nFillLengthV, 1);
    vertical.Draw();
    EXPECT_EQ(Pixel(12, 115), kEnd);    // the third picture at the bottom
    EXPECT_EQ(Pixel(12, 114), kMiddle); // one pixel of fill
    EXPECT_EQ(Pixel(12, 113), kEnd);    // the first picture above it
    EXPECT_EQ(Pixel(12, 108), 0);
    vertical.SetPosition(40);
    // Set twice on purpose: the length must be worked out from the full track, not from what the
    // first call left.
    vertical.SetPosition(40);
    EXPECT_EQ(vertical.m_nFillLengthV, 40) << "the track stays";
    // The start is the top of the first picture, row 70: end picture 70 to 74, fill 75 to 114, end
    // picture 115 to 119.
    EXPECT_EQ(vertical.m_nFillStartY, 10 + 110 - 5 - 40 - 5);

    CGameScrollBar horizontal;
    Place(horizontal, 10, 200, 110, 6);
    horizontal.Setup(1, 0);
    ASSERT_EQ(horizontal.m_bHorizontal, 1);
    horizontal.SetPosition(50);
    horizontal.Draw();
    EXPECT_EQ(Pixel(10, 202), kEnd);
    // A horizontal bar grows from the left: first picture 10 to 14, fill 15 to 64, third picture
    // 65 to 69, background from 70.
    EXPECT_EQ(Pixel(15, 202), kMiddle);
    EXPECT_EQ(Pixel(64, 202), kMiddle);
    EXPECT_EQ(Pixel(65, 202), kEnd);
    EXPECT_EQ(Pixel(70, 202), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}
