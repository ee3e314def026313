/*
 * Drives the play screen's combat actions and checks the results: creature and party missiles, a
 * raised shield, a lunge, hit tokens and strikes on a cell. An action is queued by the screen or
 * built by hand, then run step by step with its tick set back so that the next step is due. The
 * flight counts rest on one rhythm: a missile starts in the middle of its cell, odd steps carry it
 * into the next cell and even steps to that cell's middle. The party's fixture also records
 * dispatches, sounds and turn starts, so order can be checked as well as damage.
 */
#include "CombatFixture.h"
#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/ScriptTable.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/ScriptFixtures.h"
#include "tests/support/StillClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using window_testing::WindowFixture;

namespace
{

// The directions run clockwise, so (d + 1) % 4 is the right-hand side and (d + 2) % 4 the opposite
// one. A blow struck toward the north therefore lands on the south side of its cell.
constexpr int kNorth = 0;
constexpr int kEast = 1;
constexpr int kSouth = 2;
constexpr int kWest = 3;
// Minute 1380 of the day, which is past 22:00 (minute 1320), when the screen's clock turns to
// night.
constexpr uint32_t kNightMinutes = 23 * 60;

// A play screen that counts the operations that end a lunge.
class LungeScreen : public CMainGameScreen
{
public:
    // Both overrides replace the screen's own work, so the end of a lunge only raises these counts
    // and no creature takes a turn.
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
        // The position is set after Enter because entering a map can itself move the party, as it
        // does on surface maps.
        screen.m_playerX = 10;
        screen.m_playerY = 20;
    }

    // A creature of a type that hits for nDamage, in the next free slot of the window cell.
    CMonsterInstance* AddCreature(int x, int y, int nDamage, uint8_t nKind = 1)
    {
        // Each creature gets a type of its own, so a test can change one type, as with m_nWide,
        // without touching another creature. The vector holds pointers, so a type keeps its
        // address when the vector grows.
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        // With the minimum equal to the maximum the damage roll has one outcome, and tests can
        // expect exact hit points: 100 less a hit of 25 leaves 75.
        pType->m_nStats[kStatMinDamage] = static_cast<uint16_t>(nDamage);
        pType->m_nStats[kStatMaxDamage] = static_cast<uint16_t>(nDamage);
        pType->m_nStats[kStatHitPoints] = 100;
        pType->m_nKind = nKind;
        CMonsterInstance* pMonster = map->CreateMonster(pType, x, y);
        // The window holds its own cells, so the id is entered here for the screen to find the
        // creature. A third creature on the same cell would overwrite the second one's id.
        CMapCell* pCell = screen.GetCell(x, y);
        (pCell->m_nMonster1 ? pCell->m_nMonster2 : pCell->m_nMonster1) = pMonster->m_nId;
        return pMonster;
    }

    // Runs the missile as the tick does, without waiting 50 ms between steps; the steps until it is done.
    int FlyToTheEnd(CGameAction* pAction, int nMaxSteps = 40)
    {
        for (int n = 1; n <= nMaxSteps; ++n)
        {
            // A last step that lies 1000 ms back is well over the 50 ms wait, so each call moves
            // the missile. RunMissile is called directly, which leaves the action in the list, and
            // the caller may still read it afterwards.
            pAction->m_secondTick = GetTicks() - 1000;
            if (screen.RunMissile(pAction))
                return n;
        }
        // -1 cannot be mistaken for a number of steps, so a missile that never ends fails the
        // comparison instead of hanging the test.
        return -1;
    }

