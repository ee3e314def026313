/*
 * Checks how creatures near the party pick an action and carry it out tick by tick.
 * StartCreatureTurns gathers a list of turns, RunCreatureTurns advances them, and a turn leaves
 * the list when its wait, step or strike is over. A phase that cannot start yet is noted in
 * m_turnsPending, while m_turnsAhead marks walkers sent off while the party is still stepping. The
 * turn list, the creature's flag bits and the cells of window and map must agree, so the tests
 * look at them together. Creatures are placed on the map first, and Enter then brings them into
 * the window.
 */
#include "WindowFixture.h"

#include "engine/game/GameMonsterRulesHost.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using window_testing::WindowFixture;

namespace
{

// The kind given to AddTimedEffect that makes a creature count as paralysed, as IsMonsterParalyzed
// confirms in the last test.
constexpr int kParalysisEffect = 28;

// A dungeon map with the party at (10, 20); creatures are made before the window is loaded.
class MainGameScreenCreatureTurns : public ::testing::Test
{
protected:
    MainGameScreenCreatureTurns() { map = f.AddMap("test_hall", false); }

    // A hostile creature of the attack kind with the hit points in percent.
    CMonsterInstance* AddCreature(int x, int y, uint8_t nAttackKind = kAttackMelee, int nHpPercent = 100)
    {
        // Held through unique_ptr so that the address given to the creature stays valid when the
        // vector grows.
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        // With 100 as the full hit points, a creature's current points are the same number as its
        // percentage.
        pType->m_nStats[kStatHitPoints] = 100;
        pType->m_nAttackKind = nAttackKind;
        pType->m_nKind = 1;
        CMonsterInstance* pMonster = map->CreateMonster(pType, x, y);
        pMonster->m_nHp = static_cast<int16_t>(nHpPercent);
        // This flag makes the creature hostile; tests that need a peaceful one set m_nFlags to 0
        // afterwards.
        pMonster->m_nFlags |= kMonsterAggressive;
        return pMonster;
    }

    void Enter()
    {
        // Creatures added later are not in the window until this is called again, which is why
        // some tests enter several times. The party is placed after loading, so its position does
        // not depend on where entering puts it.
        f.Enter(map);
        screen.m_playerX = 10;
        screen.m_playerY = 20;
    }

    // A turn of the creature standing in slot 0 of its window cell.
    CCreatureTurn* AddTurn(CMonsterInstance* pMonster, int nAction)
    {
        // The turn goes into the screen's list, and the tests do not delete it. The returned
        // pointer may be used only while the turn is still listed.
        CCreatureTurn* pTurn = new CCreatureTurn;
        pTurn->m_monster = pMonster;
        pTurn->m_map = map;
        // Start, present and destination cell are the same, so the turn describes a standing
        // creature until a test or ChooseCreatureStep gives it a destination.
        pTurn->m_startX = pTurn->m_x = pTurn->m_destX = static_cast<int8_t>(pMonster->m_nX);
        pTurn->m_startY = pTurn->m_y = pTurn->m_destY = static_cast<int8_t>(pMonster->m_nY);
        pTurn->m_action = static_cast<uint8_t>(nAction);
        screen.m_creatureTurns.Add(pTurn);
        return pTurn;
    }

    // The action chosen for the creature against the party, with a fresh turn.
    int ChooseAction(CMonsterInstance* pMonster)
    {
        // A local turn that is not added to the list, so asking for an action leaves the running
        // turns as they were.
        CCreatureTurn turn;
        turn.m_monster = pMonster;
        turn.m_map = map;
        turn.m_startX = static_cast<int8_t>(pMonster->m_nX);
        turn.m_startY = static_cast<int8_t>(pMonster->m_nY);
        screen.ChooseCreatureAction(&turn, screen.m_playerX, screen.m_playerY);
        return turn.m_action;
    }

