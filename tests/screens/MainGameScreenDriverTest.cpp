/*
 * Steers a play screen with keys, pen events and a made-up clock, and checks how the party turns,
 * steps, bumps, changes maps and uses things. A key only starts a turn or step; RunTick then
 * carries it on by one sub-step when the move timer is due, so tests look at the state right after
 * OnKey and again after ticking. The screen records uses, footsteps and cell events, which tells a
 * refused, a bumped and a completed step apart. The last tests pass game time and check the clock
 * and the player's health.
 */
#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"

#include <gtest/gtest.h>

using window_testing::RecordingScreen;
using window_testing::WindowFixture;

namespace
{

constexpr uint16_t kForward = 1000;
constexpr uint16_t kBack = 1002;
constexpr uint16_t kTurnLeft = 1004;
constexpr uint16_t kTurnRight = 1006;
constexpr uint16_t kStrafeLeft = 3004;
constexpr uint16_t kStrafeRight = 3005;
// Index into m_aTimers of the 25 ms timer that carries turns, steps and bumps on.
constexpr int kMoveTimer = 7;
// Index of the 50 ms timer of the sky. With ticks 30 ms apart it fires on every second one.
constexpr int kDriftTimer = 5;

// A recording play screen attached to the fixture's game, on a dungeon map unless a test enters another.
class MainGameScreenDriver : public ::testing::Test
{
protected:
    MainGameScreenDriver()
    {
        screen.Attach(&f.game);
        dungeon = f.AddMap("test_hall", false);
        wall = f.Type(kKindWall, "test_wall");
        Enter(dungeon, 5, 5);
    }

    void Enter(CMapArea* pMap, int x, int y) { f.Enter(screen, pMap, x, y); }

    // The renderer's view inside a screen view rectangle of 380 x 320.
    void SetView(int x, int y, int w, int h)
    {
        screen.m_viewRect[0] = 0;
        screen.m_viewRect[1] = 0;
        screen.m_viewRect[2] = 380;
        screen.m_viewRect[3] = 320;
        screen.m_view.m_nViewX = x;
        screen.m_view.m_nViewY = y;
        screen.m_view.m_nViewWidth = w;
        screen.m_view.m_nViewHeight = h;
    }

    // One call of the driver 30 ms after the last: the 25 ms timer fires once.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            now += 30;
            screen.RunTick(0, now);
        }
    }

    // Ticks until the step or bump is over; the number of ticks (at most 20).
    int TickUntilStill()
    {
        // Bumps set m_moving too, so this waits for both, but not for a turn. The cap of 20 makes
        // a step that does not end show up as a wrong count or position instead of hanging the
        // test.
        int n = 0;
        while (screen.m_moving && n < 20)
        {
            Tick();
            ++n;
        }
        return n;
    }

    WindowFixture f;
    RecordingScreen screen;
    CMapArea* dungeon = nullptr;
    CMapObjectType* wall = nullptr;
    // Shared by the ticks of one test and only ever raised, so the time passed to RunTick does not
    // run backwards between helpers.
    uint32_t now = 100000;
};

