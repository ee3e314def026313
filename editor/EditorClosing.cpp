/*
 * Closes modal dialogs one per turn of the event loop, then the remaining windows, and finally
 * calls endLoops.
 */
#include "editor/EditorClosing.h"

#include "editor/MainFrame.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace
{

void CloseFrom(const QPointer<QWidget>& pTried, const std::function<void()>& endLoops)
{
    QPointer<QWidget> pModal = QApplication::activeModalWidget();
    // pTried was just asked to close; if it is still the active modal widget it refused, and the
    // chain moves on.
    if (pModal && pModal != pTried)
    {
        pModal->close();
        QTimer::singleShot(0, qApp, [pModal, endLoops] { CloseFrom(pModal, endLoops); });
        return;
    }
    QApplication::closeAllWindows();
    endLoops();
}

} // namespace

void CloseEditorWindows(std::function<void()> endLoops)
{
    platform::SetMessageBoxHandler({});
    if (g_pMainFrame)
        g_pMainFrame->m_bEnding = true;
    CloseFrom(nullptr, endLoops);
}