    // Declared before the fixture and so destroyed after it: the map's creatures point to these
    // types for as long as the map exists.
    std::vector<std::unique_ptr<CMonsterType>> types;
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
};

TEST_F(MainGameScreenCreatureTurns, ParalysedOrPeacefulCreaturesWaitAndLeaveOnTheNextTick)
{
    CMonsterInstance* pParalysed = AddCreature(10, 19);
    CMonsterInstance* pCalm = AddCreature(11, 20);
    pCalm->m_nFlags = 0;
    Enter();
    map->AddTimedEffect(pParalysed->m_nId, 5, 10, kParalysisEffect, 0, nullptr);
    EXPECT_EQ(ChooseAction(pParalysed), kTurnWait);
    EXPECT_EQ(ChooseAction(pCalm), kTurnWait);

    // The first argument 0 asks for a phase at once, and the cell that follows it matters only for
    // a phase ahead of a step.
    screen.StartCreatureTurns(0, 0, 0);
    ASSERT_EQ(screen.m_creatureTurns.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(screen.m_creatureTurns.GetAt(i)->m_action, kTurnWait);
    // Waiting takes a single tick, so one run empties the list.
    screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCreatureTurns, WoundedMeleeCreatureBesideThePartyFleesOnFortyPercentOfTurns)
{
    // 29 of 100 points lies just below the limit for fleeing, and the 30 of the other creature
    // just above it.
    CMonsterInstance* pWounded = AddCreature(10, 19, kAttackMelee, 29);
    CMonsterInstance* pHealthy = AddCreature(11, 20, kAttackMelee, 30);
    Enter();
    // A fixed seed makes the count of flights the same in each run of the test.
    f.game.m_pRandom->Seed(1234);
    int nFled = 0;
    constexpr int kTrials = 2000;
    for (int i = 0; i < kTrials; ++i)
    {
        const int nAction = ChooseAction(pWounded);
        ASSERT_TRUE(nAction == kTurnAttack || nAction == kTurnRetreat) << nAction;
        nFled += nAction == kTurnRetreat;
        ASSERT_EQ(ChooseAction(pHealthy), kTurnAttack);
    }
    // Forty percent of 2000 is 800. The bounds of 700 and 900 leave room for chance but would
    // catch a rate of a third or a half.
    EXPECT_GT(nFled, kTrials * 35 / 100);
    EXPECT_LT(nFled, kTrials * 45 / 100);
}

TEST_F(MainGameScreenCreatureTurns, ActionByAttackKindAndPlaceAgainstTheParty)
{
    struct Case
    {
        int x, y;
        uint8_t nKind;
        int want;
    };
    // The party stands at (10, 20). Cells (10, 15) and (4, 20) share its column and its row, so
    // throwers and casters there can act from afar. Cell (13, 17) is three columns and three rows
    // away, on neither line: the melee creature comes closer, while the thrower first seeks a
    // line.
    const Case cases[] = {
        {10, 15, kAttackThrow, kTurnAttack}, // in line with a clear view: throw
        {10, 15, kAttackSpell, kTurnCast},     {10, 15, kAttackMeleeSpell, kTurnCast},
        {10, 15, kAttackMelee, kTurnLineUp},   // a melee creature farther away closes in
        {13, 17, kAttackMelee, kTurnApproach}, // off the lines
        {13, 17, kAttackThrow, kTurnLineUp},   {4, 20, kAttackSpell, kTurnCast},
    };
    for (const Case& c : cases)
    {
        CMonsterInstance* pMonster = AddCreature(c.x, c.y, c.nKind);
        Enter();
        EXPECT_EQ(ChooseAction(pMonster), c.want) << c.x << "," << c.y << " kind " << int(c.nKind);
        // Removed before the next case, which may use the same cell or need a clear view past it.
        map->DeleteMonster(pMonster->m_nId);
    }

    CMonsterInstance* pThrower = AddCreature(10, 15, kAttackThrow);
    // Stands between the thrower in row 15 and the party in row 20. The same thrower would attack
    // if this cell were empty, as the first case above shows.
    CMonsterInstance* pBlocker = AddCreature(10, 17, kAttackMelee);
    Enter();
    EXPECT_EQ(ChooseAction(pThrower), kTurnLineUp) << "a creature stands in the line";
    EXPECT_EQ(ChooseAction(pBlocker), kTurnLineUp);
}

TEST_F(MainGameScreenCreatureTurns, PhaseTakesCreaturesWithinSevenCellsSlotZeroFirst)
{
    // Eight columns from the party, one more than the range allows.
    CMonsterInstance* pFar = AddCreature(18, 20);
    // Seven columns and seven rows away and still taken, so the range is a square and not a sum or
    // a circle.
    CMonsterInstance* pNear = AddCreature(17, 13);
    CMonsterInstance* pShare = AddCreature(17, 13);
    CMonsterInstance* pPerson = AddCreature(9, 20);
    pPerson->m_pType->m_nKind = kMonsterKindCityNpc;
    CMonsterInstance* pHidden = AddCreature(3, 20);
    CMapObject* pObject = map->CreateMapObject(kObjectClassMonster, 3, 20);
    // An object without its visible flag keeps the creature linked to it out of the phase,
    // although it is seven columns away and in range.
    pObject->m_nFlags = 0;
    pHidden->m_nLinkedObject = pObject->m_nId;
    // An ordinary hostile creature, six cells west of the party.
    CMonsterInstance* pWall = AddCreature(4, 20);
    Enter();
    ASSERT_EQ(screen.GetCell(17, 13)->m_nMonster2, pShare->m_nId);

    screen.StartCreatureTurns(0, 0, 0);
    // Two creatures share (17, 13) and one stands at (4, 20). The occupant of slot 1 comes after
    // both occupants of slot 0, even though its cell mate is near the front.
    ASSERT_EQ(screen.m_creatureTurns.GetCount(), 3);
    EXPECT_EQ(screen.m_creatureTurns.GetAt(2)->m_monster, pShare) << "slot 1 acts last";
    EXPECT_EQ(screen.m_creatureTurns.GetAt(2)->m_slot, 1);
    EXPECT_EQ(screen.FindCreatureTurn(pFar), nullptr);
    EXPECT_NE(screen.FindCreatureTurn(pNear), nullptr);
    EXPECT_EQ(screen.FindCreatureTurn(pPerson), nullptr);
    EXPECT_EQ(screen.FindCreatureTurn(pHidden), nullptr);
    const CCreatureTurn* pTurn = screen.FindCreatureTurn(pWall);
    ASSERT_NE(pTurn, nullptr);
    EXPECT_EQ(pTurn->m_side, 3) << "west of the party";
    EXPECT_EQ(screen.FindCreatureTurnById(map, pWall->m_nId), pTurn);
    EXPECT_EQ(screen.m_turnsPending, 0);

    // The second request is remembered rather than run, so the turns already under way are not
    // doubled.
    screen.StartCreatureTurns(0, 0, 0);
    EXPECT_EQ(screen.m_turnsPending, 1) << "a phase is running";
}

TEST_F(MainGameScreenCreatureTurns, PhaseWaitsForPendingActions)
{
    AddCreature(10, 18);
    Enter();
    // Leaves one action in the screen's queue. That is enough to hold back a new phase, which is
    // noted as pending instead.
    screen.RecordPoisonDamage(1);
    screen.StartCreatureTurns(0, 0, 0);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(screen.m_turnsPending, 1);
}

TEST_F(MainGameScreenCreatureTurns, PhaseBesideThePartyStartsTheFightMusic)
{
    AddCreature(11, 20);
    Enter();
    // Set to 0 so that the 4 read below must come from the phase that begins here.
    screen.m_combatTimer = 0;
    screen.StartCreatureTurns(0, 0, 0);
    ASSERT_EQ(screen.m_creatureTurns.GetCount(), 1);
    EXPECT_EQ(screen.m_creatureTurns.GetAt(0)->m_action, kTurnAttack);
    EXPECT_EQ(screen.m_turnsAhead, 0);
    EXPECT_EQ(screen.m_combatTimer, 4);
    EXPECT_STREQ(screen.m_musicName.GetString(), "bmus_fight");
}

TEST_F(MainGameScreenCreatureTurns, PhaseAheadOfAStepKeepsOnlyDistantWalkers)
{
    // Nobody near: the phase ahead stays flagged until the step's end clears it, and no phase starts.
    Enter();
    // The argument 1 asks for turns ahead of the party's step to (10, 19), the cell north of its
    // present one.
    screen.StartCreatureTurns(1, 10, 19);
    EXPECT_EQ(screen.m_turnsAhead, 1);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    screen.StartCreatureTurns(0, 0, 0);
    EXPECT_EQ(screen.m_turnsAhead, 0);
    EXPECT_EQ(screen.m_turnsPending, 0);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);

    // A distant creature walks while the party steps; the step's end waits for it, then a phase starts
    // around the party's new cell.
    CMonsterInstance* pFar = AddCreature(14, 14);
    Enter();
    screen.m_combatTimer = 0;
    screen.StartCreatureTurns(1, 10, 19);
    EXPECT_EQ(screen.m_turnsAhead, 1);
    ASSERT_EQ(screen.m_creatureTurns.GetCount(), 1);
    EXPECT_EQ(screen.m_creatureTurns.GetAt(0)->m_action, kTurnApproach);
    EXPECT_EQ(screen.m_combatTimer, 0) << "walkers ahead of a step are no fight yet";
    // The step is over and the party has its new cell. The walker has not finished, so the phase
    // asked for next has to wait.
    screen.m_playerY = 19;
    screen.StartCreatureTurns(0, 0, 0);
    EXPECT_EQ(screen.m_turnsPending, 1);
    // Eight ticks are the length of one walking step, so the walker arrives and the flag for the
    // phase ahead is cleared with it.
    for (int i = 0; i < 8; ++i)
        screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(screen.m_turnsAhead, 0);
    screen.StartCreatureTurns(0, 0, 0);
    EXPECT_EQ(screen.m_turnsPending, 0);
    ASSERT_NE(screen.FindCreatureTurn(pFar), nullptr);
    // Drops the turns just started, as a running phase would make the next request wait.
    screen.ClearCreatureTurns();

    // A creature beside the party's present cell, or an attacker, calls the phase ahead off.
    CMonsterInstance* pBeside = AddCreature(9, 21);
    Enter();
    screen.StartCreatureTurns(1, 10, 19);
    EXPECT_EQ(screen.m_turnsAhead, 0);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    // Taken away so that the thrower alone can be the reason why the second phase is called off.
    map->DeleteMonster(pBeside->m_nId);
    AddCreature(10, 15, kAttackThrow);
    Enter();
    screen.StartCreatureTurns(1, 10, 19);
    EXPECT_EQ(screen.m_turnsAhead, 0);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCreatureTurns, AnAttackBrokenOffByAHurtEndsItsTurn)
{
    CMonsterInstance* pMonster = AddCreature(10, 19);
    Enter();
    CCreatureTurn* pTurn = AddTurn(pMonster, kTurnAttack);
    // Without a pause left over, the attack may begin on the first tick.
    screen.m_attackPause = 0;
    screen.RunCreatureTurns();
    ASSERT_EQ(pTurn->m_action, kTurnStriking);
    screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 1) << "winding up";
    // Bits 0x60 hold the movement state: 0x20 while striking, 0x60 while walking and 0 at rest.
    // Here the strike is wiped and 0x80, the hurt, is set. The turn itself still says
    // kTurnStriking, so it must end because the creature's flags no longer match.
    pMonster->m_nFlags = static_cast<uint8_t>((pMonster->m_nFlags & ~0x60) | 0x80);
    screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
}

