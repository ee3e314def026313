/*
 * Edits the script text and keeps its undo history. Line edits go through InsertLine, SetLine and
 * RemoveLine, which note the old state in m_undoGroup before they touch the buffer. BeginEdit
 * opens a group, the typing and selection methods fill it, and EndEdit puts it on m_undoStack and
 * notifies the parent, so one edit undoes as one step. Undo and Redo apply a group from one stack
 * and leave its inverse on the other. A selection exists while m_ptCaret and m_ptAnchor differ.
 */
#include "editor/ColorEdit/ColorEditWnd.h"

#include <algorithm>

namespace
{

// The start of the text up to the column, clamped to the text.
std::string Left(const std::string& text, int nColumn)
{
    return text.substr(0, static_cast<size_t>(std::clamp(nColumn, 0, static_cast<int>(text.size()))));
}

// The text from the column to its end, clamped to the text.
std::string Mid(const std::string& text, int nColumn)
{
    return text.substr(static_cast<size_t>(std::clamp(nColumn, 0, static_cast<int>(text.size()))));
}

} // namespace

// Puts the text, positions, selection state and both undo stacks back to their starting values
// without notifying the parent. Callers repaint for themselves, as SetText does.
void ColorEditWnd::Reset()
{
    m_buffer.Clear();
    UpdateScrollBars();
    m_ptAnchor = m_ptCaret = QPoint(0, 0);
    m_nFirstColumn = m_nFirstLine = 0;
    m_bHasSelection = m_bMouseDrag = m_bCaretCreated = false;
    m_undoGroup.Clear();
    m_redoStack.clear();
    m_undoStack.clear();
}

void ColorEditWnd::ClearUndo()
{
    m_undoGroup.Clear();
    m_redoStack.clear();
    m_undoStack.clear();
}

// Gives the spaces that carry a column to the next tab stop, with at least one. With width 4,
// column 5 gets three spaces (to 8) and column 4 gets four. A width of 0 or less gives a single
// space, because the loop test guards the modulo.
std::string ColorEditWnd::TabSpaces(int nColumn) const
{
    std::string spaces(1, ' ');
    while (m_nTabWidth > 0 && (nColumn + Length(spaces)) % m_nTabWidth != 0)
        spaces += ' ';
    return spaces;
}

// Needs a buffer with at least one line, since std::clamp requires a lower bound that is not above
// the upper one.
void ColorEditWnd::ClampPosition(int& nColumn, int& nLine) const
{
    // The line is clamped first because the column's limit is the length of that line.
    nLine = std::clamp(nLine, 0, m_buffer.GetLineCount() - 1);
    nColumn = std::clamp(nColumn, 0, Length(m_buffer.LineAt(nLine)));
}

// Leaves a caret within the buffer's lines alone, even if its column lies beyond the line's end;
// callers handle the column themselves.
void ColorEditWnd::ClampCaretLine()
{
    if (m_ptCaret.y() < m_buffer.GetLineCount())
        return;
    int nColumn = m_ptCaret.x();
    int nLine = m_ptCaret.y();
    ClampPosition(nColumn, nLine);
    m_ptCaret = QPoint(nColumn, nLine);
}

// Must run before the change, because it saves the caret and anchor that undo will restore. The
// text is the line's old content for a replaced or removed line and empty for an inserted one,
// where undo only has to remove the line.
void ColorEditWnd::Record(int nKind, int nLine, const std::string& text)
{
    CUndoAction action;
    action.m_strText = text;
    action.m_nKind = nKind;
    action.m_nLine = nLine;
    action.m_nCaretColumn = m_ptCaret.x();
    action.m_nCaretLine = m_ptCaret.y();
    action.m_nAnchorColumn = m_ptAnchor.x();
    action.m_nAnchorLine = m_ptAnchor.y();
    m_undoGroup.Push(action);
}

// The two flags come in the order bUpdate, bNoUndo here, but bNoUndo, bUpdate in SetLine and
// RemoveLine. Swapping them compiles silently and loses or adds undo records.
void ColorEditWnd::InsertLine(const std::string& text, int nLine, bool bUpdate, bool bNoUndo)
{
    if (!bNoUndo)
        Record(CUndoAction::kLineInserted, nLine, std::string());
    m_buffer.InsertLine(text, nLine, bUpdate);
    if (bUpdate)
        UpdateScrollBars();
}

