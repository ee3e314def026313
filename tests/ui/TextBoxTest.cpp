/*
 * Checks how CGameTextBox turns text into lines and feeds them to the screen. AddText wraps text
 * into the pending lines, and Draw moves these into a fixed number of visible lines, scrolling
 * older ones out at the top. When a page is full and lines still wait, the fed count stays set and
 * Draw only repaints until the owner puts it back to 0. MeasureLines and CollectLines work on the
 * lines without feeding them: one counts them for a given width, the other rebuilds the
 * paragraphs. The tests set the box's fields directly to reach these states.
 */
#include "engine/ui/TextBox.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "tests/support/FontFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace
{

using Texts = std::vector<std::string>;

constexpr int kBoxX = 10;
constexpr int kBoxY = 20;
constexpr int kBoxWidth = 200;

Texts TextsOf(const CGameValueArray<CGameTextLine>& lines)
{
    Texts texts;
    for (int i = 0; i < lines.GetCount(); ++i)
        texts.emplace_back(lines.GetAt(i)->m_text.GetString());
    return texts;
}

// A box of four visible lines on the editor's device kind (face 1 is 18 pixels high: 19 per line).
class TextBox : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_form.Attach(&m_game);
        m_box.Attach(&m_form);
    }

    void SetUpBox(int nKind = 4, int nHeight = 4 * 19, int nWidth = kBoxWidth)
    {
        m_game.SetDeviceKind(nKind);
        // Setup leaves pending lines in place, so they are emptied here for tests that set the box
        // up more than once. The device kind and the rectangle come before Setup, which derives
        // the bullet text from the one and the line count from the other: 76 / 19 = 4.
        m_box.m_pendingLines.Reset();
        m_box.SetRect(kBoxX, kBoxY, nWidth, nHeight);
        m_box.Setup(1, 0xFFFFFF, 0x00FF00, 0x0000FF, 0, nullptr);
    }
    CGameFont& Font() { return *m_game.m_pGameFont; }
    Texts Visible() const { return TextsOf(m_box.m_visibleLines); }
    Texts Pending() const { return TextsOf(m_box.m_pendingLines); }

    CGame m_game;
    CGameForm m_form;
    CGameTextBox m_box;
};

TEST_F(TextBox, SetupSizesTheBoxAndResetsTheOwnersFlags)
{
    SetUpBox();
    m_box.m_nUsedLineCount = 3;
    m_box.m_nFedCount = 2;
    m_box.m_bReservedLine = 1;
    m_box.m_bNoScroll = 1;
    m_box.m_bFast = 1;
    m_box.m_bCentred = 1;
    m_box.AddText("kept", 0, 0);
    // 94 / 19 is 4 with 18 left over, the largest remainder that does not yet make a fifth line.
    m_box.SetRect(kBoxX, kBoxY, kBoxWidth, 4 * 19 + 18);
    m_box.Setup(1, 0xFFFFFF, 0x00FF00, 0x0000FF, 0, nullptr);
    EXPECT_EQ(m_box.m_nFontHeight, 18);
    EXPECT_EQ(m_box.m_nVisibleLineCount, 4);
    EXPECT_THAT(Visible(), ElementsAre("", "", "", ""));
    EXPECT_EQ(m_box.m_nUsedLineCount, 0);
    EXPECT_EQ(m_box.m_nFedCount, 0);
    EXPECT_EQ(m_box.m_bReservedLine, 0);
    EXPECT_EQ(m_box.m_bNoScroll, 0);
    EXPECT_EQ(m_box.m_bCentred, 0);
    EXPECT_EQ(m_box.m_bBackgroundOn, 1);
    EXPECT_EQ(m_box.m_bFast, 1);
    EXPECT_THAT(Pending(), ElementsAre("kept"));
    EXPECT_STREQ(m_box.m_bulletText, "- ");
    EXPECT_EQ(m_box.m_nBulletWidth, Font().GetTextWidth("- "));
}

