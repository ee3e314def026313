#pragma once
#include <cstdint>

class CGame;
class CGameString;
class CPicture;
class CSurface;

// Piece sets are runs of consecutive interface picture slots of the game (CGame::m_apUiPictures).
constexpr int kFramePieceCount = 9;
constexpr int kBarPieceCount = 3;
// The standard sets: the dialog frame and the button bar in its normal and pressed looks.
constexpr int kUiSlotDialogFrame = 0;
constexpr int kUiSlotButtonBar = 9;
constexpr int kUiSlotButtonBarPressed = 12;
// The text buttons' bar in its normal and pressed looks.
constexpr int kUiSlotTextButtonBar = 168;
constexpr int kUiSlotTextButtonBarPressed = 171;

// The pieces of a frame in their order in the run: the left column top to bottom, then the middle, then
// the right column.
enum EFramePiece : int
{
    kFrameTopLeft,
    kFrameLeft,
    kFrameBottomLeft,
    kFrameTop,
    kFrameCentre,
    kFrameBottom,
    kFrameTopRight,
    kFrameRight,
    kFrameBottomRight,
};
enum EBarPiece : int
{
    kBarLeft,
    kBarMiddle,
    kBarRight,
};

// The side bits of DrawFrameSides.
constexpr uint32_t kFrameSideTop = 0x01;
constexpr uint32_t kFrameSideLeft = 0x02;
constexpr uint32_t kFrameSideBottom = 0x04;
constexpr uint32_t kFrameSideRight = 0x08;
constexpr uint32_t kFrameSideFill = 0x80;
constexpr uint32_t kFrameSidesAll = kFrameSideTop | kFrameSideLeft | kFrameSideBottom | kFrameSideRight;

// The nine pictures of a frame: the first of a run of nine picture slots. A null run, or a null slot in
// it, is a piece of size 0 that draws nothing.
struct CFramePieces
{
    CPicture* const* m_ppSlots = nullptr;
    const CPicture* Get(int nPiece) const { return m_ppSlots ? m_ppSlots[nPiece] : nullptr; }
};

// The three pictures of a horizontal bar: left cap, middle, right cap.
struct CBarPieces
{
    CPicture* const* m_ppSlots = nullptr;
    const CPicture* Get(int nPiece) const { return m_ppSlots ? m_ppSlots[nPiece] : nullptr; }
};

// The game's standard sets; empty sets before the game has its pictures.
CFramePieces DialogFramePieces(const CGame* pGame);
// The outer frame of the full dialogs and screens: the set from record 3090, the inner set on the
// small-screen device kinds; and the inner set from record 3190.
CFramePieces DialogOuterFramePieces(const CGame* pGame);
CFramePieces InnerFramePieces(const CGame* pGame);
CBarPieces ButtonBarPieces(const CGame* pGame, bool bPressed);
// The bar of the message box's and the list selection's text buttons, whose dark caption reads on a light
// bar of its own: the slots of the shop's Yes and No bars.
CBarPieces TextButtonBarPieces(const CGame* pGame, bool bPressed);

// Frames and bars: corners whole, edges and centre tiled from their top-left and clipped, never stretched;
// with bKeyed pixels of the colour key 0xFFFF are not drawn. Nothing without a surface.
void DrawFrame(CSurface* pSurface, CFramePieces pieces, int bKeyed, int x, int y, int w, int h);
void DrawBar(CSurface* pSurface, CBarPieces pieces, int bKeyed, int x, int y, int w, int h);
// The sides of nSides (kFrameSide... bits), each corner once when either side meeting there is drawn; with
// kFrameSideFill the inner rectangle is filled with nFillColour (packed 0x00BBGGRR) in place of the centre.
void DrawFrameSides(CSurface* pSurface, CFramePieces pieces, int bKeyed, int x, int y, int w, int h,
                    uint32_t nSides, uint32_t nFillColour);

// Digits, a '+' or '-' right before a digit, and K, M, B and % right after a digit or a ')' become the
// fonts' number glyph codes, in place: the first glyph set, and the second.
void FormatNumberGlyphs(CGameString& text);
void FormatNumberGlyphsAlt(CGameString& text);
