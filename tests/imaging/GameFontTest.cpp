/*
 * Checks how the font picks its faces, measures and wraps text, and draws it, by comparing widths,
 * text offsets and line counts with expected values and by reading pixels back from the game's
 * surface. Measuring works on a game without glyph strips, since glyph widths come from built-in
 * tables. Tests of drawn letters first write an interface database of solid glyphs, so that a
 * letter's coverage can be counted in whole columns and rows. Strips are loaded while a game
 * starts, so that database has to exist before CGame::Init runs. Expected line widths are built
 * from GetCharWidth plus one gap column per character.
 */
#include "engine/imaging/GameFont.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/FontFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::MakeSolidFontStrip;
using testing_support::PdbRecordBytes;
using testing_support::SolidFontStrips;
using testing_support::WriteInterfaceDatabase;

namespace
{

// Colours handed to the font keep red in the low byte and blue in the high one: the shade test
// expects 0x0000FF to draw as RgbTo565(255, 0, 0).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// Differs from 0xFFFF and from the shades and palette colour expected of drawn glyphs, so a pixel
// that was not drawn cannot pass for a drawn one.
constexpr uint16_t kBackground = 0x1234;

// A game of the editor's device kind; its font has the built-in tables but no strips unless the data
// folder holds an interface database.
class FontTest : public testing::Test
{
protected:
    void SetUp() override { m_game.Init(0); }

    CGameFont& Font() { return *m_game.m_pGameFont; }
    // The width the font gives a single line: each glyph plus one gap column, the gap after the
    // last glyph included. For "ab" that is the widths of 'a' and 'b' plus 2.
    int Width(const char* pText)
    {
        int nWidth = 0;
        for (const char* p = pText; *p; ++p)
            nWidth += Font().GetCharWidth(*p) + 1;
        return nWidth;
    }

    CGame m_game;
};

// A game whose interface database holds strips in which every glyph pixel is index 1 (shade 0), drawing
// onto a surface cleared to kBackground: each drawn letter is a solid block of the foreground.
class FontDrawTest : public FontTest
{
protected:
    void SetUp() override
    {
        // Must come before FontTest::SetUp, whose Init loads the strips; written later, the
        // database would leave this game's faces without any and nothing would be drawn.
        ASSERT_TRUE(WriteInterfaceDatabase(SolidFontStrips(1)));
        FontTest::SetUp();
        m_game.m_pSurface->Clear(kBackground);
        // Face 1 is 18 rows high, which is where the factor 18 in the pixel counts comes from.
        // White on black makes shade 0 equal 0xFFFF, the value CountForeground and Row look for.
        Font().SetFont(1, kWhite, kBlack);
    }

    const uint16_t* Buffer() const { return m_game.m_pSurface->GetBackBuffer(); }
    void Clear() { m_game.m_pSurface->Clear(kBackground); }

    // The buffer holds its rows one after another, kSurfaceWidth pixels each. Coordinates are not
    // checked, so callers have to stay within the surface.
    uint16_t Pixel(int x, int y) const { return Buffer()[y * kSurfaceWidth + x]; }
    // Counts over the whole surface, so pixels drawn outside the expected place raise the result
    // too. It works only while the foreground is white.
    int CountForeground() const
    {
        int n = 0;
        for (int i = 0; i < kSurfaceWidth * kSurfaceHeight; ++i)
            n += Buffer()[i] == 0xFFFF;
        return n;
    }
    // The columns that a solid glyph block covers in row y, as a string of '#' and '.'.
    std::string Row(int y, int nFrom, int nTo) const
    {
        std::string row;
        // nTo is exclusive, so the string has nTo - nFrom characters and its first one stands for
        // column nFrom.
        for (int x = nFrom; x < nTo; ++x)
            row += Pixel(x, y) == 0xFFFF ? '#' : '.';
        return row;
    }
};

} // namespace

