/*
 * Renders the picture control into an image and compares single pixels to check where and how it
 * draws its picture, overlays and guide lines. Test pictures are plain grey with at most one
 * marked pixel, so the place where the mark turns up reveals centring, cropping or transposing.
 * Grabbing the control paints it without a visible window, and mouse events are sent straight to
 * it. Expected positions follow from the control size, the picture size and a margin of 3 pixels
 * that the picture keeps clear of when it fills the control.
 */
#include "editor/Image/PictureCtrl.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>

#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

using testing_support::PictureEditorFixture;

class PictureCtrl : public PictureEditorFixture
{
protected:
    // Grey, with the pixel at (x, y) in the marked colour.
    static imaging::Image<imaging::Rgb32Pixel> Picture(int nWidth, int nHeight, int x = -1, int y = -1)
    {
        imaging::Image<imaging::Rgb32Pixel> image;
        image.m_nWidth = static_cast<uint32_t>(nWidth);
        image.m_nHeight = static_cast<uint32_t>(nHeight);
        // Widened before multiplying, so the product is not computed in int. The default x of -1
        // leaves the picture unmarked; only x is tested, so a caller that gives x must give a
        // valid y too.
        image.m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, kGrey);
        if (x >= 0)
            image.m_pixels[static_cast<size_t>(y) * nWidth + x] = kMark;
        return image;
    }

    // Delivers the event synchronously, so its effects can be checked on the next line. The point
    // is in the control's own coordinates, not the picture's.
    static void Click(QWidget* pWidget, const QPoint& point, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent event(type, QPointF(point), QPointF(pWidget->mapToGlobal(point)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pWidget, &event);
    }

    // Repaints the control on every call and drops the alpha byte, so results compare directly
    // with 0xRRGGBB values.
    QRgb PixelAt(CPictureCtrl& control, int x, int y)
    {
        return control.grab().toImage().pixel(x, y) & 0xFFFFFF;
    }

    static constexpr imaging::Rgb32Pixel kGrey{100, 100, 100, 0};
    static constexpr imaging::Rgb32Pixel kMark{10, 200, 30, 0};
    // The same two colours in the form PixelAt returns: 100 is 0x64, and 10, 200, 30 are 0x0A,
    // 0xC8, 0x1E.
    static constexpr QRgb kGreyRgb = 0x646464;
    static constexpr QRgb kMarkRgb = 0x0AC81E;
};

TEST_F(PictureCtrl, WithoutAPictureTheDefaultShowsCentredOnThePictureBackground)
{
    m_pFrame->m_crPicBack = 0x123456;
    CPictureCtrl control;
    control.setFixedSize(80, 80);
    control.SetGuideLine(10, true);
    EXPECT_EQ(PixelAt(control, 0, 0), 0x000000u);
    EXPECT_EQ(PixelAt(control, 5, 5), 0x123456u);
    // The default picture is 50 pixels wide and high: (80 - 50) / 2 = 15.
    EXPECT_EQ(control.GetPictureOrigin(), QPoint(15, 15));
    // A white pixel of the default picture is transparent; its shape is not; no guide line is drawn.
    EXPECT_EQ(PixelAt(control, 16, 16), 0x123456u);
    EXPECT_EQ(PixelAt(control, 15 + 25, 15 + 16), 0x808080u);
    EXPECT_EQ(PixelAt(control, 20, 25), 0x123456u);
}

TEST_F(PictureCtrl, LargePicturesShowTheirCentreOrAreShrunkToFit)
{
    CPictureCtrl control;
    control.setFixedSize(56, 56);
    const imaging::Image<imaging::Rgb32Pixel> picture = Picture(100, 50, 50, 25);
    control.SetPicture(&picture);
    // The margins leave 50 of the 56 pixels, so the middle 50 of the 100 columns show, starting at
    // column 25. Control column 28 is therefore 28 - 3 + 25 = 50, and row 28 is 28 - 3 = 25, which
    // is the marked pixel.
    EXPECT_EQ(PixelAt(control, 28, 28), kMarkRgb);
    EXPECT_EQ(control.GetPictureOrigin(), QPoint(0, 3));

    control.m_bFit = true;
    control.SetPicture(&picture);
    EXPECT_EQ(PixelAt(control, 30, 30), kGreyRgb);
    // Shrunk by a half to 50 x 25, centred.
    EXPECT_EQ(control.GetPictureOrigin(), QPoint(3, 15));
    EXPECT_EQ(PixelAt(control, 2, 20), m_pFrame->m_crPicBack);
    EXPECT_EQ(PixelAt(control, 3, 15), kGreyRgb);
    EXPECT_EQ(PixelAt(control, 3, 14), m_pFrame->m_crPicBack);
}

TEST_F(PictureCtrl, TransposedPicturesSwapTheirSides)
{
    CPictureCtrl control;
    control.setFixedSize(40, 40);
    control.UpdateRects();
    control.m_bTransposed = true;
    const imaging::Image<imaging::Rgb32Pixel> picture = Picture(20, 10, 3, 1);
    control.SetPicture(&picture);
    EXPECT_EQ(control.GetPictureWidth(), 10);
    EXPECT_EQ(control.GetPictureHeight(), 20);
    // The mark stored at (3, 1) shows at (1, 3). The 10 x 20 result starts at (15, 10) in the 40 x
    // 40 control.
    EXPECT_EQ(PixelAt(control, 15 + 1, 10 + 3), kMarkRgb);
}

