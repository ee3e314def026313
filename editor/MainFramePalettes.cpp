/*
 * Fills the panel from which the designer picks types: the family combo, the list of types in that
 * family, the palette, mask and density combos, and the preview. Filling runs downwards, from
 * FillObjectFamilies through FillTypeList and OnTypeListChanged to the combos and
 * UpdateTypePreview. A selection crosses a refill in the m_pKeep and m_nKeep members, which are
 * set just before it and reset afterwards. While m_bFilling is set, the change handlers ignore the
 * signals of widgets being rebuilt. In the default floor and ceiling families a selection is also
 * written to the active map.
 */
#include "editor/MainFrame.h"

#include "editor/Controls/PanelControls.h"
#include "editor/EditedMap.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Families are numbered from 1, so the label of family n is kFamilyLabels[n - 1]. The number 0 is
// free and means that no family is chosen.
constexpr int kFamilyCount = 38;
constexpr int kFamilyDefaultFloor = 1;
constexpr int kFamilyCeiling = 2;
constexpr int kFamilyFloor = 3;
constexpr int kFamilyRoad = 4;
// The same number as kFamilyFloor. GetKindFamily files textures under it, and FillTypeList maps
// the other families that use textures to it.
constexpr int kFamilyTextures = 3; // the kind family of textures
constexpr int kFamilyWall = 6;
constexpr int kFamilyRoof = 7;
constexpr int kFamilyWallLine = 10;
constexpr int kFamilyGroup = 25;
constexpr int kFamilyNpcAll = 30;
constexpr int kFamilyNpcWorld = 31;
constexpr int kFamilyMonsterAll = 32;
constexpr int kFamilyMonsterWorld = 33;
constexpr int kFamilyPosition = 34;
constexpr int kFamilyLonelyRoof = 35;
constexpr int kFamilyBigHole = 36;
constexpr int kFamilyAmbientSound = 38;
constexpr int kAttitudeCityNpc = 4;
constexpr int kMaskPictureSlot = 7;
constexpr int kMonsterPreviewSlot = 0;
constexpr int kNpcPreviewSlot = 6;

// The family labels by family number 1..38.
const char* const kFamilyLabels[kFamilyCount] = {
    "_set: default floor",
    "_set: ceiling",
    "[Floor] Floor",
    "[Floor] Road",
    "[Floor] Floor decoration",
    "[Wall] wall",
    "[Wall] roof (on a wall)",
    "[Block] block",
    "[Wall] wall decor",
    "[Wall] wall line",
    "[City] city window",
    "[City] city door",
    "[Item] container",
    "[Block] stand",
    "[Forest] flower/bush",
    "[Block] hole",
    "[Switch] lever",
    "[Item] shelf",
    "[City] city sign",
    "[Block] table",
    "[Block] dungeon door",
    "[City] footbridge",
    "[Block] teleport",
    "[Forest] tree",
    "[Group] group of objects",
    "[Switch] secret switch",
    "[City] pillar",
    "[Block] wall of force",
    "[Npc] npc/wall",
    "[Npc] npc/walking (all)",
    "[Npc] npc/walking (this world)",
    "[Monster] monster (all)",
    "[Monster] monster (this world)",
    "[Position] position",
    "[Block] lonely roof (w/o a wall)",
    "[Floor] big hole",
    "[Block] trap",
    "[Block] sound (ambient)",
};

bool IsCreatureFamily(int nFamily)
{
    // Rests on the four creature families having consecutive numbers, 30 to 33; a family put
    // between them would count as a creature family.
    return nFamily >= kFamilyNpcAll && nFamily <= kFamilyMonsterWorld;
}

bool IsGroupKind(int nKind)
{
    // Judges by the kind alone, without the type's flag that IsGroupMember asks for:
    // SelectTypeOfPart combines it with the group option of the cell.
    return nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindFlower || nKind == kKindTree ||
           nKind == kKindBush || nKind == kKindBlockAnim;
}

// Members of the group family: flowers and bushes, and blocks, trees and animated blocks marked for groups.
bool IsGroupMember(const CMapObjectType* pType)
{
    const int nKind = pType->m_nKind;
    if (nKind == kKindFlower || nKind == kKindBush)
        return true;
    const bool bGroupable =
        nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindTree || nKind == kKindBlockAnim;
    return bGroupable && (pType->m_nTypeFlags & kTypeFlagCanBeGrouped);
}

QVariant PointerData(const void* pPointer)
{
    // The variant stores a plain void pointer, so the type is lost. Whoever reads it back must
    // know from the family what it points to.
    return QVariant::fromValue(const_cast<void*>(pPointer));
}

void* DataPointer(const QVariant& data)
{
    // An invalid variant, such as the current data of a combo box without a selection, counts as
    // null.
    return data.isValid() ? data.value<void*>() : nullptr;
}

QString Latin1(const char* pText)
{
    return QString::fromLatin1(pText ? pText : "");
}

QString PaletteName(const CPalette* pPalette)
{
    // A palette without a display name is shown by its identifier.
    return Latin1(pPalette->m_pName ? pPalette->m_pName : pPalette->GetName());
}

