/*
 * Runs script commands on a player by mapping a command number to calls on the player's own
 * methods or to a read of one of its fields. The first argument is decoded up front both as text
 * and as a number, and each case uses the reading it needs, while further arguments are decoded
 * inside the case. Queries hand their answer back as a newly allocated script value; commands that
 * change the player leave the result slot untouched. The return value is 0 on every path, so it
 * tells the caller nothing about success.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/SpellLearning.h"

#include <cstdint>

namespace
{

constexpr int kLowByteMask = 0xFF;

// An id is an argument's text, a number its integer; a missing argument reads as empty and 0.
const char* Text(const CScriptValue* pArg)
{
    return pArg ? pArg->GetString() : "";
}

int32_t Number(const CScriptValue* pArg)
{
    return pArg ? pArg->GetInt() : 0;
}

// The new value is handed over to the caller, since nothing here keeps or deletes it. Whatever
// pointer the slot held before is overwritten without being freed. With a null ppResult nothing is
// allocated, though the query passed as nValue has already run by then.
void SetResult(CScriptValue** ppResult, int32_t nValue)
{
    if (ppResult)
        *ppResult = new CScriptValue(nValue);
}

// Null text becomes an empty string, so the script still gets a text value.
void SetTextResult(CScriptValue** ppResult, const char* pText)
{
    if (ppResult)
        *ppResult = new CScriptValue(pText ? pText : "");
}

// Without a game there is no spell list to search, so no id counts as a spell.
bool IsSpellId(const CGame* pGame, const char* pId)
{
    return pGame && pGame->m_spells.FindById(pId) != nullptr;
}

} // namespace

int CPlayer::ExecuteCommand(int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                            CScriptValue** ppResult)
{
    // Both readings are taken before the command is known. With no first argument they are "" and
    // 0, so a set command such as kCmdSetHp then passes 0.
    const char* pId = Text(pArg1);
    const int32_t nValue = Number(pArg1);
    switch (nId)
    {
    case kCmdAddQuest:
        AddZared(pId, 1);
        break;
    case kCmdSolveQuest:
        SetZaredResult(pId, 1, 1);
        break;
    case kCmdFailQuest:
        SetZaredResult(pId, 0, 1);
        break;
    case kCmdHasQuest:
        SetResult(ppResult, HasZared(pId));
        break;
    case kCmdIsQuestSolved:
        SetResult(ppResult, IsZaredSolved(pId));
        break;
    case kCmdIsQuestFailed:
        SetResult(ppResult, IsZaredFailed(pId));
        break;
    case kCmdRemoveQuest:
        RemoveZared(pId, 1);
        break;
    case kCmdFindItem:
        FindItems(pId, Number(pArg2), 1);
        break;
    case kCmdReceiveItem:
        ReceiveItems(pId, Number(pArg2), 1);
        break;
    case kCmdRemoveItem:
        RemoveItems(pId, Number(pArg2), 1);
        break;
    case kCmdHasItem:
        // A missing count reads as 0, which a count of 0 already satisfies. Holding 2 when 3 are
        // asked for gives 0; holding 3 gives 1.
        SetResult(ppResult, CountItems(pId) >= Number(pArg2));
        break;
    case kCmdAddXp:
        // A negative amount becomes a loss of the same size: -50 calls LoseXp with 50. INT32_MIN
        // has no positive counterpart in 32 bits and negating it would overflow, so it is capped
        // at INT32_MAX, one less than its true size.
        if (nValue >= 0)
            AddXp(nValue, 1);
        else
            LoseXp(nValue == INT32_MIN ? INT32_MAX : -nValue, 1, 1);
        break;
    case kCmdRemoveXp:
        // Here the script's second argument sets the last flag, 0 when missing, whereas a negative
        // kCmdAddXp passes 1.
        LoseXp(nValue, 1, Number(pArg2) != 0);
        break;
    case kCmdRestoreSavedXp:
        RestoreXp(1);
        break;
    case kCmdFindGold:
        AddGold(nValue, 1, 1);
        break;
    case kCmdReceiveGold:
        AddGold(nValue, 1, 0);
        break;
    case kCmdRemoveGold:
        RemoveGold(nValue, 1);
        break;
    case kCmdGetGold:
        SetResult(ppResult, static_cast<int32_t>(m_nGold));
        break;
    case kCmdMoveMode:
        MoveToObjectWithMode(pId, Text(pArg2));
        break;
    case kCmdGetSkillValue:
        SetResult(ppResult, GetSkillValueById(pId));
        break;
    case kCmdAddSkillValue:
        ChangeSkillById(pId, Number(pArg2), 1);
        break;
    // A script's spell id that names no spell, or a spell of magic items, changes nothing and is known by no
    // one; the player's own calls treat such an id as an inconsistency.
    case kCmdAddSpell:
        // The game pointer must be tested first because the lookup goes through it. This check is
        // stricter than the one for removal, which only asks that the id names a spell.
        if (m_pGame && IsLearnableSpell(m_pGame->m_spells.FindById(pId)))
            LearnSpell(pId, 1);
        break;
    case kCmdRemoveSpell:
        if (IsSpellId(m_pGame, pId))
            ForgetSpell(pId, 1);
        break;
    case kCmdKnowsSpell:
        // The id is checked first, so KnowsSpell is never called with an id that names no spell;
        // the script gets 0 instead.
        SetResult(ppResult, IsSpellId(m_pGame, pId) && KnowsSpell(pId));
        break;
    case kCmdAddAbility:
        AddAbility(pId, 1);
        break;
    case kCmdRemoveAbility:
        RemoveAbility(pId, 1);
        break;
    case kCmdHasAbility:
        SetResult(ppResult, HasAbility(pId));
        break;
    case kCmdGetAttributeValue:
        SetResult(ppResult, GetAttributeById(pId));
        break;
    case kCmdAddAttributeValue:
        ChangeAttributeById(pId, Number(pArg2), 1);
        break;
    case kCmdMove:
        MoveToObject(pId);
        break;
    case kCmdMoveQuestion:
        MoveToObjectAsking(pId, Text(pArg2));
        break;
    case kCmdTurn:
        Turn(pId);
        break;
    case kCmdMovePos:
        MoveToPosition(nValue, Number(pArg2));
        break;
    case kCmdGetPosX:
        // Only the low byte reaches the script, so the result lies between 0 and 255: 300 would
        // read as 44 and -1 as 255. The Y position is treated the same way.
        SetResult(ppResult, GetMapX() & kLowByteMask);
        break;
    case kCmdGetPosY:
        SetResult(ppResult, GetMapY() & kLowByteMask);
        break;
    case kCmdInfectDisease:
        AddDisease(pId, 1);
        break;
    case kCmdCureDisease:
        CureDisease(pId, 1);
        break;
    case kCmdIsDiseased:
        SetResult(ppResult, HasDisease(pId));
        break;
    case kCmdGetRace:
        SetTextResult(ppResult, GetRaceId());
        break;
    case kCmdGetHp:
        SetResult(ppResult, m_nHp);
        break;
    case kCmdSetHp:
        SetHp(nValue, 1);
        break;
    case kCmdAddHp:
        ChangeHp(nValue, 1, 0);
        break;
    case kCmdSetFullHp:
        RestoreFullHp(1);
        break;
    case kCmdGetMaxHp:
        SetResult(ppResult, GetMaxHp());
        break;
    case kCmdGetSp:
        SetResult(ppResult, m_nMana);
        break;
    case kCmdSetSp:
        SetMana(nValue, 1);
        break;
    case kCmdAddSp:
        ChangeMana(nValue, 1, 0);
        break;
    case kCmdSetFullSp:
        RestoreFullMana(1);
        break;
    case kCmdGetMaxSp:
        SetResult(ppResult, GetMaxMana());
        break;
    case kCmdIsGood:
        SetResult(ppResult, IsGood());
        break;
    case kCmdIsEvil:
        SetResult(ppResult, IsEvil());
        break;
    case kCmdIsUndead:
        SetResult(ppResult, IsUndead());
        break;
    case kCmdExecuteSpell:
        ExecuteSpellById(pId, Number(pArg2));
        break;
    case kCmdGetFame:
        SetResult(ppResult, m_nFame);
        break;
    case kCmdAddFame:
        ChangeFame(nValue, 1);
        break;
    case kCmdGetCrime:
        SetResult(ppResult, GetCrime());
        break;
    case kCmdClearCrime:
        ClearCrime(1);
        break;
    case kCmdAddCrime:
        ChangeCrime(nValue, 1);
        break;
    case kCmdGetOutfit:
        SetResult(ppResult, m_nOutfit);
        break;
    case kCmdGetLevel:
        SetResult(ppResult, m_nLevel);
        break;
    case kCmdGetAc:
        SetResult(ppResult, m_nArmorClass);
        break;
    case kCmdMoveQuestionMode:
        MoveToObjectAskingWithMode(pId, Text(pArg2), Text(pArg3));
        break;
    case kCmdMoveToJail:
        MoveToJail(pId);
        break;
    case kCmdMoveBack:
        MoveBack();
        break;
    case kCmdClearJail:
        ClearJail();
        break;
    case kCmdIsInJail:
        SetResult(ppResult, IsInJail());
        break;
    case kCmdIsParalyzed:
        // Comparing with 0 reduces the returned number to 0 or 1 for the script.
        SetResult(ppResult, IsParalyzed() != 0);
        break;
    case kCmdIsPoisoned:
        SetResult(ppResult, IsPoisoned());
        break;
    case kCmdIsCursed:
        SetResult(ppResult, GetCursed() != 0);
        break;
    case kCmdHasSavedXp:
        // This passes on the stored amount itself, not 0 or 1, so 250 restorable points give 250.
        SetResult(ppResult, m_nRestorableXp);
        break;
    case kCmdIsMale:
        SetResult(ppResult, m_nGender != 0);
        break;
    case kCmdGetHighestSkill:
        SetTextResult(ppResult, GetHighestSkill(pId));
        break;
    case kCmdMoveByShip:
        TravelByShip(pId, Text(pArg2));
        break;
    default:
        // An unknown number leaves the result slot as it was, so a caller that reads it must have
        // initialised it.
        DebugHalt("CPlayer::ExecuteCommand: not a player command");
        break;
    }
    return 0;
}
