/*
 * Checks the rules for placing types and monsters on a map position. A test picks a type with
 * Choose, or a monster type with SelectMonsterType, sets the level and wall side, and calls Place,
 * which acts on the frame's active position. It then reads the cell of the base or high level, the
 * map's lists of objects, item piles and monsters, and the recorded messages. The selection
 * outlives a Place, so calling it again repeats the same placement. Wall side -1 stands for the
 * position itself, 0 to 3 for one of its sides.
 */
#include "tests/editor/MapEditFixture.h"

#include "editor/Controls/PanelControls.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using testing_support::MapEditFixture;

namespace
{

// Adds the surroundings that footbridges and doors need, and a short way to the recorded texts.
class Placement : public MapEditFixture
{
protected:
    // Walls on the four diagonals and east and west: the position is a passage running north-south.
    void MakePassage(int nLevel)
    {
        // The offsets leave out (0,-1) and (0,1), which keeps the way north and south open, and
        // the middle cell itself stays free. The walls are written straight into the cells, so no
        // placing rule or message comes into play.
        CMapObjectType* pWall = AddType(kKindWall, "mine_wall", "Wall");
        for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}})
        {
            if (nLevel == 1)
                Cell(kX + dx, kY + dy)->m_pBlock = pWall;
            else
                HighCell(kX + dx, kY + dy)->m_pBlock = pWall;
        }
    }

    std::vector<std::string> Texts() const { return m_responder->Texts(); }
};

// Each kind is tried on the one level it is not allowed on. Nothing may be left behind: no block,
// no wall on side 0 and no automatic object.
TEST_F(Placement, LevelFlagsRefuseBeforeAnyRule)
{
    struct Case
    {
        int nKind;
        int nLevel;
        const char* pMessage;
    };
    for (const Case& c : {Case{kKindFootbridge, 1, "This cannot be placed at the base level"},
                          Case{kKindFlower, 2, "This cannot be placed at the high level"},
                          Case{kKindContainer, 2, "This cannot be placed at the high level"}})
    {
        CMapObjectType* pType = AddType(c.nKind, "mine_thing", "Thing");
        SetLevel(c.nLevel);
        // A container belongs on a wall side. With a side set, the level remains the reason for
        // the refusal.
        if (c.nKind == kKindContainer)
            SetWallSide(0);
        Choose(pType);
        const int nObjects = m_pMap->m_MapObjects.GetCount();
        Place();
        ASSERT_FALSE(Texts().empty()) << c.nKind;
        EXPECT_EQ(Texts().back(), c.pMessage) << c.nKind;
        EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), nObjects);
        EXPECT_EQ(Cell()->m_pBlock, nullptr);
        EXPECT_EQ(HighCell()->m_pBlock, nullptr);
        EXPECT_EQ(HighCell()->m_pWalls[0], nullptr);
        // The cases share one frame, so the side is taken back before the next one.
        SetWallSide(-1);
    }
}

TEST_F(Placement, FootbridgeOnTheHighLevelNeedsAPassage)
{
    CMapObjectType* pBridge = AddType(kKindFootbridge, "mine_bridge", "Bridge");
    SetLevel(2);
    Choose(pBridge);
    Place();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "This can be placed only in a passage.");
    EXPECT_EQ(HighCell()->m_pBlock, nullptr);

    // The same bridge on the same position is now accepted. The text count staying at 1 shows that
    // no second message came.
    MakePassage(2);
    Choose(pBridge);
    Place();
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(HighCell()->m_pBlock, pBridge);
    EXPECT_TRUE(m_pFrame->m_bModified);
}

