/*
 * Tests the helpers that build frames and bars out of separate pieces, find the game's standard
 * piece sets, shorten amounts and turn number text into glyph codes. In the drawing tests each
 * piece has a colour tied to a letter; a helper paints on a real surface, and Map turns the pixels
 * back into letters, so the expected result can be read as a small text picture. The remaining
 * tests compare pointers or strings and need no started game.
 */
#include "engine/ui/FrameHelpers.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "tests/support/CataloguePictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAreArray;

namespace
{

// Each piece is one colour, shown in the maps by its letter: frame pieces a..i in run order
// (a top-left corner, b left, c bottom-left, d top, e centre, f bottom, g top-right, h right,
// i bottom-right), bar pieces l, m, r. The frame is 3 wide at the left, 4 at the right, 2 high at the top
// and 3 at the bottom.
struct PieceShape
{
    char cName;
    uint16_t nWidth;
    uint16_t nHeight;
};
// Edges are one pixel thick along their tiling direction, so they fill any length exactly. Left
// and right, and top and bottom, differ in size, so mixing up two sides changes the picture.
constexpr PieceShape kFrameShapes[kFramePieceCount] = {{'a', 3, 2}, {'b', 3, 1}, {'c', 3, 3},
                                                       {'d', 1, 2}, {'e', 1, 1}, {'f', 1, 3},
                                                       {'g', 4, 2}, {'h', 4, 1}, {'i', 4, 3}};
constexpr PieceShape kBarShapes[kBarPieceCount] = {{'l', 2, 3}, {'m', 1, 3}, {'r', 3, 3}};
// No letter has this colour, so ordinary pieces look the same with keyed and opaque drawing.
constexpr uint16_t kKeyColour = 0xFFFF;
constexpr uint16_t kBackground = 0x0001;

uint16_t ColourOf(char cName)
{
    // Gives 'a' 0x0800 and 'z' 0xD000, which still fits 16 bits. None of them equals the
    // background, the key colour or the red fill used below, 0xF800.
    return static_cast<uint16_t>(0x0800 * (cName - 'a' + 1));
}

class FrameHelpers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must run before the pieces are added, since AddPiece puts them into this game's
        // catalogue.
        m_game.Init(0);
        for (const PieceShape& shape : kFrameShapes)
            m_frame.push_back(AddPiece(shape));
        for (const PieceShape& shape : kBarShapes)
            m_bar.push_back(AddPiece(shape));
        m_game.m_pSurface->Clear(kBackground);
    }

    // Colour 0 means the letter's own colour. The new piece is returned but not added to m_frame
    // or m_bar.
    CPicture* AddPiece(const PieceShape& shape, uint16_t nColour = 0)
    {
        const std::string id(1, shape.cName);
        return testing_support::AddCataloguePicture(m_game, ("piece_" + id).c_str(), shape.nWidth,
                                                    shape.nHeight, nColour ? nColour : ColourOf(shape.cName));
    }
    // Points into the vector's storage, so the vector must not grow while the set is in use.
    CFramePieces Frame() const { return CFramePieces{m_frame.data()}; }
    CBarPieces Bar() const { return CBarPieces{m_bar.data()}; }

    // The surface from (x, y) as rows of letters: '.' untouched, '#' the fill colour, '?' anything else.
    std::vector<std::string> Map(int x, int y, int w, int h, uint16_t nFill = 0) const
    {
        std::vector<std::string> rows;
        const uint16_t* pPixels = m_game.m_pSurface->GetBackBuffer();
        for (int row = y; row < y + h; ++row)
        {
            std::string line;
            for (int col = x; col < x + w; ++col)
            {
                // Reads without a range check, so the mapped area has to lie on the surface.
                const uint16_t n = pPixels[row * kSurfaceWidth + col];
                char c = '?';
                // Background is tested first, then the fill, then the letters. An nFill of 0
                // switches the fill test off, so colour 0 cannot be looked for as a fill.
                if (n == kBackground)
                    c = '.';
                else if (nFill && n == nFill)
                    c = '#';
                else
                    for (char name = 'a'; name <= 'z'; ++name)
                        if (n == ColourOf(name))
                            c = name;
                line += c;
            }
            rows.push_back(line);
        }
        return rows;
    }

    CGame m_game;
    std::vector<CPicture*> m_frame;
    std::vector<CPicture*> m_bar;
};

} // namespace