// The device kind decides which three strips a font uses: kinds 4 and 1 share one set, 2 and 16
// another, 11 and 9 a third. The game gets only its kind here and no Init, as CreateFaces needs no
// more than that to set record numbers and heights.
TEST(GameFont, FacesFollowTheDeviceKind)
{
    struct Case
    {
        int32_t kind;
        uint16_t records[3];
        int heights[3];
    };
    for (const Case& c :
         {Case{4, {3011, 3012, 3013}, {16, 18, 20}}, Case{1, {3011, 3012, 3013}, {16, 18, 20}},
          Case{2, {3011, 3010, 3012}, {16, 15, 18}}, Case{16, {3011, 3010, 3012}, {16, 15, 18}},
          Case{11, {3011, 3013, 3014}, {16, 20, 26}}, Case{9, {3011, 3013, 3014}, {16, 20, 26}}})
    {
        CGame game;
        game.SetDeviceKind(c.kind);
        CGameFont font;
        font.CreateFaces(&game);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(font.GetFace(i)->GetRecordNumber(), c.records[i]) << "kind " << c.kind << " face " << i;
            EXPECT_EQ(font.GetFace(i)->GetHeight(), c.heights[i]) << "kind " << c.kind << " face " << i;
        }
        // A font starts on face 1 until SetFont chooses another.
        EXPECT_EQ(font.GetCurrentFace(), font.GetFace(1)) << "kind " << c.kind;
    }
}

TEST_F(FontTest, EditorStartsWithFaceOneOfHeightEighteen)
{
    EXPECT_EQ(Font().GetHeight(), 18);
    EXPECT_EQ(Font().GetCurrentFace()->GetRecordNumber(), kFontStripMedium);
}

// On kinds 9, 10, 14 and 15 a request for face 0 ends up on face 2. Kind 11 has the same strips as
// kind 9 and yet keeps the requested face, so the rule depends on the kind and not on the set of
// faces.
TEST(GameFont, LargeScreenKindsDrawEverythingInFaceTwo)
{
    struct Case
    {
        int32_t kind;
        int wantFace;
    };
    for (const Case& c : {Case{11, 0}, Case{9, 2}, Case{10, 2}, Case{14, 2}, Case{15, 2}, Case{4, 0}})
    {
        CGame game;
        game.SetDeviceKind(c.kind);
        CGameFont font;
        font.CreateFaces(&game);
        // Face 1 is current before this call, so neither expected result, 0 or 2, can be left over
        // from the start.
        font.SetFont(0, kWhite, kBlack);
        EXPECT_EQ(font.GetCurrentFace(), font.GetFace(c.wantFace)) << "kind " << c.kind;
    }
}

// A code without an entry in the strip's table is not an error: it gets the glyph at column 0,
// five columns wide. The title strip lacks '<' and the codes 0, 14 and 255, so these four take
// that path, while 'A' has its own entry from column 210 up to 219.
TEST_F(FontTest, GlyphsComeFromTheTablesAndMissingCodesUseTheFirstFiveColumns)
{
    Font().SetFont(0, kWhite, kBlack);
    const CFontFace* pTitle = Font().GetCurrentFace();
    ASSERT_EQ(pTitle->GetRecordNumber(), kFontStripTitle);
    for (uint8_t c : {uint8_t{'<'}, uint8_t{0}, uint8_t{14}, uint8_t{255}})
    {
        EXPECT_EQ(pTitle->GetGlyphX(c), 0) << int(c);
        EXPECT_EQ(pTitle->GetGlyphWidth(c), 5) << int(c);
    }
    EXPECT_EQ(pTitle->GetGlyphX('A'), 210);
    EXPECT_EQ(pTitle->GetGlyphWidth('A'), 9);
}

