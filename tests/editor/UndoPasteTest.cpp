/*
 * Drives undo, copy and paste through the editor's frame and buttons, then checks what is left in
 * the map. A cell holds only the ids of its objects, monster and item pile, while the things
 * themselves sit in the map's lists, so the tests look names up by id and count the lists to catch
 * leftovers. Each test fills a position and then chooses the active position, level or wall side,
 * because copy and paste act on what is active. Side -1 stands for the whole position, 0 for the
 * north wall and 1 for the east.
 */
#include "tests/editor/MapEditFixture.h"

#include "editor/Controls/PanelControls.h"

#include "engine/world/ItemPile.h"

#include <QPushButton>

#include <string>
#include <vector>

using testing_support::FilledPositionFixture;

namespace
{

class UndoPaste : public FilledPositionFixture
{
protected:
    void SetUp() override
    {
        FilledPositionFixture::SetUp();
        m_pWall = AddType(kKindWall, "mine_wall", "Wall");
        m_pFace = AddType(kKindWallDecor, "mine_face", "Face");
        // A base position pasted on the high level gets this floor type in place of its own, so it
        // has to differ from m_pFloor.
        m_pMap->m_pFloorType = AddType(kKindTexture, "mine_default", "Default");
    }

    // A door block whose object has the ID.
    void PutDoor(const char* pObjectId, int x = kX, int y = kY)
    {
        // The object and the cell are tied together only by the id stored below; without it the
        // object would be in the map's list but not belong to the door.
        CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassObject, x, y);
        pObject->SetName(pObjectId);
        Cell(x, y)->m_pBlock = m_pDoor;
        Cell(x, y)->m_nBlockObject = pObject->m_nId;
    }

    // The full position, its door object with the ID "door".
    void FillNamedPosition()
    {
        FillPosition();
        // The lookup is not checked for null, so FillPosition must already have given the block an
        // object.
        m_pMap->FindMapObject(Cell()->m_nBlockObject)->SetName("door");
    }

    // A wall block with a face on the side; the face has an object with the ID.
    void PutWallFace(int nSide, const char* pObjectId)
    {
        Cell()->m_pBlock = m_pWall;
        Cell()->m_pWalls[nSide] = m_pFace;
        CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY);
        pObject->SetName(pObjectId);
        // The face and its object share the side as index, so both arrays must be set at the same
        // one.
        Cell()->m_faceObjects[nSide] = pObject->m_nId;
    }

    void MoveTo(int x, int y) { m_pFrame->SetActivePosition(x, y); }

    // Gives an empty string both for an id with no object and for an object with no name, so a
    // failed lookup shows up as a mismatch instead of a crash on a null pointer.
    std::string ObjectName(uint8_t nId) const
    {
        const CMapObject* pObject = m_pMap->FindMapObject(nId);
        return pObject && pObject->GetName() ? pObject->GetName() : "";
    }

    // The controls carry their numeric id as Qt object name: 1458 is Undo, 1459 Copy and 1460
    // Paste. The result is null when there is no such button.
    QPushButton* Button(int nId) const { return m_pFrame->findChild<QPushButton*>(QString::number(nId)); }

    CMapObjectType* m_pWall = nullptr;
    CMapObjectType* m_pFace = nullptr;
};

TEST_F(UndoPaste, UndoCaptionCountsDownWhileEachDeletePressComesBack)
{
    FillNamedPosition();
    QPushButton* pUndo = Button(1458);
    ASSERT_TRUE(pUndo);
    for (int i = 0; i < 3; ++i)
        m_pFrame->ClearPosition(true); // the monster, the door, the items
    EXPECT_EQ(Cell()->m_nMonster1, 0);
    EXPECT_EQ(Cell()->m_pBlock, nullptr);
    EXPECT_EQ(Cell()->m_nItemPile, 0);
    EXPECT_EQ(pUndo->text(), "Undo (3)");

    // Moves away first; otherwise the later check of the active position would pass even if undo
    // never went back.
    MoveTo(0, 0);
    // The caption shows the steps still left after a click: from 3 it goes to 2, then 1, and at
    // zero the number disappears and the button is disabled.
    const char* captions[] = {"Undo (2)", "Undo (1)", "Undo"};
    for (const char* pCaption : captions)
    {
        EXPECT_TRUE(pUndo->isEnabled()) << pCaption;
        pUndo->click();
        EXPECT_EQ(pUndo->text(), pCaption);
    }
    EXPECT_FALSE(pUndo->isEnabled());
    // Undo went back to the position and brought everything back, the door object under its own ID.
    EXPECT_EQ(m_pFrame->m_nActiveX, kX);
    EXPECT_EQ(m_pFrame->m_nActiveY, kY);
    EXPECT_EQ(Cell()->m_pRoad, m_pRoad);
    EXPECT_EQ(Cell()->m_pBlock, m_pDoor);
    EXPECT_EQ(ObjectName(Cell()->m_nBlockObject), "door");
    EXPECT_NE(Cell()->m_nItemPile, 0);
    ASSERT_NE(Cell()->m_nMonster1, 0);
    EXPECT_EQ(m_pMap->FindMonster(static_cast<uint8_t>(Cell()->m_nMonster1))->m_pType, m_pWolf);
    // A count of one in each list shows that undo left no duplicate beside what it restored.
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 1);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 1);
    EXPECT_EQ(m_pMap->m_ItemPiles.GetCount(), 1);
    EXPECT_TRUE(m_responder->Texts().empty());
}