TEST_F(MainGameScreenDriver, ATimerFiresOnlyOnceMoreThanItsPeriodHasPassed)
{
    // A common start time makes the two calls below exact: 5025 is 25 ms later and not enough,
    // 5026 is 26 ms later and fires.
    for (CGameTimer& timer : f.game.m_aTimers)
        timer.m_nLastStepTime = 5000;
    const uint32_t nSteps = f.game.m_aTimers[kMoveTimer].m_nSteps;
    screen.RunTick(0, 5025);
    EXPECT_EQ(f.game.m_aTimers[kMoveTimer].m_nSteps, nSteps);
    screen.RunTick(0, 5026);
    EXPECT_EQ(f.game.m_aTimers[kMoveTimer].m_nSteps, nSteps + 1);
    // The timer restarts from the time of the call, not from the moment it became due, so lateness
    // is not made up.
    EXPECT_EQ(f.game.m_aTimers[kMoveTimer].m_nLastStepTime, 5026u);

    // The sky drifts only while drifting is on; its timer does not even count otherwise.
    const uint32_t nDriftSteps = f.game.m_aTimers[kDriftTimer].m_nSteps;
    screen.m_view.m_nSkyAngle = 0;
    Tick(3);
    EXPECT_EQ(f.game.m_aTimers[kDriftTimer].m_nSteps, nDriftSteps);
    EXPECT_EQ(screen.m_view.m_nSkyAngle, 0);
    screen.m_driftOn = 1;
    // The drift timer still holds 5000 as its last time, so it is long overdue, yet one call moves
    // the sky by a single step of 8192. Angles are 16.16 fixed point: 0x1680000 is 360 degrees and
    // 8192 is an eighth of a degree.
    Tick();
    EXPECT_EQ(screen.m_view.m_nSkyAngle, 0x1680000 - 8192) << "wrapped into 0..360 degrees";
    // The first of these ticks is 30 ms after the last drift and too early; the second is 60 ms
    // after it and fires, which gives one more step.
    Tick(2);
    EXPECT_EQ(screen.m_view.m_nSkyAngle, 0x1680000 - 2 * 8192) << "every 50 ms";
}

// A turn adds or takes 15 degrees per tick, so 90 degrees need six. The target is compared only on
// the tick after it was reached, which is why m_turning stays 1 for a seventh tick and keys are
// still dropped then.
TEST_F(MainGameScreenDriver, ATurnTakesSixStepsAndEndsOnTheSeventh)
{
    screen.m_facing = 0;
    EXPECT_EQ(screen.OnKey(kTurnLeft), 0);
    EXPECT_EQ(screen.m_targetFacing, 90);
    for (int i = 1; i <= 6; ++i)
    {
        Tick();
        EXPECT_EQ(screen.m_facing, 15 * i);
        EXPECT_EQ(screen.m_turning, 1);
    }
    EXPECT_EQ(screen.OnKey(kTurnLeft), 0);
    EXPECT_EQ(screen.m_targetFacing, 90) << "a key while turning is dropped";
    Tick();
    EXPECT_EQ(screen.m_turning, 0);
    EXPECT_EQ(screen.m_facing, 90);

    screen.m_facing = 0;
    screen.OnKey(kTurnRight);
    EXPECT_EQ(screen.m_targetFacing, 270);
    // Turning right from 0 wraps below zero to 345 and goes on down to 270, the short way round.
    Tick();
    EXPECT_EQ(screen.m_facing, 345);
    Tick(6);
    EXPECT_EQ(screen.m_facing, 270);
    EXPECT_EQ(screen.m_turning, 0);
}

// A cell is 0x10000 wide with its centre at 0x8000, and a sub-step is 0x4000. From the centre of
// cell 5 the party goes to 0xC000, then over the edge to cell 6 at 0, then to 0x4000, and stops at
// the centre, 0x8000. The game minute is counted when the key is accepted, not on arrival.
TEST_F(MainGameScreenDriver, AStepChangesTheCellOnItsSecondSubStepAndEndsOnTheFourth)
{
    screen.m_facing = 270;
    const uint32_t nMinutes = screen.m_gameMinutes;
    screen.OnKey(kForward);
    EXPECT_EQ(screen.m_moving, 1);
    EXPECT_EQ(screen.m_gameMinutes, nMinutes + 1);
    struct Expect
    {
        int x;
        int sub;
        int moving;
    };
    const Expect want[4] = {{5, 0xC000, 1}, {6, 0, 1}, {6, 0x4000, 1}, {6, 0x8000, 0}};
    for (int i = 0; i < 4; ++i)
    {
        Tick();
        EXPECT_EQ(screen.m_playerX, want[i].x) << i;
        EXPECT_EQ(screen.m_subX, want[i].sub) << i;
        EXPECT_EQ(screen.m_moving, want[i].moving) << i;
        if (i == 0)
        {
            EXPECT_EQ(screen.OnKey(kForward), 0);
            EXPECT_EQ(screen.m_gameMinutes, nMinutes + 1) << "a key during a step is dropped";
        }
    }
    EXPECT_EQ(screen.m_playerY, 5);
    EXPECT_EQ(screen.m_prevX, 5);
    EXPECT_EQ((std::vector<int>{0, 1}), screen.footsteps) << "dungeon: the second footstep two calls later";
    EXPECT_EQ(screen.nStepOff, 1);
    EXPECT_EQ(screen.nStepOn, 0) << "the cell entered has no block";

    screen.OnKey(kForward);
    EXPECT_EQ(TickUntilStill(), 4);
    EXPECT_EQ(screen.m_playerX, 7);
}

