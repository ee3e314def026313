/*
 * Tests what stops movement and sight in the window: IsCellBlocking for one cell, and the walks
 * built along a direction, CastRay, FindRayTarget and CountClearCells. The fixture enters a
 * dungeon map with the party at (10, 20); tests put blocks, faces and creature ids straight into
 * window cells and then ask the screen. Walks begin with the cell after the start and look at no
 * more than seven cells.
 */
#include "WindowFixture.h"

#include "engine/world/MapObject.h"

#include <gtest/gtest.h>

using window_testing::WindowFixture;

namespace
{

// The same numbers serve as walking directions and as indexes of a wall's faces. A walk south
// strikes the face with index kNorth, so the two are opposite in the checks.
constexpr int kNorth = 0;
constexpr int kEast = 1;
constexpr int kSouth = 2;
constexpr int kWest = 3;

// A dungeon map in the window with the party at (10, 20).
class MainGameScreenPassability : public ::testing::Test
{
protected:
    MainGameScreenPassability()
    {
        map = f.AddMap("test_hall", false);
        f.Enter(map);
        screen.m_playerX = 10;
        screen.m_playerY = 20;
    }

    // A block of the kind in the window cell, with a map object of the flags when nFlags >= 0, naming an
    // object that the map does not hold for kMissing.
    CMapObject* PutBlock(int x, int y, int nKind, int nFlags)
    {
        CMapCell* pCell = screen.GetCell(x, y);
        // The counter gives each block a type id of its own, so repeated calls do not ask for the
        // same type twice.
        const std::string id = "test_block" + std::to_string(++nTypes);
        pCell->m_pBlock = f.Type(nKind, id.c_str());
        // kMissing is negative too, so after the id is written the next test returns without
        // creating an object. With -1 the cell's object id is left as it was.
        if (nFlags == kMissing)
            pCell->m_nBlockObject = kMissingId;
        if (nFlags < 0)
            return nullptr;
        CMapObject* pObject = map->CreateMapObject(kObjectClassObject, x, y);
        pObject->m_nFlags = static_cast<uint8_t>(nFlags);
        pCell->m_nBlockObject = pObject->m_nId;
        return pObject;
    }

    int Blocking(int x, int y, int nDir, int bSolidOnly, int* pSide = nullptr)
    {
        // 99 is no face and differs from -1, so a caller can tell "no face" reported by the screen
        // from a side that was never written.
        int nSide = 99;
        const int nResult = screen.IsCellBlocking(screen.GetCell(x, y), x, y, nDir, nSide, bSolidOnly);
        if (pSide)
            *pSide = nSide;
        return nResult;
    }

