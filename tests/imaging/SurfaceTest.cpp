/*
 * Checks what CSurface draws, presents and converts by comparing pixels and return values. The
 * fixture starts a CGame for each of its tests and borrows the game's surface. Tests draw into the
 * back buffer and read it with At, or open a RecordingTarget as a display, call Present and
 * inspect the frame it copied. SetPalData builds small pictures in memory, so the expected colours
 * are known. A display has to be opened before Present or AttachDisplayBuffer can succeed.
 */
#include "engine/imaging/Surface.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "platform/Display.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// A display target that keeps the last frame shown.
class RecordingTarget : public platform::DisplayTarget
{
public:
    // Copies the frame, as rows without gaps, so that it can still be compared after later drawing
    // and presenting.
    void ShowFrame(const uint16_t* pixels, int width, int height) override
    {
        m_width = width;
        m_height = height;
        m_pixels.assign(pixels, pixels + width * height);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<uint16_t> m_pixels;
};

// Stored data of a palettized picture: indices then the RGB565 palette.
void SetPalData(CPicture& picture, int w, int h, const std::vector<uint8_t>& indices,
                const std::vector<uint16_t>& palette)
{
    // Indices are padded to an even number of bytes before the 16-bit palette begins: 3 indices
    // take 4 bytes. The pad byte stays 0 from calloc.
    const size_t nIndexBytes = indices.size() + (indices.size() & 1);
    const size_t nSize = kPictureHeaderSize + nIndexBytes + 2 * palette.size();
    auto* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
    CPictureHeaderRef header(pData);
    header.SetKind(kPictureKindPal);
    header.SetWidth(static_cast<uint16_t>(w));
    header.SetHeight(static_cast<uint16_t>(h));
    header.SetEntryCount(static_cast<uint16_t>(palette.size()));
    std::memcpy(pData + kPictureHeaderSize, indices.data(), indices.size());
    for (size_t i = 0; i < palette.size(); ++i)
    {
        // Low byte first, whatever the byte order of the host: 0x1234 is stored as 0x34, 0x12.
        pData[kPictureHeaderSize + nIndexBytes + 2 * i] = static_cast<uint8_t>(palette[i]);
        pData[kPictureHeaderSize + nIndexBytes + 2 * i + 1] = static_cast<uint8_t>(palette[i] >> 8);
    }
    std::free(picture.m_pData);
    picture.m_pData = pData;
    picture.m_nDataSize = static_cast<uint32_t>(nSize);
}

class SurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        m_pSurface = m_game.m_pSurface;
        ASSERT_NE(m_pSurface, nullptr);
    }

    // The row length comes from the surface, because it drops from 480 to 380 when a display
    // buffer is attached.
    uint16_t At(int x, int y) const { return m_pSurface->GetBackBuffer()[y * m_pSurface->m_nWidth + x]; }
    CViewDescriptor& View() { return m_game.GetMainGameScreen()->m_view; }

    CGame m_game;
    CSurface* m_pSurface = nullptr;
};

} // namespace

TEST_F(SurfaceTest, InitMakesA480By320FrameWithThe380By320View)
{
    EXPECT_EQ(m_pSurface->m_nWidth, 480);
    EXPECT_EQ(m_pSurface->m_nHeight, 320);
    // In bytes: 480 * 320 pixels of 2 bytes each.
    EXPECT_EQ(m_pSurface->m_nBufferSize, 307200);
    EXPECT_NE(m_pSurface->GetBackBuffer(), nullptr);
    const CViewDescriptor& view = View();
    EXPECT_EQ(view.m_pFrameBuffer, m_pSurface->GetBackBuffer());
    EXPECT_EQ(view.m_nViewX, 0);
    EXPECT_EQ(view.m_nViewY, 0);
    EXPECT_EQ(view.m_nViewWidth, 380);
    EXPECT_EQ(view.m_nViewHeight, 320);
    EXPECT_EQ(view.m_nBufferWidth, 480);
    EXPECT_EQ(view.m_nBufferHeight, 320);
    EXPECT_EQ(view.m_nPitch, 480);
    EXPECT_EQ(view.m_nOrientation, 0u);
    EXPECT_EQ(m_game.m_BatteryMonitor.GetLevel(), 100);
}

