/*
 * Builds, paints and scrolls the script edit widget and runs its caret. The view is a fixed grid:
 * m_nFirstLine and m_nFirstColumn name the top left cell, and m_nCharWidth and m_nLineHeight turn
 * lines and columns of m_buffer into pixels. Scroll bar actions pass through ScrollCodeOf to
 * OnVScroll or OnHScroll, which change the first line or column, request a repaint and write the
 * result back to the bar. UpdateCaret has to run after the caret moves, and UpdateScrollBars after
 * the number or length of lines changes.
 */
#include "editor/ColorEdit/ColorEditWnd.h"

#include "engine/base/Utilities.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kCaretWidth = 2;

int ScrollCodeOf(int nAction)
{
    switch (nAction)
    {
    case QAbstractSlider::SliderSingleStepSub:
        return ColorEditWnd::kScrollLineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return ColorEditWnd::kScrollLineForth;
    case QAbstractSlider::SliderPageStepSub:
        return ColorEditWnd::kScrollPageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return ColorEditWnd::kScrollPageForth;
    case QAbstractSlider::SliderToMinimum:
        return ColorEditWnd::kScrollStart;
    case QAbstractSlider::SliderToMaximum:
        return ColorEditWnd::kScrollEnd;
    case QAbstractSlider::SliderMove:
        return ColorEditWnd::kScrollThumb;
    default:
        return ColorEditWnd::kScrollNone;
    }
}

} // namespace

ColorEditWnd::ColorEditWnd() : QAbstractScrollArea(nullptr)
{
    Create(4, 100, "Courier New", false);
}

ColorEditWnd::ColorEditWnd(QWidget* pParent, const QRect& rect, int nId, int nTabWidth, int nFontSize,
                           const char* pFaceName, bool bHorzScrollBar)
    : QAbstractScrollArea(pParent), m_nId(nId)
{
    setObjectName(QString::number(nId));
    setGeometry(rect);
    Create(nTabWidth, nFontSize, pFaceName, bHorzScrollBar);
    if (pParent)
        show();
}

ColorEditWnd::~ColorEditWnd() = default;

void ColorEditWnd::Create(int nTabWidth, int nFontSize, const char* pFaceName, bool bHorzScrollBar)
{
    // Placeholder cell sizes: VisibleLines and VisibleColumns divide by them, so they must not be
    // zero before OnShowWindow measures the font.
    m_nCharWidth = m_nLineHeight = 10;
    m_nTabWidth = nTabWidth;
    m_bAccelerators = true;
    m_bReadOnly = false;
    m_font = QFont(QString::fromLatin1(pFaceName ? pFaceName : ""));
    // The size comes in tenths of a point: 100 gives a 10 point font.
    m_font.setPointSizeF(nFontSize / 10.0);
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(bHorzScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt emits actionTriggered once sliderPosition holds the requested place but before the value
    // follows, so the handler can still replace it with setSliderPosition.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int nAction) { OnVScroll(ScrollCodeOf(nAction), verticalScrollBar()->sliderPosition()); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int nAction)
            { OnHScroll(ScrollCodeOf(nAction), horizontalScrollBar()->sliderPosition()); });
    connect(&m_caretTimer, &QTimer::timeout, this, &ColorEditWnd::OnCaretBlink);

    // The window is shown as it is created.
    OnShowWindow();
    Reset();
}

// Takes the cell size from the font metrics, at least one pixel each way because it is a divisor.
// This overwrites extra spacing, so AddCharSpacing and AddLineSpacing count only when called
// afterwards.
void ColorEditWnd::OnShowWindow()
{
    const QFontMetrics metrics(m_font);
    m_nCharWidth = std::max(1, metrics.averageCharWidth());
    m_nLineHeight = std::max(1, metrics.height());
}

void ColorEditWnd::AddCharSpacing(int n)
{
    m_nCharWidth += std::max(0, n);
}

void ColorEditWnd::AddLineSpacing(int n)
{
    m_nLineHeight += std::max(0, n);
}

void ColorEditWnd::SetBackColor(uint32_t crColor)
{
    m_crBack = crColor;
    RepaintAll();
}

void ColorEditWnd::SetSelectionBackColor(uint32_t crColor)
{
    m_crSelectionBack = crColor;
    RepaintAll();
}

void ColorEditWnd::SetSelectionTextColor(uint32_t crColor)
{
    m_crSelectionText = crColor;
    RepaintAll();
}

