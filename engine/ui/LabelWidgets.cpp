/*
 * Lays out and draws four text widgets: an aligned label, a centred pair of caption and value, a
 * bullet text that works as a button, and a one-line edit field. The font object holds the current
 * face and colours, so they are selected again before text is measured or drawn. Wrapping and
 * alignment depend on the widget's rectangle, which therefore has to be set before the label or
 * the bullet item receives its text. Without a font, measuring and text drawing are skipped.
 */
#include "engine/ui/LabelWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/PictureWidgets.h"

#include <algorithm>

namespace
{

// Without a game the kind is 0, which is in none of the kind lists below, so the value after the
// colon is taken there.
int DeviceKind(const CGame* pGame)
{
    return pGame ? pGame->m_nDeviceKind : 0;
}

bool IsKindIn(int nKind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), nKind) != kinds.end();
}

// Limits instead of wrapping: 70000 becomes 65535, where a bare cast would give 4464, and a
// negative number becomes 0.
uint16_t ClampToU16(int n)
{
    return static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF));
}

} // namespace

// ---- CGameLabel ----

CGameLabel::CGameLabel()
{
    // A label asks for no input at all.
    m_nInputMask = 0;
}

void CGameLabel::Setup(const char* pText, uint32_t nAlign, int nFace, uint32_t nTextColor,
                       uint32_t nBackgroundColor)
{
    m_text.Assign(TextOrEmpty(pText));
    m_nAlign = nAlign;
    m_nFace = nFace;
    m_nTextColor = nTextColor;
    m_nBackgroundColor = nBackgroundColor;
    Invalidate();
    Layout();
}

void CGameLabel::SetText(const char* pText)
{
    m_text.Assign(TextOrEmpty(pText));
    Invalidate();
    Layout();
}

void CGameLabel::AppendText(const char* pText)
{
    m_text.Append(TextOrEmpty(pText));
    Invalidate();
    Layout();
}

// Only the vertical origin is worked out here; Draw leaves the horizontal alignment to the font.
// With y 100, height 50, font height 11 and two lines, the text is (11 + 1) * 2 = 24 high: centred
// it starts at 113, at the bottom at 126. It has to run again whenever the text or the rectangle
// changes.
void CGameLabel::Layout()
{
    m_nTextX = m_nX;
    m_nTextY = m_nY;
    if (!m_pFont)
        return;
    m_pFont->SetFont(m_nFace, m_nTextColor, m_nBackgroundColor);
    int nWidest = 0;
    int nLines = 0;
    m_pFont->MeasureText(m_text.GetString(), m_nWidth, nWidest, nLines);
    const int nTextHeight = (m_pFont->GetHeight() + 1) * nLines;
    if ((m_nAlign & kLabelCentredVertically) && nTextHeight < m_nHeight)
        m_nTextY = m_nY + (m_nHeight - nTextHeight) / 2;
    else if (m_nAlign & kLabelBottom)
        m_nTextY = m_nY + m_nHeight - nTextHeight;
    // A bottom-aligned text taller than the widget would start above it; it is moved down to the
    // top edge so that its first lines stay in view.
    m_nTextY = std::max<int32_t>(m_nTextY, m_nY);
}

