/*
 * Clears the active position of the map editor, as a whole, by wall side or by single part, and
 * also picks the type of a part or changes its palette. Row commands work on whichever of the base
 * and high cell pointers is set. The confirming functions ask before objects, items or a monster
 * go, and return 0 only when the answer was not Yes. Monsters, item piles and map objects are
 * deleted from the map by the id in the cell's slot, and the slot is then cleared. Changes end in
 * a redraw and the modified mark.
 */
#include "editor/MainFrame.h"

#include "editor/Controls/PanelControls.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "platform/MessageBox.h"

namespace
{

// A Yes/No prompt; any answer but Yes counts as No.
bool AskYes(const char* pText)
{
    return platform::MessageBox(pText, "Velmoran Editor", platform::MessageKind::Question) ==
           platform::MessageButton::Yes;
}

// Gives the palette chosen in a row's combo. A row without a combo and a combo without a current
// entry both give null, which the callers store as the part's palette.
CPalette* ComboPalette(const CPositionRow& row)
{
    return row.pPalette ? static_cast<CPalette*>(row.pPalette->currentData().value<void*>()) : nullptr;
}

// The refresh after a row command; the short one leaves the use counts and the map info alone.
void RefreshAfterRow(CMainFrame& frame, int nRadius, bool bShort)
{
    // The road, block, extra and wall palette commands pass bShort, as they leave the types in the
    // cell as they are.
    if (!bShort)
    {
        frame.UpdateTypeUseCounts();
        frame.UpdateMapInfo();
    }
    frame.RedrawTestView();
    frame.RedrawActivePosition(nRadius);
    frame.UpdatePositionInfo();
    frame.SetModified(true);
}

// Guards the four-element side arrays. A negative side, which ClearPosition reads as no wall
// selected, fails here, and so does 4.
bool IsSide(int nSide)
{
    return nSide >= 0 && nSide < 4;
}

} // namespace

// Level 1 goes to the base cell functions, any other level to the high cell ones. A negative wall
// side means the whole position, 0 to 3 one wall. With bForce no question is asked.
void CMainFrame::ClearPosition(bool bForce)
{
    if (!m_pMap || (!m_pActiveBaseCell && !m_pActiveHighCell))
        return;
    // The snapshot has to come first, because the confirming functions ask and delete in a single
    // call.
    PushUndo(-1);
    int nResult;
    if (m_nActiveLevel == 1)
        nResult = m_nActiveWallSide < 0 ? ConfirmClearPosition(bForce, true, false)
                                        : ConfirmClearWallObject(m_nActiveWallSide, bForce);
    else
        nResult = m_nActiveWallSide < 0 ? ConfirmClearObjects(bForce)
                                        : ConfirmClearWallObject2(m_nActiveWallSide, bForce);
    // 0 means a question was not answered with Yes. A position with nothing to clear gives 1 and
    // still gets the refresh.
    if (!nResult)
        return;
    UpdatePositionInfo();
    UpdateTypeUseCounts();
    UpdateMapInfo();
    RedrawTestView();
    RedrawActivePosition(1);
    SetModified(true);
}

