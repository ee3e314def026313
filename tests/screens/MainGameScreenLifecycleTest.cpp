/*
 * Pins down the state of a play screen after attaching and after Reset, a sample of its lookup
 * tables, and how RenderView turns the party's position into a camera. Positions are a cell number
 * plus a 16-bit fraction, so 0x8000 is the middle of a cell and the camera value is cell * 65536 +
 * fraction.
 */
#include "WindowFixture.h"

#include <gtest/gtest.h>

using window_testing::WindowFixture;

namespace
{

TEST(MainGameScreenLifecycle, AnAttachedScreenStartsEastAtTwoInTheAfternoonAndResetFacesNorth)
{
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    EXPECT_EQ(screen.m_facing, 270);
    EXPECT_EQ(screen.m_playerX, 0);
    EXPECT_EQ(screen.m_playerY, 0);
    EXPECT_EQ(screen.m_subX, 0x8000);
    EXPECT_EQ(screen.m_subY, 0x8000);
    EXPECT_EQ(screen.GetHour(), 14u);
    EXPECT_EQ(screen.GetDay(), 1u);
    EXPECT_EQ(screen.GetWeatherCloud(), 40);
    EXPECT_EQ(screen.m_popupState, 1);
    EXPECT_EQ(screen.m_prevX, -1);
    EXPECT_NE(screen.m_view.m_pCells, nullptr);
    EXPECT_EQ(screen.m_view.m_nWindowWidth, 35);

    // Both fields are moved off their reset values first, so that the checks below fail if Reset
    // leaves them alone.
    screen.m_playerX = 9;
    screen.m_turning = 1;
    screen.Reset();
    EXPECT_EQ(screen.m_facing, 0);
    EXPECT_EQ(screen.m_playerX, 0);
    EXPECT_EQ(screen.m_turning, 0);
    EXPECT_EQ(screen.m_pViewMap, nullptr);
    EXPECT_EQ(screen.GetMapAt(3, 3), nullptr);
}

TEST(MainGameScreenLifecycle, FixedTablesOfMasksShapesAndAmounts)
{
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    struct MaskCase
    {
        int mask, tile, shape;
    };
    for (const MaskCase& c :
         {MaskCase{0, 0, 15}, MaskCase{2, 0, 0}, MaskCase{1, 1, 14}, MaskCase{7, 4, 6}, MaskCase{124, 31, 1},
          MaskCase{5, 3, 44}, MaskCase{253, 45, 24}, MaskCase{255, 46, 0}})
    {
        EXPECT_EQ(screen.m_tileOfMask[c.mask], c.tile) << c.mask;
        EXPECT_EQ(screen.m_maskToShape[c.mask], c.shape) << c.mask;
    }
    // Counts the masks that have a shape; a wrong extra or lost entry outside the sampled masks
    // shows up here.
    int nShapes = 0;
    for (uint16_t nShape : screen.m_maskToShape)
        nShapes += nShape != 0;
    EXPECT_EQ(nShapes, 46);
    EXPECT_EQ(DebugHaltCount(), 0);

    struct AmountCase
    {
        int index;
        int32_t amount;
    };
    // The steps widen as the index grows, from 20 at index 20 to 25 at index 21. Indexes outside
    // the ladder, -1 and 228, give 0.
    for (const AmountCase& c :
         {AmountCase{0, 0}, AmountCase{20, 20}, AmountCase{21, 25}, AmountCase{24, 100}, AmountCase{47, 2000},
          AmountCase{58, 10000}, AmountCase{76, 100000}, AmountCase{128, 10000000},
          AmountCase{218, 100000000}, AmountCase{227, 1000000000}, AmountCase{228, 0}, AmountCase{-1, 0}})
        EXPECT_EQ(screen.GetLadderAmount(c.index), c.amount) << c.index;
    EXPECT_STREQ(screen.FormatLadderAmount(227), "1B");
    EXPECT_STREQ(screen.FormatLadderAmount(20), "20");
}

TEST(MainGameScreenLifecycle, TheCameraStaysInsideItsCellAtTheFarEdge)
{
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    f.Enter(f.AddMap("test_hall", false));
    screen.m_playerX = 4;
    screen.m_playerY = 6;
    // A fraction of 0x10000 is a whole cell and would put the camera in column 5; it is held at
    // 0xFFFF, which keeps it in column 4.
    screen.m_subX = 0x10000;
    screen.m_subY = 0x4000;
    screen.m_facing = 90;
    screen.RenderView();
    EXPECT_EQ(screen.m_view.m_nCameraX, 4 * 65536 + 0xFFFF);
    EXPECT_EQ(screen.m_view.m_nCameraY, 6 * 65536 + 0x4000);
    EXPECT_EQ(screen.m_view.m_nViewAngle, 90u << 16);

    // A popup covering the view leaves it as it is.
    screen.m_popupState = 7;
    // Moving the party makes a redraw visible: had Draw rendered the view, the camera would now be
    // in column 8.
    screen.m_playerX = 8;
    screen.Draw();
    EXPECT_EQ(screen.m_view.m_nCameraX, 4 * 65536 + 0xFFFF);
}

} // namespace
