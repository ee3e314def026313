#pragma once
#include "editor/ColorEdit/ScriptColorizer.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CEditorDlg;
class CScript;
class ColorEditWnd;
class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Ids of the script pane's controls in an owner dialog.
constexpr int kScriptFrameId = 1389; // the edit window is created inside it
constexpr int kScriptEditId = 1203;
constexpr int kScriptCompileId = 1176;
constexpr int kScriptRevertId = 1502;
constexpr int kScriptStateLabelId = 1394;
constexpr int kScriptStateTextId = 1261;
constexpr int kScriptSizeLabelId = 1395;
constexpr int kScriptSizeTextId = 1263;
constexpr int kScriptLabelId = 1392;
constexpr int kScriptPaneNewId = 1365;
constexpr int kScriptPaneCloneId = 1039;

// The pane's controls for an owner's template: the frame that takes the edit window, then a row with
// "Compile", "State:" and the state text, the size label and the size text, and "Revert".
void AddScriptPaneControls(QWidget* pOwner, QBoxLayout* pLayout, const char* pSizeLabel);
// The shared-script row of a CScriptPaneEx: "Script:", the sorted script combo box, "New" and "Clone".
QBoxLayout* MakeScriptPaneExRow(QWidget* pOwner);

// Edits byte code in place: shows it as source text in a colouring edit window, compiles the text back on
// "Compile" and shows the held code again on "Revert". The owner stores the held code into its record when
// it accepts, and refuses to accept while the pane is not up to date.
class CScriptPane
{
public:
    CScriptPane() = default;
    virtual ~CScriptPane();
    CScriptPane(const CScriptPane&) = delete;
    CScriptPane& operator=(const CScriptPane&) = delete;

    // From the owner's OnInitDialog: attaches the owner's controls and creates the edit window.
    void Create(CEditorDlg* pOwner);
    // Another world's script shows read-only, and Compile refuses it.
    void SetScript(const CScript* pScript);
    void StoreScript(CScript* pScript) const;
    // Holds a copy of the code (none for size 0) and shows it.
    void SetCode(const uint8_t* pCode, uint16_t nSize);
    // Frees the malloc block at *ppCode and puts a malloc copy of the held code there (null and 0 for none).
    void StoreCode(uint8_t** ppCode, uint16_t* pSize) const;
    virtual void ShowCode();
    void OnCompile();
    void OnRevert();
    void OnModified();
    // Disables editing; nothing is pending.
    void Disable();
    // For the owner's OK: false, after saying so, while the text is neither compiled nor reverted.
    bool CheckUpToDate();
    bool IsUpToDate() const { return m_bUpToDate; }

protected:
    virtual void Compile();
    // Compiles the text (ending with a line feed) and holds its code; false after a refusal was shown. The
    // text starts on the edit window's line nFirstLine (0-based), where an error's line is counted from.
    bool CompileText(const std::string& text, int nFirstLine = 0);
    // The text was not compiled: state "invalid" and the held code still there to revert to.
    void Refuse(const std::string& message);
    // The state text, drawn red-brown while something is pending, else green.
    void SetState(const char* pState);
    void SetSizeText(const char* pText);
    void ShowHeldSize();
    void DisableEditing();
    // The state and size labels and texts.
    void EnableStatus(bool bEnable);

    CEditorDlg* m_pOwner = nullptr;
    QPushButton* m_btnCompile = nullptr;
    QPushButton* m_btnRevert = nullptr;
    QLabel* m_stateLabel = nullptr;
    QLabel* m_stateText = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_sizeText = nullptr;
    QPointer<ColorEditWnd> m_pEdit;
    CScriptColorizer m_colorizer;
    bool m_bUpToDate = false;    // the held code matches the text
    bool m_bOtherWorld = false;  // the shown script is another world's: its text is read-only
    std::vector<uint8_t> m_code; // the held byte code; empty when none
};

// A script pane over a shared script picked in a combo box: a successful compile writes the code into the
// selected script at once. New and Clone return the new script; the owner refills the combo box with it.
class CScriptPaneEx : public CScriptPane
{
public:
    void Create(CEditorDlg* pOwner, uint8_t nScriptType);
    void ShowCode() override;
    // Lists " none" and the scripts of the pane's type, selects as CScriptSelector::Fill does, shows the
    // selected script.
    void Fill(const char* pSelectId);
    void OnSelChange();
    // Empties the edit window and disables editing.
    void Clear();
    // For owners without a script: also disables the script row and the status texts.
    void DisableAll();
    CScript* OnNew();
    CScript* OnClone();

protected:
    void Compile() override;

private:
    CScript* GetSelectedScript() const;
    void EnableScriptRow(bool bEnable);

    QLabel* m_scriptLabel = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnClone = nullptr;
    CAutoWidthComboBox* m_scriptCombo = nullptr;
    uint8_t m_scriptType = 0;
};