    // Declared before f and so destroyed after it: the creatures in the fixture's map point at
    // these types until the map is gone.
    std::vector<std::unique_ptr<CMonsterType>> types;
    WindowFixture f;
    // Bound to the screen that f owns, so it has to be declared after f.
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
    // The actions' ticks are set against a clock that stands still.
    testing_support::StillClock stillClock;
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
    // Underground neither night nor rain counts. On the surface 400 of rain costs 20 and 19 costs
    // nothing, which fits one point for each full 20. Night costs 50 and the two add up: 50 + 20 =
    // 70.
    for (const Case& c : {Case{false, kNightMinutes, 400, 0}, Case{true, 840, 0, 0}, Case{true, 840, 400, 20},
                          Case{true, kNightMinutes, 400, 70}, Case{true, kNightMinutes, 19, 50}})
    {
        // The map is switched without entering it, since the penalty takes surface or dungeon from
        // m_pViewMap.
        screen.m_pViewMap = c.bSurface ? f.AddSurface(1, 1) : map;
        screen.m_gameMinutes = c.nMinutes;
        screen.SetWeatherRain(c.nRain);
        EXPECT_EQ(screen.GetMissilePenalty(), c.want) << c.bSurface << " " << c.nMinutes << " " << c.nRain;
    }
}

TEST_F(MainGameScreenStrikes, CreatureMissileStartsBesideASharedCellOrInTheMiddle)
{
    CMonsterInstance* pFirst = AddCreature(10, 10, 5);
    // Launched while the shooter still has the cell to itself, so this missile starts in the
    // middle. The same creature shoots again once the cell is shared, and then starts to one side.
    screen.LaunchCreatureMissile(10, 10, kSouth, map, pFirst, nullptr, nullptr);
    CMonsterInstance* pSecond = AddCreature(10, 10, 5);
    // A wide type starts its missile further out, 16000 from the middle instead of 10000. The
    // first creature has its own type and keeps the smaller offset.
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
        // 0x8000 is the middle of a cell. Flying south, the first creature's missile starts 10000
        // to the west, on its right, and the second's 16000 to the east, on its left.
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
    // Steps 1, 3, 5 and 7 enter rows 17, 18, 19 and 20, and step 8 reaches the middle of row 20.
    // By then m_hit is set, but the action does not end before the ninth step.
    EXPECT_EQ(pAction->m_cellY, 20);
    EXPECT_EQ(pAction->m_hit, 1);
    // A free height of 0 means that no missile is drawn in the cell. The party's own cell stays at
    // 0 even while the missile is in it, and a cell that the missile has left must go back to 0.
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
    // One step from the middle of row 16 leads to the near edge of row 17, where m_subY is 0.
    EXPECT_EQ(pAction->m_cellY, 17);
    // The clock stands still and the tick is not set back this time, so no time has passed since
    // the first step and the missile must stay on the edge.
    screen.RunMissile(pAction);
    EXPECT_EQ(pAction->m_subY, 0) << "the second step came too soon";
}

TEST_F(MainGameScreenStrikes, MissileFliesAtMostSevenCells)
{
    CMonsterInstance* pShooter = AddCreature(2, 2, 5);
    screen.LaunchCreatureMissile(2, 2, kEast, map, pShooter, nullptr, nullptr);
    CGameAction* pAction = screen.m_actions.GetAt(0);
    // Each cell takes two steps, so columns 3 to 9 use up 14. Step 15 enters column 10, the eighth
    // cell, and ends the flight there.
    EXPECT_EQ(FlyToTheEnd(pAction), 15);
    EXPECT_EQ(pAction->m_cellX, 10);
}