// Walks each table in its stored order. An entry must start exactly where the one before ended and
// be at least one column wide, so the glyphs lie side by side without gaps or overlaps.
TEST(GameFont, GlyphTablesCoverTheirCodesWithoutOverlap)
{
    struct Case
    {
        uint16_t record;
        int height;
        int count;
        std::vector<int> mustHave;
    };
    const std::vector<int> special = {9, 11, 14, 23, 24, 29, 130, 135, 145, 148, 160, 169};
    for (const Case& c :
         {Case{kFontStripSmall, 15, 205, special}, Case{kFontStripTitle, 16, 83, {32, 59, 128}},
          Case{kFontStripMedium, 18, 205, special}, Case{kFontStripLarge, 20, 206, special},
          Case{kFontStripHuge, 26, 128, special}})
    {
        const CGlyphTable* pTable = FindGlyphTable(c.record);
        ASSERT_NE(pTable, nullptr) << c.record;
        EXPECT_EQ(pTable->m_nHeight, c.height) << c.record;
        EXPECT_EQ(pTable->m_nCount, c.count) << c.record;
        // The columns before this one belong to the glyph for missing codes, so the first real
        // glyph starts here.
        int nNextX = kMissingGlyphEndX;
        // One flag for each of the 256 possible codes, filled by the walk and then asked for the
        // codes that the strip has to contain.
        std::vector<bool> seen(256, false);
        for (int i = 0; i < pTable->m_nCount; ++i)
        {
            const CGlyphEntry& e = pTable->m_pEntries[i];
            EXPECT_EQ(e.m_nStartX, nNextX) << c.record << " code " << int(e.m_nCode);
            EXPECT_GT(e.m_nEndX, e.m_nStartX) << c.record << " code " << int(e.m_nCode);
            nNextX = e.m_nEndX;
            seen[e.m_nCode] = true;
        }
        for (int code : c.mustHave)
            EXPECT_TRUE(seen[code]) << c.record << " code " << code;
    }
    // A record number that has no table gives nullptr, which callers have to check for.
    EXPECT_EQ(FindGlyphTable(3009), nullptr);
}

// Shade 1 moves each channel 82 of 255 steps toward the background and shade 2 moves it 170. White
// on black gives 255, 173 and 85; black on white gives 0, 82 and 170. The red on blue case runs
// both ways at once, red falling while blue rises, and so would show swapped channels or swapped
// colours.
TEST_F(FontTest, ShadesLieAThirdAndTwoThirdsTowardTheBackground)
{
    struct Case
    {
        uint32_t fg;
        uint32_t bg;
        uint16_t want[3];
    };
    for (const Case& c :
         {Case{kWhite, kBlack, {0xFFFF, RgbTo565(173, 173, 173), RgbTo565(85, 85, 85)}},
          Case{kBlack, kWhite, {0x0000, RgbTo565(82, 82, 82), RgbTo565(170, 170, 170)}},
          Case{0x0000FF, 0xFF0000, {RgbTo565(255, 0, 0), RgbTo565(173, 0, 82), RgbTo565(85, 0, 170)}}})
    {
        Font().SetFont(1, c.fg, c.bg);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Font().GetShade(i), c.want[i]) << std::hex << c.fg << " on " << c.bg << " shade " << i;
    }
}

// The shades are cached by the pair of foreground and background. The face is no part of the key,
// and swapping the two colours makes a new pair.
TEST_F(FontTest, AColourPairIsComputedOnce)
{
    // The screens opened by the game's start may have used colours already.
    const auto nBefore = Font().GetShadeCache().GetCount();
    Font().SetFont(1, kWhite, kBlack);
    Font().SetFont(2, kWhite, kBlack);
    Font().SetFont(1, kBlack, kWhite);
    Font().SetFont(1, kWhite, kBlack);
    // Four calls but two pairs: white on black, used with faces 1 and 2 and then again at the end,
    // and black on white.
    EXPECT_EQ(Font().GetShadeCache().GetCount() - nBefore, 2u);
    EXPECT_EQ(Font().GetShade(0), 0xFFFF);
    // Each setter changes one half of the current pair and looks the new pair up at once. This
    // call makes green on black, the third pair, and the next makes green on green, the fourth.
    Font().SetForeground(0x00FF00);
    Font().SetBackground(0x00FF00);
    EXPECT_EQ(Font().GetShadeCache().GetCount() - nBefore, 4u);
    // With equal foreground and background there is nothing to blend, so even the shade nearest
    // the background is plain green.
    EXPECT_EQ(Font().GetShade(2), RgbTo565(0, 255, 0));
}

