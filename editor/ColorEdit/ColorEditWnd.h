#pragma once
#include "editor/ColorEdit/TextBuffer.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <deque>
#include <string>

class QMenu;
class QPainter;
class QScrollBar;

// Notification codes of ColorEditWnd::EditNotify, as an edit control sends them.
constexpr int kEnSetFocus = 0x0100;
constexpr int kEnKillFocus = 0x0200;
constexpr int kEnChange = 0x0300;

// Edit command ids (the standard ones), used by the context menu and the Ctrl accelerators.
constexpr int kIdEditCopy = 57634;
constexpr int kIdEditCut = 57635;
constexpr int kIdEditPaste = 57637;
constexpr int kIdEditSelectAll = 57642;
constexpr int kIdEditUndo = 57643;
constexpr int kIdEditRedo = 57644;

// The editor's syntax-coloured multi-line script editor: its own line buffer with one colour per
// character, its own caret, selection, undo and redo, painted on a fixed character grid.
// Positions are QPoint(column, line), both from 0.
class ColorEditWnd : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Tab width 4, control id 0, no parent.
    ColorEditWnd();
    // A visible child of the parent at the rectangle (parent coordinates); the control id becomes its
    // objectName. The font size is in tenths of a point.
    ColorEditWnd(QWidget* pParent, const QRect& rect, int nId, int nTabWidth, int nFontSize,
                 const char* pFaceName, bool bHorzScrollBar);
    ~ColorEditWnd() override;

    // Text.
    void SetText(const char* pText);
    void GetText(std::string& out) const;
    void SetLineText(const char* pText, int nLine);
    void ReplaceSelection(const char* pText);
    void Undo();
    void Redo();
    void ClearUndo();
    bool CanUndo() const { return !m_undoStack.empty(); }
    bool CanRedo() const { return !m_redoStack.empty(); }
    // Not owned; the buffer colours with it from now on.
    void SetColorizer(CScriptColorizer* pColorizer);
    void RecolorAll();
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }

    QPoint GetCaretPosition() const { return m_ptCaret; }
    QPoint GetAnchorPosition() const { return m_ptAnchor; }
    int GetCaretColumn() const { return m_ptCaret.x(); }
    int GetCaretLine() const { return m_ptCaret.y(); }
    int GetAnchorColumn() const { return m_ptAnchor.x(); }
    int GetAnchorLine() const { return m_ptAnchor.y(); }
    int GetLineCount() const { return m_buffer.GetLineCount(); }
    // Empty outside the text.
    std::string GetLine(int nLine) const
    {
        return nLine >= 0 && nLine < GetLineCount() ? m_buffer.GetLine(nLine) : std::string();
    }
    int GetId() const { return m_nId; }

    // Window.
    // Scrolls the line into view when outside, puts caret and anchor at its start, takes the focus.
    void GoToLine(int nLine);
    void SetSelection(QPoint ptAnchor, QPoint ptCaret);
    void SetCaretPosition(QPoint ptCaret);
    void SetAnchorPosition(QPoint ptAnchor);
    void SetBackColor(uint32_t crColor);
    void SetSelectionBackColor(uint32_t crColor);
    void SetSelectionTextColor(uint32_t crColor);
    void AddCharSpacing(int n);
    void AddLineSpacing(int n);
    int GetCharWidth() const { return m_nCharWidth; }
    int GetLineHeight() const { return m_nLineHeight; }
    int GetFirstVisibleLine() const { return m_nFirstLine; }
    int GetFirstVisibleColumn() const { return m_nFirstColumn; }
    int VisibleLines(bool bFull = false) const;
    int VisibleColumns() const;

    void Copy();
    void Cut();
    void Paste();
    void SelectAll();

    // Whether an edit command is available now (the context menu's and accelerators' test).
    bool IsCommandEnabled(int nCommand) const;
    // Carries out the command when it is enabled.
    void OnEditCommand(int nCommand);

    // Scroll bar requests, as the scroll bars' codes.
    enum EScrollCode
    {
        kScrollLineBack,  // up or left
        kScrollLineForth, // down or right
        kScrollPageBack,
        kScrollPageForth,
        kScrollThumb,
        kScrollStart,
        kScrollEnd,
        kScrollNone,
    };
    void OnVScroll(int nCode, int nPosition);
    void OnHScroll(int nCode, int nPosition);

