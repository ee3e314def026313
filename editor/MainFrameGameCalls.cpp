#include "editor/MainFrame.h"

#include "editor/Controls/PanelControls.h"
#include "editor/EditedMap.h"
#include "editor/GameHostWnd.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

#include <QSignalBlocker>

namespace
{

// A 21 x 21 surface map sits in the middle of the main game screen's 35 x 35 window.
constexpr int kSurfaceWindowOffset = 7;

// The entries of the time combo.
constexpr int kTimeDay = 0;
constexpr int kTimeNight = 1;

} // namespace

void CMainFrame::ScrollToParty()
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap)
        return;
    // The map view scrolls by map positions, as it does for the active position.
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    ScrollToPosition(pScreen->m_playerX - nOffset, pScreen->m_playerY - nOffset);
}

void CMainFrame::FollowParty()
{
    // While a properties dialog runs the game in its preview, the active position is the edited one.
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap || m_bTestPaused)
        return;
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    const int x = pScreen->m_playerX - nOffset;
    const int y = pScreen->m_playerY - nOffset;
    // Beyond a surface map's edge without a neighbour the party walks on the window's border cells,
    // which no position of the map shows.
    if (x < 0 || y < 0 || x >= m_pMap->GetWidth() || y >= m_pMap->GetHeight())
        return;
    SetActivePosition(x, y);
}

void CMainFrame::UpdateDayTime()
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen)
        return;
    // Showing the clock is not a choice of the designer: the change handlers stay quiet.
    if (m_cbDay)
    {
        const QSignalBlocker blocker(m_cbDay);
        m_cbDay->setCurrentIndex(m_cbDay->findData(static_cast<int>(pScreen->GetDay())));
    }
    if (m_cbTime)
    {
        const QSignalBlocker blocker(m_cbTime);
        m_cbTime->setCurrentIndex(m_cbTime->findData(pScreen->IsNight() ? kTimeNight : kTimeDay));
    }
}

void CMainFrame::PauseTestPlay()
{
    ++m_nTestPauses;
    m_bTestPaused = true;
    // An input or a tick of play under way goes no further: what it held may be gone once play is back.
    if (m_pGame)
        m_pGame->HandPlayToHost();
    if (m_gameView)
        m_gameView->AttachGame(nullptr, false);
}

void CMainFrame::ResumeTestPlay()
{
    if (m_nTestPauses > 0 && --m_nTestPauses > 0)
        return;
    m_bTestPaused = false;
    // The test view shows the game again, also when a dialog's host window showed it meanwhile.
    if (m_gameView)
        m_gameView->AttachGame(m_pGame.get(), false);
}

void CMainFrame::DetachGameWnd(platform::DisplayTarget* pHost)
{
    CSurface* pSurface = m_pGame ? m_pGame->m_pSurface : nullptr;
    if (pSurface && pHost && pSurface->GetDisplayTarget() == pHost)
        pSurface->SetDisplayTarget(nullptr, false);
}

void CMainFrame::InvalidatePosition(int x, int y, int nRadius)
{
    // Play stores cells while a world change replaces the map on show, too.
    if (!EditedMap(*this))
        return;
    m_mapView.InvalidatePartyPosition(x, y, nRadius);
}
