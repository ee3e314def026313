#pragma once
#include <QDialog>

class CGame;
class CGameHostWnd;
class QTimer;

// The window a scene plays in when a script starts one during test play: the main window's test view
// shows only the 380-pixel play view, the scene screen takes the whole 480 x 320 display. The window runs
// the game's tick and closes when the game has left the scene; closing it earlier ends the scene.
class CSceneHostDlg : public QDialog
{
    Q_OBJECT

public:
    CSceneHostDlg(QWidget* pParent, CGame* pGame);

    CGameHostWnd* GetHostWnd() const { return m_pHostWnd; }
    // The scene screen is the game's current screen.
    static bool IsScenePlaying(const CGame* pGame);

    void reject() override;

private:
    void OnTimer();

    CGame* m_pGame;
    CGameHostWnd* m_pHostWnd;
    QTimer* m_pTimer;
};
