#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/GlobalTable.h"

#include <memory>

// Edits a global's id and value on a working copy; the opener copies it after OK. With the id locked
// (set before exec) only the value is edited and checked.
class CGlobalDlg : public CRecordEditDlgOf<CGlobalTable, CGlobal>
{
    Q_OBJECT

public:
    CGlobalDlg(QWidget* pParent, const CGlobal* pGlobal /* null: new */);

    bool OnInitDialog() override;
    void accept() override;

    bool m_bIdLocked = false;

protected:
    void UpdateEnabled() override;
};

// The manager of the game's globals with their current values.
class CManageGlobalsDlg : public CRecordManagerOf<CGlobalTable, CGlobal>
{
    Q_OBJECT

public:
    explicit CManageGlobalsDlg(QWidget* pParent);

protected:
    std::unique_ptr<CGlobal> RunEditDlg(CGlobal* pGlobal) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
