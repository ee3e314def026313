#include "editor/MainFrame.h"

CMainFrame* g_pMainFrame = nullptr;

CMainFrame::CMainFrame(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Velmoran Editor");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setGeometry(0, 40, 960, 660);
}