TEST_F(TextBox, TheBulletTextDependsOnTheDeviceKind)
{
    SetUpBox(2);
    EXPECT_STREQ(m_box.m_bulletText, "-\x0B");
    EXPECT_EQ(m_box.m_nBulletWidth, Font().GetTextWidth("-\x0B"));
}

TEST_F(TextBox, ClearEmptiesTheLinesButKeepsTheUsedCount)
{
    SetUpBox();
    m_box.AddText("one\rtwo", 0, 0);
    m_box.m_bFast = 1;
    m_box.Draw();
    m_box.AddText("three", 0, 0);
    m_box.m_nFedCount = 1;
    m_box.Clear();
    EXPECT_THAT(Visible(), ElementsAre("", "", "", ""));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(m_box.m_nFedCount, 0);
    // The used count still says two although the four lines are blank, so after Clear it does not
    // tell how many lines hold text.
    EXPECT_EQ(m_box.m_nUsedLineCount, 2);
}

TEST_F(TextBox, AddTextSplitsAtLineBreaksAndWrapsAtBlanks)
{
    SetUpBox();
    const int nAvailable = kBoxWidth - m_box.m_nBulletWidth;
    // Enough words that the text wraps, each line filled up to the last blank that fits.
    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "word" + std::to_string(i) + " ";
    struct Case
    {
        std::string text;
        Texts want;
    };
    const std::string longWord(150, 'w');
    // A run of breaks counts as one, blanks before a break are kept, and a break at the end or an
    // empty text adds no line.
    for (const Case& c : {Case{"a\r\n\r\nb", {"a", "b"}}, Case{"one\ntwo  \t\r", {"one", "two  \t"}},
                          Case{"", {}}})
    {
        m_box.m_pendingLines.Reset();
        m_box.AddText(c.text.c_str(), 2, 0);
        EXPECT_EQ(Pending(), c.want) << c.text;
    }
    // A word wider than the box is broken inside it, line by line, never left whole past its edge.
    m_box.m_pendingLines.Reset();
    m_box.AddText((longWord + " x").c_str(), 2, 0);
    const Texts broken = Pending();
    ASSERT_GT(broken.size(), 2u);
    std::string rejoined;
    for (size_t i = 0; i + 1 < broken.size(); ++i)
        rejoined += broken[i];
    EXPECT_EQ(rejoined, longWord);
    EXPECT_EQ(broken.back(), "x");
    const int nCharWidth = Font().GetCharWidth('w') + 1;
    EXPECT_LT(static_cast<int>(broken.front().size()) * nCharWidth, nAvailable);

    m_box.m_pendingLines.Reset();
    m_box.AddText(longText.c_str(), 1, 1);
    const Texts lines = Pending();
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const CGameTextLine* pLine = m_box.m_pendingLines.GetAt(static_cast<int>(i));
        EXPECT_EQ(pLine->m_bBullet, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(pLine->m_nColorIndex, 1);
        EXPECT_LT(Font().GetTextWidth(lines[i].c_str()), nAvailable) << lines[i];
        if (i + 1 < lines.size())
        {
            // The next line's first word did not fit after this one.
            const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
            // The lines are filled greedily: this line, a blank and the next word together reach
            // the limit, which a line has to stay below.
            EXPECT_GE(Font().GetTextWidth((lines[i] + " " + next).c_str()), nAvailable) << lines[i];
        }
        joined += (i ? " " : "") + lines[i];
    }
    // Lines break at blanks; the last keeps the text's trailing blank.
    EXPECT_EQ(joined, longText);
}

