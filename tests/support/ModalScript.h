#pragma once
#include "tests/support/ModalWaits.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace testing_support
{

// Answers modal dialogs that open one after another, as a user would: each step names the dialog class it
// expects and acts on it once that dialog is the active modal one. Steps run from a polling timer, and a
// step presses buttons through Press, which posts the click, so that a dialog the click opens runs its own
// loop while the script goes on. Naming the class keeps a step off a dialog that is active only for the
// moment between one dialog closing and the next opening. When the next step's dialog does not come up in
// time, the script fails the test naming it and closes the open modal dialogs.
class ModalScript
{
public:
    struct Step
    {
        const char* pClass;
        std::function<void(QDialog*)> run;
    };

    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
        m_sinceStep.start();
    }

    bool Done() const { return m_nNext == m_steps.size(); }

    // Posts a click of the dialog's button with the control id.
    static void Press(QDialog* pDlg, int nId)
    {
        if (auto* pButton = pDlg->findChild<QPushButton*>(QString::number(nId)))
            QTimer::singleShot(0, pButton, &QPushButton::click);
    }
    static void Accept(QDialog* pDlg) { QTimer::singleShot(0, pDlg, &QDialog::accept); }

private:
    void Poll()
    {
        if (Done())
            return;
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg || std::strcmp(pDlg->metaObject()->className(), m_steps[m_nNext].pClass) != 0)
        {
            if (m_sinceStep.elapsed() > kModalWaitMilliseconds)
            {
                m_timer.stop();
                GiveUpWaitingFor(m_steps[m_nNext].pClass);
            }
            return;
        }
        m_sinceStep.restart();
        m_steps[m_nNext++].run(pDlg);
    }

    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    QTimer m_timer;
    QElapsedTimer m_sinceStep;
};

} // namespace testing_support