TEST_F(Placement, FloorAndRoadRules)
{
    // The type refers to its palette by id, so it can be created before the palette exists.
    CMapObjectType* pGrass = AddType(kKindTexture, "mine_grass", "Grass", {"mine_red"});
    CPalette* pRed = AddPalette("mine_red", "Red");
    m_pMap->m_pFloorType = pGrass;

    // The map's own default floor and palette are refused for floors and roads alike.
    for (int nFamily : {3, 4})
    {
        // Family 3 is the floor and family 4 the road. With no palette chosen, the pair equals the
        // map's default.
        Choose(pGrass, nullptr, nFamily);
        Place();
        EXPECT_EQ(Texts().back(), "The selected type/pal are the same as default floor type/pal. ")
            << nFamily;
    }
    EXPECT_EQ(Cell()->m_pFloor, nullptr);
    EXPECT_EQ(Cell()->m_pRoad, nullptr);

    // The same type with the red palette no longer equals the default pair, so it is accepted. It
    // goes into the road fields only and leaves the floor empty.
    Choose(pGrass, pRed, 4);
    Place();
    EXPECT_EQ(Cell()->m_pRoad, pGrass);
    EXPECT_EQ(Cell()->m_pRoadPalette, pRed);
    EXPECT_EQ(Cell()->m_pFloor, nullptr);

    // The high level has no road; a floor there needs a block below it.
    SetLevel(2);
    // Earlier refusals are still in the list, so the new message is counted from here.
    const size_t nBefore = Texts().size();
    Choose(pGrass, pRed, 4);
    Place();
    ASSERT_EQ(Texts().size(), nBefore + 1);
    EXPECT_EQ(Texts().back(), "A road cannot be placed on a high level position.");
    Choose(pGrass, pRed, 3);
    Place();
    EXPECT_EQ(Texts().back(), "You can put a floor on the high level only if there's a wall block there (so "
                              "you specify the \"lower\" wall).");
    EXPECT_EQ(HighCell()->m_pFloor, nullptr);
    HighCell()->m_pBlock = AddType(kKindWall, "mine_wall", "Wall");
    // No new Choose is needed: the refused floor is still selected, and the wall block just put
    // there is all that was lacking.
    Place();
    EXPECT_EQ(HighCell()->m_pFloor, pGrass);
    EXPECT_EQ(HighCell()->m_pFloorPalette, pRed);
}

// The family decides here, not the type: an ordinary texture is refused as soon as it is chosen as
// default floor (1) or ceiling (2).
TEST_F(Placement, SettingFamiliesAreNotPlaced)
{
    CMapObjectType* pStone = AddType(kKindTexture, "mine_stone", "Stone");
    for (auto [nFamily, pMessage] : {std::pair{1, "The default floor is a setting, cannot be placed."},
                                     {2, "The ceiling is a setting, cannot be placed."}})
    {
        Choose(pStone, nullptr, nFamily);
        Place();
        EXPECT_EQ(Texts().back(), pMessage);
    }
    EXPECT_TRUE(Cell()->IsEmpty());
}

// The lowest bit of the block option holds the orientation. Between walls to the north and south
// it starts at 0, and each further Place of the same web on that position turns it over: 0, 1, 0.
TEST_F(Placement, WebOrientationFlipsOnTheSamePositionAndStartsClearBetweenWalls)
{
    CMapObjectType* pWall = AddType(kKindWall, "mine_wall", "Wall");
    CMapObjectType* pWeb = AddType(kKindWeb, "mine_web", "Web");
    PutWall(pWall, kX, kY - 1);
    PutWall(pWall, kX, kY + 1);
    Choose(pWeb);
    Place();
    ASSERT_EQ(Cell()->m_pBlock, pWeb);
    EXPECT_EQ(Cell()->m_nBlockOption & 1, 0);
    Place();
    EXPECT_EQ(Cell()->m_nBlockOption & 1, 1);
    Place();
    EXPECT_EQ(Cell()->m_nBlockOption & 1, 0);

    // Without walls north and south a new web starts with the bit set.
    m_pFrame->SetActivePosition(kX + 5, kY);
    Choose(pWeb);
    Place();
    EXPECT_EQ(Cell(kX + 5, kY)->m_nBlockOption & 1, 1);
}