// A bump moves by 6000 per tick instead of 0x4000, too little to leave the cell, and is over after
// seven ticks at the exact centre. It costs no game minute and makes no footstep.
TEST_F(MainGameScreenDriver, ABumpGoesBackToTheCentreWithoutStepEvents)
{
    dungeon->GetCell(6, 5)->m_pBlock = wall;
    Enter(dungeon, 5, 5);
    screen.m_facing = 270;
    const uint32_t nMinutes = screen.m_gameMinutes;
    screen.OnKey(kForward);
    EXPECT_EQ(screen.m_bumping, 1);
    EXPECT_EQ(screen.m_stepX, 6000);
    EXPECT_EQ(TickUntilStill(), 7);
    EXPECT_EQ(screen.m_playerX, 5);
    EXPECT_EQ(screen.m_subX, 0x8000);
    EXPECT_EQ(screen.m_bumping, 0);
    EXPECT_EQ(screen.nStepOff, 0);
    EXPECT_EQ(screen.nStepOn, 0);
    EXPECT_TRUE(screen.footsteps.empty());
    EXPECT_EQ(screen.m_gameMinutes, nMinutes);
}

// In the window a surface map's own cells run from 7 to 27, so window x 7 is map x 0 and the map
// is 21 cells wide. The map changes on the second sub-step, together with the cell; the last two
// sub-steps already run on the neighbour.
TEST_F(MainGameScreenDriver, CrossingASurfaceEdgeEntersTheNeighbourOneCellInside)
{
    CMapArea* pWest = f.AddSurface(1, 1);
    CMapArea* pEast = f.AddSurface(2, 1);
    Enter(pWest, 27, 15);
    screen.m_facing = 270;
    screen.OnKey(kForward);
    Tick(2);
    EXPECT_EQ(f.world->GetCurrentMap(), pEast);
    EXPECT_EQ(screen.m_pViewMap, pEast);
    EXPECT_EQ(screen.m_playerX, 7);
    EXPECT_EQ(screen.GetMapX(), 0);
    EXPECT_EQ(screen.m_playerY, 15);
    TickUntilStill();
    EXPECT_EQ(screen.m_playerX, 7);
    EXPECT_EQ((std::vector<int>{0}), screen.footsteps) << "surface: no second footstep";
    // The world position counts on across maps: the last cell of the west map is 27 - 7 = 20, so
    // the first of the east map is 21.
    EXPECT_EQ(f.world->m_nPartyX, 21);

    // Without a neighbour the party walks on into the border.
    screen.OnKey(kForward);
    TickUntilStill();
    Enter(pEast, 27, 15);
    screen.OnKey(kForward);
    TickUntilStill();
    EXPECT_EQ(f.world->GetCurrentMap(), pEast);
    EXPECT_EQ(screen.m_playerX, 28);

    // West across the edge of the east map.
    Enter(pEast, 7, 10);
    screen.m_facing = 90;
    screen.OnKey(kForward);
    TickUntilStill();
    EXPECT_EQ(f.world->GetCurrentMap(), pWest);
    EXPECT_EQ(screen.m_playerX, 27);
    EXPECT_EQ(screen.m_playerY, 10);
}

