/*
 * Tests how town people wander on the play screen: who gets a walk record, how a record decides,
 * waits, turns and walks, and when it is dropped. Each test builds a PeopleWorld, adds creatures,
 * loads the window and then calls the screen's methods directly, often on a walk record added by
 * hand, so that one stage can be tried alone. ChoosePersonAction picks an action,
 * StartPersonAction sets its length and target, and RunPeopleStep carries it on until the record
 * is back at kPersonDecide. Creatures have to be made before Enter; walk records and changes to
 * the party or walls come after it.
 */
#include "PeopleFixture.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MapObjectType.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using people_testing::PeopleWorld;

namespace
{

// A record that no longer fits the window counts as none here, since FindPersonWalk gives null for
// it even before it is removed.
bool HasWalk(CMainGameScreen& screen, const CMonsterInstance* pPerson)
{
    return screen.FindPersonWalk(pPerson) != nullptr;
}

// The reach is a square around the party, measured on each axis by itself: (17, 27) is seven off
// on both axes and is kept, (10, 12) is eight off on one and is not. A beast or a hidden person
// gets no record however near it stands.
TEST(PeopleWalk, RefreshKeepsRecordsForShownPeopleWithinSevenCellsOnly)
{
    PeopleWorld w;
    CMonsterInstance* pNorth = w.AddPerson(10, 13);  // seven cells north
    CMonsterInstance* pCorner = w.AddPerson(17, 27); // seven cells off on both axes
    CMonsterInstance* pFar = w.AddPerson(10, 12);    // eight cells north
    CMonsterInstance* pBeast = w.AddBeast(11, 20);
    CMonsterInstance* pHidden = w.AddPerson(12, 19);
    // Two columns and one row from the party, as near as the hidden person at (12, 19), which must
    // not become the source of the sound.
    CMonsterInstance* pClose = w.AddPerson(12, 21);
    // The other people have no linked object and count as shown; a person is hidden by a link to
    // an object without the visible flag.
    w.Link(pHidden, false);
    w.Enter();

    w.screen.RefreshPersonWalks();
    EXPECT_TRUE(HasWalk(w.screen, pNorth));
    EXPECT_TRUE(HasWalk(w.screen, pCorner));
    EXPECT_TRUE(HasWalk(w.screen, pClose));
    EXPECT_FALSE(HasWalk(w.screen, pFar));
    EXPECT_FALSE(HasWalk(w.screen, pBeast));
    EXPECT_FALSE(HasWalk(w.screen, pHidden));
    EXPECT_EQ(w.screen.m_personWalks.GetCount(), 3);
    // The only person within two cells is the source of the ambient sound.
    EXPECT_EQ(w.screen.m_ambientObject, pClose->m_pType);
    EXPECT_EQ(w.screen.m_ambientObjectX, 12);
    EXPECT_EQ(w.screen.m_ambientObjectY, 21);

    // The party walks west: the corner person and the one beside the party are out of reach.
    w.screen.m_playerX = 3;
    // With the party at (3, 20), the person at (10, 13) is still seven off on both axes, while the
    // others are fourteen and nine columns away. The refresh therefore has to remove records as
    // well as add them.
    w.screen.RefreshPersonWalks();
    EXPECT_TRUE(HasWalk(w.screen, pNorth));
    EXPECT_FALSE(HasWalk(w.screen, pCorner));
    EXPECT_EQ(w.screen.m_personWalks.GetCount(), 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// A record keeps its start, place and target as window cells, so a refresh shifts them together
// when the person turns up elsewhere. From (5, 15) to (7, 17) is 2 on both axes: start column 4
// becomes 6, target column 6 becomes 8 and target row 15 becomes 17. The record itself stays, with
// its progress.
TEST(PeopleWalk, RefreshFollowsAPersonToItsNewCellAndPutsBackItsSavedPlace)
{
    PeopleWorld w;
    CMonsterInstance* pPerson = w.AddPerson(5, 15);
    w.Enter();
    CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWait);
    pWalk->m_timer = 0x4000;
    pWalk->m_startX = 4;
    pWalk->m_targetX = 6;
    CCreatureState* pState = w.screen.GetCreatureState(pPerson);
    ASSERT_NE(pState, nullptr);
    pState->m_nX = 0x3000;
    pState->m_nFlags = 0x0100;
    // The state is changed right after saving, so the values 0x3000 and 0x0100 found at the end
    // can only come from the saved copy.
    w.screen.SavePeopleStates();
    pState->m_nX = 0x9000;
    pState->m_nFlags = 0;

    // The person stands two cells further south-east in the window now.
    w.screen.RemoveCreature(w.map, pPerson);
    ASSERT_EQ(w.screen.PlaceCreature(w.map, pPerson, 7, 17), 1);
    w.screen.RefreshPersonWalks();

    ASSERT_EQ(w.screen.m_personWalks.GetCount(), 1);
    EXPECT_EQ(w.screen.m_personWalks.GetAt(0), pWalk);
    EXPECT_EQ(pWalk->m_x, 7);
    EXPECT_EQ(pWalk->m_y, 17);
    EXPECT_EQ(pWalk->m_startX, 6);
    EXPECT_EQ(pWalk->m_targetX, 8);
    EXPECT_EQ(pWalk->m_targetY, 17);
    EXPECT_EQ(pState->m_nX, 0x3000);
    EXPECT_EQ(pState->m_nFlags, 0x0100);
    // The saved state is used up by the refresh; if it stayed in the list, a later refresh could
    // set the person back to an old place.
    EXPECT_EQ(w.screen.m_savedPeople.GetCount(), 0);
}

// The share is measured over 2000 decisions from a fixed seed: more than 500 and fewer than 700
// must face the party, which leaves room around a third, about 667. For the person two cells away
// a single one is a failure.
TEST(PeopleWalk, PersonBesideThePartyFacesItOnAThirdOfDecisionsOneTwoCellsAwayNever)
{
    PeopleWorld w;
    CMonsterInstance* pBeside = w.AddPerson(10, 19);
    CMonsterInstance* pTwoAway = w.AddPerson(10, 18);
    w.Enter();
    CPersonWalk* pNear = w.AddWalk(pBeside);
    CPersonWalk* pFar = w.AddWalk(pTwoAway);
    w.f.game.m_pRandom->Seed(77);

    // Facing the party is the only decision that sets a wait of 0x8000 or more.
    auto faces = [&](CPersonWalk* pWalk)
    {
        // State and timer are set afresh for each decision; a long timer left by an earlier trial
        // would otherwise count as a new decision to face the party.
        pWalk->m_state = kPersonDecide;
        pWalk->m_timer = 0;
        w.screen.ChoosePersonAction(pWalk);
        return pWalk->m_state == kPersonWait && pWalk->m_timer >= 0x8000;
    };
    constexpr int kTrials = 2000;
    int nNear = 0;
    int nFar = 0;
    for (int i = 0; i < kTrials; ++i)
    {
        if (faces(pNear))
        {
            ++nNear;
            ASSERT_EQ(pNear->m_facingGoal, 2); // south, toward the party
        }
        nFar += faces(pFar);
    }
    EXPECT_GT(nNear, kTrials * 25 / 100);
    EXPECT_LT(nNear, kTrials * 35 / 100);
    EXPECT_EQ(nFar, 0);
}

// This person also stands beside the party, but with the type flag 0x10 it must wait in its own
// facing, 3, and never turn south to the party. No seed is set, because the result must not depend
// on the draw.
TEST(PeopleWalk, PersonThatStaysPutWaitsFacingWhereItFaces)
{
    PeopleWorld w;
    CMonsterInstance* pPerson = w.AddPerson(10, 19, 3, 0x10);
    w.Enter();
    CPersonWalk* pWalk = w.AddWalk(pPerson);
    for (int i = 0; i < 50; ++i)
    {
        pWalk->m_state = kPersonDecide;
        w.screen.ChoosePersonAction(pWalk);
        ASSERT_EQ(pWalk->m_state, kPersonWait);
        ASSERT_EQ(pWalk->m_facingGoal, 3);
    }
}

// A person at (5, 5) with creatures north, south and west of it tries to walk; east is set up by the case.
TEST(PeopleWalk, WalkGoesToTheOpenNeighbourElseToASpotOfItsOwnCell)
{
    // The names also select the set-up below by string comparison; a name that matches none of
    // them leaves the east cell open.
    struct Case
    {
        const char* name;
        bool bStepsEast;
    };
    for (const Case& c : {Case{"free", true}, Case{"party", false}, Case{"creature", false},
                          Case{"creature heading there", false}, Case{"wall", false}})
    {
        SCOPED_TRACE(c.name);
        PeopleWorld w;
        CMonsterInstance* pPerson = w.AddPerson(5, 5, 3);
        w.AddBeast(5, 4);
        w.AddBeast(5, 6);
        w.AddBeast(4, 5);
        const std::string name = c.name;
        // This creature has to be on the map before Enter loads the window, whereas the other
        // obstacles are put into the loaded screen.
        if (name == "creature")
            w.AddBeast(6, 5);
        w.Enter();
        if (name == "party")
        {
            w.screen.m_playerX = 6;
            w.screen.m_playerY = 5;
        }
        if (name == "creature heading there")
        {
            // Cell (6, 5) is still empty here: a creature whose turn has it as destination is
            // enough to close it to the person.
            auto* pTurn = new CCreatureTurn;
            pTurn->m_action = kTurnApproach;
            pTurn->m_destX = 6;
            pTurn->m_destY = 5;
            w.screen.m_creatureTurns.Add(pTurn);
        }
        if (name == "wall")
            w.screen.GetCell(6, 5)->m_pBlock = w.f.Type(kKindWall, "test_wall");

        CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWalk);
        // Only the start of the walk is repeated and no step is run, so the person plans from the
        // same cell with each seed. The open neighbour must be taken every time; a walk inside the
        // own cell is the fallback, not a random alternative.
        for (uint32_t nSeed = 1; nSeed <= 20; ++nSeed)
        {
            w.f.game.m_pRandom->Seed(nSeed);
            w.screen.StartPersonAction(pWalk);
            ASSERT_EQ(pWalk->m_targetX, c.bStepsEast ? 6 : 5) << nSeed;
            ASSERT_EQ(pWalk->m_targetY, 5);
            ASSERT_GT(pWalk->m_timer, 0);
            ASSERT_NE(pWalk->m_stepX | pWalk->m_stepY, 0);
            if (!c.bStepsEast)
            {
                // Inside its cell the walk goes 0x4000 or more on one axis, and not beyond 0x8000 on both.
                const int nSteps = pWalk->m_timer / (std::abs(pWalk->m_stepX) + std::abs(pWalk->m_stepY));
                // The timer holds the length of the walk summed over both axes, and a step uses up
                // the sum of its two parts, so the quotient is the number of steps. A timer of
                // 0x4000 with 2048 on one axis gives 8 steps. The limits below leave a margin of
                // 2048, one such step, as the division drops any remainder.
                const int ax = std::abs(pWalk->m_stepX * nSteps);
                const int ay = std::abs(pWalk->m_stepY * nSteps);
                ASSERT_TRUE(std::max(ax, ay) >= 0x4000 - 2048) << ax << " " << ay;
                ASSERT_FALSE(ax > 0x8000 + 2048 && ay > 0x8000 + 2048) << ax << " " << ay;
            }
        }
        EXPECT_EQ(DebugHaltCount(), 0);
    }
}

// On a surface map a person at the west edge of the current map never walks into the neighbour map.
TEST(PeopleWalk, WalkNeverLeavesThePersonsMap)
{
    for (bool bEastOpen : {false, true})
    {
        SCOPED_TRACE(bEastOpen ? "east open" : "only west open");
        PeopleWorld w;
        CMapArea* pMap = w.f.AddSurface(1, 1);
        w.f.AddSurface(0, 1);
        // AddPerson, AddBeast and AddWalk all work on w.map, so it has to point to the surface map
        // before they are called.
        w.map = pMap;
        CMonsterInstance* pPerson = w.AddPerson(0, 5, 1);
        w.AddBeast(0, 4);
        w.AddBeast(0, 6);
        if (!bEastOpen)
            w.AddBeast(1, 5);
        w.f.Enter(w.screen, pMap, 17, 17);
        // Surface cells appear seven further on in the window, so the person's (0, 5) is (7, 12)
        // and its western neighbour is (6, 12). Checking that another map lies there keeps the
        // test from passing merely because the window has nothing to walk into.
        ASSERT_NE(w.screen.GetMapAt(6, 12), nullptr);
        ASSERT_NE(w.screen.GetMapAt(6, 12), pMap);
        CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWalk);
        // AddWalk copies the map position, which is the window cell on dungeon maps only; here the
        // window cell has to be filled in by hand.
        pWalk->m_x = pWalk->m_startX = 7;
        pWalk->m_y = pWalk->m_startY = 12;
        for (uint32_t nSeed = 1; nSeed <= 20; ++nSeed)
        {
            w.f.game.m_pRandom->Seed(nSeed);
            pWalk->m_state = kPersonWalk;
            w.screen.StartPersonAction(pWalk);
            // With the east taken as well, the one cell without a creature beside the person is in
            // the neighbour map, so it must stay in its own column 7.
            ASSERT_EQ(pWalk->m_targetX, bEastOpen ? 8 : 7) << nSeed;
            ASSERT_EQ(pWalk->m_targetY, 12);
        }
    }
}

