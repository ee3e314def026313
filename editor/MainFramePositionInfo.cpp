/*
 * Shows the active map position and the map's totals in the editor's frame. UpdatePositionInfo
 * reads the active base or high cell and writes the rows for floor, road, block, overlay and the
 * four walls, then leaves the last row to UpdateMonsterRow, which gets its creature from
 * RowMonster. The commands of a row are switched to match what the cell holds, and
 * FillPositionPalettes refills its palette combo. UpdateMapInfo does not depend on the active
 * cell: it counts the map's contents and lets CountPictureUse add up the pictures in the game's
 * window.
 */
#include "editor/MainFrame.h"

#include "editor/Controls/PanelControls.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"

#include <QLabel>
#include <QSignalBlocker>

#include <set>

namespace
{

// Compared with a monster type's m_nKind; the monster row leaves out the level for this kind.
constexpr int kAttitudeCityNpc = 4;

// A missing type reads "-", while a type without a name gives empty text, so the two cases stay
// apart in a row.
QString TypeName(const CMapObjectType* pType)
{
    return pType ? QString::fromLatin1(pType->m_pName ? pType->m_pName : "") : QString("-");
}

// The palette's own m_pName wins over GetName(); a null palette or one with neither name gives
// empty text.
QString PaletteName(const CPalette* pPalette)
{
    if (!pPalette)
        return QString();
    const char* pName = pPalette->m_pName ? pPalette->m_pName : pPalette->GetName();
    return QString::fromLatin1(pName ? pName : "");
}

// A row may lack some of its controls, so null is accepted here, and a control already in the
// wanted state is left untouched.
void Enable(QWidget* pControl, bool bEnabled)
{
    if (pControl && pControl->isEnabled() != bEnabled)
        pControl->setEnabled(bEnabled);
}

void SetValue(const CPositionRow& row, const QString& text)
{
    if (row.pValue)
        row.pValue->setText(text);
}

// The label and value of a row; a row that is off has every control disabled.
void SetRowOn(const CPositionRow& row, bool bOn)
{
    Enable(row.pLabel, bOn);
    Enable(row.pValue, bOn);
}

// The commands of a row: Edit, Del, Select, "pal:" and the palette combo.
void EnableCommands(const CPositionRow& row, bool bEdit, bool bDelete, bool bSelect, bool bPalette)
{
    Enable(row.pEdit, bEdit);
    Enable(row.pDel, bDelete);
    Enable(row.pSelect, bSelect);
    Enable(row.pPalLabel, bPalette);
    Enable(row.pPalette, bPalette);
}

// Only the enabled state changes: the text and the combo entries of the previous position stay in
// the row, greyed.
void SetRowOff(const CPositionRow& row)
{
    SetRowOn(row, false);
    EnableCommands(row, false, false, false, false);
}

// " +obj" and "(ID)" of a placed object; the object, null when the slot is empty or names none.
const CMapObject* AppendObject(QString& text, const CMapArea* pMap, uint8_t nObjectId)
{
    if (!nObjectId)
        return nullptr;
    // The mark is written before the lookup, so an id that finds no object still shows " +obj",
    // just without a name.
    text += " +obj";
    const CMapObject* pObject = pMap ? pMap->FindMapObject(nObjectId) : nullptr;
    if (pObject && pObject->GetName() && *pObject->GetName())
        text += QString("(%1)").arg(QString::fromLatin1(pObject->GetName()));
    return pObject;
}

// Whether the cell's pile is one the designer made; a pile play dropped there is play's.
bool HasDesignedPile(const CMapArea& map, const CMapCell& cell)
{
    if (!cell.m_nItemPile)
        return false;
    // The lookup takes an 8-bit id, so a larger one must not be cast down to some other pile's id;
    // it counts as not found. A cell that names a pile which is not found, or a map without a
    // design, passes as designed.
    const CItemPile* pPile =
        cell.m_nItemPile <= 255 ? map.FindItemPile(static_cast<uint8_t>(cell.m_nItemPile)) : nullptr;
    return !pPile || !map.m_pDesign || map.m_pDesign->IsDesignedPile(*pPile);
}

// The group option bit is shown only for these kinds; on a block of another kind
// UpdatePositionInfo does not look at it.
bool IsGroupKind(int nKind)
{
    return nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindFlower || nKind == kKindTree ||
           nKind == kKindBush || nKind == kKindBlockAnim;
}

// Kinds whose overlay belongs to the block.
bool OwnsOverlay(int nKind)
{
    // For these kinds the Extra row keeps Del and Select off, because the overlay goes with the
    // block; its palette can still be chosen.
    return nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindDoor || nKind == kKindDoorHigh ||
           nKind == kKindTeleport;
}

} // namespace

