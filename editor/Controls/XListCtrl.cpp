#include "editor/Controls/XListCtrl.h"

#include <QHeaderView>

CXListCtrl::CXListCtrl(QWidget* pParent, bool bSortAscending)
    : QTableWidget(pParent), m_bSortAscending(bSortAscending)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableWidget::itemSelectionChanged, this, &CXListCtrl::ItemChanged);
}

void CXListCtrl::InsertColumn(int nColumn, const char* pHeading, int nWidth, Qt::Alignment align)
{
    insertColumn(nColumn);
    QTableWidgetItem* pHeader = new QTableWidgetItem(QString::fromLatin1(pHeading));
    pHeader->setTextAlignment(align);
    setHorizontalHeaderItem(nColumn, pHeader);
    setColumnWidth(nColumn, nWidth);
}

int CXListCtrl::InsertItem(const QString& text, uintptr_t nData)
{
    int nRow = rowCount();
    if (m_bSortAscending)
    {
        nRow = 0;
        while (nRow < rowCount() && QString::compare(GetItemText(nRow, 0), text, Qt::CaseInsensitive) <= 0)
            ++nRow;
    }
    insertRow(nRow);
    SetItemText(nRow, 0, text);
    SetItemData(nRow, nData);
    return nRow;
}

void CXListCtrl::SetItemText(int nRow, int nColumn, const QString& text)
{
    QTableWidgetItem* pItem = item(nRow, nColumn);
    if (!pItem)
    {
        pItem = new QTableWidgetItem;
        QTableWidgetItem* pHeader = horizontalHeaderItem(nColumn);
        pItem->setTextAlignment(pHeader ? Qt::Alignment(pHeader->textAlignment()) : Qt::AlignCenter);
        setItem(nRow, nColumn, pItem);
    }
    pItem->setText(text);
}

QString CXListCtrl::GetItemText(int nRow, int nColumn) const
{
    const QTableWidgetItem* pItem = item(nRow, nColumn);
    return pItem ? pItem->text() : QString();
}

void CXListCtrl::SetItemData(int nRow, uintptr_t nData)
{
    if (!item(nRow, 0))
        SetItemText(nRow, 0, QString());
    item(nRow, 0)->setData(Qt::UserRole, QVariant::fromValue<quintptr>(nData));
}

uintptr_t CXListCtrl::GetItemData(int nRow) const
{
    const QTableWidgetItem* pItem = item(nRow, 0);
    return pItem ? pItem->data(Qt::UserRole).value<quintptr>() : 0;
}

int CXListCtrl::GetCurSel() const
{
    const QList<QTableWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void CXListCtrl::SetCurSel(int nRow)
{
    if (nRow < 0 || nRow >= rowCount())
    {
        clearSelection();
        return;
    }
    selectRow(nRow);
    scrollToItem(item(nRow, 0));
}

void CXListCtrl::DeleteAllItems()
{
    clearSelection();
    setRowCount(0);
}