// What decides is the difference between the quarter numbers, not the angle on the compass: 0
// (north) and 3 (east) lie side by side, yet 0 to 3 passes through a side because the numbers
// differ by three.
TEST(PeopleWalk, TurnsOfTwoOrThreeQuartersPassThroughASideForThreeSteps)
{
    struct Case
    {
        int nFrom;
        int nGoal;
        bool bThroughSide;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 0, false}, Case{3, 2, false}, Case{2, 2, false},
                          Case{0, 2, true}, Case{0, 3, true}, Case{3, 0, true}, Case{1, 3, true}})
    {
        SCOPED_TRACE(std::to_string(c.nFrom) + " to " + std::to_string(c.nGoal));
        PeopleWorld w;
        CMonsterInstance* pPerson = w.AddPerson(5, 5, c.nFrom);
        w.Enter();
        CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWait);
        // The long wait is there to outlast the four steps below, so that no new decision replaces
        // the facing goal meanwhile.
        pWalk->m_timer = 0x7FFF;
        pWalk->m_facingGoal = static_cast<uint8_t>(c.nGoal);
        w.screen.TurnPerson(pWalk);
        if (!c.bThroughSide)
        {
            EXPECT_EQ(pWalk->m_turnVia, kPersonNoTurnVia);
            w.screen.RunPeopleStep();
            EXPECT_EQ(w.Facing(pPerson), c.nGoal);
            continue;
        }
        const int nVia = pWalk->m_turnVia;
        EXPECT_TRUE(nVia == (c.nFrom + 1) % 4 || nVia == (c.nFrom + 3) % 4) << nVia;
        // The side is held for three steps and the goal is reached on the fourth; a direct turn
        // reaches it on the first.
        for (int i = 0; i < 3; ++i)
        {
            w.screen.RunPeopleStep();
            EXPECT_EQ(w.Facing(pPerson), nVia) << i;
        }
        w.screen.RunPeopleStep();
        EXPECT_EQ(w.Facing(pPerson), c.nGoal);
    }
}

