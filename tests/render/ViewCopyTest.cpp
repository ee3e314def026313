#include "engine/render/FrameTarget.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// Upright pixel (x, y) of a w x h picture: a distinct value each.
uint16_t Pixel(int x, int y)
{
    return static_cast<uint16_t>(0x100 * (y + 1) + x + 1);
}

// The w x h picture stored as the frame buffer stores a view in the orientation: the buffer begins at
// the stored memory's first pixel, and upright (x, y) lies where a frame target of that orientation puts
// it. Returns the pitch.
int StoreTurned(int w, int h, uint32_t nOrientation, std::vector<uint16_t>* pStore)
{
    const int nPitch = nOrientation == 0 ? w + 3 : h + 3;
    const int nRows = nOrientation == 0 ? h : w;
    pStore->assign(static_cast<size_t>(nPitch) * nRows, 0);
    // The upright origin within the stored memory.
    const int64_t nOrigin = nOrientation == 1 ? int64_t{nPitch} * (w - 1) : nOrientation == 2 ? h - 1 : 0;
    CFrameTarget t;
    t.Init(pStore->data() + nOrigin, nPitch, nOrientation);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.start[t.Offset(x, y)] = Pixel(x, y);
    return nPitch;
}

} // namespace

TEST(ViewCopy, ScaledCopyInEveryOrientation)
{
    // A picture wider than high, so that a mix-up of width and height shows.
    const int w = 5;
    const int h = 3;
    for (uint32_t o : {0u, 1u, 2u})
    {
        std::vector<uint16_t> source;
        const int nPitch = StoreTurned(w, h, o, &source);

        // Same size: the upright picture unchanged.
        std::vector<uint16_t> dest(w * h, 0);
        CRenderer::CopyScaledPicture(source.data(), nPitch, w, h, o, dest.data(), w, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(dest[y * w + x], Pixel(x, y)) << "orientation " << o << " at " << x << "," << y;

        // Twice as wide, into a wider pitch: every column twice, nothing written past the rectangle.
        const int nDestPitch = 2 * w + 1;
        std::vector<uint16_t> wide(nDestPitch * h, 0xABCD);
        CRenderer::CopyScaledPicture(source.data(), nPitch, w, h, o, wide.data(), nDestPitch, 2 * w, h);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < 2 * w; ++x)
                EXPECT_EQ(wide[y * nDestPitch + x], Pixel(x / 2, y)) << "orientation " << o;
            EXPECT_EQ(wide[y * nDestPitch + 2 * w], 0xABCD);
        }
    }

    // Any other orientation, or an empty rectangle, copies nothing.
    std::vector<uint16_t> source(16, 1);
    std::vector<uint16_t> dest(16, 7);
    CRenderer::CopyScaledPicture(source.data(), 4, 4, 4, 3, dest.data(), 4, 4, 4);
    CRenderer::CopyScaledPicture(source.data(), 4, 4, 4, 0, dest.data(), 4, 0, 4);
    CRenderer::CopyScaledPicture(source.data(), 4, 4, 0, 0, dest.data(), 4, 4, 4);
    EXPECT_EQ(dest, std::vector<uint16_t>(16, 7));
}

TEST(ViewCopy, FillRect16)
{
    std::vector<uint16_t> buffer(6 * 4, 0);
    CRenderer::FillRect16(1, 1, buffer.data(), 6, 3, 2, 0x1234);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(buffer[y * 6 + x], x >= 1 && x < 4 && y >= 1 && y < 3 ? 0x1234 : 0) << x << "," << y;

    std::vector<uint16_t> untouched(6 * 4, 0);
    CRenderer::FillRect16(1, 1, untouched.data(), 6, 0, 2, 0x1234);
    CRenderer::FillRect16(1, 1, untouched.data(), 6, 3, 0, 0x1234);
    EXPECT_EQ(untouched, std::vector<uint16_t>(6 * 4, 0));
}