// Works from the active cell alone, and the base cell wins if both cells are set. A wall side of 0
// to 3 leaves only that wall's row on; a negative side means the whole cell, with all four walls
// shown.
void CMainFrame::UpdatePositionInfo()
{
    // Without a map there is no position to show.
    if (m_stPosition)
        m_stPosition->setText(m_pMap ? QString("Pos: %1,%2").arg(m_nActiveX).arg(m_nActiveY)
                                     : QString("Pos:"));
    // The monster row is in the list because UpdateMonsterRow returns early without an active cell
    // and relies on the loop below to clear it.
    CPositionRow* rows[] = {&m_rowFloor,   &m_rowRoad,    &m_rowBlock,   &m_rowExtra,  &m_rowWall[0],
                            &m_rowWall[1], &m_rowWall[2], &m_rowWall[3], &m_rowMonster};
    if (!m_pMap || (!m_pActiveBaseCell && !m_pActiveHighCell))
    {
        for (CPositionRow* pRow : rows)
        {
            EnableCommands(*pRow, false, false, false, false);
            SetValue(*pRow, QString());
        }
        return;
    }
    // One of the two cells is set from here on, so wherever bBase is false pHigh can be read
    // without a check.
    const bool bBase = m_pActiveBaseCell != nullptr;
    const bool bSide = m_nActiveWallSide >= 0;
    CMapCell* pCell = m_pActiveBaseCell;
    CMapCellHigh* pHigh = m_pActiveHighCell;

    // Floor.
    if (bSide)
        SetRowOff(m_rowFloor);
    else
    {
        SetRowOn(m_rowFloor, true);
        CMapObjectType* pFloor = bBase ? pCell->m_pFloor : pHigh->m_pFloor;
        CPalette* pPalette = bBase ? pCell->m_pFloorPalette : pHigh->m_pFloorPalette;
        QString text = TypeName(pFloor);
        if (pFloor && bBase && pCell->m_pFloorMask)
            text += ", " + TypeName(pCell->m_pFloorMask);
        SetValue(m_rowFloor, text);
        // The pointer serves as the flag: without a floor Del, Select and the palette are off.
        // Edit is off in either case.
        EnableCommands(m_rowFloor, false, pFloor, pFloor, pFloor);
        if (pFloor)
            FillPositionPalettes(m_rowFloor.pPalette, pFloor, pPalette);
    }

    // Road.
    if (bSide || !bBase)
        SetRowOff(m_rowRoad);
    else
    {
        // Only a base cell has a road, so for a high cell the row was turned off above. The mask
        // is named only together with a road.
        SetRowOn(m_rowRoad, true);
        QString text = TypeName(pCell->m_pRoad);
        if (pCell->m_pRoad && pCell->m_pRoadMask)
            text += ", " + TypeName(pCell->m_pRoadMask);
        SetValue(m_rowRoad, text);
        const bool bRoad = pCell->m_pRoad != nullptr;
        EnableCommands(m_rowRoad, false, bRoad, bRoad, bRoad);
        if (bRoad)
            FillPositionPalettes(m_rowRoad.pPalette, pCell->m_pRoad, pCell->m_pRoadPalette);
    }

    // Block.
    CMapObjectType* pBlock = bBase ? pCell->m_pBlock : pHigh->m_pBlock;
    // pBlock is read before this test because the Extra row below needs it to decide who owns the
    // overlay.
    if (bSide)
        SetRowOff(m_rowBlock);
    else
    {
        SetRowOn(m_rowBlock, true);
        QString text = TypeName(pBlock);
        if (pBlock)
        {
            CPalette* pPalette = bBase ? pCell->m_pBlockPalette : pHigh->m_pBlockPalette;
            AppendObject(text, m_pMap, bBase ? pCell->m_nBlockObject : pHigh->m_nBlockObject);
            if (bBase && pBlock->m_nKind == kKindFlower)
            {
                // The ingredient is looked up by block type and palette together, so the same
                // flower can name another item under another palette.
                const CItemType* pItem = pBlock->FindIngredientItem(pPalette);
                if (pItem)
                    text +=
                        QString(" (%1)").arg(QString::fromLatin1(pItem->GetName() ? pItem->GetName() : ""));
            }
            if (bBase && IsGroupKind(pBlock->m_nKind) && (pCell->m_nBlockOption & kBlockOptionGroup))
                text += " (group)";
            // Blocks of these two kinds get no palette choice; their combo is disabled and not
            // refilled.
            const bool bPalette = pBlock->m_nKind != kKindPosition && pBlock->m_nKind != kKindAmbientSound;
            EnableCommands(m_rowBlock, true, true, true, bPalette);
            if (bPalette)
                FillPositionPalettes(m_rowBlock.pPalette, pBlock, pPalette);
        }
        else
            EnableCommands(m_rowBlock, bBase, false, false, false);
        // Items are noted whether or not there is a block: a base cell with a designed pile and no
        // block reads "-, +items", and its Edit command is on. A high cell has no pile to show.
        if (bBase && HasDesignedPile(*m_pMap, *pCell))
            text += ", +items";
        SetValue(m_rowBlock, text);
    }

    // Extra.
    if (bSide)
        SetRowOff(m_rowExtra);
    else
    {
        SetRowOn(m_rowExtra, true);
        CMapObjectType* pOverlay = bBase ? pCell->m_pOverlay : pHigh->m_pOverlay;
        SetValue(m_rowExtra, TypeName(pOverlay));
        if (pOverlay)
        {
            // True when the overlay stands apart from the block, which includes a cell without any
            // block. Only then may it be deleted or selected by itself.
            const bool bOwn = !(pBlock && OwnsOverlay(pBlock->m_nKind));
            EnableCommands(m_rowExtra, false, bOwn, bOwn, true);
            FillPositionPalettes(m_rowExtra.pPalette, pOverlay,
                                 bBase ? pCell->m_pOverlayPalette : pHigh->m_pOverlayPalette);
        }
        else
            EnableCommands(m_rowExtra, false, false, false, false);
    }

    // Walls.
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        const CPositionRow& row = m_rowWall[nSide];
        // With side 2 active, for example, rows 0, 1 and 3 are turned off and only row 2 is
        // filled.
        if (bSide && m_nActiveWallSide != nSide)
        {
            SetRowOff(row);
            continue;
        }
        SetRowOn(row, true);
        CMapObjectType* pFace = bBase ? pCell->m_pWalls[nSide] : pHigh->m_pWalls[nSide];
        CPalette* pFacePalette = bBase ? pCell->m_pWallPalettes[nSide] : pHigh->m_pWallPalettes[nSide];
        CMapObjectType* pLine = bBase ? pCell->m_pWallLines[nSide] : pHigh->m_pWallLines[nSide];
        CPalette* pLinePalette =
            bBase ? pCell->m_pWallLinePalettes[nSide] : pHigh->m_pWallLinePalettes[nSide];
        const uint8_t nObjectId = bBase ? pCell->m_faceObjects[nSide] : pHigh->m_faceObjects[nSide];
        QString text = TypeName(pFace);
        // A face "brick" with a line "moss" that has no palette reads "brick+ moss (def.)". A line
        // without a face reads "-+ moss (def.)", and the commands stay off because they follow the
        // face.
        if (pLine)
            text +=
                QString("+ %1 (%2)").arg(TypeName(pLine), pLinePalette ? PaletteName(pLinePalette) : "def.");
        // The " +obj" mark is already in the text when this is tested; the details below need the
        // object itself.
        if (const CMapObject* pObject = AppendObject(text, m_pMap, nObjectId))
        {
            const CItemPile* pPile =
                pObject->m_nItemPile ? m_pMap->FindItemPile(pObject->m_nItemPile) : nullptr;
            const CNpcType* pNpc = nullptr;
            // The object's target is read as an NPC id only behind a wall NPC face of a base cell;
            // elsewhere it is not looked up.
            if (bBase && pFace && pFace->m_nKind == kKindWallNpc && m_pGame)
                pNpc = m_pGame->m_npcTypes.FindById(pObject->GetTarget());
            // Items take precedence: the NPC is named only when the object has no pile or an empty
            // one.
            if (pPile && pPile->GetEntryCount() > 0)
                text += " +items";
            else if (pNpc)
                text += QString(" +npc(%1)").arg(QString::fromLatin1(pNpc->m_pName ? pNpc->m_pName : ""));
        }
        SetValue(row, text);
        EnableCommands(row, pFace, pFace, pFace, pFace);
        if (pFace)
            FillPositionPalettes(row.pPalette, pFace, pFacePalette);
    }

    UpdateMonsterRow();
}

