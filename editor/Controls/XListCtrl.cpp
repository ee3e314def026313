/*
 * Fills and sizes a table whose rows are selected whole and whose data words sit in the
 * Qt::UserRole of the first cell. Columns come before rows, because a new cell copies its
 * alignment from its column's heading. InsertColumn also records the nominal widths, which
 * ColumnShares weighs against the headings and FitColumns turns into pixels. After
 * KeepColumnsFitted, resizeEvent repeats that fitting.
 */
#include "editor/Controls/XListCtrl.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{

// The lines between a heading and its neighbours.
constexpr int kHeadingFrame = 2;

} // namespace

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
    // The recorded widths count only while there is one per column. Columns made by other means
    // get 0 here, which ColumnShares then raises to the width of their heading.
    if (static_cast<int>(m_nominalWidths.size()) != columnCount())
        m_nominalWidths.assign(columnCount(), 0);
    insertColumn(nColumn);
    const int nAt = std::clamp(nColumn, 0, static_cast<int>(m_nominalWidths.size()));
    m_nominalWidths.insert(m_nominalWidths.begin() + nAt, nWidth);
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
        // The search passes entries of equal text, so a new row goes after them: "axe" added to
        // "Axe", "bow" lands in row 1. Only insertion sorts; a later SetItemText on column 0
        // leaves the row where it is.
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
    // Cells come into being on first use; setItem then hands the new one to the table, which owns
    // it.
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
    // The data word needs a first cell to live in, so an empty one is made when there is none. The
    // row must exist already.
    if (!item(nRow, 0))
        SetItemText(nRow, 0, QString());
    item(nRow, 0)->setData(Qt::UserRole, QVariant::fromValue<quintptr>(nData));
}

uintptr_t CXListCtrl::GetItemData(int nRow) const
{
    // A result of 0 may mean a stored 0 or a row without a first cell.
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
    // Clearing first lets ItemChanged go out while the rows still exist, with GetCurSel already at
    // -1. The columns and their headings stay.
    clearSelection();
    setRowCount(0);
}

std::vector<int> CXListCtrl::ColumnShares() const
{
    const int nCount = columnCount();
    // The proportions of the widths the columns were made with, so that fitting a small list does not
    // lose them; columns made otherwise keep the proportions they have.
    const bool bNominal = static_cast<int>(m_nominalWidths.size()) == nCount;
    const QHeaderView* pHeader = horizontalHeader();
    const int nMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, pHeader) + kHeadingFrame;
    std::vector<int> shares(nCount);
    for (int i = 0; i < nCount; ++i)
    {
        shares[i] = bNominal ? m_nominalWidths[i] : columnWidth(i);
        const QTableWidgetItem* pHeading = horizontalHeaderItem(i);
        // A hidden header needs no room, so its headings do not widen the shares.
        if (pHeading && !pHeader->isHidden())
            shares[i] =
                std::max(shares[i], pHeader->fontMetrics().horizontalAdvance(pHeading->text()) + nMargins);
    }
    return shares;
}

int CXListCtrl::GetColumnsWidth() const
{
    const std::vector<int> shares = ColumnShares();
    return std::accumulate(shares.begin(), shares.end(), 0);
}

int CXListCtrl::FitColumns(int nAvailable)
{
    const int nCount = columnCount();
    const std::vector<int> shares = ColumnShares();
    const int64_t nSum = std::accumulate(shares.begin(), shares.end(), int64_t{0});
    if (nCount == 0 || nSum <= 0 || nAvailable <= 0)
        return 0;
    int nGiven = 0;
    // Each width is rounded down and the last column takes what is left, so the sum is exactly
    // nAvailable: 100 over three equal shares of 50 gives 33, 33 and 34.
    for (int i = 0; i + 1 < nCount; ++i)
    {
        const int nWidth = static_cast<int>(nAvailable * shares[i] / nSum);
        setColumnWidth(i, nWidth);
        nGiven += nWidth;
    }
    setColumnWidth(nCount - 1, nAvailable - nGiven);
    return 1;
}

int CXListCtrl::KeepColumnsFitted()
{
    // Set before the first fit, so a list that has no usable width yet is still fitted at a later
    // resize.
    m_bKeepColumnsFitted = true;
    return FitColumns(AvailableWidth());
}

int CXListCtrl::AvailableWidth() const
{
    // The scroll bar's width is set aside even while none shows, so its appearance does not cover
    // the last column.
    return contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void CXListCtrl::resizeEvent(QResizeEvent* pEvent)
{
    QTableWidget::resizeEvent(pEvent);
    if (m_bKeepColumnsFitted)
        FitColumns(AvailableWidth());
}
