/*
 * Checks the renderer's flat drawing calls: fills, pictures in their keyed, mirrored, scaled,
 * tiled and blended forms, reduced portraits, glyphs and the view thumbnail. The tests that draw
 * use a small guarded frame holding pixels, view and renderer, then compare the result with values
 * worked out by hand or by formula. Many use PalPicture, whose colours encode the source position,
 * so a wrong offset, a flip or bad clipping shows as a wrong number. Picture calls take a storage
 * type after the picture's size: 0 for palettized, 1 for 8-bit and 2 for 16-bit block numbers.
 * After the view's size or pointer changes, SetupProjection has to run before drawing.
 */
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "tests/render/GuardedPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// PalPicture colours start at 1, so none of them equals the background.
constexpr uint16_t kBackground = 0x0000;

using Frame = GuardedFrame;

// A palettized picture whose pixel (x, y) has the colour 1 + x + 64 * y: every source position shows.
struct PalPicture
{
    // Each pixel has its own palette entry and the index is one byte, so w * h must not exceed
    // 256. Widths up to 64 keep the colours of different rows apart.
    PalPicture(int w, int h) : width(w), height(h), pixels(w * h), palette(w * h)
    {
        for (int i = 0; i < w * h; ++i)
        {
            pixels[i] = static_cast<uint8_t>(i);
            // i % w is the column and i / w the row: in an 8 x 6 picture pixel 11 is (3, 1) and
            // gets 1 + 3 + 64 = 68.
            palette[i] = static_cast<uint16_t>(1 + i % w + 64 * (i / w));
        }
    }
    // Must stay in step with the formula in the constructor, since the tests take their expected
    // values from here.
    static uint16_t ColourOf(int x, int y) { return static_cast<uint16_t>(1 + x + 64 * y); }

    int width;
    int height;
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> palette;
};

} // namespace

TEST(RendererBlit, FillRectClipsToTheFrameAndMarksItDrawn)
{
    Frame frame(40, 30);
    // Cut at the left and top, this leaves columns 0 to 14 and rows 0 to 12. The next fill is cut
    // at the right and bottom to columns 30 to 39 and rows 25 to 29.
    frame.renderer.FillRect(-5, -7, 20, 20, 0x1111);
    frame.renderer.FillRect(30, 25, 100, 100, 0x2222);
    EXPECT_TRUE(frame.GuardsIntact());
    EXPECT_NE(frame.view.m_nFlags & kViewFlagDrawn, 0);
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            const uint16_t want = x < 15 && y < 13 ? 0x1111 : x >= 30 && y >= 25 ? 0x2222 : kBackground;
            ASSERT_EQ(frame.At(x, y), want) << x << "," << y;
        }
    }
}

