/*
 * Shows the entries of a CWorldHistory in a table and ends with the id of the button that closed
 * it, not with Accepted or Rejected. The cells of a row carry the path bytes of their entry, so
 * loading and removing work from the selection and need no row number. The caller compares the
 * result with the kId constants and reads m_strSelectedPath after kIdLoadSelected. A removal
 * changes the history at once, even if the dialog is then cancelled, and builds the table anew.
 */
#include "editor/dialogs/WorldHistoryDlg.h"

#include "editor/WorldHistory.h"
#include "platform/MessageBox.h"

#include <QAbstractItemView>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Qt makes the push buttons of a dialog auto-default; one that has the focus would then take Enter
// away from "Load selected".
QPushButton* MakeButton(QWidget* pParent, const char* pCaption, int nId)
{
    QPushButton* pButton = new QPushButton(pCaption, pParent);
    pButton->setObjectName(QString::number(nId));
    pButton->setAutoDefault(false);
    return pButton;
}

} // namespace

CWorldHistoryDlg::CWorldHistoryDlg(QWidget* pParent, CWorldHistory* pHistory)
    : QDialog(pParent), m_pHistory(pHistory), m_list(new QTableWidget(this))
{
    setWindowTitle("Velmoran Editor - File history");
    m_list->setObjectName(QString::number(kIdHistoryList));
    m_list->setColumnCount(3);
    m_list->setHorizontalHeaderLabels({"name", "id", "path"});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, setItem could move a row while FillList is still filling its cells.
    m_list->setSortingEnabled(false);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(0, 140);
    m_list->setColumnWidth(1, 80);
    m_list->setColumnWidth(2, 500);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumWidth(140 + 80 + 500);

    m_btnLoadSelected = MakeButton(this, "Load selected", kIdLoadSelected);
    m_btnLoadSelected->setDefault(true);
    QPushButton* pCancel = MakeButton(this, "Cancel", kIdCancel);
    QPushButton* pLoadOther = MakeButton(this, "Load other", kIdLoadOther);
    m_btnRemove = MakeButton(this, "Remove from list", kIdRemoveFromList);
    m_btnLoadSelected->setEnabled(false);
    m_btnRemove->setEnabled(false);

    QHBoxLayout* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_btnLoadSelected);
    pButtons->addWidget(pLoadOther);
    pButtons->addWidget(m_btnRemove);
    pButtons->addStretch();
    pButtons->addWidget(pCancel);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_list);
    pLayout->addLayout(pButtons);

    connect(m_btnLoadSelected, &QPushButton::clicked, this, &CWorldHistoryDlg::OnLoadSelected);
    connect(pLoadOther, &QPushButton::clicked, this, &CWorldHistoryDlg::OnLoadOther);
    connect(m_btnRemove, &QPushButton::clicked, this, &CWorldHistoryDlg::OnRemoveFromList);
    connect(pCancel, &QPushButton::clicked, this, &CWorldHistoryDlg::reject);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CWorldHistoryDlg::UpdateButtons);

    // Comes after the connections and the creation of both buttons, because selecting the first
    // row calls UpdateButtons, which uses them.
    FillList();
}

// Runs on construction and after a removal; a null history leaves the table empty. Switching
// updates off holds back painting only, the selection signal still arrives.
void CWorldHistoryDlg::FillList()
{
    m_list->setUpdatesEnabled(false);
    m_list->clearContents();
    m_list->setRowCount(0);
    if (m_pHistory)
    {
        m_list->setRowCount(m_pHistory->GetCount());
        for (int i = 0; i < m_pHistory->GetCount(); ++i)
        {
            const CWorldHistoryEntry* pEntry = m_pHistory->GetAt(i);
            const QString texts[] = {QString::fromLatin1(pEntry->m_strName.GetString()),
                                     QString::fromLatin1(pEntry->m_strId.GetString()),
                                     QFile::decodeName(pEntry->m_strPath.GetString())};
            for (int nColumn = 0; nColumn < 3; ++nColumn)
            {
                QTableWidgetItem* pItem = new QTableWidgetItem(texts[nColumn]);
                // Keeps the path as the history spells it. Remove gets these bytes back, since the
                // text decoded for display need not encode to the same ones.
                pItem->setData(Qt::UserRole, QByteArray(pEntry->m_strPath.GetString()));
                m_list->setItem(i, nColumn, pItem);
            }
        }
    }
    if (m_list->rowCount() > 0)
        m_list->selectRow(0);
    m_list->setUpdatesEnabled(true);
    // Called directly as well, so that the buttons go grey when the last entry is gone, whether or
    // not the selection signal came.
    UpdateButtons();
}

void CWorldHistoryDlg::UpdateButtons()
{
    const bool bSelected = !m_list->selectedItems().isEmpty();
    m_btnLoadSelected->setEnabled(bSelected);
    m_btnRemove->setEnabled(bSelected);
}

// One selected row gives three items with the same path, so the first will do. Without a selection
// the result is empty.
QString CWorldHistoryDlg::SelectedPath() const
{
    const QList<QTableWidgetItem*> items = m_list->selectedItems();
    return items.isEmpty() ? QString() : QFile::decodeName(items.first()->data(Qt::UserRole).toByteArray());
}

void CWorldHistoryDlg::OnLoadSelected()
{
    // Must be set before done(), which ends exec() and hands control back to the caller.
    m_strSelectedPath = SelectedPath();
    done(kIdLoadSelected);
}

void CWorldHistoryDlg::OnLoadOther()
{
    m_strSelectedPath.clear();
    done(kIdLoadOther);
}

void CWorldHistoryDlg::OnRemoveFromList()
{
    const QList<QTableWidgetItem*> items = m_list->selectedItems();
    if (items.isEmpty() || !m_pHistory)
        return;
    if (platform::MessageBox("Are you sure you want to remove this from the history list?", "Velmoran Editor",
                             platform::MessageKind::YesNo) != platform::MessageButton::Yes)
        return;
    const QByteArray path = items.first()->data(Qt::UserRole).toByteArray();
    m_pHistory->Remove(path.constData());
    FillList();
}

// Escape and the window's close button come here too, as QDialog sends both to reject(). All of
// them therefore end with kIdCancel (2) and not with QDialog::Rejected (0).
void CWorldHistoryDlg::reject()
{
    m_strSelectedPath.clear();
    done(kIdCancel);
}