void ColorEditWnd::SetLine(const std::string& text, int nLine, bool bNoUndo, bool bUpdate)
{
    // The old text is recorded before the buffer is overwritten.
    if (!bNoUndo)
        Record(CUndoAction::kLineReplaced, nLine, m_buffer.LineAt(nLine));
    m_buffer.SetLine(text, nLine);
    if (bUpdate)
        UpdateScrollBars();
}

void ColorEditWnd::RemoveLine(int nLine, bool bNoUndo, bool bUpdate)
{
    if (nLine < 0 || nLine >= m_buffer.GetLineCount())
        return;
    if (!bNoUndo)
        Record(CUndoAction::kLineRemoved, nLine, m_buffer.LineAt(nLine));
    m_buffer.RemoveLine(nLine);
    if (bUpdate)
        UpdateScrollBars();
}

// A new edit makes the undone steps obsolete, so the redo stack is dropped here, even if the edit
// then changes nothing.
void ColorEditWnd::BeginEdit()
{
    m_undoGroup.Clear();
    m_redoStack.clear();
}

// An edit that recorded nothing adds no undo step, but the parent still gets kEnChange.
void ColorEditWnd::EndEdit()
{
    if (!m_undoGroup.IsEmpty())
        m_undoStack.push_back(m_undoGroup);
    m_undoGroup.Clear();
    NotifyParent(kEnChange);
}

void ColorEditWnd::Undo()
{
    TransferGroup(m_undoStack, m_redoStack);
    NotifyParent(kEnChange);
}

void ColorEditWnd::Redo()
{
    TransferGroup(m_redoStack, m_undoStack);
    NotifyParent(kEnChange);
}

// Takes the newest group off one stack, applies the opposite of each action and pushes the inverse
// group onto the other stack. Undo and Redo share it with the stacks exchanged. An empty source
// stack leaves everything untouched.
void ColorEditWnd::TransferGroup(std::deque<CUndoFrame>& from, std::deque<CUndoFrame>& to)
{
    if (from.empty())
        return;
    CUndoFrame group = from.back();
    from.pop_back();
    UpdateCaret(false);
    CUndoFrame reverse;
    // Ends up as the smallest line touched. Inserted and removed lines shift what is below them,
    // so the repaint runs from there down.
    int nTopLine = m_buffer.GetLineCount();
    CUndoAction action;
    while (group.Pop(action))
    {
        nTopLine = std::min(nTopLine, action.m_nLine);
        // GoToLine moves the caret and anchor, so the positions saved in the inverse below are the
        // ones it leaves, not those from before the undo.
        GoToLine(action.m_nLine);
        CUndoAction rebuilt;
        rebuilt.m_nLine = action.m_nLine;
        rebuilt.m_nCaretColumn = m_ptCaret.x();
        rebuilt.m_nCaretLine = m_ptCaret.y();
        rebuilt.m_nAnchorColumn = m_ptAnchor.x();
        rebuilt.m_nAnchorLine = m_ptAnchor.y();
        switch (action.m_nKind)
        {
        case CUndoAction::kLineInserted:
            rebuilt.m_nKind = CUndoAction::kLineRemoved;
            // The text has to be saved before the line goes, or the inverse could not bring it
            // back. The edits in this switch pass bNoUndo as true, which keeps them out of
            // m_undoGroup.
            rebuilt.m_strText = m_buffer.GetLine(action.m_nLine);
            RemoveLine(action.m_nLine, true, false);
            break;
        case CUndoAction::kLineRemoved:
            rebuilt.m_nKind = CUndoAction::kLineInserted;
            InsertLine(action.m_strText, action.m_nLine, true, true);
            break;
        default:
            rebuilt.m_nKind = CUndoAction::kLineReplaced;
            rebuilt.m_strText = m_buffer.GetLine(action.m_nLine);
            SetLine(action.m_strText, action.m_nLine, true, false);
            break;
        }
        // Each action restores the positions recorded with it, so the last one popped decides
        // where the caret ends up.
        m_ptCaret = QPoint(action.m_nCaretColumn, action.m_nCaretLine);
        m_ptAnchor = QPoint(action.m_nAnchorColumn, action.m_nAnchorLine);
        reverse.Push(rebuilt);
    }
    to.push_back(reverse);
    UpdateCaret(true);
    RepaintFromLine(nTopLine);
}

