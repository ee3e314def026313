/*
 * Tests two text widgets. The panel's SetText breaks the body into pages, the first one shortened
 * by the heading, and Draw paints the page named by m_nCurrentPage. The scrolling text moves up
 * one pixel per due timer call until its end and is finished two seconds later. Both take their
 * size from SetRect, so it comes before SetText. Tests that depend on time move the stored ticks
 * back instead of waiting.
 */
#include "engine/ui/TextPanel.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "tests/support/StillClock.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Texts = std::vector<std::string>;

constexpr int kX = 10;
constexpr int kY = 20;
constexpr int kMarginX = 4;
constexpr int kMarginY = 3;
// Red is the low byte of a packed colour, which is why the tests compare with RgbTo565(0xFF, 0xFF,
// 0).
constexpr uint32_t kBackground = 0x00FFFF; // yellow
constexpr uint16_t kClear = 0x1234;
// On the editor's device kind the heading face 2 is 20 pixels high and the body face 1 18 pixels.
constexpr int kHeadingLine = 21;
constexpr int kBodyLine = 19;

// A started game with solid font strips and a form to attach the widgets to.
class TextWidgets : public testing_support::UiFormFixture<>
{
protected:
    void SetUp() override { StartGame(kClear, true); }
    bool RowLit(int y, int nLeft, int nRight, uint16_t nBackground) const
    {
        for (int x = nLeft; x < nRight; ++x)
        {
            if (Pixel(x, y) != nBackground)
                return true;
        }
        return false;
    }
};

class TextPanel : public TextWidgets
{
protected:
    void SetUpPanel(int nHeight = 100, int nKind = 4)
    {
        m_game.SetDeviceKind(nKind);
        m_panel.Attach(&m_form);
        m_panel.SetRect(kX, kY, 200, nHeight);
        m_panel.Show(1);
        m_panel.SetPlaced();
        // Face 2 is for the heading and face 1 for the body; the last two values are the
        // alternative heading colours that SetText's flags select.
        m_panel.Setup(2, 0x0000FF, 1, 0x000000, kBackground, 1, kMarginX, kMarginY, 0x00FF00, 0xFF0000);
    }
    Texts Pages() const
    {
        Texts pages;
        for (int i = 0; i < m_panel.m_pages.GetCount(); ++i)
            pages.emplace_back(m_panel.m_pages.GetAt(i)->GetString());
        return pages;
    }

    CGameTextPanel m_panel;
};

} // namespace

TEST_F(TextPanel, TheHeadingReservesItsLinesAboveTheBody)
{
    const int nTop = kY + kMarginY;
    struct Case
    {
        int nKind;
        const char* pHeading;
        int bTwoLines;
        int bSingleLine;
        int nWantBodyTop;
    };
    // With nTop = 23 the first case gives 23 + 42 = 65. The single-line flag wins over the
    // two-line flag and reserves its 21 pixels even for an empty heading, while the two-line flag
    // reserves nothing for one. Kinds 2 and 5 reserve one line at most in these cases, two pixels
    // shorter in the last two.
    for (const Case& c :
         {Case{4, "Title", 1, 0, nTop + 2 * kHeadingLine}, Case{4, "Title", 0, 0, nTop + kHeadingLine},
          Case{4, "Title", 1, 1, nTop + kHeadingLine}, Case{4, "", 1, 0, nTop},
          Case{4, "", 0, 1, nTop + kHeadingLine}, Case{2, "Title", 1, 0, nTop + kHeadingLine},
          Case{2, "Title", 0, 0, nTop + kHeadingLine - 2}, Case{5, "Title", 1, 0, nTop + kHeadingLine - 2}})
    {
        SetUpPanel(100, c.nKind);
        EXPECT_EQ(m_panel.m_bTwoLineHeading, 1);
        EXPECT_EQ(m_panel.m_bSingleLineHeading, 0);
        // SetText works out the body top from these flags, so they are set before it; Setup has
        // just put back their defaults.
        m_panel.m_bTwoLineHeading = c.bTwoLines;
        m_panel.m_bSingleLineHeading = c.bSingleLine;
        m_panel.SetText(c.pHeading, "body", 0, 0);
        EXPECT_EQ(m_panel.m_nBodyTop, c.nWantBodyTop)
            << c.nKind << " '" << c.pHeading << "' " << c.bTwoLines << c.bSingleLine;
    }
}