// The person stands fifteen rows from the party, beyond the reach of RefreshPersonWalks, yet its
// record lives through hundreds of trials: RunPeopleStep does not drop a record for distance.
TEST(PeopleWalk, WaitsTurnsAndFacingThePartyLastTheirSteps)
{
    struct Case
    {
        const char* name;
        int nFewest;
        int nMost;
    };
    for (const Case& c : {Case{"wait", 41, 81}, Case{"turn", 17, 37}, Case{"face the party", 81, 161}})
    {
        SCOPED_TRACE(c.name);
        PeopleWorld w;
        CMonsterInstance* pPerson = w.AddPerson(5, 5);
        w.Enter();
        // 90 is west, so a person turned to the party must face east, quarter 3. It is set after
        // Enter, which resets the facing to 0.
        w.screen.m_facing = 90;
        CPersonWalk* pWalk = w.AddWalk(pPerson);
        w.f.game.m_pRandom->Seed(5);
        const std::string name = c.name;
        int nFewest = 1000;
        int nMost = 0;
        for (int nTrial = 0; nTrial < 300; ++nTrial)
        {
            pWalk->m_turnVia = kPersonNoTurnVia;
            if (name == "face the party")
            {
                w.screen.MakePersonFacePlayer(pPerson);
            }
            else
            {
                pWalk->m_state = name == "wait" ? kPersonWait : kPersonTurn;
                w.screen.StartPersonAction(pWalk);
            }
            int nSteps = 0;
            // The count includes the step that brings the record back to kPersonDecide. The limit
            // of 1000 ends the loop if an action never finishes, and the check of the longest
            // count then fails.
            do
            {
                w.screen.RunPeopleStep();
                ++nSteps;
            } while (pWalk->m_state != kPersonDecide && nSteps < 1000);
            nFewest = std::min(nFewest, nSteps);
            nMost = std::max(nMost, nSteps);
            if (name == "face the party")
            {
                ASSERT_EQ(w.Facing(pPerson), 3); // the party faces west
            }
            EXPECT_GE(nFewest, c.nFewest);
        }
        EXPECT_LE(nMost, c.nMost);
        // The lengths must really vary: a constant length inside the allowed range would pass the
        // other two checks but not this one.
        EXPECT_LT(nFewest + 5, nMost);
    }
}