TEST(RendererBlit, PicturesPartlyOutsideTheFrameDrawOnlyTheirInsidePart)
{
    const PalPicture pic(8, 6);
    struct Case
    {
        int x;
        int y;
    };
    // The first four positions cross one corner each; the last two lie fully outside, (40, 0) by
    // starting exactly at the first column past the frame.
    for (const Case& c : {Case{-3, -2}, Case{36, 27}, Case{-5, 26}, Case{35, -4}, Case{-100, 5}, Case{40, 0}})
    {
        Frame frame(40, 30);
        frame.renderer.DrawPicture(c.x, c.y, pic.pixels.data(), pic.palette.data(), 8, 6, 0);
        // 100 rows lower, even the topmost case starts at row 96 of a 30-row frame, so this call
        // must add nothing to the picture checked below.
        frame.renderer.DrawPictureKeyedMirrored(c.x, c.y + 100, pic.pixels.data(), pic.palette.data(), 8, 6,
                                                0);
        EXPECT_TRUE(frame.GuardsIntact()) << c.x << "," << c.y;
        for (int y = 0; y < 30; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                // Clipping must skip source pixels, not shift the picture: at (-3, -2) the frame's
                // first pixel shows source (3, 2), colour 132.
                const int sx = x - c.x;
                const int sy = y - c.y;
                const bool inside = sx >= 0 && sx < 8 && sy >= 0 && sy < 6;
                ASSERT_EQ(frame.At(x, y), inside ? PalPicture::ColourOf(sx, sy) : kBackground)
                    << "case " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(RendererBlit, RectangleFamilyTakesItsSourceColumnsAndKey)
{
    Frame frame(20, 10);
    const PalPicture pic(8, 6);
    // The last four numbers are the source rectangle: column 2, row 3, 4 wide, 2 high.
    frame.renderer.DrawPictureRect(1, 1, pic.pixels.data(), pic.palette.data(), 8, 6, 0, 2, 3, 4, 2);
    frame.renderer.DrawPictureRectKeyedMirrored(10, 1, pic.pixels.data(), pic.palette.data(), 8, 6, 0, 2, 3,
                                                4, 2);
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(frame.At(1 + j, 1 + i), PalPicture::ColourOf(2 + j, 3 + i));
            // Mirroring turns the rectangle, not the whole picture: source columns 5, 4, 3, 2
            // appear from left to right.
            EXPECT_EQ(frame.At(10 + j, 1 + i), PalPicture::ColourOf(5 - j, 3 + i));
        }
    }
    EXPECT_EQ(frame.At(5, 1), kBackground);
    EXPECT_EQ(frame.At(1, 3), kBackground);

    // 0xFFFF is the colour key of palettized pictures.
    const uint8_t index[2] = {0, 1};
    const uint16_t colours[2] = {0xFFFF, 0x1234};
    frame.renderer.DrawPictureKeyed(0, 8, index, colours, 2, 1, 0);
    EXPECT_EQ(frame.At(0, 8), kBackground);
    EXPECT_EQ(frame.At(1, 8), 0x1234);
}

TEST(RendererBlit, KeyedVqLeavesBlockZeroOutButScaledKeyedDrawsIt)
{
    // Two blocks side by side: block 0 (codeword 0, no white in it) and block 1.
    const uint8_t blocks[2] = {0, 1};
    const uint16_t codebook[8] = {0x0001, 0x0002, 0x0003, 0x0004, 0x1000, 0xFFFF, 0x3000, 0x4000};
    Frame frame(10, 6);
    frame.renderer.DrawPictureKeyed(0, 0, blocks, codebook, 4, 2, 1);
    const uint16_t keyed[2][4] = {{kBackground, kBackground, 0x1000, kBackground},
                                  {kBackground, kBackground, 0x3000, 0x4000}};
    // The same picture at its own size, 4 x 2 to 4 x 2, so the difference from the keyed call is
    // block 0 alone. White inside block 1 is still left out.
    frame.renderer.DrawPictureScaledKeyed(0, 3, blocks, codebook, 4, 2, 1, 0, 0, 4, 2, 4, 2);
    const uint16_t scaled[2][4] = {{0x0001, 0x0002, 0x1000, kBackground}, {0x0003, 0x0004, 0x3000, 0x4000}};
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(frame.At(x, y), keyed[y][x]) << x << "," << y;
            EXPECT_EQ(frame.At(x, 3 + y), scaled[y][x]) << x << "," << y;
        }
    }

    // VQ16 reads 16-bit block numbers.
    const uint16_t wide[1] = {1};
    // A 2 x 2 picture is a single block, so number 1 selects the second codeword.
    frame.renderer.DrawPicture(6, 0, wide, codebook, 2, 2, 2);
    EXPECT_EQ(frame.At(6, 0), 0x1000);
    EXPECT_EQ(frame.At(7, 1), 0x4000);
}

TEST(RendererBlit, BlendOfWhiteOverBlackIsHalfGrey)
{
    Frame frame(4, 4);
    const uint8_t index = 0;
    const uint16_t white = 0xFFFF;
    frame.renderer.DrawPictureBlended(1, 1, &index, &white, 1, 1, 0);
    // Each channel is halved and rounded down: 31 to 15, 63 to 31, 31 to 15, packed as 0x7BEF.
    // White is blended here and not treated as a colour key.
    EXPECT_EQ(frame.At(1, 1), 0x7BEF);
    EXPECT_EQ(frame.At(0, 0), kBackground);
}