// FitLine returns the index at which the line ends, here 2 for the break character itself, which
// is not counted in the width. Both breaks end the line, but only the line feed ends the page.
TEST_F(FontTest, FitLineEndsAtLineBreaksAndReportsThePageEnd)
{
    struct Case
    {
        const char* text;
        bool pageEnd;
    };
    const int nWant = Font().GetCharWidth('a') + Font().GetCharWidth('b') + 2;
    for (const Case& c : {Case{"ab", false}, Case{"ab\ncd", true}, Case{"ab\rcd", false}})
    {
        // Both results start with wrong values, the flag with the opposite of what is expected, so
        // the test fails if FitLine leaves either of them unset.
        int nLineWidth = -1;
        bool bPageEnd = !c.pageEnd;
        EXPECT_EQ(Font().FitLine(c.text, 0, nWant + 10, nLineWidth, false, bPageEnd), 2) << c.text;
        EXPECT_EQ(nLineWidth, nWant) << c.text;
        EXPECT_EQ(bPageEnd, c.pageEnd) << c.text;
    }
}

// The returned index is counted from the start of the text, not from the position the search began
// at. With breaking on, the line ends at the blank, index 3 in "abc defghijk", and the blank's
// width is left out.
TEST_F(FontTest, FitLineBreaksAtTheLastBlankThatFits)
{
    const char* pText = "abc defghijk";
    const int nWidth = Width("abc ") + 1; // holds "abc " but not the 'd'
    int nLineWidth = 0;
    bool bPageEnd = true;
    EXPECT_EQ(Font().FitLine(pText, 0, nWidth, nLineWidth, true, bPageEnd), 3);
    EXPECT_EQ(nLineWidth, Width("abc"));
    EXPECT_FALSE(bPageEnd);
    // Without breaking the line ends at the 'd', whose width is counted.
    EXPECT_EQ(Font().FitLine(pText, 0, nWidth, nLineWidth, false, bPageEnd), 4);
    EXPECT_EQ(nLineWidth, Width("abc d"));

    // A word wider than its line, with no blank to break at, is broken before the character that does
    // not fit; a first character wider than the whole line forms a line of its own.
    const int nNarrow = Width("def") + 1; // holds "def" but not the 'g'
    // Starts at the 'd' and ends before the 'g' at index 7. The next calls go on from the returned
    // index, 7 to 10 and 10 to 12, and the last one ends with the text.
    EXPECT_EQ(Font().FitLine(pText, 4, nNarrow, nLineWidth, true, bPageEnd), 7);
    EXPECT_EQ(nLineWidth, Width("def"));
    EXPECT_EQ(Font().FitLine(pText, 7, nNarrow, nLineWidth, true, bPageEnd), 10);
    EXPECT_EQ(Font().FitLine(pText, 10, nNarrow, nLineWidth, true, bPageEnd), 12);
    EXPECT_EQ(nLineWidth, Width("jk"));
    EXPECT_FALSE(bPageEnd);
    // Three columns cannot hold an 'm', yet the line takes one character. Without that, a caller
    // looping over the lines would never move on.
    EXPECT_EQ(Font().FitLine("mm", 0, 3, nLineWidth, true, bPageEnd), 1);
    EXPECT_EQ(nLineWidth, Width("m"));
}

