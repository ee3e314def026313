/*
 * Places the type selected in the editor at the active map position, on the base or high level, on
 * a block or on one of its four wall sides. PlaceSelectedType is the entry point: it checks limits
 * and level rules, picks a placement method by family, and refreshes the views only if that method
 * returns nonzero. The placement methods share the active level, position, wall side and cell
 * pointers, and call PushUndo before they write to a cell. Small helpers above them show the
 * messages, create automatic objects and look up overlays.
 */
#include "editor/MainFrame.h"

#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "platform/MessageBox.h"

#include <cstdlib>

namespace
{

// These numbers are compared with GetSelectedFamily(). A family without a constant here, apart
// from the creature range, falls to the default case of PlaceSelectedType, where catalogue flags
// decide between wall and block placement.
constexpr int kFamilyDefaultFloor = 1;
constexpr int kFamilyCeiling = 2;
constexpr int kFamilyFloor = 3;
constexpr int kFamilyRoad = 4;
constexpr int kFamilyRoof = 7;
constexpr int kFamilyGroup = 25;
constexpr int kFamilyLonelyRoof = 35;
constexpr int kFamilyBigHole = 36;
// A map holds at most this many monsters: their ids are 1..255.
constexpr int kMaxMonsters = 255;

void Say(const char* pText)
{
    platform::MessageBox(pText, "Velmoran Editor", platform::MessageKind::Plain);
}

void Stop(const char* pText)
{
    platform::MessageBox(pText, "Velmoran Editor", platform::MessageKind::Stop);
}

// Any result other than Yes counts as a refusal, so a caller that returns on false leaves the map
// as it was.
bool AskYes(const char* pText)
{
    return platform::MessageBox(pText, "Velmoran Editor", platform::MessageKind::Question) ==
           platform::MessageButton::Yes;
}

bool IsCreatureFamily(int nFamily)
{
    // Both ends belong to the range: 30 and 33 are creature families, 29 and 34 are not.
    return nFamily >= 30 && nFamily <= 33;
}

// Kinds that can stand as a group of objects on one position.
bool IsGroupKind(int nKind)
{
    // PlaceGroup uses this together with the group bit of the block option: both must hold for the
    // old block to be treated as a group being replaced.
    return nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindFlower || nKind == kKindTree ||
           nKind == kKindBush || nKind == kKindBlockAnim;
}

// A new automatic object of the type at the position; its id, 0 when none could be made.
uint8_t CreateAutoObject(CMapArea* pMap, CMapObjectType* pType, int x, int y)
{
    CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, x, y);
    if (!pObject)
        return 0;
    // The type fills in the new object before its id is handed out. Callers store the returned id
    // straight into a cell slot, where 0 stands for no object.
    pType->InitAutoObject(pObject);
    return pObject->m_nId;
}

// The overlay a block type brings: its inner type, or its additional animation; false when it brings none.
bool FindBlockOverlay(CGame* pGame, const CMapObjectType* pType, CMapObjectType*& pOverlay)
{
    // True means the type names an overlay, even if the lookup finds nothing and pOverlay becomes
    // null. Callers then still write the slot, which removes the old overlay. False leaves
    // pOverlay unset and the cell's overlay as it was. The second type wins over the animation
    // when its flag is set.
    const char* pId = nullptr;
    if (pType->m_nCatalogueFlags & kCatOverlaySecondType)
        pId = pType->m_pSecondTypeId;
    else if (pType->m_pAnimationId && *pType->m_pAnimationId)
        pId = pType->m_pAnimationId;
    else
        return false;
    pOverlay = pGame ? pGame->m_MapObjectTypes.FindType(pId) : nullptr;
    return true;
}

} // namespace

