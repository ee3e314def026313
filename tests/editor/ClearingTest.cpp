/*
 * Checks how the editor's main frame empties a map position: which layer goes first, when the user
 * is asked, and which of the map's records must go with the cell's contents. The tests put parts
 * straight into the cell, through Cell() on the base level or HighCell() at level 2, then call the
 * frame or click a panel row button. They then check the cell, the map's counts and the messages
 * collected by the responder. Since the cell is changed behind the panel's back,
 * UpdatePositionInfo() has to run before a row button is clicked. A No must be queued before the
 * action that asks; with nothing queued, the deletion goes ahead.
 */
#include "tests/editor/MapEditFixture.h"

#include "editor/Controls/PanelControls.h"
#include "engine/world/ItemPile.h"

#include <string>
#include <vector>

using testing_support::FilledPositionFixture;

namespace
{

class Clearing : public FilledPositionFixture
{
protected:
    std::vector<std::string> Texts() const { return m_responder->Texts(); }
};

TEST_F(Clearing, DeleteRemovesOneLayerPerPressAskingWhereThingsWouldBeLost)
{
    FillPosition();
    struct Step
    {
        const char* pPrompt; // null: no question
        // What must still be in the cell after the press, not what the press removes.
        bool bMonster, bBlock, bItems, bRoad, bFloor;
    };
    // The steps share one cell, so their order is the clearing order: monster, block, items, road,
    // floor. Each row has one true less than the row before; the third press, for example, takes
    // the items and leaves road and floor.
    const Step steps[] = {
        {"There is a monster on that position. Are you sure ?", false, true, true, true, true},
        {"There are object(s) on that position. Are you sure ?", false, false, true, true, true},
        {"There are items here. Are you sure ?", false, false, false, true, true},
        {nullptr, false, false, false, false, true},
        {nullptr, false, false, false, false, false},
    };
    for (const Step& step : steps)
    {
        // The responder keeps its messages from press to press, so a question shows as a count one
        // higher and a silent press as an unchanged count.
        const size_t nBefore = Texts().size();
        m_pFrame->ClearPosition(false);
        if (step.pPrompt)
        {
            // Must stop the test on failure, because back() on an empty list is undefined.
            ASSERT_EQ(Texts().size(), nBefore + 1);
            EXPECT_EQ(Texts().back(), step.pPrompt);
        }
        else
            EXPECT_EQ(Texts().size(), nBefore);
        EXPECT_EQ(Cell()->m_nMonster1 != 0, step.bMonster);
        EXPECT_EQ(Cell()->m_pBlock != nullptr, step.bBlock);
        EXPECT_EQ(Cell()->m_nItemPile != 0, step.bItems);
        EXPECT_EQ(Cell()->m_pRoad != nullptr, step.bRoad);
        EXPECT_EQ(Cell()->m_pFloor != nullptr, step.bFloor);
    }
    // The cell holds only ids of monsters and item piles, so a zero there doesn't prove that the
    // instances are gone; the map's own lists do.
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 0);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 0);
    EXPECT_EQ(m_pMap->m_ItemPiles.GetCount(), 0);
    EXPECT_TRUE(m_pFrame->m_bModified);
}

TEST_F(Clearing, ShiftDeleteClearsTheSameLayersWithoutAsking)
{
    FillPosition();
    // One pass for each of the five layers of a filled position.
    for (int i = 0; i < 5; ++i)
        m_pFrame->ClearPosition(true);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Cell()->IsEmpty());
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 0);
}

TEST_F(Clearing, NoKeepsTheLayerAndTheWorldUnchanged)
{
    FillPosition();
    // Only one answer is needed: the monster is the first layer to go, so its question is the only
    // one this press asks.
    m_responder->QueueAnswer(platform::MessageButton::No);
    m_pFrame->ClearPosition(false);
    EXPECT_NE(Cell()->m_nMonster1, 0);
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 1);
    EXPECT_FALSE(m_pFrame->m_bModified);
}