// WrapText and MeasureText must break a long word at the same places as FitLine, or measured
// heights would not match the wrapped text.
TEST_F(FontTest, WrappingAndMeasuringBreakAWordWiderThanTheLine)
{
    const int nWidth = Width("def") + 1;
    CGameString out;
    Font().WrapText("defghijk", nWidth, out);
    EXPECT_STREQ(out.GetString(), "def\rghi\rjk\r");
    int nWidest = 0;
    int nLines = 0;
    Font().MeasureText("defghijk", nWidth, nWidest, nLines);
    EXPECT_EQ(nLines, 3);
    // The reported widest line may be as wide as the limit but no wider.
    EXPECT_LT(nWidest, nWidth + 1);
}

// The two carriage returns in a row enclose an empty line, which counts, so "ab\r\rcd" has three
// lines. The widest line is reported one column wider than its characters and gaps add up to.
TEST_F(FontTest, MeasureTextCountsEmptyLinesAndTheWidest)
{
    int nWidest = 0;
    int nLines = 0;
    Font().MeasureText("ab\r\rcd", 200, nWidest, nLines);
    EXPECT_EQ(nLines, 3);
    EXPECT_EQ(nWidest, std::max(Width("ab"), Width("cd")) + 1);

    Font().MeasureText("ab cd", Width("ab ") + 1, nWidest, nLines);
    EXPECT_EQ(nLines, 2);
    // Measuring stops at a line feed, so "cd" belongs to the next page and is not counted.
    Font().MeasureText("ab\ncd", 200, nWidest, nLines);
    EXPECT_EQ(nLines, 1);
    // No text gives zero lines and zero width; both outputs are written, not left at the values of
    // the call before.
    Font().MeasureText(nullptr, 200, nWidest, nLines);
    EXPECT_EQ(nLines, 0);
    EXPECT_EQ(nWidest, 0);
}

// Lines that WrapText ends itself get a carriage return, the last one too, while a line feed of
// the text stays as it is. In "ab   cd" one of the three blanks stays before the break and the
// other two are dropped.
TEST_F(FontTest, WrapTextEndsEveryLineInABreak)
{
    struct Case
    {
        const char* text;
        int width;
        const char* want;
    };
    const int nNarrow = Width("ab ") + 1;
    for (const Case& c :
         {Case{"ab", 200, "ab\r"}, Case{"ab\ncd", 200, "ab\ncd\r"}, Case{"ab cd", nNarrow, "ab\rcd\r"},
          Case{"ab   cd", nNarrow, "ab \rcd\r"}, Case{"", 200, ""}, Case{"ab", 0, ""}})
    {
        // The old content must go even when nothing is written, as for an empty text or a width of
        // 0.
        CGameString out("x");
        Font().WrapText(c.text, c.width, out);
        EXPECT_STREQ(out.GetString(), c.want) << c.text;
    }
}

// Stops at the carriage return, and unlike MeasureText adds no extra column.
TEST_F(FontTest, GetTextWidthMeasuresTheFirstLine)
{
    EXPECT_EQ(Font().GetTextWidth("ab\rcdef"), Width("ab"));
    EXPECT_EQ(Font().GetTextWidth(""), 0);
}

// With the measuring flag set, DrawText needs no strips and still reports the line count, the end
// of the text it used and the line's left edge. Alignment uses the width with the trailing gap, so
// right-aligned text starts at 210 - Width("ab") and its last glyph ends one column short of the
// box.
TEST_F(FontTest, MeasuringOnlyComputesLinesAndPositions)
{
    int nEnd = -1;
    int nLineX = -1;
    EXPECT_EQ(Font().DrawText(10, 0, 210, 100, "ab", CGameFont::kAlignRight, true, &nEnd, &nLineX), 1);
    EXPECT_EQ(nEnd, 2);
    EXPECT_EQ(nLineX, 210 - Width("ab"));
    EXPECT_EQ(Font().DrawTextCentered(10, 0, 210, 100, "ab", true, &nEnd, &nLineX), 1);
    EXPECT_EQ(nLineX, 10 + (200 - Width("ab")) / 2);
    // A null text counts as one line that ends at 0, and the line position may be left out by
    // passing nullptr.
    EXPECT_EQ(Font().DrawText(10, 0, 210, 100, nullptr, 0, true, &nEnd, nullptr), 1);
    EXPECT_EQ(nEnd, 0);
}

