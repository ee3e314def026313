#pragma once
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace testing_support
{

// Answers modal dialogs that open one after another, as a user would: each step gets the dialog that has
// just become the active modal one. Steps run from a polling timer, and a step presses buttons through
// Press, which posts the click, so that a dialog the click opens runs its own loop while the script goes
// on with the next step.
class ModalScript
{
public:
    using Step = std::function<void(QDialog*)>;

    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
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
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg || pDlg == m_pLast || Done())
            return;
        m_pLast = pDlg;
        m_steps[m_nNext++](pDlg);
    }

    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    QDialog* m_pLast = nullptr;
    QTimer m_timer;
};

} // namespace testing_support
