/*
 * Paints a strip of one-pixel hue columns and keeps the range as two handle positions. Inside, the
 * end is never below the start and may pass 255; SetRange and GetRange convert from and to plain
 * hues. A press picks a handle, moves shift it and emit RangeChanged, and the release lets it go.
 * Init and SetRange repaint without the signal.
 */
#include "editor/dialogs/common/ColorRangeBar.h"

#include "engine/imaging/Surface.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{

constexpr int kHueCount = 256;
constexpr int kSwatchLeft = 5;
constexpr int kSwatchTop = 11;
constexpr int kSwatchHeight = 10;
constexpr int kHandleSize = 9;
constexpr int kMaxStart = 255;
constexpr QRgb kBackColor = 0xC0C0C0;
constexpr QRgb kHandleColor = 0x000000;
constexpr QRgb kDraggedHandleColor = 0xFFFFFF;

} // namespace

CColorRangeBar::CColorRangeBar(QWidget* pParent) : QWidget(pParent)
{
    setFixedSize(kSwatchLeft * 2 + kSwatchCount, kSwatchTop + kSwatchHeight + 2);
    setFocusPolicy(Qt::StrongFocus);
}

// Until this has run, the swatches are zero and are painted black.
void CColorRangeBar::Init()
{
    m_nRangeStart = 0;
    m_nRangeEnd = kHueCount - 1;
    m_drag = kDragNone;
    for (int i = 0; i < kSwatchCount; ++i)
    {
        int r = 0;
        int g = 0;
        int b = 0;
        // Columns 256 to 299 repeat the hues 0 to 43.
        CSurface::HslToRgb(i % kHueCount, 255, 128, &r, &g, &b);
        m_swatches[i] = qRgb(r, g, b);
    }
    update();
}

// SetRange(240, 20) stores the end as 276, and GetRange gives 20 again.
void CColorRangeBar::SetRange(int nStart, int nEnd)
{
    m_nRangeStart = nStart;
    m_nRangeEnd = nEnd < nStart ? nEnd + kHueCount : nEnd;
    update();
}

void CColorRangeBar::GetRange(int& nStart, int& nEnd) const
{
    nStart = m_nRangeStart;
    nEnd = m_nRangeEnd >= kHueCount ? m_nRangeEnd - kHueCount : m_nRangeEnd;
}

void CColorRangeBar::DrawHandle(QPainter& painter, int nValue, bool bDragged) const
{
    // A triangle pointing down at the swatch of the value.
    const int x = nValue + 1;
    // The tip is at nValue + 5, which is kSwatchLeft + nValue, the column of that hue.
    const QPoint corners[] = {{x, 0}, {x + kHandleSize - 1, 0}, {x + kHandleSize / 2, kHandleSize - 1}};
    painter.setPen(QColor(kHandleColor));
    painter.setBrush(QColor(bDragged ? kDraggedHandleColor : kHandleColor));
    painter.drawPolygon(corners, 3);
}

void CColorRangeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kBackColor));
    for (int i = 0; i < kSwatchCount; ++i)
        painter.fillRect(i + kSwatchLeft, kSwatchTop, 1, kSwatchHeight, QColor(m_swatches[i]));
    DrawHandle(painter, m_nRangeStart, m_drag == kDragStart);
    DrawHandle(painter, m_nRangeEnd, m_drag == kDragEnd);
}

void CColorRangeBar::mousePressEvent(QMouseEvent* pEvent)
{
    setFocus();
    const int x = pEvent->position().toPoint().x();
    m_drag = kDragNone;
    if (x >= m_nRangeStart + 1 && x <= m_nRangeStart + kHandleSize)
        m_drag = kDragStart;
    // Tested second, so the end handle wins where the two overlap.
    if (x >= m_nRangeEnd + 1 && x <= m_nRangeEnd + kHandleSize)
        m_drag = kDragEnd;
    update();
}

void CColorRangeBar::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_drag == kDragNone || !(pEvent->buttons() & Qt::LeftButton))
        return;
    // Taking off kSwatchLeft leaves 0 to 300. With a range of 10 to 40, dragging the start to x =
    // 60 gives 55, which is held at 40. With an end of 276 the start cannot go below 21, as the
    // span may be 255 at most.
    const int x = std::clamp(static_cast<int>(pEvent->position().x()), kSwatchLeft, width() - kSwatchLeft);
    // A handle stops at the other one. A start past the last hue could not be stored; the end may pass
    // it to wrap, but by less than a whole turn.
    if (m_drag == kDragStart)
        m_nRangeStart = std::clamp(x - kSwatchLeft, std::max(0, m_nRangeEnd - kMaxStart),
                                   std::min(m_nRangeEnd, kMaxStart));
    else
        m_nRangeEnd = std::clamp(x - kSwatchLeft, m_nRangeStart, m_nRangeStart + kMaxStart);
    update();
    emit RangeChanged();
}

void CColorRangeBar::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = kDragNone;
    update();
}
