#pragma once
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace testing_support
{

// The one control of the dialog with the id as objectName and of class T; fails the test and names the
// id when there is none, more than one, or one of another class.
template <class T> T* Ctl(const QWidget* pDialog, int nId)
{
    const QString name = QString::number(nId);
    const QList<QWidget*> found = pDialog->findChildren<QWidget*>(name);
    EXPECT_EQ(found.size(), 1) << "control " << nId;
    T* pControl = found.isEmpty() ? nullptr : qobject_cast<T*>(found.first());
    EXPECT_NE(pControl, nullptr) << "control " << nId << " missing or of another class";
    return pControl;
}

} // namespace testing_support

#include "editor/Controls/XListCtrl.h"

#include <string>
#include <vector>

namespace testing_support
{

// The first column's texts of the list, in row order.
inline std::vector<std::string> ListRowTexts(const CXListCtrl* pList)
{
    std::vector<std::string> rows;
    for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
        rows.push_back(pList->GetItemText(nRow, 0).toStdString());
    return rows;
}

// Makes the row whose column (the first by default) shows the text current; fails the test when none does.
inline void SelectListRow(CXListCtrl* pList, const char* pText, int nColumn = 0)
{
    for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
    {
        if (pList->GetItemText(nRow, nColumn) == pText)
            return pList->SetCurSel(nRow);
    }
    ADD_FAILURE() << pText << " not listed";
}

// The first column's text of the current row; "" when no row is current.
inline std::string ListCurrentText(const CXListCtrl* pList)
{
    const int nRow = pList->GetCurSel();
    return nRow < 0 ? "" : pList->GetItemText(nRow, 0).toStdString();
}

} // namespace testing_support