// Only "abc" is drawn, but the result is 2, as the text left over counts as one more line. The end
// is 4, just after the line feed at index 3, so a caller can continue from there with the next
// page.
TEST_F(FontDrawTest, DrawsUpToTheLineFeedAndTellsWhereTheRestBegins)
{
    int nEnd = -1;
    EXPECT_EQ(Font().DrawText(10, 20, 300, 200, "abc\ndef", 0, false, &nEnd, nullptr), 2);
    EXPECT_EQ(nEnd, 4);
    const int wa = Font().GetCharWidth('a');
    const int wb = Font().GetCharWidth('b');
    const int wc = Font().GetCharWidth('c');
    // Gap columns are not painted, so the count takes the glyph widths alone, times 18 rows. The
    // rows run from 20 to 37, which the checks at 19 and 38 confirm.
    EXPECT_EQ(CountForeground(), (wa + wb + wc) * 18);
    EXPECT_EQ(Row(20, 9, 10 + Width("abc")),
              "." + std::string(wa, '#') + "." + std::string(wb, '#') + "." + std::string(wc, '#') + ".");
    EXPECT_EQ(Pixel(9, 20), kBackground);
    EXPECT_EQ(Pixel(10, 19), kBackground);
    EXPECT_EQ(Pixel(10, 37), 0xFFFF);
    EXPECT_EQ(Pixel(10, 38), kBackground);
}

// Every line starts 18 rows below the one before, at 0, 18 and 36. All the text fits, so the
// result is the plain number of lines and the end is the text's length, 8.
TEST_F(FontDrawTest, WrapsLinesDownTheBox)
{
    const int nWidth = Width("ab ") + 1;
    int nEnd = -1;
    EXPECT_EQ(Font().DrawText(0, 0, nWidth, 200, "ab cd ef", 0, false, &nEnd, nullptr), 3);
    EXPECT_EQ(nEnd, 8);
    for (int y : {0, 18, 36})
        EXPECT_EQ(Pixel(0, y), 0xFFFF) << y;
    EXPECT_EQ(Pixel(0, 54), kBackground);

    // Line spacing adds to every step down.
    Clear();
    // The spacing stays with the font for later calls until it is reset. With 2 added the second
    // line starts at row 20, and rows 18 and 19 stay empty.
    Font().SetLineSpacing(2);
    Font().DrawText(0, 0, nWidth, 200, "ab cd", 0, false, nullptr, nullptr);
    EXPECT_EQ(Pixel(0, 19), kBackground);
    EXPECT_EQ(Pixel(0, 20), 0xFFFF);
    Font().ResetLineSpacing();
    Clear();
    Font().DrawText(0, 0, nWidth, 200, "ab cd", 0, false, nullptr, nullptr);
    EXPECT_EQ(Pixel(0, 18), 0xFFFF);
}

// Lines that would start inside the box but end too far below it are not drawn. The end then
// points past the blank at the next word: 6 for "ef" and 3 for "cd ef", and the result is again
// one more than the lines drawn.
TEST_F(FontDrawTest, StopsBeforeALineThatWouldEndMoreThanThreePixelsBelowTheBox)
{
    const int nWidth = Width("ab ") + 1;
    int nEnd = -1;
    // The second line would end at 36: allowed for a bottom of 33, not of 32.
    EXPECT_EQ(Font().DrawText(0, 0, nWidth, 33, "ab cd ef", 0, false, &nEnd, nullptr), 3);
    EXPECT_EQ(nEnd, 6);
    EXPECT_EQ(Pixel(0, 18), 0xFFFF);
    Clear();
    EXPECT_EQ(Font().DrawText(0, 0, nWidth, 32, "ab cd ef", 0, false, &nEnd, nullptr), 2);
    EXPECT_EQ(nEnd, 3);
    EXPECT_EQ(Pixel(0, 18), kBackground);
}

