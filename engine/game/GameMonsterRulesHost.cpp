/*
 * Answers the monster rules' questions about a running game and carries out their requests by
 * forwarding them to the script host, the player, the main game screen and the picture catalog.
 * GetPlayer and GetScreen look their object up anew on every call, so the host keeps no pointer to
 * either and a missing one ends in a neutral answer or no action. Talking is the one path with
 * state of its own: TalkToMonster finds an NPC type or has PrepareMonsterTalk fill the one this
 * host owns, sets the script context and then runs the conversation on the screen.
 */
#include "engine/game/GameMonsterRulesHost.h"

#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/GameEvent.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/Dialogue.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"

#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include <algorithm>
#include <memory>

namespace
{

constexpr int kRightHand = 0;
constexpr int kLeftHand = 1;
// The picture use mark of a picture that a creature shows.
constexpr int8_t kPictureUsedMark = 15;
constexpr const char* kNoAnswer = "No answer";
// The shared greeting that every talking monster offers after its own.
constexpr const char* kCommonMonsterGreeting = "bres_monster";

// An NPC type that has a dialogue, a service or a business (an interior) can answer.
bool CanAnswer(const CNpcType* pType)
{
    // The type must not be null. An interior id that is an empty string counts as no interior.
    return pType->GetDialogue() || pType->GetServices() || (pType->m_pInteriorId && pType->m_pInteriorId[0]);
}

} // namespace

CGameMonsterRulesHost::~CGameMonsterRulesHost()
{
    // The screen gets this type as a plain pointer for a conversation, so the host must outlive a
    // conversation that uses it.
    delete m_pTalkType;
}

CPlayer* CGameMonsterRulesHost::GetPlayer() const
{
    return m_pGame ? m_pGame->GetPlayer() : nullptr;
}

CMainGameScreen* CGameMonsterRulesHost::GetScreen() const
{
    return m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
}

int CGameMonsterRulesHost::GetDamage()
{
    return m_pGame ? m_pGame->m_ScriptHost.GetDamage() : 0;
}

const CItem* CGameMonsterRulesHost::GetWeapon(int nHand)
{
    // The weapon of the blow counts while the party still carries it: a hit script may have taken it.
    const CPlayer* pPlayer = GetPlayer();
    const CItem* pWeapon = m_pGame ? m_pGame->m_ScriptHost.GetWeaponItem() : nullptr;
    // The carried check comes before the weapon is compared with a hand or returned, because a
    // script that took the stack may leave the script host with a pointer that is no longer the
    // party's. A null weapon also ends in null.
    if (!pPlayer || !pPlayer->m_backpack.HasItem(pWeapon))
        return nullptr;
    if (nHand == kRightHand)
        return pWeapon;
    // The off hand counts only when the blow came from the main-hand stack. A blow recorded with
    // some other carried item gives that item for hand 0 and null for hand 1, and so does a hand
    // number other than 0 or 1 give null.
    if (nHand != kLeftHand || pWeapon != pPlayer->GetMainHandStack())
        return nullptr;
    // With a bow or crossbow in the main hand the off hand does not strike.
    const CItem* pOffHand = pPlayer->m_pEquipment[kSlotOffHand];
    return pOffHand && pOffHand == pPlayer->GetSecondAttackStack() ? pOffHand : nullptr;
}

const char* CGameMonsterRulesHost::GetSpellId()
{
    return m_pGame ? m_pGame->m_ScriptHost.m_SpellId.GetString() : nullptr;
}

int CGameMonsterRulesHost::GetSpellSkill()
{
    return m_pGame ? m_pGame->m_ScriptHost.m_nSpellSkill : 0;
}

int CGameMonsterRulesHost::GetPlayerRace()
{
    const CPlayer* pPlayer = GetPlayer();
    return pPlayer ? pPlayer->m_nRace : 0;
}

void CGameMonsterRulesHost::ChangePlayerHp(int nAmount)
{
    // The two zeros ask for no message and keep the result within 0 and the maximum, so a large
    // heal stops at full hit points. ChangePlayerMana works the same way.
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->ChangeHp(nAmount, 0, 0);
}

void CGameMonsterRulesHost::ChangePlayerMana(int nAmount)
{
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->ChangeMana(nAmount, 0, 0);
}

void CGameMonsterRulesHost::ChangeCrime(int nAmount)
{
    // The 1 asks for the player's message, unlike the silent hit point and mana changes;
    // ChangeFame does the same.
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->ChangeCrime(nAmount, 1);
}