TEST(PeopleWalk, WalkStepsOnEveryFourthTickAndCrossesIntoTheNextCell)
{
    PeopleWorld w;
    CMonsterInstance* pPerson = w.AddPerson(5, 5, 3);
    w.AddBeast(5, 4);
    w.AddBeast(5, 6);
    w.AddBeast(4, 5);
    w.Enter();
    CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWalk);
    w.f.game.m_pRandom->Seed(3);
    w.screen.StartPersonAction(pWalk);
    ASSERT_EQ(pWalk->m_targetX, 6);
    ASSERT_EQ(pWalk->m_stepX, 2048);
    ASSERT_EQ(pPerson->m_nFlags & 0x60, 0x60);
    // The action counter starts at four ticks for each step of the walk, which is what ties the
    // movement to the animation.
    const int nSteps = pWalk->m_timer / (std::abs(pWalk->m_stepX) + std::abs(pWalk->m_stepY));
    EXPECT_EQ(pPerson->m_nActionCounter, nSteps * 4);

    CCreatureState* pState = w.screen.GetCreatureState(pPerson);
    ASSERT_NE(pState, nullptr);
    int nTicks = 0;
    int nMoves = 0;
    while (pWalk->m_state == kPersonWalk && nTicks < 1000)
    {
        const uint16_t nBefore = pState->m_nX;
        // Read before the step, because the person moves on ticks whose counter is a multiple of
        // four as the tick begins.
        const bool bStepTick = pPerson->m_nActionCounter % 4 == 0;
        w.screen.RunPeopleStep();
        ++nTicks;
        if (pState->m_nX != nBefore)
        {
            ++nMoves;
            ASSERT_TRUE(bStepTick) << nTicks;
        }
        // The creature animation runs the counter down once a tick.
        if (pPerson->m_nActionCounter > 0)
            --pPerson->m_nActionCounter;
    }
    EXPECT_EQ(nMoves, nSteps);
    // The first move comes on the first tick and the others four ticks apart, and the walk ends
    // with the last move. With 8 steps the counter starts at 32 and the moves fall on ticks 1, 5
    // and so on to 29, which is 4 * 8 - 3.
    EXPECT_EQ(nTicks, 4 * nSteps - 3);

    EXPECT_EQ(pWalk->m_x, 6);
    EXPECT_EQ(pPerson->m_nX, 6);
    // The walk record, the creature, the window cell, the view cell and the map cell all have to
    // name the new place, and the old cell must be empty; a crossing that misses one leaves them
    // in disagreement.
    EXPECT_EQ(w.screen.GetCell(6, 5)->m_nMonster1, pPerson->m_nId);
    EXPECT_EQ(w.screen.GetViewCell(6, 5)->m_creatures[0], pPerson->m_nViewSlot);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster1, 0);
    EXPECT_EQ(w.map->GetCell(6, 5)->m_nMonster1, pPerson->m_nId);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// A walk ends in the cell it was started for: a step that would take the person past it, or into it once
