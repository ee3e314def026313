#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/rules/FixedRecordManager.h"
#include "engine/world/RaceTable.h"

#include <QString>

// The six races 0 to 5 of the game's race table.
using CRaceRecords =
    CFixedRecords<CRaceTable, CRace, 0, kRaceCount, &CRaceTable::GetRace, &CRaceTable::FindById>;

// A race's id, name, initial ability, description and intro text on a working copy, for translation; the
// opener copies it after OK. The races belong to the base world and are read-only in every other world.
class CRaceDlg : public CRecordEditDlgOf<CRaceRecords, CRace>
{
    Q_OBJECT

public:
    CRaceDlg(QWidget* pParent, const CRace* pRace);

    bool OnInitDialog() override;
};

// The six races, for translation only: Edit opens CRaceDlg; no world filter, Add, Delete or Clone.
class CManageRacesDlg : public CFixedRecordManagerOf<CRaceRecords, CRace, CRaceDlg>
{
    Q_OBJECT

public:
    explicit CManageRacesDlg(QWidget* pParent);

protected:
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
