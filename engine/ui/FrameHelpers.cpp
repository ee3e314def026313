/*
 * Builds frames and bars of varying size from small pictures, and rewrites numbers in texts to
 * glyph codes. The pieces functions look up a set of pictures in the game; the draw functions work
 * out where corners, edges and centre go and hand them to a painter, which clips before it calls
 * the surface. Corners and bar ends are drawn once, edges and middles are tiled, and a missing
 * piece is skipped. The glyph functions stand apart from the drawing and change the text in place.
 */
#include "engine/ui/FrameHelpers.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"

#include <algorithm>
#include <climits>

namespace
{
// Record numbers for FindInterfaceSlots; a small screen uses the second for the outer dialog frame
// too.
constexpr int kDialogFrameRecord = 3090;
constexpr int kInnerFrameRecord = 3190;

// Geometry is worked out in 64 bits; what reaches the surface is first cut down to the surface (tiles
// keeping their phase), so that no coordinate handed on is large enough to overflow.
int Narrow(int64_t n)
{
    return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

// Cuts the span [n, n + nLength) to end by nLimit and, in whole steps of nStep, to start after -nStep.
// False when nothing of it is left.
bool ClipSpan(int64_t& n, int64_t& nLength, int64_t nLimit, int64_t nStep)
{
    if (n < 0)
    {
        // Skips whole steps only, so a tiled pattern does not shift: from -25 with step 10 it
        // skips 20 and starts at -5, and a length of 100 becomes 80. The step must be above 0, as
        // it divides.
        const int64_t nSkip = (-n / nStep) * nStep;
        n += nSkip;
        nLength -= nSkip;
    }
    // A span that starts at or past the limit gets a length of 0 or less here and is refused, as
    // is one that came in empty or negative.
    nLength = std::min(nLength, nLimit - n);
    return nLength > 0;
}

// A missing piece measures 0, so its neighbours close up and the layout needs no special case.
int PieceWidth(const CPicture* pPicture)
{
    return pPicture ? pPicture->GetWidth() : 0;
}

int PieceHeight(const CPicture* pPicture)
{
    return pPicture ? pPicture->GetHeight() : 0;
}

// Draws the pieces of one frame or bar, keyed or opaque.
class CPiecePainter
{
public:
    CPiecePainter(CSurface* pSurface, int bKeyed) : m_pSurface(pSurface), m_bKeyed(bKeyed != 0) {}

    void Whole(const CPicture* pPicture, int64_t x, int64_t y) const
    {
        // Drops only what lies wholly outside: a picture 10 wide is gone at x -10, but at -9 it
        // still has one column to show and is passed on.
        if (!pPicture || x >= m_pSurface->m_nWidth || y >= m_pSurface->m_nHeight ||
            x <= -pPicture->GetWidth() || y <= -pPicture->GetHeight())
            return;
        if (m_bKeyed)
            m_pSurface->DrawPictureKeyed(pPicture, Narrow(x), Narrow(y));
        else
            m_pSurface->DrawPicture(pPicture, Narrow(x), Narrow(y));
    }
    void Tiled(const CPicture* pPicture, int64_t x, int64_t y, int64_t w, int64_t h) const
    {
        // The size tests come first because ClipSpan divides by the tile size. ClipSpan also
        // changes the local x, y, w and h, so the calls below get the cut area.
        if (!pPicture || pPicture->GetWidth() <= 0 || pPicture->GetHeight() <= 0 ||
            !ClipSpan(x, w, m_pSurface->m_nWidth, pPicture->GetWidth()) ||
            !ClipSpan(y, h, m_pSurface->m_nHeight, pPicture->GetHeight()))
            return;
        if (m_bKeyed)
            m_pSurface->DrawPictureTiledKeyed(Narrow(x), Narrow(y), Narrow(w), Narrow(h), pPicture);
        else
            m_pSurface->DrawPictureTiled(Narrow(x), Narrow(y), Narrow(w), Narrow(h), pPicture);
    }
    void Fill(int64_t x, int64_t y, int64_t w, int64_t h, uint16_t nColour) const
    {
        // A plain colour has no pattern to keep, so a step of 1 cuts exactly at 0.
        if (ClipSpan(x, w, m_pSurface->m_nWidth, 1) && ClipSpan(y, h, m_pSurface->m_nHeight, 1))
            m_pSurface->FillRect(Narrow(x), Narrow(y), Narrow(w), Narrow(h), nColour);
    }

private:
    CSurface* m_pSurface;
    bool m_bKeyed;
};

// Where the pieces of a frame go.
struct CFrameGeometry
{
    // Margins come from three corners: left and top from the top-left piece, right from the
    // top-right, bottom from the bottom-left. With x 10, w 100 and corners 8 wide, the inside
    // starts at 18 and is 84 wide, and the right column starts at 102. When w is less than both
    // corners together, the inner width turns negative, tiling draws nothing and the corners
    // overlap.
    CFrameGeometry(CFramePieces pieces, int x, int y, int w, int h)
        : m_nX(x), m_nY(y), m_nLeft(PieceWidth(pieces.Get(kFrameTopLeft))),
          m_nRight(PieceWidth(pieces.Get(kFrameTopRight))), m_nTop(PieceHeight(pieces.Get(kFrameTopLeft))),
          m_nBottom(PieceHeight(pieces.Get(kFrameBottomLeft)))
    {
        m_nInnerX = m_nX + m_nLeft;
        m_nInnerWidth = int64_t{w} - m_nLeft - m_nRight;
        m_nRightX = m_nInnerX + m_nInnerWidth;
        m_nInnerY = m_nY + m_nTop;
        m_nInnerHeight = int64_t{h} - m_nTop - m_nBottom;
        m_nBottomY = m_nInnerY + m_nInnerHeight;
    }

    int64_t m_nX, m_nY;
    int64_t m_nLeft, m_nRight, m_nTop, m_nBottom;
    int64_t m_nInnerX = 0, m_nInnerWidth = 0, m_nRightX = 0;
    int64_t m_nInnerY = 0, m_nInnerHeight = 0, m_nBottomY = 0;
};

void DrawTopRow(const CPiecePainter& paint, CFramePieces pieces, const CFrameGeometry& g)
{
    paint.Whole(pieces.Get(kFrameTopLeft), g.m_nX, g.m_nY);
    paint.Tiled(pieces.Get(kFrameTop), g.m_nInnerX, g.m_nY, g.m_nInnerWidth, g.m_nTop);
    paint.Whole(pieces.Get(kFrameTopRight), g.m_nRightX, g.m_nY);
}

void DrawBottomRow(const CPiecePainter& paint, CFramePieces pieces, const CFrameGeometry& g)
{
    paint.Whole(pieces.Get(kFrameBottomLeft), g.m_nX, g.m_nBottomY);
    paint.Tiled(pieces.Get(kFrameBottom), g.m_nInnerX, g.m_nBottomY, g.m_nInnerWidth, g.m_nBottom);
    paint.Whole(pieces.Get(kFrameBottomRight), g.m_nRightX, g.m_nBottomY);
}

// The first set: digits 14..23, K M B % 24..27, minus 28, plus 29; the second: digits 160..169,
// K M B % 130..133, minus 134, plus 135.
struct CGlyphSet
{
    // Makes '0' land on the set's first digit: '7' is 55, which gives 55 - 34 = 21 in the first
    // set and 55 + 112 = 167 in the second.
    int nDigitOffset; // added to the digit character
    uint8_t aUnits[4];
    uint8_t nMinus;
    uint8_t nPlus;
};
constexpr CGlyphSet kFirstGlyphSet{14 - '0', {24, 25, 26, 27}, 28, 29};
constexpr CGlyphSet kSecondGlyphSet{160 - '0', {130, 131, 132, 133}, 134, 135};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Replaces byte for byte in one pass, so the length stays. With the first set "+25%" becomes 29,
// 16, 19, 27. A sign with no digit after it, or a unit with no number before it, stays as text.
void ApplyGlyphSet(CGameString& text, const CGlyphSet& set)
{
    char* p = text.GetBuffer();
    if (!p)
        return;
    // True when the previous character was a digit or a closing bracket, the only places where a
    // unit counts.
    bool bAfterNumber = false;
    for (; *p; ++p)
    {
        char c = *p;
        if (IsDigit(c))
        {
            *p = static_cast<char>(static_cast<uint8_t>(c + set.nDigitOffset));
            bAfterNumber = true;
            continue;
        }
        // The next character is still unconverted, or the terminator.
        if (IsDigit(p[1]) && (c == '+' || c == '-'))
            c = static_cast<char>(c == '+' ? set.nPlus : set.nMinus);
        if (bAfterNumber)
        {
            static constexpr char kUnits[] = {'K', 'M', 'B', '%'};
            for (int i = 0; i < 4; ++i)
                if (c == kUnits[i])
                    c = static_cast<char>(set.aUnits[i]);
        }
        *p = c;
        // A unit ends the number: in "5KM" only the K is converted. The bracket carries it on, so
        // the K in "(5)K" is converted too.
        bAfterNumber = c == ')';
    }
}

} // namespace

CFramePieces DialogFramePieces(const CGame* pGame)
{
    return CFramePieces{pGame ? pGame->m_apUiPictures + kUiSlotDialogFrame : nullptr};
}

CFramePieces DialogOuterFramePieces(const CGame* pGame)
{
    if (!pGame)
        return CFramePieces{};
    return CFramePieces{pGame->FindInterfaceSlots(
        IsSmallScreenDeviceKind(pGame->m_nDeviceKind) ? kInnerFrameRecord : kDialogFrameRecord)};
}

CFramePieces InnerFramePieces(const CGame* pGame)
{
    return CFramePieces{pGame ? pGame->FindInterfaceSlots(kInnerFrameRecord) : nullptr};
}

CBarPieces ButtonBarPieces(const CGame* pGame, bool bPressed)
{
    if (!pGame)
        return CBarPieces{};
    return CBarPieces{pGame->m_apUiPictures + (bPressed ? kUiSlotButtonBarPressed : kUiSlotButtonBar)};
}

CBarPieces TextButtonBarPieces(const CGame* pGame, bool bPressed)
{
    if (!pGame)
        return CBarPieces{};
    return CBarPieces{pGame->m_apUiPictures +
                      (bPressed ? kUiSlotTextButtonBarPressed : kUiSlotTextButtonBar)};
}

void DrawFrame(CSurface* pSurface, CFramePieces pieces, int bKeyed, int x, int y, int w, int h)
{
    if (!pSurface)
        return;
    const CPiecePainter paint(pSurface, bKeyed);
    const CFrameGeometry g(pieces, x, y, w, h);
    // The whole frame, rows from the top down with a tiled picture as its centre; a colour fill or
    // a choice of sides needs DrawFrameSides.
    DrawTopRow(paint, pieces, g);
    paint.Tiled(pieces.Get(kFrameLeft), g.m_nX, g.m_nInnerY, g.m_nLeft, g.m_nInnerHeight);
    paint.Tiled(pieces.Get(kFrameCentre), g.m_nInnerX, g.m_nInnerY, g.m_nInnerWidth, g.m_nInnerHeight);
    paint.Tiled(pieces.Get(kFrameRight), g.m_nRightX, g.m_nInnerY, g.m_nRight, g.m_nInnerHeight);
    DrawBottomRow(paint, pieces, g);
}

void DrawBar(CSurface* pSurface, CBarPieces pieces, int bKeyed, int x, int y, int w, int h)
{
    if (!pSurface)
        return;
    const CPiecePainter paint(pSurface, bKeyed);
    const int64_t nLeft = PieceWidth(pieces.Get(kBarLeft));
    const int64_t nRight = PieceWidth(pieces.Get(kBarRight));
    paint.Whole(pieces.Get(kBarLeft), x, y);
    // With x 0, w 100 and ends 12 wide, the middle runs from 12 to 88 and the right end starts at
    // 88. Only the middle is cut or repeated to h; the ends keep their own height.
    paint.Tiled(pieces.Get(kBarMiddle), x + nLeft, y, int64_t{w} - nLeft - nRight, h);
    paint.Whole(pieces.Get(kBarRight), int64_t{x} + w - nRight, y);
}

void DrawFrameSides(CSurface* pSurface, CFramePieces pieces, int bKeyed, int x, int y, int w, int h,
                    uint32_t nSides, uint32_t nFillColour)
{
    if (!pSurface)
        return;
    const CPiecePainter paint(pSurface, bKeyed);
    // The margins count for sides that are not drawn too, so fill and edges keep their place
    // whichever bits are set.
    const CFrameGeometry g(pieces, x, y, w, h);
    const bool bTop = (nSides & kFrameSideTop) != 0;
    const bool bBottom = (nSides & kFrameSideBottom) != 0;
    // Covers the inside only, and comes first so that a piece larger than its margin still lies on
    // top.
    if (nSides & kFrameSideFill)
        paint.Fill(g.m_nInnerX, g.m_nInnerY, g.m_nInnerWidth, g.m_nInnerHeight,
                   RgbTo565(nFillColour & 0xFF, (nFillColour >> 8) & 0xFF, (nFillColour >> 16) & 0xFF));
    if (bTop)
        DrawTopRow(paint, pieces, g);
    if (bBottom)
        DrawBottomRow(paint, pieces, g);
    // A side brings its own corners unless the top or bottom row has already drawn them. Top with
    // left gives the whole top row, the left edge and the bottom-left corner.
    if (nSides & kFrameSideLeft)
    {
        if (!bTop)
            paint.Whole(pieces.Get(kFrameTopLeft), g.m_nX, g.m_nY);
        paint.Tiled(pieces.Get(kFrameLeft), g.m_nX, g.m_nInnerY, g.m_nLeft, g.m_nInnerHeight);
        if (!bBottom)
            paint.Whole(pieces.Get(kFrameBottomLeft), g.m_nX, g.m_nBottomY);
    }
    if (nSides & kFrameSideRight)
    {
        if (!bTop)
            paint.Whole(pieces.Get(kFrameTopRight), g.m_nRightX, g.m_nY);
        paint.Tiled(pieces.Get(kFrameRight), g.m_nRightX, g.m_nInnerY, g.m_nRight, g.m_nInnerHeight);
        if (!bBottom)
            paint.Whole(pieces.Get(kFrameBottomRight), g.m_nRightX, g.m_nBottomY);
    }
}

// Choose one of the two sets for a text: digits already replaced are no longer recognised, so a
// second call with the other set does not convert them.
void FormatNumberGlyphs(CGameString& text)
{
    ApplyGlyphSet(text, kFirstGlyphSet);
}

void FormatNumberGlyphsAlt(CGameString& text)
{
    ApplyGlyphSet(text, kSecondGlyphSet);
}
