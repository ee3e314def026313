// The party and a creature never share a cell: a step into a creature's cell is a bump, and neither a
// person nor a walking creature goes into the cell the party stands on or is stepping into.
#include "WindowFixture.h"

#include "engine/screens/PersonWalk.h"
#include "engine/world/MonsterTypeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using window_testing::WindowFixture;

namespace
{

constexpr uint8_t kBeast = 2;
constexpr int kSurfaceWindowOffset = 7;
constexpr int kStillTicks = 100; // a step, a bump or a turn phase ends well within this many ticks

class PartyCell : public ::testing::Test
{
protected:
    // A hostile creature of the kind on the map, at the map position.
    CMonsterInstance* AddCreature(CMapArea* pMap, int x, int y, uint8_t nKind)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->m_nKind = nKind;
        pType->m_nStats[kStatHitPoints] = 100;
        pType->m_nAttackKind = kAttackMelee;
        CMonsterInstance* pMonster = pMap->CreateMonster(pType, x, y);
        pMonster->m_nHp = 100;
        pMonster->m_nFlags |= kMonsterAggressive;
        return pMonster;
    }

    // Shows the map around the party at the window cell, facing the way given, every creature at the centre
    // of its cell.
    void Enter(CMapArea* pMap, int x, int y, int nFacing)
    {
        f.Enter(screen, pMap, x, y);
        screen.m_facing = nFacing;
        for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        {
            if (CCreatureState* pState = screen.GetCreatureState(pMap->m_Monsters.GetAt(i)))
                pState->m_nX = pState->m_nY = 0x8000;
        }
    }

    // Calls the driver every so many milliseconds until the party stands still and nothing runs; fails at
    // the first call after which a creature stands in the party's cell.
    void TickUntilStill(uint32_t nMs, const std::string& when)
    {
        bool bShared = false;
        for (int n = 0; n < kStillTicks && (screen.IsBusy() || screen.m_moving); ++n)
        {
            now += nMs;
            screen.RunTick(0, now);
            const CMapCell* pCell = screen.GetCell(screen.m_playerX, screen.m_playerY);
            if (!bShared && pCell && (pCell->m_nMonster1 || pCell->m_nMonster2))
            {
                bShared = true;
                ADD_FAILURE() << when << ", tick " << n << ": a creature in the party's cell";
            }
        }
        EXPECT_FALSE(screen.IsBusy()) << when;
    }

    std::vector<std::unique_ptr<CMonsterType>> types;
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    uint32_t now = 100000;
};

// Forward, back and either strafe into the cell of a monster, a person or two creatures, on a dungeon or
// a surface map: the party bumps and stays, no time passes.
TEST_F(PartyCell, AStepIntoACellWithACreatureIsABump)
{
    struct Case
    {
        const char* pWhat;
        bool bSurface;
        int nFacing;
        uint16_t nKey;
        int dx, dy;
        uint8_t nKinds[2]; // of the creatures in the cell, 0 for none
    };
    const Case cases[] = {
        {"forward into a monster", false, 270, kKeyForward, 1, 0, {kBeast, 0}},
        {"back into a person", false, 0, kKeyBack, 0, 1, {kMonsterKindCityNpc, 0}},
        {"strafing left into two creatures", false, 0, kKeyStrafeLeft, -1, 0, {kBeast, kMonsterKindCityNpc}},
        {"strafing right into a person in a town", true, 0, kKeyStrafeRight, 1, 0, {kMonsterKindCityNpc, 0}},
    };
    int nMap = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        ++nMap;
        CMapArea* pMap = c.bSurface ? f.AddSurface(nMap, 1)
                                    : f.AddMap(("test_hall" + std::to_string(nMap)).c_str(), false);
        const int nOffset = c.bSurface ? kSurfaceWindowOffset : 0;
        for (uint8_t nKind : c.nKinds)
        {
            if (nKind)
                AddCreature(pMap, 10 + c.dx, 10 + c.dy, nKind);
        }
        Enter(pMap, 10 + nOffset, 10 + nOffset, c.nFacing);
        const uint32_t nMinutes = screen.m_gameMinutes;

        screen.OnKey(c.nKey);
        EXPECT_EQ(screen.m_bumping, 1);
        EXPECT_EQ(screen.m_stepX, c.dx * 6000);
        EXPECT_EQ(screen.m_stepY, c.dy * 6000);
        TickUntilStill(30, c.pWhat);
        EXPECT_EQ(screen.m_playerX, 10 + nOffset);
        EXPECT_EQ(screen.m_playerY, 10 + nOffset);
        EXPECT_EQ(screen.m_gameMinutes, nMinutes);
        const CMapCell* pTarget = screen.GetCell(10 + nOffset + c.dx, 10 + nOffset + c.dy);
        EXPECT_NE(pTarget->m_nMonster1, 0) << "the creature stays in its cell";
        EXPECT_EQ(pTarget->m_nMonster2 != 0, c.nKinds[1] != 0);
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

// A person at the edge of its cell, walking into the cell the party starts to step into, stops there: the
// party holds the cell from the start of its step.
TEST_F(PartyCell, APersonDoesNotWalkIntoTheCellThePartyStepsInto)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMonsterInstance* pPerson = AddCreature(pMap, 6, 4, kMonsterKindCityNpc);
    Enter(pMap, 5, 5, 270);
    auto* pWalk = new CPersonWalk;
    pWalk->m_monster = pPerson;
    pWalk->m_map = pMap;
    pWalk->m_startX = pWalk->m_x = pWalk->m_targetX = 6;
    pWalk->m_startY = pWalk->m_y = 4;
    pWalk->m_targetY = 5;
    pWalk->m_state = kPersonWalk;
    pWalk->m_facingGoal = 2;
    pWalk->m_stepY = 2048;
    pWalk->m_timer = 0x8000;
    screen.m_personWalks.Add(pWalk);
    CCreatureState* pState = screen.GetCreatureState(pPerson);
    ASSERT_NE(pState, nullptr);
    pState->m_nY = 0xFF00;

    screen.OnKey(kKeyForward);
    ASSERT_EQ(screen.m_moving, 1);
    ASSERT_EQ(screen.m_bumping, 0);
    TickUntilStill(30, "the party steps east");
    EXPECT_EQ(screen.m_playerX, 6);
    EXPECT_EQ(screen.m_playerY, 5);
    EXPECT_EQ(pPerson->m_nY, 4) << "the person stays north of the party";
    EXPECT_EQ(DebugHaltCount(), 0);
}

// A hit shown as the party starts a step puts the creatures' turn phase off until the step is under way;
// a creature that then lines up with the party does not walk into the cell the party steps into.
TEST_F(PartyCell, ACreatureDoesNotLineUpIntoTheCellThePartyStepsInto)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    AddCreature(pMap, 10, 18, kBeast);
    Enter(pMap, 10, 20, 0);
    screen.RecordPlayerHit(2, 0);

    screen.OnKey(kKeyForward);
    ASSERT_EQ(screen.m_moving, 1);
    ASSERT_EQ(screen.m_turnsPending, 1);
    // The driver called every 10 ms: the turn phase starts before the party reaches its new cell.
    TickUntilStill(10, "the party steps north");
    EXPECT_EQ(screen.m_playerY, 19);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
