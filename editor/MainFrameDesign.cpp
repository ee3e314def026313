/*
 * Keeps a design of each map in the edited world beside its live state, which play may change, so
 * that commands can edit a position as designed. BeginDesignEdit puts the active position in place
 * and records it; TakeDesignEdits later takes the recorded positions into their designs and hands
 * what stood there to the main game screen.
 */
#include "editor/MainFrame.h"

#include "editor/EditedMap.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

void CMainFrame::KeepMapDesigns()
{
    for (int i = 0; m_pWorld && i < m_pWorld->m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = m_pWorld->m_Maps.GetAt(i);
        // An existing design is kept, because a new capture would take in what play has changed
        // since.
        if (pMap->m_pDesign)
            continue;
        pMap->m_pDesign = std::make_unique<CMapDesign>();
        pMap->m_pDesign->Capture(*pMap);
    }
}

void CMainFrame::BeginDesignEdit()
{
    if (!EditedMap(*this))
        return;
    // One entry per position is enough until TakeDesignEdits empties the list; further commands
    // there join the edit already open.
    for (const DesignEdit& edit : m_designEdits)
    {
        if (edit.pMap == m_pMap && edit.x == m_nActiveX && edit.y == m_nActiveY)
            return;
    }
    // Gives the map its design if it has none yet, as m_pDesign is used below without a test.
    KeepMapDesigns();
    DesignEdit& edit = m_designEdits.emplace_back(DesignEdit{m_pMap, m_nActiveX, m_nActiveY, {}});
    m_pMap->m_pDesign->PutPositionInPlace(*m_pWorld, *m_pMap, edit.x, edit.y, edit.stood);
    // The command and its preview see the position as designed; the map view shows where monsters left.
    RedrawTestView();
    RedrawActivePosition(1);
    m_mapView.update();
}

void CMainFrame::TakeDesignEdits()
{
    std::vector<DesignEdit> edits;
    edits.swap(m_designEdits);
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    for (const DesignEdit& edit : edits)
    {
        // The map may have gone with the edit.
        if (!m_pWorld || m_pWorld->m_Maps.IndexOf(edit.pMap) < 0 || !edit.pMap->m_pDesign)
            continue;
        edit.pMap->m_pDesign->TakePosition(*edit.pMap, edit.x, edit.y);
        if (pScreen)
            pScreen->TakeBackPosition(edit.pMap, edit.x, edit.y, edit.stood);
    }
    if (!edits.empty())
        m_mapView.update();
}

// Goes by home position, not by where a monster stands now. Spawned monsters and those with a home
// map set are left alone. Counting down keeps the indexes still to visit valid: deleting entry 2
// does not shift 0 and 1.
void CMainFrame::DeleteMonstersPlacedHere()
{
    if (!m_pMap || m_nActiveLevel != 1)
        return;
    // The edit's start brought every one of them into the map's list, wherever play had taken it.
    for (int i = m_pMap->m_Monsters.GetCount() - 1; i >= 0; --i)
    {
        const CMonsterInstance* pMonster = m_pMap->m_Monsters.GetAt(i);
        if (pMonster->m_nHomeX == m_nActiveX && pMonster->m_nHomeY == m_nActiveY && !pMonster->m_pHomeMap &&
            !(pMonster->m_nFlags & kMonsterSpawned))
            m_pMap->DeleteMonster(pMonster->m_nId);
    }
}
