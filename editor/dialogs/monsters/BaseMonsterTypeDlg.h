#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CBaseMonsterType;
class CKeptPictures;
class CPictureCtrl;
class CStrArray;
class CXListCtrl;
class QCheckBox;
class QPushButton;

// Control ids.
namespace base_monster_type_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kNameEdit = 1007;
constexpr int kPluralEdit = 1008;
constexpr int kKindCombo = 1052;
constexpr int kFrameList = 1022;
constexpr int kSetButton = 1071;
constexpr int kRemoveButton = 1073;
constexpr int kFinalizeButton = 1074;
constexpr int kPreview = 1014;
constexpr int kParalyzedCombo = 1418;
constexpr int kBottomEdit = 1461;
constexpr int kAltitudeCombo = 1466;
constexpr int kAttackModeCombo = 1467;
constexpr int kThrowFpsCombo = 1468;
constexpr int kWideCheck = 1589;
constexpr int kTallCheck = 1590;
constexpr int kCancelButton = 2;
constexpr int kMaxFrameSize = 1024;
constexpr int kMaxAltitude = 31;
} // namespace base_monster_type_dlg

// A base monster type, edited in place: frame pictures are uploaded, removed, finalized and unfinalized
// on the record and in the picture catalogue at once, the bottom correction and dropped sound ids too;
// texts, numbers and choices wait for OK. A city NPC's base type (kind 4) has ten frames and no stats,
// combat hints or paralysed palette. Cancel gives the record back as it was when the dialog opened (the
// dropped sound ids apart), and the catalogue its pictures and palettes (those made since leave it).
class CBaseMonsterTypeDlg : public CRecordEditDlg
{
    Q_OBJECT

public:
    static constexpr int kSoundCount = 4;

    CBaseMonsterTypeDlg(QWidget* pParent, CBaseMonsterType* pRecord, bool bNew);
    ~CBaseMonsterTypeDlg() override;

    bool OnInitDialog() override;
    void accept() override;
    void reject() override;

    void FillFrameList();
    void OnFrameChanged();
    void UpdateFrameButtons();
    void OnSetFrame();
    void OnRemoveFrame();
    void OnFinalize();
    void OnBottomChanged();
    void FillParalyzedPaletteCombo();
    void FillThrowFpsCombo();
    void FillSoundCombo(int nSound);
    void OnTestSound(int nSound);

    CBaseMonsterType* m_pBaseType; // not owned
    bool m_bFinalized;             // the frame pictures count as finalized

protected:
    CNamedRef& GetWorkId() override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CBaseMonsterType>; }
    bool IsIdTaken(const char* pId) const override;
    bool CheckFields() override;
    bool FitsWorld() override;
    void KeepRecord(CKeptRecord& kept) override;
    void GiveBackRecord(const CKeptRecord& kept) override;

private:
    bool IsCityNpc() const;
    // All ten frames of a city NPC; a creature's "*step 1", "*stand" and "*attack".
    bool HasNeededFrames() const;
    void BuildCreatureControls();
    void BuildFrameControls();
    void BuildSoundControls();
    void BindCreatureFields();
    // The picture ids of the slots that hold one, in slot order.
    void GetFrameIds(CStrArray& ids) const;
    void EnsureBasePalette();
    // The sound field takes a copy of the combo's selection (null for "(none)").
    void StoreSound(int nSound);
    // Each monster type of this base takes its attack mode.
    void PassAttackModeOn();

    // The slots' picture ids, "" for an empty slot.
    std::vector<std::string> SlotIds() const;

    // What Cancel gives back: the record and its pictures as the dialog opened them.
    CKeptRecord m_opened;
    std::unique_ptr<CKeptPictures> m_pKept;
    bool m_bFilling = false; // frame list notifications are ignored while set
    CXListCtrl* m_pFrameList;
    QPushButton* m_pSet;
    QPushButton* m_pRemove;
    QPushButton* m_pFinalize;
    CPictureCtrl* m_pPreview;
    CEditBox* m_edBottom = nullptr;
    CAutoWidthComboBox* m_cbParalyzed = nullptr;
    CAutoWidthComboBox* m_cbAttackMode = nullptr;
    CAutoWidthComboBox* m_cbThrowFps = nullptr;
    CAutoWidthComboBox* m_cbSounds[kSoundCount] = {};
};