// Looks first for a monster placed on the active cell by the design, then for one that play has
// standing there. bPlay is set on every path and is true only for the second case, so the caller
// need not initialise it. Returns null for a high cell.
const CMonsterInstance* CMainFrame::RowMonster(bool& bPlay) const
{
    bPlay = false;
    if (!m_pWorld || !m_pMap || !m_pActiveBaseCell)
        return nullptr;
    const auto placed = FindPlacedMonsters(*m_pWorld, *m_pMap, m_nActiveX, m_nActiveY);
    // If several monsters are placed on the cell, the row shows just the first.
    if (!placed.empty())
        return placed.front().second;
    // Play moves its creatures in its own window of cells; where each stands is its position.
    for (int i = 0; i < m_pMap->m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = m_pMap->m_Monsters.GetAt(i);
        if (pMonster->m_nX == m_nActiveX && pMonster->m_nY == m_nActiveY)
        {
            bPlay = true;
            return pMonster;
        }
    }
    return nullptr;
}

void CMainFrame::UpdateMonsterRow()
{
    // Without an active cell UpdatePositionInfo has turned the row's commands off.
    if (!m_pMap || (!m_pActiveBaseCell && !m_pActiveHighCell))
        return;
    // Monsters belong to the base cell as a whole, so a high cell or a chosen wall side turns the
    // row off.
    if (!m_pActiveBaseCell || m_nActiveWallSide >= 0)
    {
        SetRowOff(m_rowMonster);
        return;
    }
    bool bPlay = false;
    const CMonsterInstance* pMonster = RowMonster(bPlay);
    SetRowOn(m_rowMonster, true);
    if (pMonster && pMonster->m_pType)
    {
        const CMonsterType* pType = pMonster->m_pType;
        QString text = QString::fromLatin1(pType->GetName() ? pType->GetName() : "");
        if (pType->m_nKind != kAttitudeCityNpc)
            text += QString(" (level %1)").arg(pType->m_nLevel);
        AppendObject(text, m_pMap, pMonster->m_nLinkedObject);
        // One that play brought here is no part of the design: the commands that change it are off.
        if (bPlay)
            text += ", in play";
        SetValue(m_rowMonster, text);
        // Select stays on even for a creature of play, while Edit and Del follow bPlay. The row
        // never offers a palette.
        EnableCommands(m_rowMonster, !bPlay, !bPlay, true, false);
    }
    else
    {
        // A slot that names no monster of the map shows as empty.
        SetValue(m_rowMonster, QString());
        EnableCommands(m_rowMonster, false, false, false, false);
    }
}

