#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CXListCtrl;
class QComboBox;

// Lists and combo boxes of the editor's dialogs carry a data word per row or entry: a record's
// address, a record id text (its address) or a small number. These helpers select and read by it.

void ListInsertColumn(CXListCtrl* pList, Qt::Alignment align, const char* pHeading, int nColumn, int nWidth);
// Scales every column in proportion to its width so that together they fill the available width (the
// list's client width less a vertical scroll bar); the last column takes what rounding leaves.
// 0 when the list has no columns.
int ListAutoSizeColumns(CXListCtrl* pList);
// The main window's list font on the list and its header.
void ListSetEditorFont(CXListCtrl* pList);
int ListFitColumns(CXListCtrl* pList, int nAvailable);
// The data word of the current row; the default for a null list or when no row is current.
uintptr_t ListGetSelData(const CXListCtrl* pList, uintptr_t nDefault);
uintptr_t ListGetSelItemData(const CXListCtrl* pList, uintptr_t nDefault);
template <class T> T* ListGetSelPtr(const CXListCtrl* pList)
{
    return reinterpret_cast<T*>(ListGetSelData(pList, 0));
}
// Makes current the first row with the data word, else row 0.
void ListSelectByData(CXListCtrl* pList, uintptr_t nData);
// Makes current the first row whose data word, read as a text, equals the text exactly, else row 0.
void ListSelectByText(CXListCtrl* pList, const char* pText);
// The data words of at most 10 selected rows, in row order.
int ListGetSelectedItems(const CXListCtrl* pList, std::vector<uintptr_t>& items);

// Appends an entry (null text: an empty one); a sorted combo box puts it in its place, data and all.
void ComboAddItem(QComboBox* pCombo, const char* pText, uintptr_t nData);
void ComboAddItem(QComboBox* pCombo, const char* pText, const void* pData);
void ComboAddItem(QComboBox* pCombo, const QString& text, uintptr_t nData);
// Selects the first entry with the data word; when none has it, the last entry if bSelectLast, else
// entry 0. An empty combo box selects nothing.
void ComboSelectByData(QComboBox* pCombo, uintptr_t nData, bool bSelectLast = false);
void ComboSelectByData(QComboBox* pCombo, const void* pData, bool bSelectLast = false);
// The same, comparing each entry's data word read as a text with the text (exact).
void ComboSelectByText(QComboBox* pCombo, const char* pText, bool bSelectLast = false);
// The data word of the selected entry, 0 when none is selected.
uintptr_t ComboGetSelData(const QComboBox* pCombo);
uintptr_t ComboGetSelDataSafe(const QComboBox* pCombo);
template <class T> T* ComboGetSelPtr(const QComboBox* pCombo)
{
    return reinterpret_cast<T*>(ComboGetSelDataSafe(pCombo));
}

class CAutoWidthComboBox;
class QPixmap;
class QPushButton;

// Replaces the combo box by a new one, sorted or not, in its place in the layout and the tab order,
// with its id, font, entries (data words kept with their texts) and selected text. The caller's pointer
// then stands for the new combo box; false (nothing changed) for a null combo or one without a parent.
bool RecreateComboBox(CAutoWidthComboBox*& pCombo, bool bSorted);

// Shows the bitmap on the push button in place of its caption.
void ButtonSetBitmap(QPushButton* pButton, const QPixmap& bitmap);

// Sorts the texts in place, comparing case-sensitively.
void SortStrings(QStringList& strings);