void CGameLabel::Draw()
{
    if (m_bFilled && m_pSurface)
        m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    if (!m_pFont)
        return;
    const int e = IsKindIn(DeviceKind(m_pGame), {9, 10, 11, 14, 15}) ? 2 : 1;
    const char* pText = m_text.GetString();
    const int nRight = m_nTextX + m_nWidth;
    const int nBottom = m_nY + m_nHeight;
    m_pFont->SetFont(m_nFace, m_nTextColor, m_nBackgroundColor);
    // The left flag wins over the centred one, and this path ends before the outline is drawn.
    if (m_nAlign & kLabelLeft)
    {
        m_pFont->DrawText(m_nTextX, m_nTextY, nRight, nBottom, pText, 0, false, nullptr, nullptr);
        return;
    }
    const int nFlags = (m_nAlign & kLabelCentred) ? CGameFont::kAlignCenter : CGameFont::kAlignRight;
    if (m_bOutline)
    {
        m_pFont->SetFont(m_nFace, 0, 0);
        const int nOutlineBottom = m_nTextY + m_nHeight;
        // The outline is the text drawn in black four times, shifted by e pixels to each side,
        // with the coloured text on top. The left and right bounds move together; moving just one
        // would shift centred text by half of e.
        const int offsets[4][2] = {{e, 0}, {-e, 0}, {0, -e}, {0, e}};
        for (const auto& d : offsets)
            m_pFont->DrawText(m_nTextX + d[0], m_nTextY + d[1], nRight + d[0], nOutlineBottom + d[1], pText,
                              nFlags, false, nullptr, nullptr);
        // The font still has black selected from the outline.
        m_pFont->SetFont(m_nFace, m_nTextColor, m_nBackgroundColor);
    }
    m_pFont->DrawText(m_nTextX, m_nTextY, nRight, nBottom, pText, nFlags, false, nullptr, nullptr);
}

// ---- CGameValueLine ----

void CGameValueLine::SetFont(int nFace, uint32_t nCaptionColor, uint32_t nValueColor,
                             uint32_t nBackgroundColor)
{
    m_nFace = nFace;
    m_nCaptionColor = nCaptionColor;
    m_nValueColor = nValueColor;
    m_nBackgroundColor = nBackgroundColor;
}

void CGameValueLine::SetCaption(const char* pText)
{
    m_caption.Assign(TextOrEmpty(pText));
    Invalidate();
}

void CGameValueLine::SetValue(const char* pText)
{
    m_value.Assign(TextOrEmpty(pText));
    Invalidate();
}

// The caption is measured first, because the value wraps in the width it leaves over. With width
// 200, caption 60 and value 70, the margin is (200 - 60 - 70 - 10) / 2 = 30, so the caption starts
// at 30 and the value at 100, counted from the widget's left edge.
void CGameValueLine::Draw()
{
    if (!m_pFont)
        return;
    m_pFont->SetFont(m_nFace, m_nCaptionColor, m_nBackgroundColor);
    int nCaptionWidth = 0;
    int nCaptionLines = 0;
    m_pFont->MeasureText(m_caption.GetString(), m_nWidth, nCaptionWidth, nCaptionLines);
    int nValueWidth = 0;
    int nValueLines = 0;
    // A caption that fills the widget would make the remaining width negative; it is held at 0.
    m_pFont->MeasureText(m_value.GetString(), std::max(m_nWidth - nCaptionWidth - kGap, 0), nValueWidth,
                         nValueLines);
    const int nMaxValueLines = IsKindIn(DeviceKind(m_pGame), {2, 5, 6, 7, 8, 10, 12, 13, 16}) ? 2 : 3;
    if (nCaptionLines > 1 || nValueLines > nMaxValueLines)
        DebugHalt("CGameValueLine::Draw: text too long");
    const int x0 = m_nX + (m_nWidth - nCaptionWidth - nValueWidth - kGap) / 2;
    const int nValueX = x0 + nCaptionWidth + kGap;
    const int nBottom = m_nY + m_nHeight;
    m_pFont->DrawText(x0, m_nY, nValueX, nBottom, m_caption.GetString(), 0, false, nullptr, nullptr);
    m_pFont->SetFont(m_nFace, m_nValueColor, m_nBackgroundColor);
    m_pFont->DrawText(nValueX, m_nY, m_nX + m_nWidth, nBottom, m_value.GetString(), 0, false, nullptr,
                      nullptr);
}

// ---- CGameBulletItem ----

CGameBulletItem::CGameBulletItem()
{
    m_nInputMask = kWidgetInputKeys | kWidgetInputPen;
}