TEST_F(MainGameScreenStrikes, MissileEndingInACreaturesCellHurtsItButNeverPeople)
{
    CMonsterInstance* pShooter = AddCreature(2, 2, 25);
    CMonsterInstance* pTarget = AddCreature(5, 2, 5);
    pTarget->m_nFlags |= kMonsterAggressive;
    screen.LaunchCreatureMissile(2, 2, kEast, map, pShooter, nullptr, nullptr);
    // Steps 1 to 6 lead to the middle of column 5 and step 7 strikes. The shooter's fixed damage
    // of 25 leaves 75 of 100.
    EXPECT_EQ(FlyToTheEnd(screen.m_actions.GetAt(0)), 7);
    EXPECT_EQ(pTarget->m_nHp, 75);

    CMonsterInstance* pPerson = AddCreature(2, 8, 5, kMonsterKindCityNpc);
    // The hit is called directly, without a flight. The person stays at full hit points because of
    // its kind, and the call on the empty cell (3, 8) further down must return without a debug
    // halt.
    screen.MissileHitsCreature(map, screen.GetCell(2, 8), pShooter, 2, 8);
    EXPECT_EQ(pPerson->m_nHp, 100);
    screen.MissileHitsCreature(map, screen.GetCell(3, 8), pShooter, 3, 8);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenStrikes, RaisedShieldWaitsRisesHoldsAndLowers)
{
    // The resting size is 20 by 40. The shield has to come back to exactly these values, whatever
    // the rounding on the way down.
    screen.m_view.m_nViewWidth = 380;
    screen.m_view.m_nViewHeight = 320;
    screen.m_view.m_nLeftWidth = 20;
    screen.m_view.m_nLeftHeight = 40;
    screen.RaiseShield(3, kEast);
    ASSERT_EQ(screen.m_actions.GetCount(), 1);
    CGameAction* pShield = screen.m_actions.GetAt(0);
    // FindAction looks for the direction an action carries; -1 matches whatever the direction is.
    EXPECT_EQ(screen.FindAction(kEast), pShield);
    EXPECT_EQ(screen.FindAction(-1), pShield);
    EXPECT_EQ(screen.FindAction(kNorth), nullptr);

    std::vector<int> widths;
    int nRuns = 0;
    int bDone = 0;
    // The limit of 100 runs keeps a shield that never finishes from looping forever.
    while (!bDone && nRuns < 100)
    {
        bDone = screen.RunShield(pShield);
        ++nRuns;
        widths.push_back(screen.m_view.m_nLeftWidth);
    }
    // Twelve runs of waiting come before the 26 frames, so frame n is found at widths[12 + n].
    EXPECT_EQ(nRuns, 12 + 26);
    EXPECT_EQ(widths[12 + 5], 20) << "frames 0..5 pause";
    // The shield rises by 20 a frame: 40 at frame 6 and 100 at frame 9, which is 80 above its
    // rest. It then holds that width up to frame 18.
    EXPECT_EQ(widths[12 + 6], 40);
    EXPECT_EQ(widths[12 + 9], 100);
    EXPECT_EQ(widths[12 + 18], 100) << "held";
    // 80 / 7 is 11 in whole numbers, so the first frame down shows 89. Seven such steps take off
    // only 77 and would stop at 23, which is why the resting width is checked separately after the
    // last frame.
    EXPECT_EQ(widths[12 + 19], 100 - 80 / 7) << "it comes down by its rise spread over seven frames";
    EXPECT_EQ(screen.m_view.m_nLeftWidth, 20) << "back where it rests";
    EXPECT_EQ(screen.m_view.m_nLeftHeight, 40);
    EXPECT_EQ(screen.m_view.m_nLeftShownWidth, 20);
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
        // Clearing the tick makes the next step due. The action is not in any list, so the test
        // alone drives it.
        action.m_mainTick = 0;
        bDone = lunge.RunParalysedLunge(&action);
        offsets.push_back(lunge.m_cameraOffsetX);
        EXPECT_EQ(lunge.m_cameraOffsetY, 0);
    }
    // The camera goes out to 4000 and back in six runs, and the sixth reports the end. The turns
    // and the status refresh must each come once for the whole lunge, not once for each frame.
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 2000, 4000, 4000, 2000, 0}));
    EXPECT_EQ(lunge.nTurnStarts, 1);
    EXPECT_EQ(lunge.nStatusRefreshes, 1);

    // Here the last step was taken at this very moment, so the run must leave the frame as it is
    // and report that the lunge is not done.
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
    // Damage with a known source keeps its side. Poison and sickness come from no side, so their
    // tokens carry -1.
    EXPECT_EQ(screen.m_actions.GetAt(0)->m_dir, kSouth);
    EXPECT_EQ(screen.m_actions.GetAt(1)->m_dir, -1);
    EXPECT_EQ(screen.m_combatTimer, 4);
    // Three tokens are pending and still nothing blocks; the shield raised below does.
    EXPECT_EQ(screen.HasBlockingAction(), 0);
    screen.RaiseShield(0, kSouth);
    EXPECT_EQ(screen.HasBlockingAction(), 1);

    // The result counts the three tokens and the shield. The tokens are gone after this single
    // run, while the shield has frames left and stays in the list.
    EXPECT_EQ(screen.RunActions(), 4);
    ASSERT_EQ(screen.m_actions.GetCount(), 1);
    EXPECT_EQ(screen.m_actions.GetAt(0)->m_type, kActionShield);
}

} // namespace

