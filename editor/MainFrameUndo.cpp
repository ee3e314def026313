/*
 * Keeps copies of single map positions, so that an edit can be undone and a position pasted
 * elsewhere. TakeSnapshot copies the active cell, or one side of it, with the objects, piles and
 * monster that it names by id; the copy goes on the undo stack or into the copy buffer.
 * ApplySnapshot writes such a copy to the position active at that time, and the Restore methods
 * build new map records from it and return their ids for the cell. PushUndo has to run before the
 * edit it records.
 */
#include "editor/MainFrame.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QPushButton>

namespace
{

// A map holds at most this many monsters: their ids are 1..255.
constexpr int kMaxMonsters = 255;

platform::MessageButton Show(const char* pText, platform::MessageKind kind)
{
    return platform::MessageBox(pText, "Velmoran Editor", kind);
}

bool HasCatalogueFlag(const CMapObjectType* pType, uint32_t nFlag)
{
    return pType && (pType->m_nCatalogueFlags & nFlag);
}

// Whether the block or a wall face of the copied cell carries the flag; a side copy has only its side.
template <class TCell> bool CellHasFlag(const TCell* pCell, uint32_t nFlag)
{
    // ApplySnapshot passes the snapshot's cell of the level that is not active. It is null when
    // the copy comes from the active level, and then no flag stands in the way.
    if (!pCell)
        return false;
    bool bFound = HasCatalogueFlag(pCell->m_pBlock, nFlag);
    for (int nSide = 0; nSide < 4; ++nSide)
        bFound = bFound || HasCatalogueFlag(pCell->m_pWalls[nSide], nFlag);
    return bFound;
}

// A cell copied from a snapshot still has the ids from the time of the snapshot. Other objects of
// the map may have them by now, so they are zeroed before RestoreMapObject supplies new ones.
template <class TCell> void ClearObjectIds(TCell& cell)
{
    cell.m_nBlockObject = 0;
    for (uint8_t& nObject : cell.m_faceObjects)
        nObject = 0;
}

template <class TCell> bool HasShelf(const TCell& cell)
{
    for (const CMapObjectType* pFace : cell.m_pWalls)
    {
        if (pFace && pFace->m_nKind == kKindShelf)
            return true;
    }
    return false;
}

// The face, line and object id of one side, from a side of another cell (possibly of the other level).
template <class TTo, class TFrom> void TakeSide(TTo& to, int nToSide, const TFrom& from, int nFromSide)
{
    // The object id of the side is not copied here: ApplySnapshot sets that slot from
    // RestoreMapObject. The two side numbers may differ: for a wall copied from side 1 and pasted
    // on side 3, m_pWalls[1] is read and m_pWalls[3] written.
    to.m_pWalls[nToSide] = from.m_pWalls[nFromSide];
    to.m_pWallPalettes[nToSide] = from.m_pWallPalettes[nFromSide];
    to.m_pWallLines[nToSide] = from.m_pWallLines[nFromSide];
    to.m_pWallLinePalettes[nToSide] = from.m_pWallLinePalettes[nFromSide];
}

// The snapshot's side, from the copy of its level, onto the side of the cell; gives the new face.
template <class TCell> CMapObjectType* TakeSnapshotSide(TCell& cell, int nSide, const CMapSnapshot& snapshot)
{
    if (snapshot.m_pCell)
        TakeSide(cell, nSide, *snapshot.m_pCell, snapshot.m_nSide);
    else
        TakeSide(cell, nSide, *snapshot.m_pHighCell, snapshot.m_nSide);
    return cell.m_pWalls[nSide];
}

} // namespace