// Facing 0 looks to smaller y, 90 to smaller x, 180 to larger y and 270 to larger x. A left turn
// therefore raises the angle, and strafing left at 270 goes to y - 1.
TEST_F(MainGameScreenDriver, KeysStepRelativeToTheFacing)
{
    struct Case
    {
        int facing;
        uint16_t key;
        int dx, dy;
    };
    for (const Case& c : {Case{0, kForward, 0, -1}, Case{0, kStrafeLeft, -1, 0}, Case{0, kStrafeRight, 1, 0},
                          Case{0, kBack, 0, 1}, Case{270, kForward, 1, 0}, Case{270, kStrafeLeft, 0, -1},
                          Case{270, kStrafeRight, 0, 1}, Case{270, kBack, -1, 0}, Case{90, kForward, -1, 0},
                          Case{180, kStrafeLeft, 1, 0}})
    {
        Enter(dungeon, 10, 10);
        screen.m_facing = c.facing;
        screen.OnKey(c.key);
        EXPECT_EQ(screen.m_stepX, c.dx * 0x4000) << c.facing << " " << c.key;
        EXPECT_EQ(screen.m_stepY, c.dy * 0x4000) << c.facing << " " << c.key;
        TickUntilStill();
        EXPECT_EQ(screen.m_playerX, 10 + c.dx) << c.facing << " " << c.key;
        EXPECT_EQ(screen.m_playerY, 10 + c.dy) << c.facing << " " << c.key;
    }
    // Commands 536 to 541 are the same keys.
    screen.m_facing = 0;
    // 536 does what kTurnLeft does: from 0 the target is 90.
    screen.OnCommand(536);
    EXPECT_EQ(screen.m_targetFacing, 90);
    EXPECT_EQ(screen.m_turning, 1);
}

TEST_F(MainGameScreenDriver, StepsOffTheWindowOrWithoutAMapAreRefused)
{
    // Facing 90 from x 0 would lead to x -1, outside the window, so the key is refused outright,
    // without even a bump.
    Enter(dungeon, 0, 5);
    screen.m_facing = 90;
    EXPECT_EQ(screen.OnKey(kForward), 0);
    EXPECT_EQ(screen.m_moving, 0);

    f.world->SetCurrentMap(nullptr);
    screen.m_facing = 270;
    EXPECT_EQ(screen.OnKey(kForward), 0);
    EXPECT_EQ(screen.m_moving, 0);
    EXPECT_EQ(screen.RunTick(0, now + 1000), 0);
}

// A step onto water is refused when the cells beside the target are water as well, unless the
// target is the cell the party came from.
TEST_F(MainGameScreenDriver, OpenWaterStopsTheStepButTheWayBackStaysOpen)
{
    // A lake of rows 9..11 from x 5 to 12 on a sandy map; (8, 9) is a beach.
    CMapObjectType* pWater = f.Type(kKindTextureAnim, "test_sea");
    dungeon->m_pFloorType = f.Type(kKindTexture, "test_sand");
    for (int y = 9; y <= 11; ++y)
    {
        for (int x = 5; x <= 12; ++x)
            dungeon->GetCell(x, y)->m_pFloor = pWater;
    }
    dungeon->GetCell(8, 9)->m_pFloor = nullptr;
    Enter(dungeon, 10, 10);
    // The cell last left is set by hand, since the party was put on the water without walking
    // there. The bump eastwards must not change it, or the way back to (9, 10) would be shut.
    screen.m_prevX = 9;
    screen.m_prevY = 10;
    screen.m_facing = 270;
    screen.OnKey(kForward);
    EXPECT_EQ(screen.m_bumping, 1) << "on into open water";
    TickUntilStill();
    screen.m_facing = 90;
    screen.OnKey(kForward);
    EXPECT_EQ(screen.m_bumping, 0) << "back to the cell left";
    TickUntilStill();
    EXPECT_EQ(screen.m_playerX, 9);

    // The beach beside the target lets the party go on.
    screen.OnKey(kForward);
    EXPECT_EQ(screen.m_bumping, 0);
    TickUntilStill();
    EXPECT_EQ(screen.m_playerX, 8);
    screen.OnKey(kForward);
    EXPECT_EQ(screen.m_bumping, 1) << "from (8, 10) the water at (7, 10) is open on both sides";
}