TEST_F(TextBox, AFullPageWaitsWithAMarkerAndGoesOnWhenLetGo)
{
    SetUpBox();
    m_box.AddText("l1\rl2\rl3\rl4\rl5\rl6", 0, 0);
    m_box.Draw();
    // l1 to l4 fill the box, then the marker scrolls in and pushes l1 out. The fed count of 4
    // holds back l5 and l6.
    EXPECT_THAT(Visible(), ElementsAre("l2", "l3", "l4", "..."));
    EXPECT_THAT(Pending(), ElementsAre("l5", "l6"));
    EXPECT_EQ(m_box.m_nFedCount, 4);

    // While the fed count is set the box only repaints.
    m_box.Draw();
    EXPECT_THAT(Pending(), ElementsAre("l5", "l6"));

    m_box.m_nFedCount = 0;
    m_box.Draw();
    // l5 and l6 scroll in below the marker, then an empty closing line pushes l4 out. That line is
    // not counted as used, so the count is 3, and the fed count is 0 because the queue ran dry.
    EXPECT_THAT(Visible(), ElementsAre("...", "l5", "l6", ""));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(m_box.m_nFedCount, 0);
    EXPECT_EQ(m_box.m_nUsedLineCount, 3);
}

TEST_F(TextBox, FastBoxStopsAfterAPageWithoutAMarker)
{
    SetUpBox();
    m_box.m_bFast = 1;
    m_box.AddText("l1\rl2\rl3\rl4\rl5\rl6", 0, 0);
    m_box.Draw();
    // Without a marker nothing scrolls, so l1 stays, and the fed count of 4 still holds the rest
    // back.
    EXPECT_THAT(Visible(), ElementsAre("l1", "l2", "l3", "l4"));
    EXPECT_THAT(Pending(), ElementsAre("l5", "l6"));
    EXPECT_EQ(m_box.m_nFedCount, 4);
    // A fast box that fills up exactly keeps its last line.
    m_box.m_nFedCount = 0;
    m_box.Draw();
    EXPECT_THAT(Visible(), ElementsAre("l3", "l4", "l5", "l6"));
}

TEST_F(TextBox, AFullBoxEndsWithAnEmptyBottomLineExceptOnSmallKinds)
{
    struct Case
    {
        int kind;
        Texts want;
    };
    // On kind 4 the empty line scrolls l1 out; on kind 2 all four lines stay. A full page by
    // itself does not leave the fed count set: with the queue empty it is 0 in both cases.
    for (const Case& c : {Case{4, {"l2", "l3", "l4", ""}}, Case{2, {"l1", "l2", "l3", "l4"}}})
    {
        SetUpBox(c.kind);
        m_box.AddText("l1\rl2\rl3\rl4", 0, 0);
        m_box.Draw();
        EXPECT_EQ(Visible(), c.want) << c.kind;
        EXPECT_EQ(m_box.m_nFedCount, 0);
    }
}

TEST_F(TextBox, TheMarkerIsAnEmptyLineOnKindsFiveAndEight)
{
    for (int nKind : {5, 8})
    {
        SetUpBox(nKind);
        m_box.AddText("l1\rl2\rl3\rl4\rl5", 0, 0);
        m_box.Draw();
        // This looks like the closing empty line of a finished text, and l5 in the queue is what
        // shows that the box is waiting.
        EXPECT_THAT(Visible(), ElementsAre("l2", "l3", "l4", "")) << nKind;
        EXPECT_THAT(Pending(), ElementsAre("l5"));
    }
}

TEST_F(TextBox, ReservedLineAndNoScrollPutTheMarkerBelowTheUsedLines)
{
    SetUpBox();
    m_box.m_bReservedLine = 1;
    m_box.m_bNoScroll = 1;
    m_box.AddText("l1\rl2\rl3\rl4", 0, 0);
    m_box.Draw();
    // The reserved line ends the page after three lines, and the marker takes the free fourth one,
    // so l1 is not scrolled out and l4 waits.
    EXPECT_THAT(Visible(), ElementsAre("l1", "l2", "l3", "..."));
    EXPECT_EQ(m_box.m_nUsedLineCount, 4);
    EXPECT_THAT(Pending(), ElementsAre("l4"));

    // With no free line left, the marker scrolls in at the bottom.
    SetUpBox();
    // Setup has cleared both flags, so the reserved line is off here and four lines are fed before
    // the marker.
    m_box.m_bNoScroll = 1;
    m_box.AddText("l1\rl2\rl3\rl4\rl5", 0, 0);
    m_box.Draw();
    EXPECT_THAT(Visible(), ElementsAre("l2", "l3", "l4", "..."));
    EXPECT_EQ(m_box.m_nUsedLineCount, 4);
}