// Replaces the whole text, with null taken as empty. Tabs become spaces and other control bytes,
// '\r' included, are dropped, so "\r\n" counts as one break. The lines are inserted with undo
// recording, so a load that inserts lines becomes one undo step.
void ColorEditWnd::SetText(const char* pText)
{
    Reset();
    std::string line;
    int nColumn = 0;
    for (const char* p = pText ? pText : ""; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            // During loading, the caret's line serves as the index of the next line to insert. It
            // goes back to the start after the loop.
            InsertLine(line, m_ptCaret.y(), false, false);
            line.clear();
            nColumn = 0;
            m_ptCaret = QPoint(0, m_ptCaret.y() + 1);
        }
        else if (c == '\t')
        {
            const std::string spaces = TabSpaces(nColumn);
            line += spaces;
            nColumn += Length(spaces);
        }
        else if (IsPrintable(c))
        {
            line += static_cast<char>(c);
            ++nColumn;
        }
    }
    // The reset's empty line follows the text; an empty text is that line alone.
    if (!line.empty())
        InsertLine(line, m_ptCaret.y(), false, false);
    m_ptAnchor = m_ptCaret = QPoint(0, 0);
    m_nFirstColumn = m_nFirstLine = 0;
    m_bHasSelection = m_bMouseDrag = false;
    // The lines went in without updates, so colours and scroll bars are brought up to date once
    // for the whole text.
    m_buffer.RecolorAll();
    EndEdit();
    UpdateScrollBars();
    RepaintAll();
    UpdateCaret(true);
}

// A single line comes out bare. With two or more, a '\n' follows each line including the last: "a"
// and "b" give "a\nb\n".
void ColorEditWnd::GetText(std::string& out) const
{
    out.clear();
    const int nCount = m_buffer.GetLineCount();
    for (int i = 0; i < nCount; ++i)
    {
        out += m_buffer.LineAt(i);
        if (nCount >= 2)
            out += '\n';
    }
}

// Ignores a line outside the text without notifying the parent. Null empties the line.
void ColorEditWnd::SetLineText(const char* pText, int nLine)
{
    if (nLine < 0 || nLine >= m_buffer.GetLineCount())
        return;
    UpdateCaret(false);
    BeginEdit();
    SetLine(pText ? pText : "", nLine, false, true);
    EndEdit();
    RepaintLines(nLine, nLine);
    UpdateCaret(true);
}

void ColorEditWnd::ReplaceSelection(const char* pText)
{
    // InsertText opens no undo group of its own, so its callers must bracket it with BeginEdit and
    // EndEdit.
    BeginEdit();
    InsertText(pText);
    EndEdit();
}

void ColorEditWnd::SetColorizer(CScriptColorizer* pColorizer)
{
    m_buffer.SetColorizer(pColorizer);
    RecolorAll();
}

void ColorEditWnd::RecolorAll()
{
    m_buffer.RecolorAll();
    RepaintAll();
}

// More than a query: it compares the selection with the last known state and repaints when one has
// appeared or vanished. Code that moves the caret or anchor can call it just for that.
bool ColorEditWnd::HasSelection()
{
    const bool bSelection = m_ptCaret != m_ptAnchor;
    if (bSelection != m_bHasSelection)
    {
        m_bHasSelection = bSelection;
        // A vanished selection leaves caret and anchor equal, so its old extent is no longer known
        // and everything is repainted.
        if (bSelection)
            RepaintLines(m_ptAnchor.y(), m_ptCaret.y());
        else
            RepaintAll();
    }
    return bSelection;
}

void ColorEditWnd::GetOrderedSelection(QPoint& ptStart, QPoint& ptEnd) const
{
    ptStart = m_ptAnchor;
    ptEnd = m_ptCaret;
    if (ptStart.y() > ptEnd.y() || (ptStart.y() == ptEnd.y() && ptStart.x() > ptEnd.x()))
        std::swap(ptStart, ptEnd);
}

// The end column is exclusive: from (2, 1) to (5, 1), columns 2, 3 and 4 are selected. Over
// several lines, the first is selected from its start column on, the middle ones whole and the
// last up to its end column.
bool ColorEditWnd::IsSelected(int nColumn, int nLine)
{
    if (!HasSelection())
        return false;
    QPoint ptStart;
    QPoint ptEnd;
    GetOrderedSelection(ptStart, ptEnd);
    if (nLine > ptStart.y() && nLine < ptEnd.y())
        return true;
    if (ptStart.y() == ptEnd.y())
        return nLine == ptStart.y() && nColumn >= ptStart.x() && nColumn < ptEnd.x();
    if (nLine == ptStart.y())
        return nColumn >= ptStart.x();
    return nLine == ptEnd.y() && nColumn < ptEnd.x();
}

