/*
 * Wraps text into lines, queues them and moves them from the queue into a fixed set of rows that
 * scroll up when full. Setup comes first, as it derives the row count and bullet width that
 * AddText and Draw rely on. Draw both paints and feeds: while m_nFedCount is 0 it feeds, blocking
 * in delays between lines unless m_bFast is set, and once a page is full the count stays above 0
 * so that further calls just repaint. MeasureLines and CollectLines read the stored lines without
 * changing them.
 */
#include "engine/ui/TextBox.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"

#include <algorithm>

namespace
{

constexpr uint32_t kLinePauseTicks = 10; // 100 ms after each fed line
constexpr uint32_t kLastLineTicks = 5;   // 50 ms before the final scroll of a full box
constexpr const char* kWaitingMarker = "...";

bool IsSkippedAfterLine(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// The characters of the text up to the first blank after its first one.
void FirstWord(const char* pText, CGameString& word)
{
    word.Empty();
    if (!pText[0])
        return;
    int n = 1;
    while (pText[n] && pText[n] != ' ')
        ++n;
    word.AppendN(pText, n);
}

} // namespace

CGameTextBox::CGameTextBox()
{
    m_nInputMask = kWidgetInputPen;
}

CGameTextBox::~CGameTextBox() = default;

void CGameTextBox::SelectFont(uint32_t nColor)
{
    if (m_pFont)
        m_pFont->SetFont(m_nFace, nColor, m_nBackgroundColor);
}

void CGameTextBox::Setup(int nFace, uint32_t nColor0, uint32_t nColor1, uint32_t nColor2,
                         uint32_t nBackgroundColor, const CPicture* pBackground)
{
    m_nFace = nFace;
    m_nColors[0] = nColor0;
    m_nColors[1] = nColor1;
    m_nColors[2] = nColor2;
    m_nBackgroundColor = nBackgroundColor;
    m_pBackground = pBackground;
    // The face must be current before the font height and the bullet width are measured below.
    SelectFont(nColor0);
    m_nFontHeight = m_pFont ? m_pFont->GetHeight() : 0;
    // One pixel separates the rows: a height of 100 with a font height of 12 gives 100 / 13 = 7
    // rows. The + 1 also keeps the divisor above zero without a font.
    m_nVisibleLineCount = m_nHeight / (std::max(m_nFontHeight, 0) + 1);
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    m_bulletText[0] = '-';
    m_bulletText[1] = IsSmallScreenDeviceKind(nKind) ? '\x0B' : ' ';
    m_bulletText[2] = 0;
    m_nBulletWidth = m_pFont ? m_pFont->GetTextWidth(m_bulletText) : 0;
    RefillVisibleLines();
    m_nUsedLineCount = 0;
    m_nFedCount = 0;
    m_bReservedLine = 0;
    m_bNoScroll = 0;
    m_bBackgroundOn = 1;
    m_bCentred = 0;
}

void CGameTextBox::RefillVisibleLines()
{
    m_visibleLines.Reset();
    for (int i = 0; i < m_nVisibleLineCount; ++i)
        m_visibleLines.Add(CGameTextLine());
}

void CGameTextBox::Clear()
{
    RefillVisibleLines();
    m_pendingLines.Reset();
    m_nFedCount = 0;
}

void CGameTextBox::AddText(const char* pText, int nColorIndex, int bBullet)
{
    if (!pText || !m_pFont)
        return;
    // Outside centred mode, text is drawn indented by the bullet width even on lines without a
    // bullet, so wrapping leaves that width out.
    const int nAvailable = m_nWidth - m_nBulletWidth;
    const int nLength = StrLen(pText);
    bool bFirst = true;
    int i = 0;
    while (i < nLength)
    {
        int nLineWidth = 0;
        bool bPageEnd = false;
        int nEnd = m_pFont->FitLine(pText, i, nAvailable, nLineWidth, true, bPageEnd);
        // A line that makes no headway takes the rest of the text, so the loop always ends.
        if (nEnd <= i && !IsSkippedAfterLine(pText[i]))
            nEnd = nLength;
        CGameTextLine line;
        line.m_bBullet = bFirst && bBullet == 1 ? 1 : 0;
        line.m_nColorIndex = nColorIndex;
        // A break character at i may leave nEnd at i; the line is then stored empty and the skip
        // loop below supplies the headway.
        line.m_text.AppendN(pText + i, std::max(nEnd - i, 0));
        m_pendingLines.Add(line);
        bFirst = false;
        i = std::max(nEnd, i);
        // A run of blanks and line breaks is dropped whole, so two line breaks in a row after a
        // line leave no empty line between.
        while (i < nLength && IsSkippedAfterLine(pText[i]))
            ++i;
    }
}

void CGameTextBox::AddBlankLines(int nCount)
{
    m_bReservedLine = 1;
    for (int i = 0; i < nCount; ++i)
    {
        CGameTextLine line;
        line.m_nColorIndex = 1;
        line.m_text.Assign(" ");
        m_pendingLines.Add(line);
    }
    Draw();
}

void CGameTextBox::StoreVisible(int nIndex, const CGameTextLine& line)
{
    if (nIndex >= 0 && nIndex < m_visibleLines.GetCount())
        m_visibleLines.SetAt(nIndex, line);
}

void CGameTextBox::Present()
{
    if (m_pSurface)
        m_pSurface->Refresh();
}

void CGameTextBox::Draw()
{
    if (m_nFedCount != 0 || m_nVisibleLineCount <= 0 || m_visibleLines.GetCount() != m_nVisibleLineCount)
    {
        // Waiting, or no room for a single line (nothing can be fed).
        DrawLines();
        return;
    }
    SelectFont(m_nColors[0]);
    m_nUsedLineCount = std::clamp(m_nUsedLineCount, 0, m_nVisibleLineCount);
    for (;;)
    {
        if (m_pendingLines.GetCount() > 0)
        {
            // The line is copied before RemoveAt, because the pointer from GetAt refers to the
            // element being removed.
            const CGameTextLine line = *m_pendingLines.GetAt(0);
            m_pendingLines.RemoveAt(0);
            ++m_nFedCount;
            if (m_nUsedLineCount >= m_nVisibleLineCount)
            {
                ScrollUp();
                m_nUsedLineCount = m_nVisibleLineCount - 1;
            }
            StoreVisible(m_nUsedLineCount, line);
            ++m_nUsedLineCount;
        }
        DrawLines();
        if (m_pendingLines.GetCount() == 0)
        {
            m_nFedCount = 0;
            EndWithEmptyBottomLine();
            return;
        }
        if (!m_bFast)
        {
            Present();
            DelayTicks(kLinePauseTicks);
        }
        if (m_nFedCount <= m_nVisibleLineCount - m_bReservedLine - 1)
            continue;
        if (!m_bFast)
            ShowWaitingMarker();
        DrawLines();
        return;
    }
}

void CGameTextBox::EndWithEmptyBottomLine()
{
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    if (m_nUsedLineCount != m_nVisibleLineCount || m_bFast || IsSmallScreenDeviceKind(nKind))
        return;
    DelayTicks(kLastLineTicks);
    ScrollUp();
    // The used count is now below the row count, so a repeated Draw with nothing queued does not
    // scroll again.
    --m_nUsedLineCount;
    DrawLines();
    Present();
}

void CGameTextBox::ShowWaitingMarker()
{
    // With no-scroll the marker takes the line below the used ones; when none is free it scrolls.
    if (m_bNoScroll && m_nUsedLineCount < m_nVisibleLineCount)
        ++m_nUsedLineCount;
    else
        ScrollUp();
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    CGameTextLine marker;
    if (nKind != 5 && nKind != 8)
        marker.m_text.Assign(kWaitingMarker);
    // Both branches leave the marker's row at m_nUsedLineCount - 1. With 5 rows and 4 used,
    // no-scroll raises the count to 5 and takes row 4; otherwise the text moves up and row 3 is
    // taken.
    StoreVisible(m_nUsedLineCount - 1, marker);
}

void CGameTextBox::DrawLines()
{
    if (!m_pFont)
        return;
    if (m_bBackgroundOn && m_pSurface && m_pBackground)
        m_pSurface->DrawPictureTiled(m_nX, m_nY, m_nWidth, m_nHeight, m_pBackground);
    const int nRight = m_nX + m_nWidth;
    for (int k = 0; k < m_visibleLines.GetCount(); ++k)
    {
        const CGameTextLine* pLine = m_visibleLines.GetAt(k);
        if (pLine->m_text.IsEmpty())
            continue;
        const int y = m_nY + k * (m_nFontHeight + 1);
        SelectFont(m_nColors[std::clamp(pLine->m_nColorIndex, 0, kColorCount - 1)]);
        const char* pText = pLine->m_text.GetString();
        if (m_bCentred)
        {
            m_pFont->DrawText(m_nX, y, nRight, y + m_nFontHeight, pText, CGameFont::kAlignCenter, false,
                              nullptr, nullptr);
            continue;
        }
        if (pLine->m_bBullet)
            m_pFont->DrawText(m_nX, y, nRight, y + m_nFontHeight, m_bulletText, 0, false, nullptr, nullptr);
        m_pFont->DrawText(m_nX + m_nBulletWidth, y, nRight, y + m_nFontHeight, pText, 0, false, nullptr,
                          nullptr);
    }
}

void CGameTextBox::ScrollUp()
{
    const int nCount = m_visibleLines.GetCount();
    if (nCount == 0)
        return;
    for (int i = 0; i + 1 < nCount; ++i)
        m_visibleLines.SetAt(i, *m_visibleLines.GetAt(i + 1));
    // The old bullet flag and colour stay behind, but DrawLines skips empty text before it looks
    // at them. Callers adjust m_nUsedLineCount themselves.
    m_visibleLines.GetAt(nCount - 1)->m_text.Empty();
}

// Counts the queue alone, so it has to run after AddText and before Draw takes lines out. Lines
// are measured one by one, so a width greater than the box does not merge them.
int CGameTextBox::MeasureLines(int nWidth, int& nWidest)
{
    nWidest = 0;
    if (!m_pFont)
        return 0;
    SelectFont(m_nColors[0]);
    int nTotal = 0;
    for (int i = 0; i < m_pendingLines.GetCount(); ++i)
    {
        int nLineWidest = 0;
        int nLines = 0;
        m_pFont->MeasureText(m_pendingLines.GetAt(i)->m_text.GetString(), nWidth, nLineWidest, nLines);
        nTotal += nLines;
        nWidest = std::max(nWidest, nLineWidest);
    }
    return nTotal;
}

// Undoes the wrapping: a line starts a new entry if it has a bullet, another colour than its
// predecessor, or a first word that would have fitted there; otherwise it is joined to the last
// entry with a blank.
void CGameTextBox::CollectLines(CGameValueArray<CGameTextLine>& out)
{
    out.Reset();
    if (!m_pFont)
        return;
    SelectFont(m_nColors[0]);
    const int nJoinWidth = m_nWidth - m_nBulletWidth - 1;
    CGameString word;
    CGameString trial;
    bool bNewLine = true;
    for (const CGameValueArray<CGameTextLine>* pSource : {&m_visibleLines, &m_pendingLines})
    {
        for (int i = 0; i < pSource->GetCount(); ++i)
        {
            const CGameTextLine* pLine = pSource->GetAt(i);
            const char* pText = pLine->m_text.GetString();
            if (pLine->m_bBullet == 0 && pLine->m_nColorIndex == 0 && pLine->m_text.Equals(kWaitingMarker))
            {
                bNewLine = false;
                continue;
            }
            if (!bNewLine)
            {
                // The first queued line has no predecessor in its own array, so after visible
                // lines it continues their last entry unless it has a bullet.
                bNewLine = pLine->m_bBullet != 0;
                if (!bNewLine && i > 0)
                {
                    const CGameTextLine* pPrevious = pSource->GetAt(i - 1);
                    if (pPrevious->m_nColorIndex != pLine->m_nColorIndex)
                        bNewLine = true;
                    else
                    {
                        FirstWord(pText, word);
                        trial.Assign(pPrevious->m_text);
                        trial.AppendChar(' ');
                        trial.Append(word.GetString());
                        // A first word that fits behind the previous line means the break was in
                        // the text. With a join width of 89, a trial of 70 pixels starts a new
                        // entry, while one of 95 shows a wrapped line, which is joined.
                        bNewLine = m_pFont->GetTextWidth(trial.GetString()) <= nJoinWidth;
                    }
                }
            }
            if (bNewLine || out.GetCount() == 0)
                out.Add(*pLine);
            else
            {
                CGameString& last = out.GetAt(out.GetCount() - 1)->m_text;
                last.AppendChar(' ');
                last.Append(pText);
            }
            bNewLine = false;
        }
    }
}