// Returns null when there is no map or no active cell on the active level; otherwise the caller
// owns the result. A negative nSide means the active side: with active side 2 the snapshot holds
// side 2 alone, with active side -1 the whole position. With pDesign the copy shows the position
// as designed, without what play has added; without it, the position as it stands.
CMapSnapshot* CMainFrame::TakeSnapshot(int nSide, const CMapDesign* pDesign)
{
    const CMapCell* pBase = m_nActiveLevel == 1 ? m_pActiveBaseCell : nullptr;
    const CMapCellHigh* pHigh = m_nActiveLevel == 2 ? m_pActiveHighCell : nullptr;
    if (!m_pMap || (!pBase && !pHigh))
        return nullptr;
    auto* pSnapshot = new CMapSnapshot;
    pSnapshot->m_nLevel = m_nActiveLevel;
    pSnapshot->m_nX = m_nActiveX;
    pSnapshot->m_nY = m_nActiveY;
    pSnapshot->m_nSide = nSide < 0 ? m_nActiveWallSide : nSide;
    const int nSnapSide = pSnapshot->m_nSide;
    const bool bWhole = nSnapSide < 0;
    const uint8_t* pFaceObjects;
    if (pBase)
    {
        pSnapshot->m_pCell = bWhole ? pBase->Clone() : pBase->CloneSide(nSnapSide);
        // The snapshot holds its monster apart from the cell's slots.
        pSnapshot->m_pCell->m_nMonster1 = 0;
        pSnapshot->m_pCell->m_nMonster2 = 0;
        if (bWhole)
        {
            SnapshotMapObject(pSnapshot, pBase->m_nBlockObject, pDesign);
            const uint8_t nPile = static_cast<uint8_t>(pBase->m_nItemPile);
            // A pile that play made lies on the position in play only.
            if (!SnapshotItemPile(pSnapshot, nPile, pDesign))
                pSnapshot->m_pCell->m_nItemPile = 0;
            SnapshotMonster(pSnapshot, PositionMonster(pBase, pDesign), pDesign);
        }
        pFaceObjects = pBase->m_faceObjects;
    }
    else
    {
        pSnapshot->m_pHighCell = bWhole ? pHigh->Clone() : pHigh->CloneSide(nSnapSide);
        if (bWhole)
            SnapshotMapObject(pSnapshot, pHigh->m_nBlockObject, pDesign);
        pFaceObjects = pHigh->m_faceObjects;
    }
    for (int nFace = 0; nFace < 4; ++nFace)
    {
        if (bWhole || nFace == nSnapSide)
            SnapshotMapObject(pSnapshot, pFaceObjects[nFace], pDesign);
    }
    return pSnapshot;
}

// With a design the monster comes from RowMonster, and one that belongs to play counts as none.
// Without it the cell's first monster slot decides, where 0 means empty and any other id must
// exist in the map.
const CMonsterInstance* CMainFrame::PositionMonster(const CMapCell* pCell, const CMapDesign* pDesign) const
{
    if (pDesign)
    {
        bool bPlay = false;
        const CMonsterInstance* pMonster = RowMonster(bPlay);
        return bPlay ? nullptr : pMonster;
    }
    if (pCell->m_nMonster1 == 0)
        return nullptr;
    const CMonsterInstance* pMonster = m_pMap->FindMonster(static_cast<uint8_t>(pCell->m_nMonster1));
    if (!pMonster)
        DebugHalt("CMainFrame::PositionMonster: no such monster");
    return pMonster;
}

void CMainFrame::SnapshotMapObject(CMapSnapshot* pSnapshot, uint8_t nId, const CMapDesign* pDesign)
{
    const CMapObject* pObject = m_pMap->FindMapObject(nId);
    if (!pObject || pSnapshot->FindObject(nId))
        return;
    CMapObject* pCopy = pObject->Clone();
    // The designed state goes on the copy, so the object in play stays untouched. The pile id is
    // read from the copy afterwards, so it is the one the design left there.
    if (pDesign)
        pDesign->ApplyDesignedState(*pCopy);
    pSnapshot->m_objects.Add(pCopy);
    SnapshotItemPile(pSnapshot, pCopy->m_nItemPile, pDesign);
}

// Returns whether the snapshot now holds the pile, which is also true when an earlier call copied
// it. On false, for an unknown pile or one that is not designed, TakeSnapshot clears the pile id
// in its copied cell.
bool CMainFrame::SnapshotItemPile(CMapSnapshot* pSnapshot, uint8_t nId, const CMapDesign* pDesign)
{
    const CItemPile* pPile = m_pMap->FindItemPile(nId);
    if (!pPile || (pDesign && !pDesign->IsDesignedPile(*pPile)))
        return false;
    if (pSnapshot->FindPile(nId))
        return true;
    CItemPile* pCopy = pPile->Clone();
    if (pDesign)
        CMapDesign::TakeOutPlayItems(*pCopy);
    pSnapshot->m_piles.Add(pCopy);
    return true;
}