// Puts text into the caret's line as it stands, so it must hold no line breaks or tabs. A caret
// past the last line appends the text as a new line.
void ColorEditWnd::InsertString(const std::string& text, bool bRepaint)
{
    if (text.empty())
        return;
    const int nLine = m_ptCaret.y();
    if (nLine >= m_buffer.GetLineCount())
    {
        InsertLine(text, m_buffer.GetLineCount(), bRepaint, false);
        m_ptCaret = QPoint(Length(text), m_buffer.GetLineCount() - 1);
        RepaintLineEnlarged(m_ptCaret.y());
    }
    else
    {
        const std::string& current = m_buffer.LineAt(nLine);
        const std::string left = Left(current, m_ptCaret.x());
        const std::string right = Mid(current, m_ptCaret.x());
        if (!right.empty())
            RepaintLineEnlarged(nLine);
        SetLine(left + text + right, nLine, false, true);
        // Counts from the clamped left part, not the old caret column. With the caret at column 9
        // of "abc", inserting "x" gives "abcx" and column 4.
        m_ptCaret.setX(Length(left) + Length(text));
        EnsureCaretVisible();
        if (bRepaint)
            RepaintLineEnlarged(nLine);
    }
    m_ptAnchor = m_ptCaret;
}

void ColorEditWnd::InsertTab()
{
    InsertString(TabSpaces(m_ptCaret.x()), true);
}

void ColorEditWnd::NewLine()
{
    ClampCaretLine();
    const int nLine = m_ptCaret.y();
    const std::string& current = m_buffer.LineAt(nLine);
    // The tail is taken before SetLine cuts the line. "abcd" with the caret at 2 becomes "ab" and
    // "cd", with the caret at the start of "cd".
    const std::string rest = Mid(current, m_ptCaret.x());
    SetLine(Left(current, m_ptCaret.x()), nLine, false, true);
    m_ptCaret = QPoint(0, nLine + 1);
    InsertLine(rest, m_ptCaret.y(), true, false);
    EnsureCaretVisible();
    RepaintFromLine(nLine);
    m_ptAnchor = m_ptCaret;
}

void ColorEditWnd::Backspace()
{
    ClampCaretLine();
    const int nLine = m_ptCaret.y();
    if (m_ptCaret == QPoint(0, 0))
        return;
    if (m_ptCaret.x() > 0)
    {
        const std::string current = m_buffer.GetLine(nLine);
        // A caret beyond the line's end deletes the last character: column 7 on "abc" counts as 3
        // and leaves "ab". On an empty line this gives 0, which is why the new column is held at 0
        // or more.
        const int nColumn = std::min(m_ptCaret.x(), Length(current));
        SetLine(Left(current, nColumn - 1) + Mid(current, nColumn), nLine, false, true);
        m_ptCaret.setX(std::max(0, nColumn - 1));
    }
    else
    {
        const std::string previous = m_buffer.GetLine(nLine - 1);
        // At column 0 the line joins the previous one, and the caret goes to the seam, the
        // previous line's old length. The join must read the line before RemoveLine drops it.
        m_ptCaret = QPoint(Length(previous), nLine - 1);
        SetLine(previous + m_buffer.LineAt(nLine), nLine - 1, false, true);
        RemoveLine(nLine, false, true);
        RepaintAll();
    }
    RepaintLineEnlarged(m_ptCaret.y());
    m_ptAnchor = m_ptCaret;
}

void ColorEditWnd::DeleteChar()
{
    const int nLine = m_ptCaret.y();
    if (nLine >= m_buffer.GetLineCount())
        return;
    const std::string current = m_buffer.GetLine(nLine);
    // At the end of a line the next line is pulled up. At the end of the last line there is
    // nothing to delete.
    if (m_ptCaret.x() >= Length(current))
    {
        if (nLine + 1 < m_buffer.GetLineCount())
        {
            SetLine(current + m_buffer.LineAt(nLine + 1), nLine, false, true);
            RemoveLine(nLine + 1, false, true);
            RepaintAll();
        }
    }
    else
        SetLine(Left(current, m_ptCaret.x()) + Mid(current, m_ptCaret.x() + 1), nLine, false, true);
    m_ptAnchor = m_ptCaret;
    RepaintLineEnlarged(nLine);
}

