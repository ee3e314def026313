/*
 * Keeps a list control in step with the effects of a working copy that the dialog attaches. Each
 * row carries its effect's pointer as item data and the selection is read back through it, so the
 * rows must be rebuilt whenever the effects change. Add, Edit, Remove and Clone change the
 * attached effects, then rebuild the rows through FillEntries and emit EntriesChanged. Until
 * Attach supplies effects, all four buttons stay disabled.
 */
#include "editor/dialogs/common/EffectEntryList.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/EffectEntryDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/GameString.h"
#include "engine/world/EffectList.h"
#include "platform/MessageBox.h"

#include <QPushButton>
#include <QSignalBlocker>

#include <iterator>

namespace
{

// The mode is the index: 3 gives "constant". Mode 0 and modes past the table give an empty text.
QString UsageModeWord(const CEffect& effect)
{
    static const char* const kWords[] = {"", "strike", "spell", "constant", "effect"};
    return effect.m_nMode < std::size(kWords) ? kWords[effect.m_nMode] : "";
}

} // namespace

CEffectEntryList::CEffectEntryList(CEditorDlg* pDlg, const EffectListIds& ids, int nUsageCode)
    : QObject(pDlg), m_typeText(UsageModeWord), m_pDlg(pDlg), m_ids(ids), m_nUsageCode(nUsageCode)
{
    m_pList = new CXListCtrl(pDlg, false);
    m_pList->setObjectName(QString::number(ids.nList));
    ListInsertColumn(m_pList, Qt::AlignCenter, "type", 0, 60);
    ListInsertColumn(m_pList, Qt::AlignCenter, "entry", 1, 150);
    ListAutoSizeColumns(m_pList);
    m_pAdd = MakeButton(pDlg, "Add", ids.nAdd);
    m_pEdit = MakeButton(pDlg, "Edit", ids.nEdit);
    m_pRemove = MakeButton(pDlg, "Remove", ids.nRemove);
    m_pClone = MakeButton(pDlg, "Clone", ids.nClone);
    connect(m_pList, &CXListCtrl::ItemChanged, this, &CEffectEntryList::UpdateEntryButtons);
    connect(m_pAdd, &QPushButton::clicked, this, &CEffectEntryList::OnAddEntry);
    connect(m_pEdit, &QPushButton::clicked, this, &CEffectEntryList::OnEditEntry);
    connect(m_pRemove, &QPushButton::clicked, this, &CEffectEntryList::OnRemoveEntry);
    connect(m_pClone, &QPushButton::clicked, this, &CEffectEntryList::OnCloneEntry);
    // No effects are attached yet, so this disables all four buttons.
    UpdateEntryButtons();
}

QPushButton* CEffectEntryList::GetButton(int nId) const
{
    if (nId == m_ids.nAdd)
        return m_pAdd;
    if (nId == m_ids.nEdit)
        return m_pEdit;
    if (nId == m_ids.nRemove)
        return m_pRemove;
    return nId == m_ids.nClone ? m_pClone : nullptr;
}

void CEffectEntryList::Attach(CEffectList* pEffects)
{
    m_pEffects = pEffects;
    FillEntries(nullptr);
}

void CEffectEntryList::SetUsageCode(int nUsageCode)
{
    m_nUsageCode = nUsageCode;
}

void CEffectEntryList::SetReadOnly(bool bReadOnly)
{
    m_bReadOnly = bReadOnly;
    UpdateEntryButtons();
}

