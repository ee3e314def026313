/*
 * Checks how a palette is recoloured by hue, saturation and lightness modifiers, from the bare
 * calculation up to the dialog that edits them. The first tests call DerivePaletteColors and the
 * range bar directly and compute the expected colours through the same CSurface conversions. The
 * dialog tests open CPaletteDlg on a stored palette, drive its controls by number and then read
 * the modifiers, the messages and the palette. The last test follows newly derived colours into
 * the tables that the catalogue gives the renderer.
 */
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/common/PaletteRecolor.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/ColorRangeBar.h"
#include "editor/dialogs/common/EditBox.h"
#include "engine/base/GameString.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/world/PictureList.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

namespace
{

using testing_support::PictureEditorFixture;

uint16_t Rgb565(int r, int g, int b)
{
    return RgbTo565(r, g, b);
}

// A base palette of the colours.
void SetBase(CPalette& palette, const std::vector<uint16_t>& colors)
{
    // The old colours go first, because the pointer is about to be replaced. Each colour takes two
    // bytes, so three colours need 6.
    std::free(palette.m_pColors);
    palette.m_nColorCount = static_cast<uint16_t>(colors.size());
    palette.m_pColors = static_cast<uint16_t*>(MemAlloc(static_cast<uint32_t>(2 * colors.size())));
    std::copy(colors.begin(), colors.end(), palette.m_pColors);
}

// Hue, saturation and lightness as whole numbers; the tests treat hue as running from 0 to 255.
struct Hsl
{
    int h = 0;
    int s = 0;
    int l = 0;
};

// Measures the colour after it has been packed into 16 bits, so the result includes the rounding
// that packing causes.
Hsl HslOf(uint16_t nColor)
{
    imaging::Rgb32Pixel pixel;
    pixel.SetRgb565(&nColor);
    Hsl hsl;
    CSurface::RgbToHsl(pixel.m_nRed, pixel.m_nGreen, pixel.m_nBlue, &hsl.h, &hsl.s, &hsl.l);
    return hsl;
}

// Packs the result to RGB565 again, so an expected value loses the same low bits as a stored
// colour does.
uint16_t FromHsl(int h, int s, int l)
{
    int r = 0;
    int g = 0;
    int b = 0;
    CSurface::HslToRgb(h, s, l, &r, &g, &b);
    return Rgb565(r, g, b);
}

// An RGB565 colour of middle lightness whose hue lies in nMinHue..nMaxHue; 0 when there is none.
uint16_t ColorWithHue(int nMinHue, int nMaxHue)
{
    // Tries 26 values for each channel, 0 to 200 in steps of 8, and takes the first hit. The
    // saturation limit keeps out greys, whose hue means little, and black, so 0 can stand for no
    // match; callers assert on it before using the colour.
    for (int r = 200; r >= 0; r -= 8)
        for (int g = 0; g <= 200; g += 8)
            for (int b = 0; b <= 200; b += 8)
            {
                const uint16_t nColor = Rgb565(r, g, b);
                const int h = HslOf(nColor).h;
                if (h >= nMinHue && h <= nMaxHue && HslOf(nColor).s > 100)
                    return nColor;
            }
    return 0;
}

// Index 0 holds pure red, so that its staying the same is due to its position and not to a colour
// without hue. White is tested at index 1, where position does not protect it.
TEST(PaletteDerivation, IndexZeroAndWhiteStayAndHueIsClampedNotWrapped)
{
    const uint16_t nHigh = ColorWithHue(250, 250);
    ASSERT_NE(nHigh, 0);
    const Hsl high = HslOf(nHigh);
    ASSERT_EQ(high.h, 250);
    const uint16_t nWhite = 0xFFFF;
    CPalette base;
    SetBase(base, {Rgb565(255, 0, 0), nWhite, nHigh});
    CPaletteModifier modifiers[kPaletteFrameCount];
    modifiers[0].m_nHue = 20;
    // This modifier is inactive, so its large shift must have no effect on the result; if it were
    // applied, the hue would end far below 255.
    modifiers[1].m_nHue = -200;
    modifiers[1].m_bActive = 0;
    CPalette work;
    DerivePaletteColors(base, modifiers, work);
    ASSERT_EQ(work.m_nColorCount, 3);
    EXPECT_EQ(work.m_pColors[0], base.m_pColors[0]);
    EXPECT_EQ(work.m_pColors[1], nWhite);
    // The hue 250 + 20 = 270 is held at 255. Wrapping would give 270 - 256 = 14, and the next
    // check makes sure that the two outcomes really differ as colours.
    EXPECT_EQ(work.m_pColors[2], FromHsl(255, high.s, high.l));
    EXPECT_NE(work.m_pColors[2], FromHsl(high.h + 20 - 256, high.s, high.l));
}

// A start above the end means that the range runs over the top of the hue scale: 230 to 20 covers
// 230..255 and 0..20. Hues from 100 to 120 lie outside it.
TEST(PaletteDerivation, WrappingRangeCoversBothEndsOfTheHues)
{
    const uint16_t nLow = ColorWithHue(1, 20);
    const uint16_t nHigh = ColorWithHue(230, 255);
    const uint16_t nMiddle = ColorWithHue(100, 120);
    ASSERT_NE(nLow, 0);
    ASSERT_NE(nHigh, 0);
    ASSERT_NE(nMiddle, 0);
    CPalette base;
    // Index 0 is filled with a dummy, since the derivation leaves that entry alone.
    SetBase(base, {0, nLow, nHigh, nMiddle});
    CPaletteModifier modifiers[kPaletteFrameCount];
    modifiers[0].m_nRangeStart = 230;
    modifiers[0].m_nRangeEnd = 20;
    modifiers[0].m_nLightness = -60;
    CPalette work;
    DerivePaletteColors(base, modifiers, work);
    const Hsl low = HslOf(nLow);
    const Hsl high = HslOf(nHigh);
    const Hsl middle = HslOf(nMiddle);
    EXPECT_EQ(work.m_pColors[1], FromHsl(low.h, low.s, low.l - 60));
    EXPECT_EQ(work.m_pColors[2], FromHsl(high.h, high.s, high.l - 60));
    // Outside the range the lightness stays, but the expected colour still goes to HSL and back,
    // because that trip can round it to a slightly different value.
    EXPECT_EQ(work.m_pColors[3], FromHsl(middle.h, middle.s, middle.l));
}

// The bar stores a wrapped end as one turn more, 20 + 256 = 276, so that the end stays right of
// the start. GetRange takes the turn off again and returns 20.
TEST(ColorRangeBar, WrappingEndIsDrawnPastTheLastHue)
{
    CColorRangeBar bar;
    bar.Init();
    bar.SetRange(230, 20);
    EXPECT_EQ(bar.GetStoredEnd(), 276);
    int nStart = 0;
    int nEnd = 0;
    bar.GetRange(nStart, nEnd);
    EXPECT_EQ(nStart, 230);
    EXPECT_EQ(nEnd, 20);
}

// Uploads one picture for the dialog to recolour; its id, abcd_sword, is also the beginning of the
// palette ids made here.
class PaletteDialog : public PictureEditorFixture
{
protected:
    void SetUp() override
    {
        PictureEditorFixture::SetUp();
        ASSERT_EQ(UploadPicture("sword", 20, 20), "abcd_sword");
    }