namespace
{

TEST_F(MainGameScreenStrikes, PartyMissileDriftsBackAndHitsTheStepAfterTheBlockingCellsMiddle)
{
    // The table blocks the cell three columns east of the start, so both missiles stop there: six
    // steps to its middle, then the hit on the seventh.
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
        // The two flags decide the drift. A bow's arrow starts well to the party's right, which is
        // south when flying east, and drifts north; a crossbow bolt starts in the middle and keeps
        // its line.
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
        // The missile is still drawn in the blocking cell at this point. The last step must clear
        // the height again, because the second pass of the loop uses the same cell.
        EXPECT_EQ(screen.GetViewCell(13, 20)->m_nFreeHeight, 4000);
        action.m_secondTick = GetTicks() - 1000;
        EXPECT_EQ(screen.RunMissile(&action), 1);
        EXPECT_EQ(screen.GetViewCell(13, 20)->m_nFreeHeight, 0);
    }
}

} // namespace

namespace
{

using combat_testing::CombatFixture;
using combat_testing::RecordingType;

// Events are single bits, so that an object type can list in m_nEventMask the ones it reacts to.
constexpr int kHitEvent = 8;
constexpr int kDeathEvent = 64;
constexpr int kUseEvent = 32;
constexpr uint8_t kDoorKind = 20;
constexpr uint8_t kDeadObject = 0x02;

// The party's strikes and missiles; the party stands at (10, 20) facing north.
class MainGameScreenPartyStrikes : public CombatFixture
{
protected:
    // A weapon type of the kind whose ammunition pictures come from the set "test_fps".
    CItemType* AddWeaponType(const char* pId, uint8_t nKind)
    {
        // The picture set and the base type are shared by the weapons of a test and are added with
        // the first one. The lookup keeps a second call from adding them again.
        if (!f.game.m_ItemTypeTable.FindFpsItem("test_fps"))
        {
            CFpsItem* pSet = new CFpsItem;
            pSet->GetId().SetName("test_fps");
            f.game.m_ItemTypeTable.AddFpsItem(pSet);
            CBaseItemType* pBase = new CBaseItemType;
            pBase->GetId().SetName("test_base");
            pBase->SetFpsItem("test_fps");
            f.game.m_ItemTypeTable.AddBaseItemType(pBase);
        }
        CItemType* pType = new CItemType;
        pType->SetOwner(&f.game);
        pType->GetId().SetName(pId);
        pType->m_nCategory = kItemCategoryWeapon;
        pType->m_nSubtype = nKind;
        pType->SetBaseType("test_base");
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // A stack of the count in the backpack, worn in the slot.
    CItem* Wear(CItemType* pType, int nSlot, uint16_t nCount)
    {
        CItem* pStack = pType->CreateItem(-1);
        pStack->m_nCondition = nCount;
        // The stack is both in the backpack and in the equipment slot. Wearing another one
        // replaces the slot's pointer, while the earlier stack stays in the backpack.
        player->m_backpack.AddItem(pStack);
        player->m_pEquipment[nSlot] = pStack;
        return pStack;
    }

    // Runs the pending actions as the tick does, without waiting 50 ms between steps, until none is left;
    // the runs.
    int RunAllActions(int nMaxRuns = 40)
    {
        for (int n = 1; n <= nMaxRuns; ++n)
        {
            // The ticks are set back before each run, as RunActions may drop actions from the list
            // or add new ones. Pointers to an action must not be kept across a run.
            for (int i = 0; i < screen.m_actions.GetCount(); ++i)
                screen.m_actions.GetAt(i)->m_secondTick = GetTicks() - 1000;
            screen.RunActions();
            if (screen.m_actions.GetCount() == 0)
                return n;
        }
        return -1;
    }
};

TEST_F(MainGameScreenPartyStrikes, AStrikeOnAnEmptyCellOffersTheHitToTheObjectFirst)
{
    // The door listens for another event than the hit, so the screen's question goes unanswered
    // and the strike counts as a miss.
    RecordingType* pDoor = AddType(kDoorKind, kUseEvent);
    screen.GetCell(10, 19)->m_pBlock = pDoor;
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    ASSERT_EQ(screen.dispatches.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(screen.dispatches[i].nEvent, kHitEvent);
        EXPECT_EQ(screen.dispatches[i].nFlags, 3);
        EXPECT_EQ(screen.dispatches[i].nSide, kSouth);
        // The first dispatch is a query that asks whether the object reacts, and the second is the
        // hit itself. Both name the south side, where the party stands.
        EXPECT_EQ(screen.dispatches[i].bQuery, i == 0 ? 1 : 0) << i;
    }
    ASSERT_EQ(screen.sounds.size(), 1u);
    EXPECT_EQ(screen.sounds[0].id, "bsnd_hitmiss") << "the door does not react";
    EXPECT_EQ(screen.sounds[0].nVolume, 9);

    // A door that reacts sounds the strike of the weapon's pictures and gets the hit once.
    CFpsItem sword;
    sword.SetActionSound("bsnd_swordhit");
    screen.m_attackTemplate.m_mainSet = &sword;
    pDoor->m_nEventMask = kHitEvent;
    screen.sounds.clear();
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    ASSERT_EQ(screen.sounds.size(), 1u);
    EXPECT_EQ(screen.sounds[0].id, "bsnd_swordhit");
    EXPECT_EQ(screen.sounds[0].nVolume, 10);
    EXPECT_EQ(pDoor->calls.size(), 1u);
}

TEST_F(MainGameScreenPartyStrikes, TheSecondCreatureIsStruckOnlyWhenTheCellHoldsTwo)
{
    // With one creature in the cell the choice of the second cannot hold. The strike falls back to
    // the first and resets m_useRight, so later code does not look for a creature that is not
    // there.
    CMonsterInstance* pFirst = AddCreature(10, 19);
    screen.m_useRight = 1;
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    EXPECT_EQ(screen.m_useRight, 0);
    ASSERT_FALSE(screen.dispatches.empty());
    EXPECT_EQ(screen.dispatches[0].nFlags, 4);
    EXPECT_LT(pFirst->m_nHp, 100);

    const int nFirstHp = pFirst->m_nHp;
    CMonsterInstance* pSecond = AddCreature(10, 19);
    screen.m_useRight = 1;
    screen.dispatches.clear();
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    EXPECT_EQ(screen.m_useRight, 1);
    ASSERT_FALSE(screen.dispatches.empty());
    // The flags tell the scripts who was struck: 4 for the first creature, and 12, which is 4 with
    // 8 added, for the second.
    EXPECT_EQ(screen.dispatches[0].nFlags, 12);
    EXPECT_LT(pSecond->m_nHp, 100);
    EXPECT_EQ(pFirst->m_nHp, nFirstHp);
}

TEST_F(MainGameScreenPartyStrikes, AKillingStrikeLeavesOneHitPointAndSendsTheDeathEvent)
{
    CMonsterInstance* pCreature = AddCreature(10, 19, 5);
    CMapObject* pLinked = AddObject(10, 19);
    pCreature->m_nLinkedObject = pLinked->m_nId;
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    // A killed creature is left with 1 hit point instead of 0. The death is carried by the event
    // and by the dead flag on its linked object, so hit points alone do not tell that it died.
    EXPECT_EQ(pCreature->m_nHp, 1);
    ASSERT_EQ(screen.dispatches.size(), 2u);
    EXPECT_EQ(screen.dispatches[0].nEvent, kHitEvent);
    EXPECT_EQ(screen.dispatches[1].nEvent, kDeathEvent);
    EXPECT_EQ(screen.dispatches[1].nFlags, 4);
    EXPECT_NE(pLinked->m_nFlags & kDeadObject, 0);
    EXPECT_EQ(f.game.m_ScriptHost.GetChangeList().GetCount(), 1);
    // The killed creature has left its cell for good: it neither stands there nor dies again.
    EXPECT_EQ(screen.GetCell(10, 19)->m_nMonster1, 0);
    EXPECT_EQ(pCreature->m_nX, kObjectNoPosition);
}

TEST_F(MainGameScreenPartyStrikes, KilledCreaturesLeaveTheMapUnlessTheirObjectsScriptKeepsThemAlive)
{
    // A free creature has no object to mark dead: it leaves the map too.
    CMonsterInstance* pFree = AddCreature(10, 19, 5);
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    EXPECT_EQ(screen.GetCell(10, 19)->m_nMonster1, 0);
    EXPECT_EQ(pFree->m_nX, kObjectNoPosition);

    // When a script answered the death in place of the type and left the object alive, the creature stays.
    CMonsterInstance* pKept = AddCreature(10, 19, 5);
    CMapObject* pLinked = AddObject(10, 19);
    pKept->m_nLinkedObject = pLinked->m_nId;
    // Called without a strike, so the linked object's flag alone decides. While the object is
    // alive the creature keeps its cell; once the flag is set the same call takes it away.
    screen.RemoveKilledCreature(map, pKept->m_nId, 10, 19);
    EXPECT_EQ(screen.GetCell(10, 19)->m_nMonster1, pKept->m_nId);
    pLinked->m_nFlags |= kDeadObject;
    screen.RemoveKilledCreature(map, pKept->m_nId, 10, 19);
    EXPECT_EQ(screen.GetCell(10, 19)->m_nMonster1, 0);
}

TEST_F(MainGameScreenPartyStrikes, APenaltyTakesItsShareOffTheDamage)
{
    CMonsterInstance* pCreature = AddCreature(10, 19);
    // A penalty of 100 takes the whole damage. The strike still goes through, but it harms nobody
    // and sounds like a miss.
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 100);
    EXPECT_EQ(f.game.m_ScriptHost.GetDamage(), 0);
    EXPECT_EQ(pCreature->m_nHp, 100);
    ASSERT_EQ(screen.sounds.size(), 1u);
    EXPECT_EQ(screen.sounds[0].id, "bsnd_hitmiss");

