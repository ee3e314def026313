#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

// Alignment flags of a label. Neither kLabelLeft nor kLabelCentred aligns right.
constexpr uint32_t kLabelLeft = 0x01;
constexpr uint32_t kLabelCentred = 0x02;
constexpr uint32_t kLabelCentredVertically = 0x10;
constexpr uint32_t kLabelBottom = 0x20;

// A text in the widget's rectangle, aligned horizontally and vertically, optionally outlined in black.
// It paints no background; the background colour is what the font's edges blend towards.
class CGameLabel : public CGameWidget
{
public:
    CGameLabel();

    void Setup(const char* pText, uint32_t nAlign, int nFace, uint32_t nTextColor, uint32_t nBackgroundColor);
    void SetText(const char* pText);
    void AppendText(const char* pText);
    // Computes the text origin from the alignment and the wrapped text's height.
    void Layout();
    void Draw() override;

    CGameString m_text{CGameString::kDefaultGrowStep};
    uint32_t m_nAlign = 0;
    int32_t m_nFace = 0;
    int32_t m_nTextX = 0;
    int32_t m_nTextY = 0;
    int32_t m_bOutline = 0; // owners set it after Setup
    int32_t m_bFilled = 0;  // owners set it after Setup: the rectangle is painted in the background colour
    uint32_t m_nTextColor = 0;
    uint32_t m_nBackgroundColor = 0;
};

// A caption and a value side by side, centred as a pair in the widget.
class CGameValueLine : public CGameWidget
{
public:
    static constexpr int kGap = 10; // pixels between caption and value

    void SetFont(int nFace, uint32_t nCaptionColor, uint32_t nValueColor, uint32_t nBackgroundColor);
    void SetCaption(const char* pText);
    void SetValue(const char* pText);
    void Draw() override;

    CGameString m_caption;
    CGameString m_value;
    int32_t m_nFace = 0;
    uint32_t m_nCaptionColor = 0;
    uint32_t m_nValueColor = 0;
    uint32_t m_nBackgroundColor = 0;
};

// A wrapped text behind a bullet glyph that acts as a button: the pen or its hot key gives its command.
class CGameBulletItem : public CGameWidget
{
public:
    static constexpr uint8_t kBulletGlyph = 148;

    CGameBulletItem();

    // The widget's rectangle must be set; its height becomes that of the wrapped text.
    void Setup(const char* pText, uint16_t nCommand, int nFace, uint32_t nTextColor, uint32_t nPressedColor,
               uint32_t nBackgroundColor, int16_t nHotKey);
    void SetupAt(const char* pText, uint16_t nCommand, int x, int y, int w, int h, int nFace,
                 uint32_t nTextColor, uint32_t nPressedColor, uint32_t nBackgroundColor, int16_t nHotKey);
    void SetText(const char* pText);
    uint16_t OnKey(uint16_t nKey) override;
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    int32_t m_nUnused = 0;
    CGameString m_text;
    uint32_t m_nCommand = 0;
    int32_t m_nWidestLine = 0;
    int32_t m_nLineCount = 0;
    char m_bulletText[2] = {};
    int32_t m_nBulletWidth = 0;
    int16_t m_nHotKey = 0; // 0 none
    int32_t m_nFace = 0;
    uint32_t m_nTextColor = 0;
    uint32_t m_nPressedColor = 0;
    uint32_t m_nBackgroundColor = 0;

private:
    void SelectFont();
    // Measures the text wrapped beside the bullet column and sizes the widget to it.
    void MeasureAndSize();
};

// A one-line text entry with a blinking caret, fed character by character.
class CGameEditField : public CGameWidget
{
public:
    static constexpr uint32_t kBlinkTicks = 600; // milliseconds between caret changes
    static constexpr int kCaretWidth = 2;

    CGameEditField();

    void Setup(int nFace, uint32_t nTextColor, uint32_t nBackgroundColor, uint32_t nCaretColor,
               int nMaxLength);
    void SetText(const char* pText);
    const char* GetText() const { return m_text.GetString(); }
    // Appends unless the text has its maximum length or would not leave room for the caret.
    void InsertChar(char c);
    void DeleteChar();
    uint16_t OnTimer(uint32_t nTick) override;
    void Draw() override;

    CGameString m_text;
    int32_t m_nMaxLength = 0;
    int32_t m_nFace = 0;
    uint32_t m_nTextColor = 0;
    uint32_t m_nBackgroundColor = 0;
    uint16_t m_nCaretColor = 0; // RGB565
    int32_t m_bCaretShown = 0;
    uint32_t m_nCaretTick = 0; // GetTicks of the last caret change

private:
    void SelectFont();
    void ShowCaretNow();
};
