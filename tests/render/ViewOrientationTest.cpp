#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "platform/Display.h"
#include "tests/render/CellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

constexpr int kFrameWidth = 480;
constexpr int kFrameHeight = 320;
constexpr int kViewWidth = 380;

// Where upright (x, y) of the 480 x 320 frame is stored: a turned frame holds 480 rows of 320, orientation
// 1 with upright column x in row 479 - x, orientation 2 with upright row y at column 319 - y.
size_t StoredIndex(uint32_t nOrientation, int x, int y)
{
    if (nOrientation == 1)
        return static_cast<size_t>(kFrameWidth - 1 - x) * kFrameHeight + y;
    if (nOrientation == 2)
        return static_cast<size_t>(x) * kFrameHeight + (kFrameHeight - 1 - y);
    return static_cast<size_t>(y) * kFrameWidth + x;
}

// A corridor running north between walls, closed at its far end, seen from its south end.
void BuildCorridor(CellScene& s)
{
    s.FloorEverywhere();
    s.view.m_nSkyPicture = 3;
    for (int y = 8; y <= 21; ++y)
    {
        s.AddWall(16, y, false);
        s.AddWall(18, y, false);
    }
    s.AddWall(17, 8, false);
    s.view.m_nFogStart = 4 * 336;
}

// The corridor rendered in the orientation; the frame as stored.
std::vector<uint16_t> RenderCorridor(uint32_t nOrientation)
{
    CellScene s;
    BuildCorridor(s);
    s.view.m_nOrientation = nOrientation;
    s.view.m_nPitch = nOrientation == 0 ? kFrameWidth : kFrameHeight;
    s.LookFromCell(17, 20, 30);
    s.renderer.RenderFrame();
    EXPECT_NE(s.view.m_nFlags & kViewFlagDrawn, 0) << nOrientation;
    return s.pixels;
}

// A display target that keeps the last frame shown.
class RecordingTarget : public platform::DisplayTarget
{
public:
    void ShowFrame(const uint16_t* pixels, int width, int height) override
    {
        m_width = width;
        m_pixels.assign(pixels, pixels + width * height);
    }

    int m_width = 0;
    std::vector<uint16_t> m_pixels;
};

} // namespace

TEST(ViewOrientation, TurnedFramesHoldTheUprightViewTurned)
{
    const std::vector<uint16_t> upright = RenderCorridor(0);
    const int nDrawn =
        static_cast<int>(std::count_if(upright.begin(), upright.end(), [](uint16_t p) { return p != 0; }));
    ASSERT_GT(nDrawn, kViewWidth * kFrameHeight / 2);

    for (uint32_t o : {1u, 2u})
    {
        const std::vector<uint16_t> turned = RenderCorridor(o);
        int nWrong = 0;
        int nOutside = 0;
        for (int y = 0; y < kFrameHeight; ++y)
        {
            for (int x = 0; x < kFrameWidth; ++x)
            {
                const uint16_t nPixel = turned[StoredIndex(o, x, y)];
                if (x < kViewWidth)
                    nWrong += nPixel != upright[StoredIndex(0, x, y)];
                else
                    nOutside += nPixel != 0;
            }
        }
        EXPECT_EQ(nWrong, 0) << "orientation " << o;
        EXPECT_EQ(nOutside, 0) << "orientation " << o;
    }
}

TEST(ViewOrientation, FillsAndPicturesLandWhereTheTurnedFrameKeepsThem)
{
    for (uint32_t o : {0u, 1u, 2u})
    {
        CellScene s;
        s.view.m_nOrientation = o;
        s.view.m_nPitch = o == 0 ? kFrameWidth : kFrameHeight;
        s.renderer.SetupProjection();
        // Partly past the right and bottom edges: only the part inside is drawn.
        s.renderer.FillRect(470, 300, 20, 30, 0x1234);
        int nFilled = 0;
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
            {
                const bool bInside = x >= 470 && y >= 300;
                nFilled += bInside;
                ASSERT_EQ(s.pixels[StoredIndex(o, x, y)], bInside ? 0x1234 : 0) << o << ": " << x << "," << y;
            }
        EXPECT_EQ(nFilled, 10 * 20);
    }
}

// The game's surface turned: the play screen's view is bound turned, draws, and is shown upright.
TEST(ViewOrientation, TurnedSurfaceDrawsTheViewAndPresentsItUpright)
{
    CGame game;
    game.Init(kDeviceKindEditor);
    CSurface* pSurface = game.m_pSurface;
    ASSERT_NE(pSurface, nullptr);
    RecordingTarget mainTarget;
    RecordingTarget target;
    ASSERT_NE(pSurface->OpenDisplay(&mainTarget), nullptr);
    ASSERT_NE(pSurface->OpenDisplayFull(&target), nullptr);
    pSurface->SetDisplayTarget(&target, true);
    CViewDescriptor& view = game.GetMainGameScreen()->m_view;

    for (uint32_t o : {1u, 2u, 0u})
    {
        pSurface->SetOrientation(o);
        EXPECT_EQ(view.m_nOrientation, o);
        EXPECT_EQ(view.m_nPitch, o == 0 ? kFrameWidth : kFrameHeight);
        ASSERT_NE(pSurface->m_pRenderer->m_viewTarget.start, nullptr) << o;
        // A turned frame stays in the surface's own buffer.
        if (o != 0)
        {
            EXPECT_FALSE(pSurface->AttachDisplayBuffer()) << o;
        }

        pSurface->Clear(0);
        pSurface->FillRect(0, 0, 2, 1, 0xF800);
        pSurface->FillRect(0, 319, 1, 1, 0x07E0);
        pSurface->FillRect(479, 0, 1, 1, 0x001F);
        ASSERT_TRUE(pSurface->Present());
        ASSERT_EQ(target.m_width, kFrameWidth);
        auto shown = [&](int x, int y) { return target.m_pixels[static_cast<size_t>(y) * kFrameWidth + x]; };
        EXPECT_EQ(shown(0, 0), 0xF800) << o;
        EXPECT_EQ(shown(1, 0), 0xF800) << o;
        EXPECT_EQ(shown(0, 319), 0x07E0) << o;
        EXPECT_EQ(shown(479, 0), 0x001F) << o;
        EXPECT_EQ(shown(479, 319), 0) << o;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}
