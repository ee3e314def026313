/*
 * Turns keyboard, mouse, wheel, menu and clipboard input into caret moves and edits. A key press
 * first tries the Ctrl accelerators, then OnKeyDown for navigation and deletion, then OnChar for
 * typing. Handlers that change text hide the caret, bracket the change with BeginEdit and EndEdit,
 * and show the caret again. Menu and accelerators share OnEditCommand. Shift is read from
 * m_modifiers, which the key and mouse press handlers store before anything moves, and it decides
 * whether the anchor stays to extend the selection.
 */
#include "editor/ColorEdit/ColorEditWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// One wheel notch in Qt's angleDelta units, which are eighths of a degree.
constexpr int kWheelStep = 120;
constexpr int kWheelLines = 5;

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// -nDelta / 120 rounded half away from zero.
int WheelNotches(int nDelta)
{
    // The sign is turned because a positive delta means scrolling up, to smaller line numbers.
    // Rounding works on the magnitude, as integer division truncates towards zero: 120 gives -1,
    // -180 gives 2 and 40 gives 0.
    const int nValue = -nDelta;
    return nValue >= 0 ? (nValue + kWheelStep / 2) / kWheelStep : -((-nValue + kWheelStep / 2) / kWheelStep);
}

} // namespace

bool ColorEditWnd::focusNextPrevChild(bool)
{
    // Tab is typed into the script, not used to leave the control.
    return false;
}

void ColorEditWnd::keyPressEvent(QKeyEvent* pEvent)
{
    m_modifiers = pEvent->modifiers();
    const bool bCtrl = m_modifiers & Qt::ControlModifier;
    const bool bShift = m_modifiers & Qt::ShiftModifier;
    const int nKey = pEvent->key();
    pEvent->accept();
    const bool bAlt = m_modifiers & Qt::AltModifier;
    // Accelerators need Ctrl alone. A matching key ends here even if its command is disabled, so
    // it is not handled further.
    if (m_bAccelerators && bCtrl && !bShift && !bAlt)
    {
        static constexpr std::pair<int, int> kAccelerators[] = {{Qt::Key_C, kIdEditCopy},
                                                                {Qt::Key_X, kIdEditCut},
                                                                {Qt::Key_V, kIdEditPaste},
                                                                {Qt::Key_A, kIdEditRedo},
                                                                {Qt::Key_Z, kIdEditUndo}};
        for (const auto& [nAccelKey, nCommand] : kAccelerators)
            if (nKey == nAccelKey)
            {
                OnEditCommand(nCommand);
                return;
            }
    }
    switch (nKey)
    {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        OnKeyDown(nKey, bCtrl, bShift);
        break;
    default:
        break;
    }
    // Ctrl with Alt is AltGr on some keyboards, which still types characters.
    if (bCtrl && !bAlt)
        return;
    // Return and Tab are passed as fixed characters. Backspace and Delete have done their work in
    // OnKeyDown. Other keys type their text as Latin-1 bytes, the one-byte form the buffer holds,
    // and OnChar drops control characters such as Escape's.
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
        OnChar('\r');
    else if (nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab)
        OnChar('\t');
    else if (nKey != Qt::Key_Backspace && nKey != Qt::Key_Delete)
        for (const char c : pEvent->text().toLatin1())
            OnChar(static_cast<unsigned char>(c));
}

// With bExtend, the anchor stays only while Shift is held; otherwise it follows the caret and the
// selection collapses. Arrow and page moves call it before the move, to repaint the old range, and
// OnKeyDown calls it again afterwards for the new one, so a shrinking selection is redrawn too.
void ColorEditWnd::UpdateAnchor(bool bExtend)
{
    if (!bExtend || !IsShiftDown())
        m_ptAnchor = m_ptCaret;
    if (bExtend)
        RepaintLines(m_ptAnchor.y(), m_ptCaret.y());
}

