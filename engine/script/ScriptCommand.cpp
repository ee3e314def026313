/*
 * Holds the fixed table of built-in script commands and the searchable list of descriptors that
 * the engine consults when it compiles a script. A table row and a descriptor carry the same five
 * values: id, spelling, argument count, argument text and target mask. RegisterCommand turns one
 * such set into a heap descriptor and appends it to m_Commands, where it is later found by name or
 * by id. Position has meaning in both containers: entry n must carry id n + 100. Commands
 * therefore have to be registered from 100 upwards without gaps before a lookup by id can succeed
 * for all of them.
 */
#include "engine/script/ScriptCommand.h"

#include "engine/base/GameString.h"
#include "engine/script/ScriptEngine.h"

namespace
{
// clang-format off
constexpr SScriptCommandRow kRows[kScriptCommandCount] = {
    {kCmdGetGlobal, "getglobal", 1, "globalid", kTargetGlobal},
    {kCmdSetGlobal, "setglobal", 2, "globalid,value (int)", kTargetGlobal},
    {kCmdIsOpened, "isopened", 0, "", kTargetObject},
    {kCmdOpen, "open", 0, "", kTargetObject},
    {kCmdClose, "close", 0, "", kTargetObject},
    {kCmdGetLockedState, "getlockedstate", 0, "", kTargetObject},
    {kCmdSetLockedState, "setlockedstate", 1, "value (0..101)", kTargetObject},
    {kCmdGetTrappedState, "gettrappedstate", 0, "", kTargetObject},
    {kCmdSetTrappedState, "settrappedstate", 1, "value (0..101)", kTargetObject},
    {kCmdIsVisible, "isvisible", 0, "", kTargetObject | kTargetMonster},
    {kCmdSetVisible, "setvisible", 0, "", kTargetObject | kTargetMonster},
    {kCmdSetHidden, "sethidden", 0, "", kTargetObject | kTargetMonster},
    {kCmdIsOn, "ison", 0, "", kTargetObject},
    {kCmdSetOn, "seton", 0, "", kTargetObject},
    {kCmdSetOff, "setoff", 0, "", kTargetObject},
    {kCmdGetState, "getstate", 0, "", kTargetObject | kTargetMonster},
    {kCmdSetState, "setstate", 1, "state[int]", kTargetObject | kTargetMonster},
    {kCmdIsDaylight, "isdaylight", 0, "", kTargetGlobal},
    {kCmdIsNight, "isnight", 0, "", kTargetGlobal},
    {kCmdGetTime, "gettime", 0, "", kTargetGlobal},
    {kCmdGetDay, "getday", 0, "", kTargetGlobal},
    {kCmdGetHour, "gethour", 0, "", kTargetGlobal},
    {kCmdGetMinute, "getminute", 0, "", kTargetGlobal},
    {kCmdGetDayDiff, "getdaydiff", 1, "time", kTargetGlobal},
    {kCmdGetHourDiff, "gethourdiff", 1, "time", kTargetGlobal},
    {kCmdGetMinuteDiff, "getminutediff", 1, "time", kTargetGlobal},
    {kCmdIsDead, "isdead", 0, "", kTargetMonster},
    {kCmdGetDamage, "getdamage", 0, "", kTargetGlobal},
    {kCmdSetDamage, "setdamage", 1, "value (int)", kTargetGlobal},
    {kCmdIsSpell, "isspell", 1, "spellid", kTargetGlobal},
    {kCmdIsWeapon, "isweapon", 1, "weaponid", kTargetGlobal},
    {kCmdAddQuest, "addquest", 1, "questid", kTargetPlayer},
    {kCmdSolveQuest, "solvequest", 1, "questid", kTargetPlayer},
    {kCmdFailQuest, "failquest", 1, "questid", kTargetPlayer},
    {kCmdHasQuest, "hasquest", 1, "questid", kTargetPlayer},
    {kCmdIsQuestSolved, "isquestsolved", 1, "questid", kTargetPlayer},
    {kCmdIsQuestFailed, "isquestfailed", 1, "questid", kTargetPlayer},
    {kCmdRemoveQuest, "removequest", 1, "questid", kTargetPlayer},
    {kCmdFindItem, "finditem", 2, "itemtypeid,amount", kTargetMonster | kTargetPlayer},
    {kCmdReceiveItem, "receiveitem", 2, "itemtypeid,amount", kTargetObject | kTargetMonster | kTargetPlayer},
    {kCmdRemoveItem, "removeitem", 2, "itemtypeid,amount", kTargetObject | kTargetMonster | kTargetPlayer},
    {kCmdHasItem, "hasitem", 2, "itemtypeid,amount", kTargetObject | kTargetMonster | kTargetPlayer},
    {kCmdItemValue, "itemvalue", 1, "itemtypeid", kTargetGlobal},
    {kCmdAddXp, "addxp", 1, "value (cannot be negative)", kTargetPlayer},
    {kCmdRemoveXp, "removexp", 2, "value (cannot be negative),canberestored (1 | 0)", kTargetPlayer},
    {kCmdRestoreSavedXp, "restoresavedxp", 0, "", kTargetPlayer},
    {kCmdFindGold, "findgold", 1, "value (int)", kTargetPlayer},
    {kCmdReceiveGold, "receivegold", 1, "value (int)", kTargetPlayer},
    {kCmdRemoveGold, "removegold", 1, "value (int)", kTargetPlayer},
    {kCmdGetGold, "getgold", 0, "", kTargetPlayer},
    {kCmdStealGold, "stealgold", 0, "", kTargetMonster},
    {kCmdMoveMode, "movemode", 2, "mapobjid,movemode (\"\" or \"teleport\" or \"fall\" or \"ladderdown\" or \"ladderup\" or \"stairdown\" or \"stairup\")", kTargetPlayer},
    {kCmdGetSkillValue, "getskillvalue", 1, "skillid", kTargetPlayer},
    {kCmdAddSkillValue, "addskillvalue", 2, "skillid,value (can be negative)", kTargetPlayer},
    {kCmdAddSpell, "addspell", 1, "spellid", kTargetPlayer},
    {kCmdRemoveSpell, "removespell", 1, "spellid", kTargetPlayer},
    {kCmdKnowsSpell, "knowsspell", 1, "spellid", kTargetMonster | kTargetPlayer},
    {kCmdAddAbility, "addability", 1, "abilityid", kTargetPlayer},
    {kCmdRemoveAbility, "removeability", 1, "abilityid", kTargetPlayer},
    {kCmdHasAbility, "hasability", 1, "abilityid", kTargetPlayer},
    {kCmdGetAttributeValue, "getattributevalue", 1, "attributeid", kTargetPlayer},
    {kCmdAddAttributeValue, "addattributevalue", 2, "attributeid,value (can be negative)", kTargetPlayer},
    {kCmdMove, "move", 1, "mapobjid", kTargetMonster | kTargetPlayer},
    {kCmdMoveQuestion, "movequestion", 2, "mapobjid,question", kTargetPlayer},
    {kCmdTurn, "turn", 1, "direction (north | west | south | east)", kTargetMonster | kTargetPlayer},
    {kCmdMovePos, "movepos", 2, "x,y", kTargetMonster | kTargetPlayer},
    {kCmdGetPosX, "getposx", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdGetPosY, "getposy", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdIsCurrentMap, "iscurrentmap", 1, "mapid", kTargetGlobal},
    {kCmdIsCurrentWorld, "iscurrentworld", 1, "worldid", kTargetGlobal},
    {kCmdAddObjectToList, "addobjecttolist", 2, "id,title", kTargetGlobal},
    {kCmdShowObjectList, "showobjectlist", 0, "", kTargetGlobal},
    {kCmdGetObjectListResult, "getobjectlistresult", 0, "", kTargetGlobal},
    {kCmdInfectDisease, "infectdisease", 1, "diseaseid", kTargetMonster | kTargetPlayer},
    {kCmdCureDisease, "curedisease", 1, "diseaseid", kTargetMonster | kTargetPlayer},
    {kCmdIsDiseased, "isdiseased", 1, "diseaseid (or \"\" for any)", kTargetMonster | kTargetPlayer},
    {kCmdGetRace, "getrace", 0, "", kTargetPlayer},
    {kCmdGetHp, "gethp", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdSetHp, "sethp", 1, "value (0..max hp)", kTargetMonster | kTargetPlayer},
    {kCmdAddHp, "addhp", 1, "value (can be negative)", kTargetMonster | kTargetPlayer},
    {kCmdSetFullHp, "setfullhp", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdGetMaxHp, "getmaxhp", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdGetSp, "getsp", 0, "", kTargetPlayer},
    {kCmdSetSp, "setsp", 1, "value (0..max)", kTargetPlayer},
    {kCmdAddSp, "addsp", 1, "value (can be negative)", kTargetPlayer},
    {kCmdSetFullSp, "setfullsp", 0, "", kTargetPlayer},
    {kCmdGetMaxSp, "getmaxsp", 0, "", kTargetPlayer},
    {kCmdMessage, "message", 1, "string", kTargetGlobal},
    {kCmdRandom, "random", 1, "max (returns 0..max-1)", kTargetGlobal},
    {kCmdTalkNpc, "talknpc", 1, "npcid", kTargetGlobal},
    {kCmdSetMapFog, "setmapfog", 3, "mapid, viewdistance [0..100], fogcolor [f.e. \"FF0000\" as red]", kTargetGlobal},
    {kCmdResetMapFog, "resetmapfog", 1, "mapid", kTargetGlobal},
    {kCmdIsGood, "isgood", 0, "", kTargetPlayer},
    {kCmdIsEvil, "isevil", 0, "", kTargetPlayer},
    {kCmdIsUndead, "isundead", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdExecuteSpell, "executespell", 2, "spellid,skillvalue", kTargetMonster | kTargetPlayer},
    {kCmdGetFame, "getfame", 0, "", kTargetPlayer},
    {kCmdAddFame, "addfame", 1, "value (can be negative)", kTargetPlayer},
    {kCmdGetCrime, "getcrime", 0, "", kTargetPlayer},
    {kCmdClearCrime, "clearcrime", 0, "", kTargetPlayer},
    {kCmdAddCrime, "addcrime", 1, "value (can be negative)", kTargetPlayer},
    {kCmdGetOutfit, "getoutfit", 0, "", kTargetPlayer},
    {kCmdGetWeatherCloud, "getweathercloud", 0, "", kTargetGlobal},
    {kCmdSetWeatherCloud, "setweathercloud", 2, "skyid[can be empty],value[0..100]", kTargetGlobal},
    {kCmdGetWeatherRain, "getweatherrain", 0, "", kTargetGlobal},
    {kCmdSetWeatherRain, "setweatherrain", 1, "value[0..100]", kTargetGlobal},
    {kCmdRemoveMonsterTypes, "removemonstertypes", 1, "monstertypeid", kTargetGlobal},
    {kCmdCreateMonsterObj, "createmonsterobj", 2, "monstertypeid,mapobjid", kTargetGlobal},
    {kCmdCreateMonsterPos, "createmonsterpos", 3, "monstertypeid,x,y", kTargetGlobal},
    {kCmdCreateMonsterDir, "createmonsterdir", 2, "monstertypeid,dir (north | west | south | east), distance", kTargetGlobal},
    {kCmdGetLevel, "getlevel", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdPlaySound, "playsound", 2, "soundid,volume[0..10]", kTargetGlobal},
    {kCmdPlayMusic, "playmusic", 1, "soundid", kTargetGlobal},
    {kCmdGetAc, "getac", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdIsAggressive, "isaggressive", 0, "", kTargetMonster},
    {kCmdSetAggressive, "setaggressive", 0, "", kTargetMonster},
    {kCmdSetPeaceful, "setpeaceful", 0, "", kTargetMonster},
    {kCmdAttractMonsters, "attractmonsters", 1, "distance", kTargetGlobal},
    {kCmdCalmMonsters, "calmmonsters", 1, "distance", kTargetGlobal},
    {kCmdPlayScene, "playscene", 1, "sceneid", kTargetGlobal},
    {kCmdPlayCard, "playcard", 1, "opponentcardskill[1..100]", kTargetGlobal},
    {kCmdEvtStepOn, "evtstepon", 0, "", kTargetGlobal},
    {kCmdEvtStepOff, "evtstepoff", 0, "", kTargetGlobal},
    {kCmdEvtItemChange, "evtitemchange", 0, "", kTargetGlobal},
    {kCmdEvtHit, "evthit", 0, "", kTargetGlobal},
    {kCmdEvtSpell, "evtspell", 0, "", kTargetGlobal},
    {kCmdEvtUse, "evtuse", 0, "", kTargetGlobal},
    {kCmdEvtDie, "evtdie", 0, "", kTargetGlobal},
    {kCmdMoveQuestionMode, "movequestionmode", 3, "mapobjid,question,movemode (\"\" or \"teleport\" or \"fall\" or \"ladderdown\" or \"ladderup\" or \"stairdown\" or \"stairup\")", kTargetPlayer},
    {kCmdDefault, "default", 0, "", kTargetGlobal},
    {kCmdQuestionYesNo, "questionyesno", 1, "question text", kTargetGlobal},
    {kCmdQuestionOkCancel, "questionokcancel", 1, "question text", kTargetGlobal},
    {kCmdAnswer, "answer", 0, "", kTargetGlobal},
    {kCmdGoodbye, "goodbye", 0, "", kTargetGlobal},
    {kCmdMoveToJail, "movetojail", 1, "", kTargetPlayer},
    {kCmdMoveBack, "moveback", 0, "", kTargetPlayer},
    {kCmdClearJail, "clearjail", 0, "", kTargetPlayer},
    {kCmdIsInJail, "isinjail", 0, "", kTargetPlayer},
    {kCmdCreateObjectList, "createobjectlist", 1, "title", kTargetGlobal},
    {kCmdIsParalyzed, "isparalyzed", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdIsPoisoned, "ispoisoned", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdIsCursed, "iscursed", 0, "", kTargetMonster | kTargetPlayer},
    {kCmdHasSavedXp, "hassavedxp", 0, "", kTargetPlayer},
    {kCmdEvtEquip, "evtequip", 0, "", kTargetGlobal},
    {kCmdPassTime, "passtime", 3, "days,hours,minutes", kTargetGlobal},
    {kCmdEvtRemove, "evtremove", 0, "", kTargetGlobal},
    {kCmdIsMale, "ismale", 0, "", kTargetPlayer},
    {kCmdEvtArrive, "evtarrive", 0, "", kTargetGlobal},
    {kCmdGoNext, "gonext", 0, "", kTargetGlobal},
    {kCmdPassTimeTo, "passtimeto", 1, "time", kTargetGlobal},
    {kCmdGoFirst, "gofirst", 0, "", kTargetGlobal},
    {kCmdGetHighestSkill, "gethighestskill", 1, "skill list", kTargetPlayer},
    {kCmdGetGlobalStr, "getglobalstr", 1, "globalid", kTargetGlobal},
    {kCmdSetGlobalStr, "setglobalstr", 2, "globalid,value (string)", kTargetGlobal},
    {kCmdMoveByShip, "movebyship", 2, "targetid,text", kTargetPlayer},
};
// clang-format on
} // namespace

