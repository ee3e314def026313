#include "editor/MainFrame.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>

// The editor application: it creates the one main window, runs the message loop and deletes the window
// at the end. There is no command line.
class CEditorApp : public QApplication
{
public:
    CEditorApp(int& argc, char** argv) : QApplication(argc, argv) { g_pMainFrame = nullptr; }
    ~CEditorApp() override { delete g_pMainFrame; }

    // The main window reads its settings, creates its game and its children, and shows itself.
    bool InitInstance()
    {
        platform::InstallQtMessageBox();
        new CMainFrame;
        return true;
    }
};

int main(int argc, char** argv)
{
    CEditorApp app(argc, argv);
    app.InitInstance();
    return app.exec();
}
