#pragma once
#include "engine/world/MonsterTypeTable.h"

class CGame;
class CMainGameScreen;
class CNpcType;
class CPlayer;
class CTopicList;

// The monster rules' view of a running game: the script host's current hit, the game's player and the
// main game screen. Without a game, player or screen the steps that need them do nothing.
class CGameMonsterRulesHost : public CMonsterRulesHost
{
public:
    CGameMonsterRulesHost() = default;
    explicit CGameMonsterRulesHost(CGame* pGame) : m_pGame(pGame) {}
    ~CGameMonsterRulesHost() override;
    CGameMonsterRulesHost(const CGameMonsterRulesHost&) = delete;
    CGameMonsterRulesHost& operator=(const CGameMonsterRulesHost&) = delete;

    // The current hit of the script host. Hand 0 is the weapon the hit was made with; hand 1 is the
    // player's off-hand weapon when that hit was made with the player's main-hand weapon.
    int GetDamage() override;
    const CItem* GetWeapon(int nHand) override;
    const char* GetSpellId() override;
    int GetSpellSkill() override;

    // The player.
    int GetPlayerRace() override;
    void ChangePlayerHp(int nAmount) override;
    void ChangePlayerMana(int nAmount) override;
    void ChangeCrime(int nAmount) override;
    void ChangeFame(int nAmount) override;
    void GiveCarriedItems(const CMonsterType* pType) override;
    void TakeMonsterHit(CMapArea* pMap, CMonsterInstance* pMonster) override;

    // The main game screen.
    void QueueMessage(const char* pText) override;
    // Both ask the screen's tick to refresh its creature views.
    void RebuildCreatures() override;
    void RefreshView() override;
    bool IsPlayerCast() override;
    int GetPartyX() override;
    int GetPartyY() override;
    int GetFacing() override;
    int VolumeForDistance(int x, int y) override;
    CCreatureState* GetCreatureState(const CMonsterInstance* pMonster) override;
    void MarkPictureUsed(int nPicture) override;
    void QueueDeferredUse(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster) override;
    void QueueDetectMind(CMapArea* pMap, CMonsterInstance* pMonster, int nLevel) override;
    void TurnToFace(CMonsterInstance* pMonster) override;
    int TalkToMonster(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster) override;
    bool FindTurnRecord(const CMonsterInstance* pMonster, int& x, int& y, bool& bSidestep) override;
    bool TakeTurnRecord(const CMonsterInstance* pMonster, int& x, int& y, int& nDirection,
                        CMapArea*& pMap) override;
    void LaunchThrownItem(int x, int y, int nDirection, CMapArea* pMap, CMonsterInstance* pMonster,
                          const CFpsItem* pItem, const CPalette* pPalette) override;
    void CastMonsterSpell(int x, int y, int nDirection, CMonsterInstance* pMonster, const CSpell* pSpell,
                          int nSkill) override;

    CGame* GetGame() const { return m_pGame; }

private:
    CPlayer* GetPlayer() const;
    CMainGameScreen* GetScreen() const;

    // The NPC type that a plain monster talks as, with the shared greetings of its base type.
    CNpcType* PrepareMonsterTalk(const CMonsterType* pType, CTopicList* pGreeting);

    CGame* m_pGame = nullptr;
    CNpcType* m_pTalkType = nullptr; // owned; made at the first monster talk
};
