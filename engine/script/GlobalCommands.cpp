/*
 * Carries out the script commands that are not called on an object. ExecuteGlobalCommand gathers
 * the screen, conversation, world and map that the commands share, then one switch case per
 * command, or per group of related ones, reads its arguments and acts on the game or makes a
 * result value. The game may be missing or have no main screen or world, so a case checks what it
 * uses and otherwise does nothing or gives a neutral result. A result passes to the caller, or is
 * deleted when none is wanted.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

namespace
{

// The value is allocated with new; ExecuteGlobalCommand hands it to its caller or deletes it.
CScriptValue* NewNumber(int32_t nValue)
{
    return new CScriptValue(nValue);
}

// The longest text a global keeps: a saved game holds the values of all globals in one record.
constexpr int kMaxGlobalTextLength = 1024;

// The map steps of the directions that ParseDirection gives: north, west, south, east.
constexpr int kDirectionSteps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

// 1 when the context's event is the one the command asks for.
int IsEvent(int nEventKind, int nWanted)
{
    return nEventKind == nWanted ? 1 : 0;
}

// A monster at a position of the map, marked as made during play or not; a position outside the map
// makes none.
void CreateMonsterAt(CMapArea* pMap, CMonsterType* pType, int64_t x, int64_t y, bool bSpawned = true)
{
    // The coordinates are 64 bits wide so that a sum with a huge script distance is compared
    // before it is narrowed. Past this test they lie within the map and the casts to int lose
    // nothing.
    if (x < 0 || y < 0 || x >= pMap->GetWidth() || y >= pMap->GetHeight())
        return;
    if (bSpawned)
        pMap->CreateSpawnedMonster(pType, static_cast<int>(x), static_cast<int>(y));
    else
        pMap->CreateMonster(pType, static_cast<int>(x), static_cast<int>(y));
}

} // namespace

// Runs the command nId with up to three arguments, null for those not given. When ppResult is
// given, it receives a new value that the caller owns, or null for a command that has no result.
// The return value is 0 for unknown commands too, so it does not tell whether the command did
// anything.
int CScriptHost::ExecuteGlobalCommand(int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                                      CScriptValue** ppResult)
{
    // Stands in for missing arguments, so the cases can read arg1 to arg3 without null tests. It
    // lives on the stack for the whole call, as the references need.
    CScriptValue empty("");
    const CScriptValue& arg1 = pArg1 != nullptr ? *pArg1 : empty;
    const CScriptValue& arg2 = pArg2 != nullptr ? *pArg2 : empty;
    const CScriptValue& arg3 = pArg3 != nullptr ? *pArg3 : empty;
    // Stays null in the cases that only act; the end of the method passes that null on.
    CScriptValue* pResult = nullptr;
    CMainGameScreen* pScreen = m_pGame != nullptr ? m_pGame->GetMainGameScreen() : nullptr;
    CConversationScreen* pConversation = m_pGame != nullptr ? m_pGame->m_pConversationScreen : nullptr;
    // Both are needed: the conversation screen may exist while the script runs in another mode,
    // and then the conversation commands must not touch it.
    const bool bInConversation = m_nMode == kScriptModeConversation && pConversation != nullptr;
    CWorld* pWorld = m_pGame != nullptr ? m_pGame->m_pCurrentWorld : nullptr;
    // Not null only if the game and the world exist too, so the monster cases below test this
    // pointer alone before using m_pGame and pWorld.
    CMapArea* pCurrentMap = pWorld != nullptr ? pWorld->GetCurrentMap() : nullptr;

    switch (nId)
    {
    case kCmdGetGlobal:
        pResult = NewNumber(GetGlobalValue(arg1.GetString()));
        break;
    case kCmdSetGlobal:
    case kCmdSetGlobalStr:
        // A name that belongs to no global changes nothing; setting does not create one.
        if (CGlobal* pGlobal = m_pGame != nullptr ? m_pGame->m_globals.FindById(arg1.GetString()) : nullptr)
        {
            if (nId == kCmdSetGlobal)
            {
                pGlobal->m_Value.SetInt(arg2.GetInt());
            }
            else
            {
                // The text is built up to the limit in a string of its own, so a longer argument
                // is cut and not refused.
                CGameString text;
                text.AppendN(arg2.GetString(), kMaxGlobalTextLength);
                pGlobal->m_Value.SetString(text.GetString());
            }
        }
        break;
    case kCmdGetGlobalStr:
    {
        const CGlobal* pGlobal = m_pGame != nullptr ? m_pGame->m_globals.FindById(arg1.GetString()) : nullptr;
        // An unknown global reads as an empty text, which a script cannot tell from a global that
        // holds one.
        pResult = new CScriptValue(pGlobal != nullptr ? pGlobal->m_Value.GetString() : "");
        break;
    }
    // Without a main screen both the daylight and the night test give 0, so a script should not
    // take one as the opposite of the other.
    case kCmdIsDaylight:
        pResult = NewNumber(pScreen != nullptr && pScreen->IsDaytime() ? 1 : 0);
        break;
    case kCmdIsNight:
        pResult = NewNumber(pScreen != nullptr && pScreen->IsNight() ? 1 : 0);
        break;
    // The clock commands give 0 when there is no main screen.
    case kCmdGetTime:
        pResult = NewNumber(pScreen != nullptr ? static_cast<int32_t>(pScreen->GetMinutes()) : 0);
        break;
    case kCmdGetDay:
        pResult = NewNumber(pScreen != nullptr ? static_cast<int32_t>(pScreen->GetDay()) : 0);
        break;
    case kCmdGetHour:
        pResult = NewNumber(pScreen != nullptr ? static_cast<int32_t>(pScreen->GetHour()) : 0);
        break;
    case kCmdGetMinute:
        pResult = NewNumber(pScreen != nullptr ? static_cast<int32_t>(pScreen->GetMinute()) : 0);
        break;
    // The three difference commands take an earlier moment as their argument, in days, hours or
    // minutes. It is passed on as unsigned, so -1 arrives as 4294967295.
    case kCmdGetDayDiff:
        pResult =
            NewNumber(pScreen != nullptr
                          ? static_cast<int32_t>(pScreen->GetDaysSince(static_cast<uint32_t>(arg1.GetInt())))
                          : 0);
        break;
    case kCmdGetHourDiff:
        pResult =
            NewNumber(pScreen != nullptr
                          ? static_cast<int32_t>(pScreen->GetHoursSince(static_cast<uint32_t>(arg1.GetInt())))
                          : 0);
        break;
    case kCmdGetMinuteDiff:
        pResult = NewNumber(pScreen != nullptr ? static_cast<int32_t>(pScreen->GetMinutesSince(
                                                     static_cast<uint32_t>(arg1.GetInt())))
                                               : 0);
        break;
    case kCmdPassTime:
        PassTime(arg1.GetInt(), arg2.GetInt(), arg3.GetInt());
        break;
    case kCmdPassTimeTo:
        PassTimeTo(arg1.GetString());
        break;
    case kCmdGetDamage:
        pResult = NewNumber(GetDamage());
        break;
    case kCmdSetDamage:
        SetDamage(arg1.GetInt());
        break;
    case kCmdIsSpell:
        pResult = NewNumber(IsSpell(arg1.GetString()));
        break;
    case kCmdIsWeapon:
        pResult = NewNumber(IsWeapon(arg1.GetString()));
        break;
    case kCmdItemValue:
    {
        const CItemType* pType =
            m_pGame != nullptr ? m_pGame->m_ItemTypeTable.FindItemType(arg1.GetString()) : nullptr;
        // An unknown item type is worth 0. The value is asked of the type itself, with no item
        // involved.
        pResult = NewNumber(pType != nullptr ? static_cast<int32_t>(pType->GetValue(nullptr)) : 0);
        break;
    }
    case kCmdIsCurrentMap:
    {
        // Compares with the map that the main screen views, not with the world's current map in
        // pCurrentMap.
        const CMapArea* pShown = pScreen != nullptr ? pScreen->m_pViewMap : nullptr;
        const char* pId = pShown != nullptr ? pShown->GetId().GetName() : nullptr;
        // The id's name can be null and is tested before the comparison; no view map gives 0 as
        // well.
        pResult = NewNumber(pId != nullptr && StrCmp(pId, arg1.GetString()) == 0 ? 1 : 0);
        break;
    }
    case kCmdIsCurrentWorld:
    {
        // As with the map, the world viewed by the screen counts, not m_pCurrentWorld.
        const CWorld* pShown = pScreen != nullptr ? pScreen->m_pViewWorld : nullptr;
        pResult = NewNumber(pShown != nullptr && pShown->m_Id.Equals(arg1.GetString()) ? 1 : 0);
        break;
    }
    // An object list is used over several commands: one creates it, others add to it and show it,
    // and the choice is fetched by a command of its own.
    case kCmdCreateObjectList:
        CreateObjectList(arg1.GetString());
        break;
    case kCmdAddObjectToList:
        AddObjectToList(arg1.GetString(), arg2.GetString());
        break;
    case kCmdShowObjectList:
        ShowObjectList();
        break;
    case kCmdGetObjectListResult:
        pResult = new CScriptValue(GetObjectListResult());
        break;
    case kCmdMessage:
        ShowMessage(arg1.GetString(), 0);
        break;
    // Asking gives no result here; the script fetches the reply with kCmdAnswer.
    case kCmdQuestionYesNo:
        AskQuestion(arg1.GetString(), kQuestionYesNo);
        break;
    case kCmdQuestionOkCancel:
        AskQuestion(arg1.GetString(), kQuestionOkCancel);
        break;
    case kCmdAnswer:
        pResult = NewNumber(GetAnswer());
        break;
    case kCmdRandom:
        // Without a random generator the result is 0.
        pResult = NewNumber(m_pGame != nullptr && m_pGame->m_pRandom != nullptr
                                ? m_pGame->m_pRandom->Random(arg1.GetInt())
                                : 0);
        break;
    case kCmdTalkNpc:
        if (pScreen != nullptr)
            pScreen->QueueConversation(arg1.GetString());
        break;
    case kCmdPlayScene:
        if (pScreen != nullptr)
            pScreen->QueueScene(arg1.GetString());
        break;
    // The three conversation commands do nothing outside a conversation, so a script shared with
    // other events may contain them.
    case kCmdGoodbye:
        if (bInConversation)
            pConversation->EndConversation();
        break;
    case kCmdGoNext:
        if (bInConversation)
            pConversation->SetGoNext();
        break;
    case kCmdGoFirst:
        if (bInConversation)
            pConversation->SetGoFirst();
        break;
    case kCmdDefault:
        DoDefault();
        break;
    case kCmdSetMapFog:
        SetMapFog(arg1.GetString(), arg2.GetInt(), arg3.GetString());
        break;
    case kCmdResetMapFog:
        ResetMapFog(arg1.GetString());
        break;
    case kCmdGetWeatherCloud:
        pResult = NewNumber(pScreen != nullptr ? pScreen->GetWeatherCloud() : 0);
        break;
    case kCmdSetWeatherCloud:
        if (pScreen != nullptr)
            pScreen->SetWeatherCloud(arg1.GetString(), arg2.GetInt());
        break;
    case kCmdGetWeatherRain:
        pResult = NewNumber(pScreen != nullptr ? pScreen->GetWeatherRain() : 0);
        break;
    case kCmdSetWeatherRain:
        if (pScreen != nullptr)
            pScreen->SetWeatherRain(arg1.GetInt());
        break;
    case kCmdRemoveMonsterTypes:
        if (pCurrentMap != nullptr)
        {
            // A name that matches no monster type removes nothing.
            if (const CMonsterType* pType = m_pGame->m_MonsterTypeTable.FindMonsterType(arg1.GetString()))
                pCurrentMap->RemoveSpawnedMonsters(pType);
        }
        break;
    case kCmdCreateMonsterObj:
        if (pCurrentMap != nullptr)
        {
            CMonsterType* pType = m_pGame->m_MonsterTypeTable.FindMonsterType(arg1.GetString());
            // LocateMapObject sets this to the map the object is on, which may be another than the
            // current one; the monster is made there.
            CMapArea* pMap = nullptr;
            const CMapObject* pObject =
                pType != nullptr ? pWorld->LocateMapObject(arg2.GetString(), pMap) : nullptr;
            // The false makes this a monster made with CreateMonster, while the two commands below
            // go through CreateSpawnedMonster. Keep that difference: kCmdRemoveMonsterTypes calls
            // RemoveSpawnedMonsters.
            if (pObject != nullptr && pMap != nullptr)
                CreateMonsterAt(pMap, pType, pObject->m_nX, pObject->m_nY, false);
        }
        break;
    case kCmdCreateMonsterPos:
        if (pCurrentMap != nullptr)
        {
            // The position is the script's own and may lie outside the map; CreateMonsterAt then
            // makes nothing.
            if (CMonsterType* pType = m_pGame->m_MonsterTypeTable.FindMonsterType(arg1.GetString()))
                CreateMonsterAt(pCurrentMap, pType, arg2.GetInt(), arg3.GetInt());
        }
        break;
    case kCmdCreateMonsterDir:
        if (pCurrentMap != nullptr && pScreen != nullptr)
        {
            if (CMonsterType* pType = m_pGame->m_MonsterTypeTable.FindMonsterType(arg1.GetString()))
            {
                // Used as a row of kDirectionSteps, so the direction numbers must keep the order
                // of that table.
                const int nDirection = CMainGameScreen::ParseDirection(arg2.GetString());
                // Held in 64 bits so that the products and sums below cannot overflow. From place
                // (10, 7), east with distance 4 gives (10 + 1 * 4, 7 + 0 * 4) = (14, 7); a
                // negative distance goes the opposite way.
                const int64_t nDistance = arg3.GetInt();
                CreateMonsterAt(pCurrentMap, pType,
                                pScreen->GetMapX() + kDirectionSteps[nDirection][0] * nDistance,
                                pScreen->GetMapY() + kDirectionSteps[nDirection][1] * nDistance);
            }
        }
        break;
    case kCmdPlaySound:
        if (m_pGame != nullptr)
            m_pGame->m_sounds.PlaySound(arg1.GetString(), arg2.GetInt());
        break;
    case kCmdPlayMusic:
        if (m_pGame != nullptr)
            m_pGame->m_sounds.PlayMusic(arg1.GetString());
        break;
    case kCmdAttractMonsters:
        AttractMonsters(arg1.GetInt());
        break;
    case kCmdCalmMonsters:
        CalmMonsters(arg1.GetInt());
        break;
    case kCmdPlayCard:
        break;
    // The event tests compare the kind stored in the context and change nothing, so a script can
    // ask them repeatedly and in whatever order suits it.
    case kCmdEvtStepOn:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventStepOn));
        break;
    case kCmdEvtStepOff:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventStepOff));
        break;
    case kCmdEvtItemChange:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventItemChange));
        break;
    case kCmdEvtHit:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventHit));
        break;
    case kCmdEvtSpell:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventSpell));
        break;
    case kCmdEvtUse:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventUse));
        break;
    case kCmdEvtDie:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventDie));
        break;
    case kCmdEvtEquip:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventEquip));
        break;
    case kCmdEvtRemove:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventRemove));
        break;
    case kCmdEvtArrive:
        pResult = NewNumber(IsEvent(m_nEventKind, kEventArrive));
        break;
    // An id without a case is a mistake in the caller's command table or dispatch. After the halt
    // call the method still ends normally, with a null result.
    default:
        DebugHalt("CScriptHost::ExecuteGlobalCommand: not a global command");
        break;
    }

    // A script may call a command for its effect and ignore its value; the value made above is
    // then freed here. Deleting null is harmless, so cases without a result need no test.
    if (ppResult != nullptr)
        *ppResult = pResult;
    else
        delete pResult;
    return 0;
}