TEST_F(MainGameScreenDriver, ABlockThatLeadsAwayIsUsedInsteadOfEnteredExceptAHole)
{
    CMapObjectType* pTeleport = f.Type(kKindTeleport, "test_gate");
    // Both types carry the flag 0x4000, so the different outcome below comes from the kind alone.
    pTeleport->m_nTypeFlags |= 0x4000;
    CMapObjectType* pHole = f.Type(kKindHole, "test_hole");
    pHole->m_nTypeFlags |= 0x4000;
    CMapObject* pGate = dungeon->CreateMapObject(0, 6, 5);
    pGate->SetTarget("test_cave#start");
    CMapObject* pPit = dungeon->CreateMapObject(0, 5, 6);
    pPit->SetTarget("test_cave#below");
    dungeon->GetCell(6, 5)->m_pBlock = pTeleport;
    dungeon->GetCell(6, 5)->m_nBlockObject = pGate->m_nId;
    dungeon->GetCell(5, 6)->m_pBlock = pHole;
    dungeon->GetCell(5, 6)->m_nBlockObject = pPit->m_nId;
    Enter(dungeon, 5, 5);

    screen.m_facing = 270;
    // OnKey hands back the result of the use, so a value other than 0 shows that the step ended
    // there.
    screen.nUseResult = 4;
    EXPECT_EQ(screen.OnKey(kForward), 4);
    ASSERT_EQ(screen.uses.size(), 1u);
    EXPECT_EQ(screen.uses[0].nDir, 1);
    EXPECT_EQ(screen.uses[0].bRight, 0);
    EXPECT_EQ(screen.m_moving, 0);

    screen.m_facing = 180;
    screen.OnKey(kForward);
    EXPECT_EQ(screen.uses.size(), 2u);
    EXPECT_EQ(screen.m_moving, 1) << "a hole is used and entered";
    TickUntilStill();
    EXPECT_EQ(screen.m_playerY, 6);
}

// The view spans x 10 to 209 and its centre is 10 + 200 / 2 = 110. A tap at 110 itself still
// counts as left; 111 is the first for the right hand. A tap passes -1 as direction, where a step
// into a block passes the side it faces.
TEST_F(MainGameScreenDriver, ATapUsesTheRightHandOnlyRightOfTheCentre)
{
    SetView(10, 20, 200, 100);
    screen.OnPen(110, 50, 1, 0);
    screen.OnPen(111, 50, 1, 0);
    screen.OnPen(111, 50, 0, 0);
    screen.OnPen(111, 50, 1, 1);
    screen.OnPen(300, 50, 1, 0);
    ASSERT_EQ(screen.uses.size(), 2u) << "releases, drags and taps beside the view do nothing";
    EXPECT_EQ(screen.uses[0].bRight, 0);
    EXPECT_EQ(screen.uses[1].bRight, 1);
    EXPECT_EQ(screen.uses[1].nDir, -1);
}

TEST_F(MainGameScreenDriver, APressLowInTheViewShowsThePileAtThePartysFeet)
{
    SetView(10, 20, 200, 100);
    // Row 90 is the first of the floor share and 119 the last of the view, so the presses below
    // test both ends and row 89 just above.
    const int nFloorTop = 20 + 70; // the lower 30 % of the view
    // Without a pile the press uses what is in front, like any other.
    screen.OnPen(50, nFloorTop, 1, 0);
    EXPECT_EQ(screen.uses.size(), 1u);

    CItemPile* pPile = dungeon->CreateItemPile();
    ASSERT_TRUE(dungeon->PlaceItemPile(pPile, 5, 5));
    Enter(dungeon, 5, 5);
    SetView(10, 20, 200, 100);
    screen.OnPen(50, nFloorTop, 1, 0);
    screen.OnPen(150, 119, 1, 0);
    EXPECT_EQ(screen.uses.size(), 1u) << "both presses show the pile";
    screen.OnPen(50, nFloorTop - 1, 1, 0);
    EXPECT_EQ(screen.uses.size(), 2u) << "above the floor share the press uses";
}