void ColorEditWnd::OnKeyDown(int nKey, bool bCtrl, bool bShift)
{
    // Keeps IsShiftDown, which UpdateAnchor asks, in step with the argument.
    m_modifiers.setFlag(Qt::ShiftModifier, bShift);
    const int nLines = m_buffer.GetLineCount();
    // Needs a valid line. The column is cut to the target line's length and the wanted column
    // isn't remembered: going from column 10 through a line of 3 characters continues at column 3.
    const auto moveToLine = [this](int nLine)
    {
        UpdateCaret(false);
        UpdateAnchor(true);
        m_ptCaret = QPoint(std::min(m_ptCaret.x(), Length(m_buffer.LineAt(nLine))), nLine);
    };
    switch (nKey)
    {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_bReadOnly)
            break;
        UpdateCaret(false);
        // Whatever is deleted, a selection or one character, forms a single undo step.
        BeginEdit();
        if (HasSelection())
            DeleteSelection();
        else if (nKey == Qt::Key_Backspace)
            Backspace();
        else
            DeleteChar();
        EndEdit();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With Ctrl held and no Alt, keyPressEvent returns before it types, so the line break is
        // queued to run after this key press has been handled.
        if (bCtrl && !m_bReadOnly)
            QMetaObject::invokeMethod(
                this, [this] { OnChar('\r'); }, Qt::QueuedConnection);
        break;
    case Qt::Key_PageUp:
        moveToLine(std::max(0, m_ptCaret.y() - VisibleLines()));
        ScrollToLine(m_ptCaret.y());
        break;
    case Qt::Key_PageDown:
        moveToLine(m_ptCaret.y() + VisibleLines() < nLines - 1 ? m_ptCaret.y() + VisibleLines() : nLines - 1);
        ScrollToLine(m_ptCaret.y());
        break;
    case Qt::Key_Home:
        UpdateCaret(false);
        m_ptCaret = bCtrl ? QPoint(0, 0) : QPoint(0, m_ptCaret.y());
        break;
    case Qt::Key_End:
        UpdateCaret(false);
        if (bCtrl)
            m_ptCaret = QPoint(Length(m_buffer.LineAt(nLines - 1)), nLines - 1);
        else
        {
            // The caret may stand past the last line, where there is no line to measure.
            ClampCaretLine();
            m_ptCaret.setX(Length(m_buffer.LineAt(m_ptCaret.y())));
        }
        break;
    case Qt::Key_Left:
        UpdateCaret(false);
        UpdateAnchor(true);
        if (bCtrl)
            MoveWordLeft();
        else if (m_ptCaret.x() > 0)
            m_ptCaret.rx() -= 1;
        else if (m_ptCaret.y() > 0)
            m_ptCaret = QPoint(Length(m_buffer.LineAt(m_ptCaret.y() - 1)), m_ptCaret.y() - 1);
        break;
    case Qt::Key_Right:
        UpdateCaret(false);
        UpdateAnchor(true);
        if (bCtrl)
            MoveWordRight();
        else
        {
            // A caret past the text is first brought to the end of the last line, so the reads
            // below stay within the buffer.
            if (m_ptCaret.y() >= nLines)
                m_ptCaret = QPoint(Length(m_buffer.LineAt(nLines - 1)), nLines - 1);
            if (m_ptCaret.x() < Length(m_buffer.LineAt(m_ptCaret.y())))
                m_ptCaret.rx() += 1;
            else if (m_ptCaret.y() < nLines - 1)
                m_ptCaret = QPoint(0, m_ptCaret.y() + 1);
        }
        break;
    case Qt::Key_Up:
        if (m_ptCaret.y() > 0)
            moveToLine(std::min(m_ptCaret.y(), nLines) - 1);
        break;
    case Qt::Key_Down:
        if (m_ptCaret.y() < nLines - 1)
            moveToLine(m_ptCaret.y() + 1);
        break;
    default:
        return;
    }
    EnsureCaretVisible();
    UpdateAnchor(true);
    UpdateCaret(true);
}

// Skips blanks to the left, then stops just after the next non-word character. In "foo bar",
// column 7 goes to 4 and then to 0. At column 0 it moves only to the end of the previous line.
void ColorEditWnd::MoveWordLeft()
{
    ClampCaretLine();
    if (m_ptCaret.x() == 0)
    {
        if (m_ptCaret.y() > 0)
            m_ptCaret = QPoint(Length(m_buffer.LineAt(m_ptCaret.y() - 1)), m_ptCaret.y() - 1);
        return;
    }
    const std::string& line = m_buffer.LineAt(m_ptCaret.y());
    const int nStart = std::min(m_ptCaret.x(), Length(line)) - 1;
    bool bSeen = false;
    for (int i = nStart; i >= 0; --i)
    {
        const auto c = static_cast<unsigned char>(line[static_cast<size_t>(i)]);
        bSeen = bSeen || !IsBlank(c);
        if (bSeen && !CScriptColorizer::IsWordChar(c))
        {
            // A non-word character directly left of the caret is stepped over by itself; otherwise
            // the caret would not move.
            m_ptCaret.setX(i == nStart ? i : i + 1);
            return;
        }
    }
    m_ptCaret.setX(0);
}

