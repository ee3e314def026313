#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"

#include <cstdint>
#include <set>
#include <string>

class CAutoWidthComboBox;
class CBaseItemType;
class CEditBox;
class CItemTypeTable;
class CPictureCtrl;
class QLabel;

// Control ids.
namespace base_item_type_dlg
{
constexpr int kIdId = 1060;
constexpr int kClassId = 1089;
constexpr int kTypeId = 1052;
constexpr int kValueId = 1087;
constexpr int kWeightId = 1088;
constexpr int kEnchantId = 1090;
constexpr int kMinDamageId = 1046;
constexpr int kMaxDamageId = 1047;
constexpr int kAcId = 1048;
constexpr int kQualityId = 1049;
constexpr int kAnimationId = 1095;
constexpr int kMaxDropWidth = 336;
constexpr int kMaxDropHeight = 240;
constexpr int kDropPreviewSize = 130;
constexpr int kClassWeapon = 1;
constexpr int kShowOnlyId = 1094;
constexpr int kItemTypesId = 1083;
} // namespace base_item_type_dlg

// Edits a base item type in place: class, type, pictures and animation reach the record as soon as they
// are chosen (Cancel gives them back); id, value, weight, enchant, damage, ac and quality are stored by OK.
// A record of another world is shown read-only and never written to.
class CBaseItemTypeDlg : public CEditorDlg
{
    Q_OBJECT

public:
    // The record is not owned: in the table for Edit, not yet in it for Add.
    CBaseItemTypeDlg(QWidget* pParent, CBaseItemType* pRecord);

    bool OnInitDialog() override;
    // OnOK: the id checks, then the fields by class; a foreign record ends as Cancel.
    void accept() override;
    // Gives the record its class, type, pictures and animation back as they were when the dialog opened;
    // picture sets uploaded since leave the table.
    void reject() override;

    void OnClassChanged();
    void OnTypeChanged();
    void OnAnimationChanged();
    void OnUploadInventory();
    void OnSelectInventory();
    void OnUploadDrop();
    void OnSelectDrop();
    void FillAnimations();
    void FillQuality();
    void ShowPictures();

    CBaseItemType* m_pRecord;
    bool m_bForeign = false;
    bool m_bHasAnimation = false;

private:
    // The uploaded or chosen picture set of the kind becomes the record's picture.
    void Upload(bool bInventory);
    void Select(bool bInventory);
    void SetPicture(bool bInventory, const char* pId);
    // Enabled only when the record may be changed.
    void EnableField(QWidget* pControl, bool bEnabled);
    // The field shows the number, or "-" and is disabled when the class does not use it.
    void ShowStat(CEditBox* pEdit, bool bUsed, uint16_t nValue);
    CItemTypeTable& Items() const;
    // Whether the world still saves with the record under the id; says why not.
    bool RecordFitsWorld(const std::string& id);
    std::set<std::string> PictureSetIds() const;

    // What Cancel gives back.
    uint8_t m_nOpenedCategory = 0;
    uint8_t m_nOpenedSubtype = 0;
    std::string m_openedInventory;
    std::string m_openedDropped;
    std::string m_openedFpsItem;
    std::set<std::string> m_openedSets;
    CEditBox* m_pId;
    CAutoWidthComboBox* m_pClass;
    CAutoWidthComboBox* m_pType;
    CEditBox* m_pValue;
    CEditBox* m_pWeight;
    CEditBox* m_pEnchant;
    CEditBox* m_pMinDamage;
    CEditBox* m_pMaxDamage;
    CEditBox* m_pAc;
    CAutoWidthComboBox* m_pQuality;
    CPictureCtrl* m_pInventoryPreview;
    CPictureCtrl* m_pDropPreview;
    QLabel* m_pInventoryName;
    QLabel* m_pDropName;
    CAutoWidthComboBox* m_pAnimation;
};

// Lists the base item types of the filtered world, narrowed to one class; adds, edits and deletes them
// (no Clone), and opens the item type manager.
class CManageBaseItemTypesDlg : public CRecordManagerDlg
{
    Q_OBJECT

public:
    explicit CManageBaseItemTypesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void OnListItemChanged() override;
    void OnAdd() override;
    void OnEdit() override;
    // Refuses a base item type that an item type still names, then asks.
    void OnItemTypes();
    void OnShowOnlyChanged();

    int m_nShowOnlyClass = 0; // 0 all classes

protected:
    int GetRecordCount() const override;
    // Null for the base item types outside the shown class, which the list leaves out.
    void* GetRecordAt(int nIndex) const override;
    const CNamedRef& GetRecordId(const void* pRecord) const override;
    void RemoveRecord(void* pRecord) override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CBaseItemType>; }
    bool GetHeldThing(const void* pRecord, HeldThing& thing) const override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
    void OnClone() override {}

private:
    CItemTypeTable& Items() const;

    CAutoWidthComboBox* m_pShowOnly;
    QPushButton* m_pItemTypes;
};