void EnableAll(std::initializer_list<QWidget*> controls, bool bEnabled)
{
    for (QWidget* pControl : controls)
    {
        if (pControl)
            pControl->setEnabled(bEnabled);
    }
}

// The index of the entry whose data is the pointer; -1 when none is.
int FindComboData(const QComboBox* pCombo, const void* pPointer)
{
    // Compares addresses and returns the first match. Searching for null finds the "(default)"
    // entry of the palette combo, whose data is null.
    for (int i = 0; i < pCombo->count(); ++i)
    {
        if (DataPointer(pCombo->itemData(i)) == pPointer)
            return i;
    }
    return -1;
}

int PictureKilobytes(CGame* pGame, const CBaseMonsterType* pBase)
{
    if (!pGame || !pBase)
        return 0;
    uint64_t nBytes = 0;
    for (int i = 0; i < pBase->GetSlotCount(); ++i)
    {
        const char* pId = pBase->GetPictureSlot(i);
        const CPicture* pPicture = pId ? pGame->m_PictureCatalog.FindPicture(pId) : nullptr;
        // Slots without a picture, or with one that the catalogue lacks, add nothing; a picture
        // used in two slots counts twice. The sum is rounded down, so 2047 bytes show as 1 KB.
        if (pPicture)
            nBytes += pPicture->m_nDataSize;
    }
    return static_cast<int>(nBytes / 1024);
}

// One row of the type list before it is added.
struct CTypeRow
{
    // Kept as bytes, because the rows are sorted with strcmp before the text is converted for
    // display.
    QByteArray m_name;
    // A negative value leaves the size column empty, as for the sky row.
    int m_nKilobytes;
    // A CMonsterType in the creature families, a CMapObjectType in the others, and null for the
    // sky row.
    void* m_pData;
};

} // namespace

int CMainFrame::GetKindFamily(int nKind) const
{
    return static_cast<int>(CMapObjectTypes::KindRow(nKind).m_nFamily);
}

int CMainFrame::GetSelectedFamily() const
{
    return m_cbFamily && m_cbFamily->currentIndex() >= 0 ? m_cbFamily->currentData().toInt() : 0;
}