TEST_F(SurfaceTest, DrawFrameFillsExactlyItsFourSides)
{
    m_pSurface->Clear(0);
    m_pSurface->DrawFrame(10, 20, 100, 50, 3, 0x1234);
    struct Rect
    {
        int x, y, w, h;
    };
    // Top, left, bottom, right. The thickness lies inside the rectangle, so the bottom side starts
    // at 20 + 50 - 3 = 67 and the right side at 10 + 100 - 3 = 107. The loops visit the whole
    // surface, so a stray pixel in the hollow or outside fails too.
    const Rect sides[4] = {{10, 20, 100, 3}, {10, 20, 3, 50}, {10, 67, 100, 3}, {107, 20, 3, 50}};
    for (int y = 0; y < 320; ++y)
    {
        for (int x = 0; x < 480; ++x)
        {
            const bool inSide = std::any_of(
                std::begin(sides), std::end(sides),
                [x, y](const Rect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; });
            ASSERT_EQ(At(x, y), inSide ? 0x1234 : 0) << x << "," << y;
        }
    }
}

// Only a palette of exactly the picture's colours stands in for them: a shorter one, or a longer one (as one
// made for a codebook), is left out.
TEST_F(SurfaceTest, ReplacementPaletteIsUsedOnlyWhenItFitsThePicture)
{
    CPicture picture;
    SetPalData(picture, 2, 1, {0, 1}, {0x1111, 0x2222});
    uint16_t colours[4] = {0x3333, 0x4444, 0x5555, 0x6666};
    CPalette palettes[3];
    for (int i = 0; i < 3; ++i)
    {
        palettes[i].m_pColors = colours;
        // Entry counts 2, 1 and 4 against a picture of two colours. The first palette recolours
        // row 1; rows 2 and 3 must keep the picture's own colours.
        palettes[i].m_nColorCount = static_cast<uint16_t>(i == 0 ? 2 : i == 1 ? 1 : 4);
    }

    m_pSurface->DrawPicture(&picture, 0, 0);
    for (int i = 0; i < 3; ++i)
        m_pSurface->DrawPictureWithPalette(&picture, &palettes[i], 0, i + 1);
    EXPECT_EQ(At(0, 0), 0x1111);
    EXPECT_EQ(At(1, 0), 0x2222);
    EXPECT_EQ(At(0, 1), 0x3333);
    EXPECT_EQ(At(1, 1), 0x4444);
    for (int y : {2, 3})
    {
        EXPECT_EQ(At(0, y), 0x1111) << y;
        EXPECT_EQ(At(1, y), 0x2222) << y;
    }
    // The palettes do not own these colours.
    for (CPalette& palette : palettes)
        palette.m_pColors = nullptr;
}

TEST_F(SurfaceTest, MissingOrDamagedPicturesAreReportedAndDrawNothing)
{
    m_pSurface->Clear(0x0101);
    CPicture empty;
    CPicture truncated;
    SetPalData(truncated, 2, 2, {0, 0, 0, 0}, {0x1111});
    truncated.m_nDataSize -= 2; // the palette is cut off
    m_pSurface->DrawPicture(&empty, 0, 0);
    m_pSurface->DrawPictureKeyed(&truncated, 0, 0);
    m_pSurface->DrawPicture(nullptr, 0, 0);
    m_pSurface->DrawPictureByName("base_nosuchpicture", 0, 0);
    // One halt for each call above: no data, cut-off data, a null pointer and an unknown name.
    testing_support::ExpectDebugHalts(4);
    EXPECT_EQ(At(0, 0), 0x0101);
}

TEST_F(SurfaceTest, PictureOperationsClipToTheSurface)
{
    CPicture picture;
    SetPalData(picture, 4, 4, std::vector<uint8_t>(16, 0), {0x7777});
    m_pSurface->Clear(0);
    // Just the top left 2 x 2 pixels of the picture fall on the surface.
    m_pSurface->DrawPicture(&picture, 478, 318);
    // Covers -30 to 9 on both axes, so (9, 9) is the last pixel painted and (10, 10) stays clear.
    m_pSurface->DrawPictureScaled(&picture, -30, -30, 40, 40);
    m_pSurface->DrawPictureTiled(470, 300, 100, 100, &picture);
    m_pSurface->DrawPortrait20(&picture, nullptr, 470, 310);
    EXPECT_EQ(At(479, 319), 0x7777);
    EXPECT_EQ(At(9, 9), 0x7777);
    EXPECT_EQ(At(10, 10), 0);
    EXPECT_EQ(At(469, 299), 0);
}