// Takes one stage per call, in fixed order: monster, block with its objects and walls, item pile,
// then what RemoveTopLayer removes. On a cell with a monster and a block, a first call with
// bWithMonster takes the monster and returns 1, and a second call takes the block. With bAll one
// call runs through every stage.
int CMainFrame::ConfirmClearPosition(bool bForce, bool bWithMonster, bool bAll)
{
    CMapCell* pCell = m_pActiveBaseCell;
    if (!m_pMap || !pCell)
        return 1;
    if (pCell->m_nMonster1 && (bWithMonster || bAll))
    {
        if (!bForce && !AskYes("There is a monster on that position. Are you sure ?"))
            return 0;
        // Forced, because the question was either answered just above or ruled out by bForce.
        DeleteMonsterAt(true);
        if (!bAll)
            return 1;
        // The monster of the second slot has moved up; it goes too, so that no cell loses it.
        DeleteMonsterAt(true);
    }
    if (pCell->m_pBlock)
    {
        const bool bObjects = pCell->m_nBlockObject || pCell->m_faceObjects[0] || pCell->m_faceObjects[1] ||
                              pCell->m_faceObjects[2] || pCell->m_faceObjects[3];
        if (!bForce && bObjects && !AskYes("There are object(s) on that position. Are you sure ?"))
            return 0;
        // The objects leave the map while the cell's slots still hold their ids; the block and the
        // sides are cleared only after that.
        DeleteObjectAt(pCell->m_nBlockObject);
        for (int nSide = 0; nSide < 4; ++nSide)
            DeleteObjectAt(pCell->m_faceObjects[nSide]);
        pCell->ClearBlock();
        for (int nSide = 0; nSide < 4; ++nSide)
            pCell->ClearSide(nSide);
        if (!bAll)
            return 1;
    }
    if (pCell->m_nItemPile)
    {
        if (!bForce && !AskYes("There are items here. Are you sure ?"))
            return 0;
        DeleteItemsAt(true);
        if (!bAll)
            return 1;
    }
    // Reached with bAll, or when none of the earlier stages applied.
    pCell->RemoveTopLayer(bAll);
    return 1;
}

// The high cell has no stages: one question at most, then the objects and the whole cell go
// together. A missing cell counts as done and gives 1.
int CMainFrame::ConfirmClearObjects(bool bForce)
{
    CMapCellHigh* pHigh = m_pActiveHighCell;
    if (!m_pMap || !pHigh)
        return 1;
    const bool bObjects = pHigh->m_nBlockObject || pHigh->m_faceObjects[0] || pHigh->m_faceObjects[1] ||
                          pHigh->m_faceObjects[2] || pHigh->m_faceObjects[3];
    if (!bForce && bObjects && !AskYes("There are object(s) on that position. Are you sure ?"))
        return 0;
    DeleteObjectAt(pHigh->m_nBlockObject);
    for (int nSide = 0; nSide < 4; ++nSide)
        DeleteObjectAt(pHigh->m_faceObjects[nSide]);
    pHigh->Clear();
    return 1;
}

// Asks only if an object is on that wall. A side outside 0 to 3 changes nothing and still returns
// 1, since 0 is kept for a refused question.
int CMainFrame::ConfirmClearWallObject(int nSide, bool bForce)
{
    CMapCell* pCell = m_pActiveBaseCell;
    if (!m_pMap || !pCell || !IsSide(nSide))
        return 1;
    if (!bForce && pCell->m_faceObjects[nSide] && !AskYes("There is an object on the wall. Are you sure ?"))
        return 0;
    DeleteObjectAt(pCell->m_faceObjects[nSide]);
    pCell->ClearSide(nSide);
    return 1;
}

// The high cell's counterpart of ConfirmClearWallObject, with the same return values.
int CMainFrame::ConfirmClearWallObject2(int nSide, bool bForce)
{
    CMapCellHigh* pHigh = m_pActiveHighCell;
    if (!m_pMap || !pHigh || !IsSide(nSide))
        return 1;
    if (!bForce && pHigh->m_faceObjects[nSide] && !AskYes("There is an object on the wall. Are you sure ?"))
        return 0;
    DeleteObjectAt(pHigh->m_faceObjects[nSide]);
    pHigh->ClearSide(nSide);
    return 1;
}

// Deletes the monster of the first slot only. An empty slot returns 1, so ConfirmClearPosition can
// call this twice in a row without checking for a second monster.
int CMainFrame::DeleteMonsterAt(bool bForce)
{
    CMapCell* pCell = m_pActiveBaseCell;
    if (!m_pMap || !pCell || pCell->m_nMonster1 == 0)
        return 1;
    if (!bForce && !AskYes("Are you sure you want to delete the monster?"))
        return 0;
    // The id is copied before the deletion, after which the second slot's monster may have moved
    // up. Read later, m_nMonster1 could name that other monster, and RemoveMonster would take the
    // wrong one.
    const uint16_t nId = pCell->m_nMonster1;
    m_pMap->DeleteMonster(static_cast<uint8_t>(nId));
    // The deletion took it off the cell where it stands; a slot out of step with that goes too.
    pCell->RemoveMonster(nId);
    return 1;
}

