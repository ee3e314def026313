/*
 * Checks which part of the game's 480x320 surface reaches a widget on Present(). One buffer is
 * filled once, presented to a 380 wide view, then presented again to a 480 wide window after the
 * target is switched, and each grab is compared with the buffer pixel by pixel.
 */
#include "editor/DisplayWidget.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

QImage Grab(DisplayWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB16);
}

uint16_t PixelAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
}

// Every pixel of the widget's grab against the surface's columns 0.. width - 1; the number that differ.
int CountMismatches(const QImage& shown, const uint16_t* pBackBuffer, int width)
{
    int mismatches = 0;
    // Buffer rows are 480 pixels apart whatever the width compared, so for the narrow view columns
    // 380 to 479 are skipped.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < width; ++x)
            if (PixelAt(shown, x, y) != pBackBuffer[y * 480 + x] && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): shown " << std::hex
                              << PixelAt(shown, x, y) << ", surface " << pBackBuffer[y * 480 + x];
    return mismatches;
}

} // namespace

TEST(DisplayPresent, MainGameViewShowsExactlyTheSurfacesLeft380Columns)
{
    CGame game;
    game.Init(kDeviceKindEditor);
    CSurface* pSurface = game.m_pSurface;
    ASSERT_NE(pSurface, nullptr);

    DisplayWidget mainView;
    mainView.resize(380, 320);
    DisplayWidget fullWindow;
    fullWindow.resize(480, 320);
    ASSERT_NE(pSurface->OpenDisplay(&mainView), nullptr);
    ASSERT_NE(pSurface->OpenDisplayFull(&fullWindow), nullptr);

    uint16_t* pBuffer = pSurface->GetBackBuffer();
    for (int i = 0; i < 480 * 320; ++i)
        pBuffer[i] = static_cast<uint16_t>(i * 7);
    // Column 400 lies beyond the narrow view, so this pixel shows up only in the full window;
    // column 379 is the last one the narrow view shows.
    pSurface->FillRect(400, 100, 1, 1, 0xF800);
    pSurface->FillRect(379, 0, 1, 320, 0x07E0);

    ASSERT_TRUE(pSurface->Present());
    const QImage shownMain = Grab(mainView);
    ASSERT_EQ(shownMain.size(), QSize(380, 320));
    EXPECT_EQ(CountMismatches(shownMain, pBuffer, 380), 0);

    pSurface->SetDisplayTarget(&fullWindow, true);
    ASSERT_TRUE(pSurface->Present());
    const QImage shownFull = Grab(fullWindow);
    ASSERT_EQ(shownFull.size(), QSize(480, 320));
    EXPECT_EQ(CountMismatches(shownFull, pBuffer, 480), 0);
    EXPECT_EQ(PixelAt(shownFull, 400, 100), 0xF800);
}
