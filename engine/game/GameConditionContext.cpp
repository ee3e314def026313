/*
 * Answers the questions that conditions ask about the player, the talker, the clock, the world and
 * its monsters. It keeps no results: a method fetches its source anew, so an answer follows the
 * state at the time of the call. Player questions go through GetPlayer, questions about objects,
 * globals and the talker through the game's script host, and time, weather and place through the
 * main game screen. A missing source gives a neutral answer (0, false, null or -1 for a race), so
 * conditions can be evaluated before Init has made the screens.
 */
#include "engine/game/GameConditionContext.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"

namespace
{

// Negative, so that a missing talker or player can't be taken for race index 0.
constexpr int kNoRace = -1;

// Null without a game, and also before Init, since the game's screen pointer starts out null.
CMainGameScreen* ScreenOf(const CGame* pGame)
{
    return pGame ? pGame->GetMainGameScreen() : nullptr;
}

// The host is embedded in the game, so the result is null only when the game is; the callers' null
// checks cover just that case.
CScriptHost* HostOf(CGame* pGame)
{
    return pGame ? &pGame->m_ScriptHost : nullptr;
}

// Needs a monster that is not null; both callers check first. A monster without a type record gets
// two null ids, which readers of the struct must allow for.
void SetTypeIds(const CMonsterInstance* pMonster, CConditionMonster& monster)
{
    const CMonsterType* pType = pMonster->m_pType;
    monster.pTypeId = pType ? pType->GetId().GetName() : nullptr;
    monster.pBaseTypeId = pType ? pType->GetBaseTypeId() : nullptr;
}

} // namespace

// A player set on this context wins over the game's. Otherwise the game chooses, and it in turn
// prefers its own replacement to the embedded player.
CPlayer* CGameConditionContext::GetPlayer() const
{
    if (m_pPlayer)
        return m_pPlayer;
    return m_pGame ? m_pGame->GetPlayer() : nullptr;
}

int CGameConditionContext::GetPendingAnswer()
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost ? pHost->GetAnswer() : 0;
}

int CGameConditionContext::GetTalkerRace()
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost && pHost->m_pNpcType ? pHost->m_pNpcType->m_nRace : kNoRace;
}

// 0 also when the host holds no NPC type, so the caller can't tell "no talker" from a talker whose
// answer is 0.
int CGameConditionContext::GetTalkerLikesPlayer()
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost && pHost->m_pNpcType ? pHost->m_pNpcType->LikesPlayer() : 0;
}

// An empty result string counts as no result, just like a null one.
bool CGameConditionContext::HasObjectListResult()
{
    const CScriptHost* pHost = HostOf(m_pGame);
    const char* pResult = pHost ? pHost->GetObjectListResult() : nullptr;
    return pResult && pResult[0] != 0;
}

uint32_t CGameConditionContext::GetCrime()
{
    const CPlayer* pPlayer = GetPlayer();
    const int nCrime = pPlayer ? pPlayer->GetCrime() : 0;
    // The value is signed in the player and unsigned here. Without the clamp a crime of -1 would
    // become 4294967295 and pass every "at least" test; with it, -1 gives 0 and 5 stays 5.
    return nCrime > 0 ? static_cast<uint32_t>(nCrime) : 0;
}

int CGameConditionContext::GetFame()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetFame() : 0;
}

int CGameConditionContext::GetOutfitLevel()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetOutfit() : 0;
}

int CGameConditionContext::GetHp()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->m_nHp : 0;
}

// 0 without a player, so code that works out a share of the maximum has to check before dividing.
int CGameConditionContext::GetMaxHp()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetMaxHp() : 0;
}

int CGameConditionContext::GetLevel()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetLevelValue() : 0;
}

int CGameConditionContext::GetRaceIndex()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->m_nRace : kNoRace;
}

int CGameConditionContext::GetArmourClass()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetArmorClass() : 0;
}

