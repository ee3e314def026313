#pragma once
#include <QTableWidget>

#include <cstdint>
#include <vector>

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
    // Spreads the width over the columns in proportion to their widths; 0 when there is none. A column is
    // never given less than its heading needs while the width holds every heading.
    int FitColumns(int nAvailable);
    // The width of the columns at their nominal widths, each at least as wide as its heading.
    int GetColumnsWidth() const;
    // Fits the columns to the list's width now and again whenever the width changes (a list sized by its
    // layout after its columns were made).
    int KeepColumnsFitted();

signals:
    void ItemChanged();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    int AvailableWidth() const;
    // The width each column asks for: its nominal (or present) width, at least that of its heading.
    std::vector<int> ColumnShares() const;

    bool m_bSortAscending;
    bool m_bKeepColumnsFitted = false;
    std::vector<int> m_nominalWidths; // as the columns were inserted
};