void CMainFrame::PlaceSelectedType()
{
    // One active cell of either level is enough here; each placement method then checks the cell
    // it really needs.
    if (!m_pMap || (!m_pActiveBaseCell && !m_pActiveHighCell))
        return;
    const int nFamily = GetSelectedFamily();
    bool bWallType = false;
    // Monsters are selected through GetSelectedMonsterType, not GetSelectedType, so this branch
    // skips all the catalogue flag checks below.
    if (IsCreatureFamily(nFamily))
    {
        if (!PlaceMonster())
            return;
    }
    else
    {
        CMapObjectType* pType = GetSelectedType();
        if (!pType)
            return;
        const uint32_t nFlags = pType->m_nCatalogueFlags;
        // The limit is tested before anything changes, because CreateAutoObject reports failure
        // only as id 0, which would leave the type standing without the object it needs.
        if (pType->NeedsAutoObject() && !m_pMap->CanAddMapObjects(1))
        {
            Stop("This type needs an automatic object, but you have too many of them. Try to delete some "
                 "before creating a new one.");
            return;
        }
        if ((nFlags & kCatAutoItems) && !m_pMap->CanAddItemPiles(1))
        {
            Stop("This type needs an automatic itemlist, but you have too many of them. Try to delete some "
                 "before creating a new one.");
            return;
        }
        if ((nFlags & kCatNotBaseLevel) && m_nActiveLevel == 1)
        {
            Say("This cannot be placed at the base level");
            return;
        }
        if ((nFlags & kCatNotHighLevel) && m_nActiveLevel == 2)
        {
            Say("This cannot be placed at the high level");
            return;
        }
        // Stays 0 for the two families that are map settings, so after their message the method
        // leaves without a refresh.
        int nResult = 0;
        switch (nFamily)
        {
        case kFamilyGroup:
            nResult = PlaceGroup();
            break;
        case kFamilyDefaultFloor:
            Say("The default floor is a setting, cannot be placed.");
            break;
        case kFamilyCeiling:
            Say("The ceiling is a setting, cannot be placed.");
            break;
        case kFamilyFloor:
        case kFamilyRoad:
            nResult = PlaceFloor();
            break;
        case kFamilyRoof:
            nResult = PlaceRoof();
            break;
        case kFamilyLonelyRoof:
            nResult = PlaceOnBlock();
            break;
        case kFamilyBigHole:
            nResult = PlaceFirstFloorOnly();
            break;
        default:
            // Kept for the redraw below, where a wall type also affects the cell on the other side
            // of the wall.
            bWallType = (nFlags & (kCatWallFace | kCatWallLine)) != 0;
            nResult = bWallType ? PlaceWallType() : PlaceBlockType();
            break;
        }
        // Zero means refused or cancelled: no counts are refreshed and the map is not marked as
        // modified by this method.
        if (!nResult)
            return;
    }
    UpdateTypeUseCounts();
    UpdateMapInfo();
    RedrawTestView();
    if (nFamily == kFamilyFloor || nFamily == kFamilyRoad || nFamily == kFamilyRoof ||
        nFamily == kFamilyLonelyRoof)
        RedrawActivePosition(1);
    else if (bWallType && m_nActiveWallSide >= 0)
    {
        // Steps to the neighbour behind each side: 0 is y - 1, 1 is x + 1, 2 is y + 1, 3 is x - 1.
        // With side 1 active at (5, 5), both (5, 5) and (6, 5) are redrawn, since the two cells
        // share that wall.
        static const int kDx[4] = {0, 1, 0, -1};
        static const int kDy[4] = {-1, 0, 1, 0};
        RedrawAfterEdit(m_nActiveX, m_nActiveY, 0);
        RedrawAfterEdit(m_nActiveX + kDx[m_nActiveWallSide], m_nActiveY + kDy[m_nActiveWallSide], 0);
    }
    else
        RedrawActivePosition(0);
    UpdatePositionInfo();
    SetModified(true);
}