void ColorEditWnd::NotifyParent(int nCode)
{
    if (!parentWidget())
    {
        DebugHalt("ColorEditWnd::NotifyParent: no parent");
        return;
    }
    emit EditNotify(m_nId, nCode);
}

// Counts whole rows only: 105 pixels at 10 per line give 10. With bFull the count ignores how many
// lines exist; otherwise a shorter text caps it.
int ColorEditWnd::VisibleLines(bool bFull) const
{
    const int nLines = viewport()->height() / m_nLineHeight;
    return bFull ? nLines : std::min(nLines, m_buffer.GetLineCount());
}

// One column is held back: 805 pixels at 10 per character give 80 - 1 = 79.
int ColorEditWnd::VisibleColumns() const
{
    return viewport()->width() / m_nCharWidth - 1;
}

int ColorEditWnd::EndLine() const
{
    return std::min(m_buffer.GetLineCount(), m_nFirstLine + VisibleLines());
}

QRect ColorEditWnd::LineRect(int nLine) const
{
    return QRect(0, (nLine - m_nFirstLine) * m_nLineHeight, viewport()->width(), m_nLineHeight);
}

QRect ColorEditWnd::LinesRect(int nLineA, int nLineB) const
{
    return LineRect(std::min(nLineA, nLineB)).united(LineRect(std::max(nLineA, nLineB)));
}

void ColorEditWnd::RepaintLines(int nLineA, int nLineB)
{
    viewport()->update(LinesRect(nLineA, nLineB));
}

void ColorEditWnd::RepaintLineEnlarged(int nLine)
{
    viewport()->update(LineRect(nLine).adjusted(0, -4, 0, 4));
}

void ColorEditWnd::RepaintFromLine(int nLine)
{
    const int nTop = std::max(0, (nLine - m_nFirstLine) * m_nLineHeight);
    viewport()->update(QRect(0, nTop, viewport()->width(), viewport()->height() - nTop));
}

void ColorEditWnd::RepaintAll()
{
    viewport()->update();
}

void ColorEditWnd::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(viewport());
    painter.setFont(m_font);
    painter.fillRect(viewport()->rect(), QColor(QRgb(isEnabled() ? m_crBack : m_crDisabledBack)));
    // EndLine counts whole rows, so one more line is drawn for the row cut off at the bottom,
    // capped at the line count.
    const int nEnd = std::min(EndLine() + 1, m_buffer.GetLineCount());
    int y = 0;
    for (int nLine = m_nFirstLine; nLine < nEnd; ++nLine, y += m_nLineHeight)
        if (LineRect(nLine).intersects(pEvent->rect()))
            DrawLine(painter, nLine, y);
    if (m_bCaretCreated && m_bCaretOn)
    {
        // XOR with white inverts the pixels beneath, so the caret must be painted after the text.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(CaretRect(), Qt::white);
    }
}

// Paints byte by byte, one per grid cell, so columns stay aligned whatever width a glyph has.
// Starts at m_nFirstColumn and stops at the right edge.
void ColorEditWnd::DrawLine(QPainter& painter, int nLine, int y)
{
    const std::string& text = m_buffer.LineAt(nLine);
    const CColorArray& colors = m_buffer.GetColors(nLine);
    const int nLength = static_cast<int>(text.size());
    const int nColors = static_cast<int>(colors.size());
    // A non-empty line inserted without colouring has an empty colour array; RecolorAll or SetLine
    // must fill it before the line is painted.
    if (nColors != nLength)
    {
        std::fprintf(stderr, "%d != %d\n", nColors, nLength);
        DebugHalt("ColorEditWnd::DrawLine: colours do not match the line");
    }
    const int nAscent = painter.fontMetrics().ascent();
    const QColor back(QRgb(isEnabled() ? m_crBack : m_crDisabledBack));
    const int nWidth = viewport()->width();
    int x = kLeftMargin;
    for (int nColumn = m_nFirstColumn; nColumn < nLength && x < nWidth; ++nColumn, x += m_nCharWidth)
    {
        const QRect cell(x, y, m_nCharWidth, m_nLineHeight);
        uint32_t crText =
            nColumn < nColors ? colors[static_cast<size_t>(nColumn)] : CScriptColorizer::kColorPlain;
        if (IsSelected(nColumn, nLine))
        {
            crText = m_crSelectionText;
            painter.fillRect(cell, QColor(QRgb(m_crSelectionBack)));
        }
        else
            painter.fillRect(cell, back);
        painter.setPen(QColor(QRgb(crText)));
        painter.drawText(x, y + nAscent,
                         QString(QChar(static_cast<unsigned char>(text[static_cast<size_t>(nColumn)]))));
    }
}

