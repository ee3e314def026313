/*
 * Answers script commands addressed to a monster by way of one switch over the command number.
 * Queries leave a number in a local result, which is wrapped in a script value at the end;
 * commands that only act switch that result off. Object, map and monster may each be absent, in
 * which case actions are skipped and queries fall back to a default. Effects, diseases and piles
 * are looked up through the map, while level, armor class and maximum hit points come from the
 * type.
 */
#include "engine/world/MonsterTypeTable.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"

namespace
{
// HasTimedEffect compares these numbers with the type of each stored effect, so they must agree
// with the kinds under which the combat code stores poison, curse and paralysis.
constexpr int kKindPoison = 26;
constexpr int kKindCurse = 27;
constexpr int kKindParalysis = 28;

const char* TextOf(const CScriptValue* pValue)
{
    // A missing argument becomes an empty text, so lookups get a valid pointer.
    return pValue ? pValue->GetString() : "";
}

int IntOf(const CScriptValue* pValue)
{
    // A missing number counts as 0, so setting the state or hit points without an argument sets
    // them to 0.
    return pValue ? pValue->GetInt() : 0;
}
} // namespace

int CMonsterType::ScriptProperty(CMapObject* pObject, CMapArea* pMap, CMonsterInstance* pMonster, int, int,
                                 int nId, CScriptValue* pArg1, CScriptValue*, CScriptValue*,
                                 CScriptValue** ppResult, int* pChanged)
{
    // A map is needed for everything that touches the monster's effects or piles.
    CMonsterInstance* pOnMap = pMap ? pMonster : nullptr;
    // A case that only acts must clear this, otherwise the script would receive a 0 as its answer.
    bool bHasResult = true;
    int nResult = 0;
    switch (nId)
    {
    case kCmdIsVisible:
        nResult = pObject && (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
        break;
    case kCmdSetVisible:
        bHasResult = false;
        // The change is reported even if there is no object whose flag could be set.
        if (pChanged)
            *pChanged = 1;
        if (pObject)
            pObject->m_nFlags |= kObjectVisible;
        break;
    case kCmdSetHidden:
        bHasResult = false;
        if (pChanged)
            *pChanged = 1;
        if (pObject)
            pObject->m_nFlags &= static_cast<uint8_t>(~kObjectVisible);
        break;
    case kCmdGetState:
        nResult = pObject ? pObject->m_nScriptState : 0;
        break;
    case kCmdSetState:
        bHasResult = false;
        // The state keeps only the low 8 bits: 259 is stored as 3.
        if (pObject)
            pObject->m_nScriptState = static_cast<uint8_t>(IntOf(pArg1));
        break;
    case kCmdIsDead:
        nResult = pObject && (pObject->m_nFlags & kObjectOff) ? 1 : 0;
        break;
    case kCmdFindItem:
    case kCmdReceiveItem:
    case kCmdRemoveItem:
    case kCmdStealGold:
    case kCmdExecuteSpell:
    case kCmdMove:
    case kCmdTurn:
    case kCmdMovePos:
        // The monster's own pile is never reported by its map and the moves are the main game screen's,
        // so these change nothing.
        bHasResult = false;
        break;
    case kCmdHasItem:
    {
        // Pile number 0 means that the monster has no pile, so the map is not searched. A missing
        // pile or an unknown item type counts as 0 items.
        const CItemPile* pPile =
            pOnMap && pOnMap->m_nItemPile ? pMap->FindItemPile(pOnMap->m_nItemPile) : nullptr;
        const CItemType* pItemType = m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(TextOf(pArg1)) : nullptr;
        nResult = pPile && pItemType ? pPile->CountItemsOfType(pItemType) : 0;
        break;
    }
    case kCmdKnowsSpell:
    {
        const CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(TextOf(pArg1)) : nullptr;
        nResult = pSpell && KnowsSpell(pSpell) ? 1 : 0;
        break;
    }
    case kCmdGetPosX:
        nResult = pMonster ? pMonster->m_nX : 0;
        break;
    case kCmdGetPosY:
        nResult = pMonster ? pMonster->m_nY : 0;
        break;
    case kCmdInfectDisease:
    case kCmdCureDisease:
    {
        bHasResult = false;
        const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(TextOf(pArg1)) : nullptr;
        // An unknown disease or a monster without a map ends the command without any change.
        if (!pDisease || !pOnMap)
            break;
        if (nId == kCmdInfectDisease)
            pMap->AddMonsterDisease(pOnMap->m_nId, pDisease);
        else
            pMap->CureMonsterDisease(pOnMap->m_nId, pDisease);
        break;
    }
    case kCmdIsDiseased:
    {
        const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(TextOf(pArg1)) : nullptr;
        nResult = pDisease && pOnMap && pMap->HasMonsterDisease(pOnMap->m_nId, pDisease) ? 1 : 0;
        break;
    }
    case kCmdGetHp:
        nResult = pMonster ? pMonster->m_nHp : 0;
        break;
    case kCmdSetHp:
        bHasResult = false;
        if (pMonster)
            pMonster->SetHp(IntOf(pArg1));
        break;
    case kCmdAddHp:
        bHasResult = false;
        // The amount is signed, so a negative number takes hit points away.
        if (pMonster)
            pMonster->ChangeHp(IntOf(pArg1));
        break;
    case kCmdSetFullHp:
        bHasResult = false;
        if (pMonster)
            pMonster->RestoreHp();
        break;
    case kCmdGetMaxHp:
        nResult = GetMaxHp();
        break;
    case kCmdIsUndead:
        // Being undead belongs to the type, yet the answer is 0 when no monster is given.
        nResult = pMonster && IsUndead() ? 1 : 0;
        break;
    case kCmdGetLevel:
        nResult = m_nLevel;
        break;
    case kCmdGetAc:
        nResult = GetArmorClass();
        break;
    case kCmdIsAggressive:
        // Without a monster the answer is 1, unlike most queries here, which fall back to 0.
        nResult = !pMonster || pMonster->IsHostile() ? 1 : 0;
        break;
    case kCmdSetAggressive:
        bHasResult = false;
        if (pMonster)
            pMonster->MakeAggressive();
        break;
    case kCmdSetPeaceful:
        bHasResult = false;
        if (pMonster)
            pMonster->MakePeaceful();
        break;
    case kCmdIsParalyzed:
        // The unfiltered monster can be passed because HasTimedEffect finds no effects when the
        // map is missing and answers false.
        nResult = HasTimedEffect(pMap, pMonster, kKindParalysis) ? 1 : 0;
        break;
    case kCmdIsPoisoned:
        nResult = HasTimedEffect(pMap, pMonster, kKindPoison) ? 1 : 0;
        break;
    case kCmdIsCursed:
        nResult = HasTimedEffect(pMap, pMonster, kKindCurse) ? 1 : 0;
        break;
    default:
        // An unsupported command halts and produces no result, so it cannot be mistaken for a
        // query that answered 0.
        DebugHalt("script command not for monsters");
        bHasResult = false;
        break;
    }
    // A result is created only if the caller supplied an empty slot. One that is already filled is
    // kept, since overwriting the pointer would lose its value; the new object is left to the
    // caller.
    if (bHasResult && ppResult && !*ppResult)
        *ppResult = new CScriptValue(nResult);
    return 0;
}
