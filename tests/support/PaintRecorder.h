#pragma once
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace testing_support
{

// Collects the regions a widget paints from its creation on.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget* pWidget) { pWidget->installEventFilter(this); }

    QRegion m_painted;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(pEvent)->region();
        return false;
    }
};

} // namespace testing_support
