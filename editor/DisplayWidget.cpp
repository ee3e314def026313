/*
 * Keeps its own copy of the last frame, paints it unscaled and passes left-button input on through
 * SendPen. ShowFrame stores the pixels and asks for a repaint, and paintEvent draws them later, so
 * the caller's buffer is not needed after the call. A press sets m_penDown and the release clears
 * it, which puts a Down before any Move or Up.
 */
#include "editor/DisplayWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>

DisplayWidget::DisplayWidget(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers every pixel itself: the frame, and black around it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayWidget::ShowFrame(const uint16_t* pixels, int width, int height)
{
    // An unusable frame leaves the last one on show.
    if (!pixels || width <= 0 || height <= 0)
        return;
    const bool resized = m_frame.width() != width || m_frame.height() != height;
    if (resized)
        m_frame = QImage(width, height, QImage::Format_RGB16);
    // QImage is null when its memory could not be allocated.
    if (m_frame.isNull())
        return;
    // QImage rows are padded to 4 bytes, so copy row by row.
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint16_t);
    for (int y = 0; y < height; ++y)
        std::memcpy(m_frame.scanLine(y), pixels + static_cast<size_t>(y) * width, rowBytes);
    // The size hint follows the frame, so the layout has to ask for it again.
    if (resized)
        updateGeometry();
    update();
}

QSize DisplayWidget::sizeHint() const
{
    return m_frame.isNull() ? QSize(kDefaultWidth, kDefaultHeight) : m_frame.size();
}

void DisplayWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect frameRect(QPoint(0, 0), m_frame.size());
    if (!m_frame.isNull())
        painter.drawImage(QPoint(0, 0), m_frame);
    // Before the first frame frameRect is empty, so the whole exposed area turns black.
    for (const QRect& rect : QRegion(event->rect()).subtracted(frameRect))
        painter.fillRect(rect, Qt::black);
}

QPoint DisplayWidget::ToFrame(const QMouseEvent* event) const
{
    const QSize size = sizeHint();
    const QPointF pos = event->position();
    // A drag can go on outside the widget; at a width of 380, x = 400.5 becomes 379 and x = -3
    // becomes 0.
    const int x =
        static_cast<int>(std::clamp(std::floor(pos.x()), 0.0, static_cast<double>(size.width() - 1)));
    const int y =
        static_cast<int>(std::clamp(std::floor(pos.y()), 0.0, static_cast<double>(size.height() - 1)));
    return QPoint(x, y);
}

void DisplayWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    m_penDown = true;
    const QPoint at = ToFrame(event);
    SendPen(at.x(), at.y(), platform::PenAction::Down);
}

void DisplayWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_penDown || !(event->buttons() & Qt::LeftButton))
    {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = ToFrame(event);
    SendPen(at.x(), at.y(), platform::PenAction::Move);
}

void DisplayWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_penDown || event->button() != Qt::LeftButton)
    {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_penDown = false;
    const QPoint at = ToFrame(event);
    SendPen(at.x(), at.y(), platform::PenAction::Up);
}

