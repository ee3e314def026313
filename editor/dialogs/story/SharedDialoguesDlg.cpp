/*
 * Offers the game's shared topic or greeting lists and links the selected ones into a target
 * dialogue. One flag, m_bTopics, picks the topic or greeting side in each step, from captions to
 * sorting. Rows carry the list pointers as item data, and accept() passes those same pointers to
 * the target, so the pointed-to lists must outlive the rows.
 */
#include "editor/dialogs/story/SharedDialoguesDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace
{

constexpr int kSharedListId = 1205;
constexpr int kColumnWidth = 200;

} // namespace

CSharedDialoguesDlg::CSharedDialoguesDlg(QWidget* pParent, CDialogue* pTarget, bool bTopics)
    : CEditorDlg(pParent), m_pTarget(pTarget), m_bTopics(bTopics)
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    m_pLabel = MakeStatic(this, "Shared dialogues:");
    pLayout->addWidget(m_pLabel);
    m_pList = new CXListCtrl(this, true);
    m_pList->setObjectName(QString::number(kSharedListId));
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    pLayout->addWidget(m_pList, 1);
    AddOkCancel(this, pLayout);
    // The OK button exists only after AddOkCancel, which is why it is looked up by its id, 1, at
    // this point and then relabelled.
    m_pAdd = GetDlgItem<QPushButton>(1);
    m_pAdd->setText("Add");
    connect(m_pList, &CXListCtrl::ItemChanged, this, [this] { OnSelChanged(); });
}

bool CSharedDialoguesDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption(m_bTopics ? "Add Shared Topic" : "Add Shared Greeting"));
    m_pLabel->setText(m_bTopics ? "Shared Topics:" : "Shared Greetings:");
    // The columns are added only when there are none, so a repeated initialisation does not double
    // them.
    if (m_pList->columnCount() == 0)
    {
        ListInsertColumn(m_pList, Qt::AlignCenter, "title", 0, kColumnWidth);
        ListInsertColumn(m_pList, Qt::AlignCenter, "id", 1, kColumnWidth);
    }
    ListSetEditorFont(m_pList);
    ListAutoSizeColumns(m_pList);
    m_pAdd->setEnabled(false);
    FillSharedList();
    return true;
}

void CSharedDialoguesDlg::FillSharedList()
{
    const int nSelected = m_pList->GetCurSel();
    {
        // Clearing and refilling would fire ItemChanged for rows in flux. With signals blocked,
        // OnSelChanged has to be called by hand at the end to bring the Add button in line.
        QSignalBlocker blocker(m_pList);
        m_pList->DeleteAllItems();
        const CDialogue& shared = m_pGame->m_dialogue;
        const int nCount = m_bTopics ? shared.GetTopicListCount() : shared.GetGreetingListCount();
        for (int i = 0; i < nCount; ++i)
        {
            CTopicList* pList = m_bTopics ? shared.GetTopicList(i) : shared.GetGreetingList(i);
            const int nRow =
                m_pList->InsertItem(QString::fromLatin1(pList->GetTitle() ? pList->GetTitle() : ""),
                                    reinterpret_cast<uintptr_t>(pList));
            m_pList->SetItemText(
                nRow, 1, QString::fromLatin1(pList->GetId().GetName() ? pList->GetId().GetName() : ""));
        }
        // The selection is restored by row number, not by list, and only if that row still exists:
        // with row 4 selected and 3 rows left, nothing is reselected.
        if (nSelected >= 0 && nSelected < m_pList->GetItemCount())
            m_pList->selectRow(nSelected);
    }
    OnSelChanged();
}

void CSharedDialoguesDlg::OnSelChanged()
{
    m_pAdd->setEnabled(!m_pList->selectedItems().isEmpty());
}

void CSharedDialoguesDlg::accept()
{
    std::vector<uintptr_t> chosen;
    // With nothing selected or no target the dialog stays open and the target is unchanged.
    if (ListGetSelectedItems(m_pList, chosen) == 0 || !m_pTarget)
        return;
    for (uintptr_t nData : chosen)
    {
        CTopicList* pList = reinterpret_cast<CTopicList*>(nData);
        // The count is read again for each chosen list, so one added a moment ago is also found.
        // Lists are the same only if their pointers are equal; equal titles do not matter.
        const int nCount = m_bTopics ? m_pTarget->GetTopicListCount() : m_pTarget->GetGreetingListCount();
        bool bThere = false;
        for (int i = 0; i < nCount && !bThere; ++i)
            bThere = (m_bTopics ? m_pTarget->GetTopicList(i) : m_pTarget->GetGreetingList(i)) == pList;
        if (bThere)
            continue;
        if (m_bTopics)
            m_pTarget->AddTopicList(pList);
        else
            m_pTarget->AddGreetingList(pList);
    }
    // Sorting once after the loop is enough, since the duplicate check does not depend on order.
    if (m_bTopics)
        m_pTarget->SortTopicLists();
    else
        m_pTarget->SortGreetingLists();
    CEditorDlg::accept();
}