TEST_F(UndoPaste, MakingAMapActiveEmptiesTheStackEvenForTheSameMap)
{
    CMapArea* pOther = AddMap("mine_other", false);
    // The first pass activates the fixture's own map again, the second a different one; both must
    // drop the two steps pushed just before.
    for (CMapArea* pMap : {m_pMap, pOther})
    {
        m_pFrame->PushUndo(-1);
        m_pFrame->PushUndo(-1);
        ASSERT_EQ(Button(1458)->text(), "Undo (2)");
        m_pFrame->SetActiveMap(pMap, true);
        EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), 0);
        EXPECT_EQ(Button(1458)->text(), "Undo");
        EXPECT_FALSE(Button(1458)->isEnabled());
        EXPECT_TRUE(Button(1459)->isEnabled());
    }
}

TEST_F(UndoPaste, PastedDoorBesideTheOriginalGetsANumberedId)
{
    PutDoor("door");
    // Takes the first number that would be free, so the copy of "door" must skip "door2" and
    // become "door3". It stands well away from the paste target.
    PutDoor("door2", kX + 5, kY);
    EXPECT_FALSE(Button(1460)->isEnabled());
    Button(1459)->click();
    EXPECT_TRUE(Button(1460)->isEnabled());
    MoveTo(kX + 1, kY);
    Button(1460)->click();
    EXPECT_EQ(Cell(kX + 1, kY)->m_pBlock, m_pDoor);
    EXPECT_EQ(ObjectName(Cell(kX + 1, kY)->m_nBlockObject), "door3");
    EXPECT_EQ(ObjectName(Cell()->m_nBlockObject), "door");
    const CMapObject* pCopy = m_pMap->FindMapObject(Cell(kX + 1, kY)->m_nBlockObject);
    EXPECT_EQ(pCopy->m_nX, kX + 1);
    EXPECT_TRUE(m_pFrame->m_bModified);
    // The buffer stays for further pastes; the paste itself is undoable.
    EXPECT_TRUE(Button(1460)->isEnabled());
    m_pFrame->OnUndo();
    EXPECT_EQ(Cell(kX + 1, kY)->m_pBlock, nullptr);
    // Back to "door" and "door2": undoing the paste also removes the object created for the copy.
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 2);
}

TEST_F(UndoPaste, CopiedNorthWallPastedWithEastActiveBecomesTheEastWall)
{
    PutWallFace(0, "lever");
    SetWallSide(0);
    m_pFrame->OnCopy();
    // The target side is the one active at paste time, not the one copied from, so side 0 lands on
    // side 1 and the original stays.
    SetWallSide(1);
    m_pFrame->OnPaste();
    EXPECT_EQ(Cell()->m_pWalls[1], m_pFace);
    EXPECT_EQ(ObjectName(Cell()->m_faceObjects[1]), "lever2");
    EXPECT_EQ(Cell()->m_pWalls[0], m_pFace);
    EXPECT_EQ(ObjectName(Cell()->m_faceObjects[0]), "lever");
    EXPECT_TRUE(m_responder->Texts().empty());

    // Undo of the wall paste restores that side only and leaves it active.
    SetWallSide(-1);
    m_pFrame->OnUndo();
    EXPECT_EQ(m_pFrame->m_nActiveWallSide, 1);
    EXPECT_EQ(Cell()->m_pWalls[1], nullptr);
    EXPECT_EQ(Cell()->m_faceObjects[1], 0);
    EXPECT_EQ(Cell()->m_pWalls[0], m_pFace);
}

