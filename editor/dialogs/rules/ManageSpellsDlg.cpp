/*
 * Lists the game's spells and puts the rows that the base class fills in into an order of its own.
 * OnListItemChanged looks for a mark on the first row; when it is missing, ArrangeRows rebuilds
 * the list from the records found there and marks the new rows. OnAdd, OnEdit and OnClone set
 * m_select around the base class's work, so that ArrangeRows knows which record to select. Edits
 * run in CSpellDlg and come back as a new CSpell.
 */
#include "editor/dialogs/rules/SpellDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

#include <QHeaderView>

#include <set>

namespace
{

// Starts at 1 because column 0 holds the school word, which GetColumnText returns in its default
// case.
enum SpellColumn
{
    kIdColumn = 1,
    kNameColumn,
    kTargetColumn,
    kValueColumn,
    kSpColumn,
    kScriptColumn,
};

const ManagerLayout kSpellsLayout = {
    .pCaption = "Manage spell types",
    .pRecordsLabel = "Spell types:",
    .nListId = 1250,
    .nAddId = 1251,
    .nEditId = 1252,
    .nDeleteId = 1253,
    .nCloneId = 1254,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "category",
    .columns = {{"id", 140}, {"name", 120}, {"target", 60}, {"value", 60}, {"sp", 60}, {"script", 60}},
    .pDeleteQuestion = "Are you sure you want to delete this spell type?",
    .bDeleteQuestionIcon = true,
};

// Marks a row that ArrangeRows has put in place.
constexpr int kArrangedRole = Qt::UserRole + 1;

} // namespace

CManageSpellsDlg::CManageSpellsDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kSpellsLayout, g_pMainFrame->m_pGame->m_spells)
{
}

bool CManageSpellsDlg::OnInitDialog()
{
    // Set before the base class fills the list, since ArrangeRows reads it.
    m_select = kSelectByIndex;
    CRecordManagerOf::OnInitDialog();
    m_pList->horizontalHeader()->setSectionsClickable(true);
    for (int nColumn : {kIdColumn, kNameColumn})
        m_pList->horizontalHeaderItem(nColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Again, so that the rows take the columns' alignment.
    FillList(nullptr);
    return true;
}

// Returns null after a cancel, else a new spell copied from the dialog's working copy and owned by
// the caller; pRecord itself is not written here.
std::unique_ptr<CSpell> CManageSpellsDlg::RunEditDlg(CSpell* pRecord)
{
    CSpellDlg dlg(this, pRecord);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    auto pResult = std::make_unique<CSpell>();
    pResult->CopyFrom(*dlg.m_pWork);
    return pResult;
}

QString CManageSpellsDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CSpell& spell = *static_cast<const CSpell*>(pRecord);
    switch (nColumn)
    {
    case kIdColumn:
        return QString::fromLatin1(TextOrEmpty(spell.GetId().GetName()));
    case kNameColumn:
        return QString::fromLatin1(TextOrEmpty(spell.m_pName));
    case kTargetColumn:
        return SpellTargetWord(spell.m_nTargetMode);
    case kValueColumn:
        return QString::number(spell.m_nPrice);
    // The cost per level is kept in hundredths: base 5 with 205 per level shows as "5/2.05".
    case kSpColumn:
        return QString::asprintf("%u/%u.%02u", unsigned{spell.m_nManaBase}, spell.m_nManaPerLevel / 100u,
                                 spell.m_nManaPerLevel % 100u);
    case kScriptColumn:
        return QString::fromLatin1(spell.m_pScript ? spell.m_pScript : "-");
    default:
        return SpellSchoolWord(spell.m_nSchool);
    }
}

void CManageSpellsDlg::OnAdd()
{
    m_select = kSelectLastRecord;
    CRecordManagerOf::OnAdd();
    m_select = kSelectByIndex;
}

void CManageSpellsDlg::OnEdit()
{
    m_select = kSelectEdited;
    // Taken before the base class runs, so that ArrangeRows can find the record's row again
    // wherever the new order puts it.
    m_pEdited = GetSelectedRecord();
    CRecordManagerOf::OnEdit();
    m_select = kSelectByIndex;
}

void CManageSpellsDlg::OnClone()
{
    m_select = kSelectLastRecord;
    CRecordManagerOf::OnClone();
    m_select = kSelectByIndex;
}

void CManageSpellsDlg::OnListItemChanged()
{
    // Freshly filled rows lack the mark; arranged ones have it, so a mere change of selection
    // rebuilds nothing. An empty list has no first item and is left as it is.
    const QTableWidgetItem* pFirst = m_pList->item(0, 0);
    if (pFirst && !pFirst->data(kArrangedRole).toBool())
        ArrangeRows();
    m_nShownRow = m_pList->GetCurSel();
    CRecordManagerOf::OnListItemChanged();
}

void CManageSpellsDlg::ArrangeRows()
{
    // The rows present now tell which records passed the base class's filter; the rebuild leaves
    // out the others.
    std::set<const void*> listed;
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow)
        listed.insert(reinterpret_cast<const void*>(m_pList->GetItemData(nRow)));
    const void* pSelect = nullptr;
    if (m_select == kSelectLastRecord && GetRecordCount() > 0)
        pSelect = GetRecordAt(GetRecordCount() - 1);
    else if (m_select == kSelectEdited)
        pSelect = m_pEdited;

    // Deleting and inserting would otherwise signal changes and lead back into this method while
    // the rows are still unmarked.
    const QSignalBlocker quiet(m_pList);
    m_pList->DeleteAllItems();
    // Rows go in by the first letter of the school word and the name, in table order.
    for (int i = 0; i < GetRecordCount(); ++i)
    {
        const CSpell* pSpell = static_cast<const CSpell*>(GetRecordAt(i));
        if (!listed.count(pSpell))
            continue;
        const QString school = SpellSchoolWord(pSpell->m_nSchool);
        // The row text is a key for now, such as "hCure" for a heal spell named "Cure"; the next
        // loop overwrites it with the full school word.
        m_pList->InsertItem(school.left(1) + QString::fromLatin1(TextOrEmpty(pSpell->m_pName)),
                            reinterpret_cast<uintptr_t>(pSpell));
    }
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow)
    {
        const void* pRecord = reinterpret_cast<const void*>(m_pList->GetItemData(nRow));
        for (int nColumn = 0; nColumn < m_pList->columnCount(); ++nColumn)
            m_pList->SetItemText(nRow, nColumn, GetColumnText(pRecord, nColumn));
        m_pList->item(nRow, 0)->setData(kArrangedRole, true);
    }
    // A wanted record that is not listed falls back to the row shown last, or to row 0 when none
    // was.
    if (pSelect && listed.count(pSelect))
        ListSelectByData(m_pList, reinterpret_cast<uintptr_t>(pSelect));
    else
        m_pList->SetCurSel(m_nShownRow < 0 && m_pList->GetItemCount() > 0 ? 0 : m_nShownRow);
}
