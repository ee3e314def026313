#pragma once
#include <QDialog>

// The editor's main window, the only top-level window of the program.
class CMainFrame : public QDialog
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

protected:
    // Enter and Escape never close the main window.
    void accept() override {}
    void reject() override {}
};

// The one main window; null before it is created and after it is gone.
extern CMainFrame* g_pMainFrame;