// The places within the group are drawn at random, so twenty seeds are tried and only the range is
// checked: at least one place, at most the chosen density of 4.
TEST_F(Placement, GroupSetsOneToDensityPlaceBitsAndClearsTheOverlay)
{
    CMapObjectType* pTree = AddType(kKindTree, "mine_tree", "Tree");
    pTree->m_nTypeFlags |= kTypeFlagCanBeGrouped;
    CMapObjectType* pRoof = AddType(kKindTexture, "mine_roof", "Roof");
    for (unsigned nSeed = 1; nSeed <= 20; ++nSeed)
    {
        std::srand(nSeed);
        // Put back in every round, so that each placement has an overlay to clear.
        Cell()->m_pOverlay = pRoof;
        Choose(pTree, nullptr, 25);
        // The density combo holds "1".."4"; the last one is 4.
        m_pFrame->m_cbDensity->setCurrentIndex(3);
        ASSERT_EQ(m_pFrame->GetSelectedDensity(), 4);
        Place();
        ASSERT_EQ(Cell()->m_pBlock, pTree);
        const uint8_t nBits = Cell()->m_nBlockOption;
        EXPECT_TRUE(nBits & kBlockOptionGroup);
        // The mask leaves the seven low bits, one for each place. The cast is needed because
        // std::popcount accepts only unsigned types, and the masked value is an int.
        const int nPlaces = std::popcount(static_cast<unsigned>(nBits & 0x7F));
        EXPECT_GE(nPlaces, 1) << nSeed;
        EXPECT_LE(nPlaces, 4) << nSeed;
        EXPECT_EQ(Cell()->m_pOverlay, nullptr);
    }
    // A group replaces a group without asking.
    EXPECT_TRUE(Texts().empty());
}

// Placing a door over a door swaps the type and the inner door but keeps the map object, so
// whatever refers to its id still finds it. The list must stay at one object, neither a second one
// nor a fresh one.
TEST_F(Placement, DoorOnADoorKeepsItsObjectAndTakesTheNewInnerDoor)
{
    MakePassage(1);
    CMapObjectType* pInnerA = AddType(kKindDoorInner, "mine_innera", "Inner A");
    CMapObjectType* pInnerB = AddType(kKindDoorInner, "mine_innerb", "Inner B");
    CMapObjectType* pDoorA = AddType(kKindDoor, "mine_doora", "Door A");
    CMapObjectType* pDoorB = AddType(kKindDoor, "mine_doorb", "Door B");
    // The second type id names the inner door, which placing the door puts into the overlay of the
    // cell.
    pDoorA->m_pSecondTypeId = strdup("mine_innera");
    pDoorB->m_pSecondTypeId = strdup("mine_innerb");

    Choose(pDoorA);
    Place();
    ASSERT_EQ(Cell()->m_pBlock, pDoorA);
    EXPECT_EQ(Cell()->m_pOverlay, pInnerA);
    const uint8_t nObject = Cell()->m_nBlockObject;
    ASSERT_NE(nObject, 0);
    ASSERT_EQ(m_pMap->m_MapObjects.GetCount(), 1);

    Choose(pDoorB);
    Place();
    EXPECT_EQ(Cell()->m_pBlock, pDoorB);
    EXPECT_EQ(Cell()->m_pOverlay, pInnerB);
    EXPECT_EQ(Cell()->m_nBlockObject, nObject);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 1);
    EXPECT_TRUE(Texts().empty());
}

// A table is refused while a wall side is selected, a door where there is no passage. The object
// count of 0 shows that a refused door leaves no automatic object behind.
TEST_F(Placement, BlockRuleRefusals)
{
    CMapObjectType* pTable = AddType(kKindTable, "mine_table", "Table");
    CMapObjectType* pDoor = AddType(kKindDoor, "mine_door", "Door");
    SetWallSide(1);
    Choose(pTable);
    Place();
    EXPECT_EQ(Texts().back(), "This mustn't be placed on a block.");
    SetWallSide(-1);
    Choose(pDoor);
    Place();
    EXPECT_EQ(Texts().back(), "This can be placed only in a passage.");
    EXPECT_EQ(Cell()->m_pBlock, nullptr);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 0);
}