// a wall stands there, stops the person at the edge of its cell to decide again.
TEST(PeopleWalk, WalkCrossesOnlyIntoItsTargetWhileThePersonMayStillStepThere)
{
    struct Case
    {
        const char* pWhat;
        int nTargetDx;
        int nStepX, nStepY;
        bool bWallInTarget;
        bool bCrosses;
    };
    for (const Case& c : {Case{"into the target", 1, 2048, 0, false, true},
                          Case{"out of its own cell", 0, 2048, 0, false, false},
                          Case{"past the target", 1, 0, 2048, false, false},
                          Case{"into a wall built meanwhile", 1, 2048, 0, true, false}})
    {
        SCOPED_TRACE(c.pWhat);
        PeopleWorld w;
        CMonsterInstance* pPerson = w.AddPerson(5, 5, 3);
        w.Enter();
        CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWalk);
        pWalk->m_facingGoal = 3;
        pWalk->m_targetX = static_cast<int8_t>(5 + c.nTargetDx);
        pWalk->m_stepX = static_cast<int16_t>(c.nStepX);
        pWalk->m_stepY = static_cast<int16_t>(c.nStepY);
        pWalk->m_timer = 0x8000;
        // Zero is a multiple of four, so the very first RunPeopleStep tries to move the person.
        pPerson->m_nActionCounter = 0;
        CCreatureState* pState = w.screen.GetCreatureState(pPerson);
        ASSERT_NE(pState, nullptr);
        // From 0xFF00 a step of 2048 goes past 0xFFFF, so it leaves the cell at once, to the east
        // or the south depending on the case.
        pState->m_nX = pState->m_nY = 0xFF00;
        if (c.bWallInTarget)
            w.screen.GetCell(6, 5)->m_pBlock = w.f.Type(kKindWall, "test_wall");

        w.screen.RunPeopleStep();
        const int nAt = c.bCrosses ? 6 : 5;
        EXPECT_EQ(pPerson->m_nX, nAt);
        EXPECT_EQ(pPerson->m_nY, 5);
        EXPECT_EQ(pWalk->m_x, nAt);
        EXPECT_EQ(w.screen.GetCell(nAt, 5)->m_nMonster1, pPerson->m_nId);
        EXPECT_EQ(pWalk->m_state, c.bCrosses ? kPersonWalk : kPersonDecide);
        if (!c.bCrosses)
        {
            // A refused crossing leaves the place inside the cell untouched on both axes, rather
            // than moving the person up to the border or wrapping it round.
            EXPECT_EQ(pState->m_nX, 0xFF00);
            EXPECT_EQ(pState->m_nY, 0xFF00);
        }
        EXPECT_EQ(DebugHaltCount(), 0);
    }
}