void CGameMonsterRulesHost::ChangeFame(int nAmount)
{
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->ChangeFame(nAmount, 1);
}

// Clones the type's item entries into a local pile and has the player take that. The type is
// shared by its monsters, so handing over its own entries would change what the others carry. Null
// entries are skipped, and money among the items ends up as gold through TakePile.
void CGameMonsterRulesHost::GiveCarriedItems(const CMonsterType* pType)
{
    CPlayer* pPlayer = GetPlayer();
    if (!pType || !pPlayer)
        return;
    // The type's entries stay as they are: a scratch pile of copies is what the player takes.
    CItemPile pile;
    for (int i = 0; i < pType->GetItemEntryCount(); ++i)
    {
        if (const CItemEntry* pEntry = pType->GetItemEntry(i))
            pile.AddEntry(pEntry->Clone());
    }
    pPlayer->TakePile(&pile);
}

void CGameMonsterRulesHost::TakeMonsterHit(CMapArea* pMap, CMonsterInstance* pMonster)
{
    // Side -1 lets the main game screen find the side of the blow, and the 0 marks it as a melee
    // blow, not a ranged one.
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->TakeMonsterHit(pMap, pMonster, -1, 0);
}

void CGameMonsterRulesHost::QueueMessage(const char* pText)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->QueueMessage(pText, 1, nullptr);
}

void CGameMonsterRulesHost::RebuildCreatures()
{
    // Just raises a flag, so several requests before the screen's next tick cost no more than one.
    // RefreshView raises the same flag.
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->m_positionChanged = 1;
}

void CGameMonsterRulesHost::RefreshView()
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->m_positionChanged = 1;
}

bool CGameMonsterRulesHost::IsPlayerCast()
{
    const CMainGameScreen* pScreen = GetScreen();
    return pScreen && pScreen->m_playerSpell != 0;
}

int CGameMonsterRulesHost::GetPartyX()
{
    const CMainGameScreen* pScreen = GetScreen();
    return pScreen ? pScreen->m_playerX : 0;
}

int CGameMonsterRulesHost::GetPartyY()
{
    const CMainGameScreen* pScreen = GetScreen();
    return pScreen ? pScreen->m_playerY : 0;
}

int CGameMonsterRulesHost::GetFacing()
{
    const CMainGameScreen* pScreen = GetScreen();
    return pScreen ? pScreen->m_facing : 0;
}

int CGameMonsterRulesHost::VolumeForDistance(int x, int y)
{
    const CMainGameScreen* pScreen = GetScreen();
    return pScreen ? pScreen->VolumeForDistance(x, y) : 1;
}

CCreatureState* CGameMonsterRulesHost::GetCreatureState(const CMonsterInstance* pMonster)
{
    CMainGameScreen* pScreen = GetScreen();
    // A null monster is answered here and does not reach the screen's lookup.
    return pScreen && pMonster ? pScreen->GetCreatureState(pMonster) : nullptr;
}

void CGameMonsterRulesHost::MarkPictureUsed(int nPicture)
{
    if (!m_pGame)
        return;
    const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    int8_t* pMarks = catalog.GetPictureBytes();
    // Picture 0 is left out and the count is an exclusive bound: with a count of 10, numbers 1 to
    // 9 can be marked. Other numbers are ignored, since writing them would touch bytes outside the
    // table.
    if (pMarks && nPicture > 0 && nPicture < catalog.GetPictureCount())
        pMarks[nPicture] = kPictureUsedMark;
}

void CGameMonsterRulesHost::QueueDeferredUse(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->QueueStealEvent(pMap, pMonster, pObject);
}

// Needs the screen, the map and the monster; without one of them nothing is queued. The level is
// limited to 0..65535 before it goes into the event, so -3 becomes 0 and 70000 becomes 65535.
void CGameMonsterRulesHost::QueueDetectMind(CMapArea* pMap, CMonsterInstance* pMonster, int nLevel)
{
    CMainGameScreen* pScreen = GetScreen();
    if (!pScreen || !pMap || !pMonster)
        return;
    // One information message at a time: a spell that reaches several creatures queues the first.
    pScreen->QueueObjectEvent(kGameEventCreatureInfo, pMap, pMonster, std::clamp(nLevel, 0, 0xFFFF));
}

void CGameMonsterRulesHost::TurnToFace(CMonsterInstance* pMonster)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->MakePersonFacePlayer(pMonster);
}