TEST(RendererBlit, TilingCoversTheAreaWithWholeAndCutCopies)
{
    Frame frame(40, 20);
    const PalPicture pic(10, 10);
    // 25 x 12 from a 10 x 10 picture: copies start at columns 3, 13 and 23 and at rows 4 and 14.
    // The last column of copies is cut to 5 pixels and the last row to 2.
    frame.renderer.DrawPictureTiled(3, 4, pic.pixels.data(), pic.palette.data(), 10, 10, 0, 25, 12);
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            const bool inside = x >= 3 && x < 28 && y >= 4 && y < 16;
            const uint16_t want = inside ? PalPicture::ColourOf((x - 3) % 10, (y - 4) % 10) : kBackground;
            ASSERT_EQ(frame.At(x, y), want) << x << "," << y;
        }
    }
}

TEST(RendererBlit, ScalingSamplesFromHalfAStepIn)
{
    Frame frame(8, 4);
    const PalPicture pic(2, 1);
    // Two texels over four pixels is a step of 0.5, sampled at 0.25, 0.75, 1.25 and 1.75, which
    // gives texels 0, 0, 1, 1.
    frame.renderer.DrawPictureScaled(0, 0, pic.pixels.data(), pic.palette.data(), 2, 1, 0, 0, 0, 2, 1, 4, 1);
    EXPECT_EQ(frame.At(0, 0), PalPicture::ColourOf(0, 0));
    EXPECT_EQ(frame.At(1, 0), PalPicture::ColourOf(0, 0));
    EXPECT_EQ(frame.At(2, 0), PalPicture::ColourOf(1, 0));
    EXPECT_EQ(frame.At(3, 0), PalPicture::ColourOf(1, 0));
    EXPECT_EQ(frame.At(4, 0), kBackground);
}

// A 50 x 50 portrait is ten 5 x 5 blocks each way, and each block shrinks to k x k pixels. A
// picture of one colour must keep that colour exactly, whatever the weights of the average.
TEST(RendererBlit, ReducedPortraits)
{
    std::vector<uint8_t> pixels(50 * 50, 0);
    const uint16_t single[1] = {0x5AC3};
    for (int k : {2, 3, 4})
    {
        Frame frame(60, 60);
        if (k == 2)
            frame.renderer.DrawReduced20(5, 5, pixels.data(), single, 50, 50, 0);
        else if (k == 3)
            frame.renderer.DrawReduced30(5, 5, pixels.data(), single, 50, 50, 0);
        else
            frame.renderer.DrawReduced40(5, 5, pixels.data(), single, 50, 50, 0);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const bool inside = x >= 5 && y >= 5 && x < 5 + 10 * k && y < 5 + 10 * k;
                ASSERT_EQ(frame.At(x, y), inside ? 0x5AC3 : kBackground) << k << ": " << x << "," << y;
            }
    }

    // Red 31 in the centre pixel of the first block only: 31 / 25 in each of the four outputs.
    const uint16_t colours[2] = {0x0000, 0xF800};
    // Row 2, column 2 is the middle of the first 5 x 5 block.
    pixels[2 * 50 + 2] = 1;
    Frame frame(20, 20);
    // Each output pixel averages 2.5 x 2.5 source pixels and holds a quarter of the middle one:
    // 0.25 / 6.25 is 1 / 25, and 31 / 25 is cut to 1.
    frame.renderer.DrawReduced20(0, 0, pixels.data(), colours, 50, 50, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(frame.At(x, y), 1 << 11) << x << "," << y;
    // Output column 2 belongs to the next block, which has no red in it.
    EXPECT_EQ(frame.At(2, 0), 0);

    // A picture smaller than a portrait draws nothing.
    Frame small(20, 20);
    small.renderer.DrawReduced20(0, 0, pixels.data(), colours, 10, 10, 0);
    EXPECT_EQ(small.At(0, 0), kBackground);
}

