#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CPicture;

// The push button: a bar of three pictures tiled to its width, or a set of pictures {normal, pressed,
// disabled} that gives its size, with an optional caption. Its command comes on the press (the default),
// on the press and every held event inside (repeat), or with neither on a release inside.
class CGameButton : public CGameWidget
{
public:
    CGameButton();
    ~CGameButton() override = default;

    void SetBar(CBarPieces pressed, CBarPieces normal, uint32_t nCommand, uint16_t nHotKey, uint32_t bClick);
    void SetBarText(CBarPieces pressed, CBarPieces normal, const char* pCaption, uint32_t nCommand,
                    int32_t nFace, uint32_t crText, uint32_t crBack, uint32_t crPressedText,
                    uint32_t crPressedBack, uint16_t nHotKey, uint32_t bClick);
    // The size becomes that of the first picture (0 x 0 when it is missing).
    void SetPictureSet(CPicture* const* ppPictures, uint32_t nCommand, uint16_t nHotKey, uint32_t bClick);
    void SetPictureSetText(CPicture* const* ppPictures, const char* pCaption, uint32_t nCommand,
                           int32_t nFace, uint32_t crText, uint32_t crBack, uint32_t crPressedText,
                           uint32_t crPressedBack, uint16_t nHotKey, uint32_t bClick);
    void SetCaption(const char* pText);

    uint16_t OnKey(uint16_t nKey) override;
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    CBarPieces m_PressedPieces;              // bar mode
    CBarPieces m_NormalPieces;               // bar mode
    CPicture* const* m_ppPictures = nullptr; // picture mode: {normal, pressed, disabled}
    CGameString m_Caption{10};
    uint32_t m_bClick = 0;
    uint32_t m_bClickEnabled = 0; // with m_bClick, a press clicks
    uint32_t m_bCaption = 0;
    uint32_t m_bPictureMode = 0;
    uint32_t m_bKeyed = 0;
    uint32_t m_bDisabledPicture = 0; // a disabled button in picture mode shows the third picture
    uint32_t m_bRepeat = 0;
    uint32_t m_bCommandOnPress = 1;
    uint32_t m_nCommand = 0;
    uint16_t m_nHotKey = 0; // 0 none
    int32_t m_nFace = 0;
    uint32_t m_crText = 0; // packed 0x00BBGGRR
    uint32_t m_crBack = 0;
    uint32_t m_crPressedText = 0; // pressed or disabled
    uint32_t m_crPressedBack = 0;

private:
    void SetCaptionColours(int32_t nFace, uint32_t crText, uint32_t crBack, uint32_t crPressedText,
                           uint32_t crPressedBack);
    // Clears the caption, keyed, disabled-picture and repeat flags, keeps the command and invalidates.
    void FinishSetup(uint32_t nCommand, uint16_t nHotKey, uint32_t bClick, uint32_t bCaption);
    void SizeFromFirstPicture();
};

// The captioned button of the message box and list selection forms: the text buttons' bar, command on
// release.
class CGameTextButton : public CGameWidget
{
public:
    CGameTextButton();
    ~CGameTextButton() override = default;

    // Placed at (x, y) with the text buttons' bar, shown and placed but not enabled nor dirty.
    void Setup(const char* pCaption, uint32_t nCommand, int x, int y);
    void SetupWithPictures(const char* pCaption, uint32_t nCommand, CBarPieces pressed, CBarPieces normal);

    uint16_t OnKey(uint16_t) override { return 0; }
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    // The caption's ink, drawn on the bar's pictures.
    static constexpr uint32_t kCaptionColour = 0x161616;

    CBarPieces m_PressedPieces;
    CBarPieces m_NormalPieces;
    CGameString m_Caption{10};
    uint32_t m_nCommand = 0;

private:
    // Widest caption line for a width of 100 in the font's current face.
    int CaptionWidth() const;
    // Caption, command and pieces; as wide as the caption and the margin, as high as the first pressed piece.
    void Configure(const char* pCaption, uint32_t nCommand, CBarPieces pressed, CBarPieces normal,
                   int nMargin);
};

// A framed rectangle with selectable sides and an optional colour fill; also a level gauge. No input.
class CGameFrame : public CGameWidget
{
public:
    CGameFrame() = default;
    ~CGameFrame() override = default;

    // Keeps the keyed flag; does not invalidate.
    void SetFrame(CFramePieces pieces, uint32_t bFill, uint32_t crFill, uint32_t nSides);
    void Draw() override;
    // Fills the lower nPercent (0..100) of the rectangle at once.
    void DrawLevel(int nPercent);

    CFramePieces m_Pieces;
    uint32_t m_bFill = 0;
    uint32_t m_bKeyed = 0;
    uint32_t m_crFill = 0; // packed 0x00BBGGRR
    uint32_t m_nSides = 0; // kFrameSide... bits
};
