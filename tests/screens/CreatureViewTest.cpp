/*
 * Checks how the play screen handles creatures: their slots in a cell, where they are drawn, what
 * blocks them, their aggression, and how map objects are located. Most tests fill a map with
 * creatures, blocks and objects, call Enter to bring it into the screen's window, and then
 * question the screen. What is added to the map afterwards needs PlaceCreature or another Enter
 * before the checks that rely on it. Window and map cells are addressed with the same coordinates
 * here, so a result can be compared on both sides.
 */
#include "WindowFixture.h"

#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using window_testing::WindowFixture;

namespace
{

class CreatureView : public ::testing::Test
{
protected:
    // Returns a plain pointer that stays valid while more types are added, because the vector
    // moves only the unique_ptrs and not the types they own.
    CMonsterType* MonsterType(uint8_t nKind = 2, uint8_t nFlags = 0)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->m_nKind = nKind;
        pType->m_nFlags = nFlags;
        return pType;
    }

    // Members are destroyed in reverse order of declaration, so keeping this vector ahead of the
    // fixture is what lets the types live longer than the maps that point to them.
    std::vector<std::unique_ptr<CMonsterType>> types; // outlive the maps of the fixture's game
    WindowFixture f;
    // Bound from the fixture's own screen, so it has to be declared after f.
    CMainGameScreen& screen = *f.screen;
};

TEST_F(CreatureView, RemovingTheFirstCreatureMovesTheSecondIntoItsSlot)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    f.Enter(pMap);
    CMonsterInstance* pFirst = pMap->CreateMonster(nullptr, 4, 4);
    CMonsterInstance* pSecond = pMap->CreateMonster(nullptr, 4, 4);
    // Both creatures were created after Enter, so each is placed explicitly. The order decides the
    // slots: pFirst takes the first and pSecond the second.
    ASSERT_EQ(screen.PlaceCreature(pMap, pFirst, 4, 4), 1);
    ASSERT_EQ(screen.PlaceCreature(pMap, pSecond, 4, 4), 1);

    screen.RemoveCreature(pMap, pFirst);
    // Slot 1 is refilled from slot 2, and 0 marks a free slot, so a lone creature is found in slot
    // 1 after the removal.
    EXPECT_EQ(screen.GetCell(4, 4)->m_nMonster1, pSecond->m_nId);
    EXPECT_EQ(screen.GetCell(4, 4)->m_nMonster2, 0);
    EXPECT_EQ(pMap->GetCell(4, 4)->m_nMonster1, pSecond->m_nId) << "written back into the map";

    screen.RemoveCreature(pMap, pFirst);
    EXPECT_EQ(screen.GetCell(4, 4)->m_nMonster1, pSecond->m_nId)
        << "a creature not in the cell changes nothing";
    screen.RemoveCreature(pMap, pSecond);
    EXPECT_EQ(screen.GetCell(4, 4)->m_nMonster1, 0);
    // Nothing is asserted after these calls: a null map or a null creature just has to be
    // tolerated.
    screen.RemoveCreature(nullptr, pSecond);
    screen.RemoveCreature(pMap, nullptr);
}

TEST_F(CreatureView, CreaturesStandInTheirCellByTheirPlaceRelativeToTheParty)
{
    screen.m_playerX = 10;
    screen.m_playerY = 10;
    screen.m_facing = 0;
    struct Case
    {
        const char* what;
        // Here moving and facing are the party's state, while first and second tell which half of
        // a pair the creature is. Both are 0 for a creature alone in its cell.
        int x, y, moving, facing, wide, first, second;
        uint16_t sx, sy;
    };
    // Offsets run across the cell, with 0x8000 as its middle. A creature stands at the edge
    // nearest the party: three cells east gives sx 535, two cells west gives 65000. Pairs spread
    // sideways around the middle, a wide one by 18288 (14480 and 51056), a narrow one by 12288
    // (45056). Off both axes, or while a step runs, the facing replaces the real direction: facing
    // 270 gives the same 535 as a creature to the east.
    for (const Case& c : {
             Case{"in the party's cell", 10, 10, 0, 0, 0, 0, 0, 0x8000, 0x8000},
             Case{"alone north in the party's column", 10, 7, 0, 0, 0, 0, 0, 0x8000, 65000},
             Case{"alone south", 10, 12, 0, 0, 0, 0, 0, 0x8000, 535},
             Case{"first of a wide pair east", 13, 10, 0, 0, 1, 1, 0, 535, 14480},
             Case{"second of a wide pair east", 13, 10, 0, 0, 1, 0, 1, 1535, 51056},
             Case{"first of a narrow pair west", 8, 10, 0, 0, 0, 1, 0, 65000, 45056},
             Case{"off both axes, by the facing", 12, 8, 0, 180, 0, 0, 0, 0x8000, 535},
             Case{"in the party's cell while a step runs", 10, 10, 1, 270, 0, 0, 0, 535, 0x8000},
             Case{"north while a step runs, by the facing", 10, 7, 1, 90, 0, 0, 0, 65000, 0x8000},
         })
    {
        screen.m_moving = c.moving;
        screen.m_facing = c.facing;
        uint16_t sx = 0;
        uint16_t sy = 0;
        screen.GetCreatureViewOffsets(c.x, c.y, sx, sy, c.wide, c.first, c.second);
        EXPECT_EQ(sx, c.sx) << c.what;
        EXPECT_EQ(sy, c.sy) << c.what;
    }
}

