#pragma once
#include "editor/ColorEdit/ScriptColorizer.h"

#include <deque>
#include <string>
#include <vector>

// The lines of a script edit control with one colour array per line. Never empty: clearing leaves one
// empty line.
class CTextBuffer
{
public:
    CTextBuffer();
    CTextBuffer(const CTextBuffer& other) = delete;
    // Copies the lines and colours only; the longest length and the colorizer stay.
    CTextBuffer& operator=(const CTextBuffer& other);

    // Without the colour flag the line's colour array stays empty (coloured later as a whole).
    void InsertLine(const std::string& text, int nIndex, bool bColor);
    void SetLine(const std::string& text, int nIndex);
    void RemoveLine(int nIndex);
    void Clear();
    void RecolorAll();
    void UpdateLongest();

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    std::string GetLine(int nIndex) const { return m_lines[static_cast<size_t>(nIndex)]; }
    const std::string& LineAt(int nIndex) const { return m_lines[static_cast<size_t>(nIndex)]; }
    const CColorArray& GetColors(int nIndex) const { return m_colors[static_cast<size_t>(nIndex)]; }
    int GetLongest() const { return m_nLongest; }
    // Not owned; null restores the built-in colorizer.
    void SetColorizer(CScriptColorizer* pColorizer);

private:
    int m_nLongest = 0;
    std::vector<std::string> m_lines;
    CScriptColorizer m_defaultColorizer;
    CScriptColorizer* m_pColorizer = &m_defaultColorizer;
    std::vector<CColorArray> m_colors;
};

// One recorded line change, with the caret and anchor in force just before it.
struct CUndoAction
{
    enum EKind
    {
        kLineInserted = 0, // reverting removes the line
        kLineRemoved = 1,  // m_strText is the removed line
        kLineReplaced = 2, // m_strText is the previous text
    };

    std::string m_strText;
    int m_nKind = kLineInserted;
    int m_nLine = 0;
    int m_nCaretColumn = 0;
    int m_nCaretLine = 0;
    int m_nAnchorColumn = 0;
    int m_nAnchorLine = 0;
};

// The line changes of one undo step, newest at the back.
class CUndoFrame
{
public:
    virtual ~CUndoFrame() = default;

    void Push(const CUndoAction& action) { m_actions.push_back(action); }
    // Takes the newest record; false when empty.
    bool Pop(CUndoAction& action);
    void Clear() { m_actions.clear(); }
    bool IsEmpty() const { return m_actions.empty(); }

private:
    std::deque<CUndoAction> m_actions;
};