int CMainFrame::PlaceMonster()
{
    if (m_nActiveLevel == 2)
    {
        Say("A monster cannot be placed on a high level position.");
        return 0;
    }
    if (m_nActiveWallSide >= 0)
    {
        Say("A monster cannot be placed on a wall ;)");
        return 0;
    }
    CMapCell* pCell = m_pActiveBaseCell;
    CMonsterType* pType = GetSelectedMonsterType();
    if (!m_pMap || !pCell || !pType)
        return 0;
    // The question comes before the position is put back as designed: while it is up, the view and play
    // keep what play has, with no placed monster back in the party's cell.
    if (!FindPlacedMonsters(*m_pWorld, *m_pMap, m_nActiveX, m_nActiveY).empty() &&
        !AskYes("This will overwrite the monster... Are you sure?"))
        return 0;
    // Must follow the question above and precede the reads of the monster slots below, so that
    // they see the position as designed and not as play left it.
    BeginDesignEdit();
    // Without a monster to replace, a map whose monster ids are all taken cannot take a new one.
    if (!pCell->m_nMonster1 && m_pMap->m_Monsters.GetCount() >= kMaxMonsters)
    {
        Stop("This map has too many monsters. Try to delete some before creating a new one.");
        return 0;
    }
    PushUndo(-1);
    // Deleting before creating frees the old id. If the cell had monsters 12 and 7, then 7 moves
    // to the first slot here, and the lines below put it back into the second slot behind the new
    // monster.
    DeleteMonsterAt(true);
    CMonsterInstance* pMonster = m_pMap->CreateMonster(pType, m_nActiveX, m_nActiveY);
    if (!pMonster)
    {
        Stop("This map has too many monsters. Try to delete some before creating a new one.");
        // Returns 1 although nothing was created: the old monster may already be gone, so the
        // caller still has to refresh and mark the map as modified.
        return 1;
    }
    // A monster that moved up from the second slot stays on the cell, behind the new one.
    pCell->m_nMonster2 = pCell->m_nMonster1;
    pCell->m_nMonster1 = pMonster->m_nId;
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->m_positionChanged = 1;
    return 1;
}

int CMainFrame::PlaceGroup()
{
    if (m_nActiveWallSide >= 0)
    {
        Say("A group can't be placed on a wall.");
        return 0;
    }
    CMapCell* pCell = m_pActiveBaseCell;
    CMapObjectType* pType = GetSelectedType();
    if (!m_pMap || !pCell || !pType)
        return 0;
    PushUndo(-1);
    // A group laid over another group goes on whatever the call returns. Over any other block, a
    // false result stops the placement before the cell is written.
    if (pCell->m_pBlock && (pCell->m_nBlockOption & kBlockOptionGroup) &&
        IsGroupKind(pCell->m_pBlock->m_nKind))
        ConfirmClearPosition(true, false, false);
    else if (pCell->m_pBlock && !ConfirmClearPosition(false, false, false))
        return 0;
    const int nDensity = GetSelectedDensity();
    uint8_t nBits = kBlockOptionGroup;
    // Picks random places among bits 0 to 6, on top of the group bit. A free place is taken and
    // counted. A taken place is retried when the second roll is 51 to 99, and otherwise counted
    // without adding anything. So the density is an upper limit: 4 may give four places or fewer.
    // The loop can also end when all seven are taken, as a roll of 0 to 50 still counts.
    for (int i = 0; i < nDensity;)
    {
        const int nPlace = std::rand() % 7;
        if (!(nBits & (1 << nPlace)))
            nBits = static_cast<uint8_t>(nBits | (1 << nPlace));
        else if (std::rand() % 100 > 50)
            continue;
        ++i;
    }
    pCell->m_pBlock = pType;
    pCell->m_pBlockPalette = GetSelectedPalette();
    pCell->m_nBlockOption = nBits;
    pCell->m_pOverlay = nullptr;
    pCell->m_pOverlayPalette = nullptr;
    // An object id still in the slot is kept, so the cell does not get a second automatic object.
    if (pType->NeedsAutoObject() && !pCell->m_nBlockObject)
        pCell->m_nBlockObject = CreateAutoObject(m_pMap, pType, m_nActiveX, m_nActiveY);
    return 1;
}

int CMainFrame::PlaceFirstFloorOnly()
{
    if (m_nActiveLevel == 2)
    {
        Say("This must be placed on the 1st floor.");
        return 0;
    }
    if (!m_pActiveBaseCell)
        return 0;
    PushUndo(-1);
    // The type takes the floor slot of the cell, so it replaces a floor placed there before.
    m_pActiveBaseCell->m_pFloor = GetSelectedType();
    m_pActiveBaseCell->m_pFloorPalette = GetSelectedPalette();
    return 1;
}

