/*
 * Starts conversations with NPCs, asks about and resolves traps, and takes the player into and out
 * of prison. Talk is checked first, then given a script context, and then handed to the
 * conversation screen or to the editor host. A trap prompt travels as a queued event; AskTrap
 * copies that event's target into m_trapObject, and the disarm, force and trap-firing steps all
 * work on that copy, so it must be filled before an answer is handled. SendToJail leaves the
 * prison's name in m_jailMap, and ServeSentence later builds the way out from it.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/script/ScriptCommand.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/DoorKinds.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"

#include <algorithm>

namespace
{
constexpr const char* kNoAnswer = "No answer";
constexpr const char* kClosedAtNight = "It's closed in the night-time.";
constexpr const char* kClosedByDay = "It's closed in the day-time.";

// The trap level in bits 10 to 13 of an object's state word; the trap type in bits 4 to 6 of the cell's
// block option byte.
constexpr int kTrapLevelShift = 10;
constexpr uint16_t kTrapLevelMask = 15;
// Bits 10 to 13 are clear in this mask, so an AND with it removes the trap level and keeps the
// other state bits. State 0x5401 holds level 5 and becomes 0x4001.
constexpr uint16_t kKeepAllButTrapLevel = 0xC3FF;
constexpr uint8_t kTrapTypeMask = 0x70;
constexpr int kDisarmSkill = 19;
constexpr int kSoundVolume = 10;
constexpr int kPrisonFall = 3;

struct TrapSpell
{
    uint8_t nType;
    const char* pSpellId;
    int nStrengthPerLevel;
};

// The types are compared while still in place in the option byte, without a shift, hence the steps
// of 16. Type 0 has no entry, and FireTrapSpell treats it as an error.
constexpr TrapSpell kTrapSpells[] = {
    {16, "base_spellfireball", 10}, {32, "base_spelllightningbolt", 5}, {48, "base_spellharmundead", 10},
    {64, "base_spellplague", 10},   {80, "base_spellwarrt", 10},        {96, "base_spellpoisontouch", 10},
    {112, "base_spellcurse", 10},
};

int TrapLevel(const CMapObject* pObject)
{
    // A missing object counts as level 0, the same as an object without a trap level.
    return pObject ? (pObject->m_nState >> kTrapLevelShift) & kTrapLevelMask : 0;
}

bool IsDoorKind(int nKind)
{
    return nKind == kKindDoor || nKind == kKindDoorHigh;
}

// An NPC that has a dialogue, a service or a business (an interior) can answer.
bool CanAnswer(const CNpcType* pType)
{
    return pType && (pType->GetDialogue() || pType->GetServices() ||
                     (pType->m_pInteriorId && pType->m_pInteriorId[0]));
}

bool HasBusiness(const CNpcType* pType)
{
    return pType && pType->m_pInteriorId && pType->m_pInteriorId[0];
}

// Up to nWanted distinct values 1..nCount, drawn at random, whose base is not 0; fewer when fewer have one.
template <class BaseOf>
std::vector<int> DrawDistinct(CRandom* pRandom, int nCount, int nWanted, BaseOf baseOf)
{
    // Bases are read once, before the first draw, so changing a value afterwards can't affect the
    // choice. A draw that hits a number with base 0, or one already taken, is thrown away and
    // repeated. Erasing each hit from the open list keeps the results distinct and ends the loop
    // when nothing is left to choose.
    std::vector<int> chosen;
    std::vector<int> open;
    for (int i = 1; i <= nCount; ++i)
        if (baseOf(i) != 0)
            open.push_back(i);
    while (static_cast<int>(chosen.size()) < nWanted && !open.empty())
    {
        const int n = (pRandom ? pRandom->Random(nCount) : 0) + 1;
        const auto it = std::find(open.begin(), open.end(), n);
        if (it == open.end())
            continue;
        chosen.push_back(n);
        open.erase(it);
    }
    return chosen;
}
} // namespace

void CMainGameScreen::TalkToNpcType(const char* pNpcTypeId)
{
    // Talking to a type directly needs a dialogue. Services or an interior are not enough here,
    // unlike in TalkToObject, and opening hours are not checked.
    CNpcType* pType = m_pGame ? m_pGame->m_npcTypes.FindById(pNpcTypeId ? pNpcTypeId : "") : nullptr;
    if (!pType || !pType->GetDialogue())
    {
        QueueMessage(kNoAnswer, 0, nullptr);
        return;
    }
    m_pGame->m_ScriptHost.SetMapContext(kEventUse, GetCurrentMap(), pType, kScriptModeConversation);
    RunConversation(GetCurrentMap(), pType, nullptr, 0);
}

// pFlag works both ways: a nonzero value on entry makes the refusal messages quiet, and it is set
// to 0 once a conversation has started. The return value is 0 on every path, so a caller learns of
// success through the flag alone.
int CMainGameScreen::TalkToObject(CMapArea* pMap, CMapObject* pObject, CMapObjectType* pType, int* pFlag)
{
    const int bQuiet = pFlag && *pFlag;
    const char* pSound = bQuiet ? "" : nullptr;
    CNpcType* pNpc = m_pGame && pObject && pObject->GetTarget()
                         ? m_pGame->m_npcTypes.FindById(pObject->GetTarget())
                         : nullptr;
    if (!CanAnswer(pNpc))
    {
        QueueMessage(kNoAnswer, 0, pSound);
        return 0;
    }
    // Opening hours bind only NPCs with an interior. One that has just a dialogue or services
    // answers at any hour.
    if (HasBusiness(pNpc))
    {
        if (IsNight() && !(pNpc->m_nOpenHours & kNpcOpenByNight))
        {
            QueueMessage(kClosedAtNight, 0, pSound);
            return 0;
        }
        if (IsDaytime() && !(pNpc->m_nOpenHours & kNpcOpenByDay))
        {
            QueueMessage(kClosedByDay, 0, pSound);
            return 0;
        }
    }
    int x = 0;
    int y = 0;
    int nSide = -1;
    int nLevel = 1;
    GetObjectViewPlace(pMap, pObject, x, y, nSide, nLevel);
    // The context must be in place before RunConversation, because in the editor the whole talk is
    // run from inside that call. A found NPC also proves that m_pGame is set, since the lookup
    // above depends on it.
    m_pGame->m_ScriptHost.SetEventContextEx(kEventUse, pObject, pMap, GetCell(x, y), pType, x, y, nSide,
                                            nLevel, kScriptModeConversation);
    if (RunConversation(pMap, pNpc, pObject, bQuiet) && pFlag)
        *pFlag = 0;
    return 0;
}

// Returns 1 when the talk was handed on and 0 when it ended in the "No answer" message. bQuiet
// affects that message alone, and pMap is used only by the editor host.
int CMainGameScreen::RunConversation(CMapArea* pMap, CNpcType* pNpcType, CMapObject* pObject, int bQuiet)
{
    if (!m_pGame || !pNpcType || !m_pGame->GetScreen(kScreenConversation))
    {
        QueueMessage(kNoAnswer, 0, bQuiet ? "" : nullptr);
        return 0;
    }
    // In the editor the talk runs in the test player dialog, which hosts the game's display meanwhile.
    if (g_pEditorHost)
    {
        g_pEditorHost->RunTalk(pMap, pNpcType, pObject);
        return 1;
    }
    // The hand-over fields and the suspend flag are filled before SwitchScreen, so that they
    // already hold this conversation's values when the screen changes.
    m_nHandOver1 = 1;
    m_pHandOver2 = pNpcType;
    m_pHandOver3 = pObject;
    m_nHandOver4 = 0; // the map is the game's current map
    m_bKeepSuspended = 1;
    m_pGame->SwitchScreen(kScreenConversation);
    return 1;
}

// Packs the prompt into an event for AskTrap. The event's names differ from the arguments:
// m_trapped carries whether the trap was noticed, m_locked whether the player has a lockpick, and
// m_canOpen that the door is not locked. Each of them later decides one button.
void CMainGameScreen::QueueDoorDialog(const char* pText, CMapArea* pArea, CMapObject* pObject,
                                      CMapCell* pCell, CMapObjectType* pType, int nKind, int bNoticed,
                                      int bHasLockpick, int bNotLocked)
{
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventTrapPrompt;
    pEvent->m_text.Assign(pText ? pText : "");
    pEvent->m_pMap = pArea;
    pEvent->m_pObject = pObject;
    pEvent->m_pCell = pCell;
    pEvent->m_pObjectType = pType;
    pEvent->m_objectKind = static_cast<uint32_t>(nKind);
    pEvent->m_trapped = bNoticed ? 1 : 0;
    pEvent->m_locked = bHasLockpick ? 1 : 0;
    pEvent->m_canOpen = bNotLocked ? 1 : 0;
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::AskTrap(CGameEvent& event)
{
    uint32_t nFlags = kMessageCancel;
    if (event.m_trapped)
        nFlags |= kMessageDisarm;
    if (event.m_locked)
        nFlags |= kMessagePick;
    if (event.m_canOpen)
        nFlags |= kMessageOpen;
    // The message is queued and run at once, and only then does the popup state change to the trap
    // prompt. The event is still read after RunNextEvent, so the caller must keep it alive until
    // this method returns.
    QueueMessage(event.m_text.GetString(), static_cast<int>(nFlags), nullptr);
    RunNextEvent(1);
    EnterPopupState(kPopupTrapPrompt);
    m_trapObject.pObject = event.m_pObject;
    m_trapObject.pCell = event.m_pCell;
    m_trapObject.pType = event.m_pObjectType;
    m_trapObject.pMap = event.m_pMap;
    m_trapObject.nKind = static_cast<int>(event.m_objectKind);
}

void CMainGameScreen::AnswerTrapPrompt(int nResult)
{
    // The result is compared with single button flags, not tested as a bit set. Cancel or any
    // other value does nothing and leaves the trap as it was.
    if (nResult == static_cast<int>(kMessageOpen))
        ForceTrappedDoor();
    else if (nResult == static_cast<int>(kMessageDisarm))
        TryDisarm();
    else if (nResult == static_cast<int>(kMessagePick))
        OpenLockPick();
}

int CMainGameScreen::IsDisarmed(int nTrapLevel, int nSkill, int nRoll)
{
    // Ten times the trap level must be strictly below nine tenths of the skill plus the roll. With
    // skill 50 that is 45 plus the roll: level 4 gives 40 and succeeds even on a roll of 0, while
    // level 5 gives 50 and needs a roll of at least 6. The 64-bit products keep large values from
    // overflowing.
    return int64_t{nTrapLevel} * 10 < int64_t{nSkill} * 9 / 10 + nRoll ? 1 : 0;
}

void CMainGameScreen::TryDisarm()
{
    CMapObject* pObject = m_trapObject.pObject;
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pObject || !pPlayer)
        return;
    const int nSkill = pPlayer->GetSkillValue(kDisarmSkill);
    // The range of the roll grows with the skill: skill 50 asks for Random(10). Without a
    // generator the roll is 0 and skill alone decides.
    const int nRoll = m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(nSkill / 5) : 0;
    if (IsDisarmed(TrapLevel(pObject), nSkill, nRoll))
    {
        CGameString text(10);
        text.Format("You have disarmed the %s.", IsDoorKind(m_trapObject.nKind) ? "door" : "object");
        AppendMessage(text.GetString(), 1);
        m_pGame->m_sounds.PlaySound("bsnd_lockdisarmok", kSoundVolume);
        // Only success clears the level. After a failed try the trap goes off but keeps its level,
        // so it can be tried again. The attempt counts as skill use in both cases.
        pObject->m_nState &= kKeepAllButTrapLevel;
    }
    else
    {
        m_pGame->m_sounds.PlaySound("bsnd_lockdisarmtry", kSoundVolume);
        FireTrap();
    }
    pPlayer->CountSkillUse(kDisarmSkill);
}

void CMainGameScreen::ForceTrappedDoor()
{
    // Forcing applies to kKindDoor alone; kKindDoorHigh and other objects are left untouched. The
    // trap fires before the door opens and its level is not cleared here.
    if (m_trapObject.nKind != kKindDoor || !m_trapObject.pObject)
        return;
    FireTrap();
    if (auto* pDoor = dynamic_cast<CMapObjectTypeDoor*>(m_trapObject.pType))
        pDoor->Open(m_trapObject.pObject, m_playerX, m_playerY);
}

void CMainGameScreen::OpenLockPick()
{
    if (!m_pGame)
        return;
    CLockPickForm* pForm = GetLockPickForm();
    pForm->Setup();
    EnterPopupState(kPopupLockPick);
    m_popupForm = pForm;
    pForm->Refresh();
}

void CMainGameScreen::FireTrap()
{
    FireTrapSpell(m_trapObject.pObject, m_trapObject.pCell, m_trapObject.pType, m_trapObject.nKind);
}

void CMainGameScreen::FireTrapSpell(CMapObject* pObject, CMapCell* pCell, CMapObjectType*, int)
{
    if (!pObject || !pCell || !m_pGame)
        return;
    // A trap's data is split: the type sits in the cell, the level in the object. Option byte 0x23
    // masks to 32, the lightning bolt, and at level 3 its strength is 3 * 5 = 15. A spell id that
    // the table doesn't know casts nothing.
    const uint8_t nType = pCell->m_nBlockOption & kTrapTypeMask;
    const TrapSpell* pTrap = nullptr;
    for (const TrapSpell& trap : kTrapSpells)
        if (trap.nType == nType)
            pTrap = &trap;
    if (!pTrap)
    {
        DebugHalt("CMainGameScreen::FireTrapSpell: the trap has no type");
        return;
    }
    const CSpell* pSpell = m_pGame->m_spells.FindById(pTrap->pSpellId);
    if (pSpell)
        CastSpellAtPlayer(pSpell, TrapLevel(pObject) * pTrap->nStrengthPerLevel);
}

void CMainGameScreen::MarkJailed()
{
    m_bInJail = 1;
    m_jailStart = m_gameMinutes;
}

void CMainGameScreen::ClearJailed()
{
    m_bInJail = 0;
    m_jailStart = 0;
}

void CMainGameScreen::SendToJail(const char* pPrisonId)
{
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    CMapArea* pCurrent = GetCurrentMap();
    const bool bNamed = pPrisonId && pPrisonId[0];
    // An id too long for a record names no prison; a prison nearby may still take the party.
    CGameString base(bNamed ? (FitsAnId(pPrisonId) ? pPrisonId : "") : pCurrent ? pCurrent->GetId().GetName() : "");
    m_jailMap.Assign(base.GetString());
    m_jailMap.Append("_jail");
    CGameString entry(base.GetString());
    entry.Append("_jailentry");

    CMapArea* pEntryMap = nullptr;
    bool bFound = pWorld && !base.IsEmpty() && pWorld->FindMapObject(entry.GetString(), pEntryMap);
    // Neighbours are tried only from a surface map. The first one holding an entry object wins, so
    // the order of m_neighbourCopy decides between several, and m_jailMap is rewritten to match
    // the prison chosen.
    if (!bFound && pWorld && pCurrent && pCurrent->IsSurface())
    {
        for (const int32_t* pRow : m_neighbourCopy)
        {
            CMapArea* pNeighbour = pWorld->GetNeighbourMap(pRow[0], pRow[1]);
            if (!pNeighbour)
                continue;
            CGameString candidate(pNeighbour->GetId().GetName());
            candidate.Append("_jailentry");
            if (!pNeighbour->FindMapObjectByName(candidate.GetString()))
                continue;
            m_jailMap.Assign(pNeighbour->GetId().GetName());
            m_jailMap.Append("_jail");
            entry.Assign(candidate.GetString());
            CGameString text(10);
            text.Format("You're being transported to the prison of %s.",
                        pNeighbour->m_pTitle ? pNeighbour->m_pTitle : "");
            AppendMessage(text.GetString(), 0);
            bFound = true;
            break;
        }
    }
    // Returning before MarkJailed leaves the player free, with no jail time started and no
    // transition.
    if (!bFound)
    {
        AppendMessage("There's no prison nearby - you're free - at least for a while.", 1);
        return;
    }
    if (bNamed)
    {
        const CMapArea* pPrison = m_pGame->m_WorldList.FindMap(pPrisonId);
        CGameString text(10);
        if (pPrison)
            text.Format("You're being transported to the prison of %s.",
                        pPrison->m_pTitle ? pPrison->m_pTitle : "");
        else
            text.Assign("You're being transported to a prison.");
        AppendMessage(text.GetString(), 0);
    }
    MarkJailed();
    BeginTransition(entry.GetString(), kPrisonFall);
}

void CMainGameScreen::ServeSentence()
{
    ClearJailed();
    CGameString exit(m_jailMap.GetString());
    exit.Append("exit");
    EnterMap(exit.GetString(), 0);
    Draw();
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pPlayer)
        return;
    // Ten points of crime make one day, with a minimum of one. Up to 9 days cost one attribute and
    // one skill, 10 to 19 days two of each, and 20 or more three of each. Crime 125 gives 12 days,
    // so 288 hours pass and two of each are lowered. Crime must be read here, before ClearCrime at
    // the end.
    const int nDays = std::max(pPlayer->GetCrime() / 10, 1);
    PassHours(nDays * 24);
    const int nCount = nDays <= 9 ? 1 : nDays >= 20 ? 3 : 2;

    CRandom* pRandom = m_pGame->m_pRandom;
    // A player with fewer values above 0 than the sentence asks for loses fewer.
    const std::vector<int> attributes = DrawDistinct(pRandom, kAttributeCount, nCount,
                                                     [&](int n)
                                                     {
                                                         int nBase = 0;
                                                         pPlayer->GetAttribute(n, nullptr, &nBase, 0);
                                                         return nBase;
                                                     });
    const std::vector<int> skills = DrawDistinct(pRandom, kSkillCount, nCount,
                                                 [&](int n)
                                                 {
                                                     int nBase = 0;
                                                     pPlayer->GetSkillDetail(n, nullptr, &nBase);
                                                     return nBase;
                                                 });

    CGameString text("You have served your sentence. ");
    // Both draws are finished before the first decrease. When neither found anything to lower, the
    // message stops after its first sentence.
    if (!attributes.empty() || !skills.empty())
    {
        text.Append("Your ");
        for (int n : attributes)
        {
            pPlayer->ChangeAttribute(n, -1, 0);
            text.AppendFormat(nCount == 1 ? "%s " : "%s,", m_pGame->m_attributes.GetName(n));
        }
        for (size_t i = 0; i < skills.size(); ++i)
        {
            pPlayer->ChangeSkill(skills[i], -1, 0);
            text.AppendFormat(i + 1 == skills.size() ? "and %s skill " : "%s skill, ",
                              m_pGame->m_skills.GetName(skills[i]));
        }
        text.Append("have been decreased.");
    }
    QueueMessage(text.GetString(), 1, nullptr);
    pPlayer->ClearCrime(1);
    m_pGame->m_ScriptHost.SetEventContext(kEventUse, nullptr, nullptr, nullptr, kScriptModeMainGame);
}