// The row is picked by position alone and its m_nId is not compared, so the order of kRows has to
// follow the enum exactly. The array length is fixed at kScriptCommandCount: one row too many
// fails to compile, but a forgotten row shifts all rows behind it down by one and leaves a
// zero-filled row with a null name at the end. A new command needs its enum value,
// kScriptCommandLast and its row changed together.
const SScriptCommandRow* GetScriptCommandRow(int nIndex)
{
    // Both bounds are tested before the address is taken. Index 0 gives getglobal (id 100), index
    // 154 gives movebyship (id 254), and -1 or 155 gives null. The pointer refers to constant
    // static data, so it stays valid for the whole run and must not be deleted.
    return nIndex >= 0 && nIndex < kScriptCommandCount ? &kRows[nIndex] : nullptr;
}

// Appends at the end, so the order of the calls decides the index of each descriptor, and FindById
// depends on that index. The object must come from new and must not be deleted by the caller
// afterwards.
void CScriptCommandList::Add(CScriptCommandDesc* pDesc)
{
    // Neither null nor a repeated id or name is refused here. A null entry would break FindByName,
    // which reads the name of each entry it visits without testing the pointer.
    m_commands.Add(pDesc);
}

// Unlike GetScriptCommandRow, the upper limit is the number of commands registered so far, not the
// fixed 155. The list keeps ownership of what it returns, so the pointer is only borrowed.
CScriptCommandDesc* CScriptCommandList::GetAt(int nIndex) const
{
    // On an empty list the count is 0, so even index 0 gives null. FindById relies on this test to
    // turn ids below 100 or beyond the registered range into null.
    return nIndex >= 0 && nIndex < m_commands.GetCount() ? m_commands.GetAt(nIndex) : nullptr;
}