TEST_F(UndoPaste, UndoOfAWallPaletteChangeRestoresThatSideOnlyAndLeavesItActive)
{
    CPalette* pRed = AddPalette("mine_red", "Red");
    CMapObjectType* pPainted = AddType(kKindWallDecor, "mine_painted", "Painted", {"mine_red"});
    PutWallFace(1, "lever");
    Cell()->m_pWalls[1] = pPainted;
    // The cell was changed directly, behind the panel's back; this refresh has to come before
    // "Red" is looked up in the palette box.
    m_pFrame->UpdatePositionInfo();
    CPanelComboBox* pCombo = m_pFrame->m_rowWall[1].pPalette;
    pCombo->setCurrentIndex(pCombo->findText("Red"));
    ASSERT_EQ(Cell()->m_pWallPalettes[1], pRed);
    // Other changes since then stay: the undo step holds the east side only.
    Cell()->m_pWalls[2] = m_pFace;
    // Undo creates the face's object anew, so its id changes while its name stays. Keeping the old
    // id here lets the test tell a rebuilt object from an untouched one.
    const uint8_t nObject = Cell()->m_faceObjects[1];

    m_pFrame->OnUndo();
    EXPECT_EQ(m_pFrame->m_nActiveWallSide, 1);
    EXPECT_EQ(Cell()->m_pWallPalettes[1], nullptr);
    EXPECT_EQ(Cell()->m_pWalls[1], pPainted);
    EXPECT_EQ(Cell()->m_pWalls[2], m_pFace);
    EXPECT_EQ(Cell()->m_pBlock, m_pWall);
    EXPECT_NE(Cell()->m_faceObjects[1], nObject);
    EXPECT_EQ(ObjectName(Cell()->m_faceObjects[1]), "lever");
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 1);
}

TEST_F(UndoPaste, BasePositionPastedOnTheHighLevelLosesFloorRoadItemsAndMonster)
{
    FillNamedPosition();
    const uint8_t nOldObject = Cell()->m_nBlockObject;
    // A door has no place on the high level; a wall block has.
    m_pFrame->OnCopy();
    MoveTo(kX + 2, kY);
    SetLevel(2);
    m_pFrame->OnPaste();
    EXPECT_EQ(m_responder->Texts(),
              std::vector<std::string>{"The copied position contains object that cannot be placed here."});
    CMapCellHigh* pHigh = HighCell(kX + 2, kY);
    EXPECT_EQ(pHigh->m_pBlock, nullptr);
    SetLevel(1);
    MoveTo(kX, kY);
    // Only the block type changes; the object named "door" stays attached, which is why the pasted
    // wall gets "door2".
    Cell()->m_pBlock = m_pWall;
    m_pFrame->OnCopy();
    MoveTo(kX + 2, kY);
    SetLevel(2);
    m_pFrame->OnPaste();
    EXPECT_EQ(pHigh->m_pBlock, m_pWall);
    EXPECT_EQ(pHigh->m_pFloor, m_pMap->m_pFloorType);
    EXPECT_NE(pHigh->m_nBlockObject, 0);
    EXPECT_NE(pHigh->m_nBlockObject, nOldObject);
    EXPECT_EQ(ObjectName(pHigh->m_nBlockObject), "door2");
    // The base cell under the target must stay empty too: what the high level cannot take is
    // dropped, not put down one level below.
    const CMapCell* pBase = Cell(kX + 2, kY);
    EXPECT_EQ(pBase->m_pFloor, nullptr);
    EXPECT_EQ(pBase->m_pRoad, nullptr);
    EXPECT_EQ(pBase->m_nItemPile, 0);
    EXPECT_EQ(pBase->m_nMonster1, 0);
    EXPECT_EQ(m_pMap->m_Monsters.GetCount(), 1);
    EXPECT_EQ(m_pMap->m_ItemPiles.GetCount(), 1);
}