QRect ColorEditWnd::CaretRect() const
{
    return QRect((m_ptCaret.x() - m_nFirstColumn) * m_nCharWidth + kLeftMargin - 1,
                 (m_ptCaret.y() - m_nFirstLine) * m_nLineHeight, kCaretWidth, m_nLineHeight);
}

// Shows or hides the caret and redraws both its last and its current place; calling it with true
// while the caret is shown just moves it. Does nothing without focus.
void ColorEditWnd::UpdateCaret(bool bShow)
{
    if (!hasFocus())
        return;
    if (bShow && !m_bCaretCreated)
    {
        m_bCaretCreated = m_bCaretOn = true;
        // cursorFlashTime is a full on and off cycle, so each phase lasts half: 1000 ms gives a
        // 500 ms timer. Without blinking the timer is not started and the caret stays lit.
        if (QApplication::cursorFlashTime() > 0)
            m_caretTimer.start(QApplication::cursorFlashTime() / 2);
    }
    else if (!bShow && m_bCaretCreated)
    {
        m_bCaretCreated = false;
        m_caretTimer.stop();
    }
    viewport()->update(m_rcCaretDrawn);
    m_rcCaretDrawn = CaretRect();
    viewport()->update(m_rcCaretDrawn);
}

void ColorEditWnd::OnCaretBlink()
{
    m_bCaretOn = !m_bCaretOn;
    viewport()->update(m_rcCaretDrawn);
}

void ColorEditWnd::focusInEvent(QFocusEvent* pEvent)
{
    UpdateCaret(true);
    NotifyParent(kEnSetFocus);
    QAbstractScrollArea::focusInEvent(pEvent);
}

void ColorEditWnd::focusOutEvent(QFocusEvent* pEvent)
{
    m_bMouseDrag = false;
    // UpdateCaret returns at once without focus, so the caret is taken down here directly.
    if (m_bCaretCreated)
    {
        m_bCaretCreated = false;
        m_caretTimer.stop();
        viewport()->update(m_rcCaretDrawn);
    }
    NotifyParent(kEnKillFocus);
    QAbstractScrollArea::focusOutEvent(pEvent);
}

void ColorEditWnd::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollBars();
}

void ColorEditWnd::scrollContentsBy(int, int)
{
    // The first visible line and column follow the scroll bars' requests, not their values.
}

// Signals are blocked because the bar is only being told the view's state. 100 lines with 20
// visible arrive as nMax 99 and nPage 20, giving a range of 0 to 80; nMax 0 means everything fits
// and pins the bar at 0.
void ColorEditWnd::SetScrollInfo(QScrollBar* pBar, int nMax, int nPage, int nPosition)
{
    // A bar from 0 to nMax of which nPage show: its value runs to nMax - nPage + 1.
    const QSignalBlocker blocker(pBar);
    pBar->setPageStep(std::max(1, nPage));
    pBar->setRange(0, nMax > 0 ? std::max(0, nMax - nPage + 1) : 0);
    pBar->setValue(nPosition);
}

void ColorEditWnd::UpdateScrollBars()
{
    const int nLines = m_buffer.GetLineCount();
    const int nVisibleLines = VisibleLines();
    SetScrollInfo(verticalScrollBar(), nVisibleLines < nLines ? nLines - 1 : 0, nVisibleLines, m_nFirstLine);
    const int nLongest = m_buffer.GetLongest();
    const int nVisibleColumns = VisibleColumns();
    SetScrollInfo(horizontalScrollBar(), nVisibleColumns < nLongest ? nLongest - 1 : 0, nVisibleColumns,
                  m_nFirstColumn);
}

void ColorEditWnd::ScrollToLine(int nLine)
{
    // std::clamp needs its upper bound at or above the lower one, which holds as long as the
    // buffer keeps at least one line.
    m_nFirstLine = std::clamp(nLine, 0, m_buffer.GetLineCount() - 1);
    verticalScrollBar()->setSliderPosition(m_nFirstLine);
    RepaintAll();
}