TEST_F(MainGameScreenCreatureTurns, WalkerSlidesIntoItsNextCellInEightTicks)
{
    CMonsterInstance* pWalker = AddCreature(10, 15);
    Enter();
    CCreatureTurn* pTurn = AddTurn(pWalker, kTurnApproach);
    // The target is straight south, so the step is (0, 1) and the destination is row 16.
    screen.ChooseCreatureStep(pTurn, 10, 20);
    ASSERT_EQ(pTurn->m_action, kTurnApproach);
    EXPECT_EQ(pTurn->m_moveDy, 1);
    EXPECT_EQ(pTurn->m_destY, 16);
    screen.StartCreatureStep(pTurn);
    EXPECT_EQ(pWalker->m_nFlags & 0x60, 0x60);
    // Remembered because the view slot has to travel with the creature to its new cell.
    const uint16_t nSlot = pWalker->m_nViewSlot;

    // The turn must last through seven ticks and end on the eighth. The creature changes cells in
    // the window, the view and the map.
    for (int n = 0; n < 7; ++n)
    {
        screen.RunCreatureTurns();
        ASSERT_EQ(screen.m_creatureTurns.GetCount(), 1) << n;
    }
    screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(screen.GetCell(10, 15)->m_nMonster1, 0);
    EXPECT_EQ(screen.GetCell(10, 16)->m_nMonster1, pWalker->m_nId);
    EXPECT_EQ(screen.GetViewCell(10, 16)->m_creatures[0], nSlot);
    EXPECT_EQ(map->GetCell(10, 16)->m_nMonster1, pWalker->m_nId) << "written back to the map";
    EXPECT_EQ(pWalker->m_nY, 16);
    EXPECT_EQ(pWalker->m_nFlags & 0x60, 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCreatureTurns, AttackersStartSixTicksApart)
{
    CMonsterInstance* pFirst = AddCreature(10, 19);
    CMonsterInstance* pSecond = AddCreature(11, 20);
    Enter();
    AddTurn(pFirst, kTurnAttack);
    CCreatureTurn* pLate = AddTurn(pSecond, kTurnAttack);
    screen.m_attackPause = 0;
    int nTick = 0;
    // The limit of 20 ends the loop if the second attack never begins, and the test then fails on
    // the count.
    while (pLate->m_action == kTurnAttack && nTick < 20)
    {
        screen.RunCreatureTurns();
        ++nTick;
        if (nTick == 1)
        {
            EXPECT_EQ(screen.m_creatureTurns.GetAt(0)->m_action, kTurnStriking);
            EXPECT_EQ(pFirst->m_nFlags & 0x60, 0x20);
            EXPECT_EQ(pFirst->m_nActionCounter, 8);
        }
    }
    // The first attacker strikes on tick 1 and the second on tick 7, six ticks later.
    EXPECT_EQ(nTick, 7);
    EXPECT_EQ(pLate->m_action, kTurnStriking);

    // The monster type's strike ends the turns.
    int x = 0;
    int y = 0;
    int nSide = 0;
    CMapArea* pMap = nullptr;
    // Hands back the cell and the map of the turn, which belongs to the first attacker at (10,
    // 19).
    EXPECT_EQ(screen.TakeCreatureTurn(x, y, nSide, pMap, pFirst), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 19);
    EXPECT_EQ(pMap, map);
    // Ending the first turn gives -1 while the second is still listed; ending the second gives 0
    // and leaves the list empty.
    EXPECT_EQ(screen.EndCreatureTurn(pFirst), -1);
    EXPECT_EQ(screen.EndCreatureTurn(pSecond), 0);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCreatureTurns, TurnsRunWithOnePendingActionButWaitForTwo)
{
    CMonsterInstance* pMonster = AddCreature(10, 19);
    Enter();
    AddTurn(pMonster, kTurnWait);
    // Two poison records make two pending actions, which is enough to hold the turns back.
    screen.RecordPoisonDamage(1);
    screen.RecordPoisonDamage(1);
    screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 1) << "two actions pending";
    // The two records are not removed here, so it is the shield that lets the waiting turn run and
    // end.
    screen.RaiseShield(0, 0);
    screen.RunCreatureTurns();
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0) << "a raised shield lets the turns run";
}