int CMainFrame::DeleteItemsAt(bool bForce)
{
    CMapCell* pCell = m_pActiveBaseCell;
    if (!m_pMap || !pCell || pCell->m_nItemPile == 0)
        return 1;
    if (!bForce && !AskYes("Are you sure you want to delete the items?"))
        return 0;
    m_pMap->DeleteItemPile(static_cast<uint8_t>(pCell->m_nItemPile));
    // The cell's own slot must be zeroed as well, or it would go on naming a deleted pile.
    pCell->m_nItemPile = 0;
    return 1;
}

// Takes the slot by reference so that the cell forgets the id in the same step: a slot holding 5
// has object 5 deleted and then reads 0. Slot 0 means no object, so a repeated call deletes
// nothing.
void CMainFrame::DeleteObjectAt(uint8_t& nObjectSlot)
{
    if (m_pMap && nObjectSlot)
        m_pMap->DeleteMapObject(nObjectSlot);
    nObjectSlot = 0;
}

// Only block, road and floor count. A cell with just a monster, items or an overlay is still empty
// here, and so is a missing cell.
bool CMainFrame::IsPositionEmpty() const
{
    const CMapCell* pCell = m_pActiveBaseCell;
    return !pCell || (!pCell->m_pBlock && !pCell->m_pRoad && !pCell->m_pFloor);
}

// The block alone decides: a high cell with only a floor or an overlay counts as empty.
bool CMainFrame::IsHighPositionEmpty() const
{
    return !m_pActiveHighCell || !m_pActiveHighCell->m_pBlock;
}

// Either a wall face or a wall line fills the side. A side outside 0 to 3 counts as empty and is
// not used as an index.
bool CMainFrame::IsWallEmpty(int nSide) const
{
    const CMapCell* pCell = m_pActiveBaseCell;
    return !pCell || !IsSide(nSide) || (!pCell->m_pWalls[nSide] && !pCell->m_pWallLines[nSide]);
}

bool CMainFrame::IsHighWallEmpty(int nSide) const
{
    const CMapCellHigh* pHigh = m_pActiveHighCell;
    return !pHigh || !IsSide(nSide) || (!pHigh->m_pWalls[nSide] && !pHigh->m_pWallLines[nSide]);
}

// The position rows. Their buttons and combos are enabled only while their part exists; the checks
// below keep a command that arrives otherwise from doing anything.

void CMainFrame::OnFloorDelete()
{
    // SetActivePosition sets at most one of the two cell pointers, the one of the active level, so
    // the order of these tests does not matter.
    if (m_pActiveBaseCell)
    {
        // Palette and mask go along with the floor; otherwise they would stay on the cell without
        // the part they belong to.
        m_pActiveBaseCell->m_pFloor = nullptr;
        m_pActiveBaseCell->m_pFloorPalette = nullptr;
        m_pActiveBaseCell->m_pFloorMask = nullptr;
    }
    else if (m_pActiveHighCell)
    {
        m_pActiveHighCell->m_pFloor = nullptr;
        m_pActiveHighCell->m_pFloorPalette = nullptr;
    }
    else
        return;
    RefreshAfterRow(*this, 1, false);
}

void CMainFrame::OnFloorSelect()
{
    // The mask stays null for a high cell, where only floor and palette are read.
    CMapObjectType* pFloor = nullptr;
    CPalette* pPalette = nullptr;
    CMapObjectType* pMask = nullptr;
    if (m_pActiveBaseCell)
    {
        pFloor = m_pActiveBaseCell->m_pFloor;
        pPalette = m_pActiveBaseCell->m_pFloorPalette;
        pMask = m_pActiveBaseCell->m_pFloorMask;
    }
    else if (m_pActiveHighCell)
    {
        pFloor = m_pActiveHighCell->m_pFloor;
        pPalette = m_pActiveHighCell->m_pFloorPalette;
    }
    if (!pFloor)
        return;
    // A type of kind kKindWall can also lie as a floor; it passes 36 where the other kinds pass
    // -1.
    SelectTypeOfPart(pFloor, pPalette, pMask, pFloor->m_nKind == kKindWall ? 36 : -1);
}