// Adds one entry for each palette index of the type, in order, so the combo index equals the
// type's palette index. Each entry carries the palette pointer as its data.
void CMainFrame::FillPositionPalettes(QComboBox* pCombo, CMapObjectType* pType, CPalette* pCurrent)
{
    if (!pCombo)
        return;
    // Clearing, adding and selecting would otherwise emit index changes, which a connected slot
    // could not tell from a choice by the user.
    const QSignalBlocker blocker(pCombo);
    pCombo->clear();
    if (!pType)
        return;
    for (int i = 0; i < pType->GetCount(); ++i)
    {
        const char* pName = pType->GetName(i);
        // An unnamed index stands for the default and carries null. A name that the catalog does
        // not know, or any name while no game is open, also keeps its place, as "unknown" with
        // null.
        if (!pName || !*pName)
        {
            pCombo->addItem("default", QVariant::fromValue<void*>(nullptr));
            continue;
        }
        CPalette* pPalette = m_pGame ? m_pGame->m_PictureCatalog.FindPalette(pName) : nullptr;
        if (pPalette)
            pCombo->addItem(PaletteName(pPalette), QVariant::fromValue<void*>(pPalette));
        else
            pCombo->addItem("unknown", QVariant::fromValue<void*>(nullptr));
    }
    // With entries default, A and B, a current B selects index 2. A palette that the type does not
    // list gives -1 and falls back to index 0; a null palette selects the first entry that carries
    // null.
    const int nCurrent = pCombo->findData(QVariant::fromValue<void*>(pCurrent));
    pCombo->setCurrentIndex(nCurrent >= 0 ? nCurrent : 0);
}

void CMainFrame::UpdateMapInfo()
{
    if (!m_stMapInfo)
        return;
    if (!m_pMap)
    {
        m_stMapInfo->setText(QString());
        return;
    }
    // The map as designed: its monsters wherever play took them, not what play spawned or dropped.
    const CMapDesign* pDesign = m_pMap->m_pDesign.get();
    // The comparison below adds 1 or 0 for each pile; without a design every pile counts.
    int nPiles = 0;
    for (int i = 0; i < m_pMap->m_ItemPiles.GetCount(); ++i)
        nPiles += !pDesign || pDesign->IsDesignedPile(*m_pMap->m_ItemPiles.GetAt(i));
    const int nMonsters =
        m_pWorld ? CountDesignedMonsters(*m_pWorld, *m_pMap) : m_pMap->m_Monsters.GetCount();
    // The "mapsize" figure is the kilobytes of pictures from CountPictureUse, not the map's width
    // or height.
    m_stMapInfo->setText(QString("objnum:%1\nmonsnum:%2\nitemlnum:%3\nmapsize:%4")
                             .arg(m_pMap->m_MapObjects.GetCount())
                             .arg(nMonsters)
                             .arg(nPiles)
                             .arg(CountPictureUse()));
}