TEST_F(FrameHelpers, DrawFrameTilesEdgesAndCentreBetweenWholeCorners)
{
    // The middle is what the corners leave: 10 - 3 - 4 = 3 columns and 8 - 2 - 3 = 3 rows. The map
    // begins one pixel outside, so its dots also prove that nothing spills over.
    DrawFrame(m_game.m_pSurface, Frame(), 0, 10, 20, 10, 8);
    EXPECT_THAT(Map(9, 19, 12, 10), ElementsAreArray({
                                        "............",
                                        ".aaadddgggg.",
                                        ".aaadddgggg.",
                                        ".bbbeeehhhh.",
                                        ".bbbeeehhhh.",
                                        ".bbbeeehhhh.",
                                        ".cccfffiiii.",
                                        ".cccfffiiii.",
                                        ".cccfffiiii.",
                                        "............",
                                    }));
}

TEST_F(FrameHelpers, AFrameJustAsWideAsItsCornersHasNoMiddleColumn)
{
    // 7 - 3 - 4 leaves no middle column and 6 - 2 - 3 leaves one row, so d, e and f must vanish.
    // The 1 asks for keyed drawing, which changes nothing for these colours.
    DrawFrame(m_game.m_pSurface, Frame(), 1, 10, 20, 7, 6);
    EXPECT_THAT(Map(9, 19, 9, 8), ElementsAreArray({
                                      ".........",
                                      ".aaagggg.",
                                      ".aaagggg.",
                                      ".bbbhhhh.",
                                      ".ccciiii.",
                                      ".ccciiii.",
                                      ".ccciiii.",
                                      ".........",
                                  }));
}

TEST_F(FrameHelpers, DrawFrameSidesDrawsTheCornersOfTheChosenSidesAndFillsInsteadOfTheCentre)
{
    const uint32_t kFill = 0x0000FF; // red in the low byte
    const uint16_t kFill565 = RgbTo565(255, 0, 0);
    struct Case
    {
        const char* name;
        uint32_t nSides;
        std::vector<std::string> want;
    };
    // A corner appears when either of its two sides is chosen: top and left bring a, c and g, but
    // not i. The fill is confined to the inner 3 x 3 pixels, whichever sides are drawn, and piece
    // e is not used at all.
    for (const Case& c : {
             Case{"fill only",
                  kFrameSideFill,
                  {"..........", "..........", "...###....", "...###....", "...###....", "..........",
                   "..........", ".........."}},
             Case{"top and left",
                  kFrameSideTop | kFrameSideLeft,
                  {"aaadddgggg", "aaadddgggg", "bbb.......", "bbb.......", "bbb.......", "ccc.......",
                   "ccc.......", "ccc......."}},
             Case{"bottom and right with fill",
                  kFrameSideBottom | kFrameSideRight | kFrameSideFill,
                  {"......gggg", "......gggg", "...###hhhh", "...###hhhh", "...###hhhh", "cccfffiiii",
                   "cccfffiiii", "cccfffiiii"}},
             Case{"all sides",
                  kFrameSidesAll,
                  {"aaadddgggg", "aaadddgggg", "bbb...hhhh", "bbb...hhhh", "bbb...hhhh", "cccfffiiii",
                   "cccfffiiii", "cccfffiiii"}},
             Case{"no side", 0, std::vector<std::string>(8, "..........")},
         })
    {
        // Cases draw at the same place, so sides left from the previous one would spoil the map.
        m_game.m_pSurface->Clear(kBackground);
        DrawFrameSides(m_game.m_pSurface, Frame(), 0, 10, 20, 10, 8, c.nSides, kFill);
        EXPECT_THAT(Map(10, 20, 10, 8, kFill565), ElementsAreArray(c.want)) << c.name;
    }
}