TEST_F(Clearing, HighPositionWithoutObjectsClearsWholeWithoutAsking)
{
    HighCell()->m_pBlock = AddType(kKindWall, "mine_wall", "Wall");
    HighCell()->m_pFloor = m_pFloor;
    HighCell()->m_pWalls[2] = AddType(kKindWallDecor, "mine_decor", "Decor");
    // Points ClearPosition at the high cell. There a single press takes block, floor and wall
    // decor together, unlike the layer by layer clearing of the base level.
    SetLevel(2);
    m_pFrame->ClearPosition(false);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(HighCell()->m_pBlock, nullptr);
    EXPECT_EQ(HighCell()->m_pFloor, nullptr);
    EXPECT_EQ(HighCell()->m_pWalls[2], nullptr);

    // With an object it asks first.
    HighCell()->m_pBlock = m_pDoor;
    // The block refers to its object by id, and this link is what brings up the question. The
    // object itself is in the map's list and has to be deleted with the block.
    HighCell()->m_nBlockObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY)->m_nId;
    m_pFrame->ClearPosition(false);
    // Comparing the whole list also proves that the first clearing added no message.
    EXPECT_EQ(Texts(), std::vector<std::string>{"There are object(s) on that position. Are you sure ?"});
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 0);
}

TEST_F(Clearing, WallSideRemovesFaceAndLineOfThatSideOnly)
{
    CMapObjectType* pLever = AddType(kKindLever, "mine_lever", "Lever");
    CMapObjectType* pLine = AddType(kKindWallLine, "mine_line", "Line");
    // All four sides get the same parts, so clearing a wrong or an extra side is noticed below.
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        Cell()->m_pWalls[nSide] = pLever;
        Cell()->m_pWallLines[nSide] = pLine;
    }
    Cell()->m_faceObjects[1] = m_pMap->CreateMapObject(kObjectClassObject, kX, kY)->m_nId;
    // With a wall side chosen, ClearPosition works on that side instead of on the layers of the
    // position.
    SetWallSide(1);
    m_pFrame->ClearPosition(false);
    EXPECT_EQ(Texts(), std::vector<std::string>{"There is an object on the wall. Are you sure ?"});
    EXPECT_EQ(Cell()->m_pWalls[1], nullptr);
    EXPECT_EQ(Cell()->m_pWallLines[1], nullptr);
    EXPECT_EQ(Cell()->m_faceObjects[1], 0);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 0);
    for (int nSide : {0, 2, 3})
    {
        EXPECT_EQ(Cell()->m_pWalls[nSide], pLever) << nSide;
        EXPECT_EQ(Cell()->m_pWallLines[nSide], pLine) << nSide;
    }
}

TEST_F(Clearing, TheMonsterRowAndDeleteMonsterBothMoveTheSecondMonsterUp)
{
    const uint8_t nOne = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
    const uint8_t nTwo = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
    Cell()->m_nMonster1 = nOne;
    Cell()->m_nMonster2 = nTwo;
    m_pFrame->UpdatePositionInfo();
    m_pFrame->m_rowMonster.pDel->click();
    // A second slot behind an empty first one would hide its monster from the editor and from play.
    EXPECT_EQ(Cell()->m_nMonster1, nTwo);
    EXPECT_EQ(Cell()->m_nMonster2, 0);
    EXPECT_EQ(m_pMap->FindMonster(nOne), nullptr);

    // The second monster survived the first half, so it goes back to the second slot behind a new
    // first one, and the direct call must give the same result as the button.
    Cell()->m_nMonster2 = nTwo;
    Cell()->m_nMonster1 = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
    EXPECT_EQ(m_pFrame->DeleteMonsterAt(true), 1);
    EXPECT_EQ(Cell()->m_nMonster1, nTwo);
    EXPECT_EQ(Cell()->m_nMonster2, 0);
}

TEST_F(Clearing, ClearingEverythingDeletesBothCreatures)
{
    FillPosition();
    // FillPosition creates only one monster, so the second slot is filled here.
    Cell()->m_nMonster2 = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
    EXPECT_EQ(m_pFrame->ConfirmClearPosition(true, true, true), 1);
    EXPECT_TRUE(Cell()->IsEmpty());
    EXPECT_EQ(Cell()->m_nMonster1, 0);
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 0);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 0);
    EXPECT_EQ(m_pMap->m_ItemPiles.GetCount(), 0);
}

TEST_F(Clearing, DeletingACityNpcDeletesItsOwnItemPile)
{
    CMonsterType* pTrader = AddMonsterType("mine_trader", "Trader", 4, 1);
    CMonsterInstance* pMonster = m_pMap->CreateMonster(pTrader, kX, kY);
    // Without a pile of the monster's own, the count of zero at the end would prove nothing.
    ASSERT_NE(pMonster->m_nItemPile, 0);
    Cell()->m_nMonster1 = pMonster->m_nId;
    m_pFrame->ClearPosition(true);
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 0);
    EXPECT_EQ(m_pMap->m_ItemPiles.GetCount(), 0);
}