namespace
{

QTreeWidgetItem* SelectedRow(const QTreeWidget* pList)
{
    if (!pList)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = pList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void* SelectedRowData(const QTreeWidget* pList)
{
    QTreeWidgetItem* pRow = SelectedRow(pList);
    return pRow ? DataPointer(pRow->data(0, Qt::UserRole)) : nullptr;
}

} // namespace

CMapObjectType* CMainFrame::GetSelectedType() const
{
    // The row holds a bare pointer, so the family has to confirm its type before the cast; in a
    // creature family it points to a CMonsterType.
    if (IsCreatureFamily(GetSelectedFamily()))
        return nullptr;
    return static_cast<CMapObjectType*>(SelectedRowData(m_lstTypes));
}

CMonsterType* CMainFrame::GetSelectedMonsterType() const
{
    if (!IsCreatureFamily(GetSelectedFamily()))
        return nullptr;
    return static_cast<CMonsterType*>(SelectedRowData(m_lstTypes));
}

CPalette* CMainFrame::GetSelectedPalette() const
{
    // Null stands both for "(default)" and for no selection at all.
    return m_cbPalette ? static_cast<CPalette*>(DataPointer(m_cbPalette->currentData())) : nullptr;
}

CMapObjectType* CMainFrame::GetSelectedMask() const
{
    return m_cbMask ? static_cast<CMapObjectType*>(DataPointer(m_cbMask->currentData())) : nullptr;
}

int CMainFrame::GetSelectedDensity() const
{
    return m_cbDensity && m_cbDensity->currentIndex() >= 0 ? m_cbDensity->currentData().toInt() : 0;
}

// With bKeep the present selection is saved first and looked up again in the new lists. Without it
// the keep members are used as the caller set them, which is how SelectTypeOfPart and
// SelectMonsterType choose an entry; those callers reset them afterwards.
void CMainFrame::FillObjectFamilies(bool bKeep)
{
    if (!m_cbFamily || !m_lstTypes)
        return;
    auto resetKept = [this]
    {
        // For family and density -1 means that nothing is kept, since 0 is already the answer for
        // no selection.
        m_nKeepFamily = -1;
        m_pKeepType = nullptr;
        m_pKeepPalette = nullptr;
        m_pKeepMask = nullptr;
        m_pKeepMonsterType = nullptr;
        m_nKeepDensity = -1;
    };
    if (bKeep)
    {
        m_nKeepFamily = GetSelectedFamily();
        // Read before the lists are cleared. The refill merely compares the kept pointers with
        // those of the new entries, so a type deleted in a manager is not found and another row is
        // chosen.
        void* pRowData = SelectedRowData(m_lstTypes);
        const bool bCreature = IsCreatureFamily(m_nKeepFamily);
        m_pKeepMonsterType = bCreature ? static_cast<CMonsterType*>(pRowData) : nullptr;
        m_pKeepType = bCreature ? nullptr : static_cast<CMapObjectType*>(pRowData);
        m_pKeepPalette = GetSelectedPalette();
        m_pKeepMask = GetSelectedMask();
        m_nKeepDensity = GetSelectedDensity();
    }
    // Clearing and adding entries emits index changes, and each would run FillTypeList on a
    // half-filled combo box.
    m_bFilling = true;
    // A map of another world, where play stands, is shown but not edited.
    EnableAll({m_cbFamily, m_lstTypes, m_stPalette, m_stMask, m_stDensity, m_cbPalette, m_cbMask, m_cbDensity,
               m_btnEditType},
              EditedMap(*this) != nullptr);
    if (!m_pMap)
    {
        m_cbFamily->clear();
        m_lstTypes->clear();
        m_cbPalette->clear();
        m_cbMask->clear();
        m_cbDensity->clear();
        // This early return skips the reset at the end, so the kept values are dropped here.
        if (bKeep)
            resetKept();
        m_bFilling = false;
        return;
    }
    // Taken before clear, which would turn it into -1 and make every refill look like the first
    // one.
    const int nPrevious = m_cbFamily->currentIndex();
    m_cbFamily->clear();
    for (int nFamily = 1; nFamily <= kFamilyCount; ++nFamily)
        m_cbFamily->addItem(kFamilyLabels[nFamily - 1], nFamily);
    int nSelect;
    // A kept family comes first: family 6 has index 5. If none was chosen, 0 is kept, findData
    // gives -1 and the first entry is taken. Without a kept family the first fill starts at the
    // top and later ones at the walls.
    if (m_nKeepFamily != -1)
        nSelect = std::max(m_cbFamily->findData(m_nKeepFamily), 0);
    else if (nPrevious < 0)
        nSelect = 0;
    else
        nSelect = m_cbFamily->findData(kFamilyWall);
    m_cbFamily->setCurrentIndex(nSelect);
    // The flag kept OnFamilySelChange quiet, so the type list is filled by an explicit call.
    m_bFilling = false;
    FillTypeList();
    if (bKeep)
        resetKept();
}

void CMainFrame::OnFamilySelChange()
{
    if (!m_bFilling)
        FillTypeList();
}

void CMainFrame::FillTypeList()
{
    if (!m_lstTypes || !m_pMap || !m_pGame)
        return;
    m_bFilling = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTreeWidgetItem* pPrevious = SelectedRow(m_lstTypes);
    // The old row number is the fallback when no kept type is found, so the selection stays near
    // its former place.
    const int nPrevious = pPrevious ? m_lstTypes->indexOfTopLevelItem(pPrevious) : -1;
    m_lstTypes->clear();

    CGame* pGame = m_pGame.get();
    const int nFamily = GetSelectedFamily();
    // A surface map has no ceiling type to choose; its list consists of the single row "sky".
    const bool bSky = nFamily == kFamilyCeiling && m_pMap->IsSurface();
    std::vector<CTypeRow> rows;
    const void* pKept = IsCreatureFamily(nFamily) ? static_cast<const void*>(m_pKeepMonsterType)
                                                  : static_cast<const void*>(m_pKeepType);
    if (bSky)
        rows.push_back({"sky", -1, nullptr});
    else if (IsCreatureFamily(nFamily))
    {
        const bool bNpc = nFamily == kFamilyNpcAll || nFamily == kFamilyNpcWorld;
        const bool bWorldOnly = nFamily == kFamilyNpcWorld || nFamily == kFamilyMonsterWorld;
        const char* pPrefix = m_pWorld ? m_pWorld->GetPrefix() : nullptr;
        CMonsterTypeTable& table = pGame->m_MonsterTypeTable;
        for (int i = 0; i < table.GetMonsterTypeCount(); ++i)
        {
            CMonsterType* pType = table.GetMonsterTypeAt(i);
            // The NPC families list the types of one kind and the monster families all the others,
            // so each type falls on exactly one side.
            if (!pType || (pType->m_nKind == kAttitudeCityNpc) != bNpc)
                continue;
            const char* pId = pType->GetId().GetName();
            // A type belongs to this world when the first five characters of its id match the
            // world's prefix, regardless of case. Without a prefix or an id it appears in the
            // "all" family alone. SelectMonsterType uses the same test and must stay in step with
            // it.
            if (bWorldOnly && (!pPrefix || !pId || StrNCmpNoCase(pId, pPrefix, 5) != 0))
                continue;
            const CBaseMonsterType* pBase = table.FindBaseMonsterType(pType->GetBaseTypeId());
            rows.push_back({QByteArray(pId ? pId : ""), PictureKilobytes(pGame, pBase), pType});
        }
    }
    else
    {
        // Several families offer the same types: road (4) and lonely roof (35) list the textures
        // of kind family 3, and big hole (36) lists the walls of family 6. The other families list
        // the kinds of their own number.
        int nKindFamily = nFamily;
        if (nFamily == kFamilyDefaultFloor || nFamily == kFamilyCeiling || nFamily == kFamilyFloor ||
            nFamily == kFamilyRoad || nFamily == kFamilyRoof || nFamily == kFamilyLonelyRoof)
            nKindFamily = kFamilyTextures;
        else if (nFamily == kFamilyBigHole)
            nKindFamily = kFamilyWall;
        CMapObjectTypes& types = pGame->m_MapObjectTypes;
        for (int i = 0; i < types.GetCount(); ++i)
        {
            CMapObjectType* pType = types.GetAt(i);
            if (!pType)
                continue;
            const bool bListed =
                nFamily == kFamilyGroup ? IsGroupMember(pType) : GetKindFamily(pType->m_nKind) == nKindFamily;
            if (bListed)
                rows.push_back({QByteArray(pType->m_pName ? pType->m_pName : ""),
                                pType->GetPictureKilobytes(pGame), pType});
        }
    }
    // The order is by byte value, so capitals come before small letters. Types with equal names
    // keep their order from the table.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CTypeRow& a, const CTypeRow& b)
                     { return std::strcmp(a.m_name.constData(), b.m_name.constData()) < 0; });