TEST_F(FrameHelpers, DrawBarTilesTheMiddleBetweenItsCaps)
{
    // The caps take 2 and 3 of the 9 columns, so the middle piece is repeated 4 times.
    DrawBar(m_game.m_pSurface, Bar(), 0, 10, 20, 9, 3);
    EXPECT_THAT(Map(9, 19, 11, 5), ElementsAreArray({
                                       "...........",
                                       ".llmmmmrrr.",
                                       ".llmmmmrrr.",
                                       ".llmmmmrrr.",
                                       "...........",
                                   }));
}

TEST_F(FrameHelpers, KeyedDrawingSkipsKeyColouredPixelsAndOpaqueDrawingCopiesThem)
{
    // The middle piece consists entirely of the key colour, so keyed drawing should leave a gap
    // exactly where it goes.
    CPicture* pKeyed = AddPiece({'k', 1, 3}, kKeyColour);
    CPicture* pieces[kBarPieceCount] = {m_bar[0], pKeyed, m_bar[2]};

    // The middle is 7 - 2 - 3 = 2 columns wide, x 12 and 13, and keeps the background there.
    DrawBar(m_game.m_pSurface, CBarPieces{pieces}, 1, 10, 20, 7, 3);
    EXPECT_EQ(Map(10, 20, 7, 1)[0], "ll..rrr");
    // Drawn over the same place without keying: x = 12 now holds the key colour itself.
    DrawBar(m_game.m_pSurface, CBarPieces{pieces}, 0, 10, 20, 7, 3);
    EXPECT_EQ(m_game.m_pSurface->GetBackBuffer()[20 * kSurfaceWidth + 12], kKeyColour);
}

TEST_F(FrameHelpers, MissingPiecesAndSurfaceDrawNothingAndNegativeInnerSizesDrawOnlyCorners)
{
    // Only the top-left and bottom-right corners exist. The map below is 4 columns and 3 rows
    // larger than the frame, to catch the corner that lands outside it.
    CPicture* sparse[kFramePieceCount] = {m_frame[0], nullptr, nullptr, nullptr,   nullptr,
                                          nullptr,    nullptr, nullptr, m_frame[8]};
    DrawFrame(m_game.m_pSurface, CFramePieces{sparse}, 0, 10, 20, 10, 8);
    EXPECT_THAT(Map(10, 20, 14, 11),
                ElementsAreArray({"aaa...........", "aaa...........", "..............", "..............",
                                  "..............", "..............", "..............", "..............",
                                  "..........iiii", "..........iiii", "..........iiii"}))
        << "missing pieces count as size 0: the bottom-right corner goes to (x + w, y + h)";

    m_game.m_pSurface->Clear(kBackground);
    // Empty piece sets and a null surface must do nothing; the next map is taken from the surface
    // they share.
    DrawFrame(m_game.m_pSurface, CFramePieces{}, 0, 10, 20, 10, 8);
    DrawBar(m_game.m_pSurface, CBarPieces{}, 1, 10, 20, 10, 8);
    DrawFrameSides(nullptr, Frame(), 0, 10, 20, 10, 8, kFrameSidesAll | kFrameSideFill, 0xFF);
    // The inner size is 2 - 7 = -5 by 2 - 5 = -3. Piece i lands at (8, 19) and is painted last, so
    // of the other corners just one column of c, at x = 12, stays visible.
    DrawFrame(m_game.m_pSurface, Frame(), 0, 10, 20, 2, 2);
    EXPECT_THAT(Map(8, 19, 7, 4), ElementsAreArray({"iiiic..", "iiiic..", "iiiic..", "......."}))
        << "a negative inner size leaves the corners overlapping and no edges or centre";
    // No result is compared for these two calls: positions and sizes at the limits of int merely
    // have to return without failing.
    DrawFrame(m_game.m_pSurface, Frame(), 0, INT_MAX - 1, INT_MIN + 1, INT_MAX, INT_MAX);
    DrawBar(m_game.m_pSurface, Bar(), 0, INT_MIN, INT_MAX, INT_MIN, INT_MIN);
}