int CMainFrame::PlaceFloor()
{
    const bool bRoad = GetSelectedFamily() == kFamilyRoad;
    CMapObjectType* pType = GetSelectedType();
    CPalette* pPalette = GetSelectedPalette();
    if (!m_pMap || !pType)
        return 0;
    // The high cell has no road slot.
    if (bRoad && m_nActiveLevel == 2)
    {
        Say("A road cannot be placed on a high level position.");
        return 0;
    }
    // Type and palette must both match to be refused; the default floor type with another palette
    // is accepted. The high level is not tested.
    if (m_nActiveLevel == 1 && pType == m_pMap->m_pFloorType && pPalette == m_pMap->m_pFloorPalette)
    {
        Say("The selected type/pal are the same as default floor type/pal. ");
        return 0;
    }
    PushUndo(-1);
    if (m_nActiveLevel == 1)
    {
        CMapCell* pCell = m_pActiveBaseCell;
        if (!pCell)
            return 0;
        if (bRoad)
        {
            pCell->m_pRoad = pType;
            pCell->m_pRoadPalette = pPalette;
            pCell->m_pRoadMask = GetSelectedMask();
        }
        else
        {
            pCell->m_pFloor = pType;
            pCell->m_pFloorPalette = pPalette;
            pCell->m_pFloorMask = GetSelectedMask();
        }
        return 1;
    }
    CMapCellHigh* pHigh = m_pActiveHighCell;
    if (!pHigh)
        return 0;
    // A high floor depends on a block in the same high cell. PlaceOnBlock and PlaceBlockType give
    // a high cell the map's default floor in some cases, and this method can then replace it.
    if (!pHigh->m_pBlock)
    {
        Say("You can put a floor on the high level only if there's a wall block there (so you specify the "
            "\"lower\" wall).");
        return 0;
    }
    pHigh->m_pFloor = pType;
    pHigh->m_pFloorPalette = pPalette;
    return 1;
}

int CMainFrame::PlaceWallType()
{
    const int nSide = m_nActiveWallSide;
    if (nSide < 0 || nSide > 3)
    {
        Say("This must be placed on a wall.");
        return 0;
    }
    CMapObjectType* pType = GetSelectedType();
    CPalette* pPalette = GetSelectedPalette();
    if (!m_pMap || !pType)
        return 0;
    // At most one of these two is set, according to the active level, so the code below can test
    // pCell alone to tell the levels apart.
    CMapCell* pCell = m_nActiveLevel == 1 ? m_pActiveBaseCell : nullptr;
    CMapCellHigh* pHigh = m_nActiveLevel == 2 ? m_pActiveHighCell : nullptr;
    if (!pCell && !pHigh)
        return 0;
    // True when a base side holds a line of kind kKindWallLine but no wall face.
    const bool bLineOnly = pCell && pCell->m_pWallLines[nSide] &&
                           pCell->m_pWallLines[nSide]->m_nKind == kKindWallLine && !pCell->m_pWalls[nSide];
    PushUndo(-1);
    // A type without the face flag normally goes into the line slot. On a base side that has only
    // a line, it goes into the face slot instead and the line stays. For example, the first line
    // type on an empty side becomes its line; if that is of kind kKindWallLine, a second one
    // becomes the face.
    if (!(pType->m_nCatalogueFlags & kCatWallFace) && !bLineOnly)
    {
        if (pCell)
        {
            pCell->m_pWallLines[nSide] = pType;
            pCell->m_pWallLinePalettes[nSide] = pPalette;
        }
        else
        {
            pHigh->m_pWallLines[nSide] = pType;
            pHigh->m_pWallLinePalettes[nSide] = pPalette;
        }
        return 1;
    }
    // Points at the object id of the chosen side, so the automatic object code below serves both
    // levels.
    uint8_t* pObjectSlot;
    if (pCell)
    {
        if (!bLineOnly)
            ConfirmClearWallObject(nSide, true);
        pCell->m_pWalls[nSide] = pType;
        pCell->m_pWallPalettes[nSide] = pPalette;
        pObjectSlot = &pCell->m_faceObjects[nSide];
    }
    else
    {
        ConfirmClearWallObject2(nSide, true);
        pHigh->m_pWalls[nSide] = pType;
        pHigh->m_pWallPalettes[nSide] = pPalette;
        pObjectSlot = &pHigh->m_faceObjects[nSide];
    }
    if (pType->NeedsAutoObject())
    {
        // The side gets a new object; one left on a side that kept its line goes first.
        DeleteObjectAt(*pObjectSlot);
        *pObjectSlot = CreateAutoObject(m_pMap, pType, m_nActiveX, m_nActiveY);
        CMapObject* pObject = m_pMap->FindMapObject(*pObjectSlot);
        // Only base level objects get an item pile. The object stores the pile's id, or 0 when no
        // pile could be created.
        if (pCell && pObject && (pType->m_nCatalogueFlags & kCatAutoItems))
        {
            CItemPile* pPile = m_pMap->CreateItemPile();
            pObject->m_nItemPile = pPile ? pPile->m_nId : 0;
        }
    }
    return 1;
}

