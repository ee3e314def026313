/*
 * Checks how a picture rising from each bottom corner of the view is sized and placed. One part
 * gives UpdateOverlayScale view sizes and wanted percentages and reads back the shown ones. The
 * other sets the shown percentages directly, calls DrawOverlays and counts non-zero pixels in the
 * expected rectangles; comparing with the buffer's total also catches stray pixels.
 */
#include "CellScene.h"

#include <gtest/gtest.h>

namespace
{

TEST(OverlayScale, ShownPercentagesFollowTheViewSize)
{
    struct Case
    {
        int width, height;
        bool unscaled;
        int16_t wanted;
        int16_t shownWidth, shownHeight;
    };
    // A small view caps the percentage and does not scale it: at width 190 wanted values of 100
    // and 150 both give 78, and at height 160 both give 75. The unscaled flag lets 100 through.
    for (const Case& c : {Case{380, 320, false, 150, 150, 150}, Case{190, 320, false, 100, 78, 100},
                          Case{190, 320, true, 100, 100, 100}, Case{380, 160, false, 100, 100, 75},
                          Case{190, 160, false, 150, 78, 75}})
    {
        CViewDescriptor view;
        view.m_nViewWidth = c.width;
        view.m_nViewHeight = c.height;
        view.m_bUnscaled = c.unscaled;
        view.m_nLeftHeight = view.m_nLeftWidth = view.m_nRightHeight = view.m_nRightWidth = c.wanted;
        view.UpdateOverlayScale();
        EXPECT_EQ(view.m_nRightShownWidth, c.shownWidth) << c.width << "x" << c.height;
        EXPECT_EQ(view.m_nLeftShownWidth, c.shownWidth) << c.width << "x" << c.height;
        EXPECT_EQ(view.m_nRightShownHeight, c.shownHeight) << c.width << "x" << c.height;
        EXPECT_EQ(view.m_nLeftShownHeight, c.shownHeight) << c.width << "x" << c.height;
    }
}

class Overlays : public ::testing::Test
{
protected:
    Overlays() { scene.renderer.SetupProjection(); }

    // Pixels drawn inside the rectangle and outside it.
    int DrawnIn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += scene.pixels[y * 480 + x] != 0;
        return n;
    }
    int DrawnTotal() const { return DrawnIn(0, 0, 480, 320); }

    CellScene scene; // pictures n are 8n x 16n of one colour; a 380 x 320 view at (0, 0)
    CViewDescriptor& view = scene.view;
};

TEST_F(Overlays, TheRightPictureRisesFromTheBottomRightAndTheLeftFromTheBottomLeft)
{
    view.m_nRightPicture = 2;
    view.m_nRightShownWidth = 50;
    view.m_nRightShownHeight = 150; // limited to 100
    view.m_nLeftPicture = 1;
    view.m_nLeftShownWidth = 100;
    view.m_nLeftShownHeight = 50;
    scene.renderer.DrawOverlays();
    // Picture 2 is 16 x 32: half its width is 8 columns, ending at column 380. Picture 1 is 8 x
    // 16, so 50 percent leaves 8 rows above row 320.
    EXPECT_EQ(DrawnIn(372, 288, 380, 320), 8 * 32);
    EXPECT_EQ(DrawnIn(0, 312, 8, 320), 8 * 8);
    EXPECT_EQ(DrawnTotal(), 8 * 32 + 8 * 8);

    // With a shown width of 0 the right picture shows nothing, and the left one is still drawn.
    std::fill(scene.pixels.begin(), scene.pixels.end(), 0);
    view.m_nRightShownWidth = 0;
    view.m_bLeftMirrored = 1;
    scene.renderer.DrawOverlays();
    EXPECT_EQ(DrawnTotal(), 8 * 8);
    EXPECT_EQ(DrawnIn(0, 312, 8, 320), 8 * 8);
}

TEST_F(Overlays, AnAttachedPictureReplacesTheLeftOneAndIsCutAtTheViewTop)
{
    view.m_nRightPicture = 2; // 16 x 32 at (364, 288)
    view.m_nRightShownWidth = 100;
    view.m_nRightShownHeight = 100;
    view.m_bAttached = 1;
    view.m_nLeftPicture = 3; // 24 x 48, hanging 10 pixels left and 300 up from the right picture's corner
    // For an attached picture these two are pixel offsets, not percentages: 364 - 10 = 354 and 288
    // - 300 = -12.
    view.m_nLeftWidth = -10;
    view.m_nLeftHeight = -300;
    view.m_nLeftShownWidth = 100;
    view.m_nLeftShownHeight = 100;
    scene.renderer.DrawOverlays();
    EXPECT_EQ(DrawnIn(364, 288, 380, 320), 16 * 32);
    EXPECT_EQ(DrawnIn(354, 0, 378, 36), 24 * 36) << "the 12 rows above the view are cut";
    // Unattached, the 24 x 48 picture would fill exactly this box.
    EXPECT_EQ(DrawnIn(0, 272, 24, 320), 0) << "no left picture";
}

} // namespace