// When the first of two people leaves a cell, the other moves up from the second slot to the
// first. A refused move returns 0 and changes neither cell.
TEST(PeopleWalk, MoveToACellLeavesTheSecondSlotInFrontAndRefusesTakenOrOutsideCells)
{
    PeopleWorld w;
    CMonsterInstance* pFirst = w.AddPerson(5, 5);
    CMonsterInstance* pSecond = w.AddPerson(5, 5);
    w.AddBeast(5, 6);
    w.Enter();
    ASSERT_EQ(w.screen.GetCell(5, 5)->m_nMonster2, pSecond->m_nId);
    CPersonWalk* pWalkFirst = w.AddWalk(pFirst);
    CPersonWalk* pWalkSecond = w.AddWalk(pSecond);

    w.screen.m_statusDirty = 0;
    EXPECT_EQ(w.screen.MovePersonToCell(pWalkFirst, 5, 5, 1, 0), 1);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster1, pSecond->m_nId);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster2, 0);
    EXPECT_EQ(w.screen.GetCell(6, 5)->m_nMonster1, pFirst->m_nId);
    EXPECT_EQ(w.screen.m_statusDirty, 0);

    EXPECT_EQ(w.screen.MovePersonToCell(pWalkSecond, 5, 5, 0, 1), 0);  // a creature stands there
    EXPECT_EQ(w.screen.MovePersonToCell(pWalkSecond, 5, 5, 1, 0), 0);  // the first person stands there
    EXPECT_EQ(w.screen.MovePersonToCell(pWalkSecond, 0, 5, -1, 0), 0); // outside the window
    // Column 34 is the last one of the window, so a step east from it would land on 35.
    EXPECT_EQ(w.screen.MovePersonToCell(pWalkSecond, 34, 5, 1, 0), 0);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster1, pSecond->m_nId);

    // In the party's column the target panels are refreshed.
    w.screen.m_playerX = 5;
    // The person stays in column 5, now the party's own; the earlier move from 5 to 6, with the
    // party in column 10, left the flag at 0.
    EXPECT_EQ(w.screen.MovePersonToCell(pWalkSecond, 5, 5, 0, -1), 1);
    EXPECT_EQ(w.screen.m_statusDirty, 1);
    EXPECT_EQ(pSecond->m_nY, 4);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Beasts and hidden people keep their cells. Two people sharing a cell must come back in the same