void ColorEditWnd::GoToLine(int nLine)
{
    // The line may be one past the last (typing there appends a line), never further.
    nLine = std::clamp(nLine, 0, m_buffer.GetLineCount());
    if (nLine >= m_nFirstLine + VisibleLines(true) || nLine < m_nFirstLine)
        ScrollToLine(nLine);
    m_ptAnchor = m_ptCaret = QPoint(0, nLine);
    setFocus();
    UpdateCaret(true);
}

// Scrolls vertically only as far as needed, but jumps a quarter of the width further horizontally
// so that typing on does not scroll at every character.
void ColorEditWnd::EnsureCaretVisible()
{
    const int nLast = EndLine() - 1;
    if (m_ptCaret.y() > nLast && VisibleLines() < m_buffer.GetLineCount())
    {
        m_nFirstLine = std::max(0, m_ptCaret.y() + m_nFirstLine - nLast);
        verticalScrollBar()->setSliderPosition(m_nFirstLine);
        RepaintAll();
    }
    else if (m_ptCaret.y() < m_nFirstLine)
    {
        m_nFirstLine = m_ptCaret.y();
        verticalScrollBar()->setSliderPosition(m_nFirstLine);
        RepaintAll();
    }
    const int nWidth = VisibleColumns();
    // With 80 columns shown from 0, a caret at 90 gives 90 - 80 + 20 = 30, leaving 20 columns of
    // room on its right.
    if (m_ptCaret.x() > m_nFirstColumn + nWidth)
        m_nFirstColumn = m_ptCaret.x() - nWidth + nWidth / 4;
    else if (m_ptCaret.x() < m_nFirstColumn)
        m_nFirstColumn = std::max(0, m_ptCaret.x() - nWidth / 4);
    else
        return;
    horizontalScrollBar()->setSliderPosition(m_nFirstColumn);
    RepaintAll();
}

// Hides the caret, moves m_nFirstLine as the code asks and shows the caret again at its new place;
// nPosition matters only for kScrollThumb.
void ColorEditWnd::OnVScroll(int nCode, int nPosition)
{
    UpdateCaret(false);
    const int nLines = m_buffer.GetLineCount();
    // A page is three quarters of the view, so some lines stay in sight: 20 visible lines scroll
    // by 15.
    const int nPage = VisibleLines() * 3 / 4;
    switch (nCode)
    {
    case kScrollLineBack:
        if (m_nFirstLine > 0)
            --m_nFirstLine;
        break;
    case kScrollLineForth:
        if (m_nFirstLine < nLines - VisibleLines())
            ++m_nFirstLine;
        break;
    case kScrollPageBack:
        m_nFirstLine = std::max(0, m_nFirstLine - nPage);
        break;
    case kScrollPageForth:
        m_nFirstLine += nPage;
        break;
    case kScrollStart:
        m_nFirstLine = 0;
        break;
    case kScrollEnd:
        m_nFirstLine = std::max(0, nLines - VisibleLines());
        break;
    case kScrollThumb:
        if (nPosition != m_nFirstLine)
            m_nFirstLine = std::clamp(nPosition, 0, nLines);
        break;
    default:
        break;
    }
    RepaintAll();
    // Overrides the position Qt had chosen, since its own steps need not match the ones above.
    verticalScrollBar()->setSliderPosition(m_nFirstLine);
    UpdateCaret(true);
}

void ColorEditWnd::OnHScroll(int nCode, int nPosition)
{
    UpdateCaret(false);
    const int nLastFirst = m_buffer.GetLongest() - VisibleColumns();
    const int nPage = viewport()->width() / m_nCharWidth * 3 / 4;
    switch (nCode)
    {
    case kScrollLineBack:
        if (m_nFirstColumn > 0)
            --m_nFirstColumn;
        break;
    case kScrollLineForth:
        if (m_nFirstColumn < nLastFirst)
            ++m_nFirstColumn;
        break;
    case kScrollPageBack:
        m_nFirstColumn = std::max(0, m_nFirstColumn - nPage);
        break;
    case kScrollPageForth:
        m_nFirstColumn += nPage;
        break;
    case kScrollStart:
        m_nFirstColumn = 0;
        break;
    case kScrollThumb:
        // The bound is negative when the longest line fits, which std::clamp would not allow. So
        // min runs first and max lifts the result: position 10 with bound -49 gives 0.
        if (nPosition != m_nFirstColumn)
            m_nFirstColumn = std::max(0, std::min(nPosition, nLastFirst));
        break;
    default:
        break;
    }
    RepaintAll();
    horizontalScrollBar()->setSliderPosition(m_nFirstColumn);
    UpdateCaret(true);
}
