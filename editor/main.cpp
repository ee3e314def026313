#include "editor/EditorClosing.h"
#include "editor/MainFrame.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtTerminationSignals.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWindow>

// Off unless asked for, e.g. QT_LOGGING_RULES="velmoran.editor.info=true".
Q_LOGGING_CATEGORY(lcEditor, "velmoran.editor", QtWarningMsg)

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
        platform::CallOnTerminationSignals(&CEditorApp::OnTerminationSignal);
        // The main window may open the recent worlds at once: the log follows it from the start.
        installEventFilter(this);
        connect(this, &QGuiApplication::focusWindowChanged, this,
                [](const QWindow* pWindow)
                {
                    if (pWindow)
                        qCInfo(lcEditor) << "Active window:" << pWindow->title();
                });
        QTimer::singleShot(0, this, [] { qCInfo(lcEditor, "The main window is shown"); });
        new CMainFrame;
        return true;
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::WindowTitleChange && pWatched == g_pMainFrame)
            qCInfo(lcEditor) << "Title:" << g_pMainFrame->windowTitle();
        return false;
    }

private:
    static void OnTerminationSignal()
    {
        qCInfo(lcEditor, "Closing on a termination signal");
        CloseEditorWindows([] { QCoreApplication::exit(0); });
    }
};

int main(int argc, char** argv)
{
    CEditorApp app(argc, argv);
    app.InitInstance();
    return app.exec();
}
