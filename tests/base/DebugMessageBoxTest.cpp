/*
 * Draws debug messages into a real game surface and reads the pixels back to find where the box
 * and its text landed. The fixture publishes its host through g_pEditorHost, which the message
 * functions need in order to draw, and fills the surface with a known colour first. A pixel then
 * tells its own story: kBackground was left alone, 0 is box, and another value inside the box is
 * text. The box under test spans x 0 to 99 and y 50 to 79.
 */
#include "engine/base/DebugMessageBox.h"

#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "tests/support/FontFixtures.h"

#include <gtest/gtest.h>

namespace
{

// Must not be 0: the tests tell untouched surface from the black box by this value.
constexpr uint16_t kBackground = 0x1234;

class GameHost : public CEditorHost
{
public:
    CGame* GetGame() override { return &m_game; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    CGame m_game;
};

class DebugMessageBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
        m_host.m_game.Init(0);
        // Cleared after Init, so that whatever differs from kBackground later was drawn by the
        // message under test.
        m_host.m_game.m_pSurface->Clear(kBackground);
        g_pEditorHost = &m_host;
    }
    // The host is a member of the fixture and dies with it, so the global must not keep pointing
    // at it.
    void TearDown() override { g_pEditorHost = nullptr; }

    uint16_t Pixel(int x, int y) const
    {
        const CSurface* pSurface = m_host.m_game.m_pSurface;
        return pSurface->GetBackBuffer()[y * pSurface->m_nWidth + x];
    }
    // Pixels of the rows [top, bottom) inside the box that are not black.
    int InkInRows(int top, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 100; ++x)
                n += Pixel(x, y) != 0 ? 1 : 0;
        return n;
    }

    GameHost m_host;
};

} // namespace

TEST_F(DebugMessageBoxTest, FormattedValueDrawsInABlackBoxAndNothingOutside)
{
    ShowDebugMessageF("%u", 42);
    const int height = m_host.m_game.m_pGameFont->GetHeight();
    for (int y = 50; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(Pixel(x, y), kBackground) << x << "," << y;
    EXPECT_EQ(Pixel(100, 60), kBackground);
    EXPECT_EQ(Pixel(10, 49), kBackground);
    EXPECT_EQ(Pixel(10, 80), kBackground);
    // Row 50 is a blank margin, the text takes the font's height from row 51, and the rows below
    // it stay black, so the short text fills one line only.
    EXPECT_EQ(InkInRows(50, 51), 0);
    EXPECT_GT(InkInRows(51, 51 + height), 0);
    EXPECT_EQ(InkInRows(51 + height, 80), 0);
}

TEST_F(DebugMessageBoxTest, LongTextWrapsInsideTheBoxAndNeverSpillsOut)
{
    ShowDebugMessage("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk");
    for (int y = 0; y < kSurfaceHeight; ++y)
    {
        for (int x = 0; x < kSurfaceWidth; ++x)
        {
            if (x >= 100 || y < 50 || y >= 80)
            {
                ASSERT_EQ(Pixel(x, y), kBackground) << x << "," << y;
            }
        }
    }
    // The first line breaks at a blank before the box's right edge.
    int rightmostInk = -1;
    for (int x = 0; x < 100; ++x)
        if (Pixel(x, 51) != 0)
            rightmostInk = x;
    EXPECT_GT(rightmostInk, 0);
    EXPECT_LT(rightmostInk, 99);
}

TEST(DebugMessageBox, WithoutAnEditorNothingHappens)
{
    // There is no fixture here and nothing to compare: the test passes when the call returns
    // without a host.
    g_pEditorHost = nullptr;
    ShowDebugMessageF2("%d %d", 1, 2);
}