TEST_F(UndoPaste, HighPositionPastedOnTheBaseLevelClearsTheBaseFloor)
{
    SetLevel(2);
    HighCell()->m_pBlock = m_pWall;
    HighCell()->m_pFloor = m_pFloor;
    m_pFrame->OnCopy();
    SetLevel(1);
    MoveTo(kX + 1, kY);
    // This floor gives the paste something to overwrite and so brings up the prompt. No answer is
    // queued, and the paste goes ahead.
    Cell(kX + 1, kY)->m_pFloor = m_pFloor;
    m_pFrame->OnPaste();
    EXPECT_EQ(m_responder->Texts(),
              std::vector<std::string>{"Paste process would clear this position... are you sure ?"});
    EXPECT_EQ(Cell(kX + 1, kY)->m_pBlock, m_pWall);
    EXPECT_EQ(Cell(kX + 1, kY)->m_pFloor, nullptr);
}

TEST_F(UndoPaste, RefusedPastesLeaveTheMapAsItWas)
{
    struct Case
    {
        const char* pName;
        int nCopySide, nPasteSide;
        bool bFullMonsters;
        const char* pMessage;
    };
    const Case cases[] = {
        {"wall on block", 0, -1, false, "You try to paste a copied wall on a whole block. Select a wall."},
        {"block on wall", -1, 2, false, "You try to paste a copied block on a single wall. Select a block."},
        {"no monster id", -1, -1, true,
         "This map has too many monsters. Try to delete some before creating a new one."},
    };
    for (const Case& c : cases)
    {
        // The framework has already run SetUp once, so each case tears down before setting up
        // again. That way messages, undo steps and objects of one case cannot leak into the next.
        TearDown();
        SetUp();
        PutWallFace(0, "lever");
        // The copied position needs a monster, or the paste in the last case would have no need of
        // a free monster id.
        Cell()->m_nMonster1 = m_pMap->CreateMonster(m_pWolf, kX, kY)->m_nId;
        SetWallSide(c.nCopySide);
        m_pFrame->OnCopy();
        if (c.bFullMonsters)
        {
            // CreateMonster returns null once the map can take no more, which ends the loop.
            while (m_pMap->CreateMonster(m_pWolf, 0, 0))
                ;
        }
        MoveTo(kX + 1, kY);
        SetWallSide(c.nPasteSide);
        // Counted after the setup and right before the paste, so a "lever" copy left behind by a
        // refused paste would show.
        const int nObjects = m_pMap->m_MapObjects.GetCount();
        m_pFrame->OnPaste();
        EXPECT_EQ(m_responder->Texts(), std::vector<std::string>{c.pMessage}) << c.pName;
        EXPECT_EQ(Cell(kX + 1, kY)->m_pBlock, nullptr) << c.pName;
        EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), nObjects) << c.pName;
        EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), 0) << c.pName;
    }
}

TEST_F(UndoPaste, NoToThePastePromptKeepsTheTargetAndLeavesTheSnapshot)
{
    PutDoor("door");
    m_pFrame->OnCopy();
    MoveTo(kX + 1, kY);
    Cell(kX + 1, kY)->m_pRoad = m_pRoad;
    // The answer must be queued before OnPaste, which asks and reads it within the same call.
    m_responder->QueueAnswer(platform::MessageButton::No);
    m_pFrame->OnPaste();
    EXPECT_EQ(Cell(kX + 1, kY)->m_pRoad, m_pRoad);
    EXPECT_EQ(Cell(kX + 1, kY)->m_pBlock, nullptr);
    // The snapshot is taken before the question, so answering No still leaves one undo step,
    // unlike the refusals above, which leave none.
    EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), 1);
}

TEST_F(UndoPaste, CopyWithoutACellKeepsTheBufferAndClosingTheWorldEmptiesBoth)
{
    PutDoor("door");
    m_pFrame->OnCopy();
    m_pFrame->PushUndo(-1);
    // Without an active cell, Copy keeps the buffer it has.
    const CMapSnapshot* pBuffer = m_pFrame->m_pCopyBuffer.get();
    m_pFrame->SetActiveMap(nullptr, true);
    m_pFrame->OnCopy();
    EXPECT_EQ(m_pFrame->m_pCopyBuffer.get(), pBuffer);
    // Frees the buffer that pBuffer points to, so that pointer must not be used from here on.
    m_pFrame->CloseWorld();
    EXPECT_EQ(m_pFrame->m_pCopyBuffer, nullptr);
    EXPECT_FALSE(Button(1460)->isEnabled());
    EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), 0);
    EXPECT_FALSE(Button(1459)->isEnabled());
}

} // namespace