    static constexpr int kMissing = -2;
    static constexpr uint8_t kMissingId = 200;

    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
    int nTypes = 0;
};

TEST_F(MainGameScreenPassability, BlocksByKindObjectVisibilityAndSolidMode)
{
    struct Case
    {
        int nKind;
        int nFlags; // -1: the block has no map object; kMissing: one that the map does not hold
        int want;
        int wantSolid;
    };
    const uint8_t shown = kObjectVisible;
    const uint8_t closed = kObjectVisible | kObjectOff;
    const Case cases[] = {
        {kKindDoor, kObjectOff, 0, 0}, // a hidden door never blocks
        {kKindDoor, closed, 1, 1},     // a closed door blocks through its type
        {kKindDoor, shown, 0, 1},      // an open door only in solid mode
        {kKindTable, shown, 1, 1},
        {kKindTeleport, -1, 1, 1},
        {kKindStair, -1, 1, 1},
        {kKindWeb, shown, 1, 1},        // an unbroken web
        {kKindWeb, shown | 0x02, 0, 0}, // a torn one
        {kKindWeb, -1, 0, 0},
        {kKindWallOfForce, -1, 0, 1},
        {kKindFloorDecor, -1, 0, 1},
        // A block naming an object that the map does not hold is drawn and counts by its kind.
        {kKindWall, kMissing, 1, 1},
        {kKindTable, kMissing, 1, 1},
        {kKindWeb, kMissing, 0, 0},
        {kKindWallOfForce, kMissing, 0, 1},
    };
    for (const Case& c : cases)
    {
        PutBlock(5, 5, c.nKind, c.nFlags);
        EXPECT_EQ(Blocking(5, 5, kEast, 0), c.want) << "kind " << c.nKind << " flags " << c.nFlags;
        EXPECT_EQ(Blocking(5, 5, kEast, 1), c.wantSolid) << "kind " << c.nKind << " flags " << c.nFlags;
        // PutBlock does not touch the object id when nFlags is -1, so without this a later case
        // would inherit the object of the case before it.
        screen.GetCell(5, 5)->m_nBlockObject = 0;
    }
    EXPECT_EQ(Blocking(6, 6, kEast, 1), 0) << "an empty cell";
    // No creature 7 exists on the map; a filled slot is enough to block.
    screen.GetCell(6, 6)->m_nMonster2 = 7;
    EXPECT_EQ(Blocking(6, 6, kEast, 0), 1) << "a creature in either slot";
}

TEST_F(MainGameScreenPassability, WallReportsTheStruckFaceWhenItIsShown)
{
    PutBlock(4, 4, kKindWall, -1);
    CMapCell* pCell = screen.GetCell(4, 4);
    int nSide = 0;
    EXPECT_EQ(Blocking(4, 4, kSouth, 0, &nSide), 1);
    EXPECT_EQ(nSide, -1) << "no face on the north side";
    pCell->m_pWalls[kNorth] = f.Type(kKindWallDecor, "test_face");
    EXPECT_EQ(Blocking(4, 4, kSouth, 0, &nSide), 1);
    EXPECT_EQ(nSide, kNorth);
    // Walking west strikes the east face, index 1, which is empty here, so the wall blocks but
    // reports -1 despite its north face.
    EXPECT_EQ(Blocking(4, 4, kWest, 0, &nSide), 1);
    EXPECT_EQ(nSide, -1) << "met from the east";

    CMapObject* pFace = map->CreateMapObject(kObjectClassObject, 4, 4);
    pFace->m_nFlags = 0;
    pCell->m_faceObjects[kNorth] = pFace->m_nId;
    EXPECT_EQ(Blocking(4, 4, kSouth, 0, &nSide), 1);
    EXPECT_EQ(nSide, -1) << "a hidden face";
    pCell->m_faceObjects[kNorth] = kMissingId;
    EXPECT_EQ(Blocking(4, 4, kSouth, 0, &nSide), 1);
    EXPECT_EQ(nSide, kNorth) << "a face naming an object that the map does not hold";
    pCell->m_faceObjects[kNorth] = pFace->m_nId;

    int rx = 0;
    int ry = 0;
    pFace->m_nFlags = kObjectVisible;
    // From (4, 1) the ray passes (4, 2) and (4, 3) and stops at the wall in (4, 4), reporting the
    // cell as well as the face.
    EXPECT_EQ(screen.FindRayTarget(4, 1, kSouth, rx, ry, nSide, 0), 1);
    EXPECT_EQ(rx, 4);
    EXPECT_EQ(ry, 4);
    EXPECT_EQ(nSide, kNorth);
}

TEST_F(MainGameScreenPassability, CreaturesStopRaysButNotTheClearCount)
{
    screen.GetCell(10, 17)->m_nMonster1 = 3;
    int rx = 0;
    int ry = 0;
    // With a last argument of 0 the result says whether anything stopped the ray; with 1 it says
    // whether the ray reached the party. The creature at row 17 stands between row 14 and the
    // party at row 20, so the same ray gives 1 and then 0.
    EXPECT_EQ(screen.CastRay(10, 14, kSouth, rx, ry, 0), 1);
    EXPECT_EQ(ry, 17);
    EXPECT_EQ(screen.CastRay(10, 14, kSouth, rx, ry, 1), 0) << "the creature hides the party";
    EXPECT_EQ(screen.CountClearCells(10, 14, kSouth), 6);

    PutBlock(10, 16, kKindTable, -1);
    // The blocked cell itself is counted: row 15 is clear and row 16 holds the table, which makes
    // 2.
    EXPECT_EQ(screen.CountClearCells(10, 14, kSouth), 2) << "a block ends the count in its cell";
}

TEST_F(MainGameScreenPassability, ClearCountAtTheEdgesAndInTheOpen)
{
    EXPECT_EQ(screen.CountClearCells(0, 5, kWest), 0);
    EXPECT_EQ(screen.CountClearCells(34, 5, kEast), 0);
    // The window is 35 cells wide, so columns 33 and 34 are left east of column 32.
    EXPECT_EQ(screen.CountClearCells(32, 5, kEast), 2);
    EXPECT_EQ(screen.CountClearCells(5, 5, kEast), 6) << "seven clear cells count 6";
    int rx = 0;
    int ry = 0;
    EXPECT_EQ(screen.CastRay(5, 5, kEast, rx, ry, 0), 0) << "nothing stops within seven cells";
    EXPECT_EQ(screen.CastRay(32, 5, kEast, rx, ry, 0), 0) << "the window ends";
}

TEST_F(MainGameScreenPassability, RayReachesThePartyEvenInABlockedCell)
{
    PutBlock(10, 19, kKindStair, -1);
    int rx = 0;
    int ry = 0;
    EXPECT_EQ(screen.CastRay(10, 18, kSouth, rx, ry, 1), 0) << "the stair stops it";
    EXPECT_EQ(ry, 19);
    PutBlock(10, 20, kKindStair, -1);
    // The party stands in the stair's cell, so the party has to be looked for before the block is;
    // the other order would give 0.
    EXPECT_EQ(screen.CastRay(10, 19, kSouth, rx, ry, 1), 1);
    // From row 27 to row 20 is exactly seven steps, the last that the ray takes.
    EXPECT_EQ(screen.CastRay(10, 27, kNorth, rx, ry, 1), 1) << "seven cells away";
    EXPECT_EQ(screen.CastRay(10, 28, kNorth, rx, ry, 1), 0) << "eight cells away";
    EXPECT_EQ(screen.CastRay(3, 20, kEast, rx, ry, 1), 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
