#include "editor/EditedMap.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

#include <memory>

namespace
{

// Runs the properties dialog on the active position with the party looking at it, then brings the
// main window's view of the position and its test play back.
void RunPropertiesDialog(CMainFrame& frame, CMapObjectType* pType, CMonsterInstance* pMonster, int nSide)
{
    CMainGameScreen* pScreen = frame.m_pGame ? frame.m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen)
        return;
    // The preview shows play at the position: no screen over play stays in front of it.
    frame.m_pGame->ReturnToPlay();
    // The party stands where the designer left it once the dialog is closed.
    const int nPlayerX = pScreen->m_playerX;
    const int nPlayerY = pScreen->m_playerY;
    const int nFacing = pScreen->m_facing;
    if (nSide >= 0)
        frame.PlaceCameraAtWall(nSide);
    else
        frame.PlaceCameraAtPosition();
    frame.PushUndo(nSide);

    CMapArea* pMap = frame.m_pMap;
    const int nActiveX = frame.m_nActiveX;
    const int nActiveY = frame.m_nActiveY;
    const int nActiveSide = frame.m_nActiveWallSide;
    auto pDlg = std::make_unique<CMapObjectPropertiesDlg>(
        pType, pMonster, pMap, frame.m_nActiveLevel, frame.m_nActiveX, frame.m_nActiveY, nSide,
        pMap->GetCell(frame.m_nActiveX, frame.m_nActiveY),
        pMap->GetHighCell(frame.m_nActiveX, frame.m_nActiveY), &frame);
    frame.PauseTestPlay();
    {
        const CWorldChangeWatch watch(frame);
        pDlg->exec();
        pDlg.reset();
    }

    // Play in the preview may have taken the party to another map (stairs used there): the designer comes
    // back to the map and the position that the dialog edited.
    if (frame.m_pMap != pMap)
    {
        frame.SetActiveMap(pMap, true);
        frame.m_nActiveWallSide = nActiveSide;
    }
    frame.PutTestParty(nPlayerX, nPlayerY, nFacing);
    frame.UpdateTypeUseCounts();
    frame.UpdateMapInfo();
    frame.RedrawTestView();
    frame.SetActivePosition(nActiveX, nActiveY);
    frame.SetModified(true);
    if (CMainGameScreen* pPlay = frame.m_pGame->GetMainGameScreen())
        pPlay->Invalidate();
    frame.ResumeTestPlay();
}

} // namespace

void CMainFrame::EditPlacedObject(int nSide)
{
    if (!EditedMap(*this) || nSide < -1 || nSide > 3)
        return;
    CMapCell* pCell = m_pMap->GetCell(m_nActiveX, m_nActiveY);
    CMapCellHigh* pHigh = m_pMap->GetHighCell(m_nActiveX, m_nActiveY);
    const bool bHigh = m_nActiveLevel == 2;
    if (!pCell || (bHigh && !pHigh))
        return;
    CMapObjectType* pType = nullptr;
    if (nSide < 0)
        pType = bHigh ? pHigh->m_pBlock : pCell->m_pBlock;
    else
    {
        pType = bHigh ? pHigh->m_pWalls[nSide] : pCell->m_pWalls[nSide];
        if (!pType)
            pType = bHigh ? pHigh->m_pWallLines[nSide] : pCell->m_pWallLines[nSide];
    }
    // Without a type the dialog edits the floor's item pile, which only the base level has; an empty
    // wall side has nothing to edit.
    if (!pType && (bHigh || nSide >= 0))
        return;
    RunPropertiesDialog(*this, pType, nullptr, nSide);
}

void CMainFrame::OnMonsterEdit()
{
    if (!EditedMap(*this))
        return;
    // The monster placed here, wherever play took it; not one that play brought.
    BeginDesignEdit();
    const CMapCell* pCell = m_pMap->GetCell(m_nActiveX, m_nActiveY);
    const uint16_t nId = pCell ? pCell->m_nMonster1 : 0;
    CMonsterInstance* pMonster = nId && nId <= 255 ? m_pMap->FindMonster(static_cast<uint8_t>(nId)) : nullptr;
    if (!pMonster)
        return;
    RunPropertiesDialog(*this, nullptr, pMonster, -1);
}

void CMainFrame::AttachGameWnd(CGameHostWnd* pHost, bool bFullSize)
{
    if (pHost)
        pHost->AttachGame(m_pGame.get(), bFullSize);
}