TEST_F(SurfaceTest, PresentShowsColumns0To379InTheMainDisplayAndEverythingInTheFull)
{
    RecordingTarget main;
    RecordingTarget full;
    RecordingTarget preview;
    EXPECT_FALSE(m_pSurface->Present()); // no display yet
    ASSERT_NE(m_pSurface->OpenDisplay(&main), nullptr);
    ASSERT_NE(m_pSurface->OpenDisplayFull(&full), nullptr);
    ASSERT_NE(m_pSurface->OpenDisplayAlt(&preview), nullptr);

    uint16_t* pBuffer = m_pSurface->GetBackBuffer();
    for (int i = 0; i < 480 * 320; ++i)
        pBuffer[i] = static_cast<uint16_t>(i % 997); // never 0xF800
    // A marker in column 400, to the right of the 380 columns of the main display. The other
    // values are at most 996, so 0xF800 in a shown frame can only be this pixel.
    pBuffer[5 * 480 + 400] = 0xF800;

    ASSERT_TRUE(m_pSurface->Present());
    ASSERT_EQ(main.m_width, 380);
    ASSERT_EQ(main.m_height, 320);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 380; ++x)
            ASSERT_EQ(main.m_pixels[y * 380 + x], pBuffer[y * 480 + x]) << x << "," << y;
    EXPECT_EQ(std::count(main.m_pixels.begin(), main.m_pixels.end(), uint16_t{0xF800}), 0);

    // With true the whole 480-column frame is shown; with false, further down, the same 380
    // columns as on the main display.
    m_pSurface->SetDisplayTarget(&full, true);
    ASSERT_TRUE(m_pSurface->Present());
    ASSERT_EQ(full.m_width, 480);
    EXPECT_TRUE(std::equal(full.m_pixels.begin(), full.m_pixels.end(), pBuffer));
    EXPECT_EQ(full.m_pixels[5 * 480 + 400], 0xF800);

    m_pSurface->SetDisplayTarget(&preview, false);
    ASSERT_TRUE(m_pSurface->Present());
    ASSERT_EQ(preview.m_width, 380);
    EXPECT_EQ(preview.m_pixels, main.m_pixels);

    // A dialog whose display was never opened shows nothing.
    m_pSurface->OpenDisplayFull(nullptr);
    m_pSurface->SetDisplayTarget(&full, true);
    EXPECT_FALSE(m_pSurface->Present());
}

TEST_F(SurfaceTest, AttachedDisplayBufferShrinksTheFrameUntilTheDisplayIsReopened)
{
    EXPECT_FALSE(m_pSurface->AttachDisplayBuffer());
    RecordingTarget main;
    ASSERT_NE(m_pSurface->OpenDisplay(&main), nullptr);
    // Drawing now goes straight into the display's buffer, so the surface width and the view's
    // pitch must change together; a pitch left at 480 would shift each row against the one before.
    ASSERT_TRUE(m_pSurface->AttachDisplayBuffer());
    EXPECT_EQ(m_pSurface->GetBackBuffer(), m_pSurface->m_pMainDisplay->BackBuffer());
    EXPECT_EQ(m_pSurface->m_nWidth, 380);
    EXPECT_EQ(View().m_nPitch, 380);
    m_pSurface->Clear(0x2222);
    // Columns 380 to 479 have to be clipped, or they would run on into the start of the following
    // row.
    m_pSurface->FillRect(370, 310, 110, 10, 0x3333); // reaches past the 380-pixel frame
    ASSERT_TRUE(m_pSurface->Present());
    EXPECT_EQ(main.m_pixels[319 * 380 + 379], 0x3333);
    EXPECT_EQ(main.m_pixels[0], 0x2222);

    // Reopening returns the surface to a 480-wide buffer apart from the display's, and the view
    // has to point to that buffer as well.
    ASSERT_NE(m_pSurface->OpenDisplay(&main), nullptr);
    EXPECT_EQ(m_pSurface->m_nWidth, 480);
    EXPECT_EQ(View().m_pFrameBuffer, m_pSurface->GetBackBuffer());
    EXPECT_NE(m_pSurface->GetBackBuffer(), m_pSurface->m_pMainDisplay->BackBuffer());
    EXPECT_TRUE(m_pSurface->UpdateDisplay());
}

