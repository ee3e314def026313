#include "editor/EditorClosing.h"

#include "editor/MainFrame.h"

#include <QApplication>
#include <QTimer>

namespace
{

void CloseFrom(const QWidget* pTried)
{
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal && pModal != pTried)
    {
        pModal->close();
        QTimer::singleShot(0, qApp, [pModal] { CloseFrom(pModal); });
        return;
    }
    QApplication::closeAllWindows();
    if (!g_pMainFrame || !g_pMainFrame->isVisible())
        QApplication::quit();
}

} // namespace

void CloseEditorWindows()
{
    CloseFrom(nullptr);
}