// With kSingleLine the text that does not fit is dropped and not counted as another line, so the
// result stays 1. The end is 3, at the blank. The three gaps are taken off the width before it is
// multiplied by the rows.
TEST_F(FontDrawTest, SingleLineDrawsOnlyWhatFits)
{
    int nEnd = -1;
    const int nWidth = Width("abc") + 1;
    EXPECT_EQ(Font().DrawText(0, 0, nWidth, 100, "abc def", CGameFont::kSingleLine, false, &nEnd, nullptr),
              1);
    EXPECT_EQ(nEnd, 3);
    EXPECT_EQ(CountForeground(), (Width("abc") - 3) * 18);
}

// The gold and pack label's case: a number with its gold sign wider than the label and no blank in it.
// Nothing is drawn right of the box, whatever the alignment; a glyph wider than the whole box is left out.
TEST_F(FontDrawTest, AWordWiderThanItsBoxStaysInsideIt)
{
    // Leaves room on the left, so that right-aligned or centred text running out on that side
    // shows up as well.
    const int nLeft = 100;
    const int nRight = nLeft + Width("\x09") + 4; // holds the gold sign, not two digits more
    for (int nFlags : {0, int{CGameFont::kAlignRight}, int{CGameFont::kAlignCenter},
                       int{CGameFont::kSingleLine | CGameFont::kAlignRight}})
    {
        Clear();
        Font().DrawText(nLeft, 0, nRight, 200, "\x0f\x0e\x0e\x09", nFlags, false, nullptr, nullptr);
        for (int y = 0; y < 200; ++y)
        {
            EXPECT_EQ(Row(y, nRight, kSurfaceWidth).find('#'), std::string::npos) << nFlags << " row " << y;
            EXPECT_EQ(Row(y, 0, nLeft).find('#'), std::string::npos) << nFlags << " row " << y;
        }
        // Guards the checks above, which would also pass if nothing were drawn at all.
        EXPECT_GT(CountForeground(), 0) << nFlags;
    }
    Clear();
    int nEnd = -1;
    // Each 'm' still takes a line of its own, as in FitLine, but neither is painted because it
    // would reach past the right edge.
    EXPECT_EQ(Font().DrawText(nLeft, 0, nLeft + 3, 200, "mm", 0, false, &nEnd, nullptr), 2);
    EXPECT_EQ(CountForeground(), 0);
}

TEST_F(FontDrawTest, ALongLineIsDrawnInPiecesAndClippedAtTheLeft)
{
    // 999 'a's and "bc" on one line, placed so that the 'a's end 3 columns into the surface.
    const int wa = Font().GetCharWidth('a');
    const std::string text = std::string(999, 'a') + "bc";
    // The last 'a' starts at column 2 - wa, so its solid block ends at column 1, column 2 is its
    // gap and 'b' begins at column 3. The start lies far left of the surface, so nearly all of the
    // line has to be skipped without writing in front of the buffer.
    const int nLeft = 3 - 999 * (wa + 1);
    Font().DrawText(nLeft, 0, kSurfaceWidth, 100, text.c_str(), CGameFont::kSingleLine, false, nullptr,
                    nullptr);
    const int wb = Font().GetCharWidth('b');
    const int wc = Font().GetCharWidth('c');
    // The last 'a' shows its two rightmost columns, then its gap, then "bc" from column 3.
    EXPECT_EQ(Row(0, 0, 4 + wb + wc + 2), "##." + std::string(wb, '#') + "." + std::string(wc, '#') + "..");
    EXPECT_EQ(CountForeground(), (2 + wb + wc) * 18);
}

// The text begins two columns and five rows before the surface's corner, so at most 2 x 5 pixels
// of the first letter may appear. Running past the edges also reports one debug halt, which has to
// be expected here.
TEST_F(FontDrawTest, GlyphsAreClippedAtTheSurfaceEdges)
{
    Font().SetFont(2, kWhite, kBlack); // 20 rows
    const int wa = Font().GetCharWidth('a');
    Font().DrawText(kSurfaceWidth - 2, kSurfaceHeight - 5, kSurfaceWidth + 100, kSurfaceHeight + 100, "aa",
                    CGameFont::kSingleLine, false, nullptr, nullptr);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a run past the frame's edges");
    EXPECT_EQ(CountForeground(), std::min(wa, 2) * 5);
}