TEST_F(TextPanel, TheBodyIsBrokenIntoPagesBelowTheHeadingAndThenOfTheWholePanel)
{
    // 100 pixels: the first page under a two-line heading holds (100 - 42 + 4) / 19 = 3 lines, later
    // pages 100 / 19 = 5.
    struct Case
    {
        const char* pBody;
        Texts want;
    };
    // The breaks become CR, with one after each line, and an empty line takes up a place on its
    // page. An empty body still gives one empty page.
    for (const Case& c :
         {Case{"a\nb\nc", {"a\rb\rc\r"}}, Case{"a\nb\nc\nd", {"a\rb\rc\r", "d\r"}},
          Case{"a\nb\n\nc\nd\ne\nf\ng\nh\ni", {"a\rb\r\r", "c\rd\re\rf\rg\r", "h\ri\r"}}, Case{"", {""}}})
    {
        SetUpPanel();
        m_panel.m_nCurrentPage = 2;
        m_panel.SetText("Title", c.pBody, 0, 0);
        EXPECT_EQ(Pages(), c.want) << c.pBody;
        EXPECT_EQ(m_panel.m_nCurrentPage, 0);
    }

    // Too low for a line under the heading: every page still shows one line.
    SetUpPanel(30);
    // The first page has room for (30 - 42 + 4) / 19 lines, which is less than one and is raised
    // to 1; later pages get 30 / 19 = 1.
    m_panel.SetText("Title", "a\nb\nc", 0, 0);
    EXPECT_EQ(Pages(), (Texts{"a\r", "b\r", "c\r"}));
}

TEST_F(TextPanel, PageZeroShowsTheHeadingAndLaterPagesStartAtTheTop)
{
    SetUpPanel();
    const uint16_t nBackground = RgbTo565(0xFF, 0xFF, 0);
    m_panel.SetText("H", "a\nb\nc\nd", 0, 0);
    const int nLeft = kX + kMarginX;
    m_panel.Draw();
    EXPECT_EQ(Pixel(kX, kY), nBackground) << "filled";
    EXPECT_TRUE(RowLit(kY + kMarginY, nLeft, nLeft + 20, nBackground)) << "heading";
    EXPECT_TRUE(RowLit(m_panel.m_nBodyTop, nLeft, nLeft + 20, nBackground)) << "first body line";

    m_panel.m_nCurrentPage = 1;
    m_panel.Draw();
    EXPECT_TRUE(RowLit(kY + kMarginY, nLeft, nLeft + 20, nBackground)) << "the page's only line";
    // Page 1 holds "d" alone at the top margin, and m_nBodyTop keeps the value worked out for page
    // 0, below the two heading lines.
    EXPECT_FALSE(RowLit(m_panel.m_nBodyTop, nLeft, nLeft + 20, nBackground));

    m_panel.m_nCurrentPage = 7;
    m_panel.Draw();
    // The background is painted over the previous page even though there is no text to show.
    EXPECT_FALSE(RowLit(kY + kMarginY, nLeft, nLeft + 20, nBackground)) << "no such page: nothing";

    m_panel.m_nCurrentPage = 0;
    m_panel.Hide();
    m_game.m_pSurface->Clear(kClear);
    m_panel.Draw();
    EXPECT_EQ(Pixel(kX, kY), kClear) << "hidden";
}

TEST_F(TextPanel, TheSecondAlternativeHeadingColourWinsOverTheFirst)
{
    SetUpPanel();
    const uint16_t nBackground = RgbTo565(0xFF, 0xFF, 0);
    std::vector<uint16_t> colours;
    for (int nFlags = 0; nFlags < 4; ++nFlags)
    {
        // Bit 0 is the first flag and bit 1 the second, so the four rounds are none, first, second
        // and both.
        m_panel.SetText("H", "", nFlags & 1, nFlags >> 1);
        m_panel.Draw();
        const int y = kY + kMarginY;
        int x = kX + kMarginX;
        while (x < kX + 40 && Pixel(x, y) == nBackground)
            ++x;
        colours.push_back(Pixel(x, y));
    }
    EXPECT_EQ(std::set<uint16_t>(colours.begin(), colours.end()).size(), 3u);
    EXPECT_EQ(colours[3], colours[2]);
}

namespace
{

// A scrolling text of three lines (19 pixels each on the editor's device kind) in a 200 x 60 widget.
class ScrollingText : public TextWidgets
{
protected:
    void SetUp() override
    {
        TextWidgets::SetUp();
        m_text.Attach(&m_form);
        m_text.SetRect(kX, kY, 200, 60);
        m_text.m_nId = 44;
        // CR LF counts as one break here, giving three lines. The rectangle is set first because
        // the text is wrapped to its width.
        m_text.SetText("one\rtwo\r\nthree");
    }
    // Ticks until the scroll position moves or the end is reached; the ticks taken.
    int Step()
    {
        // OnTimer is called once, and the result is the distance moved: 0 while the text waits, is
        // paused or has ended.
        const int nBefore = m_text.m_nScrollPos;
        m_text.OnTimer(0);
        return m_text.m_nScrollPos - nBefore;
    }

    CGameScrollingText m_text;
    // The text's ticks are set against a clock that stands still.
    testing_support::StillClock m_clock;
};

} // namespace

