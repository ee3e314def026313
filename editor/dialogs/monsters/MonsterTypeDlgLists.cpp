// The item and effect lists of the monster type dialog.
#include "editor/dialogs/monsters/MonsterTypeDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EffectEntryList.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "platform/MessageBox.h"

#include <QPushButton>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kAddItemCtl = 1028;
constexpr int kEditItemCtl = 1029;
constexpr int kRemoveItemCtl = 1030;
constexpr int kCloneItemCtl = 1037;

const char* EffectTypeText(const CEffect& effect)
{
    switch (effect.m_nMode)
    {
    case 1:
        return "attack";
    case 2:
        return "spell";
    case 3:
        return "constant";
    default:
        return "";
    }
}

// The entries in the order the list shows them: by their type text, keeping the order within a type.
void SortByType(CEffectList& effects)
{
    // The pointers are gathered first because the list is emptied and refilled in place below. The
    // same effect objects go back in, so a pointer a caller holds across the sort stays valid.
    std::vector<CEffect*> entries;
    for (int i = 0; i < effects.GetCount(); ++i)
        entries.push_back(effects.GetAt(i));
    // The order is alphabetical by text, not by mode number: attack (1), constant (3), spell (2),
    // with an unlisted mode first because its text is empty. Modes 2, 1, 3, 1 thus become 1, 1, 3,
    // 2, and the two attacks keep their relative order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CEffect* a, const CEffect* b)
                     { return StrCmp(EffectTypeText(*a), EffectTypeText(*b)) < 0; });
    for (CEffect* pEntry : entries)
        effects.Remove(pEntry);
    for (CEffect* pEntry : entries)
        effects.Add(pEntry);
}

} // namespace

CItemEntry* CMonsterTypeDlg::GetSelectedItem() const
{
    return ListGetSelPtr<CItemEntry>(m_pItemList);
}

void CMonsterTypeDlg::FillItemList(const CItemEntry* pSelect)
{
    // Read before the rows are deleted, as it is the fallback selection when pSelect is null or
    // not among the entries.
    const int nRemembered = m_pItemList->GetCurSel();
    {
        // Rebuilding the list would otherwise send change signals for half-filled rows. With them
        // blocked, the buttons have to be updated by hand at the end.
        const QSignalBlocker quiet(m_pItemList);
        m_pItemList->DeleteAllItems();
        bool bSelectListed = false;
        for (int i = 0; i < m_pWork->GetItemEntryCount(); ++i)
        {
            const CItemEntry* pEntry = m_pWork->GetItemEntry(i);
            const std::array<QString, 5> texts = ItemEntryTexts(*pEntry, CEditorDlg::m_pGame->m_ItemTypeTable);
            const int nRow = m_pItemList->InsertItem(texts[0], reinterpret_cast<uintptr_t>(pEntry));
            for (int nColumn = 1; nColumn < 5; ++nColumn)
                m_pItemList->SetItemText(nRow, nColumn, texts[nColumn]);
            bSelectListed = bSelectListed || pEntry == pSelect;
        }
        // The clamp keeps the selection near a removed row: with row 3 of four rows removed, three
        // remain and clamp(3, 0, 2) selects row 2. A remembered -1 becomes row 0.
        if (bSelectListed)
            ListSelectByData(m_pItemList, reinterpret_cast<uintptr_t>(pSelect));
        else if (m_pItemList->GetItemCount() > 0)
            m_pItemList->SetCurSel(std::clamp(nRemembered, 0, m_pItemList->GetItemCount() - 1));
    }
    UpdateItemButtons();
}

void CMonsterTypeDlg::UpdateItemButtons()
{
    const bool bCurrent = m_pItemList->GetCurSel() >= 0;
    GetDlgItem(kAddItemCtl)->setEnabled(!m_bForeign);
    for (int nId : {kEditItemCtl, kRemoveItemCtl, kCloneItemCtl})
        GetDlgItem(nId)->setEnabled(bCurrent && !m_bForeign);
}

void CMonsterTypeDlg::OnAddItem()
{
    CSelectItemTypeDlg dlg(this, static_cast<const CItemEntry*>(nullptr));
    if (dlg.exec() != QDialog::Accepted || !dlg.m_pEntry)
        return;
    // The working copy gets an entry of its own, copied while the dialog still exists. The same
    // pointer then finds the new row in FillItemList.
    CItemEntry* pEntry = new CItemEntry;
    pEntry->CopyFrom(*dlg.m_pEntry);
    m_pWork->AddItemEntry(pEntry);
    FillItemList(pEntry);
}

void CMonsterTypeDlg::OnEditItem()
{
    CItemEntry* pEntry = GetSelectedItem();
    if (!pEntry)
        return;
    CSelectItemTypeDlg dlg(this, pEntry);
    if (dlg.exec() != QDialog::Accepted || !dlg.m_pEntry)
        return;
    // The entry is overwritten in place, so its address stays the same and still identifies the
    // row to select.
    pEntry->CopyFrom(*dlg.m_pEntry);
    FillItemList(pEntry);
}

void CMonsterTypeDlg::OnRemoveItem()
{
    CItemEntry* pEntry = GetSelectedItem();
    if (!pEntry || platform::MessageBox("Are you sure you want to remove this entry?", "Velmoran Editor",
                                        platform::MessageKind::YesNo) != platform::MessageButton::Yes)
        return;
    // The rows still carry the deleted entry's pointer until the refill. Passing null makes
    // FillItemList fall back on the remembered row.
    m_pWork->DeleteItemEntry(pEntry);
    FillItemList(nullptr);
}

void CMonsterTypeDlg::OnCloneItem()
{
    if (const CItemEntry* pEntry = GetSelectedItem())
    {
        CItemEntry* pCopy = pEntry->Clone();
        m_pWork->AddItemEntry(pCopy);
        FillItemList(pCopy);
    }
}

void CMonsterTypeDlg::LoadEffects()
{
    // Without an effect list control, as for a city NPC, there is nothing to load.
    if (!m_pEffects)
        return;
    while (m_effects.GetCount() > 0)
        m_effects.Delete(m_effects.GetAt(0));
    // The list edits clones, so the working copy's own effects stay as they are until
    // OnEffectsChanged carries the entries over.
    for (int i = 0; i < m_pWork->GetEffectCount(); ++i)
        m_effects.Add(m_pWork->GetEffect(i)->Clone());
    SortByType(m_effects);
    m_pEffects->m_typeText = [](const CEffect& effect) { return QString(EffectTypeText(effect)); };
    m_pEffects->Attach(&m_effects);
}

void CMonsterTypeDlg::OnEffectsChanged()
{
    // Taken before the sort, because the row may move; the pointer still names the same effect
    // when the rows are refilled.
    CEffect* pSelected = m_pEffects->GetSelected();
    SortByType(m_effects);
    m_pEffects->FillEntries(pSelected);
    while (m_pWork->GetEffectCount() > 0)
        m_pWork->RemoveEffect(m_pWork->GetEffect(0));
    // Clones are handed over in the sorted order, so m_effects and the working copy do not share
    // effect objects.
    for (int i = 0; i < m_effects.GetCount(); ++i)
        m_pWork->AddEffect(m_effects.GetAt(i)->Clone());
}