TEST_F(MainGameScreenCreatureTurns, DestinationIsFullWithAStayingOccupantAndAReservation)
{
    CMonsterInstance* pStanding = AddCreature(5, 5);
    CMonsterInstance* pFirst = AddCreature(5, 7);
    CMonsterInstance* pOther = AddCreature(6, 5);
    Enter();
    int nSlot = -1;
    int bShared = -1;
    // A result of 0 means there is room and nSlot tells where; 1 means full. The last argument is
    // the id of the creature that asks, or -1 for nobody. The occupant has no turn, so it does not
    // hold its place and slot 0 is offered.
    EXPECT_EQ(screen.CheckCreatureDestination(5, 5, nSlot, bShared, -1), 0) << "without a turn it leaves";
    EXPECT_EQ(nSlot, 0);
    EXPECT_EQ(bShared, 0);

    // A waiting creature stays where it is, so the newcomer is offered slot 1 and bShared tells
    // that the cell would be shared.
    AddTurn(pStanding, kTurnWait);
    EXPECT_EQ(screen.CheckCreatureDestination(5, 5, nSlot, bShared, -1), 0);
    EXPECT_EQ(nSlot, 1);
    EXPECT_EQ(bShared, 1);

    CCreatureTurn* pWalk = AddTurn(pFirst, kTurnApproach);
    pWalk->m_destX = 5;
    pWalk->m_destY = 5;
    // The walker claims the second slot before it arrives. With the staying occupant in the first,
    // the cell is full for others.
    pWalk->m_destSlot = 1;
    EXPECT_EQ(screen.CheckCreatureDestination(5, 5, nSlot, bShared, -1), 1);
    // The asker's own claim is left out of the count; otherwise a walker would be blocked by the
    // place it had reserved for itself.
    EXPECT_EQ(screen.CheckCreatureDestination(5, 5, nSlot, bShared, pFirst->m_nId), 0)
        << "its own reservation";
    EXPECT_EQ(nSlot, 1);
    EXPECT_EQ(screen.CheckCreatureDestination(6, 5, nSlot, bShared, pOther->m_nId), 0);
    // The window ends at index 34, and a cell beyond it is reported as full, so nobody walks
    // there.
    EXPECT_EQ(screen.CheckCreatureDestination(40, 5, nSlot, bShared, -1), 1) << "outside the window";
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCreatureTurns, CombatTimerAndTheMonsterRulesSeeTheTurns)
{
    CMonsterInstance* pNear = AddCreature(11, 21);
    Enter();
    screen.m_combatTimer = 0;
    screen.UpdateCombatTimer();
    // A hostile creature diagonally beside the party sets the timer to 4. Once it is peaceful, the
    // next update counts down by one.
    EXPECT_EQ(screen.m_combatTimer, 4);
    pNear->m_nFlags = 0;
    screen.UpdateCombatTimer();
    EXPECT_EQ(screen.m_combatTimer, 3);

    CCreatureTurn* pTurn = AddTurn(pNear, kTurnStriking);
    // The rules host reports this field as bSidestep, together with the cell of the turn.
    pTurn->m_splash = 1;
    CGameMonsterRulesHost host(&f.game);
    int x = 0;
    int y = 0;
    bool bSidestep = false;
    EXPECT_TRUE(host.FindTurnRecord(pNear, x, y, bSidestep));
    EXPECT_EQ(x, 11);
    EXPECT_TRUE(bSidestep);
    // The attack is already in its strike, so no turn is handed back, and the finished record is
    // gone from the list afterwards.
    EXPECT_EQ(screen.PurgeFinishedTurns(), nullptr) << "every attack has started";
    EXPECT_FALSE(host.FindTurnRecord(pNear, x, y, bSidestep));
}

} // namespace

