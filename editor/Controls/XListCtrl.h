#pragma once
#include <QTableWidget>

#include <cstdint>

// The report list of the editor's dialogs: full-row single selection, rows carrying a data word (a
// record's address, a record id text or a small number), optionally kept sorted ascending by the
// first column's text. Emits ItemChanged whenever the current row changes.
class CXListCtrl : public QTableWidget
{
    Q_OBJECT

public:
    explicit CXListCtrl(QWidget* pParent = nullptr, bool bSortAscending = true);

    // Appends a column (centred unless told otherwise) with a nominal width in pixels.
    void InsertColumn(int nColumn, const char* pHeading, int nWidth, Qt::Alignment align = Qt::AlignCenter);
    // Inserts a row with its first cell's text and data word; returns its index.
    int InsertItem(const QString& text, uintptr_t nData);
    void SetItemText(int nRow, int nColumn, const QString& text);
    QString GetItemText(int nRow, int nColumn) const;
    void SetItemData(int nRow, uintptr_t nData);
    uintptr_t GetItemData(int nRow) const;
    int GetItemCount() const { return rowCount(); }
    // -1 when no row is current.
    int GetCurSel() const;
    // Makes the row current and scrolls it into view; -1 clears the selection.
    void SetCurSel(int nRow);
    void DeleteAllItems();

signals:
    void ItemChanged();

private:
    bool m_bSortAscending;
};