// Skips blanks to the right and then the word, stopping at its end rather than at the next word's
// start: in "foo bar", column 0 goes to 3 and then to 7. At a line's end it moves to the start of
// the next line.
void ColorEditWnd::MoveWordRight()
{
    ClampCaretLine();
    const int nLines = m_buffer.GetLineCount();
    const std::string& line = m_buffer.LineAt(m_ptCaret.y());
    if (m_ptCaret.x() >= Length(line))
    {
        if (m_ptCaret.y() + 1 < nLines)
            m_ptCaret = QPoint(0, m_ptCaret.y() + 1);
        else
            m_ptCaret.setX(Length(line));
        return;
    }
    const int nStart = std::max(0, m_ptCaret.x());
    bool bSeen = false;
    for (int i = nStart; i < Length(line); ++i)
    {
        const auto c = static_cast<unsigned char>(line[static_cast<size_t>(i)]);
        bSeen = bSeen || !IsBlank(c);
        if (bSeen && !CScriptColorizer::IsWordChar(c))
        {
            // A non-word character right at the caret is passed by itself, so each call makes
            // progress.
            m_ptCaret.setX(i == nStart ? i + 1 : i);
            return;
        }
    }
    m_ptCaret.setX(Length(line));
}

// Types one character as its own undo step, first deleting a selection that is still there.
void ColorEditWnd::OnChar(unsigned char c)
{
    if (m_bReadOnly)
        return;
    // Tested before BeginEdit, so that a key which types nothing does not clear the redo stack.
    if (!IsPrintable(c) && c != '\r' && c != '\t')
        return;
    UpdateCaret(false);
    BeginEdit();
    if (HasSelection())
        DeleteSelection();
    if (c == '\t')
        InsertTab();
    else if (c == '\r')
        NewLine();
    else
        InsertString(std::string(1, static_cast<char>(c)), true);
    EndEdit();
    // HasSelection is also called for its side effect: once typing has removed a selection, it
    // notices the change and repaints.
    if (HasSelection())
        RepaintLines(std::min(m_ptAnchor.y(), m_ptCaret.y()) - 1,
                     std::max(m_ptAnchor.y(), m_ptCaret.y()) + 1);
    UpdateCaret(true);
}

QPoint ColorEditWnd::PositionAt(const QPoint& ptPixel) const
{
    // Half a character width is added to pick the nearest gap between characters. With width 10
    // and no scrolling, 13 pixels into the text give column 1 and 17 give column 2.
    int nColumn = (m_nCharWidth / 2 + ptPixel.x() - kLeftMargin) / m_nCharWidth + m_nFirstColumn;
    int nLine = ptPixel.y() / m_nLineHeight + m_nFirstLine;
    ClampPosition(nColumn, nLine);
    return QPoint(nColumn, nLine);
}

void ColorEditWnd::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_modifiers = pEvent->modifiers();
    const QPoint ptPixel = pEvent->position().toPoint();
    m_bMouseDrag = true;
    // Stored without the margin, in the same terms as x in mouseMoveEvent, which compares the two.
    m_ptPress = QPoint(ptPixel.x() - kLeftMargin, ptPixel.y());
    setFocus(Qt::MouseFocusReason);
    UpdateCaret(false);
    m_ptCaret = PositionAt(ptPixel);
    // With Shift the anchor stays and the selection reaches to the click. Without it the anchor
    // joins the caret, and HasSelection repaints if a selection has vanished.
    if (IsShiftDown())
        RepaintAll();
    else
    {
        m_ptAnchor = m_ptCaret;
        HasSelection();
    }
    UpdateCaret(true);
}

void ColorEditWnd::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bMouseDrag)
        return;
    const QPoint ptPixel = pEvent->position().toPoint();
    const double x = ptPixel.x() - kLeftMargin;
    const double dCells = x / m_nCharWidth;
    // Picks the cell under the pointer rather than the nearest gap. The two roundings differ only
    // on a cell edge: with width 10, x = 40 gives cell 4 to the right of the press point, but cell
    // 3 otherwise.
    int nColumn =
        (x > m_ptPress.x() ? static_cast<int>(std::floor(dCells)) : static_cast<int>(std::ceil(dCells)) - 1) +
        m_nFirstColumn;
    int nLine = ptPixel.y() / m_nLineHeight + m_nFirstLine;
    ClampPosition(nColumn, nLine);
    // Moves within the same cell need no repaint.
    if (QPoint(nColumn, nLine) == m_ptCaret)
        return;
    UpdateCaret(false);
    const int nOldLine = m_ptCaret.y();
    m_ptCaret = QPoint(nColumn, nLine);
    RepaintLines(nOldLine, nLine);
    UpdateCaret(true);
}