TEST(Surface, RgbToHsl)
{
    struct Case
    {
        int r, g, b, h, s, l;
    };
    // Results are on a scale of 0 to 255, so a third of the hue circle is 85: green is 85 and blue
    // 170. Greys have no hue of their own and are expected to report 170 with saturation 0.
    // Lightness lies midway between the largest and smallest channel: (255 + 0) / 2 is rounded up
    // to 128.
    for (const Case& c :
         {Case{255, 0, 0, 0, 255, 128}, Case{0, 255, 0, 85, 255, 128}, Case{0, 0, 255, 170, 255, 128},
          Case{255, 0, 255, 214, 255, 128}, Case{128, 128, 128, 170, 0, 128},
          Case{255, 255, 255, 170, 0, 255}, Case{0, 0, 0, 170, 0, 0}})
    {
        int h = -1, s = -1, l = -1;
        CSurface::RgbToHsl(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(Surface, HslToRgb)
{
    int r = -1, g = -1, b = -1;
    // With saturation 0 the hue must make no difference.
    for (int h : {0, 100, 255})
    {
        CSurface::HslToRgb(h, 0, 128, &r, &g, &b);
        EXPECT_EQ(r, 128);
        EXPECT_EQ(g, 128);
        EXPECT_EQ(b, 128);
    }
    CSurface::HslToRgb(0, 255, 128, &r, &g, &b);
    // Lightness 128 is just above the true middle of 127.5, so red and blue may be off by one.
    EXPECT_GE(r, 254);
    EXPECT_EQ(g, 0);
    EXPECT_LE(b, 1);
}

TEST(Surface, DibFromImageRunsBottomUpInPaddedRows)
{
    std::vector<imaging::Rgb32Pixel> image(6);
    for (int i = 0; i < 6; ++i)
    {
        image[i].m_nRed = static_cast<uint8_t>(10 * i);
        image[i].m_nGreen = static_cast<uint8_t>(10 * i + 1);
        image[i].m_nBlue = static_cast<uint8_t>(10 * i + 2);
    }
    uint8_t* pBits = nullptr;
    const std::unique_ptr<CDib> pDib = CSurface::CreateDibFromImage(image.data(), 3, 2, &pBits);
    ASSERT_NE(pDib, nullptr);
    EXPECT_EQ(pDib->m_nStride, 12);
    // pBits points into the bitmap's own storage and is valid only while pDib lives.
    EXPECT_EQ(pBits, pDib->m_bits.data());
    // Pixels are stored blue, green, red, with the bottom row first, so the list opens with pixel
    // 3, whose red, green and blue are 30, 31, 32. A row of 9 bytes is padded with 0xFF to the
    // stride of 12.
    const std::vector<uint8_t> want{32, 31, 30, 42, 41, 40, 52, 51, 50, 0xFF, 0xFF, 0xFF,
                                    2,  1,  0,  12, 11, 10, 22, 21, 20, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(pDib->m_bits, want);

    EXPECT_EQ(CSurface::CreateDib16(0, 4, &pBits), nullptr);
    const std::unique_ptr<CDib> p16 = CSurface::CreateDib16(3, 2, &pBits);
    ASSERT_NE(p16, nullptr);
    // Three 16-bit pixels take 6 bytes, rounded up to a multiple of 4; two such rows make 16
    // bytes.
    EXPECT_EQ(p16->m_nStride, 8);
    EXPECT_EQ(p16->m_bits.size(), 16u);
}

TEST_F(SurfaceTest, RotatedPictureTakesAnyWholeDegreesAsTheSameTurn)
{
    CPicture picture;
    // The left half has one colour and the right half the other, so a turned picture can be told
    // from an unturned one.
    SetPalData(picture, 8, 4, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1,
                               0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
               {0x1111, 0x2222});
    auto frameAt = [&](int nDegrees) {
        // Clears first and returns a copy, since the next call draws over the same buffer.
        m_pSurface->Clear(0);
        m_pSurface->DrawPictureRotated(&picture, 100, 100, nDegrees);
        const uint16_t* pPixels = m_pSurface->GetBackBuffer();
        return std::vector<uint16_t>(pPixels, pPixels + m_pSurface->m_nWidth * m_pSurface->m_nHeight);
    };
    const std::vector<uint16_t> turned = frameAt(90);
    // Without this check, frames in which nothing was drawn would compare as equal below.
    EXPECT_NE(std::count(turned.begin(), turned.end(), 0x2222), 0);
    EXPECT_NE(turned, frameAt(0));
    // -270 + 360 and 450 - 360 both come to 90.
    EXPECT_EQ(turned, frameAt(-270));
    EXPECT_EQ(turned, frameAt(450));
}
