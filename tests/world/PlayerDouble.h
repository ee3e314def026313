/*
 * Answers the queries of CConditionContext from public fields or with constants, so that a rule
 * can be evaluated without a real player. A test sets the fields directly before it runs the rule;
 * crime, fame, race, curse, attributes and skills can be varied this way. Random gives 0, which
 * keeps results the same from run to run.
 */
#pragma once
#include "engine/world/Dialogue.h"

#include <cstdint>
#include <map>

// The player's values that item and NPC rules read, as a test sets them; everything else is neutral.
class PlayerDouble : public CConditionContext
{
public:
    int GetPendingAnswer() override { return 0; }
    int GetTalkerRace() override { return 0; }
    int GetTalkerLikesPlayer() override { return 0; }
    bool HasObjectListResult() override { return false; }
    uint32_t GetCrime() override { return nCrime; }
    int GetFame() override { return nFame; }
    int GetOutfitLevel() override { return 0; }
    int GetHp() override { return 0; }
    int GetMaxHp() override { return 0; }
    // Not 0 like most of the fixed numbers here, so a rule that asks for level 1 or more passes by
    // default.
    int GetLevel() override { return 1; }
    int GetRaceIndex() override { return nRace; }
    int GetArmourClass() override { return 0; }
    // The map's operator[] inserts a 0 for a number the test did not set, so a missing attribute
    // reads as 0 and needs no setup. GetSkillValue relies on the same behaviour.
    int GetAttribute(int n) override { return attributes[n]; }
    int GetSkillValue(int n) override { return skills[n]; }
    bool IsMale() override { return true; }
    uint32_t GetGold() override { return 0; }
    int CountItemStacks(const char*) override { return 0; }
    bool HasDisease(const char*) override { return false; }
    bool IsPoisoned() override { return false; }
    bool IsParalyzed() override { return false; }
    bool IsCursed() override { return bCursed; }
    bool KnowsSpell(const char*) override { return false; }
    bool HasSavedXp() override { return false; }
    bool HasAbility(const char*) override { return false; }
    // Returns false and leaves both output flags unwritten, so the caller must not read them after
    // a failed search. The monster queries below treat their output the same way.
    bool FindZared(const char*, bool&, bool&) override { return false; }
    uint32_t GetGameMinutes() override { return 0; }
    int GetWeatherCloud() override { return 0; }
    int GetWeatherRain() override { return 0; }
    int Random(int) override { return 0; }
    int GetGlobalValue(const char*) override { return 0; }
    int GetGlobalHourDiff(const char*) override { return 0; }
    int GetGlobalDayDiff(const char*) override { return 0; }
    const char* GetCurrentMapId() override { return nullptr; }
    const char* GetCurrentWorldId() override { return nullptr; }
    int GetObjectState(const char*) override { return 0; }
    bool IsMonsterDead(const char*) override { return false; }
    bool FindMonster(const char*, CConditionMonster&) override { return false; }
    int GetContextObjectState() override { return 0; }
    bool GetContextMonster(CConditionMonster&) override { return false; }

    uint32_t nCrime = 0;
    int nFame = 0;
    // Not 0, so a rule that compares the race index with 0 fails unless the test changes this.
    int nRace = 2;
    bool bCursed = false;
    std::map<int, int> attributes; // by number; 0 when not set
    std::map<int, int> skills;
};