int CMainFrame::PlaceOnBlock()
{
    if (m_nActiveWallSide >= 0)
    {
        Say("This must be placed on a block.");
        return 0;
    }
    CMapObjectType* pType = GetSelectedType();
    if (!m_pMap || !pType)
        return 0;
    PushUndo(-1);
    if (m_nActiveLevel == 1)
    {
        CMapCell* pCell = m_pActiveBaseCell;
        if (!pCell)
            return 0;
        // A block of the same kind is swapped without clearing the position; a different kind must
        // be cleared first, and a refusal leaves the block in place.
        if (pCell->m_pBlock && pCell->m_pBlock->m_nKind != pType->m_nKind &&
            !ConfirmClearPosition(false, false, false))
            return 0;
        pCell->m_pBlock = pType;
        pCell->m_pBlockPalette = GetSelectedPalette();
        return 1;
    }
    CMapCellHigh* pHigh = m_pActiveHighCell;
    if (!pHigh)
        return 0;
    // Unlike on the base level, an empty high cell also goes through the clearing step; only a
    // block of the same kind skips it.
    if ((!pHigh->m_pBlock || pHigh->m_pBlock->m_nKind != pType->m_nKind) && !ConfirmClearObjects(false))
        return 0;
    pHigh->m_pBlock = pType;
    pHigh->m_pBlockPalette = GetSelectedPalette();
    // The high cell is given the map's default floor along with the block, replacing any floor set
    // there earlier.
    pHigh->m_pFloor = m_pMap->m_pFloorType;
    pHigh->m_pFloorPalette = m_pMap->m_pFloorPalette;
    return 1;
}

int CMainFrame::PlaceRoof()
{
    // The wall test uses the active level, so a roof needs a wall on the level being edited. The
    // roof itself goes into the overlay slot, leaving the wall's block slot alone.
    if (!m_pMap || !m_pMap->IsWallAt(m_nActiveLevel, m_nActiveX, m_nActiveY))
    {
        Say("The roof can be placed only on a wall block.");
        return 0;
    }
    PushUndo(-1);
    if (m_pActiveBaseCell)
    {
        m_pActiveBaseCell->m_pOverlay = GetSelectedType();
        m_pActiveBaseCell->m_pOverlayPalette = GetSelectedPalette();
    }
    else if (m_pActiveHighCell)
    {
        m_pActiveHighCell->m_pOverlay = GetSelectedType();
        m_pActiveHighCell->m_pOverlayPalette = GetSelectedPalette();
    }
    else
        return 0;
    return 1;
}