    int nFound = -1;
    for (const CTypeRow& row : rows)
    {
        auto* pItem = new QTreeWidgetItem(m_lstTypes);
        pItem->setText(0, QString::fromLatin1(row.m_name));
        if (row.m_nKilobytes >= 0)
            pItem->setText(1, QString("%1KB").arg(row.m_nKilobytes));
        pItem->setData(0, Qt::UserRole, PointerData(row.m_pData));
        if (bSky || (pKept && row.m_pData == pKept))
            nFound = m_lstTypes->indexOfTopLevelItem(pItem);
    }

    const int nCount = m_lstTypes->topLevelItemCount();
    int nSelect;
    // Falls back to row 0 when the type is not listed, whereas nFound keeps -1 for that case.
    auto rowOf = [&](const void* pType)
    {
        for (int i = 0; i < nCount; ++i)
        {
            if (DataPointer(m_lstTypes->topLevelItem(i)->data(0, Qt::UserRole)) == pType)
                return i;
        }
        return 0;
    };
    // The setting families select the type that the map uses, ahead of any kept one:
    // OnTypeListChanged, called below, writes the selected type into the map, and another row
    // would change it.
    if (nFamily == kFamilyDefaultFloor)
        nSelect = rowOf(m_pMap->m_pFloorType);
    else if (nFamily == kFamilyCeiling)
        nSelect = rowOf(m_pMap->m_pCeilingType);
    else if (nFound >= 0)
        nSelect = nFound;
    else
        nSelect = std::clamp(nPrevious, 0, std::max(nCount - 1, 0));
    if (nSelect < nCount)
    {
        QTreeWidgetItem* pItem = m_lstTypes->topLevelItem(nSelect);
        m_lstTypes->setCurrentItem(pItem);
        // SelectedRow reads the selection and not the current item, so the row is selected
        // explicitly as well.
        pItem->setSelected(true);
        m_lstTypes->scrollToItem(pItem);
    }
    // Must be cleared before OnTypeListChanged, which returns at once while the flag is set.
    m_bFilling = false;
    UpdateTypeUseCounts();
    UpdateMapInfo();
    OnTypeListChanged();
    QApplication::restoreOverrideCursor();
}

// Refreshes just the use column and leaves rows and selection alone, so it can also be called by
// itself after an edit has changed what the map contains.
void CMainFrame::UpdateTypeUseCounts()
{
    if (!m_lstTypes || !m_pMap)
        return;
    const int nFamily = GetSelectedFamily();
    if (nFamily == kFamilyCeiling && m_pMap->IsSurface())
        return;
    for (int i = 0; i < m_lstTypes->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* pItem = m_lstTypes->topLevelItem(i);
        void* pData = DataPointer(pItem->data(0, Qt::UserRole));
        int nUses = 0;
        if (pData && IsCreatureFamily(nFamily))
            nUses = m_pMap->CountMonsterTypeUses(static_cast<CMonsterType*>(pData));
        else if (pData)
            nUses = m_pMap->CountTypeUses(static_cast<CMapObjectType*>(pData));
        pItem->setText(2, nUses ? QString::number(nUses) : QString("-"));
    }
}