TEST_F(CreatureView, UpdateCreatureViewsPlacesEachCreatureOfAPairWithinSevenCells)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMonsterType* pWide = MonsterType();
    // The wide flag selects the wider spread, so the pair must get the same numbers as the wide
    // rows of the offset test.
    pWide->m_nWide = 1;
    CMonsterInstance* pFirst = pMap->CreateMonster(pWide, 13, 10);
    CMonsterInstance* pSecond = pMap->CreateMonster(pWide, 13, 10);
    CMonsterInstance* pFar = pMap->CreateMonster(pWide, 18, 10);
    screen.m_playerX = 10;
    screen.m_playerY = 10;
    f.Enter(pMap);
    ASSERT_NE(screen.GetCreatureState(pFirst), nullptr);
    ASSERT_NE(screen.GetCreatureState(pFar), nullptr);
    // A marker that differs from the offsets expected for the pair, so an unwanted update of the
    // far creature would show.
    screen.GetCreatureState(pFar)->m_nX = 123;

    screen.UpdateCreatureViews(0);
    EXPECT_EQ(screen.GetCreatureState(pFirst)->m_nX, 535);
    EXPECT_EQ(screen.GetCreatureState(pFirst)->m_nY, 14480);
    EXPECT_EQ(screen.GetCreatureState(pSecond)->m_nX, 1535);
    EXPECT_EQ(screen.GetCreatureState(pSecond)->m_nY, 51056);
    EXPECT_EQ(screen.GetCreatureState(pFar)->m_nX, 123) << "eight cells away is left alone";
}

TEST_F(CreatureView, CreaturesAreBlockedByFullCellsBlocksHighBlocksAndOpenWater)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    CMapObjectType* pHighWall = f.Type(kKindWall, "test_high_wall");
    CMapObjectType* pWater = f.Type(kKindTextureAnim, "test_pool");
    CMapObjectType* pBridge = f.Type(kKindFloorDecor, "test_bridge");
    pBridge->m_nTypeFlags = 0x8000;
    // A north-south strip of water one cell wide at x = 5, and a lake of three columns at x = 10..12.
    for (int y = 0; y < 10; ++y)
    {
        pMap->GetCell(5, y)->m_pFloor = pWater;
        for (int x = 10; x <= 12; ++x)
            pMap->GetCell(x, y)->m_pFloor = pWater;
    }
    // The bridge lies in the middle column of the lake, with water on both sides, so only the
    // block itself can make this cell passable.
    pMap->GetCell(11, 3)->m_pBlock = pBridge;
    pMap->GetCell(20, 20)->m_pBlock = pWall;
    pMap->GetHighCell(21, 20)->m_pBlock = pHighWall;
    CMonsterType* pShort = MonsterType();
    CMonsterType* pTall = MonsterType();
    pTall->m_nTall = 1;
    CMonsterInstance* pWalker = pMap->CreateMonster(pShort, 0, 0);
    CMonsterInstance* pGiant = pMap->CreateMonster(pTall, 0, 0);
    // Two creatures fill both slots of the cell, which blocks it for a third.
    for (int i = 0; i < 2; ++i)
        pMap->CreateMonster(pShort, 25, 25);
    f.Enter(pMap);

    constexpr int kNorth = 0;
    constexpr int kEast = 1;
    struct Case
    {
        const char* what;
        CMonsterInstance* pMonster;
        int nDir, x, y, blocked;
    };
    // The target cell is passed in, so the walker and the giant can stay at (0, 0). For water, the
    // cells beside the direction of travel decide: going north into (5, 3) has land at x = 4 and 6
    // and is allowed, while going east has water at y = 2 and 4 and is blocked. At (11, 4) the
    // lake continues on both sides, so north is blocked too.
    for (const Case& c : {
             Case{"open floor", pWalker, kNorth, 15, 15, 0},
             Case{"outside the dungeon", pWalker, kNorth, 35, 3, 1},
             Case{"both slots taken", pWalker, kNorth, 25, 25, 1},
             Case{"a wall block", pWalker, kNorth, 20, 20, 1},
             Case{"a high block for a short creature", pWalker, kNorth, 21, 20, 0},
             Case{"a high block for a tall creature", pGiant, kNorth, 21, 20, 1},
             Case{"along a strip of water, land at the sides", pWalker, kNorth, 5, 3, 0},
             Case{"across a strip of water, water at the sides", pWalker, kEast, 5, 3, 1},
             Case{"into a lake", pWalker, kNorth, 11, 4, 1},
             Case{"onto a bridge in the lake", pWalker, kNorth, 11, 3, 0},
         })
        EXPECT_EQ(screen.IsBlockedForCreature(c.pMonster, c.nDir, c.x, c.y), c.blocked) << c.what;
}

