#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CFpsItem;
class CKeptPictures;
class CItemTypeTable;
class CPictureCtrl;
class CStrArray;
class CXListCtrl;
class QCheckBox;
class QPushButton;

// Control ids.
namespace fps_item_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kBaseXEdit = 1061;
constexpr int kBaseYEdit = 1062;
constexpr int kSlideXEdit = 1063;
constexpr int kSlideYEdit = 1064;
constexpr int kTypeCombo = 1295;
constexpr int kBaseAnimCombo = 1296;
constexpr int kDefaultFrameCombo = 1297;
constexpr int kPierceCombo = 1298;
constexpr int kParalyzedCombo = 1418;
constexpr int kSoundCombo = 1419;
constexpr int kSlashCheck = 1584;
constexpr int kTestButton = 1592;
constexpr int kAddButton = 1230;
constexpr int kDeleteButton = 1028;
constexpr int kFinalizeButton = 1029;
constexpr int kCancelButton = 2;
constexpr int kPreview = 1059;
constexpr int kFrameList = 1022;
constexpr int kMaxFrameSize = 1024;
} // namespace fps_item_dlg

// The base type over whose animation a set of the type is drawn (3 for 4, 5 for 6, 13 for 14); 0 for
// types drawn alone.
int GetFpsBaseKind(int nKind);

// One first-person animation set, edited in place: the type, frames, pictures and the action sound's
// clean-up change the set at once; the other fields wait for OK. Cancel gives the set back as it was when
// the dialog opened (the dropped sound id apart), and the catalogue its pictures and palettes (those made
// since leave it); a set of another world is shown read-only and never written.
class CFpsItemDlg : public CRecordEditDlg
{
    Q_OBJECT

public:
    CFpsItemDlg(QWidget* pParent, CFpsItem* pItem, bool bCancelAllowed);
    ~CFpsItemDlg() override;

    bool OnInitDialog() override;
    void accept() override;
    void reject() override;

    void OnTypeChanged();
    void FillBaseAnimations();
    // Rebuilds the rows; the frame id to select, else the row selected before.
    void FillFrameList(const char* pSelect);
    void UpdateFrameButtons();
    void UpdatePreview();
    void OnAddFrame();
    void OnDeleteFrame();
    void OnFinalize();
    void OnTest();

    CFpsItem* m_pItem; // not owned
    bool m_bFinalized = false;
    bool m_bCancelAllowed;
    bool m_bClosing = false;
    bool m_bUpdating = false;
    // These controls apply to the type the set had when the dialog opened.
    bool m_bDefaultFrameUsed = false;
    bool m_bPierceUsed = false;
    bool m_bSlashUsed = false;

protected:
    CNamedRef& GetWorkId() override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CFpsItem>; }
    bool IsIdTaken(const char* pId) const override;
    bool CheckFields() override;
    bool FitsWorld() override;
    void KeepRecord(CKeptRecord& kept) override;
    void GiveBackRecord(const CKeptRecord& kept) override;

private:
    CItemTypeTable& Items() const;
    int SelectedKind() const;
    void FillFrameCombos();
    void FillParalyzedPalettes();
    void FillActionSounds();
    void GetFrameIds(CStrArray& ids) const;
    void EnsureBasePalette();
    void BindFields();
    std::vector<std::string> FrameIds() const;

    // What Cancel gives back: the set and its pictures as the dialog opened them.
    CKeptRecord m_opened;
    std::unique_ptr<CKeptPictures> m_pKept;
    CXListCtrl* m_pFrameList;
    QPushButton* m_pAdd;
    QPushButton* m_pDelete;
    QPushButton* m_pFinalize;
    CPictureCtrl* m_pPreview;
    CEditBox* m_edBaseX;
    CEditBox* m_edBaseY;
    CAutoWidthComboBox* m_cbType;
    CAutoWidthComboBox* m_cbBaseAnim;
    CAutoWidthComboBox* m_cbDefaultFrame;
    CAutoWidthComboBox* m_cbPierce;
    CAutoWidthComboBox* m_cbParalyzed;
    CAutoWidthComboBox* m_cbSound;
    QCheckBox* m_chkSlash;
};

// The first-person animation sets of the loaded worlds, filtered by world: Add (the set is made before
// its dialog runs), Edit and Delete.
class CManageFpsItemsDlg : public CRecordManagerDlg
{
    Q_OBJECT

public:
    explicit CManageFpsItemsDlg(QWidget* pParent);

    void OnAdd() override;
    void OnEdit() override;
    void OnClone() override {}

protected:
    int GetRecordCount() const override;
    void* GetRecordAt(int nIndex) const override;
    const CNamedRef& GetRecordId(const void* pRecord) const override;
    void RemoveRecord(void* pRecord) override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CFpsItem>; }
    bool GetHeldThing(const void* pRecord, HeldThing& thing) const override
    {
        thing = static_cast<const CFpsItem*>(pRecord);
        return true;
    }
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    CItemTypeTable& Items() const;
};