// slots, and the one behind the beast in the second slot again. The walk records are dropped and
// not made again by PlacePeople.
TEST(PeopleWalk, RemovePeopleTakesOutEveryShownPersonAndPlacePeoplePutsThemBack)
{
    PeopleWorld w;
    CMonsterInstance* pFirst = w.AddPerson(5, 5);
    CMonsterInstance* pSecond = w.AddPerson(5, 5);
    CMonsterInstance* pBeast = w.AddBeast(7, 7);
    CMonsterInstance* pBehindBeast = w.AddPerson(7, 7);
    CMonsterInstance* pHidden = w.AddPerson(9, 9);
    CMonsterInstance* pShown = w.AddPerson(11, 11);
    w.Link(pHidden, false);
    w.Link(pShown, true);
    w.Enter();
    w.AddWalk(pFirst);
    w.AddWalk(pShown);

    w.screen.RemovePeople(0);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster1, 0);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster2, 0);
    EXPECT_EQ(w.screen.GetCell(7, 7)->m_nMonster1, pBeast->m_nId);
    EXPECT_EQ(w.screen.GetCell(7, 7)->m_nMonster2, 0);
    EXPECT_EQ(w.screen.GetCell(9, 9)->m_nMonster1, pHidden->m_nId);
    EXPECT_EQ(w.screen.GetCell(11, 11)->m_nMonster1, 0);
    EXPECT_EQ(w.screen.m_personWalks.GetCount(), 0);

    w.screen.PlacePeople();
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster1, pFirst->m_nId);
    EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster2, pSecond->m_nId);
    EXPECT_EQ(w.screen.GetCell(7, 7)->m_nMonster2, pBehindBeast->m_nId);
    EXPECT_EQ(w.screen.GetCell(9, 9)->m_nMonster1, pHidden->m_nId);
    // The hidden person was never taken out, so placing the people must not enter it a second
    // time.
    EXPECT_EQ(w.screen.GetCell(9, 9)->m_nMonster2, 0);
    EXPECT_EQ(w.screen.GetCell(11, 11)->m_nMonster1, pShown->m_nId);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST(PeopleWalk, RenumberingADungeonPlacesThePeopleAgain)
{
    for (int bRenumber : {0, 1})
    {
        SCOPED_TRACE(bRenumber);
        PeopleWorld w;
        CMonsterInstance* pPerson = w.AddPerson(5, 5);
        CMonsterInstance* pBeast = w.AddBeast(6, 6);
        w.Enter();
        w.AddWalk(pPerson);
        // Out of the window, still on the map.
        w.screen.RemoveCreature(w.map, pPerson);
        w.screen.RemoveCreature(w.map, pBeast);
        // Both creatures are missing from the window at this point, so whatever stands there
        // afterwards was placed by this call. With 1 the person returns without its walk record
        // and the beast stays out; with 0 neither returns and the record is kept.
        w.screen.UpdateSky(bRenumber);
        EXPECT_EQ(w.screen.GetCell(5, 5)->m_nMonster1, bRenumber ? pPerson->m_nId : 0);
        EXPECT_EQ(w.screen.GetCell(6, 6)->m_nMonster1, 0);
        EXPECT_EQ(w.screen.m_personWalks.GetCount(), bRenumber ? 0 : 1);
        if (bRenumber)
        {
            EXPECT_NE(w.screen.GetCreatureState(pPerson), nullptr);
        }
    }
}