TEST_F(CreatureView, AggressionChangesOnlyFreeCreaturesThatAreNotAlreadySo)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMonsterType* pCalm = MonsterType(2, 0);
    CMonsterType* pFierce = MonsterType(2, kMonsterTypeAggressive);
    struct Case
    {
        const char* what;
        CMonsterType* pType;
        uint8_t nFlags;
        bool linked;
        // 0xFF means the creature must keep its flags and add nothing to the returned count.
        uint8_t calmed; // flags after calming; 0xFF not counted
        uint8_t angered;
    };
    // A change leaves an explicit state and drops the bit that follows the type. That is why
    // angering a follower of a fierce type still counts as a change, while calming a follower of a
    // calm type does not. A linked creature is exempt both ways.
    const std::vector<Case> cases = {
        {"follows a calm type", pCalm, kMonsterTypeAggression, false, 0xFF, kMonsterAggressive},
        {"follows a fierce type", pFierce, kMonsterTypeAggression, false, 0, kMonsterAggressive},
        {"made aggressive", pCalm, kMonsterAggressive, false, 0, 0xFF},
        {"both bits, calm type", pCalm, kMonsterAggressive | kMonsterTypeAggression, false, 0,
         kMonsterAggressive},
        {"peaceful", pCalm, 0, false, 0xFF, kMonsterAggressive},
        {"linked to a map object", pFierce, kMonsterAggressive, true, 0xFF, 0xFF},
    };
    for (bool bAggressive : {false, true})
    {
        for (const Case& c : cases)
        {
            CMonsterInstance* pMonster = pMap->CreateMonster(c.pType, 10, 10);
            pMonster->m_nFlags = c.nFlags;
            // The test creates no map object; a non-zero link is enough to exempt the creature.
            pMonster->m_nLinkedObject = c.linked ? 1 : 0;
            screen.m_playerX = 12;
            screen.m_playerY = 12;
            f.Enter(pMap);
            const uint8_t want = bAggressive ? c.angered : c.calmed;
            // The creature is two cells off on both axes and distance 2 reaches it, so the range
            // is a square and not a sum of steps. The call with 1 comes first because it must
            // leave the flags untouched for the next one.
            EXPECT_EQ(screen.SetAggressionAround(1, bAggressive), 0) << "two cells away: " << c.what;
            EXPECT_EQ(screen.SetAggressionAround(2, bAggressive), want == 0xFF ? 0 : 1) << c.what;
            EXPECT_EQ(pMonster->m_nFlags, want == 0xFF ? c.nFlags : want) << c.what;
            // A distance past the window reaches the whole window and no further.
            pMonster->m_nFlags = c.nFlags;
            // The extreme distances guard the range arithmetic: 12 + INT_MAX does not fit in an
            // int. A negative distance reaches no creature.
            EXPECT_EQ(screen.SetAggressionAround(INT_MAX, bAggressive), want == 0xFF ? 0 : 1) << c.what;
            EXPECT_EQ(screen.SetAggressionAround(INT_MIN, bAggressive), 0) << c.what;
            // RemoveMonster only detaches the creature, so the test deletes it. Left in place, it
            // would share the cell with the next case's creature and could be counted as well.
            pMap->RemoveMonster(pMonster);
            delete pMonster;
        }
    }
}

