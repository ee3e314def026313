#pragma once
#include "editor/dialogs/common/EditorDlg.h"

#include <QString>

#include <array>
#include <memory>

class CAutoWidthComboBox;
class CEditBox;
class CItem;
class CItemEntry;
class CItemType;
class CItemTypeTable;
class CPictureCtrl;
class CXListCtrl;
class QLabel;

// Control ids.
namespace select_item_type_dlg
{
constexpr int kClassId = 1217;
constexpr int kSubclassId = 1052;
constexpr int kListId = 1083;
constexpr int kChanceId = 1280;
constexpr int kConditionId = 1281;
constexpr int kCountId = 1006;
constexpr int kPictureId = 1059;
constexpr int kDescriptionId = 1008;
constexpr int kChanceLabelId = 1574;
constexpr int kConditionLabelId = 1575;
constexpr int kCountLabelId = 1576;
constexpr int kPotionClass = 8;
constexpr int kWandCondition = 65535;
} // namespace select_item_type_dlg

// The five column texts of an entry in an item list: id, name, chance, condition word and count. A random
// entry shows "(random)" and its grade; an entry whose item type is missing shows that id, never as random.
std::array<QString, 5> ItemEntryTexts(const CItemEntry& entry, const CItemTypeTable& types);

// Picks an item type by class and type within the class. Entry mode edits a random-fill entry (the type,
// or a grade of random item, with chance, condition and count); item mode picks the type of one item.
// The dialog works on its own copy; the opener copies it back after Accepted.
class CSelectItemTypeDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CSelectItemTypeDlg(QWidget* pParent, const CItemEntry* pEntry);
    CSelectItemTypeDlg(QWidget* pParent, const CItem* pItem);
    ~CSelectItemTypeDlg() override;

    bool OnInitDialog() override;
    // Ok: stores chance, condition and count into the entry (entry mode) and closes.
    void accept() override;
    void reject() override;
    void OnClassChange();
    void OnSubclassChange();
    void OnListItemChanged();

    std::unique_ptr<CItemEntry> m_pEntry; // entry mode; null in item mode
    std::unique_ptr<CItem> m_pItem;       // item mode; null in entry mode

private:
    void BuildControls();
    void FillClasses();
    void FillSubclasses();
    void FillList();
    void AddListRow(const CItemType* pType);
    void FillChance();
    void FillCondition();
    void UpdatePreview();
    void ClearPreview();
    bool IsRandomClass() const;

    bool m_bEntryMode;
    // Item mode for an item yet to be made: it gets its type's full condition, which the preview shows.
    bool m_bNewItem = false;
    const CItemType* m_pSelected = nullptr; // null when none or with the class "(random)"
    bool m_bClosing = false;                // the change handlers do nothing while the dialog closes

    CAutoWidthComboBox* m_pClass;
    CAutoWidthComboBox* m_pSubclass;
    CXListCtrl* m_pList;
    CAutoWidthComboBox* m_pChance;
    CAutoWidthComboBox* m_pCondition;
    CEditBox* m_pCount;
    CPictureCtrl* m_pPicture;
    QLabel* m_pDescription;
};