namespace
{

TEST_F(MainGameScreenCreatureTurns, SurfaceCreatureCrossesIntoTheNeighbourMapUnlessLinked)
{
    CMapArea* pCentre = f.AddSurface(1, 1);
    CMapArea* pEast = f.AddSurface(2, 1);
    types.push_back(std::make_unique<CMonsterType>());
    // Cell (20, 10) is in the last column of the centre map. The window shows it at (27, 17),
    // seven cells further on both axes, and the east map begins at window column 28.
    CMonsterInstance* pMover = pCentre->CreateMonster(types.back().get(), 20, 10);
    CMonsterInstance* pLinked = pCentre->CreateMonster(types.back().get(), 20, 12);
    pLinked->m_nLinkedObject = pCentre->CreateMapObject(kObjectClassMonster, 20, 12)->m_nId;
    pEast->CreateMonster(types.back().get(), 5, 5); // takes the first id of the east map
    pCentre->AddTimedEffect(pMover->m_nId, 5, 10, kParalysisEffect, 0, nullptr);
    f.Enter(pCentre);
    ASSERT_EQ(screen.GetCell(27, 17)->m_nMonster1, pMover->m_nId);

    CCreatureTurn linked;
    linked.m_monster = pLinked;
    // The link to a map object binds the creature to its map: the step east over the edge is
    // refused, the step west within the map is allowed.
    EXPECT_EQ(screen.CanCreatureEnter(&linked, 27, 19, 28, 19), 0) << "it never leaves its map";
    EXPECT_EQ(screen.CanCreatureEnter(&linked, 27, 19, 26, 19), 1);
    // Walking east, it stops at the edge when its slide would cross it.
    CCreatureTurn* pWalk = new CCreatureTurn;
    pWalk->m_monster = pLinked;
    pWalk->m_map = pCentre;
    pWalk->m_startX = pWalk->m_x = 27;
    pWalk->m_startY = pWalk->m_y = pWalk->m_destY = 19;
    pWalk->m_destX = 28;
    pWalk->m_moveDx = 1;
    pWalk->m_action = kTurnApproach;
    screen.m_creatureTurns.Add(pWalk);
    screen.StartCreatureStep(pWalk);
    int nTicks = 0;
    // The limit of 10 ends the loop even if the turn stays in the list; it has to be over within
    // the eight ticks of a step.
    while (screen.m_creatureTurns.GetCount() > 0 && nTicks < 10)
    {
        screen.RunCreatureTurns();
        ++nTicks;
    }
    EXPECT_LE(nTicks, 8);
    // The creature keeps its cell, its map position and its id, as if the step had not been made.
    EXPECT_EQ(screen.GetCell(27, 19)->m_nMonster1, pLinked->m_nId);
    EXPECT_EQ(screen.GetCell(28, 19)->m_nMonster1, 0);
    EXPECT_EQ(pLinked->m_nX, 20);
    EXPECT_EQ(pCentre->FindMonster(pLinked->m_nId), pLinked);

    CCreatureTurn turn;
    turn.m_monster = pMover;
    // Saved because ids belong to a map, so the crossing gives the creature another one.
    const uint8_t nOldId = pMover->m_nId;
    ASSERT_EQ(screen.CanCreatureEnter(&turn, 27, 17, 28, 17), 1);
    // The last two arguments are the step, one cell east, which leads from window column 27 to 28.
    screen.MoveCreatureToCell(&turn, 27, 17, 1, 0);
    EXPECT_EQ(pCentre->FindMonster(nOldId), nullptr);
    // Id 1 is held by the creature placed in the east map beforehand. Keeping or reusing it would
    // leave two creatures with one id.
    EXPECT_NE(pMover->m_nId, 1) << "a new id in the east map";
    EXPECT_EQ(pEast->FindMonster(pMover->m_nId), pMover);
    // Window cell (28, 17) is column 0, row 10 of the east map.
    EXPECT_EQ(pMover->m_nX, 0);
    EXPECT_EQ(pMover->m_nY, 10);
    // Effects are stored in a map under a creature's id, so they have to move to the new map and
    // the new id and vanish under the old one.
    EXPECT_TRUE(pEast->IsMonsterParalyzed(pMover->m_nId)) << "its effects came along";
    EXPECT_FALSE(pCentre->IsMonsterParalyzed(nOldId));
    EXPECT_EQ(screen.GetCell(27, 17)->m_nMonster1, 0);
    EXPECT_EQ(screen.GetCell(28, 17)->m_nMonster1, pMover->m_nId);
    EXPECT_EQ(pEast->GetCell(0, 10)->m_nMonster1, pMover->m_nId);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
