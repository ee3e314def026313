#pragma once
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/SkyTypeTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CEditBox;
class CKeptPictures;
class CPictureCtrl;
class QCheckBox;
class QLabel;
class QPushButton;

// Control ids.
namespace sky_type_dlg
{
constexpr int kKindCombo = 1308;
constexpr int kCloudCombo = 1309;
constexpr int kFogSwatch = 1439;
constexpr int kFogText = 1437;
constexpr int kFogSelectButton = 3;
constexpr int kViewDistanceCombo = 1438;
constexpr int kScrollCheck = 1585;
constexpr int kPreview = 1059;
constexpr int kPictureIdEdit = 1303;
constexpr int kInfoEdit = 1304;
constexpr int kSetButton = 1305;
constexpr int kDeleteButton = 1306;
constexpr int kFinalizeButton = 1307;
constexpr int kList = 1310;
constexpr int kAddButton = 1311;
constexpr int kEditButton = 1312;
constexpr int kRemoveButton = 1313;
constexpr int kPictureWidth = 760;
constexpr int kPictureHeight = 110;
} // namespace sky_type_dlg

// One sky type, edited in place: every setting and the picture are written into the sky type as they
// change. OK needs a finalized picture; Cancel gives the sky type and its picture back as they were when
// the dialog opened (a picture uploaded since leaves the catalogue) and closes.
class CSkyTypeDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CSkyTypeDlg(QWidget* pParent, CSkyType* pSkyType, bool bNew);
    ~CSkyTypeDlg() override;

    bool OnInitDialog() override;
    void accept() override;
    void reject() override;

    void FillKinds();
    void FillClouds();
    void FillViewDistances();
    void ShowFogColour();
    void ShowPicture();
    void UpdatePictureButtons();

    void OnKindChanged();
    void OnCloudChanged();
    void OnViewDistanceChanged();
    void OnScrollClicked();
    void OnSelectFogColour();
    void OnSetPicture();
    void OnDeletePicture();
    void OnFinalize();

    CSkyType* m_pSkyType; // edited in place; not owned
    bool m_bNew;
    bool m_bReadOnly = false;
    bool m_bFinalized = false; // the picture counts as finalized

private:
    // The id of its picture, when it has one.
    std::vector<std::string> PictureIds() const;

    std::unique_ptr<CSkyType> m_pOpened;    // the sky type when the dialog opened
    std::unique_ptr<CKeptPictures> m_pKept; // and its picture
    bool m_bFilling = false; // combo notifications are ignored while set
    CAutoWidthComboBox* m_cbKind;
    CAutoWidthComboBox* m_cbCloud;
    CColorSwatch* m_pFogSwatch;
    QLabel* m_pFogText;
    QPushButton* m_pFogSelect;
    CAutoWidthComboBox* m_cbViewDistance;
    QCheckBox* m_chkScroll;
    CPictureCtrl* m_pPreview;
    CEditBox* m_edPictureId;
    CEditBox* m_edInfo;
    QPushButton* m_pSet;
    QPushButton* m_pDelete;
    QPushButton* m_pFinalize;
};

// The sky types of the loaded worlds ("bres" among them): Add and Edit run the sky type dialog, Delete
// removes a sky type of the current world (its picture stays in the catalogue). No Clone.
class CManageSkyTypesDlg : public CRecordManagerOf<CSkyTypeTable, CSkyType>
{
    Q_OBJECT

public:
    explicit CManageSkyTypesDlg(QWidget* pParent);

    void OnAdd() override;
    void OnEdit() override;
    void OnClone() override {}

protected:
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
