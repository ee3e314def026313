#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "tests/render/GuardedPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

constexpr int32_t kDegree = 1 << 16;

using Frame = GuardedFrame;

// An n x n palettized picture whose texel (u, v) has the colour 1 + u + 64 v.
struct Picture
{
    explicit Picture(int n) : size(n), texels(n * n), palette(n * n)
    {
        for (int i = 0; i < n * n; ++i)
        {
            texels[i] = static_cast<uint8_t>(i);
            palette[i] = Colour(i % n, i / n);
        }
    }
    static uint16_t Colour(int u, int v) { return static_cast<uint16_t>(1 + u + 64 * v); }

    int size;
    std::vector<uint8_t> texels;
    std::vector<uint16_t> palette;
};

} // namespace

TEST(RendererRotated, NoTurnDrawsThePictureUprightAroundTheCentre)
{
    const Picture pic(10);
    for (uint32_t nAngle : {0u, 360u * kDegree})
    {
        Frame frame(40, 30);
        frame.renderer.DrawPictureRotated(20, 15, pic.texels.data(), pic.palette.data(), 10, 10, 0, nAngle);
        for (int y = 0; y < 30; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                const bool bInside = x >= 15 && x < 25 && y >= 10 && y < 20;
                ASSERT_EQ(frame.At(x, y), bInside ? Picture::Colour(x - 15, y - 10) : 0) << x << "," << y;
            }
        }
        // Unlike the other picture operations it does not mark the view drawn.
        EXPECT_EQ(frame.view.m_nFlags & kViewFlagDrawn, 0);
    }
}

TEST(RendererRotated, QuarterTurnsTurnThePicture)
{
    const Picture pic(10);
    struct Case
    {
        uint32_t degrees;
        // Texel shown at (i, j) of the picture's square on the screen.
        int (*u)(int i, int j);
        int (*v)(int i, int j);
    };
    const Case cases[] = {
        {90, [](int, int j) { return 9 - j; }, [](int i, int) { return i; }},
        {180, [](int i, int) { return 9 - i; }, [](int, int j) { return 9 - j; }},
        {270, [](int, int j) { return j; }, [](int i, int) { return 9 - i; }},
    };
    for (const Case& c : cases)
    {
        Frame frame(40, 30);
        frame.renderer.DrawPictureRotated(20, 15, pic.texels.data(), pic.palette.data(), 10, 10, 0,
                                          c.degrees * kDegree);
        // The rounding of the turned corners may move the outermost ring by a pixel; the inside is exact.
        for (int j = 1; j < 9; ++j)
            for (int i = 1; i < 9; ++i)
                ASSERT_EQ(frame.At(15 + i, 10 + j), Picture::Colour(c.u(i, j), c.v(i, j)))
                    << c.degrees << ": " << i << "," << j;
        for (int y = 0; y < 30; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                if (x < 14 || x > 25 || y < 9 || y > 20)
                {
                    ASSERT_EQ(frame.At(x, y), 0) << c.degrees << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(RendererRotated, KeysAndEdgesOfTheBuffer)
{
    // Colour 0xFFFF is left out; index 0 is drawn.
    const uint8_t texels[4] = {0, 1, 1, 0};
    const uint16_t palette[2] = {0x0F0F, 0xFFFF};
    Frame keyed(8, 8);
    keyed.renderer.DrawPictureRotated(4, 4, texels, palette, 2, 2, 0, 0);
    EXPECT_EQ(keyed.At(3, 3), 0x0F0F);
    EXPECT_EQ(keyed.At(4, 3), 0);
    EXPECT_EQ(keyed.At(3, 4), 0);
    EXPECT_EQ(keyed.At(4, 4), 0x0F0F);

    // Turned pictures across every edge and corner draw their inside part only.
    const Picture pic(16);
    struct Case
    {
        int x;
        int y;
        uint32_t degrees;
    };
    for (const Case& c : {Case{0, 0, 30}, Case{39, 29, 45}, Case{-7, 15, 200}, Case{20, 33, 300},
                          Case{45, -5, 10}, Case{-100, -100, 0}, Case{70000, 5, 0}, Case{20, 15, 45}})
    {
        Frame frame(40, 30);
        frame.renderer.DrawPictureRotated(c.x, c.y, pic.texels.data(), pic.palette.data(), 16, 16, 0,
                                          c.degrees * kDegree);
        EXPECT_TRUE(frame.GuardsIntact()) << c.x << "," << c.y;
        if (c.x == 20 && c.y == 15)
        {
            // Wholly inside: about the picture's area, turned.
            const int nDrawn = static_cast<int>(
                std::count_if(frame.Pixels(), frame.Pixels() + 40 * 30, [](uint16_t p) { return p != 0; }));
            EXPECT_NEAR(nDrawn, 256, 16);
        }
    }

    // Pictures of no size or of another storage type draw nothing.
    Frame frame(10, 10);
    frame.renderer.DrawPictureRotated(5, 5, pic.texels.data(), pic.palette.data(), 0, 4, 0, 0);
    frame.renderer.DrawPictureRotated(5, 5, pic.texels.data(), pic.palette.data(), 4, 4, 3, 0);
    frame.renderer.DrawPictureRotated(5, 5, nullptr, pic.palette.data(), 4, 4, 0, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(frame.At(x, y), 0);
}
