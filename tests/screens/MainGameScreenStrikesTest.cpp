#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using window_testing::WindowFixture;

namespace
{

constexpr int kNorth = 0;
constexpr int kEast = 1;
constexpr int kSouth = 2;
constexpr uint32_t kNightMinutes = 23 * 60;

// A play screen that counts the operations that end a lunge.
class LungeScreen : public CMainGameScreen
{
public:
    void StartCreatureTurns(int, int, int) override { ++nTurnStarts; }
    void RefreshPlayerStatus(int, int) override { ++nStatusRefreshes; }
    int nTurnStarts = 0;
    int nStatusRefreshes = 0;
};

// A dungeon map in the window with the party at (10, 20) and a hostile monster type.
class MainGameScreenStrikes : public ::testing::Test
{
protected:
    MainGameScreenStrikes()
    {
        map = f.AddMap("test_hall", false);
        f.Enter(map);
        screen.m_playerX = 10;
        screen.m_playerY = 20;
    }

    // A creature of a type that hits for nDamage, in the next free slot of the window cell.
    CMonsterInstance* AddCreature(int x, int y, int nDamage, uint8_t nKind = 1)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->m_nStats[kStatMinDamage] = static_cast<uint16_t>(nDamage);
        pType->m_nStats[kStatMaxDamage] = static_cast<uint16_t>(nDamage);
        pType->m_nStats[kStatHitPoints] = 100;
        pType->m_nKind = nKind;
        CMonsterInstance* pMonster = map->CreateMonster(pType, x, y);
        CMapCell* pCell = screen.GetCell(x, y);
        (pCell->m_nMonster1 ? pCell->m_nMonster2 : pCell->m_nMonster1) = pMonster->m_nId;
        return pMonster;
    }

    // Runs the missile as the tick does, without waiting 50 ms between steps; the steps until it is done.
    int FlyToTheEnd(CGameAction* pAction, int nMaxSteps = 40)
    {
        for (int n = 1; n <= nMaxSteps; ++n)
        {
            pAction->m_secondTick = GetTicks() - 1000;
            if (screen.RunMissile(pAction))
                return n;
        }
        return -1;
    }

    std::vector<std::unique_ptr<CMonsterType>> types;
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
};

TEST_F(MainGameScreenStrikes, MissilePenaltyByNightAndRainOnSurfaceMaps)
{
    struct Case
    {
        bool bSurface;
        uint32_t nMinutes;
        int nRain;
        int want;
    };
    for (const Case& c : {Case{false, kNightMinutes, 400, 0}, Case{true, 840, 0, 0}, Case{true, 840, 400, 20},
                          Case{true, kNightMinutes, 400, 70}, Case{true, kNightMinutes, 19, 50}})
    {
        screen.m_pViewMap = c.bSurface ? f.AddSurface(1, 1) : map;
        screen.m_gameMinutes = c.nMinutes;
        screen.SetWeatherRain(c.nRain);
        EXPECT_EQ(screen.GetMissilePenalty(), c.want) << c.bSurface << " " << c.nMinutes << " " << c.nRain;
    }
}