TEST(FrameHelpersStandardSets, AreTheGamesInterfacePictureSlots)
{
    // Only slot addresses are compared, so the game need not be initialised.
    CGame game;
    EXPECT_EQ(DialogFramePieces(&game).m_ppSlots, game.m_apUiPictures);
    // The slots lie in sequence: nine frame pieces from 0, three normal bar pieces from 9 and
    // three pressed ones from 12.
    EXPECT_EQ(ButtonBarPieces(&game, false).m_ppSlots, game.m_apUiPictures + 9);
    EXPECT_EQ(ButtonBarPieces(&game, true).m_ppSlots, game.m_apUiPictures + 12);
    // Without a game the set is empty, and the drawing helpers accept such a set.
    EXPECT_EQ(ButtonBarPieces(nullptr, true).m_ppSlots, nullptr);
}

TEST(FrameHelpersFormatAmount, ShortensByThousandsMillionsAndBillions)
{
    struct Case
    {
        uint32_t nValue;
        const char* want;
    };
    CGame game;
    // Amounts below 10000 stay in full. Above that the rest is cut off, not rounded: 999999
    // becomes 999K and 1234567 becomes 1M. The last value is the largest a uint32_t can hold.
    for (const Case& c :
         {Case{0, "0"}, Case{9999, "9999"}, Case{10000, "10K"}, Case{999999, "999K"}, Case{1000000, "1M"},
          Case{1234567, "1M"}, Case{999999999, "999M"}, Case{1000000000, "1B"}, Case{4294967295u, "4B"}})
    {
        CGameString text;
        game.FormatAmount(c.nValue, text);
        EXPECT_STREQ(text.GetString(), c.want) << c.nValue;
    }
}

TEST(FrameHelpersNumberGlyphs, ConvertDigitsSignsAndUnitsInBothSets)
{
    struct Case
    {
        const char* text;
        std::vector<int> first;
        std::vector<int> second;
    };
    // Digits become 14 plus the digit in the first set and 160 plus the digit in the second, so 5
    // gives 19 or 165. A sign is converted only right before a digit, and K, M or B only right
    // after one. The percent sign is also converted after a closing bracket, whatever stands
    // before that. Everything else stays as it is.
    for (const Case& c : {
             Case{"-5", {28, 19}, {134, 165}},
             Case{"+0", {29, 14}, {135, 160}},
             Case{"5-", {19, '-'}, {165, '-'}},
             Case{"12K", {15, 16, 24}, {161, 162, 130}},
             Case{"9M 3B", {23, 25, ' ', 17, 26}, {169, 131, ' ', 163, 132}},
             Case{"K12", {'K', 15, 16}, {'K', 161, 162}},
             Case{"(12)%", {'(', 15, 16, ')', 27}, {'(', 161, 162, ')', 133}},
             Case{"a)%", {'a', ')', 27}, {'a', ')', 133}},
             Case{"5 K", {19, ' ', 'K'}, {165, ' ', 'K'}},
             Case{"1-2", {15, 28, 16}, {161, 134, 162}},
             Case{"- 5+", {'-', ' ', 19, '+'}, {'-', ' ', 165, '+'}},
             Case{"1-K", {15, '-', 'K'}, {161, '-', 'K'}},
             Case{"", {}, {}},
         })
    {
        for (bool bSecond : {false, true})
        {
            // Conversion changes the string in place, so each set starts from a new copy of the
            // text.
            CGameString text(c.text);
            if (bSecond)
                FormatNumberGlyphsAlt(text);
            else
                FormatNumberGlyphs(text);
            std::vector<int> got;
            // The cast keeps codes such as 165 positive where char is signed; without it they
            // would compare as negative numbers.
            for (const char* p = text.GetString(); *p; ++p)
                got.push_back(static_cast<uint8_t>(*p));
            EXPECT_EQ(got, bSecond ? c.second : c.first) << '"' << c.text << "\" set " << (bSecond ? 2 : 1);
        }
    }
}
