#include "editor/MainFrame.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::InstallQtMessageBox();
    CMainFrame mainFrame;
    g_pMainFrame = &mainFrame;
    mainFrame.showMaximized();
    const int status = app.exec();
    g_pMainFrame = nullptr;
    return status;
}
