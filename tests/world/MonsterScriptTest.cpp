/*
 * Runs script commands on a monster with known values and checks the number returned, the change
 * to the monster and the redraw flag. Each test goes through Run, which calls ScriptProperty,
 * frees the result and leaves the flag in m_nChanged until the next Run. Passing no monster shows
 * what the type answers by itself.
 */
#include "engine/game/Game.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A map with a peaceful monster of 40 maximum hit points (level 3, armour class 7) and the object standing
// for it.
class MonsterScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        m_type.SetOwner(&m_game);
        m_type.m_nStats[kStatHitPoints] = 40;
        m_type.m_nStats[kStatArmorClass] = 7;
        m_type.m_nLevel = 3;
        m_type.m_nFlags = 0; // not aggressive
        m_map.SetGame(&m_game);
        m_map.Create("test_map", "Map", false);
        // The object has no position while the monster stands at 4, 6, so a position getter that
        // read the object would be noticed.
        m_pObject = m_map.CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
        m_pMonster = m_map.CreateMonster(&m_type, 4, 6);
        // Half the maximum, so current and maximum hit points cannot be mistaken for each other.
        m_pMonster->m_nHp = 20;
        m_pMonster->m_nLinkedObject = m_pObject->m_nId;

        // The one disease registered here; "test_flu" in the disease test is unknown on purpose.
        CDisease* pPox = new CDisease;
        pPox->GetId().SetName("test_pox");
        m_game.m_diseases.Add(pPox);
    }

    // Empties the map while m_type, of which the monster was made, still exists.
    void TearDown() override { m_map.DeleteAllMonsters(); }

    // The command on the monster (or on none); the result's number, -1 when there is none.
    int Run(int nId, const char* pArg = nullptr, bool bWithMonster = true)
    {
        std::unique_ptr<CScriptValue> arg(pArg ? new CScriptValue(pArg) : nullptr);
        CScriptValue* pResult = nullptr;
        // Cleared first, so a flag raised by an earlier command cannot pass for this one's.
        m_nChanged = 0;
        EXPECT_EQ(m_type.ScriptProperty(m_pObject, &m_map, bWithMonster ? m_pMonster : nullptr, 10, 11, nId,
                                        arg.get(), nullptr, nullptr, &pResult, &m_nChanged),
                  0);
        // Takes over the result object, so it is freed on return.
        std::unique_ptr<CScriptValue> result(pResult);
        return result ? result->GetInt() : -1;
    }

    CGame m_game;
    CMonsterType m_type;
    CMapArea m_map;
    CMapObject* m_pObject = nullptr;
    CMonsterInstance* m_pMonster = nullptr;
    int m_nChanged = 0;
};

TEST_F(MonsterScriptTest, GettersAnswerFromTheMonsterAndItsType)
{
    struct Case
    {
        int nId;
        int nWithMonster;
        int nWithout;
    };
    // Without a monster, maximum hit points, level and armour class still come from the type,
    // while current hit points and position fall to 0. Aggression then reads 1, although the
    // type's flags are 0.
    const Case cases[] = {
        {kCmdGetHp, 20, 0},      {kCmdGetMaxHp, 40, 40}, {kCmdGetLevel, 3, 3},     {kCmdGetAc, 7, 7},
        {kCmdGetPosX, 4, 0},     {kCmdGetPosY, 6, 0},    {kCmdIsAggressive, 0, 1}, {kCmdIsUndead, 0, 0},
        {kCmdIsVisible, 1, 1},   {kCmdIsDead, 0, 0},     {kCmdGetState, 0, 0},     {kCmdIsPoisoned, 0, 0},
        {kCmdIsParalyzed, 0, 0}, {kCmdIsCursed, 0, 0},   {kCmdHasItem, 0, 0},      {kCmdKnowsSpell, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.nId), c.nWithMonster) << c.nId;
        EXPECT_EQ(Run(c.nId, nullptr, false), c.nWithout) << c.nId;
    }
}

TEST_F(MonsterScriptTest, HitPointsStayWithinTheMaximum)
{
    // 55 is cut to the maximum of 40; then 40 - 50 stops at 0 instead of going to -10.
    EXPECT_EQ(Run(kCmdSetHp, "55"), -1);
    EXPECT_EQ(m_pMonster->m_nHp, 40);
    Run(kCmdAddHp, "-50");
    EXPECT_EQ(m_pMonster->m_nHp, 0);
    Run(kCmdSetFullHp);
    EXPECT_EQ(m_pMonster->m_nHp, 40);
    Run(kCmdSetHp, "5", false);
    EXPECT_EQ(m_pMonster->m_nHp, 40);
}

TEST_F(MonsterScriptTest, VisibilityChangesTheObjectAndAsksForARedraw)
{
    // The flag has to be read before kCmdIsVisible is run, because Run clears it.
    Run(kCmdSetHidden);
    EXPECT_EQ(m_nChanged, 1);
    EXPECT_EQ(Run(kCmdIsVisible), 0);
    Run(kCmdSetVisible);
    EXPECT_EQ(m_nChanged, 1);
    EXPECT_EQ(Run(kCmdIsVisible), 1);
    // The state keeps the low byte: 300 - 256 = 44. Setting it asks for no redraw.
    Run(kCmdSetState, "300");
    EXPECT_EQ(m_nChanged, 0);
    EXPECT_EQ(Run(kCmdGetState), 300 & 0xFF);
}

TEST_F(MonsterScriptTest, DiseasesAndEffectsOnTheMap)
{
    Run(kCmdInfectDisease, "test_pox");
    EXPECT_EQ(Run(kCmdIsDiseased, "test_pox"), 1);
    EXPECT_EQ(Run(kCmdIsDiseased, "test_flu"), 0);
    Run(kCmdInfectDisease, "test_flu");
    // Still one effect: the unknown "test_flu" added nothing beside "test_pox".
    EXPECT_EQ(m_map.FindActiveEffects(m_pMonster->m_nId)->GetCount(), 1);
    Run(kCmdCureDisease, "test_pox");
    EXPECT_EQ(Run(kCmdIsDiseased, "test_pox"), 0);

    // Put on the map directly, so the getter has to find it among the map's effects for this
    // monster.
    m_map.AddTimedEffect(m_pMonster->m_nId, 0, 3, 26, 0, nullptr);
    EXPECT_EQ(Run(kCmdIsPoisoned), 1);
}

TEST_F(MonsterScriptTest, AggressionFollowsTheMonster)
{
    Run(kCmdSetAggressive);
    EXPECT_EQ(Run(kCmdIsAggressive), 1);
    Run(kCmdSetPeaceful);
    EXPECT_EQ(Run(kCmdIsAggressive), 0);
}

TEST_F(MonsterScriptTest, CommandsWithoutEffectHereGiveNoResult)
{
    for (int nId : {kCmdFindItem, kCmdReceiveItem, kCmdRemoveItem, kCmdStealGold, kCmdExecuteSpell, kCmdMove,
                    kCmdTurn, kCmdMovePos})
        EXPECT_EQ(Run(nId, "x"), -1) << nId;
    EXPECT_EQ(m_pMonster->m_nHp, 20);
}

} // namespace