TEST_F(MainGameScreenStrikes, CreatureMissileStartsBesideASharedCellOrInTheMiddle)
{
    CMonsterInstance* pFirst = AddCreature(10, 10, 5);
    screen.LaunchCreatureMissile(10, 10, kSouth, map, pFirst, nullptr, nullptr);
    CMonsterInstance* pSecond = AddCreature(10, 10, 5);
    pSecond->m_pType->m_nWide = 1;
    screen.LaunchCreatureMissile(10, 10, kSouth, map, pFirst, nullptr, nullptr);
    screen.LaunchCreatureMissile(10, 10, kSouth, map, pSecond, nullptr, nullptr);
    ASSERT_EQ(screen.m_actions.GetCount(), 3);
    struct Want
    {
        uint16_t x, y;
    };
    // South-bound: the right-hand side is west (direction 3).
    const Want wants[] = {{0x8000, 0x8000}, {0x8000 - 10000, 0x8000}, {0x8000 + 16000, 0x8000}};
    for (int i = 0; i < 3; ++i)
    {
        const CGameAction* pAction = screen.m_actions.GetAt(i);
        EXPECT_EQ(pAction->m_type, kActionMissile);
        EXPECT_EQ(pAction->m_byPlayer, 0);
        EXPECT_EQ(pAction->m_subX, wants[i].x) << i;
        EXPECT_EQ(pAction->m_subY, wants[i].y) << i;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenStrikes, CreatureMissileHurtsThePartyFromTheSideItCameFrom)
{
    CMonsterInstance* pShooter = AddCreature(10, 16, 30);
    CPlayer* pPlayer = f.game.GetPlayer();
    pPlayer->m_nHp = 200;
    screen.LaunchCreatureMissile(10, 16, kSouth, map, pShooter, nullptr, nullptr);
    CGameAction* pAction = screen.m_actions.GetAt(0);

    // Four cells to cross, the middle of the party's cell, then the hit.
    for (int n = 0; n < 8; ++n)
    {
        pAction->m_secondTick = GetTicks() - 1000;
        ASSERT_EQ(screen.RunMissile(pAction), 0) << n;
    }
    EXPECT_EQ(pAction->m_cellY, 20);
    EXPECT_EQ(pAction->m_hit, 1);
    EXPECT_EQ(screen.GetViewCell(10, 20)->m_nFreeHeight, 0) << "not drawn in the party's cell";
    EXPECT_EQ(screen.GetViewCell(10, 19)->m_nFreeHeight, 0) << "cleared behind it";
    pAction->m_secondTick = GetTicks() - 1000;
    EXPECT_EQ(screen.RunMissile(pAction), 1);
    EXPECT_LT(pPlayer->m_nHp, 200);
}

TEST_F(MainGameScreenStrikes, MissileStepsWaitFiftyMilliseconds)
{
    CMonsterInstance* pShooter = AddCreature(10, 16, 30);
    screen.LaunchCreatureMissile(10, 16, kSouth, map, pShooter, nullptr, nullptr);
    CGameAction* pAction = screen.m_actions.GetAt(0);
    pAction->m_secondTick = GetTicks() - 1000;
    screen.RunMissile(pAction);
    EXPECT_EQ(pAction->m_cellY, 17);
    screen.RunMissile(pAction);
    EXPECT_EQ(pAction->m_subY, 0) << "the second step came too soon";
}

TEST_F(MainGameScreenStrikes, MissileFliesAtMostSevenCells)
{
    CMonsterInstance* pShooter = AddCreature(2, 2, 5);
    screen.LaunchCreatureMissile(2, 2, kEast, map, pShooter, nullptr, nullptr);
    CGameAction* pAction = screen.m_actions.GetAt(0);
    EXPECT_EQ(FlyToTheEnd(pAction), 15);
    EXPECT_EQ(pAction->m_cellX, 10);
}

TEST_F(MainGameScreenStrikes, MissileEndingInACreaturesCellHurtsItButNeverPeople)
{
    CMonsterInstance* pShooter = AddCreature(2, 2, 25);
    CMonsterInstance* pTarget = AddCreature(5, 2, 5);
    pTarget->m_nFlags |= kMonsterAggressive;
    screen.LaunchCreatureMissile(2, 2, kEast, map, pShooter, nullptr, nullptr);
    EXPECT_EQ(FlyToTheEnd(screen.m_actions.GetAt(0)), 7);
    EXPECT_EQ(pTarget->m_nHp, 75);

    CMonsterInstance* pPerson = AddCreature(2, 8, 5, kMonsterKindCityNpc);
    screen.MissileHitsCreature(map, screen.GetCell(2, 8), pShooter, 2, 8);
    EXPECT_EQ(pPerson->m_nHp, 100);
    screen.MissileHitsCreature(map, screen.GetCell(3, 8), pShooter, 3, 8);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenStrikes, RaisedShieldWaitsRisesHoldsAndLowers)
{
    screen.m_view.m_nViewWidth = 380;
    screen.m_view.m_nViewHeight = 320;
    screen.m_view.m_nLeftWidth = 20;
    screen.m_view.m_nLeftHeight = 40;
    screen.RaiseShield(3, kEast);
    ASSERT_EQ(screen.m_actions.GetCount(), 1);
    CGameAction* pShield = screen.m_actions.GetAt(0);
    EXPECT_EQ(screen.FindAction(kEast), pShield);
    EXPECT_EQ(screen.FindAction(-1), pShield);
    EXPECT_EQ(screen.FindAction(kNorth), nullptr);

    std::vector<int> widths;
    int nRuns = 0;
    int bDone = 0;
    while (!bDone && nRuns < 100)
    {
        bDone = screen.RunShield(pShield);
        ++nRuns;
        widths.push_back(screen.m_view.m_nLeftWidth);
    }
    EXPECT_EQ(nRuns, 12 + 26);
    EXPECT_EQ(widths[12 + 5], 20) << "frames 0..5 pause";
    EXPECT_EQ(widths[12 + 6], 40);
    EXPECT_EQ(widths[12 + 9], 100);
    EXPECT_EQ(widths[12 + 18], 100) << "held";
    EXPECT_EQ(widths[12 + 19], 90);
    EXPECT_EQ(screen.m_view.m_nLeftWidth, 30);
    EXPECT_EQ(screen.m_view.m_nLeftHeight, 100 - 7 * 7);
    EXPECT_EQ(screen.m_view.m_nLeftShownWidth, 30);
}

TEST_F(MainGameScreenStrikes, ParalysedLungeShiftsTheCameraAndThenStartsTheTurns)
{
    LungeScreen lunge;
    lunge.Attach(&f.game);
    CGameAction action;
    action.m_type = kActionLunge;
    action.m_dir = kEast;
    std::vector<int32_t> offsets;
    int bDone = 0;
    while (!bDone && offsets.size() < 10)
    {
        action.m_mainTick = 0;
        bDone = lunge.RunParalysedLunge(&action);
        offsets.push_back(lunge.m_cameraOffsetX);
        EXPECT_EQ(lunge.m_cameraOffsetY, 0);
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 2000, 4000, 4000, 2000, 0}));
    EXPECT_EQ(lunge.nTurnStarts, 1);
    EXPECT_EQ(lunge.nStatusRefreshes, 1);

    action.m_mainFrame = 1;
    action.m_mainTick = GetTicks();
    EXPECT_EQ(lunge.RunParalysedLunge(&action), 0);
    EXPECT_EQ(action.m_mainFrame, 1) << "a step within 50 ms waits";
}

