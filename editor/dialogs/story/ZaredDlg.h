#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/ZaredTable.h"

#include <QString>

#include <memory>

// A quest's id, title and description on a working copy; the opener copies it after OK. A quest of
// another world is shown read-only.
class CZaredDlg : public CRecordEditDlgOf<CZaredTable, CZared>
{
    Q_OBJECT

public:
    CZaredDlg(QWidget* pParent, const CZared* pZared /* null: new */);

    bool OnInitDialog() override;
};

// The quests of the world and of the base world, each edited in CZaredDlg.
class CManageQuestsDlg : public CRecordManagerOf<CZaredTable, CZared>
{
    Q_OBJECT

public:
    explicit CManageQuestsDlg(QWidget* pParent);

protected:
    std::unique_ptr<CZared> RunEditDlg(CZared* pZared) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};

// A multi-line text on one line: "\r" and tabs become blanks, "\n" goes.
QString OneLineText(const char* pText);
