#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "editor/dialogs/common/ScriptPane.h"
#include "engine/world/ScriptTable.h"

#include <cstdint>
#include <memory>

class CAutoWidthComboBox;
class CMapArea;
class CMapCell;
class CMapObject;
class CMapObjectType;
class QPlainTextEdit;

// Edits one script: its id and its source, compiled into byte code by the pane. The working copy starts as
// a copy of the script (an empty map object script when new); the opener copies it after OK. A script of
// another world can be changed and compiled, but OK keeps nothing. OK carries a changed id to every
// holder of the old one.
class CScriptDlg : public CRecordEditDlgOf<CScriptTable, CScript>, public CScriptPane
{
    Q_OBJECT

public:
    CScriptDlg(QWidget* pParent, const CScript* pScript /* null: new */);

    bool OnInitDialog() override;
    void accept() override;

protected:
    bool CheckFields() override;
};

// The manager of the game's scripts of one kind at a time ("Show:"), with their sizes, how many records use
// them, and the source of the selected one.
class CManageScriptsDlg : public CRecordManagerOf<CScriptTable, CScript>
{
    Q_OBJECT

public:
    explicit CManageScriptsDlg(QWidget* pParent);
    ~CManageScriptsDlg() override;

    bool OnInitDialog() override;
    void FillShowCombo();
    void OnListItemChanged() override;
    void OnShowChanged();
    void OnAdd() override;
    void OnEdit() override;
    void done(int nResult) override;

    // The kind chosen in "Show:"; 0 while nothing is.
    uint8_t GetShownKind() const;

protected:
    std::unique_ptr<CScript> RunEditDlg(CScript* pScript) override;
    void* GetRecordAt(int nIndex) const override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    // The editor's script context for the script dialog: map object scripts are edited as if run by an
    // object on the first map, the other kinds without an object. Play's context is never touched.
    void PrepareContext();
    void EndContext();

    std::unique_ptr<CMapObject> m_pScratch;
    CMapArea* m_pFirstMap = nullptr;
    CMapCell* m_pFirstCell = nullptr;
    CMapObjectType* m_pFirstType = nullptr;
    CAutoWidthComboBox* m_pShow;
    QPlainTextEdit* m_pPreview;
    bool m_bFilling = false; // set once the dialog ends: the list's last notifications change nothing
};
