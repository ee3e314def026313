#pragma once
#include "editor/dialogs/common/PalettePanel.h"
#include "editor/dialogs/common/RecordEditDlg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CKeptPictures;
class CMapObjectType;
class CMapObjectTypes;
class CPictureCtrl;
class CStrArray;
class CXListCtrl;
class QBoxLayout;
class QComboBox;
class QLayout;
class QPushButton;

// Control ids.
namespace map_object_type_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kNameEdit = 1009;
constexpr int kDescription = 1314;
constexpr int kFrameList = 1022;
constexpr int kPaletteList = 1011;
constexpr int kSetButton = 1071;
constexpr int kRemoveButton = 1073;
constexpr int kFinalizeButton = 1074;
constexpr int kAddPalette = 1001;
constexpr int kEditPalette = 1002;
constexpr int kDeletePalette = 1003;
constexpr int kClonePalette = 1004;
constexpr int kPreview = 1014;
constexpr int kCancelButton = 2;
// Kind fields.
constexpr int kAnimCombo = 1221;
constexpr int kAnimX = 1007;
constexpr int kAnimY = 1008;
constexpr int kSideAnimX = 1010;
constexpr int kSideAnimY = 1012;
constexpr int kKeyholeX = 1013;
constexpr int kKeyholeY = 1015;
constexpr int kInnerDoorCombo = 1233;
constexpr int kTeleportAnimCombo = 1225;
constexpr int kIngredientCombo = 1454;
constexpr int kSoundCombo1 = 1366;
constexpr int kSoundCombo2 = 1369;
constexpr int kSoundCombo3 = 1370;
constexpr int kTestSound1 = 1368;
constexpr int kTestSound2 = 1371;
constexpr int kTestSound3 = 1372;
constexpr int kCorrectionEdit = 1461;
constexpr int kCorrectionText = 1481;
constexpr int kTeleportBottomEdit = 1462;
constexpr int kWallXCombo = 1463;
constexpr int kWallZCombo = 1464;
constexpr int kSideYCombo = 1465;
constexpr int kPosCombo = 1226;
constexpr int kMoveAnimCombo = 1518;
constexpr int kBlocksCheck = 1401;
constexpr int kLightCheck = 1402;
constexpr int kGroupedCheck = 1403;
constexpr int kMovesPlayerCheck = 1404;
constexpr int kZoomCheck = 1405;
constexpr int kSideViewCheck = 1511;
constexpr int kWaterCheck = 1583;
constexpr int kDaySoundCheck = 1594;
constexpr int kNightSoundCheck = 1595;
} // namespace map_object_type_dlg

// One map object type of any kind, edited in place: pictures, palettes, the linked types, the correction
// and dropped sound ids change at once; the other fields wait for OK. The kind chooses the layout, the
// frame slots and the kind's own fields. Cancel gives the type back as it was when the dialog opened (the
// dropped sound ids apart), and the catalogue its pictures and palettes (those made since leave it); a type
// of another world is shown read-only.
class CMapObjectTypeDlg : public CRecordEditDlg, public CPalettePanel
{
    Q_OBJECT

public:
    static constexpr int kMaskSlots = 47;
    static constexpr int kMaxSounds = 3;

    CMapObjectTypeDlg(QWidget* pParent, CMapObjectType* pType, bool bNew);
    ~CMapObjectTypeDlg() override;

    using CEditorDlg::m_pGame;

    // The layout number of a kind.
    static int GetTemplateId(uint8_t nKind);

    bool OnInitDialog() override;
    void accept() override;
    void reject() override;

    // Frames, pictures and palettes.
    void FillFrameList();
    void OnFrameChanged();
    void OnSetFrame();
    void OnRemoveFrame();
    void OnFinalize();
    void UpdateFrameButtons();
    void UpdatePreview();
    void CollectPictureNames(CStrArray& names) const;
    void OnPaletteChanged();
    void OnAddPalette();
    void OnEditPalette();
    void OnDeletePalette();
    void OnClonePalette();
    void FillPalettes();

    // Kind fields.
    void FillAnimationCombo();
    void FillInnerDoorCombo();
    void FillTeleportAnimCombo();
    void FillIngredientCombo();
    void FillSoundCombo(int nSound);
    void FillSoundCombos();
    void FillPositionCombo();
    void FillWallPositionCombos();
    void FillSidePositionCombos();
    void ShowCorrection();
    void ShowTeleportBottom();
    void OnAnimationChanged();
    void OnInnerDoorChanged();
    void OnIngredientChanged();
    void OnPositionChanged();
    void OnCorrectionChanged();
    void OnTeleportBottomChanged();
    void OnOverlayPositionChanged();
    void OnTestSound(int nSound);

    CMapObjectType* m_pType;   // not owned
    CMapObjectTypes* m_pTypes; // the game's collection
    uint32_t m_nCatalogueFlags;
    bool m_bFinalized = true;
    bool m_bTransposed = false;
    bool m_bSinglePicture = false;
    bool m_bDoorLike = false;
    bool m_bStair = false;
    int m_nSoundCount = 0;
    int m_nTemplate;

protected:
    CNamedRef& GetWorkId() override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CMapObjectType>; }
    bool IsIdTaken(const char* pId) const override;
    bool CheckFields() override;
    bool FitsWorld() override;
    void KeepRecord(CKeptRecord& kept) override;
    void GiveBackRecord(const CKeptRecord& kept) override;

private:
    // The picture ids of the slots, "" for an empty slot.
    std::vector<std::string> SlotIds() const;

    // What Cancel gives back: the type and its pictures as the dialog opened them.
    CKeptRecord m_opened;
    std::unique_ptr<CKeptPictures> m_pKept;

    bool IsMaskKind() const;
    bool HasPictures() const;
    bool IsAnimationKind() const;
    // The slot of the selected frame row, -1 without one.
    int SelectedSlot() const;
    void SetReadOnly();
    // Layout.
    QLayout* BuildIdRows();
    QWidget* BuildFrameGroup();
    QWidget* BuildPaletteGroup();
    QWidget* BuildPreviewGroup();
    void BuildKindControls(QBoxLayout* pLayout);
    QWidget* BuildAnimationGroup();
    QWidget* BuildSoundGroup();
    QWidget* BuildCorrectionGroup();
    void ConnectKindControls();
    // Kind fields.
    bool Uses(uint32_t nField) const { return (m_nUsedFields & nField) != 0; }
    bool CeilingGuide() const;
    void StoreSound(int nSound);
    void StoreKindFields();
    // The linked id takes a copy of the combo's selection (null for none).
    void SetLinkedId(QComboBox* pCombo);
    bool CheckFrames();
    void RunPalettePanel(bool bNew);

    uint32_t m_nFields = 0;     // the kind fields the layout holds
    uint32_t m_nUsedFields = 0; // the ones the kind shows and stores
    bool m_bFilling = false;    // frame list notifications are ignored while set
    CXListCtrl* m_pFrameList;
    CXListCtrl* m_pPaletteList = nullptr;
    QPushButton* m_pSet = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pFinalize = nullptr;
    QPushButton* m_pPaletteButtons[4] = {};
    CPictureCtrl* m_pPreview;
    CAutoWidthComboBox* m_cbSounds[kMaxSounds] = {};
};