// Computes the position from the id instead of searching, which takes the same time for any
// command. This works only while the registration order matches the ids.
CScriptCommandDesc* CScriptCommandList::FindById(int nId) const
{
    // Id 187 (message) leads to index 87, and id 99 leads to index -1, for which GetAt returns
    // null.
    CScriptCommandDesc* pDesc = GetAt(nId - kScriptCommandFirst);
    // The id is compared again because the position alone proves nothing if registration skipped
    // or reordered a command. Were id 100 missing, index 0 would hold id 101, and a search for 100
    // would end in null here instead of returning the wrong command.
    return pDesc && pDesc->m_nId == nId ? pDesc : nullptr;
}

// Goes through the list from the front, so the cost grows with the position of the command. The
// compiler calls it once for each call it resolves in a script, not while the script runs.
CScriptCommandDesc* CScriptCommandList::FindByName(const char* pName) const
{
    // A null name matches nothing, and the test has to come before the comparison below, which
    // needs a real string.
    if (!pName)
        return nullptr;
    // The limit is the current count, so the search also works on a list that is empty or only
    // partly filled.
    for (int i = 0; i < m_commands.GetCount(); ++i)
    {
        // The index is already within range, so the array is read directly, without the bounds
        // test that GetAt would repeat.
        CScriptCommandDesc* pDesc = m_commands.GetAt(i);
        // The whole name has to match, not just its beginning: "GetHP" finds gethp, while "get"
        // finds nothing. If two descriptors had the same name, the one registered later could
        // never be reached by name, though its id would still find it.
        if (StrCmpNoCase(pDesc->m_pName, pName) == 0)
            return pDesc;
    }
    // CheckArgumentCount takes this null as an unknown command and reports an invalid method.
    return nullptr;
}

// Call this in ascending id order, starting with kScriptCommandFirst on an empty list, since the
// id is stored but does not choose the position. Calling it a second time for the same command
// appends a second descriptor and moves the ones registered later away from their expected index.
void CScriptEngine::RegisterCommand(int nId, const char* pName, int nArgCount, const char* pArgText,
                                    int nTargetMask)
{
    // The initializer follows the member order of CScriptCommandDesc, name first and id second,
    // which differs from both the parameter order and SScriptCommandRow. Only the two string
    // pointers are stored, not the characters, so the name and the argument text must outlive the
    // list, as string literals do. The mask may combine targets: 12 means monster (4) and player
    // (8).
    m_Commands.Add(new CScriptCommandDesc{pName, nId, nArgCount, pArgText, nTargetMask});
}
