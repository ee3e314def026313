/*
 * Edits the entries of an item pile, either the one a map object refers to or the one lying on a
 * map cell. The pile is looked up again for each operation and not stored, because a floor pile
 * can appear and vanish while the group is open. The handlers change the pile directly and then
 * rebuild the list, which in turn sets the buttons. List rows carry pointers to the entries, so a
 * rebuild has to follow when an entry is added or deleted.
 */
#include "editor/dialogs/mapobjects/ItemListGroup.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace
{

constexpr int kPersistentCtl = 1381;
constexpr int kListCtl = 1027;
constexpr int kAddCtl = 1028;
constexpr int kEditCtl = 1029;
constexpr int kRemoveCtl = 1030;
constexpr int kCloneCtl = 1037;
constexpr int kItemsLabelCtl = 1490;

struct Column
{
    const char* pHeading;
    int nWidth;
};
// The order must match the five texts that ItemEntryTexts returns, as FillItemList copies them by
// index.
constexpr Column kColumns[] = {{"id", 100}, {"name", 100}, {"%", 30}, {"cond", 50}, {"count", 40}};

} // namespace

// For a floor pile the check box is not created and m_pPersistent stays null, so code that uses it
// has to test the pointer first.
QWidget* CItemListGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    if (!IsFloorPile())
    {
        m_pPersistent =
            static_cast<QCheckBox*>(MakeControl(pWidget, {kPersistentCtl, Ctl::Check, "Persistent storage"}));
        m_pForm->addRow(m_pPersistent);
        QObject::connect(m_pPersistent, &QCheckBox::clicked, pWidget, [this] { OnPersistentStorage(); });
    }
    m_pForm->addRow(AddLabel("Items:", kItemsLabelCtl));
    m_pList = new CXListCtrl(pWidget, false);
    m_pList->setObjectName(QString::number(kListCtl));
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        ListInsertColumn(m_pList, Qt::AlignCenter, kColumns[i].pHeading, i, kColumns[i].nWidth);
    ListAutoSizeColumns(m_pList);
    m_pForm->addRow(m_pList);
    auto* pButtons = new QHBoxLayout;
    m_pAdd = MakeButton(pWidget, "Add", kAddCtl);
    m_pEdit = MakeButton(pWidget, "Edit", kEditCtl);
    m_pRemove = MakeButton(pWidget, "Remove", kRemoveCtl);
    m_pClone = MakeButton(pWidget, "Clone", kCloneCtl);
    for (QPushButton* pButton : {m_pAdd, m_pEdit, m_pRemove, m_pClone})
        pButtons->addWidget(pButton);
    m_pForm->addRow(pButtons);
    // The lambdas capture this group while pWidget is the connection's context: destroying the
    // widget ends the connections, but the group must live as long as the widget does.
    QObject::connect(m_pList, &CXListCtrl::ItemChanged, pWidget, [this] { OnEntryChanged(); });
    QObject::connect(m_pAdd, &QPushButton::clicked, pWidget, [this] { OnAddEntry(); });
    QObject::connect(m_pEdit, &QPushButton::clicked, pWidget, [this] { OnEditEntry(); });
    QObject::connect(m_pRemove, &QPushButton::clicked, pWidget, [this] { OnRemoveEntry(); });
    QObject::connect(m_pClone, &QPushButton::clicked, pWidget, [this] { OnCloneEntry(); });
    return pWidget;
}

void CItemListGroup::Fill()
{
    FillItemList(nullptr);
}

CItemPile* CItemListGroup::GetPile() const
{
    CMapArea* pMap = m_pContext->pMap;
    // A floor pile is found through the id kept in the cell, another pile through the id kept in
    // the map object. Without a cell or an object the result is null.
    if (IsFloorPile())
        return m_pContext->pBaseCell
                   ? pMap->FindItemPile(static_cast<uint8_t>(m_pContext->pBaseCell->m_nItemPile))
                   : nullptr;
    CMapObject* pObject = Object();
    return pObject ? pMap->FindItemPile(pObject->m_nItemPile) : nullptr;
}

// Without a pile the list is not asked at all. A non-null result therefore also means that
// GetPile() is non-null, which the remove and clone handlers build on.
CItemEntry* CItemListGroup::GetSelectedEntry() const
{
    return GetPile() ? ListGetSelPtr<CItemEntry>(m_pList) : nullptr;
}

void CItemListGroup::FillItemList(const CItemEntry* pSelect)
{
    CItemPile* pPile = GetPile();
    if (m_pPersistent)
    {
        // The flag can be shown and changed only when a side is chosen and its pile exists;
        // otherwise the box is cleared and disabled.
        const bool bSide = m_pContext->nSide >= 0;
        m_pPersistent->setChecked(bSide && pPile && (pPile->m_nFlags & kPilePersistent));
        m_pPersistent->setEnabled(bSide && pPile);
    }
    {
        // Rebuilding would otherwise report a change for rows that are half filled. The blocker
        // ends with this scope, and OnEntryChanged is then called once for the finished list.
        const QSignalBlocker quiet(m_pList);
        m_pList->DeleteAllItems();
        const CItemTypeTable& types = m_pDlg->m_pGame->m_ItemTypeTable;
        // The pile is tested in the loop condition, so a missing pile gives an empty list.
        for (int i = 0; pPile && i < pPile->GetEntryCount(); ++i)
        {
            const CItemEntry* pEntry = pPile->GetEntry(i);
            const std::array<QString, 5> texts = ItemEntryTexts(*pEntry, types);
            const int nRow = m_pList->InsertItem(texts[0], reinterpret_cast<uintptr_t>(pEntry));
            for (int nColumn = 1; nColumn < 5; ++nColumn)
                m_pList->SetItemText(nRow, nColumn, texts[nColumn]);
        }
        if (m_pList->GetItemCount() > 0)
            ListSelectByData(m_pList, reinterpret_cast<uintptr_t>(pSelect));
    }
    OnEntryChanged();
}