TEST(PeopleWalk, RecordsThatNoLongerMatchTheWindowAreDroppedNotStepped)
{
    struct Case
    {
        const char* name;
    };
    for (const Case& c : {Case{"taken out of its cell"}, Case{"cell west of the window"},
                          Case{"cell south of the window"}, Case{"another map shown"}})
    {
        SCOPED_TRACE(c.name);
        PeopleWorld w;
        CMonsterInstance* pPerson = w.AddPerson(5, 5);
        CMapArea* pOther = w.f.AddMap("test_cellar", false);
        w.Enter();
        CPersonWalk* pWalk = w.AddWalk(pPerson, kPersonWalk);
        // The record has a walk of 32 steps before it (0x10000 / 2048), so it cannot vanish merely
        // because its walk is done.
        pWalk->m_stepX = 2048;
        pWalk->m_timer = 0x10000;
        const std::string name = c.name;
        if (name == "taken out of its cell")
            w.screen.RemoveCreature(w.map, pPerson);
        else if (name == "cell west of the window")
            pWalk->m_x = -3;
        else if (name == "cell south of the window")
            pWalk->m_y = 40;
        else
            w.f.Enter(w.screen, pOther, 10, 20);

        EXPECT_EQ(w.screen.FindPersonWalk(pPerson), nullptr);
        // With no matching record this call must do nothing harmful: no halt, and no record left
        // after the next step, which also removes the stale one and returns 0.
        w.screen.MakePersonFacePlayer(pPerson);
        EXPECT_EQ(w.screen.RunPeopleStep(), 0);
        EXPECT_EQ(w.screen.m_personWalks.GetCount(), 0);
        EXPECT_EQ(DebugHaltCount(), 0);
    }
}

} // namespace