void CMainFrame::OnFloorPalette()
{
    PushUndo(-1);
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pFloor)
        m_pActiveBaseCell->m_pFloorPalette = ComboPalette(m_rowFloor);
    else if (m_pActiveHighCell && m_pActiveHighCell->m_pFloor)
        m_pActiveHighCell->m_pFloorPalette = ComboPalette(m_rowFloor);
    else
        return;
    RefreshAfterRow(*this, 1, false);
}

// Roads are handled on the base cell only, so on the high level this does nothing.
void CMainFrame::OnRoadDelete()
{
    if (!m_pActiveBaseCell)
        return;
    m_pActiveBaseCell->m_pRoad = nullptr;
    m_pActiveBaseCell->m_pRoadPalette = nullptr;
    m_pActiveBaseCell->m_pRoadMask = nullptr;
    RefreshAfterRow(*this, 1, false);
}

void CMainFrame::OnRoadSelect()
{
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pRoad)
        SelectTypeOfPart(m_pActiveBaseCell->m_pRoad, m_pActiveBaseCell->m_pRoadPalette,
                         m_pActiveBaseCell->m_pRoadMask, 4);
}

void CMainFrame::OnRoadPalette()
{
    // Tested before PushUndo, so a position without a road adds no snapshot.
    if (!m_pActiveBaseCell || !m_pActiveBaseCell->m_pRoad)
        return;
    PushUndo(-1);
    m_pActiveBaseCell->m_pRoadPalette = ComboPalette(m_rowRoad);
    RefreshAfterRow(*this, 1, true);
}

// Passes bWithMonster as false, so a monster on the block stays. On a cell with both, this takes
// the block and its walls, while ClearPosition would take the monster first.
void CMainFrame::OnBlockDelete()
{
    PushUndo(-1);
    int nResult = 0;
    if (m_pActiveBaseCell)
        nResult = ConfirmClearPosition(false, false, false);
    else if (m_pActiveHighCell)
        nResult = ConfirmClearObjects(false);
    // A refused question leaves the display and the modified mark alone.
    if (nResult)
        RefreshAfterRow(*this, 0, false);
}

void CMainFrame::OnBlockSelect()
{
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pBlock)
        SelectTypeOfPart(m_pActiveBaseCell->m_pBlock, m_pActiveBaseCell->m_pBlockPalette, nullptr, -1);
    else if (m_pActiveHighCell && m_pActiveHighCell->m_pBlock)
        SelectTypeOfPart(m_pActiveHighCell->m_pBlock, m_pActiveHighCell->m_pBlockPalette, nullptr, -1);
}

void CMainFrame::OnBlockPalette()
{
    PushUndo(-1);
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pBlock)
        m_pActiveBaseCell->m_pBlockPalette = ComboPalette(m_rowBlock);
    else if (m_pActiveHighCell && m_pActiveHighCell->m_pBlock)
        m_pActiveHighCell->m_pBlockPalette = ComboPalette(m_rowBlock);
    else
        return;
    RefreshAfterRow(*this, 0, true);
}

// The extra row works on the overlay fields of the cell, on both levels.
void CMainFrame::OnExtraDelete()
{
    if (m_pActiveBaseCell)
    {
        m_pActiveBaseCell->m_pOverlay = nullptr;
        m_pActiveBaseCell->m_pOverlayPalette = nullptr;
    }
    else if (m_pActiveHighCell)
    {
        m_pActiveHighCell->m_pOverlay = nullptr;
        m_pActiveHighCell->m_pOverlayPalette = nullptr;
    }
    else
        return;
    RefreshAfterRow(*this, 0, false);
}