// The fixture's game started without a database, so its strips are missing; a second game started
// after the database is written has all three. A single strip can then be unloaded and loaded
// again by its face number.
TEST_F(FontTest, StripsLoadFromTheInterfaceDatabase)
{
    EXPECT_EQ(Font().GetFace(1)->GetStrip(), nullptr);

    ASSERT_TRUE(WriteInterfaceDatabase(SolidFontStrips(1)));
    CGame game;
    game.Init(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(game.m_pGameFont->GetFace(i)->GetStrip(), nullptr) << i;
    game.m_pGameFont->UnloadFaceStrip(2);
    EXPECT_EQ(game.m_pGameFont->GetFace(2)->GetStrip(), nullptr);
    game.m_pGameFont->LoadFaceStrip(2);
    EXPECT_NE(game.m_pGameFont->GetFace(2)->GetStrip(), nullptr);
}

// Each of the three faces gets a strip damaged in its own way: one too short for its pixels, one
// whose pixels use index 8 of a palette that ends at 7, and one whose first byte is changed. All
// must be refused when the game starts, leaving no strip instead of a partly usable one.
TEST_F(FontTest, DamagedStripsAreNotUsed)
{
    std::vector<uint8_t> shortStrip = MakeSolidFontStrip(kFontStripMedium, 1);
    shortStrip.resize(shortStrip.size() - 16); // past the record padding too
    std::vector<uint8_t> foreignColour = MakeSolidFontStrip(kFontStripTitle, 8); // palette of 8
    std::vector<uint8_t> notPal = MakeSolidFontStrip(kFontStripLarge, 1);
    notPal[0] = 1;
    ASSERT_TRUE(WriteInterfaceDatabase({PdbRecordBytes{kFontStripTitle, foreignColour},
                                        PdbRecordBytes{kFontStripMedium, shortStrip},
                                        PdbRecordBytes{kFontStripLarge, notPal}}));
    CGame game;
    game.Init(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.m_pGameFont->GetFace(i)->GetStrip(), nullptr) << i;
    // Text still measures and draws nothing.
    game.m_pSurface->Clear(kBackground);
    EXPECT_EQ(game.m_pGameFont->DrawText(0, 0, 200, 100, "ab\rcd", 0, false, nullptr, nullptr), 2);
    for (int i = 0; i < kSurfaceWidth * kSurfaceHeight; ++i)
        ASSERT_EQ(game.m_pSurface->GetBackBuffer()[i], kBackground) << i;
}

// Indices 1 to 3 stand for the three shades and follow the font's colours, while index 5 keeps its
// own palette colour, 5 * 0x0841 = 0x2945. Each index needs a new database and a new game, since
// strips are read at the start.
TEST(GameFont, StripIndicesDrawInTheShadesOrThePaletteColour)
{
    struct Case
    {
        uint8_t index;
        uint16_t want;
    };
    for (const Case& c : {Case{1, 0xFFFF}, Case{2, RgbTo565(173, 173, 173)}, Case{3, RgbTo565(85, 85, 85)},
                          Case{5, 5 * 0x0841}})
    {
        ASSERT_TRUE(WriteInterfaceDatabase(SolidFontStrips(c.index)));
        CGame game;
        game.Init(0);
        game.m_pSurface->Clear(kBackground);
        game.m_pGameFont->SetFont(1, kWhite, kBlack);
        game.m_pGameFont->DrawText(0, 0, 100, 100, "a", 0, false, nullptr, nullptr);
        EXPECT_EQ(game.m_pSurface->GetBackBuffer()[0], c.want) << int(c.index);
    }
}