TEST_F(MainGameScreenStrikes, HitTokensLastOneRunAndDoNotBlock)
{
    screen.m_combatTimer = 0;
    CPlayer* pPlayer = f.game.GetPlayer();
    pPlayer->m_nHp = 50;
    pPlayer->TakeDamage(5, kSouth);
    screen.RecordPoisonDamage(2);
    screen.RecordSicknessDamage(1);
    ASSERT_EQ(screen.m_actions.GetCount(), 3);
    EXPECT_EQ(screen.m_actions.GetAt(0)->m_dir, kSouth);
    EXPECT_EQ(screen.m_actions.GetAt(1)->m_dir, -1);
    EXPECT_EQ(screen.m_combatTimer, 4);
    EXPECT_EQ(screen.HasBlockingAction(), 0);
    screen.RaiseShield(0, kSouth);
    EXPECT_EQ(screen.HasBlockingAction(), 1);

    EXPECT_EQ(screen.RunActions(), 4);
    ASSERT_EQ(screen.m_actions.GetCount(), 1);
    EXPECT_EQ(screen.m_actions.GetAt(0)->m_type, kActionShield);
}

} // namespace

namespace
{

TEST_F(MainGameScreenStrikes, PartyMissileDriftsBackAndHitsTheStepAfterTheBlockingCellsMiddle)
{
    screen.GetCell(13, 20)->m_pBlock = f.Type(kKindTable, "test_table");
    for (const bool bCrossbow : {false, true})
    {
        CGameAction action;
        action.m_type = kActionMissile;
        action.m_cellX = 10;
        action.m_cellY = 20;
        action.m_subX = 0x8000;
        action.m_subY = 0x8000;
        action.m_dir = kEast;
        action.m_isBow = bCrossbow ? 0 : 1;
        action.m_isCrossbow = bCrossbow ? 1 : 0;
        for (int n = 0; n < 6; ++n)
        {
            action.m_secondTick = GetTicks() - 1000;
            ASSERT_EQ(screen.RunMissile(&action), 0) << n;
        }
        EXPECT_EQ(action.m_cellX, 13);
        EXPECT_EQ(action.m_hit, 1);
        EXPECT_EQ(action.m_subY, bCrossbow ? 0x8000 : 0x8000 - 3000) << "drifts north, back toward the party";
        EXPECT_EQ(screen.GetViewCell(13, 20)->m_nFreeHeight, 4000);
        action.m_secondTick = GetTicks() - 1000;
        EXPECT_EQ(screen.RunMissile(&action), 1);
        EXPECT_EQ(screen.GetViewCell(13, 20)->m_nFreeHeight, 0);
    }
}

} // namespace