TEST_F(TextBox, AddBlankLinesReservesALineAndFeedsBlanks)
{
    SetUpBox();
    m_box.m_bFast = 1;
    m_box.AddBlankLines(2);
    EXPECT_EQ(m_box.m_bReservedLine, 1);
    // No Draw is needed: AddBlankLines feeds the lines itself. Each holds one blank, which tells
    // it from an unused, empty line.
    EXPECT_THAT(Visible(), ElementsAre(" ", " ", "", ""));
    EXPECT_EQ(m_box.m_visibleLines.GetAt(0)->m_nColorIndex, 1);
    EXPECT_EQ(m_box.m_visibleLines.GetAt(0)->m_bBullet, 0);
    m_box.AddBlankLines(-3);
    EXPECT_EQ(m_box.m_nUsedLineCount, 2);
}

TEST_F(TextBox, BadSizesAndCountsNeverReachOutsideTheLines)
{
    // A box lower than one line has no visible lines: its text stays queued.
    SetUpBox(4, 10);
    EXPECT_EQ(m_box.m_nVisibleLineCount, 0);
    m_box.AddText("l1\rl2", 0, 0);
    m_box.Draw();
    EXPECT_THAT(Pending(), ElementsAre("l1", "l2"));

    // A used line count an owner set out of range is brought back into the box.
    SetUpBox();
    m_box.m_bFast = 1;
    m_box.m_nUsedLineCount = 99;
    m_box.AddText("l1", 0, 0);
    m_box.Draw();
    // 99 is taken as a full box of 4, so l1 scrolls in at the bottom.
    EXPECT_THAT(Visible(), ElementsAre("", "", "", "l1"));
    m_box.m_nUsedLineCount = -5;
    m_box.AddText("l2", 0, 0);
    m_box.Draw();
    // -5 is taken as 0, so l2 goes into the first line and the others stay.
    EXPECT_THAT(Visible(), ElementsAre("l2", "", "", "l1"));

    // A colour index out of range is drawn in the nearest colour.
    m_box.m_visibleLines.GetAt(0)->m_nColorIndex = 7;
    m_box.DrawLines();
}

TEST_F(TextBox, MeasureLinesCountsEveryPendingLineWrapped)
{
    SetUpBox();
    m_box.AddText("ab cd\ref", 0, 0);
    int nWidest = -1;
    // Wide enough for "ab" and its blank but not for "ab cd", so the first line counts as two and
    // "ef" makes three.
    const int nNarrow = Font().GetTextWidth("ab ") + 2;
    EXPECT_EQ(m_box.MeasureLines(nNarrow, nWidest), 3);
    EXPECT_EQ(nWidest, std::max(Font().GetTextWidth("ab"), Font().GetTextWidth("cd")) + 1);
    // The limit is the argument and not the box's own width, and the pending lines are still there
    // after the first call.
    EXPECT_EQ(m_box.MeasureLines(400, nWidest), 2);
    m_box.m_pendingLines.Reset();
    EXPECT_EQ(m_box.MeasureLines(400, nWidest), 0);
    EXPECT_EQ(nWidest, 0);
}

// Lines to put straight into the visible or pending array.
struct LineSpec
{
    const char* text;
    int color;
    int bullet;
};

// Puts the lines in as given, without AddText's wrapping, so a test can build arrays that hold
// fewer lines than the box shows.
void Fill(CGameValueArray<CGameTextLine>& lines, std::initializer_list<LineSpec> specs)
{
    lines.Reset();
    for (const LineSpec& s : specs)
    {
        CGameTextLine line;
        line.m_text.Assign(s.text);
        line.m_nColorIndex = s.color;
        line.m_bBullet = s.bullet;
        lines.Add(line);
    }
}

