#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testing_support
{

// Lets the application's timers and events run until the condition holds; false when the time runs out
// first.
inline bool RunEventsUntil(const std::function<bool()>& condition, int nMilliseconds)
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

// Lets the application's timers and events run for the time.
inline void RunEventsFor(int nMilliseconds)
{
    RunEventsUntil([] { return false; }, nMilliseconds);
}

} // namespace testing_support