// A panel's top and height are chosen by its number of name lines: one line gives 280 and 20, two
// lines give 270 and 30. The right panel thus covers x 200 to 349 and y 270 to 299, and the first
// two presses hit its opposite corners.
TEST_F(MainGameScreenDriver, APressOnATargetPanelMakesItsCreatureTheTarget)
{
    SetView(0, 0, 380, 320);
    screen.m_targetPanelWidth = 150;
    screen.m_targetPanelHeight[0] = 20;
    screen.m_targetPanelHeight[1] = 30;
    for (int i = 0; i < 2; ++i)
    {
        screen.m_targetPanelX[i] = i == 0 ? 20 : 200;
        screen.m_targetPanelY[i][0] = 280;
        screen.m_targetPanelY[i][1] = 270;
    }
    CMonsterInstance first;
    CMonsterInstance second;
    // The right panel's name takes two lines, so its panel reaches higher.
    auto show = [&]
    {
        screen.m_targets[0] = &first;
        screen.m_targets[1] = &second;
        screen.m_targetLines[0] = 1;
        screen.m_targetLines[1] = 2;
    };
    show();
    screen.OnPen(200, 270, 1, 0);
    EXPECT_EQ(screen.m_useRight, 1);
    show();
    screen.OnPen(349, 299, 1, 0);
    EXPECT_EQ(screen.m_useRight, 1);
    show();
    screen.OnPen(20, 280, 1, 0);
    EXPECT_EQ(screen.m_useRight, 0);
    EXPECT_TRUE(screen.uses.empty()) << "presses on a panel use nothing";

    // Just above the left panel's one line, and on an empty panel, the press goes to the view.
    show();
    screen.OnPen(20, 279, 1, 0);
    screen.m_targets[1] = nullptr;
    // Both presses lie in the floor share, but there is no pile at the party's feet, so they count
    // as uses. This one is right of the centre, yet m_useRight keeps the 0 from the left panel.
    screen.OnPen(200, 280, 1, 0);
    EXPECT_EQ(screen.m_useRight, 0);
    EXPECT_EQ(screen.uses.size(), 2u);
}

// Poison takes one health point per minute while m_nPoisoned is set: 10 becomes 9, and stays 9
// once it is cleared.
TEST_F(MainGameScreenDriver, AMinutePassingRunsThePlayersPoison)
{
    CPlayer* pPlayer = f.game.GetPlayer();
    pPlayer->m_nHp = 10;
    pPlayer->m_nPoisoned = 1;
    const uint32_t nMinutes = screen.m_gameMinutes;
    screen.AdvanceMinute();
    EXPECT_EQ(screen.m_gameMinutes, nMinutes + 1);
    EXPECT_EQ(pPlayer->m_nHp, 9);
    pPlayer->m_nPoisoned = 0;
    screen.AdvanceMinute();
    EXPECT_EQ(pPlayer->m_nHp, 9);
}

TEST_F(MainGameScreenDriver, HoursOfRestRunDiseasesAndEffectsForTheirMinutes)
{
    CPlayer* pPlayer = f.game.GetPlayer();
    pPlayer->m_nHp = 10;
    pPlayer->m_nPoisoned = 1;
    // The game starts at hour 14 of day 1, so 12 hours run past midnight: 26 - 24 gives hour 2 of
    // day 2.
    screen.PassHours(12);
    EXPECT_EQ(screen.GetDay(), 2u);
    EXPECT_EQ(screen.GetHour(), 2u);
    EXPECT_EQ(pPlayer->m_nHp, 10) << "poison hurts minute by minute only";
    // Zero and negative hours are ignored; the clock does not go back.
    screen.PassHours(0);
    screen.PassHours(-3);
    EXPECT_EQ(screen.GetHour(), 2u);
}

} // namespace
