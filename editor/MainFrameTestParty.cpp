#include "editor/Controls/PanelControls.h"
#include "editor/EditedMap.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapDesign.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// A 21 x 21 surface map sits in the middle of the main game screen's 35 x 35 window.
constexpr int kSurfaceWindowOffset = 7;

// The game time that the day and time combos choose: 3:00 for "night", 15:00 for "day".
constexpr uint32_t kMinutesPerDay = 1440;
constexpr uint32_t kNightMinutes = 180;
constexpr uint32_t kDayMinutes = 900;
constexpr int kTimeNight = 1;

// Facings of the party in degrees.
constexpr int kFacingNorth = 0;
constexpr int kFacingWest = 90;
constexpr int kFacingSouth = 180;
constexpr int kFacingEast = 270;

// The creatures on the party's window cell stand aside, and the cells around show where they went.
void MakeRoomForParty(CMainGameScreen& screen, int wx, int wy)
{
    if (screen.MoveCreaturesOffParty(wx, wy))
    {
        screen.BuildCellsAround(wx, wy, 1);
        screen.UpdateCreatureViews(0);
    }
}

// The party goes to the window cell; the cells it left and entered are built again.
void MovePartyInWindow(CMainGameScreen& screen, int wx, int wy)
{
    const int nOldX = screen.m_playerX;
    const int nOldY = screen.m_playerY;
    // A step under way would go on from the new cell.
    screen.StopStep();
    screen.m_playerX = wx;
    screen.m_playerY = wy;
    screen.BuildCell(nOldX, nOldY);
    screen.BuildCell(wx, wy);
    MakeRoomForParty(screen, wx, wy);
    // The target panels name what stands ahead of the new cell, not of the old one.
    screen.UpdateTargetInfo();
    screen.Invalidate();
}

// How far from its cell the party looks for room when a creature comes back to the cell.
constexpr int kRoomRadius = 3;

// A window cell where the party may stand: a floor of a map with nothing on it.
bool HasRoomForParty(CMainGameScreen& screen, int x, int y)
{
    CMapCell* pCell = screen.GetCell(x, y);
    int nWallSide = -1;
    return pCell && screen.GetMapAt(x, y) && !screen.IsCellBlocking(pCell, x, y, 0, nWallSide, 1) &&
           !screen.IsSolidFloorAt(x, y) && !screen.IsAnimatedFloorAt(x, y, 0);
}

} // namespace

void CMainFrame::MovePartyOffCreatures()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    const CMapCell* pCell = pScreen ? pScreen->GetCell(pScreen->m_playerX, pScreen->m_playerY) : nullptr;
    if (!pCell || (!pCell->m_nMonster1 && !pCell->m_nMonster2))
        return;
    const int px = pScreen->m_playerX;
    const int py = pScreen->m_playerY;
    // The nearest cell with room, ring by ring; without one the creatures stand aside.
    for (int r = 1; r <= kRoomRadius; ++r)
    {
        for (int y = py - r; y <= py + r; ++y)
        {
            for (int x = px - r; x <= px + r; ++x)
            {
                if (std::max(std::abs(x - px), std::abs(y - py)) == r && HasRoomForParty(*pScreen, x, y))
                    return PutTestParty(x, y, pScreen->m_facing);
            }
        }
    }
    MakeRoomForParty(*pScreen, px, py);
}

void CMainFrame::MoveTestPartyHere()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap)
        return;
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    PutTestParty(m_nActiveX + nOffset, m_nActiveY + nOffset, pScreen->m_facing);
    // Play goes on from here as after the party's arrival by a map change.
    pScreen->ArriveFromOutside();
}

void CMainFrame::PutTestParty(int wx, int wy, int nFacing)
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen)
        return;
    const int nOldX = pScreen->m_playerX;
    const int nOldY = pScreen->m_playerY;
    pScreen->m_facing = nFacing;
    MovePartyInWindow(*pScreen, wx, wy);
    m_mapView.InvalidatePartyPosition(nOldX, nOldY, 0);
    m_mapView.InvalidatePartyPosition(wx, wy, 0);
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
        if (nKey == Qt::Key_C)
            OnCopy();
        else if (nKey == Qt::Key_V)
            OnPaste();
        else if (nKey == Qt::Key_Y || nKey == Qt::Key_Z)
            OnUndo();
        else if (nKey == Qt::Key_O)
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
    // The game plays only while a world and a map are open, and takes no key while play waits (for a talk
    // about to open, for a dialog of play), as the test view takes no press then.
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pWorld || !m_pMap || m_bTestPaused)
        return;
    KeepMapDesigns();
    const uint32_t nHandOvers = m_pGame->HandOverCount();
    const int nScreenId = pScreen->OnKey(nLogicalKey);
    // The key may have handed play to a talk or a dialog of play, which switches the screens itself: a
    // switch asked for meanwhile is not taken.
    if (nScreenId && m_pGame->HandOverCount() == nHandOvers)
        m_pGame->SwitchScreen(static_cast<uint32_t>(nScreenId));
}