TEST(RendererBlit, GlyphShadesPaletteAndClipping)
{
    // A strip of 4 x 2: row 0 holds indices 0, 1, 2, 3; row 1 index 5 then 0s.
    const uint8_t strip[8] = {0, 1, 2, 3, 5, 0, 0, 0};
    // Entries 1 to 3 differ from the shades passed in, which shows that those indices take the
    // shades. Index 5 takes its palette colour.
    uint16_t palette[6] = {0, 0, 0, 0, 0, 0x5555};
    Frame frame(6, 3);
    // A background other than 0 shows that index 0 is left out and not drawn with palette entry 0.
    std::fill(frame.Pixels(), frame.Pixels() + 18, uint16_t{0x0101});
    frame.renderer.DrawGlyph(0, 0, 0, 4, strip, palette, 4, 2, 0xAAAA, 0xBBBB, 0xCCCC);
    EXPECT_EQ(frame.At(0, 0), 0x0101);
    EXPECT_EQ(frame.At(1, 0), 0xAAAA);
    EXPECT_EQ(frame.At(2, 0), 0xBBBB);
    EXPECT_EQ(frame.At(3, 0), 0xCCCC);
    EXPECT_EQ(frame.At(0, 1), 0x5555);
    EXPECT_EQ(frame.At(1, 1), 0x0101);

    // A glyph past the right and bottom edges is drawn clipped.
    frame.renderer.DrawGlyph(4, 2, 0, 4, strip, palette, 4, 2, 0xAAAA, 0xBBBB, 0xCCCC);
    EXPECT_TRUE(frame.GuardsIntact());
    // Only two columns and one row of this glyph fit the 6 x 3 frame. The second of them is index
    // 1, the first shade.
    EXPECT_EQ(frame.At(5, 2), 0xAAAA);
}

TEST(RendererBlit, ThumbnailLetterboxesTheViewAtTheBufferHeight)
{
    Frame frame(480, 320);
    frame.view.m_nViewWidth = 380;
    frame.view.m_nViewHeight = 320;
    frame.renderer.SetupProjection();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            frame.Pixels()[y * 480 + x] = static_cast<uint16_t>(x < 380 ? (x * 2 + y * 1000) : 0xFFFF);
    std::vector<uint16_t> thumb(80 * 50, 0);
    frame.renderer.CaptureViewThumbnail(thumb.data(), 80, 50, 0x0F0F);
    // e = 50 * 380 / 320 = 59: 10 columns of bar on the left, 59 of view, 11 of bar on the right.
    const int64_t nStepX = 380 * 65536 / 59;
    // Steps are 16.16 fixed point and cut toward zero, so the last samples stay inside the view:
    // column 58 of the picture reads view column 373, and row 49 reads row 313.
    const int64_t nStepY = 320 * 65536 / 50;
    for (int y = 0; y < 50; ++y)
    {
        for (int x = 0; x < 80; ++x)
        {
            uint16_t want = 0x0F0F;
            if (x >= 10 && x < 69)
            {
                const int vx = static_cast<int>((x - 10) * nStepX >> 16);
                const int vy = static_cast<int>(y * nStepY >> 16);
                want = static_cast<uint16_t>(vx * 2 + vy * 1000);
            }
            ASSERT_EQ(thumb[y * 80 + x], want) << x << "," << y;
        }
    }
}

// First the renderer has no view at all, then a view that was given no frame buffer. Drawing must
// survive both, and the second view still ends up marked as drawn.
TEST(RendererBlit, NothingDrawsWithoutAFrame)
{
    CRenderer renderer;
    renderer.FillRect(0, 0, 10, 10, 1);
    CViewDescriptor view;
    renderer.m_pView = &view;
    renderer.SetupProjection();
    renderer.FillRect(0, 0, 10, 10, 1);
    EXPECT_NE(view.m_nFlags & kViewFlagDrawn, 0);
}