TEST_F(CreatureView, ThreatsAndPeopleCountOnlyShownCreaturesInRange)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMonsterType* pPerson = MonsterType(kMonsterKindCityNpc);
    CMonsterType* pBeast = MonsterType(2, kMonsterTypeAggressive);
    pMap->CreateMonster(pPerson, 10, 12);
    pMap->CreateMonster(pPerson, 10, 14);
    CMonsterInstance* pHiddenPerson = pMap->CreateMonster(pPerson, 11, 11);
    CMapObject* pHidden = pMap->CreateMapObject(0, 11, 11);
    ASSERT_NE(pHidden, nullptr);
    pHidden->m_nFlags = 0;
    // The link ties the person to an object whose flags are all clear, which hides the person
    // although it is only one cell away.
    pHiddenPerson->m_nLinkedObject = pHidden->m_nId;
    CMonsterInstance* pBeastFar = pMap->CreateMonster(pBeast, 18, 10);
    pBeastFar->m_nFlags = kMonsterAggressive;
    screen.m_playerX = 10;
    screen.m_playerY = 10;
    f.Enter(pMap);

    EXPECT_EQ(screen.CountPeopleAround(2), 1);
    EXPECT_EQ(screen.CountPeopleAround(4), 2) << "the hidden person is not counted";
    EXPECT_EQ(screen.IsThreatNear(), 0) << "eight cells away";
    // Seven cells away is the nearest step inside the threat range, against eight for the first
    // beast. Entering again brings the new creature into the window.
    pMap->CreateMonster(pBeast, 17, 10)->m_nFlags = kMonsterAggressive;
    f.Enter(pMap);
    EXPECT_EQ(screen.IsThreatNear(), 1);
}

TEST_F(CreatureView, ObjectPlacesAreFoundOnTheBlockFacesAndHighLevel)
{
    CMapArea* pMap = f.AddMap("test_hall", false);
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    CMapObjectType* pDoor = f.Type(kKindDoor, "test_door");
    CMapObject* pBlock = pMap->CreateMapObject(0, 3, 4);
    CMapObject* pFace = pMap->CreateMapObject(0, 5, 6);
    CMapObject* pHighFace = pMap->CreateMapObject(0, 7, 8);
    CMapObject* pNowhere = pMap->CreateMapObject(0, 9, 9);
    pMap->GetCell(3, 4)->m_pBlock = pDoor;
    pMap->GetCell(3, 4)->m_nBlockObject = pBlock->m_nId;
    pMap->GetCell(5, 6)->m_pWalls[2] = pWall;
    pMap->GetCell(5, 6)->m_faceObjects[2] = pFace->m_nId;
    pMap->GetHighCell(7, 8)->m_pWalls[3] = pWall;
    pMap->GetHighCell(7, 8)->m_faceObjects[3] = pHighFace->m_nId;
    CMonsterInstance* pMonster = pMap->CreateMonster(nullptr, 12, 13);
    // pNowhere is on no block or face; only this creature refers to it, from a different cell.
    pMonster->m_nLinkedObject = pNowhere->m_nId;
    f.Enter(pMap);

    struct Case
    {
        CMapObject* pObject;
        int x, y, side, level;
        CMapObjectType* pType;
    };
    // Side -1 means the object is not on a face, and level 1 is the base level, 2 the high one. An
    // object found nowhere falls back to its own position, (9, 9), with side -1, level 2 and no
    // type.
    for (const Case& c : {Case{pBlock, 3, 4, -1, 1, pDoor}, Case{pFace, 5, 6, 2, 1, pWall},
                          Case{pHighFace, 7, 8, 3, 2, pWall}, Case{pNowhere, 9, 9, -1, 2, nullptr}})
    {
        // Values that no case expects, so an output left unwritten fails the check.
        int x = -5, y = -5, nSide = -5, nLevel = -5;
        screen.GetObjectViewPlace(pMap, c.pObject, x, y, nSide, nLevel);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(nSide, c.side) << c.x;
        EXPECT_EQ(nLevel, c.level) << c.x;
        EXPECT_EQ(screen.GetObjectType(pMap, c.pObject), c.pType) << c.x;
    }

    int x = -1, y = -1;
    // The result is the cell of the creature linked to the object, (12, 13), and not the object's
    // own (9, 9).
    screen.GetMonsterViewPos(pMap, pNowhere, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 13);
    // x and y still hold 12 and 13, so the zeros show that a failed search overwrites both
    // outputs.
    screen.GetMonsterViewPos(pMap, pBlock, x, y);
    EXPECT_EQ(x, 0) << "no creature stands for the object";
    EXPECT_EQ(y, 0);
}

} // namespace