// A container or shelf whose object has no pile offers nothing to change.
void CItemListGroup::OnEntryChanged()
{
    const bool bPile = GetPile() != nullptr;
    const bool bCurrent = bPile && m_pList->GetCurSel() >= 0;
    // Add works on a bare floor because OnAddEntry creates the pile on demand; the other buttons
    // need a current row.
    m_pAdd->setEnabled(bPile || IsFloorPile());
    for (QPushButton* pButton : {m_pEdit, m_pRemove, m_pClone})
        pButton->setEnabled(bCurrent);
}

CItemPile* CItemListGroup::CreateFloorPile()
{
    CMapArea* pMap = m_pContext->pMap;
    CMapCell* pCell = m_pContext->pBaseCell;
    // The test for room comes before the creation, so a full map or a missing cell leaves
    // everything unchanged and gives null.
    CItemPile* pPile = pCell && pMap->CanAddItemPiles(1) ? pMap->CreateItemPile() : nullptr;
    if (!pPile)
        return nullptr;
    pPile->m_nX = static_cast<uint8_t>(m_pContext->x);
    pPile->m_nY = static_cast<uint8_t>(m_pContext->y);
    // This id is the link GetPile follows; without it the new pile would exist in the map but not
    // be found from the cell.
    pCell->m_nItemPile = pPile->m_nId;
    return pPile;
}

void CItemListGroup::DropEmptyFloorPile()
{
    CItemPile* pPile = GetPile();
    // Items lying there in play keep their pile.
    if (!IsFloorPile() || !pPile || pPile->GetEntryCount() > 0 || pPile->GetItemCount() > 0)
        return;
    // The id is read from the pile before the pile goes, and the cell is then reset so that
    // GetPile no longer looks for it. Pointers to the pile held by a caller are invalid from here
    // on.
    m_pContext->pMap->DeleteItemPile(pPile->m_nId);
    m_pContext->pBaseCell->m_nItemPile = 0;
}

// The clean-up is the same for OK and Cancel, because entries are changed directly in the map and
// not on a copy.
void CItemListGroup::OnClose(bool /*bOk*/)
{
    DropEmptyFloorPile();
}

void CItemListGroup::OnAddEntry()
{
    CItemPile* pPile = GetPile();
    // The pile is created before the dialog opens. If the dialog is cancelled the pile is still
    // empty, and DropEmptyFloorPile takes it away again.
    if (!pPile && IsFloorPile())
        pPile = CreateFloorPile();
    if (!pPile)
        return;
    // The cast picks the constructor that takes an item entry; null means there is no entry to
    // start from.
    CSelectItemTypeDlg dlg(m_pDlg, static_cast<const CItemEntry*>(nullptr));
    CItemEntry* pAdded = nullptr;
    if (dlg.exec() == QDialog::Accepted && dlg.m_pEntry)
    {
        // The dialog is a local object, so the pile is given a clone instead of the dialog's own
        // entry.
        pAdded = dlg.m_pEntry->Clone();
        pPile->AddEntry(pAdded);
    }
    // Comes before the refill, so that the list and the buttons are built from the final state.
    // pPile must not be used after this call.
    DropEmptyFloorPile();
    FillItemList(pAdded);
    MapChanged();
}

void CItemListGroup::OnEditEntry()
{
    CItemEntry* pEntry = GetSelectedEntry();
    if (!pEntry)
        return;
    CSelectItemTypeDlg dlg(m_pDlg, pEntry);
    if (dlg.exec() == QDialog::Accepted && dlg.m_pEntry)
    {
        // The values are copied into the existing entry, which keeps its address and its place in
        // the pile, so the same pointer selects its row afterwards.
        pEntry->CopyFrom(*dlg.m_pEntry);
        FillItemList(pEntry);
    }
    MapChanged();
}

void CItemListGroup::OnRemoveEntry()
{
    CItemEntry* pEntry = GetSelectedEntry();
    if (!pEntry)
        return;
    if (platform::MessageBox("Are you sure you want to remove this entry?", "Velmoran Editor",
                             platform::MessageKind::YesNo) == platform::MessageButton::Yes)
    {
        GetPile()->DeleteEntry(pEntry);
        // Removing the last entry of a floor pile can remove the pile as well, so this runs before
        // the list asks for the pile again.
        DropEmptyFloorPile();
        FillItemList(nullptr);
    }
    MapChanged();
}

void CItemListGroup::OnCloneEntry()
{
    const CItemEntry* pEntry = GetSelectedEntry();
    if (!pEntry)
        return;
    CItemEntry* pCopy = pEntry->Clone();
    GetPile()->AddEntry(pCopy);
    FillItemList(pCopy);
    MapChanged();
}

// Connected to clicked, which Qt does not emit for setChecked, so the refresh in FillItemList does
// not come back here.
void CItemListGroup::OnPersistentStorage()
{
    CItemPile* pPile = GetPile();
    if (!pPile || !m_pPersistent)
        return;
    // Only this one bit is changed; the other flags of the pile keep their values.
    if (m_pPersistent->checkState() != Qt::Unchecked)
        pPile->m_nFlags |= kPilePersistent;
    else
        pPile->m_nFlags &= static_cast<uint8_t>(~kPilePersistent);
}
