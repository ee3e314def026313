#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/NpcTypeTable.h"

// The NPC types of the world and of the base world, each edited in CNpcTypeDlg.
class CManageNpcTypesDlg : public CRecordManagerOf<CNpcTypeTable, CNpcType>
{
    Q_OBJECT

public:
    explicit CManageNpcTypesDlg(QWidget* pParent);

protected:
    std::unique_ptr<CNpcType> RunEditDlg(CNpcType* pRecord) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
    // The scripts' event context lets go of the NPC type first, and the conversation over play ends.
    void RemoveRecord(void* pRecord) override;
};
