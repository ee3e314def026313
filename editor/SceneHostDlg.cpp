/*
 * Runs the game in a fixed-size dialog for as long as its scene screen is the current one. The
 * constructor attaches the game and starts a 50 ms timer, whose ticks advance the game only while
 * a scene plays. The dialog accepts itself once the scene is over; reject leaves the scene first.
 */
#include "editor/SceneHostDlg.h"

#include "editor/GameHostWnd.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/imaging/Surface.h"

#include <QTimer>
#include <QVBoxLayout>

namespace
{
constexpr int kTickMs = 50; // the game's tick, as in the main window's test play
}

CSceneHostDlg::CSceneHostDlg(QWidget* pParent, CGame* pGame) : QDialog(pParent), m_pGame(pGame)
{
    setWindowTitle("Velmoran Editor - Scene");
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_pHostWnd = new CGameHostWnd(this);
    m_pHostWnd->setFixedSize(kSurfaceWidth, kSurfaceHeight);
    pLayout->addWidget(m_pHostWnd);
    m_pHostWnd->AttachGame(pGame, true);
    if (pGame && pGame->m_pSurface)
        pGame->m_pSurface->Present();
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTickMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_pTimer->start();
}

bool CSceneHostDlg::IsScenePlaying(const CGame* pGame)
{
    return pGame && pGame->m_pCurrentScreen && pGame->m_pCurrentScreen == pGame->GetScreen(kScreenScene);
}

void CSceneHostDlg::OnTimer()
{
    if (m_pGame && IsScenePlaying(m_pGame))
        m_pGame->OnTimer();
    // Tested again because the tick above may itself have left the scene. A null game, or a scene
    // already over, also closes the window here at the first tick.
    if (!IsScenePlaying(m_pGame))
    {
        m_pTimer->stop();
        QDialog::accept();
    }
}

void CSceneHostDlg::reject()
{
    m_pTimer->stop();
    // The scene ends as its last view would end it: back to the screen it was started from.
    if (IsScenePlaying(m_pGame))
        m_pGame->SwitchScreen(kScreenBack);
    QDialog::reject();
}