// A snapshot holds one monster, so an earlier copy is freed first. The pile and the linked object
// are copied too, because RestoreMonster looks both up in the snapshot by their old ids.
void CMainFrame::SnapshotMonster(CMapSnapshot* pSnapshot, const CMonsterInstance* pMonster,
                                 const CMapDesign* pDesign)
{
    if (!pMonster)
        return;
    delete pSnapshot->m_pMonster;
    pSnapshot->m_pMonster = pMonster->Clone();
    if (pDesign)
        pSnapshot->m_pMonster->ResetToDefaults();
    SnapshotItemPile(pSnapshot, pMonster->m_nItemPile, pDesign);
    SnapshotMapObject(pSnapshot, pMonster->m_nLinkedObject, pDesign);
}

// Records the active position before an edit changes it. While an undo is being applied only the
// design edit is begun; otherwise the ApplySnapshot call in OnUndo would push a new step for the
// one just taken off.
void CMainFrame::PushUndo(int nSide)
{
    BeginDesignEdit();
    if (m_bApplyingUndo)
        return;
    CMapSnapshot* pSnapshot = TakeSnapshot(nSide);
    if (!pSnapshot)
        return;
    // A full stack gives up its oldest step rather than the newest.
    if (!m_undoStack.Add(pSnapshot))
    {
        // RemoveAt hands the oldest step over, so it is deleted here. A full stack with steps 1 to
        // n then holds 2 to n+1.
        delete m_undoStack.RemoveAt(0);
        m_undoStack.Add(pSnapshot);
    }
    m_btnUndo->setEnabled(true);
    m_btnUndo->setText(QString::asprintf("Undo (%u)", static_cast<unsigned>(m_undoStack.GetCount())));
}

// Takes off the newest step and makes its side, level and position active first, because
// ApplySnapshot writes to the active position and refuses a snapshot that does not fit it. The
// popped step belongs to this method, which deletes it after use.
void CMainFrame::OnUndo()
{
    if (m_undoStack.GetCount() == 0)
        return;
    m_bApplyingUndo = true;
    CMapSnapshot* pSnapshot = m_undoStack.Pop();
    m_nActiveWallSide = pSnapshot->m_nSide;
    if (m_nActiveLevel != pSnapshot->m_nLevel)
    {
        m_nActiveLevel = pSnapshot->m_nLevel;
        UpdateLevelButtons();
        m_mapView.update();
    }
    SetActivePosition(pSnapshot->m_nX, pSnapshot->m_nY);
    ApplySnapshot(pSnapshot, true);
    delete pSnapshot;
    m_bApplyingUndo = false;
    if (m_undoStack.GetCount())
        m_btnUndo->setText(QString::asprintf("Undo (%u)", static_cast<unsigned>(m_undoStack.GetCount())));
    else
    {
        m_btnUndo->setText("Undo");
        m_btnUndo->setEnabled(false);
    }
}

// Ids held only by an undo step or the copy buffer are visited as well, since an undo or a paste
// can bring them back into the map.
void CMainFrame::VisitSnapshotIds(CReferenceVisitor& visitor)
{
    for (int i = 0; i < m_undoStack.GetCount(); ++i)
        m_undoStack.GetAt(i)->VisitIds(visitor);
    if (m_pCopyBuffer)
        m_pCopyBuffer->VisitIds(visitor);
}

// The Copy button follows m_pMap, so a caller that drops the map has to clear m_pMap before this
// call, as CloseWorld does.
void CMainFrame::ClearUndo()
{
    m_bApplyingUndo = false;
    m_undoStack.RemoveAll();
    m_btnCopy->setEnabled(m_pMap != nullptr);
    m_btnUndo->setText("Undo");
    m_btnUndo->setEnabled(false);
}

