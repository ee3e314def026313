#pragma once
#include <cstdint>

class CAutoWidthComboBox;
class CEditorDlg;
class CGame;
class CScript;
class QBoxLayout;
class QComboBox;
class QPushButton;
class QWidget;

// Ids of the script controls in an owner dialog.
constexpr int kScriptComboId = 1056;
constexpr int kScriptEditButtonId = 1500;
constexpr int kScriptNewButtonId = 1501;
constexpr int kScriptCloneButtonId = 1502;

// Fills the script combo box: " none" (data word 0) and the ids of the game's scripts of the type (data
// word the id text). Selects the script with the id; otherwise the entry selected before, or " none" when
// nothing was selected.
void FillScriptCombo(QComboBox* pCombo, CGame* pGame, uint8_t nScriptType, const char* pSelectId);

// Asks for the id of a new script, again after an id that another script has, and appends the new script of
// the type to the game's script table: empty, or a copy of pSource. Null when the prompt was cancelled.
CScript* PromptNewScript(QWidget* pOwner, CGame* pGame, uint8_t nScriptType, const CScript* pSource);

// The sorted script combo box 1056 of an owner's template.
CAutoWidthComboBox* MakeScriptCombo(QWidget* pOwner);
// A sorted script combo box (1056) with "Edit", "New" and "Clone" after it, for an owner's template.
QBoxLayout* MakeScriptSelectorRow(QWidget* pOwner);

// Picks a shared script of one type for the owner's record and makes new ones. Works on the combo box and
// buttons of the owner's template; the owner reads the choice with ComboGetSelData on the combo box (the
// selected script's id text, 0 for " none").
class CScriptSelector
{
public:
    CScriptSelector() = default;
    virtual ~CScriptSelector() = default;
    CScriptSelector(const CScriptSelector&) = delete;
    CScriptSelector& operator=(const CScriptSelector&) = delete;

    void Init(CEditorDlg* pOwner, uint8_t nScriptType, const char* pSelectId);
    void Fill(const char* pSelectId);
    // Edit and Clone need a script, not " none".
    void UpdateButtons();
    // Opens the script dialog on the selected script; after OK the script takes its working copy and the
    // combo box is filled again with it selected. The edited script, null when nothing was kept.
    CScript* OnEdit();
    CScript* OnNew();
    CScript* OnClone();
    // Empties the combo box and disables or enables it with the buttons; the owner fills it after Enable.
    void Disable();
    void Enable();

private:
    void EnableAll(bool bEnable);

    CEditorDlg* m_pOwner = nullptr;
    uint8_t m_scriptType = 0;
    CAutoWidthComboBox* m_combo = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnClone = nullptr;
};