int CGameConditionContext::GetAttribute(int nAttribute)
{
    // The number comes from a stored condition; one outside the attributes names nothing.
    const CPlayer* pPlayer = GetPlayer();
    // Slot 0 is refused, and so is kPlayerAttributeSlots itself: the last number accepted is one
    // below it.
    const bool bAttribute = nAttribute >= 1 && nAttribute < kPlayerAttributeSlots;
    return pPlayer && bAttribute ? pPlayer->GetAttributeValue(nAttribute) : 0;
}

int CGameConditionContext::GetSkillValue(int nSkill)
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetSkillValue(nSkill) : 0;
}

bool CGameConditionContext::IsMale()
{
    const CPlayer* pPlayer = GetPlayer();
    // Only the value 1 counts; any other gender value, or no player, gives false.
    return pPlayer && pPlayer->m_nGender == 1;
}

uint32_t CGameConditionContext::GetGold()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->GetGold() : 0;
}

int CGameConditionContext::CountItemStacks(const char* pItemTypeId)
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->CountItems(pItemTypeId ? pItemTypeId : "") : 0;
}

bool CGameConditionContext::HasDisease(const char* pDiseaseId)
{
    // An empty or missing id asks for any disease.
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer && pPlayer->HasDisease(pDiseaseId ? pDiseaseId : "");
}

bool CGameConditionContext::IsPoisoned()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer && pPlayer->IsPoisoned();
}

bool CGameConditionContext::IsParalyzed()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer && pPlayer->IsParalyzed() != 0;
}

bool CGameConditionContext::IsCursed()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer && pPlayer->GetCursed() != 0;
}

bool CGameConditionContext::KnowsSpell(const char* pSpellId)
{
    // A spell the world does not have is not known; the player would count asking for it as a fault.
    const CPlayer* pPlayer = GetPlayer();
    // The spell table comes from the player's own game, not from m_pGame, so a player set on this
    // context is checked against the spells of the game it belongs to.
    const CGame* pGame = pPlayer ? pPlayer->m_pGame : nullptr;
    const CSpell* pSpell = pGame && pSpellId ? pGame->m_spells.FindById(pSpellId) : nullptr;
    return pPlayer && pSpell && pPlayer->KnowsSpellRecord(pSpell);
}

bool CGameConditionContext::HasSavedXp()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer && pPlayer->HasRestorableXp();
}

// A null id gives false here, whereas HasDisease turns it into an empty id and still asks the
// player.
bool CGameConditionContext::HasAbility(const char* pAbilityId)
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer && pAbilityId && pPlayer->HasAbility(pAbilityId);
}

// Both flags are written on every path, so the caller need not preset them. They are separate bits
// of the state: a true return with both flags false means the player has the entry and neither bit
// is set.
bool CGameConditionContext::FindZared(const char* pZaredId, bool& bSolved, bool& bFailed)
{
    const CPlayer* pPlayer = GetPlayer();
    const CPlayerZared* pZared = pPlayer && pZaredId ? pPlayer->FindZared(pZaredId) : nullptr;
    bSolved = pZared && (pZared->m_nState & kZaredSolved) != 0;
    bFailed = pZared && (pZared->m_nState & kZaredFailed) != 0;
    return pZared != nullptr;
}

uint32_t CGameConditionContext::GetGameMinutes()
{
    const CMainGameScreen* pScreen = ScreenOf(m_pGame);
    return pScreen ? pScreen->GetMinutes() : 0;
}

int CGameConditionContext::GetWeatherCloud()
{
    const CMainGameScreen* pScreen = ScreenOf(m_pGame);
    return pScreen ? pScreen->GetWeatherCloud() : 0;
}

int CGameConditionContext::GetWeatherRain()
{
    const CMainGameScreen* pScreen = ScreenOf(m_pGame);
    return pScreen ? pScreen->GetWeatherRain() : 0;
}

int CGameConditionContext::Random(int n)
{
    // The generator is a pointer that starts out null in the game, so 0 is also the answer until
    // one exists.
    return m_pGame && m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(n) : 0;
}

