/*
 * Drives the progress form through Rebuild, SetText, Start and Step and judges it by control
 * fields, back-buffer pixels and presented frames. UseLayout supplies the layout that the next
 * Rebuild places the controls from, so each test calls it first. Solid pictures in distinct
 * colours let a single pixel tell which picture was drawn, and the counting target separates
 * drawing from presenting.
 */
#include "engine/ui/ProgressForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "platform/Display.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::FormEntrySpec;
using testing_support::LayoutItemSpec;

namespace
{

// The surface is cleared to this value, which is neither black nor a picture colour, so a black
// pixel proves that the form painted its background.
constexpr uint16_t kUntouched = 0x1234;
constexpr uint16_t kPictureColours[4] = {0x1111, 0x2222, 0x3333, 0x4444}; // slots 424 .. 427
constexpr uint16_t kFrameColour = 0x0F0F;

// Counts the frames presented to it.
class CountingTarget : public platform::DisplayTarget
{
public:
    void ShowFrame(const uint16_t*, int, int) override { ++m_nFrames; }
    int m_nFrames = 0;
};

// The form's pictures follow the order 10, 13, 14, 11: item 13 places m_pictures[1] and item 11
// m_pictures[3]. Item 12 is the text area for the label, the frame and the bar.
const std::vector<LayoutItemSpec> kAllItems = {{10, 0, 0, 40, 40},
                                               {13, 440, 0, 40, 40},
                                               {14, 0, 280, 40, 40},
                                               {11, 440, 280, 40, 40},
                                               {12, 40, 100, 400, 120}};

// A started game with a font, the progress form's pictures and a display that counts presentations.
class ProgressForm : public testing_support::UiFormFixture<CProgressForm>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
        m_game.Init(0);
        for (int i = 0; i < 4; ++i)
            m_game.m_apUiPictures[424 + i] = Picture("deco", i, 40, 40, kPictureColours[i]);
        for (int i = 0; i < kFramePieceCount; ++i)
            m_game.m_apUiPictures[76 + i] = Picture("frame", i, 2, 2, kFrameColour);
        ASSERT_NE(m_game.m_pSurface->OpenDisplayFull(&m_target), nullptr);
        m_game.m_pSurface->SetDisplayTarget(&m_target, true);
        m_game.m_pSurface->Clear(kUntouched);
        m_form.Attach(&m_game);
        m_game.m_pGameFont->SetFont(1, 0, 0);
        m_nFontHeight = m_game.m_pGameFont->GetHeight();
    }
    void TearDown() override
    {
        // The target is a member of this class and is destroyed before the inherited game, so the
        // surface has to let go of it here.
        m_game.m_pSurface->SetDisplayTarget(nullptr, false);
        UiFormFixture::TearDown();
    }
    void UseLayout(const std::vector<LayoutItemSpec>& items)
    {
        testing_support::SetLayoutRecord(
            m_game, testing_support::MakeLayoutRecord({FormEntrySpec{3, {{4, 480, 320, items}}}}));
    }

    CountingTarget m_target;
    int m_nFontHeight = 0;
};

} // namespace

TEST_F(ProgressForm, BuildPlacesTheLineTheFrameAndTheBarInTheTextArea)
{
    UseLayout(kAllItems);
    m_form.Rebuild();
    const int H = m_nFontHeight;
    // The bar is H - 8 pixels high, so a font of 8 pixels or less would leave it no height.
    ASSERT_GT(H, 8);
    EXPECT_EQ(m_form.m_controls.GetCount(), 7);
    EXPECT_EQ(m_form.m_nWidth, 480);

    const CGameLabel& label = m_form.m_label;
    EXPECT_EQ(label.m_nX, 40);
    EXPECT_EQ(label.m_nY, 100 + 60);
    EXPECT_EQ(label.m_nWidth, 400);
    EXPECT_EQ(label.m_nHeight, H + 1);
    EXPECT_EQ(label.m_nAlign, 18u);
    EXPECT_EQ(label.m_nFace, 2);
    EXPECT_EQ(label.m_nTextColor, 0x00FFFFu);
    EXPECT_EQ(label.m_bOutline, 1);

    const CGameFrame& frame = m_form.m_frame;
    // Centred in the 400 pixel wide area: for H = 20 the frame is 100 wide and starts at 150 + 40
    // = 190.
    EXPECT_EQ(frame.m_nX, (400 - 5 * H) / 2 + 40);
    EXPECT_EQ(frame.m_nY, 160 + H + 10);
    EXPECT_EQ(frame.m_nWidth, 5 * H);
    EXPECT_EQ(frame.m_nHeight, H);
    EXPECT_EQ(frame.m_nSides, kFrameSidesAll);
    EXPECT_EQ(frame.m_bFill, 0u);

    const CGameProgressBar& bar = m_form.m_bar;
    EXPECT_EQ(bar.m_nX, frame.m_nX + 4);
    EXPECT_EQ(bar.m_nY, frame.m_nY + 4);
    EXPECT_EQ(bar.m_nWidth, 5 * H - 8);
    EXPECT_EQ(bar.m_nHeight, H - 8);
    EXPECT_EQ(bar.m_crFilled, 0x50A0A0u);
    EXPECT_EQ(m_form.m_pictures[3].m_bTransparent, 1) << "the fourth picture is keyed";
    EXPECT_EQ(m_form.m_pictures[0].m_bTransparent, 0);
}