    // The dialog is not run modally, so its initialisation is called by hand before a test touches
    // the controls. The palette must outlive the dialog, which writes to it on Ok.
    std::unique_ptr<CPaletteDlg> Open(CPalette* pPalette, int nKind = 0)
    {
        auto pDialog = std::make_unique<CPaletteDlg>(nullptr, pPalette, nKind, "abcd_sword", "abcd_sword",
                                                     nullptr, nullptr, nullptr);
        pDialog->OnInitDialog();
        return pDialog;
    }
};

// The palette id is the picture's id followed by the typed name, so Red gives abcd_swordRed.
// Without a name, Ok shows a message and the test goes on with the same dialog.
TEST_F(PaletteDialog, NameMakesTheIdAndOkStoresNameModifiersAndColours)
{
    CPalette palette;
    std::unique_ptr<CPaletteDlg> pDialog = Open(&palette);
    QLabel* pId = pDialog->GetDlgItem<QLabel>(1225);
    EXPECT_EQ(pId->text(), "abcd_sword");
    EXPECT_EQ(pDialog->m_basePalette.m_nColorCount, 256);
    EXPECT_TRUE(pDialog->GetDlgItem<CPictureCtrl>(1026)->HasPicture());
    for (int nId : {1027, 1028, 1029})
        EXPECT_FALSE(pDialog->GetDlgItem<CPictureCtrl>(nId)->HasPicture()) << nId;

    pDialog->GetDlgItem<QPushButton>(1)->click();
    EXPECT_EQ(m_responder.Texts(), std::vector<std::string>{"You need to set the name."});

    pDialog->GetDlgItem<CEditBox>(1031)->setText("Red");
    EXPECT_EQ(pId->text(), "abcd_swordRed");
    // This slider belongs to the second modifier and the check box below to the third, which is
    // why the results are read at indexes 1 and 2.
    pDialog->GetDlgItem<QSlider>(1049)->setValue(40);
    pDialog->GetDlgItem<QCheckBox>(1066)->click();
    pDialog->GetDlgItem<QPushButton>(1)->click();
    ASSERT_EQ(pDialog->result(), QDialog::Accepted);
    EXPECT_STREQ(palette.GetName(), "abcd_swordRed");
    EXPECT_STREQ(palette.m_pName, "Red");
    EXPECT_EQ(palette.m_nHueShift[1], 40);
    EXPECT_EQ(palette.m_bEnabled[2], 0);
    ASSERT_EQ(palette.m_nColorCount, 256);
    // The palette must end up with the derived colours of the work palette, not with those of the
    // base palette.
    EXPECT_TRUE(std::equal(palette.m_pColors, palette.m_pColors + 256, pDialog->m_workPalette.m_pColors));
}

TEST_F(PaletteDialog, AnIdOfAnotherPaletteIsRefused)
{
    // Takes the id in advance, so that typing the same name in the dialog leads to a clash.
    Catalog().CreatePalette("abcd_swordRed", StrDup("Red"));
    CPalette palette;
    std::unique_ptr<CPaletteDlg> pDialog = Open(&palette, 1);
    pDialog->GetDlgItem<CEditBox>(1031)->setText("Red");
    pDialog->GetDlgItem<QPushButton>(1)->click();
    EXPECT_NE(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_responder.Texts(),
              std::vector<std::string>{"A palette already exists in the system with the same ID."});
    // The refusal comes before anything is written, so the palette still has no id.
    EXPECT_EQ(palette.GetName(), nullptr);
}

// The slider and the modifier take the limit of -255 at once, while the edit keeps -300 until it
// is left, so that the text does not change under the user's typing.
TEST_F(PaletteDialog, TypedOffsetsAreClampedOnTheSliderAtOnceAndInTheEditWhenLeft)
{
    CPalette palette;
    std::unique_ptr<CPaletteDlg> pDialog = Open(&palette);
    CEditBox* pHue = pDialog->GetDlgItem<CEditBox>(1035);
    pHue->setText("-300");
    // Setting text from code does not count as typing in Qt, so the signal is sent by hand.
    emit pHue->textEdited("-300");
    EXPECT_EQ(pHue->text(), "-300");
    EXPECT_EQ(pDialog->GetDlgItem<QSlider>(1032)->value(), -255);
    EXPECT_EQ(pDialog->m_modifiers[0].m_nHue, -255);
    emit pHue->editingFinished();
    EXPECT_EQ(pHue->text(), "-255");
}

TEST_F(PaletteDialog, RevertRestoresTheStoredModifierButNotItsActiveFlagAndResetClearsIt)
{
    CPalette palette;
    // The stored values are set before opening, because the dialog takes its modifiers from the
    // palette and Revert returns to them.
    palette.m_nHueFrom[0] = 230;
    palette.m_nHueTo[0] = 20;
    palette.m_nSaturationShift[0] = 12;
    std::unique_ptr<CPaletteDlg> pDialog = Open(&palette);
    EXPECT_EQ(pDialog->GetDlgItem<CColorRangeBar>(1038)->GetStoredEnd(), 276);
    pDialog->GetDlgItem<QSlider>(1033)->setValue(-80);
    pDialog->GetDlgItem<QCheckBox>(1041)->click();
    // Reset gives the neutral state, the full range 0..255 with no shift, and not the stored one.
    // The button clicked below then brings back 230..20 and the saturation 12.
    pDialog->ResetModifier(0);
    EXPECT_EQ(pDialog->m_modifiers[0].m_nRangeStart, 0);
    EXPECT_EQ(pDialog->m_modifiers[0].m_nRangeEnd, 255);
    EXPECT_EQ(pDialog->GetDlgItem<CEditBox>(1036)->text(), "0");
    pDialog->GetDlgItem<QPushButton>(1042)->click();
    EXPECT_EQ(pDialog->m_modifiers[0].m_nRangeStart, 230);
    EXPECT_EQ(pDialog->m_modifiers[0].m_nRangeEnd, 20);
    EXPECT_EQ(pDialog->GetDlgItem<CEditBox>(1036)->text(), "12");
    // The check box was switched off before the reset, and the revert does not switch it on again.
    EXPECT_FALSE(pDialog->GetDlgItem<QCheckBox>(1041)->isChecked());
    EXPECT_EQ(pDialog->m_modifiers[0].m_bActive, 0);
}

// A handle dragged past the other one stops there, so the bar never shows a range it cannot hold: the
// handles stay where they were let go when the dialog sets the range again.
TEST_F(PaletteDialog, DraggedHandlesStopAtTheOtherHandle)
{
    // The press and move values are x positions on the bar. Each press lies 2 to the right of the
    // value of the handle it should grab, such as 202 for the end at 200.
    struct Case
    {
        int nStart;
        int nEnd;
        int nPress;
        int nMoveTo;
        int nShownStart;
        int nShownEnd;
    };
    // The end may lie from the start itself up to 255 beyond it. So with the start at 10 it stops
    // at 10 + 255 = 265, and with the end at 276 the start stops at 276 - 255 = 21.
    const Case cases[] = {
        {100, 200, 202, 55, 100, 100},  // the end dragged left of the start
        {0, 100, 2, 205, 100, 100},     // the start dragged right of the end
        {230, 20, 232, 15, 21, 276},    // the start dragged below a wrapped end
        {10, 200, 202, 300, 10, 265},   // the end dragged a whole turn past the start
        {230, 255, 257, 281, 230, 276}, // the end dragged past the last hue wraps
    };
    for (const Case& c : cases)
    {
        CPalette palette;
        palette.m_nHueFrom[0] = static_cast<uint8_t>(c.nStart);
        palette.m_nHueTo[0] = static_cast<uint8_t>(c.nEnd);
        std::unique_ptr<CPaletteDlg> pDialog = Open(&palette);
        CColorRangeBar* pBar = pDialog->GetDlgItem<CColorRangeBar>(1038);
        const auto send = [pBar](QEvent::Type type, int x, Qt::MouseButtons buttons)
        {
            const QPointF point(x, 4);
            QMouseEvent event(type, point, pBar->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(pBar, &event);
        };
        send(QEvent::MouseButtonPress, c.nPress, Qt::LeftButton);
        send(QEvent::MouseMove, c.nMoveTo, Qt::LeftButton);
        // A release event reports the buttons still held afterwards, hence none.
        send(QEvent::MouseButtonRelease, c.nMoveTo, Qt::NoButton);
        int nStart = -1;
        int nEnd = -1;
        pBar->GetRange(nStart, nEnd);
        EXPECT_EQ(nStart, c.nShownStart) << c.nStart << ".." << c.nEnd;
        EXPECT_EQ(pBar->GetStoredEnd(), c.nShownEnd) << c.nStart << ".." << c.nEnd;
        EXPECT_EQ(pDialog->m_modifiers[0].m_nRangeStart, nStart);
        EXPECT_EQ(pDialog->m_modifiers[0].m_nRangeEnd, nEnd);
        // The range goes through the modifier's 0..255 form and back. An end of 265 is kept as 9,
        // which is below the start of 10 and so must return as 265; a range of 100..100 must not
        // grow by a turn.
        pDialog->GetDlgItem<QSlider>(1032)->setValue(10);
        EXPECT_EQ(pBar->GetStoredEnd(), c.nShownEnd) << c.nStart << ".." << c.nEnd;
    }
}

// Deriving a record's palettes again after its pictures changed hands the new colours to the renderer's
// table, which must not keep the freed ones.
TEST_F(PaletteDialog, RecolouredPalettesArePublishedToTheRenderer)
{
    // Starts with three colours, so that the recoloured palette of 256 cannot fit into the old
    // array and needs a new one.
    uint16_t* pColors = static_cast<uint16_t*>(MemAlloc(2 * 3));
    MemSet(pColors, 2 * 3, 0);
    CPalette* pPalette = Catalog().CreatePaletteWithColours("abcd_swordred", pColors, 3);
    ASSERT_NE(pPalette, nullptr);
    pPalette->m_nLightnessShift[0] = -40;
    // The index is rebuilt before recolouring, so it is left to RecolorPalettes to bring the new
    // pointer and size into the tables.
    Catalog().RebuildIndex();
    CPictureList palettes;
    palettes.AddName("");
    palettes.AddName("abcd_swordred");
    RecolorPalettes(nullptr, m_pFrame->m_pGame.get(), palettes, "abcd_sword");
    ASSERT_EQ(pPalette->m_nColorCount, 256);
    EXPECT_EQ(Catalog().GetPaletteColorTable()[pPalette->m_nIndex], pPalette->m_pColors);
    EXPECT_EQ(Catalog().GetPaletteSizeTable()[pPalette->m_nIndex], 256);
}

} // namespace