int CGameConditionContext::GetGlobalValue(const char* pGlobalId)
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost ? pHost->GetGlobalValue(pGlobalId) : 0;
}

int CGameConditionContext::GetGlobalHourDiff(const char* pGlobalId)
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost ? pHost->GetGlobalHourDiff(pGlobalId) : 0;
}

int CGameConditionContext::GetGlobalDayDiff(const char* pGlobalId)
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost ? pHost->GetGlobalDayDiff(pGlobalId) : 0;
}

const char* CGameConditionContext::GetCurrentMapId()
{
    const CMainGameScreen* pScreen = ScreenOf(m_pGame);
    // This is the map the play screen views. FindMonster searches the game's current world
    // instead, so the two answers rest on different pointers.
    return pScreen && pScreen->m_pViewMap ? pScreen->m_pViewMap->GetId().GetName() : nullptr;
}

const char* CGameConditionContext::GetCurrentWorldId()
{
    const CMainGameScreen* pScreen = ScreenOf(m_pGame);
    return pScreen && pScreen->m_pViewWorld ? pScreen->m_pViewWorld->m_Id.GetString() : nullptr;
}

int CGameConditionContext::GetObjectState(const char* pObjectId)
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost ? pHost->GetObjectState(pObjectId) : 0;
}

// Rests on the host's "off" state alone; no monster is looked up, so true doesn't prove that the
// id names one.
bool CGameConditionContext::IsMonsterDead(const char* pObjectId)
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost && pHost->IsObjectOff(pObjectId) != 0;
}

bool CGameConditionContext::FindMonster(const char* pObjectId, CConditionMonster& monster)
{
    // Cleared before any early return, so a struct reused from an earlier query never carries old
    // flags or type ids into a failed one.
    monster = CConditionMonster();
    const CScriptHost* pHost = HostOf(m_pGame);
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pHost || !pWorld)
        return false;
    CMonsterInstance* pMonster = nullptr;
    CMapArea* pMap = nullptr;
    // The lookup reports through its reference arguments. pMonster starts as null, and its staying
    // null is the sign of failure; the map is required by the call but not used.
    pWorld->FindMapObjectAndMonster(pObjectId ? pObjectId : "", pMonster, pMap);
    if (!pMonster)
        return false;
    // The flags come from the host by id, while the type ids below come from the monster just
    // found. The host's results are compared with 0 to make them bool.
    monster.bDiseased = pHost->IsObjectDiseased(pObjectId) != 0;
    monster.bPoisoned = pHost->IsObjectPoisoned(pObjectId) != 0;
    monster.bAggressive = pHost->IsObjectAggressive(pObjectId) != 0;
    monster.bParalyzed = pHost->IsObjectParalyzed(pObjectId) != 0;
    monster.bCursed = pHost->IsObjectCursed(pObjectId) != 0;
    SetTypeIds(pMonster, monster);
    return true;
}

int CGameConditionContext::GetContextObjectState()
{
    const CScriptHost* pHost = HostOf(m_pGame);
    return pHost ? pHost->GetCurrentState() : 0;
}

// The counterpart of FindMonster for the monster the host already holds: no id and no world are
// needed, and the flags come from the host's "current" queries. Returns false with a cleared
// struct when the host holds none.
bool CGameConditionContext::GetContextMonster(CConditionMonster& monster)
{
    monster = CConditionMonster();
    const CScriptHost* pHost = HostOf(m_pGame);
    if (!pHost || !pHost->m_pMonster)
        return false;
    monster.bDiseased = pHost->IsCurrentDiseased() != 0;
    monster.bPoisoned = pHost->IsCurrentPoisoned() != 0;
    monster.bAggressive = pHost->IsCurrentAggressive() != 0;
    monster.bParalyzed = pHost->IsCurrentParalyzed() != 0;
    monster.bCursed = pHost->IsCurrentCursed() != 0;
    SetTypeIds(pHost->m_pMonster, monster);
    return true;
}
