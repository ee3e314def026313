/*
 * Checks how the play screen hands an event to what stands in a window cell, and how an attack
 * turns into such an event. The first group sends events straight to cell (4, 4) and reads the
 * outcome from creature hit points, the calls noted by RecordingType, the query result and the
 * script host's change list. The second group goes through Attack, AttackCell and AttackFacing,
 * where a swing is a queued action that strikes some frames later. Both groups lean on counters
 * kept by the fixture's screen, such as nTurnStarts and dispatches, so a test compares against the
 * count reached so far.
 */
#include "CombatFixture.h"

#include "engine/world/MapArea.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

using combat_testing::CombatFixture;
using combat_testing::RecordingType;

namespace
{

// The events are single bits because the same values fill a type's m_nEventMask: kHit and kUse are
// 8 and 32, so a mask of one does not take the other.
constexpr int kHit = 8;
constexpr int kUse = 32;
constexpr int kStepOn = 1;
// The sides double as indexes into a cell's m_pWalls and m_faceObjects, so their values must match
// the order of those arrays.
constexpr int kNorth = 0;
constexpr int kEast = 1;
constexpr int kSouth = 2;
constexpr int kWest = 3;
constexpr uint8_t kWallKind = 5;
constexpr uint8_t kDoorKind = 20;

class MainGameScreenEvents : public CombatFixture
{
protected:
    // Dispatches the event to the window cell (4, 4) with the script host's damage at 10.
    int Dispatch(int nEvent, int nFlags, int nSide, int bQuery = 0, int* pOut = nullptr)
    {
        // Set anew before each dispatch, so a hit costs a creature 10 points whichever test sends
        // it.
        f.game.m_ScriptHost.SetDamage(10);
        return screen.DispatchEvent(nEvent, nFlags, map, screen.GetCell(4, 4), 4, 4, nSide, bQuery, pOut);
    }
    CMapCell& Cell() { return *screen.GetCell(4, 4); }
};

TEST_F(MainGameScreenEvents, CreatureSlotsComeFirstAsTheTargetFlagsAllow)
{
    CMonsterInstance* pFirst = AddCreature(4, 4);
    CMonsterInstance* pSecond = AddCreature(4, 4);
    RecordingType* pBlock = AddType(kDoorKind, kHit);
    Cell().m_pBlock = pBlock;

    struct Case
    {
        // The flags choose who may get the event: 8 the creature in the second slot, 4 the one in
        // the first slot, 2 the wall face and 1 the block.
        int nFlags;
        int nFirstHp;
        int nSecondHp;
        size_t nBlockCalls;
    };
    // Each case adds its damage of 10 to the hit points lost so far.
    const Case cases[] = {{15, 100, 90, 0}, {7, 90, 90, 0}, {8, 90, 80, 0}, {3, 90, 80, 1}, {1, 90, 80, 2}};
    // The cases run on the same creatures, so their order matters. With 15 the second creature is
    // hit, 100 to 90. Without bit 8, flags 7 reach the first creature, 100 to 90. Flags 8 hit the
    // second again, down to 80. Flags 3 and 1 name no creature, so the hit points stay and the
    // block is called once for each.
    for (const Case& c : cases)
    {
        Dispatch(kHit, c.nFlags, -1);
        EXPECT_EQ(pFirst->m_nHp, c.nFirstHp) << c.nFlags;
        EXPECT_EQ(pSecond->m_nHp, c.nSecondHp) << c.nFlags;
        EXPECT_EQ(pBlock->calls.size(), c.nBlockCalls) << c.nFlags;
    }

    // A creature whose linked object is inactive lets the event through to the block.
    pSecond->m_nLinkedObject = AddObject(4, 4, false)->m_nId;
    // The first creature is not tried instead: it stays at 90 although bit 4 is set, and the block
    // gets its third call.
    Dispatch(kHit, 15, -1);
    EXPECT_EQ(pSecond->m_nHp, 80);
    EXPECT_EQ(pFirst->m_nHp, 90);
    EXPECT_EQ(pBlock->calls.size(), 3u);
    // So does one that does not take the event at all.
    Dispatch(kStepOn, 4, -1);
    // Flags 4 ask for the first creature slot alone, so when that creature declines there is
    // nobody left to ask.
    EXPECT_EQ(pBlock->calls.size(), 3u) << "the block lacks the target flag";
    pBlock->m_nEventMask = kStepOn;
    Dispatch(kStepOn, 5, -1);
    EXPECT_EQ(pBlock->calls.size(), 4u);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenEvents, AWallFaceTowardTheSideStandsInForItsWall)
{
    RecordingType* pWall = AddType(kWallKind, kUse);
    RecordingType* pFace = AddType(kWallKind, kUse);
    Cell().m_pBlock = pWall;
    Cell().m_pWalls[kSouth] = pFace;
    CMapObject* pFaceObject = AddObject(4, 4);
    Cell().m_faceObjects[kSouth] = pFaceObject->m_nId;

    // Flags 3 allow both face and block. The face wins, and its handler receives the object stored
    // for that side, not the block's object.
    EXPECT_EQ(Dispatch(kUse, 3, kSouth), 0);
    ASSERT_EQ(pFace->calls.size(), 1u);
    EXPECT_EQ(pFace->calls[0].pObject, pFaceObject);
    EXPECT_TRUE(pWall->calls.empty());

    Dispatch(kUse, 3, kNorth);
    Dispatch(kUse, 3, -1);
    EXPECT_EQ(pWall->calls.size(), 2u) << "no face on that side, or no side";

    // The face now lacks the kUse bit, yet it still covers the wall, so neither count moves.
    pFace->m_nEventMask = kHit;
    Dispatch(kUse, 3, kSouth);
    EXPECT_EQ(pFace->calls.size(), 1u);
    EXPECT_EQ(pWall->calls.size(), 2u) << "a face that does not take the event keeps it from the wall";

    // Clearing the flags takes away kObjectVisible, which makes the object inactive.
    pFaceObject->m_nFlags = 0;
    Dispatch(kUse, 3, kSouth);
    EXPECT_EQ(pWall->calls.size(), 3u) << "an inactive face object hands the event to the wall";

    // A face counts only on a wall block.
    Cell().m_pBlock = AddType(kDoorKind, kUse);
    // The object and the mask are put back, so the door kind of the block is what keeps the face
    // out.
    pFaceObject->m_nFlags = kObjectVisible;
    pFace->m_nEventMask = kUse;
    Dispatch(kUse, 3, kSouth);
    EXPECT_EQ(pFace->calls.size(), 1u);
}

TEST_F(MainGameScreenEvents, AnInactiveBlockObjectOrAMissingMaskBitKeepsTheEventFromTheBlock)
{
    RecordingType* pDoor = AddType(kDoorKind, kUse);
    // A result other than 0 tells the handler's answer apart from the 0 that comes back when
    // nothing was called.
    pDoor->nResult = 7;
    Cell().m_pBlock = pDoor;
    CMapObject* pObject = AddObject(4, 4, false);
    Cell().m_nBlockObject = pObject->m_nId;
    EXPECT_EQ(Dispatch(kUse, 1, -1), 0);
    EXPECT_TRUE(pDoor->calls.empty());

    // The object is active again, so the refused kHit is due to the mask, which holds kUse alone.
    pObject->m_nFlags = kObjectVisible;
    EXPECT_EQ(Dispatch(kHit, 1, -1), 0);
    EXPECT_TRUE(pDoor->calls.empty());
    EXPECT_EQ(Dispatch(kUse, 1, -1), 7) << "the handler's result";
    ASSERT_EQ(pDoor->calls.size(), 1u);
    EXPECT_EQ(pDoor->calls[0].pObject, pObject);
}

TEST_F(MainGameScreenEvents, AQueryOnlyTellsWhetherABlockOrFaceWouldTakeTheEvent)
{
    RecordingType* pDoor = AddType(kDoorKind, kHit);
    Cell().m_pBlock = pDoor;
    // Starts at -1 so that a written 0 can be told from an output that was left untouched.
    int nOut = -1;
    EXPECT_EQ(Dispatch(kHit, 3, kSouth, 1, &nOut), 0);
    EXPECT_EQ(nOut, 1);
    EXPECT_TRUE(pDoor->calls.empty());

    nOut = -1;
    Dispatch(kUse, 3, kSouth, 1, &nOut);
    EXPECT_EQ(nOut, 0);

    CMonsterInstance* pCreature = AddCreature(4, 4);
    nOut = -1;
    // Flags 4 restrict the query to the creature slot. The damage is set to 10 as in a real hit,
    // so the full 100 points show that a query does no harm.
    Dispatch(kHit, 4, kSouth, 1, &nOut);
    EXPECT_EQ(nOut, 0) << "a creature is no object";
    EXPECT_EQ(pCreature->m_nHp, 100);
}

TEST_F(MainGameScreenEvents, AnObjectWithAScriptRunsItInsteadOfTheKind)
{
    RecordingType* pDoor = AddType(kDoorKind, kUse);
    pDoor->nResult = 7;
    Cell().m_pBlock = pDoor;
    CMapObject* pObject = AddObject(4, 4);
    pObject->SetScript("test_nosuchscript");
    Cell().m_nBlockObject = pObject->m_nId;
    // The door kind would answer 7. The 0 and the empty call list show that its handler was passed
    // over although its mask takes the event.
    EXPECT_EQ(Dispatch(kUse, 1, -1), 0);
    EXPECT_TRUE(pDoor->calls.empty());
}

TEST_F(MainGameScreenEvents, AChangeIsRecordedAndAppliedWhileThePlayScreenIsCurrent)
{
    RecordingType* pWall = AddType(kWallKind, kUse);
    RecordingType* pFace = AddType(kWallKind, kUse);
    pFace->bChanges = true;
    Cell().m_pBlock = pWall;
    Cell().m_pWalls[kEast] = pFace;
    int nOut = 0;
    // Flags 2 address the face alone. The change then reaches the caller through nOut, the status
    // flag and a change list entry that carries the side.
    Dispatch(kUse, 2, kEast, 0, &nOut);
    EXPECT_EQ(nOut, 1);
    EXPECT_EQ(screen.m_statusDirty, 1);
    const CScriptChangeList& changes = f.game.m_ScriptHost.GetChangeList();
    ASSERT_EQ(changes.GetCount(), 1);
    EXPECT_EQ(changes.GetAt(0)->m_nSide, kEast);
    EXPECT_EQ(screen.nRedraws, 0) << "another screen is current";

    // With the play screen current, the next change is drawn at once. The list ends empty, so the
    // entry left from the first dispatch is gone as well.
    f.game.m_pCurrentScreen = &screen;
    Dispatch(kUse, 2, kEast);
    EXPECT_EQ(screen.nRedraws, 1);
    EXPECT_EQ(changes.GetCount(), 0);
    f.game.m_pCurrentScreen = nullptr;
}

TEST_F(MainGameScreenEvents, UsingAHostileCreatureAttacksItAndAPeacefulOneIsAskedItself)
{
    CMonsterInstance* pCreature = AddCreature(4, 4);
    Dispatch(kUse, 7, kSouth);
    EXPECT_EQ(screen.nAttacks, 1);

    // Hostility can come from the type or from the creature itself, so both sets of flags are
    // cleared.
    pCreature->m_pType->m_nFlags = 0;
    pCreature->m_nFlags = 0;
    ASSERT_FALSE(pCreature->IsHostile());
    Dispatch(kUse, 7, kSouth);
    EXPECT_EQ(screen.nAttacks, 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenEvents, ACreatureIdWithoutItsMonsterIsAFailureAndTheBlockIsAsked)
{
    RecordingType* pDoor = AddType(kDoorKind, kHit);
    Cell().m_pBlock = pDoor;
    Cell().m_nMonster1 = 200;
    Dispatch(kHit, 5, -1);
    // Flags 5 ask the first creature slot and then the block. The id 200 belongs to no creature,
    // which raises one debug halt, but the event still goes on to the door.
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(pDoor->calls.size(), 1u);
}

class MainGameScreenAttack : public CombatFixture
{
protected:
    // Runs the pending actions as the tick does, without waiting between steps, until the strike has come
    // (or nothing is left); the runs.
    int RunUntilStrike(int nMaxRuns = 40)
    {
        // A strike starts the creatures' turns, so a rise of this counter marks the run in which
        // the blow fell. Counting from the present value lets a test call this more than once.
        const int nTurns = screen.nTurnStarts;
        for (int n = 1; n <= nMaxRuns && screen.m_actions.GetCount() > 0; ++n)
        {
            // A zero tick makes an action due at once, so a run advances the swing without real
            // time passing.
            for (int i = 0; i < screen.m_actions.GetCount(); ++i)
                screen.m_actions.GetAt(i)->m_mainTick = 0;
            screen.RunActions();
            if (screen.nTurnStarts != nTurns)
                return n;
        }
        return -1;
    }
};

TEST_F(MainGameScreenAttack, AttackSwingsStrikesTheCellAheadAtTheStrikeFrameAndAMinutePasses)
{
    screen.bRealAttack = true;
    CMonsterInstance* pCreature = AddCreature(10, 19);
    const uint32_t nMinutes = screen.m_gameMinutes;
    screen.Attack();
    // The minute is charged when the swing begins, before it is known whether the blow lands.
    EXPECT_EQ(screen.m_gameMinutes, nMinutes + 1);
    ASSERT_EQ(screen.m_actions.GetCount(), 1);
    EXPECT_EQ(screen.m_actions.GetAt(0)->m_type, kActionAttack);
    EXPECT_EQ(pCreature->m_nHp, 100) << "not before the strike frame";

    // The queued swing blocks a second one, which therefore costs no minute either.
    screen.Attack();
    EXPECT_EQ(screen.m_actions.GetCount(), 1) << "busy while the hands move";
    EXPECT_EQ(screen.m_gameMinutes, nMinutes + 1);

    // The bare fist (this world has no pictures for it) strikes on its fourth frame.
    EXPECT_EQ(RunUntilStrike(), 4);
    EXPECT_LT(pCreature->m_nHp, 100);
    EXPECT_EQ(screen.nTurnStarts, 1);
    ASSERT_FALSE(screen.dispatches.empty());
    EXPECT_EQ(screen.dispatches[0].nSide, kSouth) << "the side facing the party";
    // The rest of the swing plays out and empties the queue without a second strike, hence -1.
    EXPECT_EQ(RunUntilStrike(), -1);
    EXPECT_EQ(screen.m_actions.GetCount(), 0);
    EXPECT_EQ(screen.nTurnStarts, 1) << "one strike a swing";

    screen.m_moving = 1;
    screen.Attack();
    EXPECT_EQ(screen.m_gameMinutes, nMinutes + 1) << "busy";
    EXPECT_EQ(screen.m_actions.GetCount(), 0);
}

TEST_F(MainGameScreenAttack, AMapThatDeniesAttacksSaysSoAndNoMinutePasses)
{
    screen.bRealAttack = true;
    CMonsterInstance* pCreature = AddCreature(10, 19);
    map->m_nFlags |= kMapDenyAttack;
    const uint32_t nMinutes = screen.m_gameMinutes;
    screen.Attack();
    EXPECT_EQ(screen.messages, (std::vector<std::string>{"Attack is forbidden on this map."}));
    EXPECT_EQ(screen.m_actions.GetCount(), 0);
    // Nothing was queued, so the loop ends before its first run and returns -1.
    EXPECT_EQ(RunUntilStrike(), -1);
    EXPECT_EQ(pCreature->m_nHp, 100);
    EXPECT_EQ(screen.m_gameMinutes, nMinutes);
    EXPECT_EQ(screen.nTurnStarts, 0);
}

TEST_F(MainGameScreenAttack, AttackCellStrikesTheSideThatFacesThePartysFacing)
{
    struct Case
    {
        int nFacing;
        int nSide;
    };
    // The struck side is the one turned toward the party, opposite to its view. Facing 0 looks
    // north and meets the south side; facing 90 meets the east side, so it looks west.
    for (const Case& c : {Case{0, kSouth}, Case{90, kEast}, Case{180, kNorth}, Case{270, kWest}})
    {
        // Emptied for each case, so that entry 0 belongs to the strike just made.
        screen.dispatches.clear();
        screen.m_facing = c.nFacing;
        screen.AttackCell(5, 5, 0, nullptr);
        ASSERT_FALSE(screen.dispatches.empty());
        EXPECT_EQ(screen.dispatches[0].nSide, c.nSide) << c.nFacing;
        EXPECT_EQ(screen.dispatches[0].x, 5);
    }
    // One turn start for each of the four strikes. The cell at x = -1 lies outside the window and
    // must not add a fifth.
    EXPECT_EQ(screen.nTurnStarts, 4);
    screen.AttackCell(-1, 5, 0, nullptr);
    EXPECT_EQ(screen.nTurnStarts, 4) << "no cell, no strike";
}

TEST_F(MainGameScreenAttack, AGivenTemplateIsKeptAndItsMissileSoundsTheStrike)
{
    AddCreature(10, 19);
    CFpsItem arrow;
    arrow.SetActionSound("bsnd_arrowhit");
    CGameAction missile;
    missile.m_type = kActionMissile;
    missile.m_secondMode = 1;
    missile.m_secondSet = &arrow;
    // The screen keeps the pointer to the missile's item set, not a copy, as the address
    // comparison below shows.
    screen.AttackFacing(0, &missile);
    EXPECT_EQ(screen.m_attackTemplate.m_secondSet, &arrow);
    ASSERT_EQ(screen.sounds.size(), 1u);
    EXPECT_EQ(screen.sounds[0].id, "bsnd_arrowhit");
    EXPECT_EQ(screen.sounds[0].nVolume, 10);
}

} // namespace