// Decides from the family which combos apply: none for creatures, palette and mask for floor and
// road, palette and density for groups, and the palette alone for the rest. The preview comes last
// because it reads the combos.
void CMainFrame::OnTypeListChanged()
{
    if (m_bFilling || !m_pMap)
        return;
    const int nFamily = GetSelectedFamily();
    QTreeWidgetItem* pRow = SelectedRow(m_lstTypes);
    const bool bEdited = EditedMap(*this) != nullptr;
    if (IsCreatureFamily(nFamily))
    {
        EnableAll({m_stPalette, m_cbPalette, m_stMask, m_cbMask, m_stDensity, m_cbDensity}, false);
        m_cbPalette->clear();
        m_cbMask->clear();
    }
    else if (nFamily == kFamilyFloor || nFamily == kFamilyRoad)
    {
        EnableAll({m_stPalette, m_cbPalette, m_stMask}, bEdited);
        // Masks apply on the base level alone; on level 2 the combo stays disabled and empty.
        m_cbMask->setEnabled(bEdited && m_nActiveLevel == 1);
        if (m_nActiveLevel != 1)
            m_cbMask->clear();
        EnableAll({m_stDensity, m_cbDensity}, false);
        m_cbDensity->clear();
        FillPaletteCombo();
        if (m_nActiveLevel == 1)
            FillMaskCombo();
    }
    else if (nFamily == kFamilyGroup)
    {
        EnableAll({m_stPalette, m_cbPalette, m_stDensity, m_cbDensity}, bEdited);
        EnableAll({m_stMask, m_cbMask}, false);
        m_cbMask->clear();
        FillPaletteCombo();
        FillDensityCombo();
    }
    else
    {
        EnableAll({m_stPalette, m_cbPalette}, bEdited);
        EnableAll({m_stMask, m_cbMask, m_stDensity, m_cbDensity}, false);
        m_cbMask->clear();
        m_cbDensity->clear();
        auto* pType = pRow ? static_cast<CMapObjectType*>(DataPointer(pRow->data(0, Qt::UserRole))) : nullptr;
        // Choosing a row of the setting families changes the map; a change marks the world modified.
        bool bChanged = false;
        // pRow tells an empty selection from the sky row: both give a null type, but just the sky
        // row may store it in the map.
        if (pRow && bEdited && nFamily == kFamilyDefaultFloor && m_pMap->m_pFloorType != pType)
        {
            m_pMap->m_pFloorType = pType;
            bChanged = true;
        }
        else if (pRow && bEdited && nFamily == kFamilyCeiling && m_pMap->m_pCeilingType != pType)
        {
            m_pMap->m_pCeilingType = pType;
            bChanged = true;
        }
        // Must come before the palette is read below. The combo selects the map's palette if the
        // new type offers it, and otherwise the default.
        FillPaletteCombo();
        CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
        if (pRow && bEdited && nFamily == kFamilyDefaultFloor)
        {
            // Filling the combo is silent, so OnPaletteSelChange has not stored the palette. It is
            // compared before it is stored, because a new type can force another one.
            bChanged |= m_pMap->m_pFloorPalette != GetSelectedPalette();
            m_pMap->m_pFloorPalette = GetSelectedPalette();
            if (pScreen)
                pScreen->RebuildCells();
        }
        else if (pRow && bEdited && nFamily == kFamilyCeiling)
        {
            bChanged |= m_pMap->m_pCeilingPalette != GetSelectedPalette();
            m_pMap->m_pCeilingPalette = GetSelectedPalette();
            if (pScreen)
                pScreen->UpdateSky(1);
        }
        // Set when type or palette really differ, so a refill that selects the map's present
        // settings does not mark the world modified.
        if (bChanged)
            SetModified(true);
    }
    if (m_btnEditType)
        m_btnEditType->setEnabled(pRow != nullptr);
    UpdateTypePreview();
}

void CMainFrame::FillPaletteCombo()
{
    if (!m_cbPalette || !m_pGame)
        return;
    m_bFilling = true;
    const int nPrevious = m_cbPalette->currentIndex();
    m_cbPalette->clear();
    const int nFamily = GetSelectedFamily();
    CMapObjectType* pType = GetSelectedType();
    if (pType && m_pMap)
    {
        bool bFound = false;
        for (int i = 0; i < pType->GetCount(); ++i)
        {
            // Entry 0 is the type in its own colours. A name that the catalogue does not know also
            // becomes "(default)" with null data, so the entries keep the type's numbering.
            CPalette* pPalette = i > 0 ? m_pGame->m_PictureCatalog.FindPalette(pType->GetName(i)) : nullptr;
            m_cbPalette->addItem(pPalette ? PaletteName(pPalette) : QString("(default)"),
                                 PointerData(pPalette));
            bFound |= pPalette && pPalette == m_pKeepPalette;
        }
        // The map's palette decides in the setting families, then the kept palette, then the
        // former index. A kept null never sets bFound, so in that case the former index is used.
        int nSelect;
        if (nFamily == kFamilyDefaultFloor)
            nSelect = std::max(FindComboData(m_cbPalette, m_pMap->m_pFloorPalette), 0);
        else if (nFamily == kFamilyCeiling)
            nSelect = std::max(FindComboData(m_cbPalette, m_pMap->m_pCeilingPalette), 0);
        else if (bFound)
            nSelect = FindComboData(m_cbPalette, m_pKeepPalette);
        else
            nSelect = std::max(nPrevious, 0);
        // A former index of 3 with two entries left becomes 1; a type without entries gives -1,
        // which means no selection.
        m_cbPalette->setCurrentIndex(std::min(nSelect, m_cbPalette->count() - 1));
    }
    m_bFilling = false;
}

