/*
 * Two widgets that wrap text to their width. CGameTextPanel does its layout once in SetText,
 * storing the pages and the body top, and Draw shows the page chosen by m_nCurrentPage; the
 * rectangle, Setup and the heading flags must therefore be settled before SetText.
 * CGameScrollingText also wraps in SetText, but is then driven by OnTimer, which moves the text,
 * redraws the form and paints the lines over it. The end of the text and the finish delay are
 * handled there too.
 */
#include "engine/ui/TextPanel.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/PictureWidgets.h"

#include <algorithm>

namespace
{

bool IsSkippedAfterLine(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

} // namespace

// CGameTextPanel

void CGameTextPanel::Setup(int nHeadingFace, uint32_t nHeadingColor, int nBodyFace, uint32_t nBodyColor,
                           uint32_t nBackgroundColor, int bFill, int nMarginX, int nMarginY,
                           uint32_t nAltHeadingColor1, uint32_t nAltHeadingColor2)
{
    m_nHeadingFace = nHeadingFace;
    m_nHeadingColor = nHeadingColor;
    m_nBodyFace = nBodyFace;
    m_nBodyColor = nBodyColor;
    m_nBackgroundColor = nBackgroundColor;
    m_bFill = bFill;
    m_nMarginX = nMarginX;
    m_nMarginY = nMarginY;
    m_nAltHeadingColor1 = nAltHeadingColor1;
    m_nAltHeadingColor2 = nAltHeadingColor2;
    m_heading.Empty();
    m_pages.Reset();
    m_nCurrentPage = 0;
    // SetText reads both heading flags, so an owner who wants other values sets them after Setup
    // and before SetText.
    m_bTwoLineHeading = 1;
    m_bSingleLineHeading = 0;
    Invalidate();
}

uint32_t CGameTextPanel::HeadingColor() const
{
    if (m_bAltColor2)
        return m_nAltHeadingColor2;
    if (m_bAltColor1)
        return m_nAltHeadingColor1;
    return m_nHeadingColor;
}

void CGameTextPanel::SetText(const char* pHeading, const char* pBody, int bAltColor1, int bAltColor2)
{
    m_bAltColor1 = bAltColor1;
    m_bAltColor2 = bAltColor2;
    m_heading.Assign(TextOrEmpty(pHeading));
    m_pages.Reset();
    m_nCurrentPage = 0;
    Invalidate();
    if (!m_pFont)
    {
        m_pages.Add(CGameString());
        return;
    }
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    const int nWidth = m_nWidth - 2 * m_nMarginX;

    m_pFont->SetFont(m_nHeadingFace, HeadingColor(), m_nBackgroundColor);
    int nWidest = 0;
    int nLines = 0;
    m_pFont->MeasureText(m_heading.GetString(), nWidth, nWidest, nLines);
    // Small screens never widen the heading and place the body by their own rule.
    if (m_bTwoLineHeading && !m_heading.IsEmpty() && nLines < 2 && !IsSmallScreenDeviceKind(nKind))
        nLines = 2;
    // Comes last so that it overrules both the measured count and the two-line minimum.
    if (m_bSingleLineHeading)
        nLines = 1;
    const int nHeadingLine = m_pFont->GetHeight() + 1;
    // This is an absolute y, so moving the widget calls for a new SetText. With y 10, margin 4,
    // font height 12 and two lines it is 10 + 4 + 2 * 13 = 40.
    m_nBodyTop = m_nY + m_nMarginY + nLines * nHeadingLine;
    if (IsSmallScreenDeviceKind(nKind))
    {
        // A short heading under the two-line flag gets its 2 pixels back and the body stays put;
        // in the other small-screen cases the body moves up by 2.
        const int nExtra = m_bTwoLineHeading && nLines < 2 && nKind != 5 && nKind != 8 ? 2 : 0;
        m_nBodyTop += nExtra - 2;
    }

    m_pFont->SetFont(m_nBodyFace, m_nBodyColor, m_nBackgroundColor);
    const int nBodyLine = m_pFont->GetHeight() + 1;
    // The 4 extra pixels admit a line that misses by that much. For height 100, a heading block of
    // 26 and a body line of 13, the first page holds 78 / 13 = 6 lines, where 74 / 13 would give
    // 5; later pages hold 100 / 13 = 7.
    const int nFirstPageLines = (m_nHeight - (m_nBodyTop - m_nY - m_nMarginY) + 4) / nBodyLine;
    const int nLaterPageLines = m_nHeight / nBodyLine;

    CGameString body(TextOrEmpty(pBody));
    for (int i = 0; i < body.GetLength(); ++i)
    {
        if (body.GetAt(i) == '\n')
            body.SetAt(i, '\r');
    }
    CGameString wrapped;
    m_pFont->WrapText(body.GetString(), nWidth, wrapped);

    // A page holds at least one line, so a panel too small for its line count still shows every line.
    CGameString page;
    int nPageLines = 0;
    const char* pText = wrapped.GetString();
    const int nLength = wrapped.GetLength();
    for (int nStart = 0; nStart < nLength;)
    {
        int nEnd = nStart;
        while (nEnd < nLength && pText[nEnd] != '\r')
            ++nEnd;
        page.AppendN(pText + nStart, nEnd - nStart);
        page.AppendChar('\r');
        ++nPageLines;
        nStart = nEnd + 1;
        // While no page is stored, the first page's limit applies. With limits of 6 and 7, 15
        // lines make pages of 6, 7 and 2.
        const int nCapacity = m_pages.GetCount() == 0 ? nFirstPageLines : nLaterPageLines;
        if (nPageLines >= nCapacity)
        {
            m_pages.Add(page);
            page.Empty();
            nPageLines = 0;
        }
    }
    if (nPageLines > 0 || m_pages.GetCount() == 0)
        m_pages.Add(page);
}

void CGameTextPanel::Draw()
{
    if (!IsVisible() || !m_pSurface || !m_pFont)
        return;
    const int x = m_nX;
    const int y = m_nY;
    const int nRight = x + m_nWidth - m_nMarginX + 1;
    const int nBottom = y + m_nHeight;
    if (m_bFill)
        m_pSurface->FillRect(x, y, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    if (m_nCurrentPage == 0)
    {
        m_pFont->SetFont(m_nHeadingFace, HeadingColor(), m_nBackgroundColor);
        m_pFont->DrawText(x + m_nMarginX, y + m_nMarginY, nRight, nBottom, m_heading.GetString(),
                          m_bSingleLineHeading ? CGameFont::kSingleLine : 0, false, nullptr, nullptr);
    }
    // Owners set the page; one outside the pages shows no body.
    if (m_nCurrentPage < 0 || m_nCurrentPage >= m_pages.GetCount())
        return;
    const int nTop = m_nCurrentPage == 0 ? m_nBodyTop : y + m_nMarginY;
    m_pFont->SetFont(m_nBodyFace, m_nBodyColor, m_nBackgroundColor);
    m_pFont->DrawText(x + m_nMarginX, nTop, nRight, nBottom, m_pages.GetAt(m_nCurrentPage)->GetString(), 0,
                      false, nullptr, nullptr);
}

// CGameScrollingText

int CGameScrollingText::Face() const
{
    return m_pGame && m_pGame->m_nDeviceKind == 2 ? 2 : 1;
}

void CGameScrollingText::SetText(const char* pText)
{
    m_nBackgroundColor = m_pGame ? m_pGame->m_crButtonText : kButtonTextColour;
    m_nTextColor = kTextColor;
    m_bFinished = 0;
    m_bEndReached = 0;
    m_nEndTick = 0;
    m_lines.Reset();
    if (m_pFont)
    {
        m_pFont->SetFont(Face(), m_nTextColor, m_nBackgroundColor);
        m_nLineHeight = m_pFont->GetHeight() + 1;
    }
    else
    {
        m_nLineHeight = 1;
    }
    // WrapText multiplies by m_nLineHeight and appends to m_lines, so the height is set and the
    // list emptied before this call.
    WrapText(pText);
    // The roll ends when this reaches m_nTotalHeight: 10 lines of 13 pixels give 130, so from 6 it
    // takes 124 steps.
    m_nScrollPos = m_nLineHeight / 2;
    m_nLastStepTick = GetTicks();
    Invalidate();
}

void CGameScrollingText::WrapText(const char* pText)
{
    if (pText && m_pFont)
    {
        const int nLength = StrLen(pText);
        int i = 0;
        while (i < nLength)
        {
            int nLineWidth = 0;
            bool bPageEnd = false;
            int nEnd = m_pFont->FitLine(pText, i, m_nWidth, nLineWidth, true, bPageEnd);
            // A line that makes no headway takes the rest of the text, so the loop always ends.
            if (nEnd <= i && !IsSkippedAfterLine(pText[i]))
                nEnd = nLength;
            CGameString line;
            line.AppendN(pText + i, std::max(nEnd - i, 0));
            m_lines.Add(line);
            i = std::max(nEnd, i);
            while (i < nLength && IsSkippedAfterLine(pText[i]))
                ++i;
        }
    }
    m_nTotalHeight = m_lines.GetCount() * m_nLineHeight;
}

void CGameScrollingText::SetPaused(int bPaused)
{
    m_bRunning = !bPaused;
    if (m_bRunning)
        m_nLastStepTick = GetTicks();
}

uint16_t CGameScrollingText::OnPen(int x, int y, int bDown, int bMove)
{
    return !bDown && !bMove && Contains(x, y) ? m_nId : 0;
}

uint16_t CGameScrollingText::OnTimer(uint32_t)
{
    if (!m_bRunning)
        return 0;
    const uint32_t nNow = GetTicks();
    // At or past the end: a text shorter than the starting offset ends at once instead of rolling forever.
    if (!m_bEndReached && m_nScrollPos >= m_nTotalHeight)
    {
        m_bEndReached = 1;
        m_nEndTick = nNow;
    }
    if (m_bEndReached)
    {
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps around.
        if (nNow - m_nEndTick >= kFinishDelay)
            m_bFinished = 1;
        return 0;
    }
    if (static_cast<int64_t>(nNow - m_nLastStepTick) < m_nStepInterval)
        return 0;
    // A late call still moves the text by one pixel; missed steps are not made up.
    m_nLastStepTick = nNow;
    if (m_pForm)
    {
        // DrawLines clears nothing, so the form is repainted to remove the old text. This has to
        // come before the new lines, or it would cover them.
        m_pForm->Invalidate();
        m_pForm->Draw();
    }
    ++m_nScrollPos;
    DrawLines();
    return 0;
}

uint32_t CGameScrollingText::Blend(int nStep) const
{
    uint32_t nResult = 0;
    for (int nShift = 0; nShift <= 16; nShift += 8)
    {
        const int nBack = static_cast<int>((m_nBackgroundColor >> nShift) & 0xFF);
        const int nText = static_cast<int>((m_nTextColor >> nShift) & 0xFF);
        // Steps run from 0 to the line height; beyond that a channel could leave its 8 bits and
        // spill into the next. From 255 to 22 at step 6 of 13 the result is 255 + 6 * -233 / 13 =
        // 255 - 107 = 148.
        const int nChannel = nBack + nStep * (nText - nBack) / m_nLineHeight;
        nResult |= static_cast<uint32_t>(nChannel) << nShift;
    }
    return nResult;
}

void CGameScrollingText::DrawLines()
{
    if (!m_pFont || m_nLineHeight <= 0)
        return;
    const int h = m_nHeight;
    int v = m_nScrollPos;
    int i = 0;
    while (v > h)
    {
        v -= m_nLineHeight;
        ++i;
    }
    for (; v > 0; v -= m_nLineHeight, ++i)
    {
        uint32_t nColor = m_nTextColor;
        if (v > h - m_nLineHeight)
            nColor = Blend(h - v);
        else if (v < m_nLineHeight)
            nColor = Blend(v);
        m_pFont->SetFont(Face(), nColor, m_nBackgroundColor);
        if (i < m_lines.GetCount())
            m_pFont->DrawText(m_nX, m_nY + h - v, m_nX + m_nWidth, m_nY + h, m_lines.GetAt(i)->GetString(),
                              CGameFont::kAlignCenter, false, nullptr, nullptr);
    }
}
