#pragma once
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/PictureWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace testing_support
{

// The width a word takes on a line: each glyph and its one pixel of space.
inline int WordWidth(const CGameFont& font, const std::string& word)
{
    int nWidth = 0;
    for (char c : word)
        nWidth += font.GetCharWidth(c) + 1;
    return nWidth;
}

// Every word of the text (between blanks and line breaks) fits a line of the width whole, so that no word
// is broken or cut; the first word that does not is named.
inline void ExpectWordsFit(const CGameFont& font, const char* pText, int nWidth, const std::string& where)
{
    std::string word;
    auto check = [&]()
    {
        if (!word.empty())
        {
            // The spacing pixel after the last glyph may lie past the line.
            EXPECT_LE(WordWidth(font, word) - 1, nWidth)
                << where << ": \"" << word << "\" in \"" << pText << "\"";
        }
        word.clear();
    };
    for (const char* p = pText; *p; ++p)
    {
        if (*p == ' ' || *p == '\r' || *p == '\n')
            check();
        else
            word += *p;
    }
    check();
}

// ---- text and frames apart ----

struct Box
{
    int x, y, w, h;
    bool Overlaps(const Box& o) const
    {
        return w > 0 && h > 0 && o.w > 0 && o.h > 0 && x < o.x + o.w && o.x < x + w && y < o.y + o.h &&
               o.y < y + h;
    }
    std::string Describe() const
    {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + " x " +
               std::to_string(h) + ")";
    }
};

// The rows of a line of the text that hold ink, from the line's top: each of its characters drawn on the
// surface (white on black, where the surface is restored afterwards) and looked at.
struct InkRows
{
    int nTop = 0;
    int nBottom = 0; // exclusive; not above the top when nothing is inked
};
inline InkRows TextInkRows(CGame& game, int nFace, const char* pText)
{
    CGameFont& font = *game.m_pGameFont;
    font.SetFont(nFace, 0xFFFFFF, 0);
    // Without a surface every row of the line counts.
    if (!game.m_pSurface)
        return {0, font.GetHeight()};
    CSurface& surface = *game.m_pSurface;
    const int nHeight = std::min<int>(font.GetHeight(), surface.m_nHeight);
    const int nWidth = surface.m_nWidth;
    uint16_t* pPixels = surface.GetBackBuffer();
    const std::vector<uint16_t> saved(pPixels, pPixels + static_cast<size_t>(nWidth) * nHeight);
    InkRows ink{nHeight, 0};
    for (const char* p = pText; *p; ++p)
    {
        if (*p == ' ' || *p == '\r' || *p == '\n' || std::string(pText, p).find(*p) != std::string::npos)
            continue;
        const char glyph[2] = {*p, 0};
        surface.FillRect(0, 0, nWidth, nHeight, 0);
        font.DrawText(0, 0, nWidth, nHeight, glyph, CGameFont::kSingleLine, false, nullptr, nullptr);
        for (int y = 0; y < nHeight; ++y)
        {
            for (int x = 0; x < nWidth; ++x)
            {
                if (pPixels[static_cast<size_t>(y) * nWidth + x] != 0)
                {
                    ink.nTop = std::min(ink.nTop, y);
                    ink.nBottom = std::max(ink.nBottom, y + 1);
                }
            }
        }
    }
    std::copy(saved.begin(), saved.end(), pPixels);
    return ink;
}

// Where the text of the face drawn from (x, y) in lines of the widest width puts its ink.
inline Box InkBox(CGame& game, int nFace, const char* pText, int x, int y, int nWidest, int nLines)
{
    const InkRows ink = TextInkRows(game, nFace, pText);
    if (ink.nBottom <= ink.nTop)
        return {x, y, 0, 0};
    const int nLineHeight = game.m_pGameFont->GetHeight() + 1;
    return {x, y + ink.nTop, nWidest, (nLines - 1) * nLineHeight + ink.nBottom - ink.nTop};
}

// The ink of a label's or a bullet item's text; none for other widgets or an empty text.
inline std::vector<Box> TextInk(CGame& game, CGameWidget& widget)
{
    CGameFont& font = *game.m_pGameFont;
    int nWidest = 0;
    int nLines = 0;
    if (auto* pLabel = dynamic_cast<CGameLabel*>(&widget))
    {
        font.SetFont(pLabel->m_nFace, 0xFFFFFF, 0);
        font.MeasureText(pLabel->m_text.GetString(), pLabel->m_nWidth, nWidest, nLines);
        if (nLines == 0 || nWidest == 0)
            return {};
        int x = pLabel->m_nTextX;
        if (!(pLabel->m_nAlign & kLabelLeft))
            x += (pLabel->m_nAlign & kLabelCentred) ? (pLabel->m_nWidth - nWidest) / 2
                                                    : pLabel->m_nWidth - nWidest;
        return {
            InkBox(game, pLabel->m_nFace, pLabel->m_text.GetString(), x, pLabel->m_nTextY, nWidest, nLines)};
    }
    if (auto* pBullet = dynamic_cast<CGameBulletItem*>(&widget))
    {
        font.SetFont(pBullet->m_nFace, 0xFFFFFF, 0);
        font.MeasureText(pBullet->m_text.GetString(), pBullet->m_nWidth - pBullet->m_nBulletWidth, nWidest,
                         nLines);
        if (nLines == 0)
            return {};
        return {InkBox(game, pBullet->m_nFace, pBullet->m_text.GetString(), pBullet->m_nX, pBullet->m_nY,
                       pBullet->m_nBulletWidth + nWidest, nLines)};
    }
    return {};
}

// The bands a frame of the pieces draws for the sides over the rectangle.
inline std::vector<Box> FrameBands(CFramePieces pieces, uint32_t nSides, const Box& r)
{
    auto width = [&](int nPiece) { return pieces.Get(nPiece) ? pieces.Get(nPiece)->GetWidth() : 0; };
    auto height = [&](int nPiece) { return pieces.Get(nPiece) ? pieces.Get(nPiece)->GetHeight() : 0; };
    std::vector<Box> bands;
    if (nSides & kFrameSideTop)
        bands.push_back({r.x, r.y, r.w, height(kFrameTopLeft)});
    if (nSides & kFrameSideBottom)
        bands.push_back({r.x, r.y + r.h - height(kFrameBottomLeft), r.w, height(kFrameBottomLeft)});
    if (nSides & kFrameSideLeft)
        bands.push_back({r.x, r.y, width(kFrameTopLeft), r.h});
    if (nSides & kFrameSideRight)
        bands.push_back({r.x + r.w - width(kFrameTopRight), r.y, width(kFrameTopRight), r.h});
    return bands;
}

// A framed list draws its frame around its rectangle, grown by 3 pixels.
inline Box ListFrameRect(const CGameListBox& list)
{
    return {list.m_nX - 3, list.m_nY - 3, list.m_nWidth + 6, list.m_nHeight + 6};
}

// The ink of the shown rows of a list.
inline std::vector<Box> ListRowInk(CGame& game, CGameListBox& list)
{
    CGameFont& font = *game.m_pGameFont;
    font.SetFont(list.m_nFace, 0xFFFFFF, 0);
    const int v = (list.m_nRowHeight - font.GetHeight()) / 2;
    const int nTextWidth = list.m_bRightColumn ? list.m_nWidth - list.m_nRightColumnWidth : list.m_nWidth;
    std::vector<Box> rows;
    for (int r = std::max(0, list.m_nFirstShown);
         r < list.m_items.GetCount() && r < list.m_nFirstShown + list.m_nRowsPerPage; ++r)
    {
        const int nTop = list.m_nY + (r - list.m_nFirstShown) * list.m_nRowHeight;
        const int nWidth =
            std::min(font.GetTextWidth(list.m_items.GetAt(r)->m_Text.GetString()), nTextWidth - 2);
        if (nWidth > 0)
            rows.push_back(InkBox(game, list.m_nFace, list.m_items.GetAt(r)->m_Text.GetString(),
                                  list.m_nX + 1, nTop + v + 1, nWidth, 1));
    }
    return rows;
}

// Text and frames stay apart: no label or bullet item runs into a frame's sides or lies behind a framed
// list, and no row of a framed list lies on the list's own frame.
inline void ExpectTextsClearOfFrames(CGame& game, CGameForm& form, const std::string& where)
{
    struct Band
    {
        CGameWidget* pOwner;
        Box box;
        std::string what;
    };
    std::vector<Band> bands;
    for (int i = 0; i < form.m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = form.m_controls.GetAt(i);
        if (!pWidget->IsVisible())
            continue;
        const Box r{pWidget->m_nX, pWidget->m_nY, pWidget->m_nWidth, pWidget->m_nHeight};
        if (auto* pFrame = dynamic_cast<CGameFrame*>(pWidget))
        {
            for (const Box& band : FrameBands(pFrame->m_Pieces, pFrame->m_nSides, r))
                bands.push_back({pWidget, band, "the side of the frame at " + r.Describe()});
        }
        else if (auto* pList = dynamic_cast<CGameListBox*>(pWidget); pList && pList->m_bFrame)
        {
            const Box outer = ListFrameRect(*pList);
            bands.push_back({pWidget, outer, "the list at " + r.Describe()});
            const CFramePieces pieces{&game.m_apUiPictures[kListFrameSlot]};
            for (const Box& row : ListRowInk(game, *pList))
            {
                for (const Box& band : FrameBands(pieces, kFrameSidesAll, outer))
                {
                    EXPECT_FALSE(row.Overlaps(band)) << where << ": a row of the list at " << r.Describe()
                                                     << " lies on its frame " << band.Describe();
                }
            }
        }
    }
    for (int i = 0; i < form.m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = form.m_controls.GetAt(i);
        if (!pWidget->IsVisible())
            continue;
        for (const Box& ink : TextInk(game, *pWidget))
        {
            for (const Band& band : bands)
            {
                if (band.pOwner == pWidget)
                    continue;
                EXPECT_FALSE(ink.Overlaps(band.box))
                    << where << ": the text at " << ink.Describe() << " of the widget at (" << pWidget->m_nX
                    << ", " << pWidget->m_nY << ") runs into " << band.what << ", " << band.box.Describe();
            }
        }
    }
}

// Every label, caption-and-value line and bullet item of the form (and of the forms open over it) shows its
// whole text inside its box: no word wider than its line, and no more lines than the box has room for; and
// the texts stay clear of the frames and lists.
inline void ExpectFormTextsFit(CGame& game, CGameForm& form, const std::string& where)
{
    CGameFont& font = *game.m_pGameFont;
    for (int i = 0; i < form.m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = form.m_controls.GetAt(i);
        if (!pWidget->IsVisible())
            continue;
        const std::string place = where + " widget at (" + std::to_string(pWidget->m_nX) + ", " +
                                  std::to_string(pWidget->m_nY) + ")";
        if (auto* pLabel = dynamic_cast<CGameLabel*>(pWidget))
        {
            font.SetFont(pLabel->m_nFace, 0xFFFFFF, 0);
            const char* pText = pLabel->m_text.GetString();
            ExpectWordsFit(font, pText, pLabel->m_nWidth, place);
            int nWidest = 0;
            int nLines = 0;
            font.MeasureText(pText, pLabel->m_nWidth, nWidest, nLines);
            // Lines go down by the face's height; a line may end up to 3 pixels below the box.
            const int nRoom = pLabel->m_nY + pLabel->m_nHeight + 3 - pLabel->m_nTextY;
            EXPECT_LE(nLines, std::max(1, nRoom / font.GetHeight())) << place << ": \"" << pText << "\"";
            EXPECT_TRUE(font.FitsBox(pLabel->m_nTextX, pLabel->m_nTextY, pLabel->m_nTextX + pLabel->m_nWidth,
                                     pLabel->m_nY + pLabel->m_nHeight, pText))
                << place << ": \"" << pText << "\" runs past its box";
        }
        else if (auto* pLine = dynamic_cast<CGameValueLine*>(pWidget))
        {
            font.SetFont(pLine->m_nFace, 0xFFFFFF, 0);
            ExpectWordsFit(font, pLine->m_caption.GetString(), pLine->m_nWidth, place);
            int nCaptionWidth = 0;
            int nLines = 0;
            font.MeasureText(pLine->m_caption.GetString(), pLine->m_nWidth, nCaptionWidth, nLines);
            EXPECT_LE(nLines, 1) << place;
            ExpectWordsFit(font, pLine->m_value.GetString(),
                           pLine->m_nWidth - nCaptionWidth - CGameValueLine::kGap, place);
        }
        else if (auto* pBullet = dynamic_cast<CGameBulletItem*>(pWidget))
        {
            font.SetFont(pBullet->m_nFace, 0xFFFFFF, 0);
            ExpectWordsFit(font, pBullet->m_text.GetString(), pBullet->m_nWidth - pBullet->m_nBulletWidth,
                           place);
        }
    }
    ExpectTextsClearOfFrames(game, form, where);
    if (form.m_pModal)
        ExpectFormTextsFit(game, *form.m_pModal, where + " > modal");
}

// ---- readable ----

// Text reads on its ground when their lightnesses are at least this far apart.
constexpr double kReadableContrast = 2.5;

// The relative lightness of a colour, 0 black to 1 white.
inline double Lightness(int nRed, int nGreen, int nBlue)
{
    auto linear = [](int c)
    {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(nRed) + 0.7152 * linear(nGreen) + 0.0722 * linear(nBlue);
}
inline double Lightness565(uint16_t n)
{
    return Lightness((n >> 11) * 255 / 31, ((n >> 5) & 0x3F) * 255 / 63, (n & 0x1F) * 255 / 31);
}
inline double LightnessPacked(uint32_t n)
{
    return Lightness(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
}
// How far apart two lightnesses are: 1 alike, 21 black on white.
inline double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour most of the surface's pixels in the box have.
inline uint16_t MostCommonColour(CSurface& surface, const Box& box)
{
    std::map<uint16_t, int> counts;
    for (int y = std::max(0, box.y); y < std::min<int>(box.y + box.h, surface.m_nHeight); ++y)
        for (int x = std::max(0, box.x); x < std::min<int>(box.x + box.w, surface.m_nWidth); ++x)
            ++counts[surface.GetBackBuffer()[static_cast<size_t>(y) * surface.m_nWidth + x]];
    uint16_t nColour = 0;
    int nMost = 0;
    for (const auto& [nKey, nCount] : counts)
    {
        if (nCount > nMost)
        {
            nMost = nCount;
            nColour = nKey;
        }
    }
    return nColour;
}

// A text colour stands clearly apart from the ground the box mostly shows.
inline void ExpectReadableOn(CGame& game, uint32_t nTextColour, const Box& ground, const std::string& where)
{
    const uint16_t nGround = MostCommonColour(*game.m_pSurface, ground);
    EXPECT_GE(Contrast(LightnessPacked(nTextColour), Lightness565(nGround)), kReadableContrast)
        << where << ": text colour " << std::hex << nTextColour << " on " << nGround;
}

// How many pixels the text of the face inks, drawn white on black (on the surface, restored afterwards).
inline int InkPixelCount(CGame& game, int nFace, const char* pText)
{
    CGameFont& font = *game.m_pGameFont;
    font.SetFont(nFace, 0xFFFFFF, 0);
    CSurface& surface = *game.m_pSurface;
    const int nHeight = std::min<int>(font.GetHeight(), surface.m_nHeight);
    uint16_t* pPixels = surface.GetBackBuffer();
    const size_t nSize = static_cast<size_t>(surface.m_nWidth) * nHeight;
    const std::vector<uint16_t> saved(pPixels, pPixels + nSize);
    surface.FillRect(0, 0, surface.m_nWidth, nHeight, 0);
    font.DrawText(0, 0, surface.m_nWidth, nHeight, pText, CGameFont::kSingleLine, false, nullptr, nullptr);
    const int nInk =
        static_cast<int>(std::count_if(pPixels, pPixels + nSize, [](uint16_t n) { return n != 0; }));
    std::copy(saved.begin(), saved.end(), pPixels);
    return nInk;
}

// The count of every stacked cell shown reads on the picture under it: drawn again without its count and
// compared, the cell shows at least half of the count's ink clearly apart from the picture.
inline void ExpectGridCountsReadable(CGame& game, CGameItemGrid& grid, const std::string& where)
{
    CSurface& surface = *game.m_pSurface;
    uint16_t* pPixels = surface.GetBackBuffer();
    const std::vector<uint16_t> saved(pPixels,
                                      pPixels + static_cast<size_t>(surface.m_nWidth) * surface.m_nHeight);
    for (int nOnPage = 0; nOnPage < grid.CellsPerPage(); ++nOnPage)
    {
        const int nIndex = grid.m_nFirstShown + nOnPage;
        if (nIndex >= grid.m_cells.GetCount())
            break;
        CGameGridCell* pCell = grid.m_cells.GetAt(nIndex);
        if (pCell->m_nCount <= 1 || !pCell->m_pPicture)
            continue;
        const int nColumn = nOnPage % grid.m_nColumns;
        const int nRow = nOnPage / grid.m_nColumns;
        auto cellPixels = [&]
        {
            std::vector<uint16_t> pixels;
            const int cx = grid.m_nCellOriginX + nColumn * (grid.m_nCellWidth + grid.m_nFrameWidth);
            const int cy = grid.m_nCellOriginY + nRow * (grid.m_nCellHeight + grid.m_nFrameHeight);
            for (int y = cy; y < cy + grid.m_nCellHeight && y < surface.m_nHeight; ++y)
                for (int x = cx; x < cx + grid.m_nCellWidth && x < surface.m_nWidth; ++x)
                    pixels.push_back(surface.GetBackBuffer()[static_cast<size_t>(y) * surface.m_nWidth + x]);
            return pixels;
        };
        grid.DrawCell(nColumn, nRow);
        const std::vector<uint16_t> counted = cellPixels();
        const uint16_t nCount = pCell->m_nCount;
        pCell->m_nCount = 1;
        grid.DrawCell(nColumn, nRow);
        const std::vector<uint16_t> bare = cellPixels();
        pCell->m_nCount = nCount;
        grid.DrawCell(nColumn, nRow);
        int nClear = 0;
        for (size_t i = 0; i < counted.size(); ++i)
            nClear += Contrast(Lightness565(counted[i]), Lightness565(bare[i])) >= kReadableContrast;
        CGameString text;
        text.Format("%u", static_cast<unsigned>(nCount));
        FormatNumberGlyphsAlt(text);
        const int nInk = InkPixelCount(game, grid.m_nFace, text.GetString());
        EXPECT_GE(2 * nClear, nInk) << where << ": the count " << nCount << " of cell " << nIndex
                                    << " hardly shows on its picture (" << nClear << " of " << nInk
                                    << " pixels clear)";
    }
    std::copy(saved.begin(), saved.end(), pPixels);
}

} // namespace testing_support