void CMainFrame::OnCopy()
{
    if (!m_pMap || !(m_nActiveLevel == 1 ? static_cast<void*>(m_pActiveBaseCell) : m_pActiveHighCell))
        return;
    // The design takes what the last commands left before it is read; play keeps the position as it is.
    KeepMapDesigns();
    TakeDesignEdits();
    // Unlike PushUndo, this passes the map's design, so the buffer holds the designed position and
    // not what play has made of it. The reset frees the previous copy.
    m_pCopyBuffer.reset(TakeSnapshot(-1, m_pMap->m_pDesign.get()));
    m_btnPaste->setEnabled(true);
}

void CMainFrame::OnPaste()
{
    if (!m_pCopyBuffer)
        return;
    ApplySnapshot(m_pCopyBuffer.get(), false);
    SetModified(true);
}

void CMainFrame::FreeCopyBuffer()
{
    m_pCopyBuffer.reset();
    m_btnPaste->setEnabled(false);
}

// Checks whether the snapshot fits, records an undo step, clears the target, and then fills in the
// cell or side and the records it names. The snapshot is only read, so the copy buffer can be
// pasted again. With bRestore the questions about an occupied target are left out.
void CMainFrame::ApplySnapshot(CMapSnapshot* pSnapshot, bool bRestore)
{
    using platform::MessageKind;
    CMapCell* pBase = m_nActiveLevel == 1 ? m_pActiveBaseCell : nullptr;
    CMapCellHigh* pHigh = m_nActiveLevel == 2 ? m_pActiveHighCell : nullptr;
    if (!pSnapshot || !m_pMap || (!pBase && !pHigh))
        return;
    BeginDesignEdit();
    // Undo makes the snapshot's level, side and position active first, so these refusals are for paste.
    auto refuse = [bRestore](const char* pText, MessageKind kind)
    {
        if (bRestore)
            DebugHalt("CMainFrame::ApplySnapshot: the undo step does not fit the active position");
        else
            Show(pText, kind);
    };
    const int nSide = m_nActiveWallSide;
    if (nSide < 0 && pSnapshot->m_nSide >= 0)
        return refuse("You try to paste a copied wall on a whole block. Select a wall.", MessageKind::Stop);
    if (nSide >= 0 && pSnapshot->m_nSide < 0)
        return refuse("You try to paste a copied block on a single wall. Select a block.", MessageKind::Stop);
    // A copy may go from one level to the other unless its block or one of its faces is barred
    // from the target level.
    if ((pBase && CellHasFlag(pSnapshot->m_pHighCell, kCatNotBaseLevel)) ||
        (pHigh && CellHasFlag(pSnapshot->m_pCell, kCatNotHighLevel)))
        return refuse("The copied position contains object that cannot be placed here.", MessageKind::Plain);
    if (!m_pMap->CanAddMapObjects(pSnapshot->m_objects.GetCount()))
    {
        if (bRestore)
            Show("Too many objects.", MessageKind::Plain);
        else
            Show("You try to paste items that contain object(s). However, you have too many objects. Try to "
                 "delete some before creating a new one.",
                 MessageKind::Stop);
        return;
    }
    // The monster that the clearing removes frees its id for the copy.
    if (pBase && nSide < 0 && pSnapshot->m_pMonster && !pBase->m_nMonster1 &&
        m_pMap->m_Monsters.GetCount() >= kMaxMonsters)
    {
        // Reached only when the target has no monster of its own. With 255 monsters on the map, a
        // paste onto a position with a monster still goes on, as the clearing first brings the
        // count to 254.
        Show("This map has too many monsters. Try to delete some before creating a new one.",
             MessageKind::Stop);
        return;
    }
    m_pMap->OnEdited();
    PushUndo(-1);
    bool bShelf = false;
    if (nSide < 0)
    {
        const bool bOccupied =
            pBase ? !IsPositionEmpty() || pBase->m_nItemPile || pBase->m_nMonster1 : !IsHighPositionEmpty();
        if (!bRestore && bOccupied &&
            Show("Paste process would clear this position... are you sure ?", MessageKind::Question) !=
                platform::MessageButton::Yes)
            return;
        uint8_t* pBlockObject;
        uint8_t* pFaceObjects;
        if (pBase)
        {
            if (bRestore)
                DeleteMonstersPlacedHere();
            ConfirmClearPosition(true, true, true);
            if (pSnapshot->m_pCell)
                pBase->CopyFrom(*pSnapshot->m_pCell);
            else
                pBase->CopyFromHigh(*pSnapshot->m_pHighCell);
            ClearObjectIds(*pBase);
            pBlockObject = &pBase->m_nBlockObject;
            pFaceObjects = pBase->m_faceObjects;
            bShelf = HasShelf(*pBase);
        }
        else
        {
            ConfirmClearObjects(true);
            if (pSnapshot->m_pHighCell)
                pHigh->CopyFrom(*pSnapshot->m_pHighCell);
            else
            {
                pHigh->CopyFromBase(*pSnapshot->m_pCell);
                // After a copy from a base cell the floor comes from the map's floor type and
                // palette, not from the snapshot.
                pHigh->m_pFloor = m_pMap->m_pFloorType;
                pHigh->m_pFloorPalette = m_pMap->m_pFloorPalette;
            }
            ClearObjectIds(*pHigh);
            pBlockObject = &pHigh->m_nBlockObject;
            pFaceObjects = pHigh->m_faceObjects;
            bShelf = HasShelf(*pHigh);
        }
        const CMapCell* pFromBase = pSnapshot->m_pCell;
        const CMapCellHigh* pFromHigh = pSnapshot->m_pHighCell;
        *pBlockObject = RestoreMapObject(
            pSnapshot, pFromBase ? pFromBase->m_nBlockObject : pFromHigh->m_nBlockObject, false);
        if (pBase && pFromBase)
        {
            pBase->m_nMonster1 = RestoreMonster(pSnapshot, m_nActiveX, m_nActiveY);
            pBase->m_nItemPile = RestoreItemPile(pSnapshot, static_cast<uint8_t>(pFromBase->m_nItemPile),
                                                 m_nActiveX, m_nActiveY);
        }
        // The old id finds the copy in the snapshot, and the new id goes into the cell. If the
        // snapshot has object 7 on face 2 and the map numbers the new object 12, the cell's face 2
        // gets 12.
        for (int nFace = 0; nFace < 4; ++nFace)
            pFaceObjects[nFace] = RestoreMapObject(
                pSnapshot, pFromBase ? pFromBase->m_faceObjects[nFace] : pFromHigh->m_faceObjects[nFace],
                false);
    }
    else
    {
        if (!bRestore && !(pBase ? IsWallEmpty(nSide) : IsHighWallEmpty(nSide)) &&
            Show("Paste process would clear this wall... are you sure ?", MessageKind::Question) !=
                platform::MessageButton::Yes)
            return;
        const int nFrom = pSnapshot->m_nSide;
        const uint8_t nOldObject = pSnapshot->m_pCell ? pSnapshot->m_pCell->m_faceObjects[nFrom]
                                                      : pSnapshot->m_pHighCell->m_faceObjects[nFrom];
        uint8_t* pObjectSlot;
        CMapObjectType* pFace;
        if (pBase)
        {
            // The old wall object has to go before its slot is overwritten, while the cell still
            // names it.
            ConfirmClearWallObject(nSide, true);
            pFace = TakeSnapshotSide(*pBase, nSide, *pSnapshot);
            pObjectSlot = &pBase->m_faceObjects[nSide];
        }
        else
        {
            ConfirmClearWallObject2(nSide, true);
            pFace = TakeSnapshotSide(*pHigh, nSide, *pSnapshot);
            pObjectSlot = &pHigh->m_faceObjects[nSide];
        }
        *pObjectSlot = RestoreMapObject(pSnapshot, nOldObject, false);
        bShelf = pFace && pFace->m_nKind == kKindShelf;
    }
    if (bShelf)
    {
        if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
            pScreen->RebuildCells();
    }
    m_pMap->OnEdited();
    UpdateTypeUseCounts();
    RedrawTestView();
    RedrawActivePosition(1);
    // The map size counts the game's copy of the cells, which the redraw has brought up to date.
    UpdateMapInfo();
    UpdatePositionInfo();
    SetModified(true);
}

