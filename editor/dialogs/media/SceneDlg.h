#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "editor/dialogs/common/ScriptSelector.h"

#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CKeptPictures;
class CPictureCtrl;
class CScene;
class CSceneView;
class CXListCtrl;
class QPlainTextEdit;
class QPushButton;

// Control ids.
namespace scene_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kTitleEdit = 1007;
constexpr int kMusicCombo = 1596;
constexpr int kTestButton = 1030;
constexpr int kStopButton = 1031;
constexpr int kViewList = 1195;
constexpr int kNewViewButton = 1198;
constexpr int kDeleteViewButton = 1199;
constexpr int kMoveUpButton = 1196;
constexpr int kMoveDownButton = 1197;
constexpr int kPreview = 1202;
constexpr int kPictureIdEdit = 1203;
constexpr int kInfoEdit = 1304;
constexpr int kSetButton = 1201;
constexpr int kRemoveButton = 1208;
constexpr int kSelectButton = 1204;
constexpr int kFinalizeButton = 1205;
constexpr int kMessageEdit = 1200;
constexpr int kChooserCombo = 1590;
constexpr int kSceneList = 1191;
constexpr int kAddButton = 1192;
constexpr int kEditButton = 1193;
constexpr int kDeleteButton = 1194;
constexpr int kPictureList = 1591;
constexpr int kDeletePictureButton = 1197;
constexpr uint8_t kSceneScriptType = 7;
constexpr int kMinPictureSize = 10;
constexpr int kMaxPictureWidth = 640;
constexpr int kMaxPictureHeight = 480;
} // namespace scene_dlg

// One scene, edited in place: every change of a view (add, delete, move, picture, message, script) and
// the music normalisation take effect at once; the id, the title and the music wait for OK. Cancel gives
// the scene its views back as they were when the dialog opened, and the catalogue their pictures (those
// uploaded since leave it). A view whose picture was uploaded or unfinalized cannot be left until the
// picture is finalized or deleted.
class CSceneDlg : public CRecordEditDlg, public CScriptSelector
{
    Q_OBJECT

public:
    CSceneDlg(QWidget* pParent, CScene* pScene);
    ~CSceneDlg() override;

    bool OnInitDialog() override;
    void reject() override;

    void FillMusic();
    void FillViews();
    void OnViewChanged();
    void ShowView();
    void ShowPicture();
    void UpdatePictureButtons();
    void UpdateViewRow();

    void OnNewView();
    void OnDeleteView();
    void OnMoveViewUp();
    void OnMoveViewDown();
    void OnSetPicture();
    void OnRemovePicture();
    void OnSelectPicture();
    void OnFinalize();
    void OnMessageChanged();
    void OnScriptEdit();
    void OnScriptNew();
    void OnScriptClone();
    void OnScriptChanged();
    void OnTestMusic();
    void OnStopMusic();

    CScene* m_pScene;                   // edited in place; not owned
    CSceneView* m_pShownView = nullptr; // not owned
    bool m_bFinalized = false;          // the shown view's picture counts as finalized

protected:
    bool FitsWorld() override;
    void KeepRecord(CKeptRecord& kept) override;
    void GiveBackRecord(const CKeptRecord& kept) override;
    CNamedRef& GetWorkId() override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CScene>; }
    bool IsIdTaken(const char*) const override { return false; }

private:
    void BuildViewControls();
    void MoveShownView(int nStep);
    // The shown view has a picture that is neither finalized nor deleted.
    bool HasPendingPicture() const;
    // With a pending picture, says that it must be finalized first and gives true: the shown view stays.
    bool RefuseLeavingPendingPicture() const;
    // The shown view's script from the combo's selection, then the script buttons.
    void TakeScriptChoice();
    void UpdateScriptButtons();
    void SetRowTexts(int nRow, const CSceneView* pView);
    // The pictures of the views.
    std::vector<std::string> PictureIds() const;

    // What Cancel gives back: the scene and its pictures as the dialog opened them.
    CKeptRecord m_opened;
    std::unique_ptr<CKeptPictures> m_pKept;
    int m_nFilling = 0; // notifications of the lists and boxes are ignored while set
    CAutoWidthComboBox* m_cbMusic;
    CXListCtrl* m_pViewList;
    QPushButton* m_pNewView = nullptr;
    QPushButton* m_pDeleteView = nullptr;
    QPushButton* m_pMoveUp = nullptr;
    QPushButton* m_pMoveDown = nullptr;
    CPictureCtrl* m_pPreview;
    CEditBox* m_edPictureId;
    CEditBox* m_edInfo;
    QPushButton* m_pSet = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pSelect = nullptr;
    QPushButton* m_pFinalize = nullptr;
    QPlainTextEdit* m_edMessage;
};

// Picks one of the scene pictures of all worlds; "none" when there is none.
class CScenePictureDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CScenePictureDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void FillPictures();
    void OnPictureChanged();
    void ShowPreview();

    std::string m_strChosen; // the chosen picture id; empty for "none"

private:
    CPictureCtrl* m_pPreview;
    CAutoWidthComboBox* m_cbPictures;
};

// The scenes of the loaded worlds ("bres" and "base" among them) with Add, Edit and Delete, and the scene
// pictures with the number of views that show each; a picture no view shows can be deleted.
class CManageScenesDlg : public CRecordManagerDlg
{
    Q_OBJECT

public:
    explicit CManageScenesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void FillPictures();
    void UpdatePictureButtons();
    void OnAdd() override;
    void OnEdit() override;
    void OnDelete() override;
    void OnClone() override {}
    void OnDeletePicture();
    void OnFilterChanged();

protected:
    int GetRecordCount() const override;
    void* GetRecordAt(int nIndex) const override;
    const CNamedRef& GetRecordId(const void* pRecord) const override;
    void RemoveRecord(void* pRecord) override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CScene>; }
    bool GetHeldThing(const void* pRecord, HeldThing& thing) const override
    {
        thing = static_cast<const CScene*>(pRecord);
        return true;
    }
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    CXListCtrl* m_pPictureList;
    QPushButton* m_pDeletePicture;
};