void ColorEditWnd::mouseReleaseEvent(QMouseEvent*)
{
    m_bMouseDrag = false;
}

// Selects the word around the click, or just the one character if it isn't a word character. In
// "foo bar", column 5 selects columns 4 to 6. The caret goes to the start and the anchor to the
// end.
void ColorEditWnd::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    // Ends the drag begun by the first press, so that further mouse moves leave the selected word
    // alone.
    m_bMouseDrag = false;
    setFocus(Qt::MouseFocusReason);
    UpdateCaret(false);
    RepaintLines(m_ptAnchor.y(), m_ptCaret.y());
    const QPoint ptAt = PositionAt(pEvent->position().toPoint());
    const std::string& line = m_buffer.LineAt(ptAt.y());
    const auto isWordAt = [&line](int i)
    { return CScriptColorizer::IsWordChar(static_cast<unsigned char>(line[static_cast<size_t>(i)])); };
    int nStart = ptAt.x();
    int nEnd = ptAt.x();
    if (nStart < Length(line) && !isWordAt(nStart))
        ++nEnd;
    else
    {
        while (nStart > 0 && isWordAt(nStart - 1))
            --nStart;
        while (nEnd < Length(line) && isWordAt(nEnd))
            ++nEnd;
    }
    m_ptCaret = QPoint(nStart, ptAt.y());
    m_ptAnchor = QPoint(nEnd, ptAt.y());
    HasSelection();
    // HasSelection repaints only when a selection appears or vanishes, so replacing one selection
    // with another needs this.
    RepaintLines(ptAt.y(), ptAt.y());
    UpdateCaret(true);
}