// Makes a new map object from the snapshot's copy and returns its id, or 0 when there is no copy
// or the map cannot create one. Callers store the result as it is, since 0 in a slot means no
// object. bDetached is for an object linked to a monster, which gets no position.
uint8_t CMainFrame::RestoreMapObject(CMapSnapshot* pSnapshot, uint8_t nOldId, bool bDetached)
{
    const CMapObject* pCopy = pSnapshot->FindObject(nOldId);
    if (!pCopy)
        return 0;
    CMapObject* pObject = m_pMap->CreateMapObject(0, kObjectNoPosition, kObjectNoPosition);
    if (!pObject)
        return 0;
    // Kept aside because the copying below brings in the old number, which may belong to another
    // object by now.
    const uint8_t nNewId = pObject->m_nId;
    // The ID stays only while no other object of the world uses it (as after undoing a deletion).
    CMapArea* pOwner = nullptr;
    // Looked up before CopyFrom gives the new object the same name; afterwards the search could
    // find the new object itself and take the ID for used.
    const bool bTaken = !pCopy->IsEmpty() && m_pWorld && m_pWorld->FindMapObject(pCopy->GetName(), pOwner);
    pObject->CopyFrom(*pCopy);
    pObject->m_nId = nNewId;
    pObject->m_nX = bDetached ? kObjectNoPosition : static_cast<uint8_t>(m_nActiveX);
    pObject->m_nY = bDetached ? kObjectNoPosition : static_cast<uint8_t>(m_nActiveY);
    if (bTaken)
    {
        CGameString id;
        id.Assign(pCopy->GetName());
        m_pWorld->MakeUniqueObjectId(id);
        pObject->SetName(id.GetString());
    }
    if (pCopy->m_nItemPile)
        pObject->m_nItemPile =
            RestoreItemPile(pSnapshot, pCopy->m_nItemPile, kPileNoPosition, kPileNoPosition);
    return nNewId;
}