void CGameBulletItem::SelectFont()
{
    if (m_pFont)
        m_pFont->SetFont(m_nFace, m_nTextColor, m_nBackgroundColor);
}

// Needs the font selected and m_nBulletWidth set, as the text wraps in what the bullet column
// leaves. The height follows from the lines: font height 11 and three lines give 36. Without a
// font the height stays as it was.
void CGameBulletItem::MeasureAndSize()
{
    m_nWidestLine = 0;
    m_nLineCount = 0;
    if (!m_pFont)
        return;
    m_pFont->MeasureText(m_text.GetString(), std::max(m_nWidth - m_nBulletWidth, 0), m_nWidestLine,
                         m_nLineCount);
    m_nHeight = ClampToU16((m_pFont->GetHeight() + 1) * m_nLineCount);
}

void CGameBulletItem::Setup(const char* pText, uint16_t nCommand, int nFace, uint32_t nTextColor,
                            uint32_t nPressedColor, uint32_t nBackgroundColor, int16_t nHotKey)
{
    m_bulletText[0] = static_cast<char>(kBulletGlyph);
    m_bulletText[1] = 0;
    m_text.Assign(TextOrEmpty(pText));
    m_nCommand = nCommand;
    m_nFace = nFace;
    m_nTextColor = nTextColor;
    m_nPressedColor = nPressedColor;
    m_nBackgroundColor = nBackgroundColor;
    m_nHotKey = nHotKey;
    SelectFont();
    const int nPadding = IsKindIn(DeviceKind(m_pGame), {2, 5, 6, 7, 8, 12, 13, 16}) ? 2 : 4;
    m_nBulletWidth = (m_pFont ? m_pFont->GetCharWidth(m_bulletText[0]) : 0) + nPadding;
    MeasureAndSize();
}

void CGameBulletItem::SetupAt(const char* pText, uint16_t nCommand, int x, int y, int w, int h, int nFace,
                              uint32_t nTextColor, uint32_t nPressedColor, uint32_t nBackgroundColor,
                              int16_t nHotKey)
{
    // The rectangle must come first, since Setup wraps to its width. With a font, the height h is
    // then replaced by that of the wrapped text.
    SetRect(x, y, w, h);
    Setup(pText, nCommand, nFace, nTextColor, nPressedColor, nBackgroundColor, nHotKey);
}

void CGameBulletItem::SetText(const char* pText)
{
    m_text.Assign(TextOrEmpty(pText));
    SelectFont();
    m_nBulletWidth = (m_pFont ? m_pFont->GetCharWidth(static_cast<char>(kBulletGlyph)) : 0) + 4;
    MeasureAndSize();
}

uint16_t CGameBulletItem::OnKey(uint16_t nKey)
{
    // The hot key is signed but the key is not: a stored -1 matches key 65535 only through the
    // cast.
    if (IsEnabled() && m_nHotKey != 0 && nKey == static_cast<uint16_t>(m_nHotKey))
        return static_cast<uint16_t>(m_nCommand);
    return 0;
}

// The command is given when the pen is lifted inside the item, after a press that also began
// there. Leaving the rectangle cancels the press, and sliding back in with the pen down does not
// restore it, since a move never starts one.
uint16_t CGameBulletItem::OnPen(int x, int y, int bDown, int bMove)
{
    if (!IsEnabled() || !Contains(x, y))
    {
        if (IsPressed())
            Release();
        return 0;
    }
    if (IsPressed())
    {
        if (!bDown)
        {
            Release();
            return static_cast<uint16_t>(m_nCommand);
        }
        return 0;
    }
    if (bDown && !bMove)
        SetPressed(1);
    return 0;
}

