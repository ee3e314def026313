#pragma once
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CGame;
class CPalette;
class CPicture;

// A frame piece set as a pointer to the first of its nine consecutive interface picture slots.
using FramePieceSlots = CPicture* const*;

// Interface picture slots these widgets use.
constexpr int kListFrameSlot = 50;
constexpr int kMarkerPictureSlot = 407; // 408 is the other marker
constexpr int kPlaceholderPictureSlot = 423;

// Packed 0x00BBGGRR to RGB565.
uint16_t PackedColorTo565(uint32_t nColor);

// A catalogue picture on a background colour, reduced to a 40 x 40 portrait when larger than the widget and
// stretched when smaller, with an optional overlay.
class CGamePicture : public CGameWidget
{
public:
    CGamePicture() { m_nInputMask = kWidgetInputPen; }

    // The catalogue picture of the name (null when there is none).
    void SetPicture(const char* pName, uint32_t nBackgroundColor);
    // An NPC face of the id, else the face of the base monster type of the id; neither keeps the picture.
    void SetPortrait(const char* pId, uint32_t nBackgroundColor);
    void SetPicturePtr(CPicture* pPicture, uint32_t nBackgroundColor);
    // The catalogue picture and palette at the indices; palette index 0 is the overlay's own palette.
    void SetOverlay(uint16_t nPictureIndex, uint16_t nPaletteIndex);
    // One of the game's two marker pictures; does not mark the widget dirty.
    void SetOverlayMark(int bMark, int nWhich);
    void ClearOverlay();

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    CPicture* m_pPicture = nullptr; // not owned
    int32_t m_nPictureWidth = 0;
    int32_t m_nPictureHeight = 0;
    uint32_t m_nBackgroundColor = 0;
    CPicture* m_pOverlay = nullptr;
    CPalette* m_pOverlayPalette = nullptr; // null: the overlay's own palette
    int32_t m_bOverlayIsMark = 0;          // the overlay is drawn whole with colour key

private:
    void TakePicture(CPicture* pPicture);
    void FinishSet(uint32_t nBackgroundColor);
};

// A nine-piece frame or a tiled picture over the widget rectangle.
class CGamePanel : public CGameWidget
{
public:
    void SetFrame(FramePieceSlots pPieces) { m_pFramePieces = pPieces; }
    void SetTile(const CPicture* pPicture)
    {
        m_pTilePicture = pPicture;
        m_pFramePieces = nullptr;
    }
    void Draw() override;

    FramePieceSlots m_pFramePieces = nullptr; // null in tile mode
    int32_t m_bTransparent = 0;               // pieces or tiles drawn with colour key
    int32_t m_bTileMode = 0;
    const CPicture* m_pTilePicture = nullptr;
};

// One colour over the widget rectangle.
class CGameColorBox : public CGameWidget
{
public:
    void SetColor(uint32_t nColor)
    {
        m_nColor = nColor;
        Invalidate();
    }
    void Draw() override;

    uint32_t m_nColor = 0; // packed 0x00BBGGRR
};

// A picture or a raw RGB565 image, optionally scaled, on a background and inside a frame.
class CGameImage : public CGameWidget
{
public:
    CGameImage() { m_nInputMask = kWidgetInputPen; }

    // Rows of nWidth RGB565 pixels, not owned; shown at the widget's corner.
    void SetImage(const uint16_t* pPixels, int nWidth, int nHeight);
    void SetPicture(const CPicture* pPicture, int bTransparent, int bCentred, int bBackgroundOn,
                    uint32_t nBackgroundColor);
    void SetFrame(FramePieceSlots pPieces, int nMarginX, int nMarginY);
    // The picture shown when there is neither an image nor a picture; null for the game's default one.
    void SetMode(const CPicture* pPlaceholder) { m_pPlaceholder = pPlaceholder; }

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    const uint16_t* m_pImage = nullptr; // not owned; null when a picture is shown
    const CPicture* m_pPicture = nullptr;
    int32_t m_bTransparent = 0;
    int32_t m_bCentred = 0;
    int32_t m_bKeepAspect = 0; // set by owners before SetPicture
    int32_t m_bScaled = 0;
    const CPicture* m_pPlaceholder = nullptr;
    int32_t m_nDrawX = 0;
    int32_t m_nDrawY = 0;
    int32_t m_nImageWidth = 0; // the drawn size when scaled
    int32_t m_nImageHeight = 0;
    int32_t m_bBackgroundOn = 0;
    uint32_t m_nBackgroundColor = 0;
    int32_t m_bFrameOn = 0;
    FramePieceSlots m_pFramePieces = nullptr;
    int32_t m_nFrameMarginX = 0;
    int32_t m_nFrameMarginY = 0;

private:
    void DrawRawImage();
    void DrawPictureImage();
    void DrawPlaceholder();
};