TEST_F(ScrollingText, SetTextWrapsIntoLinesAndStartsHalfALineUp)
{
    ASSERT_EQ(m_text.m_lines.GetCount(), 3);
    EXPECT_STREQ(m_text.m_lines.GetAt(2)->GetString(), "three");
    EXPECT_EQ(m_text.m_nLineHeight, 19);
    // The total height is 3 * 19 = 57, and the start position is half a line, 19 / 2 = 9.
    EXPECT_EQ(m_text.m_nTotalHeight, 57);
    EXPECT_EQ(m_text.m_nScrollPos, 9);
    EXPECT_EQ(m_text.m_nBackgroundColor, 0x94D6EFu);
    EXPECT_EQ(m_text.m_nTextColor, 0x161616u);

    m_text.SetRect(kX, kY, 60, 60);
    m_text.SetText("aaaa bbbb cccc dddd eeee");
    EXPECT_GT(m_text.m_lines.GetCount(), 1);
    for (int i = 0; i < m_text.m_lines.GetCount(); ++i)
        EXPECT_LE(m_game.m_pGameFont->GetTextWidth(m_text.m_lines.GetAt(i)->GetString()), 60) << i;
}

TEST_F(ScrollingText, TheTextRisesToItsEndAndFinishesTwoSecondsLater)
{
    m_text.SetStepInterval(0);
    int nSteps = 0;
    for (int i = 0; i < 100 && !m_text.m_bEndReached; ++i)
        nSteps += Step();
    EXPECT_EQ(nSteps, 57 - 9);
    EXPECT_EQ(m_text.m_nScrollPos, 57);
    EXPECT_TRUE(m_text.m_bEndReached);
    EXPECT_FALSE(m_text.m_bFinished);
    EXPECT_EQ(Step(), 0) << "nothing moves after the end";

    // Moving the end tick back replaces the wait: 1500 ms are too short, and exactly 2000 are
    // enough.
    m_text.m_nEndTick = GetTicks() - 1500;
    m_text.OnTimer(0);
    EXPECT_FALSE(m_text.m_bFinished);
    m_text.m_nEndTick = GetTicks() - 2000;
    m_text.OnTimer(0);
    EXPECT_TRUE(m_text.m_bFinished);
}

TEST_F(ScrollingText, AnEmptyTextFinishesInsteadOfRollingForever)
{
    m_text.SetText("");
    m_text.SetStepInterval(0);
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(m_text.m_bEndReached);
    m_text.m_nEndTick = GetTicks() - 2000;
    m_text.OnTimer(0);
    EXPECT_TRUE(m_text.m_bFinished);
}

TEST_F(ScrollingText, APausedTextStandsAndResumesAFullIntervalLater)
{
    constexpr int kInterval = 100000;
    m_text.SetStepInterval(kInterval);
    EXPECT_EQ(Step(), 0) << "the interval has not passed";
    m_text.m_nLastStepTick = GetTicks() - kInterval;
    EXPECT_EQ(Step(), 1);

    m_text.SetPaused(1);
    m_text.m_nLastStepTick = GetTicks() - kInterval;
    EXPECT_EQ(Step(), 0) << "paused";
    m_text.SetPaused(0);
    // The step was due when the pause ended, yet nothing moves: SetPaused(0) starts the interval
    // anew.
    EXPECT_EQ(Step(), 0) << "resumed: a full interval first";
    m_text.m_nLastStepTick = GetTicks() - kInterval;
    EXPECT_EQ(Step(), 1);
}

TEST_F(ScrollingText, EachStepRepaintsTheFormAndDrawsTheLinesFromTheBottom)
{
    m_text.SetStepInterval(0);
    m_form.SetPosition(0, 0);
    m_form.m_nWidth = kSurfaceWidth;
    m_form.m_nHeight = kSurfaceHeight;
    m_form.Validate();
    EXPECT_EQ(Step(), 1);
    EXPECT_FALSE(m_form.IsInvalid()) << "drawn";
    const int nBottom = kY + 60;
    EXPECT_NE(Pixel(0, 0), kClear) << "the form's background";
    // The position went from 9 to 10, so the first line's top row is 80 - 10 = 70, and row 69
    // above it is still black.
    EXPECT_TRUE(RowLit(nBottom - 10, kX, kX + 200, 0)) << "the first line, ten pixels up";
    EXPECT_FALSE(RowLit(nBottom - 11, kX, kX + 200, 0));
}

TEST_F(ScrollingText, OnlyAReleaseInsideAnswers)
{
    // The third argument is 0 for a release; a release inside answers with m_nId, the other two
    // calls with 0.
    EXPECT_EQ(m_text.OnPen(kX + 1, kY + 1, 0, 0), 44);
    EXPECT_EQ(m_text.OnPen(kX + 1, kY + 1, 1, 0), 0);
    EXPECT_EQ(m_text.OnPen(kX - 1, kY + 1, 0, 0), 0);
}