void CMainFrame::OnExtraSelect()
{
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pOverlay)
        SelectTypeOfPart(m_pActiveBaseCell->m_pOverlay, m_pActiveBaseCell->m_pOverlayPalette, nullptr, 7);
    else if (m_pActiveHighCell && m_pActiveHighCell->m_pOverlay)
        SelectTypeOfPart(m_pActiveHighCell->m_pOverlay, m_pActiveHighCell->m_pOverlayPalette, nullptr, 7);
}

void CMainFrame::OnExtraPalette()
{
    PushUndo(-1);
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pOverlay)
        m_pActiveBaseCell->m_pOverlayPalette = ComboPalette(m_rowExtra);
    else if (m_pActiveHighCell && m_pActiveHighCell->m_pOverlay)
        m_pActiveHighCell->m_pOverlayPalette = ComboPalette(m_rowExtra);
    else
        return;
    RefreshAfterRow(*this, 0, true);
}

// Calls the wall functions unforced, so an object on that side brings up the question first.
void CMainFrame::OnWallDelete(int nSide)
{
    if (!IsSide(nSide))
        return;
    PushUndo(-1);
    if (m_pActiveBaseCell)
        ConfirmClearWallObject(nSide, false);
    else if (m_pActiveHighCell)
        ConfirmClearWallObject2(nSide, false);
    else
        return;
    RefreshAfterRow(*this, 1, false);
}

// The wall face goes before the wall line: a side with both selects the face, one with only a line
// selects the line, and a bare side selects nothing.
void CMainFrame::OnWallSelect(int nSide)
{
    if (!IsSide(nSide))
        return;
    CMapObjectType* pFace = nullptr;
    CPalette* pFacePalette = nullptr;
    CMapObjectType* pLine = nullptr;
    CPalette* pLinePalette = nullptr;
    if (m_pActiveBaseCell)
    {
        pFace = m_pActiveBaseCell->m_pWalls[nSide];
        pFacePalette = m_pActiveBaseCell->m_pWallPalettes[nSide];
        pLine = m_pActiveBaseCell->m_pWallLines[nSide];
        pLinePalette = m_pActiveBaseCell->m_pWallLinePalettes[nSide];
    }
    else if (m_pActiveHighCell)
    {
        pFace = m_pActiveHighCell->m_pWalls[nSide];
        pFacePalette = m_pActiveHighCell->m_pWallPalettes[nSide];
        pLine = m_pActiveHighCell->m_pWallLines[nSide];
        pLinePalette = m_pActiveHighCell->m_pWallLinePalettes[nSide];
    }
    if (pFace)
        SelectTypeOfPart(pFace, pFacePalette, nullptr, -1);
    else if (pLine)
        SelectTypeOfPart(pLine, pLinePalette, nullptr, -1);
}

void CMainFrame::OnWallPalette(int nSide)
{
    if (!IsSide(nSide))
        return;
    // The snapshot is taken for this side, where commands on the other parts pass -1.
    PushUndo(nSide);
    if (m_pActiveBaseCell && m_pActiveBaseCell->m_pWalls[nSide])
        m_pActiveBaseCell->m_pWallPalettes[nSide] = ComboPalette(m_rowWall[nSide]);
    else if (m_pActiveHighCell && m_pActiveHighCell->m_pWalls[nSide])
        m_pActiveHighCell->m_pWallPalettes[nSide] = ComboPalette(m_rowWall[nSide]);
    else
        return;
    RefreshAfterRow(*this, 1, true);
}

void CMainFrame::OnMonsterDelete()
{
    if (!m_pMap || !m_pActiveBaseCell)
        return;
    // Starting the design edit can put monsters back where the design has them, so the slot is
    // tested, and the snapshot taken, only afterwards.
    BeginDesignEdit();
    if (m_pActiveBaseCell->m_nMonster1 == 0)
        return;
    PushUndo(-1);
    DeleteMonsterAt(true);
    RefreshAfterRow(*this, 0, false);
}

void CMainFrame::OnMonsterSelect()
{
    bool bPlay = false;
    const CMonsterInstance* pMonster = RowMonster(bPlay);
    // An empty row, or a monster without a type, leaves the selection as it is.
    if (pMonster && pMonster->m_pType)
        SelectMonsterType(pMonster->m_pType);
}