TEST_F(TextBox, CollectLinesJoinsWrapsBackIntoParagraphs)
{
    // The box is as wide as "aaaa" + a blank + "bb" with the bullet column and one pixel more: "bb"
    // fits after "aaaa" (a new paragraph) but "bbb" does not (a wrap, joined back).
    SetUpBox(4, 4 * 19, Font().GetTextWidth("aaaa bb") + Font().GetTextWidth("- ") + 1);
    struct Case
    {
        const char* name;
        std::initializer_list<LineSpec> visible;
        std::initializer_list<LineSpec> pending;
        Texts want;
    };
    // If the next line's first word would still have fitted on a line, the break between them was
    // not a wrap and ends a paragraph. The first pending line is treated differently: "bb" is
    // joined to "aaaa" although it would have fitted and has another colour, while "cc" starts its
    // own paragraph because of its bullet.
    const Case cases[] = {
        {"a wrap is joined", {{"aaaa", 0, 0}, {"bbb c", 0, 0}}, {}, {"aaaa bbb c"}},
        {"a word that fitted starts a paragraph", {{"aaaa", 0, 0}, {"bb c", 0, 0}}, {}, {"aaaa", "bb c"}},
        {"a colour change starts one", {{"aaaa", 0, 0}, {"bbb", 1, 0}}, {}, {"aaaa", "bbb"}},
        {"a bullet starts one", {{"aaaa", 0, 0}, {"bbb", 0, 1}}, {}, {"aaaa", "bbb"}},
        {"the marker is skipped", {{"aaaa", 0, 0}, {"...", 0, 0}}, {{"bbb", 0, 0}}, {"aaaa bbb"}},
        {"the first pending line continues",
         {{"aaaa", 0, 0}},
         {{"bb", 2, 0}, {"cc", 2, 1}},
         {"aaaa bb", "cc"}},
        {"a leading marker is skipped too", {{"...", 0, 0}, {"bb", 0, 0}}, {}, {"bb"}},
    };
    for (const Case& c : cases)
    {
        Fill(m_box.m_visibleLines, c.visible);
        Fill(m_box.m_pendingLines, c.pending);
        CGameValueArray<CGameTextLine> out(4);
        out.Add(CGameTextLine());
        m_box.CollectLines(out);
        EXPECT_EQ(TextsOf(out), c.want) << c.name;
    }
}

// Drawing with font strips in which every glyph pixel is the foreground.
class TextBoxDrawing : public TextBox
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
        TextBox::SetUp();
        m_game.m_pSurface->Clear(kClear);
    }
    // The x of the first foreground pixel of the row, or -1.
    int FirstLit(int y) const
    {
        const uint16_t* pRow = m_game.m_pSurface->GetBackBuffer() + y * kSurfaceWidth;
        for (int x = 0; x < kSurfaceWidth; ++x)
        {
            // DrawLines paints no background, so a changed pixel belongs to a glyph.
            if (pRow[x] != kClear)
                return x;
        }
        return -1;
    }

    static constexpr uint16_t kClear = 0x1234;
};

TEST_F(TextBoxDrawing, LinesHangIndentedByTheBulletWidth)
{
    SetUpBox();
    Fill(m_box.m_visibleLines, {{"ab", 0, 1}, {"ab", 1, 0}, {"", 0, 0}, {"ab", 2, 0}});
    m_box.DrawLines();
    const int nIndent = m_box.m_nBulletWidth;
    EXPECT_EQ(FirstLit(kBoxY), kBoxX);
    EXPECT_EQ(FirstLit(kBoxY + 19), kBoxX + nIndent);
    EXPECT_EQ(FirstLit(kBoxY + 2 * 19), -1);
    EXPECT_EQ(FirstLit(kBoxY + 3 * 19), kBoxX + nIndent);

    // Pixels from the first drawing lie left of the centred text and would be found first.
    m_game.m_pSurface->Clear(kClear);
    m_box.m_bCentred = 1;
    m_box.DrawLines();
    const int nTextWidth = Font().GetTextWidth("ab");
    // Centred text uses the full box width without the indent, and the bullet of the first line is
    // not drawn at the left edge.
    EXPECT_EQ(FirstLit(kBoxY), kBoxX + (kBoxWidth - nTextWidth) / 2);
}

} // namespace
