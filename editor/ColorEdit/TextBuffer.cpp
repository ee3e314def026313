/*
 * Keeps script lines and their colours in two parallel vectors, so an insertion or removal must
 * touch both at the same index. Indices are not checked here; callers must pass valid ones.
 */
#include "editor/ColorEdit/TextBuffer.h"

#include <algorithm>

CTextBuffer::CTextBuffer()
{
    Clear();
}

// m_pColorizer is not copied because it may point at the other buffer's own default colorizer.
CTextBuffer& CTextBuffer::operator=(const CTextBuffer& other)
{
    m_lines = other.m_lines;
    m_colors = other.m_colors;
    return *this;
}

void CTextBuffer::InsertLine(const std::string& text, int nIndex, bool bColor)
{
    const auto nAt = static_cast<std::ptrdiff_t>(nIndex);
    m_lines.insert(m_lines.begin() + nAt, text);
    CColorArray colors;
    // Skipping this while loading many lines avoids a scan of the whole text per insertion;
    // RecolorAll must then bring colours and longest length up to date.
    if (bColor)
    {
        UpdateLongest();
        m_pColorizer->ColorizeLine(text, colors);
    }
    m_colors.insert(m_colors.begin() + nAt, std::move(colors));
}

void CTextBuffer::SetLine(const std::string& text, int nIndex)
{
    m_lines[static_cast<size_t>(nIndex)] = text;
    m_pColorizer->ColorizeLine(text, m_colors[static_cast<size_t>(nIndex)]);
    UpdateLongest();
}

void CTextBuffer::RemoveLine(int nIndex)
{
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(nIndex));
    m_colors.erase(m_colors.begin() + static_cast<std::ptrdiff_t>(nIndex));
    UpdateLongest();
}

void CTextBuffer::Clear()
{
    m_lines.clear();
    m_colors.clear();
    UpdateLongest();
    InsertLine(std::string(), 0, true);
}

void CTextBuffer::RecolorAll()
{
    UpdateLongest();
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_pColorizer->ColorizeLine(m_lines[i], m_colors[i]);
}

void CTextBuffer::UpdateLongest()
{
    size_t nLongest = 0;
    for (const std::string& line : m_lines)
        nLongest = std::max(nLongest, line.size());
    m_nLongest = static_cast<int>(nLongest);
}

// Existing lines keep their old colours until RecolorAll.
void CTextBuffer::SetColorizer(CScriptColorizer* pColorizer)
{
    m_pColorizer = pColorizer ? pColorizer : &m_defaultColorizer;
}

bool CUndoFrame::Pop(CUndoAction& action)
{
    if (m_actions.empty())
        return false;
    // Newest first, because a record's line index fits the text as it stood right after that
    // change.
    action = m_actions.back();
    m_actions.pop_back();
    return true;
}