// The questions come one after the other, and each Yes takes effect at once. The No to the second
// question stops the placement but does not bring the monster back: it is gone, the items stay,
// and no table is placed.
TEST_F(Placement, BlockOverAMonsterAndItemsAsksForEachAndStopsAtNo)
{
    CMapObjectType* pTable = AddType(kKindTable, "mine_table", "Table");
    CMonsterType* pWolf = AddMonsterType("mine_wolf", "Wolf", 2, 3);
    Cell()->m_nMonster1 = m_pMap->CreateMonster(pWolf, kX, kY)->m_nId;
    Cell()->m_nItemPile = m_pMap->CreateItemPile()->m_nId;
    TakeAsDesigned();
    Choose(pTable);
    // Queued answers are used in order: Yes for the monster, No for the items.
    m_responder->QueueAnswer(platform::MessageButton::Yes);
    m_responder->QueueAnswer(platform::MessageButton::No);
    Place();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Are you sure you want to delete the monster?",
                                                 "Are you sure you want to delete the items?"}));
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 0);
    EXPECT_EQ(Cell()->m_nMonster1, 0);
    EXPECT_NE(Cell()->m_nItemPile, 0);
    EXPECT_EQ(Cell()->m_pBlock, nullptr);
}

TEST_F(Placement, WallTypesGoOnASide)
{
    CMapObjectType* pLever = AddType(kKindLever, "mine_lever", "Lever");
    CMapObjectType* pLine = AddType(kKindWallLine, "mine_line", "Line");
    CMapObjectType* pLine2 = AddType(kKindWallLine, "mine_line2", "Line 2");
    CMapObjectType* pDecor = AddType(kKindWallDecor, "mine_decor", "Decor");

    // No side is selected yet, so a type that belongs on a wall is refused.
    Choose(pLever);
    Place();
    EXPECT_EQ(Texts().back(), "This must be placed on a wall.");

    // A face gets a new automatic object each time; the old one goes.
    SetWallSide(2);
    Choose(pLever);
    Place();
    ASSERT_EQ(Cell()->m_pWalls[2], pLever);
    EXPECT_NE(Cell()->m_faceObjects[2], 0);
    // Placing the lever again swaps its object. One object in the list, with the id held by the
    // side, shows that the old one was deleted and not left without an owner.
    Place();
    ASSERT_EQ(m_pMap->m_MapObjects.GetCount(), 1);
    EXPECT_EQ(m_pMap->m_MapObjects.GetAt(0)->m_nId, Cell()->m_faceObjects[2]);

    // A line goes under the face of another side; a line alone on a side takes the next type as face.
    SetWallSide(1);
    // Side 1 is empty, so the first line goes into the line slot. The second finds a line without
    // a face and becomes the face above it.
    Choose(pLine);
    Place();
    EXPECT_EQ(Cell()->m_pWallLines[1], pLine);
    EXPECT_EQ(Cell()->m_pWalls[1], nullptr);
    Choose(pLine2);
    Place();
    EXPECT_EQ(Cell()->m_pWalls[1], pLine2);
    EXPECT_EQ(Cell()->m_pWallLines[1], pLine);

    // A face on a side with a face clears the side first.
    Choose(pDecor);
    // Side 1 now has both a face and a line, and both go before the decoration becomes the new
    // face. The lever on side 2 is not touched.
    Place();
    EXPECT_EQ(Cell()->m_pWalls[1], pDecor);
    EXPECT_EQ(Cell()->m_pWallLines[1], nullptr);
    EXPECT_EQ(Cell()->m_pWalls[2], pLever);
}

// The side has a line and an object but no face. With no face to clear, the line stays under the
// new lever; only the old object is replaced by the lever's own.
TEST_F(Placement, FaceOnALineOnlySideReplacesAnObjectLeftThere)
{
    CMapObjectType* pLine = AddType(kKindWallLine, "mine_line", "Line");
    CMapObjectType* pLever = AddType(kKindLever, "mine_lever", "Lever");
    Cell()->m_pWallLines[3] = pLine;
    const uint8_t nOld = m_pMap->CreateMapObject(kObjectClassObject, kX, kY)->m_nId;
    Cell()->m_faceObjects[3] = nOld;
    SetWallSide(3);
    Choose(pLever);
    Place();
    EXPECT_EQ(Cell()->m_pWalls[3], pLever);
    EXPECT_EQ(Cell()->m_pWallLines[3], pLine);
    ASSERT_EQ(m_pMap->m_MapObjects.GetCount(), 1);
    EXPECT_EQ(m_pMap->m_MapObjects.GetAt(0)->m_nId, Cell()->m_faceObjects[3]);
}

