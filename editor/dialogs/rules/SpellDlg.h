#pragma once
#include "editor/dialogs/common/PalettePanel.h"
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "engine/world/EffectList.h"
#include "engine/world/SpellTable.h"

class CAutoWidthComboBox;
class CEffectEntryList;
class CPictureCtrl;
class CSpellAnim;
class CXListCtrl;
class QPushButton;

// Control ids.
namespace spell_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kNameEdit = 1007;
constexpr int kDescriptionEdit = 1008;
constexpr int kPriceEdit = 1009;
constexpr int kManaBaseEdit = 1010;
constexpr int kManaPerLevelEdit = 1011;
constexpr int kCategoryCombo = 1254;
constexpr int kTargetCombo = 1255;
constexpr int kEffectList = 1279;
constexpr int kAddEffect = 1280;
constexpr int kEditEffect = 1281;
constexpr int kDeleteEffect = 1282;
constexpr int kCloneEffect = 1283;
constexpr uint8_t kSpellScriptType = 6;
} // namespace spell_dlg

// The school word of a spell category 1..6 ("heal" ... "environment"); "" for any other value.
const char* SpellSchoolWord(int nSchool);
// The word of a target kind 1..4 ("self", "touch", "target", "line"); "" for any other value.
const char* SpellTargetWord(int nTarget);

// A spell type on a working copy: texts, school, target, costs, effect entries, the animations and sounds
// while it moves and at its target, and its script. Palettes of the chosen animations and new scripts go
// into the world at once; everything else reaches the spell when the opener copies the working copy
// after OK.
class CSpellDlg : public CRecordEditDlgOf<CSpellTable, CSpell>, public CScriptSelector
{
    Q_OBJECT

public:
    // The movement side and the target side of the animation, palette and sound controls.
    enum ESide
    {
        kMoveSide = 0,
        kTargetSide = 1,
    };

    CSpellDlg(QWidget* pParent, const CSpell* pSpell /* null: new */);

    bool OnInitDialog() override;
    void accept() override;

    void OnMoveAnimChanged() { OnAnimChanged(kMoveSide); }
    void OnTargetAnimChanged() { OnAnimChanged(kTargetSide); }
    void OnMovePaletteSelChanged() { OnPaletteSelChanged(kMoveSide); }
    void OnTargetPaletteSelChanged() { OnPaletteSelChanged(kTargetSide); }
    void OnNewMovePalette() { OnPaletteButton(kMoveSide, kNewPalette); }
    void OnEditMovePalette() { OnPaletteButton(kMoveSide, kEditPalette); }
    void OnDeleteMovePalette() { OnPaletteButton(kMoveSide, kDeletePalette); }
    void OnCloneMovePalette() { OnPaletteButton(kMoveSide, kClonePalette); }
    void OnNewTargetPalette() { OnPaletteButton(kTargetSide, kNewPalette); }
    void OnEditTargetPalette() { OnPaletteButton(kTargetSide, kEditPalette); }
    void OnDeleteTargetPalette() { OnPaletteButton(kTargetSide, kDeletePalette); }
    void OnCloneTargetPalette() { OnPaletteButton(kTargetSide, kClonePalette); }
    void OnTestMoveSound() { OnTestSound(kMoveSide); }
    void OnTestTargetSound() { OnTestSound(kTargetSide); }

    // The effect entries: a new one starts as an "effect" (usage mode 4) of kind 3, restore hp.
    void OnAddEntry();

    // The current animation of a side; null for "none".
    CSpellAnim* GetSideAnim(int nSide) const { return m_sides[nSide].pAnim; }

protected:
    bool CheckFields() override;

private:
    enum EPaletteButton
    {
        kNewPalette,
        kEditPalette,
        kDeletePalette,
        kClonePalette,
    };

    struct Side
    {
        CAutoWidthComboBox* pAnimCombo = nullptr;
        CAutoWidthComboBox* pSoundCombo = nullptr;
        CPictureCtrl* pPreview = nullptr;
        CXListCtrl* pPaletteList = nullptr;
        QPushButton* pButtons[4] = {};
        CPalettePanel panel;
        CSpellAnim* pAnim = nullptr; // not owned
    };

    void BuildLayout();
    QWidget* BuildSide(int nSide);
    void BindFields();
    void OnAnimChanged(int nSide);
    void OnPaletteSelChanged(int nSide);
    void OnPaletteButton(int nSide, EPaletteButton button);
    void OnTestSound(int nSide);
    // "none" and the animations of the table that the side can show.
    void FillAnimCombo(int nSide);
    // "(none)" and every wav sound; an id that names no sound is dropped from the working copy.
    void FillSoundCombo(int nSide);
    void ShowPreviews();
    // The working copy takes the entries of the list, in order.
    void StoreEffects();

    Side m_sides[2];
    CEffectEntryList* m_pEntries = nullptr;
    CEffectList m_effects; // the working copy's effect entries as the list shows them
};

// "Manage spell types": the spells ordered by school and name, with Add, Edit, Delete and Clone.
class CManageSpellsDlg : public CRecordManagerOf<CSpellTable, CSpell>
{
    Q_OBJECT

public:
    explicit CManageSpellsDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void OnListItemChanged() override;
    void OnAdd() override;
    void OnEdit() override;
    void OnClone() override;

protected:
    std::unique_ptr<CSpell> RunEditDlg(CSpell* pRecord) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    // What a rebuild of the list selects besides the row index rule.
    enum ESelect
    {
        kSelectByIndex,
        kSelectLastRecord, // the record just appended
        kSelectEdited,
    };

    // Orders the rows the base put in id order by school and name and shows the school word first.
    void ArrangeRows();

    ESelect m_select = kSelectByIndex;
    const void* m_pEdited = nullptr;
    int m_nShownRow = -1; // the current row as the list last showed it
};
