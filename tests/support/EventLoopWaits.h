#pragma once
#include "tests/support/ModalWaits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testing_support
{

// Lets the application's timers and events run until the condition holds; false when the time runs out
// first. The time is a guard against a hang, not a verdict: a test waits for the state it checks.
inline bool RunEventsUntil(const std::function<bool()>& condition, int nMilliseconds = kModalWaitMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition())
    {
        if (clock.elapsed() > nMilliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

} // namespace testing_support