int CMainFrame::PlaceBlockType()
{
    CMapObjectType* pType = GetSelectedType();
    if (!m_pMap || !pType)
        return 0;
    const uint32_t nFlags = pType->m_nCatalogueFlags;
    // Only types whose catalogue flags allow the block slot get past here. These checks all come
    // before PushUndo, so a type refused by them leaves no undo step.
    if (!(nFlags & kCatBlockSlot))
    {
        Say("This cannot be placed on a block.");
        return 0;
    }
    if (m_nActiveWallSide >= 0)
    {
        Say("This mustn't be placed on a block.");
        return 0;
    }
    if ((nFlags & kCatPassageOnly) && !m_pMap->IsPassage(m_nActiveLevel, m_nActiveX, m_nActiveY))
    {
        Say("This can be placed only in a passage.");
        return 0;
    }
    PushUndo(-1);
    CPalette* pPalette = GetSelectedPalette();
    CGame* pGame = m_pGame.get();
    if (m_nActiveLevel == 1)
    {
        CMapCell* pCell = m_pActiveBaseCell;
        if (!pCell)
            return 0;
        // Monster and items must go before a block takes the cell; if either deletion returns
        // zero, the block is not placed.
        if (pCell->m_nMonster1 && !DeleteMonsterAt(false))
            return 0;
        if (pCell->m_nItemPile && !DeleteItemsAt(false))
            return 0;
        // Read before the block slot is overwritten, as the web and wall of force step below needs
        // the earlier kind. An empty cell gives -1.
        const int nOldKind = pCell->m_pBlock ? pCell->m_pBlock->m_nKind : -1;
        if (pCell->m_pBlock && nOldKind != pType->m_nKind && !ConfirmClearPosition(false, false, false))
            return 0;
        pCell->m_pBlock = pType;
        pCell->m_pBlockPalette = pPalette;
        CMapObjectType* pOverlay = nullptr;
        // The overlay's palette is set to null, so a palette left from an earlier overlay does not
        // carry over to the new one.
        if (FindBlockOverlay(pGame, pType, pOverlay))
        {
            pCell->m_pOverlay = pOverlay;
            pCell->m_pOverlayPalette = nullptr;
        }
        if (pType->NeedsAutoObject() && !pCell->m_nBlockObject)
            pCell->m_nBlockObject = CreateAutoObject(m_pMap, pType, m_nActiveX, m_nActiveY);
        if (pType->m_nKind == kKindWeb || pType->m_nKind == kKindWallOfForce)
        {
            const bool bBetweenWalls = m_pMap->IsWallAt(1, m_nActiveX, m_nActiveY - 1) &&
                                       m_pMap->IsWallAt(1, m_nActiveX, m_nActiveY + 1);
            // Bit 0 of the option depends on the neighbours at first and flips on each repeat.
            // With walls at y - 1 and y + 1 the first placement clears it, otherwise it is set.
            // Placing the same kind again turns 0 into 1, and once more back into 0. The other
            // option bits are left alone.
            if (nOldKind == pType->m_nKind)
                pCell->m_nBlockOption ^= 1;
            else if (bBetweenWalls)
                pCell->m_nBlockOption &= static_cast<uint8_t>(~1);
            else
                pCell->m_nBlockOption |= 1;
        }
        return 1;
    }
    CMapCellHigh* pHigh = m_pActiveHighCell;
    if (!pHigh)
        return 0;
    // An empty high cell or one with another kind of block must pass the clearing step; the same
    // kind is replaced directly and keeps its object id.
    if ((!pHigh->m_pBlock || pHigh->m_pBlock->m_nKind != pType->m_nKind) && !ConfirmClearObjects(false))
        return 0;
    pHigh->m_pBlock = pType;
    pHigh->m_pBlockPalette = pPalette;
    CMapObjectType* pOverlay = nullptr;
    if (FindBlockOverlay(pGame, pType, pOverlay))
    {
        pHigh->m_pOverlay = pOverlay;
        pHigh->m_pOverlayPalette = nullptr;
    }
    if (pType->NeedsAutoObject() && !pHigh->m_nBlockObject)
        pHigh->m_nBlockObject = CreateAutoObject(m_pMap, pType, m_nActiveX, m_nActiveY);
    // Only a wall brings the map's default floor with it; other kinds leave the floor of the high
    // cell as it is.
    if (pType->m_nKind == kKindWall)
    {
        pHigh->m_pFloor = m_pMap->m_pFloorType;
        pHigh->m_pFloorPalette = m_pMap->m_pFloorPalette;
    }
    return 1;
}