signals:
    // kEnChange after every edit, undo and redo; kEnSetFocus, kEnKillFocus.
    void EditNotify(int nId, int nCode);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    bool focusNextPrevChild(bool bNext) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int kLeftMargin = 5; // pixels left of the first column

    // Bytes that text may hold: 0x20..0x7E and everything from 0x80.
    static bool IsPrintable(unsigned char c) { return c >= 0x80 || (c >= 0x20 && c <= 0x7E); }
    static int Length(const std::string& text) { return static_cast<int>(text.size()); }

    void Create(int nTabWidth, int nFontSize, const char* pFaceName, bool bHorzScrollBar);

    // Text model.
    void Reset();
    void InsertText(const char* pText);
    void InsertString(const std::string& text, bool bRepaint);
    void InsertTab();
    void NewLine();
    void Backspace();
    void DeleteChar();
    void DeleteSelection();
    bool HasSelection();
    bool IsSelected(int nColumn, int nLine);
    // Anchor and caret in text order.
    void GetOrderedSelection(QPoint& ptStart, QPoint& ptEnd) const;
    void ClampPosition(int& nColumn, int& nLine) const;
    std::string TabSpaces(int nColumn) const;
    void BeginEdit();
    void EndEdit();
    void TransferGroup(std::deque<CUndoFrame>& from, std::deque<CUndoFrame>& to);
    void InsertLine(const std::string& text, int nLine, bool bUpdate, bool bNoUndo);
    void SetLine(const std::string& text, int nLine, bool bNoUndo, bool bUpdate);
    void RemoveLine(int nLine, bool bNoUndo, bool bUpdate);
    void Record(int nKind, int nLine, const std::string& text);
    // The caret moved onto the buffer's last line when it stands past it.
    void ClampCaretLine();

    // Window.
    void OnShowWindow();
    void OnKeyDown(int nKey, bool bCtrl, bool bShift);
    void OnChar(unsigned char c);
    void MoveWordLeft();
    void MoveWordRight();
    void NotifyParent(int nCode);
    void UpdateCaret(bool bShow);
    void OnCaretBlink();
    void UpdateAnchor(bool bExtend);
    void UpdateScrollBars();
    void ScrollToLine(int nLine);
    void EnsureCaretVisible();
    int EndLine() const;
    QRect LineRect(int nLine) const;
    QRect LinesRect(int nLineA, int nLineB) const;
    void RepaintLines(int nLineA, int nLineB);
    void RepaintLineEnlarged(int nLine);
    void RepaintFromLine(int nLine);
    void RepaintAll();
    void DrawLine(QPainter& painter, int nLine, int y);
    QPoint PositionAt(const QPoint& ptPixel) const;
    bool IsShiftDown() const { return m_modifiers & Qt::ShiftModifier; }
    void SetScrollInfo(QScrollBar* pBar, int nMax, int nPage, int nPosition);
    QRect CaretRect() const;
    QMenu* CreateContextMenu();

    // Window side.
    int m_nCharWidth = 10;
    int m_nLineHeight = 10;
    QFont m_font;
    int m_nFirstColumn = 0;
    int m_nFirstLine = 0;
    uint32_t m_crBack = 0xFFFFFF;
    uint32_t m_crDisabledBack = 0xC8C8C8;
    uint32_t m_crSelectionBack = 0x000000;
    uint32_t m_crSelectionText = 0xFFFFFF;
    bool m_bMouseDrag = false;
    bool m_bCaretCreated = false;
    bool m_bCaretOn = false; // blink phase
    QTimer m_caretTimer;
    QPoint m_ptPress;                  // x - margin and y of the last left-button press
    Qt::KeyboardModifiers m_modifiers; // held during the key or mouse event being handled
    QRect m_rcCaretDrawn;
    bool m_bAccelerators = true;
    int m_nId = 0;

    // Text side.
    int m_nTabWidth = 4;
    QPoint m_ptAnchor;
    QPoint m_ptCaret;
    CTextBuffer m_buffer;
    bool m_bHasSelection = false;
    CUndoFrame m_undoGroup;
    std::deque<CUndoFrame> m_undoStack;
    std::deque<CUndoFrame> m_redoStack;
    bool m_bReadOnly = false;
};