TEST_F(PictureCtrl, SettingAPictureDropsTheOverlays)
{
    CPictureCtrl control;
    const imaging::Image<imaging::Rgb32Pixel> overlay = Picture(4, 4);
    control.SetOverlay(&overlay, false, 0);
    control.SetOverlay(&overlay, false, 1);
    EXPECT_TRUE(control.HasOverlay(0));
    const imaging::Image<imaging::Rgb32Pixel> picture = Picture(10, 10);
    control.SetPicture(&picture);
    EXPECT_FALSE(control.HasOverlay(0));
    EXPECT_FALSE(control.HasOverlay(1));
}

TEST_F(PictureCtrl, OverlaysAndGuideLinesDrawOverThePicture)
{
    CPictureCtrl control;
    control.setFixedSize(40, 40);
    const imaging::Image<imaging::Rgb32Pixel> picture = Picture(20, 20);
    control.SetPicture(&picture);
    imaging::Image<imaging::Rgb32Pixel> overlay = Picture(4, 2, 0, 0);
    // White counts as transparent in an overlay, so the check at (11, 10) expects grey there.
    overlay.m_pixels[1] = imaging::Rgb32Pixel{255, 255, 255, 0};
    control.SetOverlay(&overlay, true, 0);
    control.SetGuideLine(5, false);
    // The picture sits at (10, 10); the overlay at its corner and mirrored at (10 + 20 - 4, 10).
    EXPECT_EQ(PixelAt(control, 10, 10), kMarkRgb);
    EXPECT_EQ(PixelAt(control, 11, 10), kGreyRgb);
    EXPECT_EQ(PixelAt(control, 26, 10), kMarkRgb);
    // The first guide line lies 5 above the picture's lower edge: 10 + 20 - 5 = 25. It runs beyond
    // the picture, from column 1 to column 37. The second one, at 7, gives row 23 in the same way.
    EXPECT_EQ(PixelAt(control, 1, 25), 0xFF0000u);
    EXPECT_EQ(PixelAt(control, 37, 25), 0xFF0000u);
    EXPECT_EQ(PixelAt(control, 38, 25), m_pFrame->m_crPicBack);
    EXPECT_EQ(PixelAt(control, 15, 23), kGreyRgb);
    control.SetSecondGuideLine(7);
    EXPECT_EQ(PixelAt(control, 15, 23), 0x0000FFu);
}

TEST_F(PictureCtrl, APaletteOfAnotherSizeIsLeftOut)
{
    imaging::IndexedImage indexed;
    indexed.m_nWidth = indexed.m_nHeight = 2;
    indexed.m_pixels = {0, 1, 1, 0};
    indexed.m_palette = {kGrey, kMark};
    CPalette palette;
    // One colour more than the image's own two, so this palette must be ignored and the image's
    // colours used. Six bytes hold three 16-bit colours and still suffice when the count drops to
    // 2 below; then the palette applies and its zeroes show as black.
    palette.m_nColorCount = 3;
    palette.m_pColors = static_cast<uint16_t*>(MemAlloc(6));
    MemSet(palette.m_pColors, 6, 0);
    CPictureCtrl control;
    control.setFixedSize(10, 10);
    control.SetPictureWithPalette(nullptr, &indexed, &palette);
    EXPECT_EQ(PixelAt(control, 4, 4), kGreyRgb);
    EXPECT_EQ(PixelAt(control, 5, 4), kMarkRgb);

    palette.m_nColorCount = 2;
    control.SetPictureWithPalette(nullptr, &indexed, &palette);
    EXPECT_EQ(PixelAt(control, 5, 4), 0x000000u);
}

TEST_F(PictureCtrl, OverviewClicksSelectTheCellUnderThePointAndADoubleClickEndsTheOwner)
{
    // The dialog is the control's parent and deletes it, so the test never does.
    QDialog owner;
    CPictureCtrl* pControl = new CPictureCtrl(&owner);
    pControl->setFixedSize(70, 70);
    std::vector<std::pair<int, int>> selected;
    pControl->SetOverviewMode(&owner,
                              [&selected](int nColumn, int nRow) { selected.emplace_back(nColumn, nRow); });
    const imaging::Image<imaging::Rgb32Pixel> map = Picture(63, 42);
    pControl->SetPicture(&map);
    EXPECT_TRUE(pControl->HasOverlay(0));
    pControl->grab();
    const QPoint origin = pControl->GetPictureOrigin();
    ASSERT_EQ(origin, QPoint(3, 14));
    // The expected results fit cells of 21 pixels, counted from 1: 43 / 21 + 1 = 3 and 20 / 21 + 1
    // = 1. The red mark then appears at column 42, the left edge of that third cell.
    Click(pControl, origin + QPoint(43, 20));
    EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(PixelAt(*pControl, origin.x() + 42, origin.y() + 1), 0xFF0000u);
    // The picture's columns run from 0 to 62, so 63 is just outside and must not add a selection.
    Click(pControl, origin + QPoint(63, 5));
    EXPECT_EQ(selected.size(), 1u);
    Click(pControl, origin + QPoint(2, 30), QEvent::MouseButtonDblClick);
    EXPECT_EQ(selected.back(), std::make_pair(1, 2));
    EXPECT_EQ(owner.result(), CPictureCtrl::kGotoResult);
}

TEST_F(PictureCtrl, PicturesByNameComeFromTheCatalogue)
{
    CPictureCtrl control;
    // An unknown name must leave the control without a picture rather than fail.
    control.SetPictureByName("abcd_nothing", nullptr);
    EXPECT_FALSE(control.HasPicture());
    const CPicture* pPicture = Catalog().GetPictureAt(1);
    ASSERT_NE(pPicture, nullptr);
    control.SetPictureByName(pPicture->GetName(), nullptr);
    EXPECT_TRUE(control.HasPicture());
    EXPECT_EQ(control.GetPictureWidth(), pPicture->GetWidth());
}

} // namespace