void ColorEditWnd::wheelEvent(QWheelEvent* pEvent)
{
    if (pEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
    {
        // Ignoring the event lets Qt offer it to the parent widget.
        pEvent->ignore();
        return;
    }
    UpdateCaret(false);
    const int nNotches = WheelNotches(pEvent->angleDelta().y());
    // Scrolling down is held to five lines per event, while scrolling up grows with the notches: 2
    // gives 5 and -2 gives -10.
    const int nDelta = nNotches == -1 ? -kWheelLines : std::min(nNotches * kWheelLines, kWheelLines);
    const int nFirst = std::min(std::max(0, m_nFirstLine + nDelta), m_buffer.GetLineCount() - VisibleLines());
    if (nFirst != m_nFirstLine)
    {
        m_nFirstLine = nFirst;
        verticalScrollBar()->setSliderPosition(m_nFirstLine);
        RepaintAll();
    }
    UpdateCaret(true);
}

// Read-only state is not considered here; Cut and Paste test it themselves.
bool ColorEditWnd::IsCommandEnabled(int nCommand) const
{
    switch (nCommand)
    {
    case kIdEditCopy:
    case kIdEditCut:
        return m_ptCaret != m_ptAnchor;
    case kIdEditPaste:
    {
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        return pData && pData->hasText();
    }
    case kIdEditSelectAll:
        return true;
    case kIdEditUndo:
        return CanUndo();
    case kIdEditRedo:
        return CanRedo();
    default:
        return false;
    }
}

void ColorEditWnd::OnEditCommand(int nCommand)
{
    // Tested when the command runs, so a menu item is checked again even if it was enabled when
    // the menu was built.
    if (!IsCommandEnabled(nCommand))
        return;
    switch (nCommand)
    {
    case kIdEditCopy:
        Copy();
        break;
    case kIdEditCut:
        Cut();
        break;
    case kIdEditPaste:
        Paste();
        break;
    case kIdEditSelectAll:
        SelectAll();
        break;
    case kIdEditUndo:
        Undo();
        break;
    case kIdEditRedo:
        Redo();
        break;
    default:
        break;
    }
}

// The enabled states are fixed while the menu is built, so a fresh menu is needed for each
// opening. The caller deletes it; deleting a child also detaches it from its Qt parent, so it is
// not deleted twice.
QMenu* ColorEditWnd::CreateContextMenu()
{
    auto* pMenu = new QMenu(this);
    const auto add = [this, pMenu](const char* pText, int nCommand)
    {
        QAction* pAction = pMenu->addAction(QString::fromLatin1(pText));
        pAction->setData(nCommand);
        pAction->setEnabled(IsCommandEnabled(nCommand));
        connect(pAction, &QAction::triggered, this, [this, nCommand] { OnEditCommand(nCommand); });
    };
    add("Undo", kIdEditUndo);
    add("Redo", kIdEditRedo);
    pMenu->addSeparator();
    add("Cut", kIdEditCut);
    add("&Copy", kIdEditCopy);
    add("Paste", kIdEditPaste);
    pMenu->addSeparator();
    add("Select &All", kIdEditSelectAll);
    return pMenu;
}

void ColorEditWnd::contextMenuEvent(QContextMenuEvent* pEvent)
{
    setFocus(Qt::OtherFocusReason);
    QPoint ptGlobal = pEvent->globalPos();
    // A menu opened from the keyboard has no useful mouse position, so it appears under the caret.
    if (pEvent->reason() == QContextMenuEvent::Keyboard)
        ptGlobal = viewport()->mapToGlobal(CaretRect().bottomLeft());
    std::unique_ptr<QMenu> pMenu(CreateContextMenu());
    pMenu->exec(ptGlobal);
}

void ColorEditWnd::Copy()
{
    if (m_ptCaret == m_ptAnchor)
        return;
    QPoint ptStart;
    QPoint ptEnd;
    GetOrderedSelection(ptStart, ptEnd);
    // Both ends must lie within the text, because substr throws when its start is beyond the
    // string.
    ClampPosition(ptStart.rx(), ptStart.ry());
    ClampPosition(ptEnd.rx(), ptEnd.ry());
    const std::string& first = m_buffer.LineAt(ptStart.y());
    std::string text;
    if (ptStart.y() == ptEnd.y())
        text = first.substr(static_cast<size_t>(ptStart.x()), static_cast<size_t>(ptEnd.x() - ptStart.x()));
    else
    {
        // Lines are joined with "\r\n" and the last one gets no break: from (1, 0) to (2, 2) in
        // "abc", "de", "fgh" the result is "bc\r\nde\r\nfg". InsertText drops the '\r' again when
        // this is pasted.
        text = first.substr(static_cast<size_t>(ptStart.x())) + "\r\n";
        for (int nLine = ptStart.y() + 1; nLine < ptEnd.y(); ++nLine)
            text += m_buffer.LineAt(nLine) + "\r\n";
        text += m_buffer.LineAt(ptEnd.y()).substr(0, static_cast<size_t>(ptEnd.x()));
    }
    QApplication::clipboard()->setText(QString::fromLatin1(text.c_str()));
}

void ColorEditWnd::Cut()
{
    if (m_bReadOnly)
        return;
    UpdateCaret(false);
    BeginEdit();
    // The copy has to come first, as DeleteSelection removes the text and collapses the selection.
    Copy();
    DeleteSelection();
    EndEdit();
    UpdateCaret(true);
}

void ColorEditWnd::Paste()
{
    if (m_bReadOnly)
        return;
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    // Repeated from IsCommandEnabled because Paste is public and can be called directly.
    if (!pData || !pData->hasText())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UpdateCaret(false);
    BeginEdit();
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // throughout the call.
    InsertText(pData->text().toLatin1().constData());
    EndEdit();
    EnsureCaretVisible();
    UpdateCaret(true);
    // Override cursors form a stack in QApplication, so each set needs its matching restore.
    QApplication::restoreOverrideCursor();
}

// The caret ends up after the last character, so the view scrolls to the end of the text.
void ColorEditWnd::SelectAll()
{
    const int nLast = m_buffer.GetLineCount() - 1;
    m_ptAnchor = QPoint(0, 0);
    m_ptCaret = QPoint(Length(m_buffer.LineAt(nLast)), nLast);
    EnsureCaretVisible();
    UpdateCaret(true);
    RepaintAll();
}

// Clamps both ends into the text but does not scroll them into view.
void ColorEditWnd::SetSelection(QPoint ptAnchor, QPoint ptCaret)
{
    ClampPosition(ptAnchor.rx(), ptAnchor.ry());
    ClampPosition(ptCaret.rx(), ptCaret.ry());
    m_ptAnchor = ptAnchor;
    m_ptCaret = ptCaret;
    UpdateCaret(true);
    RepaintAll();
}

// Keeps the anchor, so moving the caret away from it creates or changes a selection. To place a
// bare caret, give SetSelection the same point twice.
void ColorEditWnd::SetCaretPosition(QPoint ptCaret)
{
    SetSelection(m_ptAnchor, ptCaret);
}

void ColorEditWnd::SetAnchorPosition(QPoint ptAnchor)
{
    SetSelection(ptAnchor, m_ptCaret);
}
