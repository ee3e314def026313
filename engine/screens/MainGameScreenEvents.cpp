#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/ScriptTable.h"

namespace
{
// Target flags of a map event.
constexpr int kTargetBlock = 1;
constexpr int kTargetWallFace = 2;
constexpr int kTargetFirstCreature = 4;
constexpr int kTargetSecondCreature = 8;
// The events every creature can receive: hit, spell, use and death.
constexpr int kCreatureEventMask =
    kMonsterEventHit | kMonsterEventSpell | kMonsterEventUse | kMonsterEventDeath;
constexpr int kBaseLevel = 1;

enum class Taker
{
    None,
    Creature,
    Block,
    WallFace
};

// A placed object that is missing or active (flag bit 0) lets its block, face or creature take events.
bool LetsEventsThrough(const CMapObject* pObject)
{
    return !pObject || (pObject->m_nFlags & kObjectVisible) != 0;
}
} // namespace

int CMainGameScreen::DispatchEvent(int nEvent, int nFlags, CMapArea* pMap, CMapCell* pCell, int x, int y,
                                   int nSide, int bQuery, int* pOut)
{
    if (bQuery && pOut)
        *pOut = 0;
    if (!pCell || !m_pGame)
        return 0;
    if (nSide < 0 || nSide > 3)
        nSide = -1;

    Taker taker = Taker::None;
    CMonsterInstance* pMonster = nullptr;
    CMapObject* pObject = nullptr;
    CMapObjectType* pType = nullptr;

    uint16_t nCreatureId = 0;
    if (pCell->m_nMonster2 && (nFlags & kTargetSecondCreature))
        nCreatureId = pCell->m_nMonster2;
    else if (pCell->m_nMonster1 && (nFlags & kTargetFirstCreature))
        nCreatureId = pCell->m_nMonster1;
    if (nCreatureId)
    {
        pMonster = pMap ? pMap->FindMonster(static_cast<uint8_t>(nCreatureId)) : nullptr;
        if (!pMonster)
            DebugHalt("CMainGameScreen::DispatchEvent: the creature of the cell is missing");
        else
        {
            CMapObject* pLinked =
                pMonster->m_nLinkedObject ? pMap->FindMapObject(pMonster->m_nLinkedObject) : nullptr;
            if (LetsEventsThrough(pLinked) && (kCreatureEventMask & nEvent))
            {
                taker = Taker::Creature;
                pObject = pLinked;
            }
        }
    }

    if (taker == Taker::None && pCell->m_pBlock)
    {
        CMapObject* pBlockObject =
            pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
        if (LetsEventsThrough(pBlockObject))
        {
            CMapObjectType* pFace = nSide != -1 ? pCell->m_pWalls[nSide] : nullptr;
            CMapObject* pFaceObject = pFace && pMap && pCell->m_faceObjects[nSide]
                                          ? pMap->FindMapObject(pCell->m_faceObjects[nSide])
                                          : nullptr;
            if (pCell->m_pBlock->m_nKind == kKindWall && pFace && LetsEventsThrough(pFaceObject))
            {
                // The face stands in for its wall: the block is not asked.
                if ((nFlags & kTargetWallFace) && (pFace->m_nEventMask & nEvent))
                {
                    taker = Taker::WallFace;
                    pObject = pFaceObject;
                    pType = pFace;
                }
            }
            else if ((nFlags & kTargetBlock) && (pCell->m_pBlock->m_nEventMask & nEvent))
            {
                taker = Taker::Block;
                pObject = pBlockObject;
                pType = pCell->m_pBlock;
            }
        }
    }

    if (taker == Taker::None)
        return 0;
    if (bQuery)
    {
        if (pOut && taker != Taker::Creature)
            *pOut = 1;
        return 0;
    }

    CScriptHost& host = m_pGame->m_ScriptHost;
    if (taker == Taker::Creature)
        host.SetEventContext(nEvent, pObject, pMap, pMonster, kScriptModeMainGame);
    else
        host.SetEventContextEx(nEvent, pObject, pMap, pCell, pType, x, y,
                               taker == Taker::WallFace ? nSide : -1, kBaseLevel, kScriptModeMainGame);

    int nResult = 0;
    int bChanged = 0;
    const char* pScript = pObject ? pObject->GetScript() : nullptr;
    if (pScript && pScript[0])
        m_pGame->m_scripts.RunScript(pScript);
    else if (taker != Taker::Creature)
        nResult = pType->OnEvent(nEvent, pMap, pObject, pCell, x, y, &bChanged);
    else if (nEvent == kEventUse && pMonster->IsHostile())
        Attack();
    else if (pMonster->m_pType)
        nResult = pMonster->m_pType->OnEvent(nEvent, pMap, pMonster, pObject, x, y, &bChanged,
                                             &m_pGame->m_MonsterRulesHost);
    if (bChanged)
        host.MarkChanged(pMap, x, y, taker == Taker::WallFace ? nSide : -1, kBaseLevel);
    if (pOut)
        *pOut = bChanged;

    m_statusDirty = 1;
    if (m_pGame->m_pCurrentScreen == this)
    {
        RedrawScriptChanges();
        RenderView();
    }
    return nResult;
}
