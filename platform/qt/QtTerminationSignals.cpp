/*
 * Carries SIGTERM and SIGINT from signal context into the Qt event loop. The handler writes one
 * byte to a socket pair; a notifier on the other end wakes the loop, reads the byte and runs the
 * callback as ordinary code.
 */
#include "platform/qt/QtTerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

namespace
{

// The handler may only write to a descriptor; the event loop reads the other end.
int g_signalWriteEnd = -1;

void OnTerminationSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(g_signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

void CallOnTerminationSignals(std::function<void()> onSignal)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        std::perror("signals: socketpair");
        return;
    }
    g_signalWriteEnd = ends[0];
    const int readEnd = ends[1];

    auto* pNotifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(pNotifier, &QSocketNotifier::activated, pNotifier,
                     [readEnd, onSignal = std::move(onSignal)]
                     {
                         char byte = 0;
                         // One byte per activation: bytes still queued activate the notifier
                         // again, so two bytes give two calls.
                         if (read(readEnd, &byte, 1) == 1)
                             onSignal();
                     });

    // The handlers go in last, so that they find a valid descriptor to write to.
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace platform
