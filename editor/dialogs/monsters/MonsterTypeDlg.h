#pragma once
#include "editor/dialogs/common/PalettePanel.h"
#include "editor/dialogs/common/RecordEditDlg.h"
#include "engine/world/EffectList.h"

#include <memory>

class CAutoWidthComboBox;
class CBaseMonsterType;
class CEffectEntryList;
class CItemEntry;
class CMonsterType;
class CPictureCtrl;
class CXListCtrl;
class QCheckBox;
class QFormLayout;
class QVBoxLayout;
class QLayout;
class QPushButton;

// "humanoid", "creature", "undead", "city npc" for the kinds 1..4; "" otherwise.
const char* GetMonsterKindName(int nKind);

// A monster type or city NPC type on a working copy that starts from its base type's defaults. Level,
// auto stats, palette, NPC type, items and effects change the working copy at once; the other fields are
// read at OK. Palettes (of the base type) and NPC types are changed in their tables at once.
class CMonsterTypeDlg : public CRecordEditDlg, public CPalettePanel
{
    Q_OBJECT

public:
    CMonsterTypeDlg(QWidget* pParent, const CBaseMonsterType* pBaseType, const CMonsterType* pMonsterType);
    ~CMonsterTypeDlg() override;

    bool OnInitDialog() override;
    void done(int nResult) override;

    void OnPaletteChanged();
    void OnNewPalette();
    void OnModifyPalette();
    void ApplyAutoStats();
    void OnLevelChanged();
    void FillNpcCombo();
    void OnNpcChanged();
    void OnEditNpc();
    void OnNewNpc();
    void FillItemList(const CItemEntry* pSelect);
    void UpdateItemButtons();
    void OnAddItem();
    void OnEditItem();
    void OnRemoveItem();
    void OnCloneItem();
    void ShowPicture();

    const CBaseMonsterType* m_pBaseType; // not owned
    std::unique_ptr<CMonsterType> m_pWork;
    const CMonsterType* m_pOriginal; // not owned; null for a new monster type
    bool m_bCityNpc;

protected:
    CNamedRef& GetWorkId() override;
    bool FitsWorld() override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CMonsterType>; }
    bool IsIdTaken(const char* pId) const override;

private:
    void AddIdentityRows(QFormLayout* pForm, const char* pIdLabel, const char* pIdNote,
                         const char* pNameLabel);
    // The two columns of the dialog: the form on the left, the lists and the picture on the right.
    void PlaceColumns(QVBoxLayout* pLeft, QVBoxLayout* pRight);
    void BuildCreatureControls();
    void BuildCityNpcControls();
    QLayout* BuildPictureAndPalettes();
    QWidget* BuildItems();
    QLayout* BuildNpcRow();
    void BindFields();
    // The palette panel's action on the base type's palettes, then the working copy follows the selection.
    void AfterPaletteAction();
    // The frames offered to the palette dialog and the proposed palette id.
    void CollectPaletteFrames(CStrArray& frames, std::string& proposedId) const;
    void LoadEffects();
    // The effect list changed: the rows are kept in type order and the working copy takes the entries.
    void OnEffectsChanged();
    CItemEntry* GetSelectedItem() const;
    QCheckBox* GetCheck(int nId) const;

    CXListCtrl* m_pPaletteList;
    CXListCtrl* m_pItemList;
    CPictureCtrl* m_pPreview;
    CAutoWidthComboBox* m_pNpcCombo;
    CEffectEntryList* m_pEffects = nullptr; // creatures only
    CEffectList m_effects;                  // the working copy's effect entries in the list's order
};