TEST_F(Clearing, RowCommandsChangeTheirPart)
{
    CPalette* pRed = AddPalette("mine_red", "Red");
    CMapObjectType* pPainted = AddType(kKindTexture, "mine_painted", "Painted", {"mine_red"});
    CMapObjectType* pOverlay = AddType(kKindTexture, "mine_overlay", "Overlay");
    Cell()->m_pFloor = pPainted;
    Cell()->m_pFloorMask = AddType(kKindTextureMask, "mine_mask", "Mask");
    Cell()->m_pRoad = m_pRoad;
    Cell()->m_pOverlay = pOverlay;
    m_pFrame->UpdatePositionInfo();

    // The floor's palette combo lists "default" and "Red"; choosing Red paints the floor.
    CPanelComboBox* pCombo = m_pFrame->m_rowFloor.pPalette;
    ASSERT_TRUE(pCombo->isEnabled());
    // Looked up by text, so the test doesn't depend on the order of the entries.
    pCombo->setCurrentIndex(pCombo->findText("Red"));
    EXPECT_EQ(Cell()->m_pFloorPalette, pRed);

    m_pFrame->m_rowRoad.pDel->click();
    EXPECT_EQ(Cell()->m_pRoad, nullptr);
    m_pFrame->m_rowExtra.pDel->click();
    EXPECT_EQ(Cell()->m_pOverlay, nullptr);
    // Mask and palette belong to the floor and must go with it, or they would be left in a cell
    // that has no floor.
    m_pFrame->m_rowFloor.pDel->click();
    EXPECT_EQ(Cell()->m_pFloor, nullptr);
    EXPECT_EQ(Cell()->m_pFloorMask, nullptr);
    EXPECT_EQ(Cell()->m_pFloorPalette, nullptr);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(m_pFrame->m_bModified);
}

TEST_F(Clearing, BlockDelOnTheBaseLevelClearsTheBlockOnlyAndStopsAtNo)
{
    FillPosition();
    m_pFrame->UpdatePositionInfo();
    // Serves the first click only; the second finds no queued answer and deletes the block.
    m_responder->QueueAnswer(platform::MessageButton::No);
    m_pFrame->m_rowBlock.pDel->click();
    EXPECT_EQ(Cell()->m_pBlock, m_pDoor);
    m_pFrame->m_rowBlock.pDel->click();
    EXPECT_EQ(Cell()->m_pBlock, nullptr);
    // The monster and the items stay: Del of the block leaves the creatures alone.
    EXPECT_NE(Cell()->m_nMonster1, 0);
    EXPECT_NE(Cell()->m_nItemPile, 0);
}

TEST_F(Clearing, SelectTurnsAPartBackIntoThePaletteSelection)
{
    CPalette* pRed = AddPalette("mine_red", "Red");
    CMapObjectType* pWall = AddType(kKindWall, "mine_wall", "Wall", {"mine_red"});
    Cell()->m_pFloor = pWall; // a big hole
    Cell()->m_pFloorPalette = pRed;
    m_pFrame->UpdatePositionInfo();
    m_pFrame->m_rowFloor.pSelect->click();
    EXPECT_EQ(m_pFrame->GetSelectedFamily(), 36);
    EXPECT_EQ(m_pFrame->GetSelectedType(), pWall);
    EXPECT_EQ(m_pFrame->GetSelectedPalette(), pRed);

    const uint8_t nWolf = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
    Cell()->m_nMonster1 = nWolf;
    m_pFrame->UpdatePositionInfo();
    m_pFrame->m_rowMonster.pSelect->click();
    EXPECT_EQ(m_pFrame->GetSelectedFamily(), 33);
    EXPECT_EQ(m_pFrame->GetSelectedMonsterType(), m_pWolf);
}

TEST_F(Clearing, EmptinessTests)
{
    EXPECT_TRUE(m_pFrame->IsPositionEmpty());
    EXPECT_TRUE(m_pFrame->IsWallEmpty(0));
    Cell()->m_pRoad = m_pRoad;
    // A wall line alone makes its side count as used, while side 1 stays empty.
    Cell()->m_pWallLines[0] = AddType(kKindWallLine, "mine_line", "Line");
    EXPECT_FALSE(m_pFrame->IsPositionEmpty());
    EXPECT_FALSE(m_pFrame->IsWallEmpty(0));
    EXPECT_TRUE(m_pFrame->IsWallEmpty(1));
    SetLevel(2);
    // The road and the wall line of the base cell don't count for the high position.
    EXPECT_TRUE(m_pFrame->IsHighPositionEmpty());
    HighCell()->m_pBlock = m_pDoor;
    EXPECT_FALSE(m_pFrame->IsHighPositionEmpty());
}

} // namespace