void CGameBulletItem::Draw()
{
    if (!m_pFont)
        return;
    const bool bLit = IsEnabled() && (IsPressed() || IsChecked());
    // The stored face, the one the text was measured in.
    m_pFont->SetFont(m_nFace, bLit ? m_nPressedColor : m_nTextColor, m_nBackgroundColor);
    const int nBottom = m_nY + m_nHeight;
    m_pFont->DrawText(m_nX, m_nY, m_nX + m_nBulletWidth + 1, nBottom, m_bulletText, 0, false, nullptr,
                      nullptr);
    // The text column has the width that MeasureAndSize wrapped to, so the lines break as they
    // were counted.
    m_pFont->DrawText(m_nX + m_nBulletWidth, m_nY, m_nX + m_nWidth, nBottom, m_text.GetString(), 0, false,
                      nullptr, nullptr);
}

// ---- CGameEditField ----

CGameEditField::CGameEditField()
{
    // The field listens to the timer alone, for the blinking; characters come from its owner
    // through InsertChar.
    m_nInputMask = kWidgetInputTimer;
}

void CGameEditField::SelectFont()
{
    if (m_pFont)
        m_pFont->SetFont(m_nFace, m_nTextColor, m_nBackgroundColor);
}

void CGameEditField::Setup(int nFace, uint32_t nTextColor, uint32_t nBackgroundColor, uint32_t nCaretColor,
                           int nMaxLength)
{
    m_text.Empty();
    m_nFace = nFace;
    m_nTextColor = nTextColor;
    m_nBackgroundColor = nBackgroundColor;
    m_nCaretColor = PackedColorTo565(nCaretColor);
    m_nMaxLength = std::max(nMaxLength, 0);
    Invalidate();
    // A zero tick makes the caret change at the next timer call, once the tick count itself has
    // reached kBlinkTicks.
    m_nCaretTick = 0;
}

void CGameEditField::SetText(const char* pText)
{
    m_text.Assign(TextOrEmpty(pText));
    Invalidate();
    m_nCaretTick = 0;
}

// Restarts the blink period, so the caret stays visible for a full 600 milliseconds after an edit.
void CGameEditField::ShowCaretNow()
{
    m_bCaretShown = 1;
    m_nCaretTick = GetTicks();
    Invalidate();
}

void CGameEditField::InsertChar(char c)
{
    if (c == 0 || m_text.GetLength() >= m_nMaxLength)
        return;
    m_text.AppendChar(c);
    SelectFont();
    // The width is known only with the new character in place, so it is appended first and taken
    // back if the caret would not fit. In a field 100 wide, a text of 97 stays (97 + 2 = 99) and
    // one of 98 is cut back. SetText applies neither this limit nor the maximum length.
    if (m_pFont && m_pFont->GetTextWidth(m_text.GetString()) + kCaretWidth >= m_nWidth)
        m_text.Delete(m_text.GetLength() - 1, 1);
    ShowCaretNow();
}

void CGameEditField::DeleteChar()
{
    if (m_text.IsEmpty())
        return;
    m_text.Delete(m_text.GetLength() - 1, 1);
    ShowCaretNow();
}

uint16_t CGameEditField::OnTimer(uint32_t)
{
    const uint32_t nNow = GetTicks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x200 is
    // 768 milliseconds.
    if (nNow - m_nCaretTick >= kBlinkTicks)
    {
        m_bCaretShown = m_bCaretShown ? 0 : 1;
        m_nCaretTick = nNow;
        Draw();
    }
    return 0;
}

void CGameEditField::Draw()
{
    if (!m_pSurface || !m_pFont)
        return;
    const uint16_t nBackground = PackedColorTo565(m_nBackgroundColor);
    m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, nBackground);
    SelectFont();
    m_pFont->DrawText(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight, m_text.GetString(), 0, false, nullptr,
                      nullptr);
    const int nCaretX = m_nX + m_pFont->GetTextWidth(m_text.GetString());
    // A hidden caret is painted in the background colour at the same place.
    m_pSurface->FillRect(nCaretX, m_nY, kCaretWidth, m_nHeight, m_bCaretShown ? m_nCaretColor : nBackground);
}