void CMainFrame::FillMaskCombo()
{
    if (!m_cbMask || !m_pGame)
        return;
    m_bFilling = true;
    const int nPrevious = m_cbMask->currentIndex();
    m_cbMask->clear();
    const int nFamily = GetSelectedFamily();
    if (m_nActiveLevel == 1 && (nFamily == kFamilyFloor || nFamily == kFamilyRoad))
    {
        CMapObjectTypes& types = m_pGame->m_MapObjectTypes;
        for (int i = 0; i < types.GetCount(); ++i)
        {
            CMapObjectType* pType = types.GetAt(i);
            // Masks are map object types themselves, told apart by their kind, and are listed in
            // table order.
            if (pType && pType->m_nKind == kKindTextureMask)
                m_cbMask->addItem(Latin1(pType->m_pName), PointerData(pType));
        }
        const int nKept = m_pKeepMask ? FindComboData(m_cbMask, m_pKeepMask) : -1;
        // The kept mask comes first, then the former index, then index 1. An index beyond the list
        // becomes -1, which selects none.
        const int nSelect = nKept >= 0 ? nKept : nPrevious >= 0 ? nPrevious : 1;
        m_cbMask->setCurrentIndex(nSelect < m_cbMask->count() ? nSelect : -1);
    }
    m_bFilling = false;
}

void CMainFrame::FillDensityCombo()
{
    if (!m_cbDensity)
        return;
    m_bFilling = true;
    const int nPrevious = m_cbDensity->currentIndex();
    m_cbDensity->clear();
    for (int nDensity = 1; nDensity <= 4; ++nDensity)
        m_cbDensity->addItem(QString::number(nDensity), nDensity);
    // A kept density of 3 has index 2. Values outside 1 to 4, such as -1 for nothing kept or 0 for
    // no selection, fall back to the former index.
    const int nSelect =
        m_nKeepDensity >= 1 && m_nKeepDensity <= 4 ? m_nKeepDensity - 1 : std::max(nPrevious, 0);
    m_cbDensity->setCurrentIndex(std::min(nSelect, m_cbDensity->count() - 1));
    m_bFilling = false;
}

void CMainFrame::OnPaletteSelChange()
{
    if (m_bFilling || !EditedMap(*this))
        return;
    const int nFamily = GetSelectedFamily();
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (nFamily == kFamilyDefaultFloor)
    {
        // The comparison has to precede the assignment, or the world would never count as changed.
        // In families other than these two the choice affects the preview alone.
        if (m_pMap->m_pFloorPalette != GetSelectedPalette())
            SetModified(true);
        m_pMap->m_pFloorPalette = GetSelectedPalette();
        if (pScreen)
            pScreen->RebuildCells();
    }
    else if (nFamily == kFamilyCeiling)
    {
        if (m_pMap->m_pCeilingPalette != GetSelectedPalette())
            SetModified(true);
        m_pMap->m_pCeilingPalette = GetSelectedPalette();
        if (pScreen)
            pScreen->UpdateSky(1);
    }
    UpdateTypePreview();
}

void CMainFrame::OnMaskSelChange()
{
    if (!m_bFilling)
        UpdateTypePreview();
}

namespace
{

// The picture through the palette, masked by the mask picture (black shows the background), turned back
// from the flipped and rotated form of wall pictures; a null image when it cannot be decoded.
QImage PreviewImage(CGame* pGame, const char* pPicture, const CPalette* pPalette, const char* pMask,
                    bool bWallPicture, QRgb background)
{
    const CPictureCatalog& catalog = pGame->m_PictureCatalog;
    const CPicture* pStored = pPicture ? catalog.FindPicture(pPicture) : nullptr;
    // The decoded image belongs to this function and is freed on return; the pixels are copied
    // into the QImage.
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(
        pStored ? catalog.Decode(pStored, CPictureCatalog::FittingPalette(pStored, pPalette)) : nullptr);
    if (!pImage || pImage->m_nWidth == 0 || pImage->m_nHeight == 0)
        return QImage();
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pMaskImage(pMask ? catalog.DecodePicture(pMask)
                                                                          : nullptr);
    // A mask of another size is ignored, because both pictures are read with the same pixel index.
    const bool bMasked =
        pMaskImage && pMaskImage->m_nWidth == pImage->m_nWidth && pMaskImage->m_nHeight == pImage->m_nHeight;
    const int nWidth = static_cast<int>(pImage->m_nWidth);
    const int nHeight = static_cast<int>(pImage->m_nHeight);
    // Wall pictures swap their sides: one stored as 64 wide and 128 high is shown as 128 wide and
    // 64 high.
    QImage image(bWallPicture ? nHeight : nWidth, bWallPicture ? nWidth : nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            // Pixels lie row by row: at width 64 the pixel x 3, y 2 has index 2 * 64 + 3 = 131.
            const size_t nIndex = static_cast<size_t>(y) * nWidth + x;
            const imaging::Rgb32Pixel& pixel = pImage->m_pixels[nIndex];
            QRgb rgb = qRgb(pixel.m_nRed, pixel.m_nGreen, pixel.m_nBlue);
            if (bMasked)
            {
                const imaging::Rgb32Pixel& mask = pMaskImage->m_pixels[nIndex];
                // Pure black alone hides the picture; every other mask value leaves the pixel
                // whole, without blending.
                if (mask.m_nRed == 0 && mask.m_nGreen == 0 && mask.m_nBlue == 0)
                    rgb = background;
            }
            // Exchanging x and y undoes flip and rotation in one step: the stored pixel x 3, y 2
            // lands in column 2, row 3.
            if (bWallPicture)
                image.setPixel(y, x, rgb);
            else
                image.setPixel(x, y, rgb);
        }
    }
    return image;
}

} // namespace