// Follows the whole chain: the side holds an object id, the object holds an item pile id, and the
// pile must exist in the map. An id of 0 means none.
TEST_F(Placement, ContainerOnTheBaseLevelGetsAnItemPileForItsObject)
{
    CMapObjectType* pChest = AddType(kKindContainer, "mine_chest", "Chest");
    SetWallSide(0);
    Choose(pChest);
    Place();
    const CMapObject* pObject = m_pMap->FindMapObject(Cell()->m_faceObjects[0]);
    ASSERT_NE(pObject, nullptr);
    EXPECT_NE(pObject->m_nItemPile, 0);
    EXPECT_NE(m_pMap->FindItemPile(pObject->m_nItemPile), nullptr);
}

// First only the item piles are used up, then the objects as well. With both at their limit the
// message about objects appears, so that limit is tested before the one for item lists.
TEST_F(Placement, AutomaticObjectAndItemListLimitsAreTestedFirst)
{
    CMapObjectType* pChest = AddType(kKindContainer, "mine_chest", "Chest");
    SetWallSide(0);
    while (m_pMap->CanAddItemPiles(1))
        m_pMap->CreateItemPile();
    Choose(pChest);
    Place();
    EXPECT_EQ(Texts().back(), "This type needs an automatic itemlist, but you have too many of them. Try to "
                              "delete some before creating a new one.");
    while (m_pMap->CanAddMapObjects(1))
        m_pMap->CreateMapObject(kObjectClassObject, 0, 0);
    Place();
    EXPECT_EQ(Texts().back(), "This type needs an automatic object, but you have too many of them. Try to "
                              "delete some before creating a new one.");
    // Both refusals come before anything is changed, so the side is still empty.
    EXPECT_EQ(Cell()->m_pWalls[0], nullptr);
    EXPECT_EQ(m_responder->Messages().back().kind, platform::MessageKind::Stop);
}

// On the base level a roof of family 7 is stored as the overlay of the cell, and only where a wall
// block stands.
TEST_F(Placement, RoofNeedsAWallBlock)
{
    CMapObjectType* pRoof = AddType(kKindTexture, "mine_roof", "Roof");
    Choose(pRoof, nullptr, 7);
    Place();
    EXPECT_EQ(Texts().back(), "The roof can be placed only on a wall block.");
    EXPECT_EQ(Cell()->m_pOverlay, nullptr);
    PutWall(AddType(kKindWall, "mine_wall", "Wall"), kX, kY);
    Choose(pRoof, nullptr, 7);
    Place();
    EXPECT_EQ(Cell()->m_pOverlay, pRoof);
}

// Without a block on the high level, a roof of family 35 becomes the block itself, and the map's
// default floor is filled in under it. With a wall side selected the same roof is refused.
TEST_F(Placement, LonelyRoofOnTheHighLevelTakesTheDefaultFloor)
{
    CMapObjectType* pRoof = AddType(kKindTexture, "mine_roof", "Roof");
    CMapObjectType* pGrass = AddType(kKindTexture, "mine_grass", "Grass");
    m_pMap->m_pFloorType = pGrass;
    SetLevel(2);
    Choose(pRoof, nullptr, 35);
    Place();
    EXPECT_EQ(HighCell()->m_pBlock, pRoof);
    EXPECT_EQ(HighCell()->m_pFloor, pGrass);
    SetWallSide(3);
    Place();
    EXPECT_EQ(Texts().back(), "This must be placed on a block.");
}

TEST_F(Placement, MonsterReplacesTheOneStandingThereAfterOneQuestion)
{
    CMonsterType* pWolf = AddMonsterType("mine_wolf", "Wolf", 2, 3);
    m_pFrame->SelectMonsterType(pWolf);
    Place();
    ASSERT_NE(Cell()->m_nMonster1, 0);
    EXPECT_TRUE(Texts().empty());

    // Nothing is queued, so the responder's default answer agrees to the overwrite. The old
    // monster leaves the list and the new one takes the first slot; it does not move into the
    // second.
    Place();
    EXPECT_EQ(Texts(), std::vector<std::string>{"This will overwrite the monster... Are you sure?"});
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 1);
    EXPECT_EQ(m_pMap->m_Monsters.GetAt(0)->m_nId, Cell()->m_nMonster1);
    EXPECT_EQ(Cell()->m_nMonster2, 0);

    // After a No the same monster must still be there, so its id is kept for comparison.
    m_responder->QueueAnswer(platform::MessageButton::No);
    const uint16_t nSecond = Cell()->m_nMonster1;
    Place();
    EXPECT_EQ(Cell()->m_nMonster1, nSecond);
}

