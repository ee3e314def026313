#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"

namespace
{

// A 21 x 21 surface map sits in the middle of the main game screen's 35 x 35 window.
constexpr int kSurfaceWindowOffset = 7;

// Logical keys of the game.
constexpr uint16_t kKeyForward = 1000;
constexpr uint16_t kKeyBack = 1002;
constexpr uint16_t kKeyTurnLeft = 1004;
constexpr uint16_t kKeyTurnRight = 1006;
constexpr uint16_t kKeyStrafeLeft = 3004;
constexpr uint16_t kKeyStrafeRight = 3005;

} // namespace

void CMainFrame::MoveTestPartyHere()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap)
        return;
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    const int nOldX = pScreen->m_playerX;
    const int nOldY = pScreen->m_playerY;
    pScreen->m_playerX = m_nActiveX + nOffset;
    pScreen->m_playerY = m_nActiveY + nOffset;
    pScreen->BuildCell(nOldX, nOldY);
    pScreen->BuildCell(pScreen->m_playerX, pScreen->m_playerY);
    pScreen->Invalidate();
    m_mapView.InvalidatePartyPosition(nOldX, nOldY, 0);
    m_mapView.InvalidatePartyPosition(pScreen->m_playerX, pScreen->m_playerY, 0);
}

void CMainFrame::ScrollToPosition(int x, int y)
{
    const int nColumns = m_mapView.m_nVisibleColumns;
    const int nRows = m_mapView.m_nVisibleRows;
    const int e = std::max(0, x - nColumns + 1);
    const int f = std::max(0, y - nRows + 1);
    if (m_mapView.m_nScrollColumn <= e || m_mapView.m_nScrollColumn > x - nColumns / 2)
        m_mapView.m_nScrollColumn = e;
    if (m_mapView.m_nScrollRow <= f || m_mapView.m_nScrollRow > y - nRows / 2)
        m_mapView.m_nScrollRow = f;
    SetScrollPositions(m_mapView.m_nScrollColumn, m_mapView.m_nScrollRow);
    m_mapView.update();
}

bool CMainFrame::OnKeyDown(int nKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
    {
        if (nKey == Qt::Key_O)
            OnFileLoad();
        else if (nKey == Qt::Key_S)
            OnFileSave();
        return true;
    }
    const bool bKeypad = (modifiers & Qt::KeypadModifier) != 0;
    uint16_t nLogicalKey = 0;
    switch (nKey)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_X:
        MoveTestPartyHere();
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
        if (bKeypad)
            return false;
        if (nKey == Qt::Key_1)
            OnLevel1();
        else
            OnLevel2();
        return true;
    case Qt::Key_W:
        nLogicalKey = kKeyForward;
        break;
    case Qt::Key_S:
        nLogicalKey = kKeyBack;
        break;
    case Qt::Key_Q:
        nLogicalKey = kKeyTurnLeft;
        break;
    case Qt::Key_E:
        nLogicalKey = kKeyTurnRight;
        break;
    case Qt::Key_A:
        nLogicalKey = kKeyStrafeLeft;
        break;
    case Qt::Key_D:
        nLogicalKey = kKeyStrafeRight;
        break;
    default:
        return false;
    }
    SendTestKey(nLogicalKey);
    return true;
}

void CMainFrame::SendTestKey(uint16_t nLogicalKey)
{
    // The game plays only while a world and a map are open.
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pWorld || !m_pMap)
        return;
    const int nScreenId = pScreen->OnKey(nLogicalKey);
    if (nScreenId)
        m_pGame->SwitchScreen(static_cast<uint32_t>(nScreenId));
}
