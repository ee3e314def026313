#include "tests/support/ModalWaits.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testing_support
{
namespace
{

constexpr int kPollMilliseconds = 10;

struct PendingWait
{
    QTimer* pTimer;
    const char* pWhat;
    std::function<bool()> ready;
};

std::vector<PendingWait>& PendingWaits()
{
    static std::vector<PendingWait> waits;
    return waits;
}

void Forget(QTimer* pTimer)
{
    auto& waits = PendingWaits();
    waits.erase(std::remove_if(waits.begin(), waits.end(),
                               [pTimer](const PendingWait& wait) { return wait.pTimer == pTimer; }),
                waits.end());
}

// Stops the wait's timer from its own poll and deletes it once control is back in the loop that runs it
// (a dialog the action opens runs a loop of its own, in which the timer stays).
void StopWait(QTimer* pTimer)
{
    pTimer->stop();
    Forget(pTimer);
    pTimer->deleteLater();
}

// Closes the dialogs that open after a wait gave up, until the test ends.
QTimer*& LateDialogCloser()
{
    static QTimer* pCloser = nullptr;
    return pCloser;
}

} // namespace

void CloseModalDialogs()
{
    // A dialog that refuses to close stays the active modal widget; the count bounds the loop.
    for (int nLeft = 32; nLeft > 0; --nLeft)
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal)
            return;
        if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
        else
            pModal->close();
    }
}

void GiveUpWaitingFor(const char* pWhat)
{
    QWidget* pModal = QApplication::activeModalWidget();
    ADD_FAILURE() << "gave up waiting for " << pWhat << " after " << kModalWaitMilliseconds / 1000
                  << " s; the open modal dialog: " << (pModal ? pModal->metaObject()->className() : "none");
    CloseModalDialogs();
    // The dialog may still come: whatever opens from now on is closed, so that the test ends.
    QTimer*& pCloser = LateDialogCloser();
    if (!pCloser)
    {
        pCloser = new QTimer;
        pCloser->setInterval(kPollMilliseconds);
        QObject::connect(pCloser, &QTimer::timeout, [] { CloseModalDialogs(); });
        pCloser->start();
    }
}

void StartModalWait(const char* pWhat, std::function<bool()> ready, std::function<void()> act)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(kPollMilliseconds);
    PendingWaits().push_back({pTimer, pWhat, ready});
    QElapsedTimer clock;
    clock.start();
    QObject::connect(pTimer, &QTimer::timeout,
                     [pTimer, pWhat, ready, act, clock]
                     {
                         if (ready())
                         {
                             StopWait(pTimer);
                             act();
                         }
                         else if (clock.elapsed() > kModalWaitMilliseconds)
                         {
                             StopWait(pTimer);
                             GiveUpWaitingFor(pWhat);
                         }
                     });
    pTimer->start();
}

void ChooseFiles(QFileDialog* pFiles, const QString& names)
{
    pFiles->selectFile(names);
    // selectFile leaves the name box alone while it has the focus, which it gets as soon as the window
    // system has activated the dialog: whether that came first is a matter of timing.
    if (auto* pName = pFiles->findChild<QLineEdit*>("fileNameEdit"))
        pName->setText(QDir::isAbsolutePath(names) ? QFileInfo(names).fileName() : names);
    QPointer<QFileDialog> dialog(pFiles);
    StartModalWait(
        "the QFileDialog to take the answer", [dialog] { return !dialog || !dialog->isVisible(); }, [] {});
    static_cast<QDialog*>(pFiles)->accept(); // QFileDialog::accept is protected
}

void EndModalWaits()
{
    delete LateDialogCloser();
    LateDialogCloser() = nullptr;
    const std::vector<PendingWait> left = PendingWaits();
    for (const PendingWait& wait : left)
    {
        // A wait for a dialog to close may not have polled since it closed.
        if (!wait.ready())
            ADD_FAILURE() << "the test ended while it still waited for " << wait.pWhat;
        Forget(wait.pTimer);
        delete wait.pTimer;
    }
}

} // namespace testing_support