void CMainFrame::UpdateTypePreview()
{
    if (!m_preview || !m_pGame)
        return;
    const int nFamily = GetSelectedFamily();
    QTreeWidgetItem* pRow = SelectedRow(m_lstTypes);
    void* pData = pRow ? DataPointer(pRow->data(0, Qt::UserRole)) : nullptr;
    // Positions and ambient sounds have nothing to show, and neither has the sky row, whose data
    // is null.
    if (!pRow || !pData || nFamily == kFamilyPosition || nFamily == kFamilyAmbientSound)
    {
        m_preview->clear();
        return;
    }
    CGame* pGame = m_pGame.get();
    // The high byte makes the colour opaque.
    const QRgb background = 0xFF000000 | m_crPicBack;
    QImage image;
    if (IsCreatureFamily(nFamily))
    {
        const auto* pType = static_cast<CMonsterType*>(pData);
        const CBaseMonsterType* pBase = pGame->m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId());
        // A monster type whose base type is missing shows nothing.
        if (!pBase)
        {
            m_preview->clear();
            return;
        }
        const int nSlot = nFamily == kFamilyMonsterAll || nFamily == kFamilyMonsterWorld ? kMonsterPreviewSlot
                                                                                         : kNpcPreviewSlot;
        // A base type with too few slots gives no picture; PreviewImage then returns a null image
        // and the preview is cleared.
        const char* pPicture = nSlot < pBase->GetSlotCount() ? pBase->GetPictureSlot(nSlot) : nullptr;
        const CPalette* pPalette =
            pType->GetPaletteId() ? pGame->m_PictureCatalog.FindPalette(pType->GetPaletteId()) : nullptr;
        image = PreviewImage(pGame, pPicture, pPalette, nullptr, false, background);
    }
    else
    {
        const auto* pType = static_cast<CMapObjectType*>(pData);
        const CPictureName* pFirst = pType->GetFirstPicture();
        const char* pPicture = pFirst ? pFirst->m_pName : nullptr;
        const char* pMask = nullptr;
        if ((nFamily == kFamilyFloor || nFamily == kFamilyRoad) && m_nActiveLevel == 1)
        {
            // A floor is shown blended with its mask; without one the preview stays as it is.
            const CMapObjectType* pMaskType = GetSelectedMask();
            if (!pMaskType)
                return;
            pMask = pMaskType->GetPictureName(kMaskPictureSlot);
        }
        // The big hole family lists wall types, so its pictures are turned like those of the
        // walls.
        const bool bWallPicture =
            nFamily == kFamilyWall || nFamily == kFamilyWallLine || nFamily == kFamilyBigHole;
        image = PreviewImage(pGame, pPicture, GetSelectedPalette(), pMask, bWallPicture, background);
    }
    if (image.isNull())
    {
        m_preview->clear();
        return;
    }
    // In a preview of 100 x 100 a picture of 200 x 50 becomes 100 x 25; one that already fits
    // keeps its size.
    QPixmap pixmap = QPixmap::fromImage(image);
    // Large pictures shrink to fit the preview.
    if (m_preview->width() > 0 && m_preview->height() > 0 &&
        (pixmap.width() > m_preview->width() || pixmap.height() > m_preview->height()))
        pixmap = pixmap.scaled(m_preview->size(), Qt::KeepAspectRatio);
    m_preview->setPixmap(pixmap);
}

// Shows a placed part in the panel. The keep members are set by hand and FillObjectFamilies runs
// without bKeep, which would overwrite them with the present selection.
void CMainFrame::SelectTypeOfPart(CMapObjectType* pType, CPalette* pPalette, CMapObjectType* pMask,
                                  int nFamily)
{
    if (!pType)
        return;
    m_nKeepDensity = -1;
    const CMapCell* pCell = m_pActiveBaseCell;
    // With -1 the family is derived from the type. A texture always yields the floor family that
    // way, so any other family of textures has to be passed in.
    if (nFamily != -1)
        m_nKeepFamily = nFamily;
    else if (m_nActiveLevel == 1 && m_nActiveWallSide < 0 && pCell && IsGroupKind(pType->m_nKind) &&
             (pCell->m_nBlockOption & kBlockOptionGroup))
    {
        m_nKeepFamily = kFamilyGroup;
        // The density is the number of set bits among the lowest seven: 0x0B has three, which
        // selects entry 3. More than four match no entry, and the combo falls back to its former
        // index.
        m_nKeepDensity = std::popcount(static_cast<unsigned>(pCell->m_nBlockOption & 0x7F));
    }
    else
        m_nKeepFamily = GetKindFamily(pType->m_nKind);
    m_pKeepType = pType;
    m_pKeepPalette = pPalette;
    m_pKeepMask = pMask;
    m_pKeepMonsterType = nullptr;
    FillObjectFamilies(false);
    // Left in place, these values would steer the next refill, for instance when the designer
    // picks another family.
    m_nKeepFamily = -1;
    m_pKeepType = nullptr;
    m_pKeepPalette = nullptr;
    m_pKeepMask = nullptr;
    m_nKeepDensity = -1;
}