// Collects the distinct object types and base monster types in use around the party, then sums
// their picture sizes. The sets make a type count once however many cells use it. Without a game,
// a world or a map the result is 0.
int CMainFrame::CountPictureUse()
{
    CGame* pGame = m_pGame.get();
    if (!pGame || !m_pWorld || !m_pMap)
        return 0;
    CMainGameScreen* pScreen = pGame->GetMainGameScreen();
    std::set<const CMapObjectType*> types;
    std::set<const CBaseMonsterType*> bases;
    auto use = [&](const CMapObjectType* pType)
    {
        if (pType)
            types.insert(pType);
    };
    if (m_pMap->IsSurface())
    {
        for (int dy = 0; dy < 3; ++dy)
        {
            for (int dx = 0; dx < 3; ++dx)
            {
                // The samples fall on window cells 0, 14 and 28. A surface map of 21 cells
                // starting at cell 7 covers 7 to 27, so 14 hits the map itself and 0 and 28 hit
                // its neighbours: one sample for each of the nine maps.
                const CMapArea* pMap = pScreen ? pScreen->GetMapAt(dx * 14, dy * 14) : nullptr;
                if (pMap)
                    use(pMap->m_pFloorType);
            }
        }
    }
    else
    {
        use(m_pMap->m_pFloorType);
        use(m_pMap->m_pCeilingType);
    }
    // Without a screen the loop does not run, and only the types gathered above count.
    for (int y = 0; pScreen && y < CMainGameScreen::kWindowSize; ++y)
    {
        for (int x = 0; x < CMainGameScreen::kWindowSize; ++x)
        {
            if (const CMapCell* pCell = pScreen->GetCell(x, y))
            {
                for (const CMapObjectType* pType : {pCell->m_pFloor, pCell->m_pFloorMask, pCell->m_pRoad,
                                                    pCell->m_pRoadMask, pCell->m_pBlock, pCell->m_pOverlay})
                    use(pType);
                for (int nSide = 0; nSide < 4; ++nSide)
                {
                    use(pCell->m_pWalls[nSide]);
                    use(pCell->m_pWallLines[nSide]);
                }
                // Monster ids are resolved on the map under this window cell, which on the surface
                // can be a neighbour of the active map.
                const CMapArea* pMap = pScreen->GetMapAt(x, y);
                for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
                {
                    const CMonsterInstance* pMonster =
                        pMap && nId && nId <= 255 ? pMap->FindMonster(static_cast<uint8_t>(nId)) : nullptr;
                    // Pictures hang on the base type, so monster types that share a base add their
                    // pictures once.
                    const CBaseMonsterType* pBase = pMonster && pMonster->m_pType
                                                        ? pGame->m_MonsterTypeTable.FindBaseMonsterType(
                                                              pMonster->m_pType->GetBaseTypeId())
                                                        : nullptr;
                    if (pBase)
                        bases.insert(pBase);
                }
            }
            if (const CMapCellHigh* pHigh = pScreen->GetHighCell(x, y))
            {
                for (const CMapObjectType* pType : {pHigh->m_pFloor, pHigh->m_pBlock, pHigh->m_pOverlay})
                    use(pType);
                for (int nSide = 0; nSide < 4; ++nSide)
                {
                    use(pHigh->m_pWalls[nSide]);
                    use(pHigh->m_pWallLines[nSide]);
                }
            }
        }
    }
    int nKilobytes = 0;
    for (const CMapObjectType* pType : types)
        nKilobytes += pType->GetPictureKilobytes(pGame);
    for (const CBaseMonsterType* pBase : bases)
    {
        uint64_t nBytes = 0;
        for (int i = 0; i < pBase->GetSlotCount(); ++i)
        {
            const CPicture* pPicture = pGame->m_PictureCatalog.FindPicture(pBase->GetPictureSlot(i));
            if (pPicture)
                nBytes += pPicture->m_nDataSize;
        }
        // Bytes are summed over all slots before dividing, so slots of 1500 and 1000 bytes give 2
        // kilobytes. The remainder is dropped for each base type.
        nKilobytes += static_cast<int>(nBytes / 1024);
    }
    return nKilobytes;
}
