/*
 * Lists the records of one table that pass a world filter and sets the buttons to suit the
 * selected row. The table is reached through virtual functions, and each row carries only its
 * record's pointer, so the rows must be rebuilt once a record is removed. Opening, a change of
 * world and a deletion all end in FillList, which finishes with OnListItemChanged to set the
 * buttons. OnDelete asks who holds or names the record before the question and makes holders let
 * go only after Yes.
 */
#include "editor/dialogs/common/RecordManagerDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/EditorHolds.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/game/References.h"
#include "platform/MessageBox.h"

#include <QComboBox>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

constexpr int kWorldComboId = 1095;

// Returns null for id 0, which the connects in the constructor and EnableIf both accept, so a kind
// can go without a button.
QPushButton* AddButton(QWidget* pOwner, QHBoxLayout* pRow, const char* pCaption, int nId)
{
    if (!nId)
        return nullptr;
    QPushButton* pButton = MakeButton(pOwner, pCaption, nId);
    pRow->addWidget(pButton);
    return pButton;
}

void EnableIf(QPushButton* pButton, bool bEnabled)
{
    if (pButton)
        pButton->setEnabled(bEnabled);
}

} // namespace

CRecordManagerDlg::CRecordManagerDlg(QWidget* pParent, const ManagerLayout& layout)
    : CEditorDlg(pParent), m_layout(layout), m_pList(new CXListCtrl(this)), m_pExtra(new QVBoxLayout)
{
    setWindowTitle(EditorCaption(layout.pCaption));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pFilterRow = new QFormLayout;
    AddControlRows(this, pFilterRow, {{kWorldComboId, Ctl::Combo, "From world:"}});
    pLayout->addLayout(pFilterRow);
    pLayout->addWidget(MakeStatic(this, layout.pRecordsLabel));
    m_pList->setObjectName(QString::number(layout.nListId));
    ListSetEditorFont(m_pList);
    m_pList->setMinimumSize(300, 200);
    pLayout->addWidget(m_pList);

    QHBoxLayout* pButtons = new QHBoxLayout;
    m_pAdd = AddButton(this, pButtons, "Add", layout.nAddId);
    m_pEdit = AddButton(this, pButtons, "Edit", layout.nEditId);
    m_pDelete = AddButton(this, pButtons, "Delete", layout.nDeleteId);
    m_pClone = AddButton(this, pButtons, "Clone", layout.nCloneId);
    pLayout->addLayout(pButtons);
    pLayout->addLayout(m_pExtra);
    AddOkCancel(this, pLayout, false);

    // The lambdas call virtual handlers, so a derived class's overrides run although the
    // connections are made before that class is constructed.
    connect(m_pList, &CXListCtrl::ItemChanged, this, [this] { OnListItemChanged(); });
    if (m_pAdd)
        connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    if (m_pEdit)
        connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    if (m_pDelete)
        connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    if (m_pClone)
        connect(m_pClone, &QPushButton::clicked, this, [this] { OnClone(); });
}

bool CRecordManagerDlg::OnInitDialog()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kWorldComboId);
    // Cut until the end of this method, so that index changes during the setup do not refill a
    // half-built list. It also keeps a second call from connecting the combo twice.
    disconnect(pCombo, nullptr, this, nullptr);
    Init(this, m_layout.nFilterFlags);
    m_pList->DeleteAllItems();
    m_pList->setColumnCount(0);
    constexpr int kListFrame = 24; // borders and the vertical scroll bar
    ListInsertColumn(m_pList, Qt::AlignCenter, m_layout.pIdHeading, 0, m_layout.nIdWidth);
    // Column 0 is the id, so layout entry 0 becomes column 1, the number GetColumnText is later
    // asked for.
    for (size_t i = 0; i < m_layout.columns.size(); ++i)
        ListInsertColumn(m_pList, Qt::AlignCenter, m_layout.columns[i].pHeading, static_cast<int>(i + 1),
                         m_layout.columns[i].nWidth);
    // Wide enough for every column at its nominal width and for every heading.
    m_pList->setMinimumWidth(std::max(m_pList->minimumWidth(), m_pList->GetColumnsWidth() + kListFrame));
    // The list gets its size from the layout before its columns are fitted to it.
    adjustSize();
    layout()->activate();
    ListAutoSizeColumns(m_pList);
    EnableIf(m_pEdit, false);
    EnableIf(m_pDelete, false);
    EnableIf(m_pClone, false);
    FillList(nullptr);
    connect(pCombo, &QComboBox::currentIndexChanged, this, [this] { OnWorldSelChange(); });
    return true;
}

