#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/ItemTypeTable.h"

class CAutoWidthComboBox;
class CPictureCtrl;

// The item types of the item type table as the manager flow reaches a record table.
class CItemTypeRecords
{
public:
    explicit CItemTypeRecords(CItemTypeTable& table) : m_table(table) {}

    int GetCount() const { return m_table.GetItemTypeCount(); }
    CItemType* GetAt(int nIndex) const { return m_table.GetItemTypeAt(nIndex); }
    CItemType* FindById(const char* pId) const { return m_table.FindItemType(pId); }
    void Add(CItemType* pType) { m_table.AddItemType(pType); }
    // Play's random choice of items follows at once: play runs on while the manager is up.
    void Remove(CItemType* pType)
    {
        m_table.RemoveItemType(pType);
        m_table.BuildCategoryIndex();
    }

private:
    CItemTypeTable& m_table;
};

// The item types of one item class and type at a time, narrowed by the world filter, with the pictures of
// the current one taken from its base item type. A new item type starts from a base item type that the
// user picks first.
class CManageItemTypesDlg : public CRecordManagerOf<CItemTypeRecords, CItemType>
{
    Q_OBJECT

public:
    explicit CManageItemTypesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void OnListItemChanged() override;
    void OnAdd() override;
    void OnEdit() override;
    void OnClassChanged();
    void OnTypeChanged();

    int m_nActiveClass = 1;
    int m_nActiveType = 1;
    const CBaseItemType* m_pBaseItemType = nullptr; // of the current Add or Edit; not owned

protected:
    // Null for the item types outside the active class and type, which the list leaves out.
    void* GetRecordAt(int nIndex) const override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    void FillTypes();
    void ShowPreview();

    // The base keeps a reference to it from its constructor on and first uses it in OnInitDialog.
    CItemTypeRecords m_records;
    CAutoWidthComboBox* m_pClass;
    CAutoWidthComboBox* m_pType;
    CPictureCtrl* m_pInventoryPreview;
    CPictureCtrl* m_pDroppedPreview;
};