// Gives 0 without a screen or an answer, else the result of the conversation. The screen check
// also proves that m_pGame is set, which the rest of the method and PrepareMonsterTalk rely on.
int CGameMonsterRulesHost::TalkToMonster(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster)
{
    CMainGameScreen* pScreen = GetScreen();
    if (!pScreen)
        return 0;
    const CMonsterType* pType = pMonster ? pMonster->m_pType : nullptr;
    const char* pNpcId = pType ? pType->GetNpcTypeId() : nullptr;
    CNpcType* pNpc = pNpcId && pNpcId[0] ? m_pGame->m_npcTypes.FindById(pNpcId) : nullptr;
    // An NPC type that exists but cannot answer ends in "No answer" and does not fall back to a
    // shared greeting. The fallback is for monster types whose NPC id is empty or not found.
    // Without a monster type neither branch finds anyone.
    if (pNpc && !CanAnswer(pNpc))
        pNpc = nullptr;
    else if (!pNpc && pType)
    {
        if (CTopicList* pGreeting = m_pGame->m_dialogue.FindSharedGreeting(pType->GetBaseTypeId()))
            pNpc = PrepareMonsterTalk(pType, pGreeting);
    }
    if (!pNpc)
    {
        pScreen->QueueMessage(kNoAnswer, 0, nullptr);
        return 0;
    }
    // The context must be set before the conversation starts, because its conditions and scripts
    // read the NPC type, object and monster from there.
    m_pGame->m_ScriptHost.SetEventContextWithNpc(kMonsterEventUse, pObject, pMap, pMonster, pNpc,
                                                 kScriptModeConversation);
    return pScreen->RunConversation(pMap, pNpc, pObject, 0);
}

// Fills one reused NPC type with the monster's name and greetings. Each call overwrites the
// previous monster's, so a pointer returned earlier then describes the new monster. The caller
// must have a game and non-null arguments.
CNpcType* CGameMonsterRulesHost::PrepareMonsterTalk(const CMonsterType* pType, CTopicList* pGreeting)
{
    if (!m_pTalkType)
    {
        m_pTalkType = new CNpcType;
        m_pTalkType->SetDialogue(new CDialogue(m_pTalkType));
    }
    AssignTextField(m_pTalkType->m_pName, pType->GetName());
    // The greetings stay the shared block's: an NPC type's block only takes them out.
    CDialogue* pDialogue = m_pTalkType->GetDialogue();
    // Taking out the first list until none is left avoids skipping entries while the list shrinks.
    while (pDialogue->GetGreetingListCount() > 0)
        pDialogue->RemoveGreetingList(pDialogue->GetGreetingList(0));
    pDialogue->AddGreetingList(pGreeting);
    CTopicList* pCommon = m_pGame->m_dialogue.FindGreetingList(kCommonMonsterGreeting);
    // When the base type's greeting is the common one itself, it is not added a second time.
    // Otherwise the monster's own greeting stands first.
    if (pCommon && pCommon != pGreeting)
        pDialogue->AddGreetingList(pCommon);
    return m_pTalkType;
}

// Copies the creature's turn record out without changing it. When there is none, the result is
// false and x, y and bSidestep keep the caller's values, so check the result before reading them.
bool CGameMonsterRulesHost::FindTurnRecord(const CMonsterInstance* pMonster, int& x, int& y, bool& bSidestep)
{
    CMainGameScreen* pScreen = GetScreen();
    const CCreatureTurn* pTurn = pScreen ? pScreen->FindCreatureTurn(pMonster) : nullptr;
    if (!pTurn)
        return false;
    x = pTurn->m_x;
    y = pTurn->m_y;
    bSidestep = pTurn->m_splash != 0;
    return true;
}

bool CGameMonsterRulesHost::TakeTurnRecord(const CMonsterInstance* pMonster, int& x, int& y, int& nDirection,
                                           CMapArea*& pMap)
{
    CMainGameScreen* pScreen = GetScreen();
    // Without a screen the outputs stay untouched and the answer is false.
    return pScreen && pScreen->TakeCreatureTurn(x, y, nDirection, pMap, pMonster);
}

void CGameMonsterRulesHost::LaunchThrownItem(int x, int y, int nDirection, CMapArea* pMap,
                                             CMonsterInstance* pMonster, const CFpsItem* pItem,
                                             const CPalette* pPalette)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->LaunchCreatureMissile(x, y, nDirection, pMap, pMonster, pItem, pPalette);
}

void CGameMonsterRulesHost::CastMonsterSpell(int x, int y, int nDirection, CMonsterInstance* pMonster,
                                             const CSpell* pSpell, int nSkill)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->CastCreatureSpell(x, y, nDirection, pMonster, pSpell, nSkill, 0);
}
