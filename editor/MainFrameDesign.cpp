#include "editor/MainFrame.h"

#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

void CMainFrame::KeepMapDesigns()
{
    for (int i = 0; m_pWorld && i < m_pWorld->m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = m_pWorld->m_Maps.GetAt(i);
        if (pMap->m_pDesign)
            continue;
        pMap->m_pDesign = std::make_unique<CMapDesign>();
        pMap->m_pDesign->Capture(*pMap);
    }
}

void CMainFrame::BeginDesignEdit()
{
    if (!m_pMap)
        return;
    if (m_pMap->m_pDesign)
        m_pMap->m_pDesign->RestorePosition(*m_pMap, m_nActiveX, m_nActiveY);
    m_designEdits.push_back(DesignEdit{m_pMap, m_nActiveX, m_nActiveY});
}

void CMainFrame::TakeDesignEdits()
{
    for (const DesignEdit& edit : m_designEdits)
    {
        // The map may have gone with the edit.
        if (m_pWorld && m_pWorld->m_Maps.IndexOf(edit.pMap) >= 0 && edit.pMap->m_pDesign)
            edit.pMap->m_pDesign->TakePosition(*edit.pMap, edit.x, edit.y);
    }
    m_designEdits.clear();
}

void CMainFrame::DeleteMonstersPlacedHere()
{
    if (!m_pMap || m_nActiveLevel != 1)
        return;
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    for (int i = m_pMap->m_Monsters.GetCount() - 1; i >= 0; --i)
    {
        CMonsterInstance* pMonster = m_pMap->m_Monsters.GetAt(i);
        if (pMonster->m_nHomeX != m_nActiveX || pMonster->m_nHomeY != m_nActiveY ||
            (pMonster->m_nFlags & kMonsterSpawned))
            continue;
        // Play may have moved it to another cell, or killed it and taken it off every cell.
        if (pScreen)
            pScreen->RemoveCreature(m_pMap, pMonster);
        if (CMapCell* pCell = m_pMap->GetCell(pMonster->m_nX, pMonster->m_nY))
            pCell->RemoveMonster(pMonster->m_nId);
        m_pMap->DeleteItemPile(pMonster->m_nItemPile);
        m_pMap->DeleteMonster(pMonster->m_nId);
    }
}