void CRecordManagerDlg::FillList(const void* pSelect)
{
    // This is a row number, not a record: after row 3 is deleted, the selection falls on the
    // record that moved up into row 3.
    const int nRemembered = m_pList->GetCurSel();
    setUpdatesEnabled(false);
    // Without the block, rebuilding could run OnListItemChanged on unfinished rows; the call at
    // the end makes up for the silence.
    const QSignalBlocker quiet(m_pList);
    m_pList->DeleteAllItems();
    bool bSelectListed = false;
    for (int i = 0; i < GetRecordCount(); ++i)
    {
        void* pRecord = GetRecordAt(i);
        if (!pRecord || !Passes(GetRecordId(pRecord)))
            continue;
        // The list is sorted by id, so the new row need not be the last; the other columns must
        // use the returned number.
        const int nRow = m_pList->InsertItem(QString::fromLatin1(GetRecordId(pRecord).GetName()),
                                             reinterpret_cast<uintptr_t>(pRecord));
        for (int nColumn = 1; nColumn < m_pList->columnCount(); ++nColumn)
            m_pList->SetItemText(nRow, nColumn, GetColumnText(pRecord, nColumn));
        // The record to select may fail the filter, and then the remembered row is used instead.
        bSelectListed = bSelectListed || (pSelect && pRecord == pSelect);
    }
    if (bSelectListed)
        ListSelectByData(m_pList, reinterpret_cast<uintptr_t>(pSelect));
    else
        m_pList->SetCurSel(nRemembered < 0 && m_pList->GetItemCount() > 0 ? 0 : nRemembered);
    setUpdatesEnabled(true);
    OnListItemChanged();
}

void CRecordManagerDlg::OnListItemChanged()
{
    const void* pRecord = GetSelectedRecord();
    EnableIf(m_pEdit, pRecord != nullptr);
    EnableIf(m_pClone, pRecord != nullptr);
    EnableIf(m_pDelete, pRecord && CanDelete(pRecord));
}

void CRecordManagerDlg::OnWorldSelChange()
{
    FillList(nullptr);
}

void CRecordManagerDlg::OnDelete()
{
    void* pRecord = GetSelectedRecord();
    if (!pRecord)
        return;
    // What the design holds is refused before the question; every other holder lets go after Yes.
    HeldThing thing;
    // Without a game this is false and the kind below is 0, so only the plain question is left.
    const bool bHeld = m_pGame && GetHeldThing(pRecord, thing);
    const char* pId = GetRecordId(pRecord).GetName();
    if (bHeld && RefuseDesignHold(*m_pGame, thing, RecordNoun()))
        return;
    // A kind that the holds do not know asks who names it by id.
    const int nKind = m_pGame ? GetReferenceKind() : 0;
    // A kind whose holders keep the id is not refused here; its holders are listed in the question
    // instead.
    if (!bHeld && nKind && !m_layout.bHoldersKeepId && RefuseNamedThing(*m_pGame, nKind, pId, RecordNoun()))
        return;
    std::string question = m_layout.pDeleteQuestion;
    // A nonzero kind implies a game, which makes the dereference valid.
    const std::string holders = nKind && m_layout.bHoldersKeepId ? NamingHolders(*m_pGame, nKind, pId) : "";
    if (!holders.empty())
        question = std::string("This ") + RecordNoun() + " is used:\n" + holders +
                   "\nThey keep its ID.\n\n" + question;
    const platform::MessageKind kind =
        m_layout.bDeleteQuestionIcon ? platform::MessageKind::Question : platform::MessageKind::YesNo;
    if (platform::MessageBox(question.c_str(), "Velmoran Editor", kind) != platform::MessageButton::Yes)
        return;
    // Holders let go before the table drops the record; if that fails, the record stays in the
    // table.
    if (bHeld && !ReleaseForDelete(*m_pGame, thing, RecordNoun()))
        return;
    RemoveRecord(pRecord);
    // The record has left the table, so none is passed and the row number decides the selection.
    FillList(nullptr);
}

bool CRecordManagerDlg::CanDelete(const void* pRecord) const
{
    // A record with an empty id does not count as another world's, so it can be deleted while the
    // current world is shown.
    return IsCurrentWorld() && !IsOtherWorldRecord(GetRecordId(pRecord));
}

const char* CRecordManagerDlg::RecordNoun() const
{
    // The layout's own noun wins, then the noun of the reference kind; kind 0 gives "record".
    if (m_layout.pRecordNoun)
        return m_layout.pRecordNoun;
    return GetReferenceKind() ? ReferenceKindNoun(GetReferenceKind()) : "record";
}

void* CRecordManagerDlg::GetSelectedRecord() const
{
    return ListGetSelPtr<void>(m_pList);
}

void CRecordManagerDlg::ReportNoFreeId()
{
    // The range repeats the one MakeCloneId describes, so the two must change together.
    ShowPlainMessage("Every ID from 2 to 99 for a copy of this record is taken.");
}