void CEffectEntryList::FillEntries(const CEffect* pSelect)
{
    // Read before the rows go, because DeleteAllItems loses the selection.
    const int nRemembered = m_pList->GetCurSel();
    {
        // Keeps ItemChanged from running UpdateEntryButtons on a half-built list; the call after
        // this block catches up once.
        const QSignalBlocker quiet(m_pList);
        m_pList->DeleteAllItems();
        bool bSelectListed = false;
        for (int i = 0; m_pEffects && i < m_pEffects->GetCount(); ++i)
        {
            const CEffect* pEffect = m_pEffects->GetAt(i);
            CGameString text;
            pEffect->GetText(m_pDlg->m_pGame, m_nUsageCode, 0, &text, m_bShortText, false);
            const int nRow = m_pList->InsertItem(m_typeText ? m_typeText(*pEffect) : QString(),
                                                 reinterpret_cast<uintptr_t>(pEffect));
            m_pList->SetItemText(nRow, 1, QString::fromLatin1(text.GetBuffer() ? text.GetBuffer() : ""));
            bSelectListed = bSelectListed || (pSelect && pEffect == pSelect);
        }
        // With no listed entry to select, the old row number is used again: after row 2 of 5 is
        // removed, row 2 now shows the entry that followed it.
        if (bSelectListed)
            ListSelectByData(m_pList, reinterpret_cast<uintptr_t>(pSelect));
        else
            m_pList->SetCurSel(nRemembered < 0 && m_pList->GetItemCount() > 0 ? 0 : nRemembered);
    }
    UpdateEntryButtons();
}

void CEffectEntryList::UpdateEntryButtons()
{
    const bool bSelected = GetSelected() != nullptr;
    m_pAdd->setEnabled(!m_bReadOnly && m_pEffects);
    m_pEdit->setEnabled(!m_bReadOnly && bSelected);
    m_pRemove->setEnabled(!m_bReadOnly && bSelected);
    m_pClone->setEnabled(!m_bReadOnly && bSelected);
}

CEffect* CEffectEntryList::GetSelected() const
{
    // The row data is read only while effects are attached, so callers need just one null check.
    return m_pEffects ? ListGetSelPtr<CEffect>(m_pList) : nullptr;
}

// pOut may be pEffect itself, as in OnEditEntry: the dialog edits its own copy, and pOut is
// written only after Ok.
bool CEffectEntryList::RunEntryDlg(const CEffect* pEffect, const char* pCaption, CEffect* pOut)
{
    CEffectEntryDlg dlg(m_pDlg, pEffect, m_nUsageCode);
    dlg.m_caption = pCaption;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    pOut->CopyFrom(*dlg.m_pWork);
    return true;
}

// Adds before the rebuild, so that FillEntries finds the pointer and selects the new row.
void CEffectEntryList::Append(CEffect* pEffect)
{
    m_pEffects->Add(pEffect);
    FillEntries(pEffect);
    emit EntriesChanged();
}

void CEffectEntryList::OnAddEntry()
{
    // m_canAppend comes last, so its message appears only when adding is otherwise possible. Unset
    // means no limit.
    if (m_bReadOnly || !m_pEffects || (m_canAppend && !m_canAppend()))
        return;
    // Only receives the result; the dialog gets null and starts an entry of its own. After Cancel
    // it is in no list and must be deleted here.
    CEffect* pEffect = (new CEffect)->InitForUsage(m_nUsageCode);
    if (!RunEntryDlg(nullptr, "New entry", pEffect))
    {
        delete pEffect;
        return;
    }
    Append(pEffect);
}

void CEffectEntryList::OnEditEntry()
{
    CEffect* pEffect = GetSelected();
    if (m_bReadOnly || !pEffect || !RunEntryDlg(pEffect, "Modify entry", pEffect))
        return;
    // The object stays the same, so its pointer still selects it, while the row text is made anew.
    FillEntries(pEffect);
    emit EntriesChanged();
}

void CEffectEntryList::OnRemoveEntry()
{
    CEffect* pEffect = GetSelected();
    if (m_bReadOnly || !pEffect)
        return;
    if (platform::MessageBox(m_removeQuestion, "Velmoran Editor", platform::MessageKind::YesNo) !=
        platform::MessageButton::Yes)
        return;
    // The removed row still holds the old pointer until FillEntries runs, so nothing may read the
    // selection between these two calls.
    m_pEffects->Delete(pEffect);
    FillEntries(nullptr);
    emit EntriesChanged();
}

void CEffectEntryList::OnCloneEntry()
{
    const CEffect* pEffect = GetSelected();
    if (m_bReadOnly || !pEffect || (m_canAppend && !m_canAppend()))
        return;
    Append(pEffect->Clone());
}