TEST_F(ProgressForm, StartAndStepPresentAtOnceAndTheBarStaysFullPastItsMaximum)
{
    UseLayout(kAllItems);
    m_form.Rebuild();
    const CGameProgressBar& bar = m_form.m_bar;
    const int nBarY = bar.m_nY + 1;
    const uint16_t nFilled = PackedColorTo565(0x50A0A0);

    m_form.SetText("Loading");
    EXPECT_EQ(m_target.m_nFrames, 0) << "the text alone is not presented";
    EXPECT_STREQ(m_form.m_label.m_text.GetString(), "Loading");
    EXPECT_EQ(Pixel(0, 0), kPictureColours[0]) << "but it is drawn";
    EXPECT_EQ(Pixel(440, 280), kPictureColours[3]);
    EXPECT_EQ(Pixel(200, 50), 0) << "black background";

    m_form.Start(4);
    EXPECT_EQ(m_target.m_nFrames, 1);
    EXPECT_EQ(Pixel(bar.m_nX, nBarY), 0);
    m_form.Step();
    m_form.Step();
    EXPECT_EQ(m_target.m_nFrames, 3);
    // Two steps of four fill half the width, so the last filled pixel is nHalf - 1.
    const int nHalf = bar.m_nWidth / 2;
    EXPECT_EQ(Pixel(bar.m_nX + nHalf - 1, nBarY), nFilled);
    EXPECT_EQ(Pixel(bar.m_nX + nHalf, nBarY), 0);
    // Seven steps in all against a maximum of 4: the value stops at 4, but each call still
    // presents, giving 1 + 7 frames.
    for (int i = 0; i < 5; ++i)
        m_form.Step();
    EXPECT_EQ(bar.m_nValue, 4);
    EXPECT_EQ(Pixel(bar.m_nX + bar.m_nWidth - 1, nBarY), nFilled);
    EXPECT_EQ(m_target.m_nFrames, 8);
}

TEST_F(ProgressForm, WithoutTheTextAreaOnlyTheBackgroundAndThePlacedPicturesShow)
{
    // Items 13 and 12 are left out, which hides the second picture and the three controls of the
    // text area.
    UseLayout({{10, 0, 0, 40, 40}, {14, 0, 280, 40, 40}, {11, 440, 280, 40, 40}});
    m_form.Rebuild();
    EXPECT_EQ(m_form.m_controls.GetCount(), 3);
    EXPECT_FALSE(m_form.m_label.IsVisible());
    EXPECT_FALSE(m_form.m_frame.IsVisible());
    EXPECT_FALSE(m_form.m_bar.IsVisible());
    EXPECT_FALSE(m_form.m_pictures[1].IsVisible());
    EXPECT_EQ(m_form.m_label.m_nHeight, m_nFontHeight + 1) << "the rectangles are still set";

    m_form.SetText("Loading");
    m_form.Start(3);
    m_form.Step();
    // Frame, text and bar colours are not in the accepted set, so any of them on the sampled grid
    // fails, and so does a spot left at kUntouched.
    for (int y = 0; y < kSurfaceHeight; y += 3)
        for (int x = 0; x < kSurfaceWidth; x += 3)
        {
            const uint16_t nPixel = Pixel(x, y);
            ASSERT_TRUE(nPixel == 0 || nPixel == kPictureColours[0] || nPixel == kPictureColours[2] ||
                        nPixel == kPictureColours[3])
                << x << "," << y;
        }
    EXPECT_EQ(Pixel(440, 0), 0);
    // Start and Step present once each even with the bar hidden; SetText adds no frame.
    EXPECT_EQ(m_target.m_nFrames, 2);
}
