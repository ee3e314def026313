#include "editor/dialogs/common/ListHelpers.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "engine/base/GameString.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <functional>

namespace
{

uintptr_t EntryData(const QComboBox* pCombo, int nIndex)
{
    return pCombo->itemData(nIndex).value<quintptr>();
}

const char* AsText(uintptr_t nData)
{
    return reinterpret_cast<const char*>(nData);
}

void ComboSelectFirst(QComboBox* pCombo, const std::function<bool(uintptr_t)>& matches, bool bSelectLast)
{
    if (pCombo->count() == 0)
        return;
    for (int i = 0; i < pCombo->count(); ++i)
    {
        if (matches(EntryData(pCombo, i)))
        {
            pCombo->setCurrentIndex(i);
            return;
        }
    }
    pCombo->setCurrentIndex(bSelectLast ? pCombo->count() - 1 : 0);
}

void ListSelectFirst(CXListCtrl* pList, const std::function<bool(uintptr_t)>& matches)
{
    for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
    {
        if (matches(pList->GetItemData(nRow)))
        {
            pList->SetCurSel(nRow);
            return;
        }
    }
    pList->SetCurSel(0);
}

} // namespace

void ListInsertColumn(CXListCtrl* pList, Qt::Alignment align, const char* pHeading, int nColumn, int nWidth)
{
    pList->InsertColumn(nColumn, pHeading, nWidth, align);
}

void ListSetEditorFont(CXListCtrl* pList)
{
    if (g_pMainFrame && g_pMainFrame->m_pFontList)
    {
        pList->setFont(*g_pMainFrame->m_pFontList);
        pList->horizontalHeader()->setFont(*g_pMainFrame->m_pFontList);
    }
}

int ListAutoSizeColumns(CXListCtrl* pList)
{
    return pList->KeepColumnsFitted();
}

int ListFitColumns(CXListCtrl* pList, int nAvailable)
{
    return pList->FitColumns(nAvailable);
}

uintptr_t ListGetSelData(const CXListCtrl* pList, uintptr_t nDefault)
{
    return pList ? ListGetSelItemData(pList, nDefault) : nDefault;
}

uintptr_t ListGetSelItemData(const CXListCtrl* pList, uintptr_t nDefault)
{
    const int nRow = pList->GetCurSel();
    return nRow < 0 ? nDefault : pList->GetItemData(nRow);
}

void ListSelectByData(CXListCtrl* pList, uintptr_t nData)
{
    ListSelectFirst(pList, [nData](uintptr_t nRowData) { return nRowData == nData; });
}

void ListSelectByText(CXListCtrl* pList, const char* pText)
{
    ListSelectFirst(pList, [pText](uintptr_t nRowData) { return StrCmp(AsText(nRowData), pText) == 0; });
}

int ListGetSelectedItems(const CXListCtrl* pList, std::vector<uintptr_t>& items)
{
    constexpr int kMaxItems = 10;
    items.clear();
    if (!pList)
        return 0;
    for (int nRow = 0; nRow < pList->GetItemCount() && items.size() < kMaxItems; ++nRow)
    {
        if (pList->item(nRow, 0) && pList->item(nRow, 0)->isSelected())
            items.push_back(pList->GetItemData(nRow));
    }
    return static_cast<int>(items.size());
}

void ComboAddItem(QComboBox* pCombo, const char* pText, uintptr_t nData)
{
    ComboAddItem(pCombo, QString::fromLatin1(pText ? pText : ""), nData);
}

void ComboAddItem(QComboBox* pCombo, const char* pText, const void* pData)
{
    ComboAddItem(pCombo, pText, reinterpret_cast<uintptr_t>(pData));
}

void ComboAddItem(QComboBox* pCombo, const QString& text, uintptr_t nData)
{
    pCombo->addItem(text, QVariant::fromValue<quintptr>(nData));
}

void ComboSelectByData(QComboBox* pCombo, uintptr_t nData, bool bSelectLast)
{
    ComboSelectFirst(
        pCombo, [nData](uintptr_t nEntry) { return nEntry == nData; }, bSelectLast);
}

void ComboSelectByData(QComboBox* pCombo, const void* pData, bool bSelectLast)
{
    ComboSelectByData(pCombo, reinterpret_cast<uintptr_t>(pData), bSelectLast);
}

void ComboSelectByText(QComboBox* pCombo, const char* pText, bool bSelectLast)
{
    ComboSelectFirst(
        pCombo, [pText](uintptr_t nEntry) { return StrCmp(AsText(nEntry), pText) == 0; }, bSelectLast);
}

uintptr_t ComboGetSelData(const QComboBox* pCombo)
{
    const int nIndex = pCombo->currentIndex();
    return nIndex < 0 ? 0 : EntryData(pCombo, nIndex);
}

uintptr_t ComboGetSelDataSafe(const QComboBox* pCombo)
{
    return pCombo ? ComboGetSelData(pCombo) : 0;
}

bool RecreateComboBox(CAutoWidthComboBox*& pCombo, bool bSorted)
{
    QWidget* pParent = pCombo ? pCombo->parentWidget() : nullptr;
    if (!pParent)
        return false;
    CAutoWidthComboBox* pNew = new CAutoWidthComboBox(bSorted, pParent);
    pNew->setObjectName(pCombo->objectName());
    pNew->setFont(pCombo->font());
    pNew->setEnabled(pCombo->isEnabled());
    for (int i = 0; i < pCombo->count(); ++i)
        pNew->addItem(pCombo->itemText(i), pCombo->itemData(i));
    if (pCombo->currentIndex() >= 0)
        pNew->setCurrentIndex(
            pNew->findText(pCombo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (pParent->layout())
        delete pParent->layout()->replaceWidget(pCombo, pNew, Qt::FindChildrenRecursively);
    else
        pNew->setGeometry(pCombo->geometry());
    QWidget::setTabOrder(pCombo, pNew);
    pNew->setVisible(pCombo->isVisibleTo(pParent));
    delete pCombo;
    pCombo = pNew;
    return true;
}

void ButtonSetBitmap(QPushButton* pButton, const QPixmap& bitmap)
{
    pButton->setText(QString());
    pButton->setIcon(QIcon(bitmap));
    pButton->setIconSize(bitmap.size());
}

void SortStrings(QStringList& strings)
{
    std::sort(strings.begin(), strings.end(),
              [](const QString& a, const QString& b)
              { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
}