void ColorEditWnd::DeleteSelection()
{
    if (m_ptCaret == m_ptAnchor)
        return;
    // Puts the caret on the later line, which the multi-line branch relies on. Within one line the
    // order is settled by min and max instead.
    if (m_ptCaret.y() < m_ptAnchor.y())
        std::swap(m_ptCaret, m_ptAnchor);
    const int nAnchorLine = m_ptAnchor.y();
    if (m_ptCaret.y() == nAnchorLine)
    {
        const int nFrom = std::min(m_ptCaret.x(), m_ptAnchor.x());
        const int nTo = std::max(m_ptCaret.x(), m_ptAnchor.x());
        m_ptCaret.setX(nFrom);
        m_ptAnchor.setX(nFrom);
        if (nAnchorLine < m_buffer.GetLineCount())
        {
            const std::string& current = m_buffer.LineAt(nAnchorLine);
            SetLine(Left(current, nFrom) + Mid(current, nTo), nAnchorLine, false, true);
        }
    }
    else
    {
        while (nAnchorLine + 1 < m_ptCaret.y())
        {
            RemoveLine(nAnchorLine + 1, false, true);
            m_ptCaret.ry() -= 1;
        }
        if (m_ptCaret.y() < m_buffer.GetLineCount())
        {
            const std::string right = Mid(m_buffer.LineAt(m_ptCaret.y()), m_ptCaret.x());
            const std::string left = Left(m_buffer.LineAt(nAnchorLine), m_ptAnchor.x());
            // Joins what precedes the selection with what follows it, then drops the caret's line,
            // whose tail has been kept.
            SetLine(left + right, nAnchorLine, false, true);
            RemoveLine(m_ptCaret.y(), false, true);
            m_ptCaret.ry() -= 1;
        }
    }
    m_ptCaret = m_ptAnchor;
    RepaintAll();
}

// Inserts text with line breaks at the caret, replacing a selection. At the first '\n' the caret's
// line is split and its tail waits in rest; later breaks insert whole lines, and the tail joins
// the last piece. Pasting "X\nY" after "ab" in "abcd" gives "abX" and "Ycd".
void ColorEditWnd::InsertText(const char* pText)
{
    if (HasSelection())
        DeleteSelection();
    std::string current;
    std::string rest;
    // Tracks the column within the pending text so that tabs reach the right stop. The caret
    // itself stays put until a break or the end.
    int nColumn = m_ptCaret.x();
    bool bLineBreak = false;
    for (const char* p = pText ? pText : ""; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            const int nLine = m_ptCaret.y();
            if (!bLineBreak && nLine < m_buffer.GetLineCount())
            {
                const std::string& line = m_buffer.LineAt(nLine);
                rest = Mid(line, m_ptCaret.x());
                SetLine(Left(line, m_ptCaret.x()) + current, nLine, false, true);
            }
            else
                InsertLine(current, std::min(nLine, m_buffer.GetLineCount()), false, false);
            current.clear();
            nColumn = 0;
            m_ptCaret = QPoint(0, nLine + 1);
            bLineBreak = true;
        }
        else if (c == '\t')
        {
            const std::string spaces = TabSpaces(nColumn);
            current += spaces;
            nColumn += Length(spaces);
        }
        else if (IsPrintable(c))
        {
            current += static_cast<char>(c);
            ++nColumn;
        }
    }
    const int nLine = m_ptCaret.y();
    if (bLineBreak)
    {
        InsertLine(current + rest, std::min(nLine, m_buffer.GetLineCount()), false, false);
        m_ptCaret.setX(Length(current + rest));
    }
    else if (!current.empty())
    {
        if (nLine < m_buffer.GetLineCount())
        {
            const std::string& line = m_buffer.LineAt(nLine);
            const std::string left = Left(line, m_ptCaret.x());
            SetLine(left + current + Mid(line, m_ptCaret.x()), nLine, false, true);
            m_ptCaret.setX(Length(left) + Length(current));
        }
        else
        {
            InsertLine(current, m_buffer.GetLineCount(), false, false);
            m_ptCaret = QPoint(Length(current), m_buffer.GetLineCount() - 1);
        }
    }
    m_ptAnchor = m_ptCaret;
    m_buffer.RecolorAll();
    UpdateScrollBars();
    RepaintAll();
    UpdateCaret(true);
}
