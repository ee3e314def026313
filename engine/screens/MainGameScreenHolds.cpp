#include "engine/screens/MainGameScreen.h"

#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"

#include <algorithm>
#include <vector>

void CMainGameScreen::ForgetCreature(const CMapArea* pMap, const CMonsterInstance* pMonster)
{
    if (!pMonster)
        return;
    DropCreatureHolds(pMonster);
    int x = 0;
    int y = 0;
    CMapCell* pCell = MapToWindow(pMap, pMonster->m_nX, pMonster->m_nY, x, y) && GetMapAt(x, y) == pMap
                          ? GetCell(x, y)
                          : nullptr;
    if (pCell && pCell->RemoveMonster(pMonster->m_nId))
        BuildCell(x, y);
}

void CMainGameScreen::DropCreatureHolds(const CMonsterInstance* pMonster)
{
    m_creatureTurns.DeleteWhere([pMonster](const CCreatureTurn& turn) { return turn.m_monster == pMonster; });
    m_personWalks.DeleteWhere([pMonster](const CPersonWalk& walk) { return walk.m_monster == pMonster; });
    m_savedPeople.DeleteWhere([pMonster](const CSavedPersonState& saved)
                              { return saved.m_monster == pMonster; });
    m_events.DeleteWhere([pMonster](const CGameEvent& event) { return event.m_pCreature == pMonster; });
    // A missile in flight flies on without its shooter, which the hits allow for. A target panel keeps what
    // it copied of the creature until the next update.
    for (int i = 0; i < m_actions.GetCount(); ++i)
    {
        CGameAction* pAction = m_actions.GetAt(i);
        if (pAction->m_shooter == pMonster)
        {
            pAction->m_shooter = nullptr;
            pAction->m_shooterMap = nullptr;
        }
    }
    if (m_stealTarget == pMonster)
        ForgetStealTarget();
}

void CMainGameScreen::ForgetStealTarget()
{
    m_stealTarget = nullptr;
    m_stealMap = nullptr;
    m_stealObject = nullptr;
}

void CMainGameScreen::ForgetMapObject(const CMapObject* pObject)
{
    if (!pObject)
        return;
    // A script that waits for an answer runs again for its object: without the object it does not.
    if (m_pGame && m_pGame->m_ScriptHost.m_pEntity == pObject)
        m_pGame->m_ScriptHost.ResetContext(m_pGame->m_ScriptHost.m_nMode);
    m_events.DeleteWhere([pObject](const CGameEvent& event) { return event.m_pObject == pObject; });
    if (m_trapObject.pObject == pObject)
        m_trapObject = CTrapObject();
    if (m_stealObject == pObject)
        m_stealObject = nullptr;
}

void CMainGameScreen::ForgetMap(const CMapArea* pMap)
{
    if (!pMap)
        return;
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        DropCreatureHolds(pMap->m_Monsters.GetAt(i));
    for (int i = 0; i < pMap->m_MapObjects.GetCount(); ++i)
        ForgetMapObject(pMap->m_MapObjects.GetAt(i));
    m_creatureTurns.DeleteWhere([pMap](const CCreatureTurn& turn) { return turn.m_map == pMap; });
    m_personWalks.DeleteWhere([pMap](const CPersonWalk& walk) { return walk.m_map == pMap; });
    m_events.DeleteWhere([pMap](const CGameEvent& event) { return event.m_pMap == pMap; });
    if (m_trapObject.pMap == pMap)
        m_trapObject = CTrapObject();
    if (m_stealMap == pMap)
        ForgetStealTarget();
    if (m_transitionMap == pMap)
        m_transitionMap = nullptr;
    // A script of the map that waits for an answer runs no more.
    if (m_pGame && m_pGame->m_ScriptHost.m_pMap == pMap)
        m_pGame->m_ScriptHost.ResetContext(m_pGame->m_ScriptHost.m_nMode);
    // The window shows no more of the map; the editor loads it again from the world's current map.
    if (m_pViewMap == pMap)
        m_pViewMap = nullptr;
    std::replace(std::begin(m_windowMaps), std::end(m_windowMaps), const_cast<CMapArea*>(pMap),
                 static_cast<CMapArea*>(nullptr));
    std::replace(std::begin(m_neighbourMaps), std::end(m_neighbourMaps), const_cast<CMapArea*>(pMap),
                 static_cast<CMapArea*>(nullptr));
}