    // Bare hands strike for 12..25 here; half of it stays.
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 50);
    // Half of 12 is 6, and half of 25 is 12 once the fraction is dropped. The creature must lose
    // exactly the damage that the script host reports.
    EXPECT_GE(f.game.m_ScriptHost.GetDamage(), 6);
    EXPECT_LE(f.game.m_ScriptHost.GetDamage(), 12);
    EXPECT_EQ(pCreature->m_nHp, 100 - f.game.m_ScriptHost.GetDamage());
}

TEST_F(MainGameScreenPartyStrikes, PartyMissilesStartBesideThePartyTowardItsRight)
{
    CItem* pQuiver = Wear(AddWeaponType("test_arrows", 11), kSlotAmmunition, 5);
    CItemType* pThrowing = AddWeaponType("test_knife", 8);
    CItemType* pBow = AddWeaponType("test_bow", 10);
    CItemType* pCrossbow = AddWeaponType("test_crossbow", 12);
    struct Case
    {
        CItemType* pWeapon;
        int nFacing;
        int nDir;
        uint16_t x, y;
    };
    // Facing north, the right is east, so a bow starts at 0x8000 + 20384 in x; facing west, the
    // right is north, which lowers y. A thrown weapon starts 32767 to the right, at the very edge
    // of the cell: 0xFFFF or 1. The crossbow starts in the middle.
    const Case cases[] = {
        {pBow, 0, kNorth, 0x8000 + 20384, 0x8000}, {pBow, 90, kWest, 0x8000, 0x8000 - 20384},
        {pThrowing, 270, kEast, 0x8000, 0xFFFF},   {pThrowing, 180, kSouth, 1, 0x8000},
        {pCrossbow, 90, kWest, 0x8000, 0x8000},
    };
    for (const Case& c : cases)
    {
        CItem* pWeapon = Wear(c.pWeapon, kSlotMainHand, 3);
        screen.m_facing = c.nFacing;
        // The list is emptied for each case, so that index 0 is the missile just launched.
        screen.m_actions.RemoveAll();
        screen.LaunchPlayerMissile();
        ASSERT_EQ(screen.m_actions.GetCount(), 1);
        const CGameAction* pAction = screen.m_actions.GetAt(0);
        const bool bThrown = c.pWeapon == pThrowing;
        EXPECT_EQ(pAction->m_type, kActionMissile);
        EXPECT_EQ(pAction->m_byPlayer, 1);
        EXPECT_EQ(pAction->m_cellX, 10);
        EXPECT_EQ(pAction->m_cellY, 20);
        EXPECT_EQ(pAction->m_dir, c.nDir);
        EXPECT_EQ(pAction->m_subX, c.x) << c.pWeapon->GetId().GetName() << " " << c.nFacing;
        EXPECT_EQ(pAction->m_subY, c.y) << c.pWeapon->GetId().GetName() << " " << c.nFacing;
        EXPECT_EQ(pAction->m_isThrown, bThrown ? 1 : 0);
        EXPECT_EQ(pAction->m_isBow, c.pWeapon == pBow ? 1 : 0);
        EXPECT_EQ(pAction->m_isCrossbow, c.pWeapon == pCrossbow ? 1 : 0);
        // The missile carries the stack it came from: the weapon itself when thrown, otherwise the
        // ammunition.
        EXPECT_EQ(pAction->m_secondItem, bThrown ? pWeapon : pQuiver);
        EXPECT_EQ(pAction->m_secondSet, f.game.m_ItemTypeTable.FindFpsItem("test_fps"));
        EXPECT_EQ(pWeapon->m_nCondition, bThrown ? 2 : 3) << "a thrown weapon uses itself up";
    }
    // Two shots with the bow and one with the crossbow each take an arrow at launch; the throws
    // take none.
    EXPECT_EQ(pQuiver->m_nCondition, 5 - 3);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// The party's last blow names its weapon to the hit scripts and the creature rules. A creature's missile
// that later hits another creature carries none of it, even when the weapon has gone meanwhile.
TEST_F(MainGameScreenPartyStrikes, ACreaturesMissileCarriesNoneOfThePartysLastWeapon)
{
    CItemType* pSword = AddWeaponType("test_sword", 0);
    Wear(pSword, kSlotMainHand, 60000);
    AddCreature(10, 19);
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    ASSERT_NE(f.game.m_ScriptHost.GetWeaponItem(), nullptr);
    // The sword goes while the script host still names it from the last blow. The hit that follows
    // must drop that reference before a script or rule can use it.
    f.game.ReleaseRecord(*pSword);
    ASSERT_EQ(player->GetMainHandStack(), nullptr);

    CMonsterInstance* pShooter = AddCreature(3, 3);
    CMonsterInstance* pTarget = AddCreature(5, 3);
    pTarget->m_nFlags |= kMonsterAggressive;
    pShooter->m_pType->m_nStats[kStatMinDamage] = 20;
    pShooter->m_pType->m_nStats[kStatMaxDamage] = 20;
    screen.MissileHitsCreature(map, screen.GetCell(5, 3), pShooter, 5, 3);
    EXPECT_EQ(pTarget->m_nHp, 80);
    EXPECT_EQ(f.game.m_ScriptHost.GetWeaponItem(), nullptr);
    EXPECT_EQ(f.game.m_ScriptHost.IsWeapon("test_sword"), 0);
}

// A creature's hit script may take the weapon from the party before it asks for the type's own behaviour.
TEST_F(MainGameScreenPartyStrikes, AHitScriptThatTakesThePartysWeaponLeavesTheDefaultHitWithoutIt)
{
    const std::vector<uint8_t> code = testing_support::CompileScript(
        f.game.m_ScriptEngine, "player.removeitem(\"test_sword\", 1);\ndefault();\n");
    ASSERT_FALSE(code.empty());
    CScript* pScript = new CScript;
    pScript->GetId().SetName("test_disarm");
    pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
    f.game.m_scripts.Add(pScript);

    Wear(AddWeaponType("test_sword", 0), kSlotMainHand, 60000);
    CMonsterInstance* pCreature = AddCreature(10, 19);
    // The object stands on no cell. The creature reaches its script through the id in
    // m_nLinkedObject.
    CMapObject* pLinked = map->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
    pLinked->SetScript("test_disarm");
    pCreature->m_nLinkedObject = pLinked->m_nId;
    screen.StrikeCell(map, screen.GetCell(10, 19), 10, 19, kSouth, 0);
    EXPECT_EQ(player->GetMainHandStack(), nullptr) << "the script took the sword";
    EXPECT_EQ(pCreature->m_nHp, 100 - f.game.m_ScriptHost.GetDamage()) << "the default hit ran";
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(MainGameScreenPartyStrikes, NoMissileLeavesWithoutAWeaponOrWithAnEmptyQuiver)
{
    // Each refused launch returns null, queues nothing and raises a debug halt. The two expected
    // halts are one for the empty hand and one for the missing ammunition.
    EXPECT_EQ(screen.LaunchPlayerMissile(), nullptr);
    Wear(AddWeaponType("test_bow", 10), kSlotMainHand, 3);
    EXPECT_EQ(screen.LaunchPlayerMissile(), nullptr);
    EXPECT_EQ(screen.m_actions.GetCount(), 0);
    testing_support::ExpectDebugHalts(2);
}

TEST_F(MainGameScreenPartyStrikes, AnArrowFliesSevenCellsOrStrikesTheFirstCreatureInItsWay)
{
    Wear(AddWeaponType("test_bow", 10), kSlotMainHand, 3);
    CItem* pQuiver = Wear(AddWeaponType("test_arrows", 11), kSlotAmmunition, 2);
    screen.m_facing = 270;
    // Column 18 is the eighth cell from the party. The arrow ends on entering it and so never
    // strikes this creature.
    CMonsterInstance* pFarAway = AddCreature(18, 20);
    screen.LaunchPlayerMissile();
    EXPECT_EQ(RunAllActions(), 15) << "out of the party's cell, through seven cells, into the eighth";
    EXPECT_TRUE(screen.dispatches.empty());
    EXPECT_EQ(pFarAway->m_nHp, 100);

    // The creature's cell stops the arrow at its middle; the next step strikes its west side.
    CMonsterInstance* pCreature = AddCreature(13, 20);
    screen.LaunchPlayerMissile();
    // The last arrow is taken at launch, but the empty stack has to outlast the flight because the
    // missile refers to it. It leaves the slot and the backpack when the flight ends, and pQuiver
    // must not be read after that.
    EXPECT_EQ(pQuiver->m_nCondition, 0);
    EXPECT_EQ(RunAllActions(), 7);
    EXPECT_LT(pCreature->m_nHp, 100);
    ASSERT_FALSE(screen.dispatches.empty());
    EXPECT_EQ(screen.dispatches[0].x, 13);
    EXPECT_EQ(screen.dispatches[0].nSide, kWest);
    EXPECT_EQ(screen.nTurnStarts, 1);
    EXPECT_EQ(player->m_pEquipment[kSlotAmmunition], nullptr) << "the last arrow is gone";
    EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
}

TEST_F(MainGameScreenPartyStrikes, AnArrowWhoseHitLeavesTheMapEndsTheRunOfActions)
{
    Wear(AddWeaponType("test_bow", 10), kSlotMainHand, 3);
    Wear(AddWeaponType("test_arrows", 11), kSlotAmmunition, 2);
    screen.m_facing = 270;
    AddCreature(12, 20);
    // The dispatch of the hit now acts like a script that leaves the map and drops the pending
    // actions. RunActions is in the middle of that list, so it must stop without touching the
    // missile again.
    screen.bResetOnDispatch = true;
    screen.LaunchPlayerMissile();
    // A positive count means that the list emptied within the limit; -1 would mean that it never
    // did.
    EXPECT_GT(RunAllActions(), 0);
    EXPECT_EQ(screen.m_actions.GetCount(), 0);
    EXPECT_FALSE(screen.dispatches.empty());
}

} // namespace
