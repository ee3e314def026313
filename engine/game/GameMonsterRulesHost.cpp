#include "engine/game/GameMonsterRulesHost.h"

#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

namespace
{

constexpr int kRightHand = 0;
constexpr int kLeftHand = 1;
// The picture use mark of a picture that a creature shows.
constexpr int8_t kPictureUsedMark = 15;

} // namespace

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
    const CItem* pWeapon = m_pGame ? m_pGame->m_ScriptHost.GetWeaponItem() : nullptr;
    if (nHand == kRightHand)
        return pWeapon;
    const CPlayer* pPlayer = GetPlayer();
    if (nHand != kLeftHand || !pWeapon || !pPlayer || pWeapon != pPlayer->GetMainHandStack())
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
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->ChangeCrime(nAmount, 1);
}

void CGameMonsterRulesHost::ChangeFame(int nAmount)
{
    if (CPlayer* pPlayer = GetPlayer())
        pPlayer->ChangeFame(nAmount, 1);
}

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
    return pScreen && pMonster ? pScreen->GetCreatureState(pMonster) : nullptr;
}

void CGameMonsterRulesHost::MarkPictureUsed(int nPicture)
{
    if (!m_pGame)
        return;
    const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    int8_t* pMarks = catalog.GetPictureBytes();
    if (pMarks && nPicture > 0 && nPicture < catalog.GetPictureCount())
        pMarks[nPicture] = kPictureUsedMark;
}

void CGameMonsterRulesHost::QueueDeferredUse(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->QueueStealEvent(pMap, pMonster, pObject);
}

void CGameMonsterRulesHost::QueueDetectMind(CMapArea*, CMonsterInstance*, int)
{
    // The screen has no creature information panel to show.
}

void CGameMonsterRulesHost::TurnToFace(CMonsterInstance* pMonster)
{
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->MakePersonFacePlayer(pMonster);
}

int CGameMonsterRulesHost::TalkToMonster(CMapArea*, CMapObject*, CMonsterInstance*)
{
    // Without a conversation screen every talk is refused.
    if (CMainGameScreen* pScreen = GetScreen())
        pScreen->QueueMessage("No answer", 0, nullptr);
    return 0;
}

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
