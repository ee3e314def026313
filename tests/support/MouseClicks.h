#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace testing_support
{

// A click of the left mouse button at the point of the widget, as the mouse gives it: a press, then a
// release.
inline void ClickAt(QWidget* pWidget, QPoint point)
{
    const QPointF at(point);
    const QPointF global = pWidget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &release);
}

} // namespace testing_support