// Returns the new pile's id, or 0 for none. Callers pass the active position for a pile that lies
// on the map, and kPileNoPosition for one that an object or a monster holds.
uint8_t CMainFrame::RestoreItemPile(CMapSnapshot* pSnapshot, uint8_t nOldId, int x, int y)
{
    const CItemPile* pCopy = pSnapshot->FindPile(nOldId);
    if (!pCopy)
        return 0;
    CItemPile* pPile = m_pMap->CreateItemPile();
    if (!pPile)
        return 0;
    // The creation numbered the pile for the main game screen; the copy keeps that number.
    const uint8_t nNewId = pPile->m_nId;
    const uint16_t nViewSlot = pPile->m_nViewSlot;
    pPile->CopyFrom(*pCopy);
    pPile->m_nId = nNewId;
    pPile->m_nViewSlot = nViewSlot;
    pPile->m_nX = static_cast<uint8_t>(x);
    pPile->m_nY = static_cast<uint8_t>(y);
    return nNewId;
}

// The values are taken over one by one instead of with a full copy, so the id and position that
// CreateMonster gave stay as they are. Returns 0 when there is no monster to restore.
uint8_t CMainFrame::RestoreMonster(CMapSnapshot* pSnapshot, int x, int y)
{
    const CMonsterInstance* pCopy = pSnapshot->m_pMonster;
    if (!pCopy)
        return 0;
    CMonsterInstance* pMonster = m_pMap->CreateMonster(pCopy->m_pType, x, y);
    if (!pMonster)
        return 0;
    pMonster->m_nHp = pCopy->m_nHp;
    pMonster->m_nFlags = pCopy->m_nFlags;
    pMonster->m_nInitialFlags = pCopy->m_nInitialFlags;
    if (pCopy->m_nItemPile)
    {
        // The copy's pile takes the place of the one that the creation gave a city NPC.
        m_pMap->DeleteItemPile(pMonster->m_nItemPile);
        pMonster->m_nItemPile =
            RestoreItemPile(pSnapshot, pCopy->m_nItemPile, kPileNoPosition, kPileNoPosition);
    }
    pMonster->m_nLinkedObject = RestoreMapObject(pSnapshot, pCopy->m_nLinkedObject, true);
    return pMonster->m_nId;
}