void CMainFrame::OnDayTimeChange()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || m_cbDay->currentIndex() < 0)
        return;
    const uint32_t nDay = m_cbDay->currentData().toUInt();
    const bool bNight = m_cbTime->currentData().toInt() == kTimeNight;
    pScreen->m_gameMinutes = (nDay - 1) * kMinutesPerDay + (bNight ? kNightMinutes : kDayMinutes);
    pScreen->UpdateSky(1);
}

void CMainFrame::OnTestReset()
{
    if (!m_pWorld)
        return;
    // No screen over play keeps showing the player or the maps that the reset changes.
    m_pGame->ReturnToPlay();
    // Every map as designed: objects, monsters and piles, and nothing that play added.
    TakeDesignEdits();
    KeepMapDesigns();
    SendMonstersHome(*m_pWorld);
    for (int i = 0; i < m_pWorld->m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = m_pWorld->m_Maps.GetAt(i);
        pMap->m_pDesign->Reset(*pMap);
    }
    // Play on a map of another loaded world comes back into the edited world, as when the designer picks
    // one of its maps.
    if (m_pMap && !EditedMap(*this))
    {
        CMapArea* pHome = m_pWorld->GetCurrentMap() ? m_pWorld->GetCurrentMap() : m_pWorld->GetMapAt(0);
        if (pHome)
            SetActiveMap(pHome, false);
    }
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        pScreen->ClearCreatureTurns();
        // The party of a new game is out of prison.
        pScreen->ClearJail();
        pScreen->LoadWindow();
        // Every map as placed: a creature back at its start position in the party's cell keeps it.
        MovePartyOffCreatures();
    }
    m_pGame->GetPlayer()->Reset();
    m_pGame->m_globals.ResetValues();
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->ArriveFromOutside();
    // Play holds nothing of what the editor removed before.
    m_pGame->ReleaseRetired();
    RefreshPalettes();
    if (m_pMap)
    {
        UpdateMapInfo();
        UpdatePositionInfo();
        m_mapView.update();
    }
}

void CMainFrame::PlaceCameraAtPosition()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap)
        return;
    const int x = m_nActiveX;
    const int y = m_nActiveY;
    auto baseWall = [this](int wx, int wy) { return m_pMap->IsWallAt(1, wx, wy); };
    auto highWall = [this](int wx, int wy) { return m_pMap->IsWallAt(2, wx, wy); };
    int nX = x;
    int nY = y;
    int nFacing = kFacingNorth;
    if (m_nActiveLevel == 1)
    {
        if (!baseWall(x, y + 1))
            nY = y + 1;
        else if (baseWall(x, y - 1))
        {
            const bool bWest = baseWall(x - 1, y);
            nX = bWest ? x + 1 : x - 1;
            nFacing = bWest ? kFacingWest : kFacingEast;
        }
        else
        {
            nY = y - 1;
            nFacing = kFacingSouth;
        }
    }
    else if (!baseWall(x, y + 1) && !baseWall(x, y + 2) && !highWall(x, y + 1))
        nY = y + 2;
    else if (!baseWall(x, y - 1) && !baseWall(x, y - 2) && !highWall(x, y - 1))
    {
        nY = y - 2;
        nFacing = kFacingSouth;
    }
    else if (baseWall(x - 1, y) || baseWall(x - 2, y) || highWall(x - 1, y))
    {
        nX = x + 2;
        nFacing = kFacingWest;
    }
    else
    {
        nX = x - 2;
        nFacing = kFacingEast;
    }
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    pScreen->m_facing = nFacing;
    MovePartyInWindow(*pScreen, nX + nOffset, nY + nOffset);
}

void CMainFrame::PlaceCameraAtWall(int nSide)
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap || nSide < 0 || nSide > 3)
        return;
    // From the north side round to the west: where the party stands and which way it looks.
    static constexpr int kSteps[4][3] = {
        {0, -1, kFacingSouth}, {1, 0, kFacingWest}, {0, 1, kFacingNorth}, {-1, 0, kFacingEast}};
    const int d = m_nActiveLevel == 2 ? 2 : 1;
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    pScreen->m_facing = kSteps[nSide][2];
    MovePartyInWindow(*pScreen, m_nActiveX + kSteps[nSide][0] * d + nOffset,
                      m_nActiveY + kSteps[nSide][1] * d + nOffset);
}