int CMainGameScreen::CopyCellToWindow(CMapArea* pMap, int mx, int my)
{
    int wx = 0;
    int wy = 0;
    const CMapCell* pCell = pMap ? pMap->GetCell(mx, my) : nullptr;
    if (!pCell || !MapToWindow(pMap, mx, my, wx, wy) || GetMapAt(wx, wy) != pMap)
        return 0;
    if (CMapCell* pCopy = GetCell(wx, wy))
        pCopy->CopyFrom(*pCell);
    if (CMapCellHigh* pHighCopy = GetHighCell(wx, wy))
        pHighCopy->CopyFrom(*pMap->GetHighCell(mx, my));
    for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
    {
        CMonsterInstance* pMonster =
            nId && nId <= 255 ? pMap->FindMonster(static_cast<uint8_t>(nId)) : nullptr;
        if (pMonster && pMonster->m_nViewSlot == 0)
            pMonster->m_nViewSlot = NextCreatureNumber();
    }
    return 1;
}

void CMainGameScreen::TakeBackPosition(CMapArea* pMap, int mx, int my, const CStoodAside& stood)
{
    CMapCell* pCell = pMap ? pMap->GetCell(mx, my) : nullptr;
    if (!pCell)
        return;
    // Play's pile lies on the cell again unless the command put another one there.
    if (stood.pPile && pMap->m_ItemPiles.IndexOf(stood.pPile) >= 0)
    {
        if (pCell->m_nItemPile == 0)
            pCell->m_nItemPile = stood.pPile->m_nId;
        else
            pMap->DeleteItemPile(stood.pPile->m_nId);
    }
    // What stood aside and has not been placed since, in the map that still holds it.
    std::vector<CMonsterInstance*> returning;
    for (CMonsterInstance* pMonster : stood.monsters)
    {
        if (pMap->m_Monsters.IndexOf(pMonster) >= 0 && pMonster->m_nX == kObjectNoPosition)
            returning.push_back(pMonster);
    }
    int wx = 0;
    int wy = 0;
    if (!CopyCellToWindow(pMap, mx, my) || !MapToWindow(pMap, mx, my, wx, wy))
    {
        for (CMonsterInstance* pMonster : returning)
            pMap->PlaceMonster(pMonster, mx, my);
        return;
    }
    // The piles of the position fill as on a visit.
    auto fill = [&](uint8_t nPile) { FillPileOnVisit(pMap->FindItemPile(nPile)); };
    auto fillObject = [&](uint8_t nObject)
    {
        if (const CMapObject* pObject = pMap->FindMapObject(nObject))
            fill(pObject->m_nItemPile);
    };
    fill(static_cast<uint8_t>(pCell->m_nItemPile <= 255 ? pCell->m_nItemPile : 0));
    fillObject(pCell->m_nBlockObject);
    const CMapCellHigh* pHigh = pMap->GetHighCell(mx, my);
    fillObject(pHigh->m_nBlockObject);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        fillObject(pCell->m_faceObjects[nSide]);
        fillObject(pHigh->m_faceObjects[nSide]);
    }
    const CMapCell* pCopy = GetCell(wx, wy);
    for (uint16_t nId : {pCopy->m_nMonster1, pCopy->m_nMonster2})
    {
        if (const CMonsterInstance* pMonster = nId ? FindMonsterAt(wx, wy, nId) : nullptr)
            fill(pMonster->m_nItemPile);
    }
    for (CMonsterInstance* pMonster : returning)
        PlaceCreature(pMap, pMonster, mx, my, 1);
    MoveCreaturesOffParty(wx, wy);
    BuildCellsAround(wx, wy, 1);
    UpdateCreatureViews(0);
}

int CMainGameScreen::MoveCreaturesOffParty(int x, int y)
{
    const CMapCell* pCell = GetCell(x, y);
    CMapArea* pMap = GetMapAt(x, y);
    // The party and a creature never share a cell, nor the one a step of the party goes into.
    if (!pCell || !pMap || !IsPartyCell(x, y))
        return 0;
    int nMoved = 0;
    for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
    {
        CMonsterInstance* pMonster = nId ? FindMonsterAt(x, y, nId) : nullptr;
        if (!pMonster)
            continue;
        const int mx = pMonster->m_nX;
        const int my = pMonster->m_nY;
        pMap->ReleaseMonster(pMonster);
        PlaceCreature(pMap, pMonster, mx, my, 1);
        ++nMoved;
    }
    return nMoved;
}
