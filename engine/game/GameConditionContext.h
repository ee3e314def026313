#pragma once
#include "engine/world/Dialogue.h"

#include <cstdint>

class CGame;
class CPlayer;

// What conversation conditions read of a running game: the player, the main game screen's clock and
// weather, the game's random generator, and through the script host the globals, the map objects of the
// current world, the pending answer, the object-list result and the conversation's context (the NPC
// type, object and monster that it was opened from). Without a game or player every question gets a
// neutral answer (0, false, no text).
class CGameConditionContext : public CConditionContext
{
public:
    CGameConditionContext() = default;
    // The player is the given one, else the game's current player.
    explicit CGameConditionContext(CGame* pGame, CPlayer* pPlayer = nullptr)
        : m_pGame(pGame), m_pPlayer(pPlayer)
    {
    }

    // The conversation.
    int GetPendingAnswer() override;
    // The talking NPC type's race; -1 when no NPC talks.
    int GetTalkerRace() override;
    int GetTalkerLikesPlayer() override;
    bool HasObjectListResult() override;

    // The player.
    uint32_t GetCrime() override;
    int GetFame() override;
    int GetOutfitLevel() override;
    int GetHp() override;
    int GetMaxHp() override;
    int GetLevel() override;
    // -1 without a player.
    int GetRaceIndex() override;
    int GetArmourClass() override;
    // 0 for a number outside the attributes 1..5 or skills 1..20.
    int GetAttribute(int nAttribute) override;
    int GetSkillValue(int nSkill) override;
    bool IsMale() override;
    uint32_t GetGold() override;
    int CountItemStacks(const char* pItemTypeId) override;
    bool HasDisease(const char* pDiseaseId) override;
    bool IsPoisoned() override;
    bool IsParalyzed() override;
    bool IsCursed() override;
    bool KnowsSpell(const char* pSpellId) override;
    bool HasSavedXp() override;
    bool HasAbility(const char* pAbilityId) override;
    bool FindZared(const char* pZaredId, bool& bSolved, bool& bFailed) override;

    // The game.
    uint32_t GetGameMinutes() override;
    int GetWeatherCloud() override;
    int GetWeatherRain() override;
    int Random(int n) override;
    int GetGlobalValue(const char* pGlobalId) override;
    int GetGlobalHourDiff(const char* pGlobalId) override;
    int GetGlobalDayDiff(const char* pGlobalId) override;
    // The ids of the map and world that the main game screen shows; null when it shows none.
    const char* GetCurrentMapId() override;
    const char* GetCurrentWorldId() override;

    // Map objects.
    int GetObjectState(const char* pObjectId) override;
    bool IsMonsterDead(const char* pObjectId) override;
    bool FindMonster(const char* pObjectId, CConditionMonster& monster) override;
    int GetContextObjectState() override;
    bool GetContextMonster(CConditionMonster& monster) override;

    CGame* GetGame() const { return m_pGame; }
    // The given player, else the game's; null without either.
    CPlayer* GetPlayer() const;

private:
    CGame* m_pGame = nullptr;
    CPlayer* m_pPlayer = nullptr; // null: the game's current player
};
