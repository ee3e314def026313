#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"

#include <string>

class CAutoWidthComboBox;
class CMapObjectType;
class CMapObjectTypes;
class CPictureCtrl;

// Control ids.
namespace manage_map_object_types_dlg
{
constexpr int kFamilyCombo = 1217;
constexpr int kList = 1218;
constexpr int kAddButton = 1204;
constexpr int kEditButton = 1219;
constexpr int kDeleteButton = 1199;
constexpr int kPreview = 1059;
} // namespace manage_map_object_types_dlg

// The map object types of the loaded worlds, one family (kind) and one world at a time, with a preview of
// the selected type: Add makes a type of the family, Edit opens it in place, Delete removes it with its
// pictures and palettes unless the design still holds it (a map, the world's water or another type).
class CManageMapObjectTypesDlg : public CRecordManagerDlg
{
    Q_OBJECT

public:
    explicit CManageMapObjectTypesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    // Rebuilds the rows of the family; keeps the current row index or makes row 0 current.
    void FillList(bool bKeepPosition);
    void OnListItemChanged() override;
    void OnFamilyChanged();
    void OnAdd() override;
    void OnEdit() override;
    void OnDelete() override;
    void OnClone() override {}

    int m_nFamily = 0; // the selected family kind

protected:
    int GetRecordCount() const override;
    // Types of other families are left out of the list.
    void* GetRecordAt(int nIndex) const override;
    const CNamedRef& GetRecordId(const void* pRecord) const override;
    void RemoveRecord(void* pRecord) override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CMapObjectType>; }
    bool GetHeldThing(const void* pRecord, HeldThing& thing) const override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    CMapObjectTypes& Types() const;
    void UpdatePreview(const CMapObjectType* pType);

    CAutoWidthComboBox* m_pFamily;
    CPictureCtrl* m_pPreview;
};
