#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"

class CAutoWidthComboBox;
class CBaseItemPicture;
class CItemTypeTable;
class CPictureCtrl;
class CPictureUploader;

// Size rules of base item pictures: inventory pictures are exactly 50 x 50 and stay palettized; dropped
// pictures are VQ sprites (pure white transparent) of at least 10 x 10 and at most the given size.
constexpr int kInventoryPictureSize = 50;
constexpr int kMinDropPictureSize = 10;

// Uploads a base item picture of the kind; *ppName as CPictureUploader::Upload takes and gives it.
bool UploadBaseItemPicture(CPictureUploader& uploader, bool bInventory, int nMaxDropWidth, int nMaxDropHeight,
                           char** ppName, bool bForceFileDialog);
// The picture set with the id, created with the kind when there is none; a set without palettes gets the
// base palette's empty entry.
CBaseItemPicture* FindOrAddBaseItemPicture(CItemTypeTable& items, const char* pId, bool bInventory);
// The base item types whose inventory picture plus those whose dropped picture is the id.
int CountPictureUsers(const CItemTypeTable& items, const char* pId);

// The base item picture sets of one kind and of the filtered world: adds pictures, replaces the picture of
// a set and deletes sets that no base item type uses. Sets of other worlds are not touched.
class CManageBaseItemPicturesDlg : public CRecordManagerDlg
{
    Q_OBJECT

public:
    explicit CManageBaseItemPicturesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void OnListItemChanged() override;
    void OnKindChanged();
    void OnAdd() override;
    // Refuses sets of other worlds and sets in use; asks nothing.
    void OnDelete() override;
    // Loads the new picture first; the set's picture changes only when it was read and stored.
    void OnReplace();
    bool IsInventoryShown() const;

protected:
    int GetRecordCount() const override;
    void* GetRecordAt(int nIndex) const override;
    const CNamedRef& GetRecordId(const void* pRecord) const override;
    void RemoveRecord(void* pRecord) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
    void OnEdit() override {}
    void OnClone() override {}

private:
    CItemTypeTable& Items() const;
    // The selected set's id when it belongs to the current world; else the message and null.
    const char* OwnSelectedId(const char* pRefusal) const;

    CAutoWidthComboBox* m_pKind;
    QPushButton* m_pReplace;
    CPictureCtrl* m_pPreview;
};