void CMainFrame::SelectMonsterType(CMonsterType* pType)
{
    if (!pType)
        return;
    const char* pId = pType->GetId().GetName();
    const char* pPrefix = m_pWorld ? m_pWorld->GetPrefix() : nullptr;
    const bool bThisWorld = pPrefix && pId && StrNCmpNoCase(pId, pPrefix, 5) == 0;
    const bool bNpc = pType->m_nKind == kAttitudeCityNpc;
    // The family must be one that lists the type: an NPC with the world's prefix goes to 31, a
    // monster without it to 32.
    m_nKeepFamily = bNpc ? (bThisWorld ? kFamilyNpcWorld : kFamilyNpcAll)
                         : (bThisWorld ? kFamilyMonsterWorld : kFamilyMonsterAll);
    m_pKeepMonsterType = pType;
    m_pKeepType = nullptr;
    m_pKeepPalette = nullptr;
    m_pKeepMask = nullptr;
    m_nKeepDensity = -1;
    FillObjectFamilies(false);
    m_nKeepFamily = -1;
    m_pKeepMonsterType = nullptr;
}

// Needs the family, palette and mask combos and the type list to exist, while buttons and rows may
// lack controls. It is meant to run once, as a second call would connect each handler twice.
void CMainFrame::ConnectMapEditControls()
{
    connect(m_cbFamily, &QComboBox::currentIndexChanged, this, [this] { OnFamilySelChange(); });
    connect(m_lstTypes, &QTreeWidget::itemSelectionChanged, this, [this] { OnTypeListChanged(); });
    connect(m_cbPalette, &QComboBox::currentIndexChanged, this, [this] { OnPaletteSelChange(); });
    connect(m_cbMask, &QComboBox::currentIndexChanged, this, [this] { OnMaskSelChange(); });
    // Takes the handlers as auto, because every lambda has a type of its own. Controls that a row
    // does not have are skipped.
    auto connectRow = [this](const CPositionRow& row, auto onDelete, auto onSelect, auto onPalette)
    {
        if (row.pDel)
            connect(row.pDel, &QPushButton::clicked, this, onDelete);
        if (row.pSelect)
            connect(row.pSelect, &QPushButton::clicked, this, onSelect);
        if (row.pPalette)
            connect(row.pPalette, &QComboBox::currentIndexChanged, this, onPalette);
    };
    connectRow(
        m_rowFloor, [this] { OnFloorDelete(); }, [this] { OnFloorSelect(); }, [this] { OnFloorPalette(); });
    connectRow(
        m_rowRoad, [this] { OnRoadDelete(); }, [this] { OnRoadSelect(); }, [this] { OnRoadPalette(); });
    connectRow(
        m_rowBlock, [this] { OnBlockDelete(); }, [this] { OnBlockSelect(); }, [this] { OnBlockPalette(); });
    connectRow(
        m_rowExtra, [this] { OnExtraDelete(); }, [this] { OnExtraSelect(); }, [this] { OnExtraPalette(); });
    // The side is captured by value, so each row keeps its own number from 0 to 3.
    for (int nSide = 0; nSide < 4; ++nSide)
        connectRow(
            m_rowWall[nSide], [this, nSide] { OnWallDelete(nSide); }, [this, nSide] { OnWallSelect(nSide); },
            [this, nSide] { OnWallPalette(nSide); });
    if (m_rowMonster.pDel)
        connect(m_rowMonster.pDel, &QPushButton::clicked, this, [this] { OnMonsterDelete(); });
    if (m_rowMonster.pSelect)
        connect(m_rowMonster.pSelect, &QPushButton::clicked, this, [this] { OnMonsterSelect(); });
    if (m_btnEditType)
        connect(m_btnEditType, &QPushButton::clicked, this, [this] { OnEditSelectedType(); });
    // The side -1 stands for the block, or the floor's item pile where there is none; the walls
    // pass 0 to 3.
    if (m_rowBlock.pEdit)
        connect(m_rowBlock.pEdit, &QPushButton::clicked, this, [this] { EditPlacedObject(-1); });
    for (int nSide = 0; nSide < 4; ++nSide)
        if (m_rowWall[nSide].pEdit)
            connect(m_rowWall[nSide].pEdit, &QPushButton::clicked, this,
                    [this, nSide] { EditPlacedObject(nSide); });
    if (m_rowMonster.pEdit)
        connect(m_rowMonster.pEdit, &QPushButton::clicked, this, [this] { OnMonsterEdit(); });
}