// Each refusal must leave the map unmarked as modified, which the last check covers for all three.
TEST_F(Placement, MonsterRefusals)
{
    CMonsterType* pWolf = AddMonsterType("mine_wolf", "Wolf", 2, 3);
    SetLevel(2);
    m_pFrame->SelectMonsterType(pWolf);
    Place();
    EXPECT_EQ(Texts().back(), "A monster cannot be placed on a high level position.");
    SetLevel(1);
    SetWallSide(0);
    m_pFrame->SelectMonsterType(pWolf);
    Place();
    EXPECT_EQ(Texts().back(), "A monster cannot be placed on a wall ;)");
    SetWallSide(-1);
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 0);

    // All 255 monster ids in use.
    while (m_pMap->CreateMonster(pWolf, 0, 0))
    {
    }
    ASSERT_EQ(m_pMap->m_Monsters.GetCount(), 255);
    m_pFrame->SelectMonsterType(pWolf);
    Place();
    EXPECT_EQ(Texts().back(),
              "This map has too many monsters. Try to delete some before creating a new one.");
    EXPECT_EQ(Cell()->m_nMonster1, 0);
    EXPECT_FALSE(m_pFrame->m_bModified);
}

// Only the first slot is replaced. The second monster keeps its slot and its id, and the new one
// must not be given that id.
TEST_F(Placement, MonsterKeepsASecondSlotMonsterOnTheCell)
{
    CMonsterType* pWolf = AddMonsterType("mine_wolf", "Wolf", 2, 3);
    const uint8_t nOne = m_pMap->CreateMonster(pWolf, kX, kY)->m_nId;
    const uint8_t nTwo = m_pMap->CreateMonster(pWolf, kX, kY)->m_nId;
    Cell()->m_nMonster1 = nOne;
    Cell()->m_nMonster2 = nTwo;
    m_pFrame->SelectMonsterType(pWolf);
    Place();
    EXPECT_EQ(m_pMap->FindMonster(nOne), nullptr);
    EXPECT_EQ(Cell()->m_nMonster2, nTwo);
    EXPECT_NE(Cell()->m_nMonster1, 0);
    EXPECT_NE(Cell()->m_nMonster1, nTwo);
}

// The type takes up to 65535 hit points; a placed monster holds at most 32767 of them, never a negative count
// that the first blow takes to 0.
TEST_F(Placement, AMonsterOfATypeWithMoreHitPointsThanItHoldsStartsAtItsMost)
{
    CMonsterType* pGiant = AddMonsterType("mine_giant", "Giant", 2, 30);
    // Above the 32767 that the instance can hold, so the placed monster starts at that value. Its
    // percentage is measured against the same limit and reads 100.
    pGiant->m_nStats[kStatHitPoints] = 40000;
    m_pFrame->SelectMonsterType(pGiant);
    Place();
    CMonsterInstance* pMonster = m_pMap->FindMonster(static_cast<uint8_t>(Cell()->m_nMonster1));
    ASSERT_NE(pMonster, nullptr);
    EXPECT_EQ(pMonster->m_nHp, INT16_MAX);
    EXPECT_EQ(pMonster->GetHpPercent(), 100);
    pMonster->ChangeHp(-1);
    EXPECT_EQ(pMonster->m_nHp, INT16_MAX - 1);
    // 40000 does not fit a signed 16-bit value and would turn into -25536. It is stored as 0, so
    // no negative count remains.
    pMonster->SetHp(40000);
    EXPECT_EQ(pMonster->m_nHp, 0) << "a value with the sign bit";
    // A reset fills the monster up to the most it can hold, not to the 40000 of its type. The
    // instance stays the same one, so the pointer can still be used.
    m_pMap->ResetMonsters();
    EXPECT_EQ(pMonster->m_nHp, INT16_MAX);
}

} // namespace
