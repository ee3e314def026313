#pragma once
#include <QApplication>
#include <QWidget>

class QFileDialog;

#include <functional>
#include <memory>

namespace testing_support
{

// How long a helper waits for a dialog before it gives up.
constexpr int kModalWaitMilliseconds = 20000;

// Fails the running test, naming what it waited for (a dialog class), and rejects every open modal dialog
// (the innermost first), so that the loops running them return and the run goes on.
void GiveUpWaitingFor(const char* pWhat);

// Rejects (or closes) every open modal dialog, the innermost first.
void CloseModalDialogs();

// Polls ready until it holds, then runs act once; gives up after kModalWaitMilliseconds, naming pWhat. The
// wait belongs to the running test (EndModalWaits).
void StartModalWait(const char* pWhat, std::function<bool()> ready, std::function<void()> act);

// The first shown top-level dialog of the class; null when none is.
template <class TDialog> TDialog* FindShownDialog()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets())
    {
        TDialog* pDialog = qobject_cast<TDialog*>(pWidget);
        if (pDialog && pDialog->isVisible())
            return pDialog;
    }
    return nullptr;
}

// Runs the action once on the first shown top-level dialog of the class, polling until it is up; fails the
// test and closes the open modal dialogs when none shows in time.
template <class TDialog> void WhenModal(std::function<void(TDialog*)> action)
{
    auto pFound = std::make_shared<TDialog*>(nullptr);
    StartModalWait(
        TDialog::staticMetaObject.className(),
        [pFound]
        {
            *pFound = FindShownDialog<TDialog>();
            return *pFound != nullptr;
        },
        [pFound, action] { action(*pFound); });
}

// Answers the file dialog as a user typing into its name box: a path, a name in its folder, or several
// quoted names ("\"a.bmp\" \"b.bmp\""), then accepts. A dialog that refuses the answer (a file that is
// not there) fails the test once the wait runs out, and the open modal dialogs are closed.
void ChooseFiles(QFileDialog* pFiles, const QString& names);

// Called by the test main when a test ends: a wait the test left is stopped, so that it cannot answer a
// dialog of a later test, and fails the test, as its dialog never showed.
void EndModalWaits();

} // namespace testing_support
